#include "hydraulics/RatingTable.h"

#include <cmath>
#include <exception>
#include <string>

#include "hydraulics/Conditions.h"
#include "hydraulics/Geometry.h"
#include "hydraulics/RatingEngine.h"
#include "platform/CheckedMath.h"
#include "model/Document.h"
#include "model/NumberFormat.h"
#include "platform/UserInterface.h"

namespace trovalin {
namespace {

// Guards the range searches of SmartRange against a step too small to move
// its value; a proper range takes a few dozen steps.
constexpr int kRangeSearchSteps = 100000;

bool IsMovable(const FlumeRecord& flume) { return flume.CrestType == MovableCrest; }

float UpstreamDepth(const FlumeRecord& flume, float h1) {
  return IsMovable(flume) ? flume.OperatingDepth : h1 + flume.SillHeight;
}

float TailwaterReference(const FlumeRecord& flume, float h1) {
  if (IsMovable(flume)) return flume.OperatingDepth - h1 + flume.BedDrop;
  return flume.SillHeight + flume.BedDrop;
}

// The status caption of the calling window, ended when the rows are done.
class ProgressCaption {
 public:
  explicit ProgressCaption(const EngineContext& ctx) : host_(ctx.Host) {}
  ~ProgressCaption() {
    if (host_ != nullptr && shown_) host_->BusyEnd();
  }
  ProgressCaption(const ProgressCaption&) = delete;
  ProgressCaption& operator=(const ProgressCaption&) = delete;
  void Show(int i, int n) {
    if (host_ == nullptr) return;
    host_->Busy("Computing..." + std::to_string(i) + " of " + std::to_string(n));
    shown_ = true;
  }

