// Converting the display units, and retaining the shown numbers by rescaling
// the stored flume. Truth: 1 ft = 0.3048 m, 1 L/s = 0.001 m3/s.
#include "model/UnitsChange.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/CheckedMath.h"
#include "model/GlobalTables.h"
#include "model/NumberFormat.h"
#include "model/Units.h"
#include "program/ProgramState.h"

namespace trovalin {
namespace {

// Resets the shared program state with a '.' decimal separator, so every test starts from the
// default units.
class UnitsChangeTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetProgramState('.'); }
};

// A flume whose every value is distinct and not 0, so a field that is scaled
// by mistake, or left out, shows.
FlumeRecord DistinctFlume() {
  FlumeRecord f;
  float v = 1.0f;
  const auto next = [&v] { return v += 0.25f; };
  for (float* p : {&f.ChannelDepth, &f.ApproachLength, &f.ConvergingLength, &f.ControlLength, &f.DivergingSlope,
                   &f.RoughnessHeight, &f.SillHeight, &f.OperatingDepth, &f.SillRadius, &f.BedDrop,
                   &f.TailwaterAtQmax, &f.TailwaterAtQmin, &f.Qmax, &f.Qmin, &f.RequiredFreeboard[1],
                   &f.RequiredFreeboard[2], &f.HeadUncertainty, &f.AllowableUncertaintyAtQmax,
                   &f.AllowableUncertaintyAtQmin, &f.ManningN, &f.BedSlope, &f.EquationHeadMin, &f.EquationHeadMax,
                   &f.EquationHeadIncrement, &f.RatingHeadMin, &f.RatingHeadMax, &f.RatingHeadIncrement,
                   &f.RatingDischargeMin, &f.RatingDischargeMax, &f.RatingDischargeIncrement, &f.WallGageHeadMin,
                   &f.WallGageHeadMax, &f.WallGageHeadIncrement, &f.WallGageDischargeMin, &f.WallGageDischargeMax,
                   &f.WallGageDischargeIncrement, &f.WallGageSlope, &f.DitchColumnIncrement, &f.DitchGageSlope,
                   &f.EvaluationIncrement, &f.EquationDischargeMin, &f.EquationDischargeMax,
                   &f.EquationDischargeIncrement, &f.TotalizingInterval, &f.TotalizingDuration,
                   &f.WallGageLabelSizeFactor[0], &f.WallGageLabelSizeFactor[1]}) {
    *p = next();
  }
  // Every section gets shape code 7 and eight distinct dimensions, including the side slopes Z1 to
  // Z3.
  for (CrossSection& x : f.Sections) {
    x.ShapeCode = 7;
    for (float* p : {&x.BottomWidth, &x.Z1, &x.DiameterOrFocus, &x.OuterWidth, &x.Z2, &x.Z3, &x.D1, &x.D2}) *p = next();
  }
  for (int i = 0; i < 6; ++i) {
    f.TailwaterPointLevels[static_cast<std::size_t>(i)] = next();
    f.TailwaterPointFlows[static_cast<std::size_t>(i)] = next();
  }
  for (int row = 1; row <= 20; ++row) {
    // Rows 1 to 20 get a distinct level and discharge, flags that alternate, and a change of flag
    // after row 10.
    f.TailwaterTable[row] = {next(), next(), row > 10 ? kTrue : kFalse, row % 2 ? kTrue : kFalse};
  }
  // The nonzero evaluation increment unit lets the tests see whether a conversion resets it.
  f.EvaluationIncrementUnit = 2;
  return f;
}

using Field = std::function<float&(FlumeRecord&)>;
// Pairs a name for failure messages with an accessor that returns a reference, so the same field
// can be read or cleared in two records.
struct Named {
  const char* name;
  Field get;
};

