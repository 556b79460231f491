/*
 * Checks SetNewFlumeDefaults. It fills every numeric field, every cross-section and the tailwater
 * table of a FlumeRecord with fixed values, and asks once through the user interface for a
 * description. It leaves the name and record length alone and resets the global display units to
 * SI. Also checks how FixedText cuts, pads and encodes text, and the ShapeUsesValue table that
 * says which dimensions each shape uses.
 */
#include <gtest/gtest.h>

#include <functional>

#include "model/Document.h"
#include "model/FlumeRecord.h"
#include "model/GlobalTables.h"
#include "model/Units.h"
#include "support/ScriptedUserInterface.h"

using namespace trovalin;

namespace {

// The default head-measurement text holds a decimal, so the tables must be built with '.' for the
// expected "Fr=0.2".
class NewFlumeTest : public ::testing::Test {
 protected:
  void SetUp() override { InitGlobalTables('.'); }
};

// The getter returns float, so integer fields are compared as floats.
struct FloatDefault {
  const char* name;
  std::function<float(const FlumeRecord&)> get;
  float expected;
};

TEST_F(NewFlumeTest, EveryNumericFieldHoldsItsDefault) {
  test::ScriptedUserInterface ui;
  FlumeRecord f;
  // Start from garbage so that a field the routine forgets shows up.
  f.ChannelDepth = f.ApproachLength = f.SillRadius = 99;
  // Both label-size factors start at 7 and must come back as 1.
  f.WallGageLabelSizeFactor = {7, 7};
  SetNewFlumeDefaults(f, ui);

  const std::vector<FloatDefault> cases = {
      {"ChannelDepth", [](auto& r) { return r.ChannelDepth; }, 1},
      {"ApproachLength", [](auto& r) { return r.ApproachLength; }, 2},
      {"ConvergingLength", [](auto& r) { return r.ConvergingLength; }, 0.9f},
      {"ControlLength", [](auto& r) { return r.ControlLength; }, 2},
      {"DivergingSlope", [](auto& r) { return r.DivergingSlope; }, 6},
      {"RoughnessHeight", [](auto& r) { return r.RoughnessHeight; }, 0.00015f},
      {"CrestType", [](auto& r) { return r.CrestType; }, 1},
      {"SillHeight", [](auto& r) { return r.SillHeight; }, 0.3f},
      {"OperatingDepth", [](auto& r) { return r.OperatingDepth; }, 0.8f},
      {"SillRadius", [](auto& r) { return r.SillRadius; }, 0.1f},
      {"BedDrop", [](auto& r) { return r.BedDrop; }, 0},
      {"TailwaterAtQmax", [](auto& r) { return r.TailwaterAtQmax; }, 0},
      {"TailwaterAtQmin", [](auto& r) { return r.TailwaterAtQmin; }, 0},
      {"Qmax", [](auto& r) { return r.Qmax; }, 1},
      {"Qmin", [](auto& r) { return r.Qmin; }, 0.1f},
      {"RequiredFreeboard(1)", [](auto& r) { return r.RequiredFreeboard[1]; }, 0},
      {"RequiredFreeboard(2)", [](auto& r) { return r.RequiredFreeboard[2]; }, 20},
      {"FreeboardCriterion", [](auto& r) { return r.FreeboardCriterion; }, 2},
      {"HeadUncertainty", [](auto& r) { return r.HeadUncertainty; }, 0.005f},
      {"AllowableUncertaintyAtQmax", [](auto& r) { return r.AllowableUncertaintyAtQmax; }, 4},
      {"AllowableUncertaintyAtQmin", [](auto& r) { return r.AllowableUncertaintyAtQmin; }, 8},
      {"ContractionMethod", [](auto& r) { return r.ContractionMethod; }, 1},
      {"DesignStrategy", [](auto& r) { return r.DesignStrategy; }, 3},
      {"LengthUnitCode", [](auto& r) { return r.LengthUnitCode; }, 0},
      {"DischargeUnitCode", [](auto& r) { return r.DischargeUnitCode; }, 0},
      {"VelocityUnitCode", [](auto& r) { return r.VelocityUnitCode; }, 0},
      {"ExpansionStyle", [](auto& r) { return r.ExpansionStyle; }, 1},
      {"ManningN", [](auto& r) { return r.ManningN; }, 0.02f},
      {"BedSlope", [](auto& r) { return r.BedSlope; }, 0.001f},
      {"TailwaterMethod", [](auto& r) { return r.TailwaterMethod; }, 2},
      {"EquationHeadMax", [](auto& r) { return r.EquationHeadMax; }, 0},
      {"RatingDischargeIncrement", [](auto& r) { return r.RatingDischargeIncrement; }, 0},
      {"RatingTableKind", [](auto& r) { return r.RatingTableKind; }, 0},
      {"WallGageDischargeMax", [](auto& r) { return r.WallGageDischargeMax; }, 0},
      {"WallGageReference", [](auto& r) { return r.WallGageReference; }, 0},
      {"WallGageSlope", [](auto& r) { return r.WallGageSlope; }, 0},
      {"WallGageMounting(1)", [](auto& r) { return r.WallGageMounting[1]; }, 0},
      {"WallGageLabelInterval(0)", [](auto& r) { return r.WallGageLabelInterval[0]; }, 0},
      {"WallGageHeadLabelKind", [](auto& r) { return r.WallGageHeadLabelKind; }, 0},
      {"WallGageLabelSizeFactor(0)", [](auto& r) { return r.WallGageLabelSizeFactor[0]; }, 1},
      {"WallGageLabelSizeFactor(1)", [](auto& r) { return r.WallGageLabelSizeFactor[1]; }, 1},
      {"DitchColumnIncrement", [](auto& r) { return r.DitchColumnIncrement; }, 0},
      {"ShowSlopeDistances", [](auto& r) { return r.ShowSlopeDistances; }, 0},
      {"HoldK2Zero", [](auto& r) { return r.HoldK2Zero; }, 0},
      {"EvaluationIncrement", [](auto& r) { return r.EvaluationIncrement; }, 1},
      {"EvaluationIncrementUnit", [](auto& r) { return r.EvaluationIncrementUnit; }, -1},
      {"EquationRangeType", [](auto& r) { return r.EquationRangeType; }, 1},
      {"TotalizingInterval", [](auto& r) { return r.TotalizingInterval; }, 1},
      {"TotalizingIntervalUnit", [](auto& r) { return r.TotalizingIntervalUnit; }, 0},
      {"TotalizingDuration", [](auto& r) { return r.TotalizingDuration; }, 1},
      {"TotalizingDurationUnit", [](auto& r) { return r.TotalizingDurationUnit; }, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(c.get(f), c.expected) << c.name;

  // All sections get the same default: shape 1 and fixed dimensions.
  for (const CrossSection& s : f.Sections) {
    EXPECT_EQ(s.ShapeCode, 1);
    EXPECT_EQ(s.BottomWidth, 1);
    EXPECT_EQ(s.Z1, 1);
    EXPECT_EQ(s.DiameterOrFocus, 1);
    EXPECT_EQ(s.OuterWidth, 2);
    EXPECT_EQ(s.Z2, 3);
    EXPECT_EQ(s.Z3, 1);
    EXPECT_EQ(s.D1, 0.2f);
    EXPECT_EQ(s.D2, 0.2f);
  }
  // The first six tailwater points are all zeroed.
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(f.TailwaterPointLevels[i], 0);
    EXPECT_EQ(f.TailwaterPointFlows[i], 0);
  }
}

TEST_F(NewFlumeTest, TextsAndLookupTable) {
  test::ScriptedUserInterface ui;
  // The scripted answer is returned by the description prompt.
  ui.AnswerInput(std::string("Main canal at km 3"));
  FlumeRecord f;
  SetNewFlumeDefaults(f, ui);
  EXPECT_EQ(f.Description.Trimmed(), "Main canal at km 3");
  EXPECT_EQ(f.LiningMaterial.Trimmed(), "Concrete - smooth");
  EXPECT_EQ(f.HeadMeasurementMethod.Trimmed(), "Staff gage in stilling well, Fr=0.2");
  // Exactly one interaction happens, with that prompt text and an empty title.
  ASSERT_EQ(ui.events.size(), 1u);
  EXPECT_EQ(ui.events[0].text, "Enter a description for this flume");
  EXPECT_EQ(ui.events[0].title, "");

  // Each row is filled (both blank flags 0) or blank (both -1). There must be two filled rows,
  // with row 1 among them, and eighteen blank ones.
  int complete = 0, blank = 0;
  for (const auto& row : f.TailwaterTable) {
    EXPECT_EQ(row.TailwaterLevel, 0);
    EXPECT_EQ(row.Discharge, 0);
    if (row.LevelBlank == 0 && row.DischargeBlank == 0) ++complete;
    if (row.LevelBlank == -1 && row.DischargeBlank == -1) ++blank;
  }
  EXPECT_EQ(complete, 2);
  EXPECT_EQ(blank, 18);
  EXPECT_EQ(f.TailwaterTable[1].LevelBlank, 0);
  EXPECT_EQ(f.TailwaterTable[3].LevelBlank, -1);
}

TEST_F(NewFlumeTest, CancelledPromptLeavesBlankDescriptionAndNameIsUntouched) {
  test::ScriptedUserInterface ui;
  // nullopt stands for a cancelled prompt.
  ui.AnswerInput(std::nullopt);
  FlumeRecord f;
  f.FlumeName = "keep.Flm";
  f.RecordLength = 1042;
  SetNewFlumeDefaults(f, ui);
  // A cancelled prompt leaves a description of 256 spaces, the width of the field.
  EXPECT_EQ(f.Description.Padded(), std::string(256, ' '));
  EXPECT_EQ(f.FlumeName.Trimmed(), "keep.Flm");
  EXPECT_EQ(f.RecordLength, 1042);
}

// Codes and factors are set apart to non-SI values, so both must be reset: codes to 0 and factors
// to 1.
TEST_F(NewFlumeTest, DisplayUnitsAreResetToSI) {
  test::ScriptedUserInterface ui;
  Units().LengthUnit = 3;
  Units().DischargeUnit = 5;
  Units().VelocityUnit = 1;
  SetUnitFactors(3, 1, 5);
  FlumeRecord f;
  SetNewFlumeDefaults(f, ui);
  EXPECT_EQ(Units().LengthUnit, 0);
  EXPECT_EQ(Units().DischargeUnit, 0);
  EXPECT_EQ(Units().VelocityUnit, 0);
  EXPECT_EQ(Units().LengthFactor, 1.0f);
  EXPECT_EQ(Units().DischargeFactor, 1.0f);
  EXPECT_EQ(Units().VelocityFactor, 1.0f);
}

// FixedText<5> always holds five characters: it pads with spaces and cuts longer text.
TEST(FixedTextTest, CutsPadsAndEncodes) {
  FixedText<5> t;
  EXPECT_EQ(t.Padded(), "     ");
  t = "ab";
  EXPECT_EQ(t.Padded(), "ab   ");
  EXPECT_EQ(t.Trimmed(), "ab");
  t = "abcdefgh";
  EXPECT_EQ(t.Padded(), "abcde");
  t = "Größe";  // representable in Windows-1252: kept, five characters
  EXPECT_EQ(t.Padded(), "Größe");
  // A character with no single byte becomes '?', then padding follows.
  t = "a\xE2\x88\x9A";  // a square root sign has no Windows-1252 byte
  EXPECT_EQ(t.Padded(), "a?   ");
}

// Shapes 0 and 15 lie outside the table, so they use no value.
TEST(ShapeValuesTest, TableOfUsedValues) {
  EXPECT_TRUE(ShapeUsesValue(2, ValBottomWidth));
  EXPECT_FALSE(ShapeUsesValue(2, ValZ1));
  EXPECT_TRUE(ShapeUsesValue(7, ValD2));
  EXPECT_FALSE(ShapeUsesValue(8, ValD2));
  EXPECT_TRUE(ShapeUsesValue(14, ValD1));
  EXPECT_FALSE(ShapeUsesValue(0, ValBottomWidth));
  EXPECT_FALSE(ShapeUsesValue(15, ValBottomWidth));
}

}  // namespace
