/*
 * Checks the global tables that InitGlobalTables builds. Each unit factor must match its published
 * value and be derived in float from the stored value of its source. SetUnitFactors must copy
 * table entries into the Units() display state so that to-display and from-display conversions
 * round-trip. The separator argument must be spliced into the decimals inside message and device
 * texts. Each test calls InitGlobalTables itself because the tables are process-wide and another
 * test may have left ','.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "model/GlobalTables.h"
#include "model/Units.h"

using namespace trovalin;

namespace {

// EXPECT_FLOAT_EQ allows a few ulps of slack. The exact checks below pin the precise float each
// derived factor must hold.
TEST(UnitFactorsTest, MatchThePublishedValuesAndTheirFloatDerivation) {
  InitGlobalTables('.');
  const GlobalTables& t = Tables();
  struct Case {
    float factor;
    float published;
  };
  const Case cases[] = {
      {t.LengthFactors[0], 1},           {t.LengthFactors[1], 3.2808399f},  {t.LengthFactors[2], 1000},
      {t.LengthFactors[3], 39.370079f},  {t.LengthFactors[4], 100},         {t.DischargeFactors[0], 1},
      {t.DischargeFactors[1], 1000},     {t.DischargeFactors[2], 35.314667f}, {t.DischargeFactors[3], 15850.324f},
      {t.DischargeFactors[4], 2.9185674f}, {t.DischargeFactors[5], 1412.5867f}, {t.DischargeFactors[6], 1765.7334f},
      {t.DischargeFactors[7], 1356.0833f}, {t.DischargeFactors[8], 3.5999999f}, {t.DischargeFactors[9], 22.824467f},
      {t.DischargeFactors[10], 86.399994f}, {t.VelocityFactors[0], 1},      {t.VelocityFactors[1], 3.2808399f},
  };
  for (const auto& c : cases) EXPECT_FLOAT_EQ(c.factor, c.published);

  // Each derived factor multiplies the stored 32-bit value of its source.
  const float cfs = static_cast<float>(1.0 / (0.3048 * 0.3048 * 0.3048));
  EXPECT_EQ(t.DischargeFactors[2], cfs);
  // 7.48052 US gallons per cubic foot times 60 seconds gives about 15850.324.
  EXPECT_EQ(t.DischargeFactors[3], static_cast<float>(cfs * 7.48052 * 60));
  // 3600 seconds per hour over 43560 square feet per acre gives about 2.9185674.
  EXPECT_EQ(t.DischargeFactors[4], static_cast<float>(cfs * 3600 / 43560));
  // Entry 9 is built from the stored float of entry 3, not from cfs, so both roundings carry into
  // it.
  EXPECT_EQ(t.DischargeFactors[9], static_cast<float>(t.DischargeFactors[3] * 60.0 * 24 / 1e6));
  // Entry 8 is stored as 3.5999999, so 24 times it is 86.399994 and not 86.4.
  EXPECT_EQ(t.DischargeFactors[10], static_cast<float>(t.DischargeFactors[8] * 24.0));
}

// Every valid code is visited: lengths 0–4, discharges 0–10 and velocities 0–1, which makes 110
// combinations. Note the argument order is length, velocity, discharge.
TEST(UnitFactorsTest, SetUnitFactorsAndRoundTrips) {
  InitGlobalTables('.');
  for (int16_t len = 0; len <= 4; ++len) {
    for (int16_t dis = 0; dis <= 10; ++dis) {
      for (int16_t vel = 0; vel <= 1; ++vel) {
        SetUnitFactors(len, vel, dis);
        EXPECT_EQ(Units().LengthFactor, Tables().LengthFactors[len]);
        EXPECT_EQ(Units().DischargeFactor, Tables().DischargeFactors[dis]);
        EXPECT_EQ(Units().VelocityFactor, Tables().VelocityFactors[vel]);
        for (float x : {0.0f, 0.00015f, 0.3f, 1.0f, 2.75f, 123.456f}) {
          // The tolerance scales with x, so x = 0 must come back as exactly 0.
          EXPECT_NEAR(LengthFromDisplay(LengthToDisplay(x)), x, 1e-6 * x);
          EXPECT_NEAR(DischargeFromDisplay(DischargeToDisplay(x)), x, 1e-6 * x);
          EXPECT_NEAR(VelocityFromDisplay(VelocityToDisplay(x)), x, 1e-6 * x);
        }
      }
    }
  }
  SetUnitFactors(1, 1, 2);
  // 0.3048 m × 3.2808399 ≈ 1 ft, and 0.028316847 m³/s × 35.314667 ≈ 1 cfs.
  EXPECT_NEAR(LengthToDisplay(0.3048f), 1.0f, 1e-6);
  EXPECT_NEAR(DischargeToDisplay(0.028316847f), 1.0f, 1e-6);
  // Units() is global, so the SI factors are restored for later tests.
  SetUnitFactors(0, 0, 0);
}

TEST(NameTablesTest, SeparatorIsSplicedIntoTexts) {
  struct Case {
    char sep;
    const char* condition1;
    const char* device3;
    const char* condition16;
  };
  const Case cases[] = {
      {'.', "Froude number exceeds 0.5 at the gage.", "Staff gage in stilling well, Fr=0.2",
       "FATAL: Movable weir water depth must be over 1.5 * sill radius."},
      {',', "Froude number exceeds 0,5 at the gage.", "Staff gage in stilling well, Fr=0,2",
       "FATAL: Movable weir water depth must be over 1,5 * sill radius."},
  };
  for (const auto& c : cases) {
    InitGlobalTables(c.sep);
    const GlobalTables& t = Tables();
    EXPECT_EQ(t.HydraulicMessages[1], c.condition1);
    EXPECT_EQ(t.GageDevices.at(3), c.device3);
    EXPECT_EQ(t.HydraulicMessages[16], c.condition16);
    // Condition 24 keeps its point in every locale.
    EXPECT_EQ(t.HydraulicMessages[24],
              "For width-contracted flumes, L/W >= 0.75 is recommended for throat section.");
    // Conditions 7 and 2 hold the same text.
    EXPECT_EQ(t.HydraulicMessages[7], t.HydraulicMessages[2]);
  }
  InitGlobalTables('.');
  const GlobalTables& t = Tables();
  // These messages contain a period followed by two spaces, which the table must keep.
  for (int i : {8, 9, 15, 21}) EXPECT_NE(t.HydraulicMessages[i].find(".  "), std::string::npos) << i;
  EXPECT_EQ(t.ShapeNames[1], "Simple Trapezoid");
  EXPECT_EQ(t.ShapeNames[14], "V-Shape In Rectangle");
  EXPECT_EQ(t.LiningMaterials.size(), 7u);
  EXPECT_EQ(t.RoughnessHeights.at(4), 0.00015f);
  EXPECT_EQ(t.GageDevices.size(), 10u);
  EXPECT_EQ(t.GageErrors.at(9), 0.005f);
  // Colors are read from index 1 to 15, so entry 0 is not checked.
  const int16_t colors[] = {9, 12, 2, 0, 5, 6, 16, 1, 4, 8, 3, 13, 10, 14, 11};
  for (int i = 1; i <= 15; ++i) EXPECT_EQ(t.RatingGraphColors[i], colors[i - 1]);
  EXPECT_EQ(t.TimeUnitSeconds[3], 86400);
  EXPECT_EQ(t.DischargeUnitAbbrevs[8], "ML/hr");
  EXPECT_EQ(t.MissingValueText, "---");
}

}  // namespace