// The stored lengths and discharges, listed from the record's field table.
std::vector<Named> LengthFields() {
  // Only these fields count as lengths. Slopes, RequiredFreeboard[2], percentages, ManningN and
  // the section side slopes are not listed, so the tests expect them to stay unchanged.
  std::vector<Named> v = {
      {"ChannelDepth", [](FlumeRecord& f) -> float& { return f.ChannelDepth; }},
      {"ApproachLength", [](FlumeRecord& f) -> float& { return f.ApproachLength; }},
      {"ConvergingLength", [](FlumeRecord& f) -> float& { return f.ConvergingLength; }},
      {"ControlLength", [](FlumeRecord& f) -> float& { return f.ControlLength; }},
      {"RoughnessHeight", [](FlumeRecord& f) -> float& { return f.RoughnessHeight; }},
      {"SillHeight", [](FlumeRecord& f) -> float& { return f.SillHeight; }},
      {"OperatingDepth", [](FlumeRecord& f) -> float& { return f.OperatingDepth; }},
      {"SillRadius", [](FlumeRecord& f) -> float& { return f.SillRadius; }},
      {"BedDrop", [](FlumeRecord& f) -> float& { return f.BedDrop; }},
      {"TailwaterAtQmax", [](FlumeRecord& f) -> float& { return f.TailwaterAtQmax; }},
      {"TailwaterAtQmin", [](FlumeRecord& f) -> float& { return f.TailwaterAtQmin; }},
      {"RequiredFreeboard(1)", [](FlumeRecord& f) -> float& { return f.RequiredFreeboard[1]; }},
      {"HeadUncertainty", [](FlumeRecord& f) -> float& { return f.HeadUncertainty; }},
      {"EquationHeadMin", [](FlumeRecord& f) -> float& { return f.EquationHeadMin; }},
      {"EquationHeadMax", [](FlumeRecord& f) -> float& { return f.EquationHeadMax; }},
      {"EquationHeadIncrement", [](FlumeRecord& f) -> float& { return f.EquationHeadIncrement; }},
      {"RatingHeadMin", [](FlumeRecord& f) -> float& { return f.RatingHeadMin; }},
      {"RatingHeadMax", [](FlumeRecord& f) -> float& { return f.RatingHeadMax; }},
      {"RatingHeadIncrement", [](FlumeRecord& f) -> float& { return f.RatingHeadIncrement; }},
      {"WallGageHeadMin", [](FlumeRecord& f) -> float& { return f.WallGageHeadMin; }},
      {"WallGageHeadMax", [](FlumeRecord& f) -> float& { return f.WallGageHeadMax; }},
      {"WallGageHeadIncrement", [](FlumeRecord& f) -> float& { return f.WallGageHeadIncrement; }},
      {"DitchColumnIncrement", [](FlumeRecord& f) -> float& { return f.DitchColumnIncrement; }},
      {"EvaluationIncrement", [](FlumeRecord& f) -> float& { return f.EvaluationIncrement; }},
  };
  // Sections 0 to 2 each add five length dimensions.
  for (int s = 0; s < 3; ++s) {
    const auto i = static_cast<std::size_t>(s);
    v.push_back({"BottomWidth", [i](FlumeRecord& f) -> float& { return f.Sections[i].BottomWidth; }});
    v.push_back({"DiameterOrFocus", [i](FlumeRecord& f) -> float& { return f.Sections[i].DiameterOrFocus; }});
    v.push_back({"OuterWidth", [i](FlumeRecord& f) -> float& { return f.Sections[i].OuterWidth; }});
    v.push_back({"D1", [i](FlumeRecord& f) -> float& { return f.Sections[i].D1; }});
    v.push_back({"D2", [i](FlumeRecord& f) -> float& { return f.Sections[i].D2; }});
  }
  for (std::size_t k = 0; k < 6; ++k) {
    v.push_back({"TailwaterPointLevels", [k](FlumeRecord& f) -> float& { return f.TailwaterPointLevels[k]; }});
  }
  for (int row = 1; row <= 20; ++row) {
    v.push_back({"TailwaterTable level", [row](FlumeRecord& f) -> float& { return f.TailwaterTable[row].TailwaterLevel; }});
  }
  return v;
}

std::vector<Named> DischargeFields() {
  // The discharge fields, with six tailwater point flows and twenty table discharges added below.
  std::vector<Named> v = {
      {"Qmax", [](FlumeRecord& f) -> float& { return f.Qmax; }},
      {"Qmin", [](FlumeRecord& f) -> float& { return f.Qmin; }},
      {"RatingDischargeMin", [](FlumeRecord& f) -> float& { return f.RatingDischargeMin; }},
      {"RatingDischargeMax", [](FlumeRecord& f) -> float& { return f.RatingDischargeMax; }},
      {"RatingDischargeIncrement", [](FlumeRecord& f) -> float& { return f.RatingDischargeIncrement; }},
      {"WallGageDischargeMin", [](FlumeRecord& f) -> float& { return f.WallGageDischargeMin; }},
      {"WallGageDischargeMax", [](FlumeRecord& f) -> float& { return f.WallGageDischargeMax; }},
      {"WallGageDischargeIncrement", [](FlumeRecord& f) -> float& { return f.WallGageDischargeIncrement; }},
      {"EquationDischargeMin", [](FlumeRecord& f) -> float& { return f.EquationDischargeMin; }},
      {"EquationDischargeMax", [](FlumeRecord& f) -> float& { return f.EquationDischargeMax; }},
      {"EquationDischargeIncrement", [](FlumeRecord& f) -> float& { return f.EquationDischargeIncrement; }},
  };
  for (std::size_t k = 0; k < 6; ++k) {
    v.push_back({"TailwaterPointFlows", [k](FlumeRecord& f) -> float& { return f.TailwaterPointFlows[k]; }});
  }
  for (int row = 1; row <= 20; ++row) {
    v.push_back({"TailwaterTable discharge", [row](FlumeRecord& f) -> float& { return f.TailwaterTable[row].Discharge; }});
  }
  return v;
}