 private:
  UserInterface* host_;
  bool shown_ = false;
};

// A point that could not be computed at all is a failed solution.
HydraulicPoint FailedPoint(float h1, float Q) {
  HydraulicPoint pt;
  pt.HeadAtGage = h1;
  pt.Discharge = Q;
  RaiseCondition(pt.ConditionRaised, pt.Conditions, CondSolutionFailed);
  return pt;
}

HydraulicPoint HeadPoint(const FlumeRecord& flume, float h1, const EngineContext& ctx) {
  try {
    return HtoQ(flume, h1, ctx);
  } catch (const std::exception&) {
    return FailedPoint(h1, 0);
  }
}

// Raises `code` in a row that keeps no values, and in the table.
void MarkRowFailed(RatingRow& row, ConditionFlags& tableConditions, int16_t code) {
  row.Conditions[code] = kTrue;
  tableConditions[code] = kTrue;
  row.FatalFlag = HasFatalErrors(row.Conditions) ? kTrue : kFalse;
}

// Stores the point in its row. The row always names its head (head table) or
// discharge (discharge table); its conditions and flags go with it, and a
// blocked point leaves every computed value 0. `ideal` gives the discharge
// that Cd compares with; it is asked only for a row that keeps its values.
template <typename IdealDischarge>
void StoreRow(const FlumeRecord& flume, const HydraulicPoint& pt, bool headTable, float value, RatingRow& row,
              ConditionFlags& tableConditions, IdealDischarge ideal) {
  row = RatingRow{};
  if (headTable) {
    row.HeadAtGage = value;
  } else {
    row.Discharge = value;
  }
  if (pt.ConditionRaised != kFalse) {
    row.FatalFlag = HasFatalErrors(pt.Conditions) ? kTrue : kFalse;
    row.WarningFlag = HasWarnings(pt.Conditions) ? kTrue : kFalse;
    for (int code = kFirstCondition; code <= kLastCondition; ++code) {
      if (pt.Conditions[code] == kFalse) continue;
      row.Conditions[code] = kTrue;
      tableConditions[code] = kTrue;
    }
  }
  const float h1 = headTable ? value : pt.HeadAtGage;
  const float y1 = UpstreamDepth(flume, h1);
  if (HasBlockingErrors(pt.Conditions, y1, flume.ChannelDepth)) {
    // Blocked by the water level alone (a movable crest held above the
    // channel's brim raises nothing itself): the row must not read as a
    // result without a warning, so it carries the overtopping.
    const bool codesBlock = HasBlockingErrors(pt.Conditions, flume.ChannelDepth, flume.ChannelDepth);
    if (!codesBlock) MarkRowFailed(row, tableConditions, CondChannelDepthExceeded);
    return;
  }

  try {
    // Every value is checked: a throat of almost no length gives an H1 / L
    // that no row can hold, and such a row is no result.
    using checked::Div;
    using checked::ToSingle;
    RatingRow filled = row;
    const float p2 = TailwaterReference(flume, h1);
    const float L = flume.ControlLength;
    filled.Discharge = pt.Discharge;
    filled.HeadAtGage = pt.HeadAtGage;
    filled.FroudeNumber = pt.FroudeNumber;
    filled.RequiredHeadLoss = pt.RequiredHeadLoss;
    filled.HeadToLengthRatio = L > 0 ? ToSingle(Div(pt.UpstreamEnergyHead, L)) : 0.0f;
    filled.UpstreamEnergyHead = pt.UpstreamEnergyHead;
    filled.UpstreamDepth = ToSingle(y1);
    filled.UpstreamVelocity = pt.UpstreamVelocity;
    filled.VelocityCoefficient = pt.VelocityCoefficient;
    filled.MaxTailwaterHead = ToSingle(static_cast<double>(pt.MaxTailwaterDepth) - p2);
    filled.ModularLimit = pt.ModularLimit;
    filled.TailwaterDepth = pt.TailwaterDepth;
    filled.TailwaterHead = ToSingle(static_cast<double>(pt.TailwaterDepth) - p2);
    filled.SubmergenceRatio = pt.SubmergenceRatio;
    // Q / ideal, or 0 (shown as "---") when there is no ideal discharge.
    const float idealQ = ideal();
    filled.DischargeCoefficient = idealQ != 0 ? ToSingle(Div(pt.Discharge, idealQ)) : 0.0f;
    row = filled;
  } catch (const PlatformError&) {
    MarkRowFailed(row, tableConditions, CondSolutionFailed);
  }
}

// The frictionless critical-flow discharge at h1 (alpha 1 everywhere), which a
// discharge table's coefficient compares with. Its conditions stay here.
float IdealDischargeAtHead(const FlumeRecord& flume, float h1) {
  try {
    float yc = static_cast<float>(0.7 * h1);
    Flag16 raised = kFalse;
    ConditionFlags conditions{};
    float y1 = 0, H1 = 0;
    return SolveCriticalDepthForHead(flume, h1, yc, 1, 1, 0, raised, conditions, y1, H1);
  } catch (const std::exception&) {
    return 0;
  }
}

// The step of a SmartRange search: Int(scale * span * factor / intervals)
// units of 1/scale of a display unit, at least one, back in SI.
float RangeStep(float span, float factor, int intervals, double scale) {
  double units = std::floor(scale * span * factor / intervals);
  if (!(units >= 1)) units = 1;
  return static_cast<float>(units / scale / factor);
}

float NiceStep(float step, float factor) { return RoundToNiceNumber(step * factor, 0) / factor; }

bool HasFatalPoint(const HydraulicPoint& pt) { return HasFatalErrors(pt.Conditions); }

void ShowSmartRangeFailure(const EngineContext& ctx) {
  if (ctx.Host == nullptr) return;
  ctx.Host->Message("The SmartRange routine was unsuccessful due to fatal hydraulic errors.", "",
                    MessageIcon::Information, MessageButtons::Ok, 1);
}

// Moves `value` by `step` while `stop(value)` is false and it has not passed
// `bound`; at least one test is made. False when the step no longer moves it.
template <typename Stop, typename Passed>
bool MoveUntil(float& value, float step, Stop stop, Passed passed) {
  for (int n = 0; n < kRangeSearchSteps; ++n) {
    if (stop(value)) return true;
    const float next = value + step;
    if (next == value) return false;
    value = next;
    if (passed()) return true;
  }
  return false;
}

bool SmartHeadRange(const FlumeRecord& flume, float& min, float& max, float& increment, int intervals,
                    const EngineContext& ctx) {
  const float LF = ctx.LengthFactor;
  const float L = flume.ControlLength;
  const float lo = static_cast<float>(0.07 * L);
  const float hi = static_cast<float>(0.7 * L);
  float hmin = lo, hmax = hi;
  float dh = RangeStep(hmax - hmin, LF, intervals, 100);
  dh = NiceStep(dh, LF);
  hmin = RoundToIncrement(hmin * LF, dh * LF, -1) / LF;
  if (hmin == 0) hmin = dh;
  hmax = RoundToIncrement(hmax * LF, dh * LF, +1) / LF;

  bool moved = MoveUntil(
      hmin, dh, [&](float h) { return !HasFatalPoint(HeadPoint(flume, h, ctx)) && h >= lo; },
      [&] { return hmin > hmax; });
  if (moved) {
    moved = MoveUntil(
        hmax, -dh, [&](float h) { return !HasFatalPoint(HeadPoint(flume, h, ctx)) && h <= hi; },
        [&] { return hmin > hmax; });
  }
  min = hmin;
  max = hmax;
  increment = dh;
  return moved && hmin <= hmax;
}

bool SmartDischargeRange(const FlumeRecord& flume, float& min, float& max, float& increment, int intervals,
                         const EngineContext& ctx) {
  const float LF = ctx.LengthFactor;
  const float DF = ctx.DischargeFactor;
  const float L = flume.ControlLength;
  const float lo = static_cast<float>(0.07 * L);
  const float hi = static_cast<float>(0.7 * L);
  float hmin = lo, hmax = hi;
  const float dh = RangeStep(hmax - hmin, LF, intervals, 100);

  auto headIsFree = [&](float h) { return !HasFatalPoint(HeadPoint(flume, h, ctx)); };
  if (!MoveUntil(hmin, dh, headIsFree, [&] { return hmin > hmax; })) return false;
  if (hmin > hmax) hmin = lo;
  if (!MoveUntil(hmax, -dh, headIsFree, [&] { return hmin > hmax; })) return false;
  if (hmin > hmax) hmax = hi;
  if (hmax <= hmin) return false;

  float Qmin = HeadPoint(flume, hmin, ctx).Discharge;
  float Qmax = HeadPoint(flume, hmax, ctx).Discharge;
  float dQ = RangeStep(Qmax - Qmin, DF, intervals, 10000);
  dQ = NiceStep(dQ, DF);
  Qmin = RoundToIncrement(Qmin * DF, dQ * DF, -1) / DF;
  if (Qmin == 0) Qmin = dQ;
  Qmax = RoundToIncrement(Qmax * DF, dQ * DF, +1) / DF;

  bool moved = MoveUntil(
      Qmin, dQ,
      [&](float q) {
        const HydraulicPoint pt = QtoH(flume, q, ctx);
        return !HasFatalPoint(pt) && pt.HeadAtGage >= lo;
      },
      [&] { return Qmin > Qmax; });
  if (moved) {
    moved = MoveUntil(
        Qmax, -dQ,
        [&](float q) {
          const HydraulicPoint pt = QtoH(flume, q, ctx);
          return !HasFatalPoint(pt) && pt.HeadAtGage <= hi;
        },
        [&] { return Qmin > Qmax; });
  }
  // A failed discharge range is no proposal: the caller keeps its own.
  if (!moved || Qmin > Qmax) return false;
  min = Qmin;
  max = Qmax;
  increment = dQ;
  return true;
}

}  // namespace

bool ListRatingValues(float min, float max, float increment, RatingValueList& values) {
  values.Clear();
  if (!std::isfinite(min) || !std::isfinite(max) || !std::isfinite(increment)) return false;
  if (max == 0 || !(increment > 0) || max <= min) return false;
  const float span = (max - min) / increment;
  const double cap = std::floor(1.9 + span);
  if (!(cap <= kMaxRatingRows)) return false;
  const int limit = static_cast<int>(cap);
  float v = min - increment;
  do {
    const float next = v + increment;
    // An increment below the spacing of the floats near v never reaches max.
    if (next == v) {
      values.Clear();
      return false;
    }
    v = next >= max ? max : next;
    values.Add(v);
  } while (v != max && values.Count() < limit);
  return true;
}

void ComputeRatingTable(const FlumeRecord& flume, int16_t kind, Flag16& computed, float min, float max,
                        float increment, RatingRowList& rows, ConditionFlags& tableConditions,
                        const EngineContext& ctx) {
  if (computed == kTrue) return;
  RatingValueList values;
  if (!ListRatingValues(min, max, increment, values)) {
    const char* text = kind == DischargeRatingTable ? "Please specify valid discharge range and increments"
                       : kind == HeadRatingTable    ? "Please specify valid head range and increments"
                                                    : nullptr;
    if (text != nullptr && ctx.Host != nullptr) ctx.Host->Message(text, "", MessageIcon::None, MessageButtons::Ok, 1);
    // Every window reads the flag as "there is a table to show": a refused
    // range leaves none, whatever rows an earlier table left behind.
    computed = kFalse;
    return;
  }
  rows.Clear();
  rows.Resize(values.Count());
  tableConditions.Fill(kFalse);
  if (kind == HeadRatingTable) {
    ComputeHeadRatingRows(flume, values, rows, tableConditions, ctx);
  } else if (kind == DischargeRatingTable) {
    ComputeDischargeRatingRows(flume, values, rows, tableConditions, ctx);
  }
  computed = kTrue;
}

void ComputeRatingTable(int16_t kind, Flag16& computed, float min, float max, float increment, RatingRowList& rows,
                        ConditionFlags& tableConditions) {
  ComputeRatingTable(Document().CurrentFlume, kind, computed, min, max, increment, rows, tableConditions,
                     MakeEngineContext());
}

void ComputeHeadRatingRows(const FlumeRecord& flume, const RatingValueList& heads, RatingRowList& rows,
                           ConditionFlags& tableConditions, const EngineContext& ctx) {
  CheckDischargeAndTailwaterData(flume, ctx);
  const int n = heads.Count();
  if (rows.Count() < n) rows.Resize(n);
  ProgressCaption progress(ctx);
  for (int i = 1; i <= n; ++i) {
    progress.Show(i, n);
    const float head = heads(i);
    const HydraulicPoint pt = HeadPoint(flume, head, ctx);
    StoreRow(flume, pt, true, head, rows(i), tableConditions, [&] { return pt.IdealDischarge; });
  }
}

void ComputeDischargeRatingRows(const FlumeRecord& flume, const RatingValueList& discharges, RatingRowList& rows,
                                ConditionFlags& tableConditions, const EngineContext& ctx) {
  CheckDischargeAndTailwaterData(flume, ctx);
  const int n = discharges.Count();
  if (rows.Count() < n) rows.Resize(n);
  ProgressCaption progress(ctx);
  for (int i = 1; i <= n; ++i) {
    progress.Show(i, n);
    const float Q = discharges(i);
    const HydraulicPoint pt = QtoH(flume, Q, ctx);
    StoreRow(flume, pt, false, Q, rows(i), tableConditions,
             [&] { return IdealDischargeAtHead(flume, pt.HeadAtGage); });
  }
}

bool SmartRange(const FlumeRecord& flume, float& min, float& max, float& increment, int16_t kind, int16_t intervals,
                bool showMessage, const EngineContext& ctx) {
  bool found = false;
  // Without intervals or with a broken unit there is no step to propose.
  const bool usable = intervals > 0 && ctx.LengthFactor > 0 && ctx.DischargeFactor > 0;
  if (usable && kind == 0) {
    found = SmartHeadRange(flume, min, max, increment, intervals, ctx);
  } else if (usable && kind == 1) {
    found = SmartDischargeRange(flume, min, max, increment, intervals, ctx);
  }
  if (!found && showMessage) ShowSmartRangeFailure(ctx);
  return found;
}

bool SmartRange(float& min, float& max, float& increment, int16_t kind, int16_t intervals, bool showMessage) {
  return SmartRange(Document().CurrentFlume, min, max, increment, kind, intervals, showMessage, MakeEngineContext());
}

void AutoAdjustLengths(FlumeRecord& flume, const EngineContext& ctx) {
  try {
    const CrossSection& approach = flume.Sections[ApproachSection];
    const CrossSection& control = flume.Sections[ControlSection];
    const float LF = ctx.LengthFactor;
    float h1min = 0, H1min = 0, h1max = 0, H1max = 0;
    float L = flume.ControlLength;
    if (flume.Qmin > 0 && flume.Qmax > 0) {
      const HydraulicPoint low = QtoH(flume, flume.Qmin, ctx);
      const HydraulicPoint high = QtoH(flume, flume.Qmax, ctx);
      h1min = low.HeadAtGage;
      H1min = low.UpstreamEnergyHead;
      h1max = high.HeadAtGage;
      H1max = high.UpstreamEnergyHead;
      // H1/L = 0.385 at the mean head keeps both ends inside 0.07..0.7 as far
      // as the range allows.
      L = static_cast<float>((H1min + H1max) / 2.0 / 0.385);
    }
    int16_t flag = 0;
    if (flume.SillHeight == 0) {
      // Without a sill the throat should be at least as long as it is wide.
      const float bottomWidth = ComputeTopWidth(0, control, flag);
      if (bottomWidth > L) L = bottomWidth;
    }
    // Two significant digits in display units.
    const float s = static_cast<float>(std::pow(10.0, std::floor(Log10(L * LF) - 1.0)));
    L = static_cast<float>(std::floor(L * LF / s + 0.5) * s / LF);
    flume.ControlLength = L;

    const float p1 = flume.SillHeight;
    if (!IsMovable(flume)) {
      auto sideContraction = [&](float h1) {
        return (ComputeTopWidth(h1 + p1, approach, flag) - ComputeTopWidth(h1, control, flag)) / 2;
      };
      float largest = p1;
      largest = MaxSingle(largest, sideContraction(h1min));
      largest = MaxSingle(largest, sideContraction(h1max));
      largest = MaxSingle(largest, (ComputeTopWidth(p1, approach, flag) - ComputeTopWidth(0, control, flag)) / 2);
      flume.ConvergingLength = static_cast<float>(3.0 * largest);
    } else {
      flume.SillRadius = static_cast<float>(1.1 * flume.SillHeight);
    }
    const float reach = MaxSingle(H1max, static_cast<float>(2.0 * H1max - flume.ConvergingLength));
    flume.ApproachLength = static_cast<float>(std::floor(reach * LF / s + 1) * s / LF);
  } catch (const std::exception&) {
    // Ends quietly; what was set stays set.
  }
}

void AutoAdjustLengths(FlumeRecord& flume) { AutoAdjustLengths(flume, MakeEngineContext()); }

}  // namespace trovalin
