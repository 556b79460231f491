/*
 * Holds the shape-to-value lookup and the defaults of a new flume. SetNewFlumeDefaults fills the
 * physical fields from fixed values and from entries of Tables(), then sets the shared display
 * units through Units() and SetUnitFactors. It then builds the tailwater table, resets the output
 * settings with ResetOutputSettings, and last of all asks the user interface for a description.
 */
#include "model/FlumeRecord.h"

#include "model/GlobalTables.h"
#include "model/Units.h"
#include "platform/UserInterface.h"

namespace trovalin {

// Rows are indexed by shape code, and row 0 is empty because codes start at 1. A shape code or
// value outside the table gives false. For example, shape 8 uses BottomWidth, Z1, DiameterOrFocus
// and D1.
bool ShapeUsesValue(int shapeCode, SectionValue value) {
  // Columns: BottomWidth, Z1, DiameterOrFocus, OuterWidth, Z2, Z3, D1, D2.
  static constexpr bool kUses[kLastShape + 1][8] = {
      {},
      {1, 1, 0, 0, 0, 0, 0, 0},  // 1 simple trapezoid
      {1, 0, 0, 0, 0, 0, 0, 0},  // 2 rectangular
      {0, 1, 0, 0, 0, 0, 0, 0},  // 3 V
      {0, 0, 1, 0, 0, 0, 0, 0},  // 4 circle
      {0, 0, 1, 0, 0, 0, 0, 0},  // 5 U
      {0, 0, 1, 0, 0, 0, 0, 0},  // 6 parabola
      {1, 1, 0, 1, 1, 1, 1, 1},  // 7 complex trapezoid
      {1, 1, 1, 0, 0, 0, 1, 0},  // 8 trapezoid in circle
      {1, 1, 1, 0, 0, 0, 1, 0},  // 9 trapezoid in U
      {1, 1, 1, 0, 0, 0, 1, 0},  // 10 trapezoid in parabola
      {0, 0, 1, 0, 0, 0, 1, 0},  // 11 sill in circle
      {0, 0, 1, 0, 0, 0, 1, 0},  // 12 sill in U
      {0, 0, 1, 0, 0, 0, 1, 0},  // 13 sill in parabola
      {1, 1, 0, 0, 0, 0, 1, 0},  // 14 V in rectangle
  };
  if (shapeCode < kFirstShape || shapeCode > kLastShape || value < 0 || value > 7) return false;
  return kUses[shapeCode][value];
}

CrossSection DefaultCrossSection() {
  // Every one of the eight values gets a nonzero default, not only the BottomWidth and Z1 that the
  // simple trapezoid uses.
  CrossSection s;
  s.ShapeCode = ShapeSimpleTrapezoid;
  s.BottomWidth = 1;
  s.Z1 = 1;
  s.DiameterOrFocus = 1;
  s.OuterWidth = 2;
  s.Z2 = 3;
  s.Z3 = 1;
  s.D1 = 0.2f;
  s.D2 = 0.2f;
  return s;
}

void ResetOutputSettings(FlumeRecord& f) {
  f.EquationHeadMin = f.EquationHeadMax = f.EquationHeadIncrement = 0;
  f.RatingHeadMin = f.RatingHeadMax = f.RatingHeadIncrement = 0;
  f.RatingDischargeMin = f.RatingDischargeMax = f.RatingDischargeIncrement = 0;
  f.WallGageHeadMin = f.WallGageHeadMax = f.WallGageHeadIncrement = 0;
  f.WallGageDischargeMin = f.WallGageDischargeMax = f.WallGageDischargeIncrement = 0;
  f.RatingTableKind = 0;
  f.WallGageReference = 0;
  f.WallGageSlope = 0;
  f.WallGageMounting = {0, 0};
  f.WallGageLabelInterval = {0, 0};
  f.WallGageDecimals = {0, 0};
  f.WallGageFirstLabelTick = {0, 0};
  f.WallGageHeadLabelKind = 0;
  // The factors are 1, not 0, because a factor of 0 draws no label.
  f.WallGageLabelSizeFactor = {1, 1};
  f.DitchColumnIncrement = 0;
  f.ShowSlopeDistances = kFalse;
  f.HoldK2Zero = kFalse;
  f.DitchGageSlope = 0;
  f.EvaluationIncrement = 1;
  f.EvaluationIncrementUnit = -1;
  // A new flume gets range type 1, while an upgraded record of version 6 or earlier gets 0.
  f.EquationRangeType = 1;
  f.EquationDischargeMin = f.EquationDischargeMax = f.EquationDischargeIncrement = 0;
  f.TotalizingInterval = 1;
  f.TotalizingIntervalUnit = 0;
  f.TotalizingDuration = 1;
  f.TotalizingDurationUnit = 0;
}

void SetNewFlumeDefaults(FlumeRecord& f, UserInterface& ui) {
  const GlobalTables& t = Tables();
  f.Revision = 0;
  f.Description = "New flume with default dimensions";

  f.ApproachLength = 2;
  f.ControlLength = 2;
  f.ChannelDepth = 1;
  f.DivergingSlope = 6;
  f.LiningMaterial = t.LiningMaterials.at(4);
  f.RoughnessHeight = t.RoughnessHeights.at(4);
  f.CrestType = StationaryCrest;
  f.ConvergingLength = 0.9f;
  f.SillHeight = 0.3f;
  // With the ChannelDepth of 1 set above, this gives 0.8.
  f.OperatingDepth = static_cast<float>(0.8 * f.ChannelDepth);
  f.SillRadius = 0.1f;
  f.BedDrop = 0;

  for (auto& s : f.Sections) s = DefaultCrossSection();

  f.ManningN = 0.02f;
  f.BedSlope = 0.001f;
  f.TailwaterAtQmax = 0;
  f.TailwaterAtQmin = 0;
  f.Qmax = 1;
  f.Qmin = 0.1f;
  f.RequiredFreeboard[1] = 0;
  f.RequiredFreeboard[2] = 20;
  f.FreeboardCriterion = 2;
  f.HeadMeasurementMethod = t.GageDevices.at(3);
  f.HeadUncertainty = t.GageErrors.at(3);
  f.AllowableUncertaintyAtQmax = 4;
  f.AllowableUncertaintyAtQmin = 8;
  f.ContractionMethod = 1;
  f.DesignStrategy = 3;
  f.LengthUnitCode = 0;
  f.DischargeUnitCode = 0;
  f.VelocityUnitCode = 0;

  // This changes the program-wide display units, not the record. The length unit is set to 0
  // directly, while discharge and velocity take the record's codes, which are both 0.
  DisplayUnits& u = Units();
  u.LengthUnit = 0;
  u.DischargeUnit = f.DischargeUnitCode;
  u.VelocityUnit = f.VelocityUnitCode;
  SetUnitFactors(u.LengthUnit, u.VelocityUnit, u.DischargeUnit);

  f.ExpansionStyle = 1;
  f.TailwaterPointLevels.fill(0);
  f.TailwaterPointFlows.fill(0);
  for (int i = 1; i <= 20; ++i) {
    TailwaterTableRow& row = f.TailwaterTable[i];
    row.TailwaterLevel = 0;
    row.Discharge = 0;
    // Rows 1 and 2 are filled with a level and discharge of 0; rows 3 to 20 are marked blank.
    row.LevelBlank = i <= 2 ? kFalse : kTrue;
    row.DischargeBlank = i <= 2 ? kFalse : kTrue;
  }
  f.TailwaterMethod = 2;

  // This runs after the fields above are set and overwrites only the output-window settings.
  ResetOutputSettings(f);

  // Cancel gives an empty answer, which leaves the description blank.
  const auto answer = ui.InputBox("Enter a description for this flume", "", f.Description.Trimmed());
  f.Description = answer.value_or(std::string());
}

}  // namespace trovalin