// Puts the listed fields of both records to 0, so what remains must be equal.
void ClearFields(FlumeRecord& a, FlumeRecord& b, const std::vector<Named>& fields) {
  // The chained assignment sets the field to 0 in both records, so a field that changed as
  // expected no longer spoils the comparison.
  for (const Named& n : fields) n.get(a) = n.get(b) = 0;
}

TEST_F(UnitsChangeTest, LengthUnitSelectsTheVelocityUnitOfItsSystem) {
  // Metric length units (m, mm, cm) select velocity unit 0, and feet and inches select 1.
  const int16_t expected[] = {0, 1, 0, 1, 0};  // m, ft, mm, in, cm
  for (int16_t l = 0; l <= 4; ++l) EXPECT_EQ(VelocityUnitOfLengthUnit(l), expected[l]) << l;
}

TEST_F(UnitsChangeTest, ConvertKeepsTheStoredValuesAndChangesTheShownOnes) {
  FlumeRecord f = DistinctFlume();
  f.ControlLength = 1;
  const FlumeRecord before = f;
  // A UnitChoice lists length, discharge and velocity units in that order.
  ConvertToDisplayUnits(f, {1, 2, 1});
  EXPECT_EQ(f.ControlLength, 1.0f);
  EXPECT_EQ(Units().LengthUnit, 1);
  EXPECT_EQ(Units().DischargeUnit, 2);
  EXPECT_EQ(Units().VelocityUnit, 1);
  // The stored value stays 1 m, while its display in feet is 1 / 0.3048 = 3.2808, formatted as
  // "3.28".
  EXPECT_EQ(FormatNumber(LengthToDisplay(f.ControlLength), "##0.00"), "3.28");  // 1 / 0.3048
  EXPECT_EQ(f.LengthUnitCode, 1);
  EXPECT_EQ(f.DischargeUnitCode, 2);
  EXPECT_EQ(f.VelocityUnitCode, 1);
  // A change of length unit resets the evaluation increment unit to -1, while the discharge-only
  // change below keeps 2.
  EXPECT_EQ(f.EvaluationIncrementUnit, -1);  // the length unit changed
  // Nothing else of the flume moved.
  FlumeRecord a = f, b = before;
  a.LengthUnitCode = b.LengthUnitCode = a.DischargeUnitCode = b.DischargeUnitCode = 0;
  a.VelocityUnitCode = b.VelocityUnitCode = 0;
  a.EvaluationIncrementUnit = b.EvaluationIncrementUnit = 0;
  EXPECT_TRUE(a == b);
}

TEST_F(UnitsChangeTest, ADischargeUnitAloneKeepsTheDesignSearchIncrementUnit) {
  FlumeRecord f = DistinctFlume();
  ConvertToDisplayUnits(f, {0, 1, 0});
  EXPECT_EQ(f.EvaluationIncrementUnit, 2);
  // Discharge unit 1 gives a factor of 1000, since 1 m3/s is 1000 L/s.
  EXPECT_EQ(Units().DischargeFactor, 1000.0f);
}

