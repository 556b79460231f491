/*
 * Decides whether an edited flume differs from a reference copy and sets the revision the edited
 * copy carries. CheckFlumeChanged runs three comparisons. SameDesign covers the fields whose
 * change raises the revision. SameSecondary covers fields that count as a change but keep the
 * revision, and SameMeasuredPoints covers the measured data. SameDesign ends with
 * SameTailwaterData, which looks only at the data of the active tailwater method, and
 * edited.Revision is the one value written.
 */
#include "model/ChangeDetection.h"

#include <cstdint>
#include <limits>

namespace trovalin {
namespace {

// Texts count as equal when their Trimmed() forms match, so a difference that only Trimmed()
// removes is no change.
template <std::size_t N>
bool SameText(const FixedText<N>& a, const FixedText<N>& b) {
  return a.Trimmed() == b.Trimmed();
}

bool SameSection(const CrossSection& a, const CrossSection& b) {
  // Values a shape does not use count too: they are kept, written and read back.
  return a.ShapeCode == b.ShapeCode && a.BottomWidth == b.BottomWidth && a.Z1 == b.Z1 &&
         a.DiameterOrFocus == b.DiameterOrFocus && a.OuterWidth == b.OuterWidth && a.Z2 == b.Z2 &&
         a.Z3 == b.Z3 && a.D1 == b.D1 && a.D2 == b.D2;
}

bool SamePoint(const FlumeRecord& a, const FlumeRecord& b, int i) {
  return a.TailwaterPointLevels[i] == b.TailwaterPointLevels[i] &&
         a.TailwaterPointFlows[i] == b.TailwaterPointFlows[i];
}

// A row counts as blank when either of its flags differs from kFalse, whatever the other flag
// holds.
bool IsBlankRow(const TailwaterTableRow& r) { return r.LevelBlank != kFalse || r.DischargeBlank != kFalse; }

bool SameTableRow(const TailwaterTableRow& a, const TailwaterTableRow& b) {
  // Level and discharge are compared even for blank rows, so two blank rows holding different
  // numbers still differ.
  return a.TailwaterLevel == b.TailwaterLevel && a.Discharge == b.Discharge && IsBlankRow(a) == IsBlankRow(b);
}

// Only the data of the method in use matter; both records have that method.
bool SameTailwaterData(const FlumeRecord& a, const FlumeRecord& b) {
  // Method 0 compares ManningN and BedSlope, and methods 1 to 3 compare points 0, 1..2 and 3..5.
  // Method 4 compares table rows 1..20, and any other code compares nothing and counts as equal.
  switch (a.TailwaterMethod) {
    case 0:
      return a.ManningN == b.ManningN && a.BedSlope == b.BedSlope;
    case 1:
      return SamePoint(a, b, 0);
    case 2:
      return SamePoint(a, b, 1) && SamePoint(a, b, 2);
    case 3:
      return SamePoint(a, b, 3) && SamePoint(a, b, 4) && SamePoint(a, b, 5);
    case 4:
      for (int row = 1; row <= 20; ++row)
        if (!SameTableRow(a.TailwaterTable[row], b.TailwaterTable[row])) return false;
      return true;
    default:
      return true;
  }
}

bool SameDesign(const FlumeRecord& a, const FlumeRecord& b) {
  if (!SameText(a.FlumeName, b.FlumeName) || !SameText(a.Description, b.Description) ||
      !SameText(a.LiningMaterial, b.LiningMaterial) || !SameText(a.HeadMeasurementMethod, b.HeadMeasurementMethod))
    return false;
  if (a.ApproachLength != b.ApproachLength || a.ControlLength != b.ControlLength ||
      a.ChannelDepth != b.ChannelDepth || a.DivergingSlope != b.DivergingSlope ||
      a.RoughnessHeight != b.RoughnessHeight || a.CrestType != b.CrestType ||
      a.ConvergingLength != b.ConvergingLength || a.SillHeight != b.SillHeight ||
      a.OperatingDepth != b.OperatingDepth || a.SillRadius != b.SillRadius || a.BedDrop != b.BedDrop ||
      a.ExpansionStyle != b.ExpansionStyle)
    return false;
  for (int s = 0; s < 3; ++s)
    if (!SameSection(a.Sections[s], b.Sections[s])) return false;
  if (a.TailwaterAtQmax != b.TailwaterAtQmax || a.TailwaterAtQmin != b.TailwaterAtQmin || a.Qmax != b.Qmax ||
      a.Qmin != b.Qmin)
    return false;
  if (a.HeadUncertainty != b.HeadUncertainty) return false;
  // The method is compared before its data because SameTailwaterData switches on a's method alone
  // and takes b to use the same one.
  if (a.TailwaterMethod != b.TailwaterMethod) return false;
  return SameTailwaterData(a, b);
}

bool SameMeasuredPoints(const MeasuredPointList& a, const MeasuredPointList& b) {
  // The same object passed twice is equal without being read, which lets a caller leave the points
  // out.
  if (&a == &b) return true;
  if (a.Count() != b.Count()) return false;
  // Points are numbered from 1 and only head and discharge are compared, pairwise in order, so the
  // same points in another order count as a change.
  for (int i = 1; i <= a.Count(); ++i)
    if (a(i).HeadAtGage != b(i).HeadAtGage || a(i).Discharge != b(i).Discharge) return false;
  return true;
}

bool SameSecondary(const FlumeRecord& a, const FlumeRecord& b) {
  // Only entries 1 and 2 of RequiredFreeboard and entries 0 and 1 of WallGageLabelSizeFactor take
  // part; other entries of those arrays are ignored.
  return a.LengthUnitCode == b.LengthUnitCode && a.DischargeUnitCode == b.DischargeUnitCode &&
         a.VelocityUnitCode == b.VelocityUnitCode && a.ContractionMethod == b.ContractionMethod &&
         a.DesignStrategy == b.DesignStrategy && a.RequiredFreeboard[1] == b.RequiredFreeboard[1] &&
         a.RequiredFreeboard[2] == b.RequiredFreeboard[2] && a.FreeboardCriterion == b.FreeboardCriterion &&
         a.AllowableUncertaintyAtQmax == b.AllowableUncertaintyAtQmax &&
         a.AllowableUncertaintyAtQmin == b.AllowableUncertaintyAtQmin && a.EquationHeadMin == b.EquationHeadMin &&
         a.EquationHeadMax == b.EquationHeadMax && a.EquationHeadIncrement == b.EquationHeadIncrement &&
         a.RatingHeadMin == b.RatingHeadMin && a.RatingHeadMax == b.RatingHeadMax &&
         a.RatingHeadIncrement == b.RatingHeadIncrement && a.RatingDischargeMin == b.RatingDischargeMin &&
         a.RatingDischargeMax == b.RatingDischargeMax && a.RatingDischargeIncrement == b.RatingDischargeIncrement &&
         a.RatingTableKind == b.RatingTableKind && a.WallGageHeadMin == b.WallGageHeadMin &&
         a.WallGageHeadMax == b.WallGageHeadMax && a.WallGageHeadIncrement == b.WallGageHeadIncrement &&
         a.WallGageDischargeMin == b.WallGageDischargeMin && a.WallGageDischargeMax == b.WallGageDischargeMax &&
         a.WallGageDischargeIncrement == b.WallGageDischargeIncrement &&
         a.WallGageReference == b.WallGageReference && a.WallGageSlope == b.WallGageSlope &&
         a.WallGageMounting == b.WallGageMounting && a.WallGageLabelInterval == b.WallGageLabelInterval &&
         a.WallGageDecimals == b.WallGageDecimals && a.WallGageFirstLabelTick == b.WallGageFirstLabelTick &&
         a.WallGageHeadLabelKind == b.WallGageHeadLabelKind &&
         a.WallGageLabelSizeFactor[0] == b.WallGageLabelSizeFactor[0] &&
         a.WallGageLabelSizeFactor[1] == b.WallGageLabelSizeFactor[1] &&
         a.DitchColumnIncrement == b.DitchColumnIncrement && a.ShowSlopeDistances == b.ShowSlopeDistances &&
         a.DitchGageSlope == b.DitchGageSlope && a.HoldK2Zero == b.HoldK2Zero &&
         a.EvaluationIncrement == b.EvaluationIncrement && a.EvaluationIncrementUnit == b.EvaluationIncrementUnit &&
         a.EquationRangeType == b.EquationRangeType && a.EquationDischargeMin == b.EquationDischargeMin &&
         a.EquationDischargeMax == b.EquationDischargeMax &&
         a.EquationDischargeIncrement == b.EquationDischargeIncrement &&
         a.TotalizingInterval == b.TotalizingInterval && a.TotalizingIntervalUnit == b.TotalizingIntervalUnit &&
         a.TotalizingDuration == b.TotalizingDuration && a.TotalizingDurationUnit == b.TotalizingDurationUnit;
}

}  // namespace

bool CheckFlumeChanged(FlumeRecord& edited, const FlumeRecord& reference, const MeasuredPointList& editedPoints,
                       const MeasuredPointList& referencePoints) {
  // The design check is kept apart because only it decides the revision; the other two comparisons
  // only feed the result.
  const bool designChanged = !SameDesign(edited, reference);
  const bool changed =
      designChanged || !SameSecondary(edited, reference) || !SameMeasuredPoints(editedPoints, referencePoints);

  // Trace: a reference at revision 4 gives 5 after a design change and 4 after a secondary one. At
  // 32767 the increment is skipped, so the value never wraps.
  int16_t revision = reference.Revision;
  if (designChanged && revision < std::numeric_limits<int16_t>::max()) ++revision;
  edited.Revision = revision;
  // A result of 0 comes from a reference at 0, or at -1 with a design change; the copy then
  // becomes revision 1 and counts as changed even when nothing differed.
  if (edited.Revision == 0) {
    edited.Revision = 1;
    return true;
  }
  return changed;
}

}  // namespace trovalin
