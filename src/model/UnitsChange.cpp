/*
 * Applies a new unit choice to the shared display units and to a flume. RescaleToRetainNumbers
 * takes the current and chosen choices, rescales a copy of the flume's stored lengths and
 * discharges by the ratios of the table factors, and copies it back only if every value fits a
 * float. ConvertToDisplayUnits then makes the choice current, recomputes the factors and records
 * the codes in the flume. CurrentUnitChoice supplies the current choice.
 */
#include "model/UnitsChange.h"

#include <stdexcept>

#include "platform/CheckedMath.h"
#include "model/GlobalTables.h"
#include "model/Units.h"

namespace trovalin {
namespace {

// Any one code out of range throws before the caller has changed anything.
void CheckChoice(const UnitChoice& c) {
  if (!IsValidLengthUnit(c.Length) || !IsValidDischargeUnit(c.Discharge) || !IsValidVelocityUnit(c.Velocity)) {
    throw std::out_of_range("display unit code outside its table");
  }
}

}  // namespace

UnitChoice CurrentUnitChoice() {
  const DisplayUnits& u = Units();
  return {u.LengthUnit, u.DischargeUnit, u.VelocityUnit};
}

// Codes 1 and 3 give 1; every other code, including one out of range, gives 0.
int16_t VelocityUnitOfLengthUnit(int16_t lengthUnit) { return (lengthUnit == 1 || lengthUnit == 3) ? 1 : 0; }

void ConvertToDisplayUnits(FlumeRecord& flume, const UnitChoice& chosen) {
  CheckChoice(chosen);
  DisplayUnits& u = Units();
  u.LengthUnit = chosen.Length;
  u.VelocityUnit = chosen.Velocity;
  u.DischargeUnit = chosen.Discharge;
  SetUnitFactors(u.LengthUnit, u.VelocityUnit, u.DischargeUnit);
  // This must come before the flume's length code is overwritten below, since it compares the old
  // code with the new one.
  if (chosen.Length != flume.LengthUnitCode) flume.EvaluationIncrementUnit = -1;
  flume.LengthUnitCode = chosen.Length;
  flume.VelocityUnitCode = chosen.Velocity;
  flume.DischargeUnitCode = chosen.Discharge;
}

void RescaleToRetainNumbers(FlumeRecord& flume, const UnitChoice& current, const UnitChoice& chosen) {
  CheckChoice(current);
  CheckChoice(chosen);
  const GlobalTables& t = Tables();
  // The ratio is formed in double and then rounded to float once. With current factor 2 and chosen
  // factor 0.5, f is 4. A stored 1.5 becomes 6, which shows as 6 × 0.5 = 3, the same as 1.5 × 2
  // shows now.
  const float f = static_cast<float>(static_cast<double>(t.LengthFactors[current.Length]) / t.LengthFactors[chosen.Length]);
  const float g =
      static_cast<float>(static_cast<double>(t.DischargeFactors[current.Discharge]) / t.DischargeFactors[chosen.Discharge]);
  // The product of two floats is exact in a double, so rounding it once gives
  // the float product; a value that would overflow stops the change before
  // anything of the flume is touched.
  FlumeRecord r = flume;
  // ToSingle throws PlatformError 6 when a product leaves the float range. Only the copy r has
  // been touched at that point.
  const auto scale = [](float& v, float by) { v = checked::ToSingle(static_cast<double>(v) * by); };

  for (float* v : {&r.ChannelDepth, &r.ApproachLength, &r.ConvergingLength, &r.ControlLength,
                   &r.RoughnessHeight, &r.SillHeight, &r.OperatingDepth, &r.SillRadius,
                   &r.BedDrop, &r.TailwaterAtQmax, &r.TailwaterAtQmin, &r.RequiredFreeboard[1],
                   &r.HeadUncertainty, &r.EquationHeadMin, &r.EquationHeadMax,
                   &r.EquationHeadIncrement, &r.RatingHeadMin, &r.RatingHeadMax,
                   &r.RatingHeadIncrement, &r.WallGageHeadMin, &r.WallGageHeadMax,
                   &r.WallGageHeadIncrement, &r.DitchColumnIncrement, &r.EvaluationIncrement}) {
    scale(*v, f);
  }
  // Section dimensions count as lengths. Each tailwater table row holds one length and one
  // discharge, and the two are scaled in separate passes with f and g.
  for (CrossSection& x : r.Sections) {
    for (float* v : {&x.BottomWidth, &x.DiameterOrFocus, &x.OuterWidth, &x.D1, &x.D2}) scale(*v, f);
  }
  for (float& v : r.TailwaterPointLevels) scale(v, f);
  for (TailwaterTableRow& row : r.TailwaterTable) scale(row.TailwaterLevel, f);

  for (float* v : {&r.Qmax, &r.Qmin, &r.RatingDischargeMin, &r.RatingDischargeMax,
                   &r.RatingDischargeIncrement, &r.WallGageDischargeMin, &r.WallGageDischargeMax,
                   &r.WallGageDischargeIncrement, &r.EquationDischargeMin, &r.EquationDischargeMax,
                   &r.EquationDischargeIncrement}) {
    scale(*v, g);
  }
  for (float& v : r.TailwaterPointFlows) scale(v, g);
  for (TailwaterTableRow& row : r.TailwaterTable) scale(row.Discharge, g);
  flume = r;
}

}  // namespace trovalin