TEST_F(UnitsChangeTest, RetainFromMetresToFeetRescalesEveryLengthAndNothingElse) {
  FlumeRecord f = DistinctFlume();
  f.ControlLength = 1;
  f.CrestType = MovableCrest;
  f.OperatingDepth = 2;
  const FlumeRecord before = f;
  // To keep the shown numbers when switching to feet, each stored metre value is multiplied by
  // 0.3048: 1 becomes 0.3048 and 2 becomes 0.6096.
  RescaleToRetainNumbers(f, {0, 0, 0}, {1, 0, 1});
  EXPECT_EQ(f.ControlLength, 0.3048f);  // 1 m becomes 1 ft
  EXPECT_EQ(f.OperatingDepth, 2 * 0.3048f);
  ConvertToDisplayUnits(f, {1, 0, 1});
  // After switching to feet, 0.3048 m is shown as "1.000", the number that was shown in metres.
  EXPECT_EQ(FormatNumber(LengthToDisplay(f.ControlLength), "##0.000"), "1.000");
  EXPECT_EQ(FormatNumber(LengthToDisplay(f.OperatingDepth), "##0.000"), "2.000");

  // A copy is used because the accessors need a non-const record.
  FlumeRecord g = before;  // every length times 0.3048, to the float
  for (const Named& n : LengthFields()) {
    EXPECT_FLOAT_EQ(n.get(f), n.get(g) * 0.3048f) << n.name;
  }
  FlumeRecord a = f, b = before;
  ClearFields(a, b, LengthFields());
  // The unit codes changed as well, so they are cleared before the rest is compared.
  a.LengthUnitCode = b.LengthUnitCode = a.VelocityUnitCode = b.VelocityUnitCode = 0;
  a.EvaluationIncrementUnit = b.EvaluationIncrementUnit = 0;
  EXPECT_TRUE(a == b) << "slopes, percentages, n, S, flags or discharges changed";
}

TEST_F(UnitsChangeTest, RetainFromCubicMetresToLitresDividesEveryDischargeByAThousand) {
  FlumeRecord f = DistinctFlume();
  const FlumeRecord before = f;
  // Stored discharges are divided by 1000, so 1.25 m3/s becomes 0.00125 m3/s, which is shown as
  // 1.25 L/s.
  RescaleToRetainNumbers(f, {0, 0, 0}, {0, 1, 0});
  FlumeRecord g = before;
  for (const Named& n : DischargeFields()) EXPECT_FLOAT_EQ(n.get(f), n.get(g) / 1000) << n.name;
  FlumeRecord a = f, b = before;
  ClearFields(a, b, DischargeFields());
  EXPECT_TRUE(a == b) << "a length or another value changed";
}

TEST_F(UnitsChangeTest, RetainWithUnchangedUnitsChangesNoBit) {
  // For each length unit, rescaling from a choice to the same choice must leave every bit alone.
  // The negative zero in BedDrop checks that its sign survives.
  for (int16_t l = 0; l <= 4; ++l) {
    FlumeRecord f = DistinctFlume();
    f.BedDrop = -0.0f;
    const FlumeRecord before = f;
    // The current length unit is set to match the from-choice.
    Units().LengthUnit = l;
    RescaleToRetainNumbers(f, {l, 3, 0}, {l, 3, 0});
    EXPECT_TRUE(f == before) << l;
    EXPECT_TRUE(std::signbit(f.BedDrop));
  }
}

TEST_F(UnitsChangeTest, RetainAndConvertRefuseWhatTheyCannotDoAndChangeNothing) {
  FlumeRecord f = DistinctFlume();
  // Going from feet to metres divides by 0.3048, giving about 9.8e38, beyond the largest float of
  // about 3.4e38. The call must throw ErrOverflow and leave the whole record unchanged.
  f.ControlLength = 3e38f;  // in feet this is beyond a float
  const FlumeRecord before = f;
  try {
    RescaleToRetainNumbers(f, {1, 0, 1}, {0, 0, 0});
    ADD_FAILURE() << "overflow not refused";
  } catch (const PlatformError& e) {
    EXPECT_EQ(e.Number(), ErrOverflow);
  }
  EXPECT_TRUE(f == before);

  const DisplayUnits unitsBefore = Units();
  // Length 5 and -1, discharge 11 and velocity 2 are outside their ranges.
  for (const UnitChoice& bad : {UnitChoice{5, 0, 0}, UnitChoice{0, 11, 0}, UnitChoice{0, 0, 2}, UnitChoice{-1, 0, 0}}) {
    // Each bad choice throws std::out_of_range from Convert and from either argument of Rescale.
    // Neither the record nor the shared units may change.
    EXPECT_THROW(ConvertToDisplayUnits(f, bad), std::out_of_range);
    EXPECT_THROW(RescaleToRetainNumbers(f, {0, 0, 0}, bad), std::out_of_range);
    EXPECT_THROW(RescaleToRetainNumbers(f, bad, {0, 0, 0}), std::out_of_range);
  }
  EXPECT_TRUE(f == before);
  EXPECT_EQ(Units().LengthUnit, unitsBefore.LengthUnit);
  EXPECT_EQ(Units().LengthFactor, unitsBefore.LengthFactor);
}

}  // namespace
}  // namespace trovalin
