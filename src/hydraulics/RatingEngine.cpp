#include "hydraulics/RatingEngine.h"

#include <cfloat>
#include <cmath>
#include <exception>
#include <optional>

#include "hydraulics/Conditions.h"
#include "hydraulics/DesignChecks.h"
#include "hydraulics/EnergyLosses.h"
#include "hydraulics/Geometry.h"
#include "hydraulics/HydraulicConstants.h"
#include "hydraulics/InlineChecks.h"
#include "hydraulics/Tailwater.h"
#include "platform/CheckedMath.h"
#include "platform/UserInterface.h"
#include "platform/VectorState.h"

namespace trovalin {
namespace {

using fast::CubeRoot;
using fast::Div;
using fast::Pow;
using fast::Sqrt;
using fast::ToSingle;

constexpr int kCriticalDepthCorrections = 100;
constexpr int kFlowExponentRepetitions = 51;
constexpr int kHtoQPasses = 100;  // passes with friction; one more without it follows
constexpr int kCriticalHeadPasses = 51;
constexpr int kBisectionSteps = 64;  // halving 2 down to 1e-3 takes 11

bool IsMovable(const FlumeRecord& flume) { return flume.CrestType == MovableCrest; }

// A movable crest needs an operating depth of 1.5 radii; one of no depth at all
// (both boxes take 0) leaves no approach flow area to divide by.
bool MovableDepthTooSmall(const FlumeRecord& flume) {
  return IsMovable(flume) && (1.5 * flume.SillRadius > flume.OperatingDepth || !(flume.OperatingDepth > 0));
}

// The velocity head (Q / A)^2 / 2g times alpha, with Q / A formed in single
// precision as every stored velocity is.
double VelocityHead(float alpha, float Q, float A) {
  const double v = ToSingle(Div(Q, A));
  return alpha * v * v * (1 / TwoGravity);
}

// The discharge of critical flow in the control section, sqrt(g Ac^3 / Bc /
// alphaC), with one division: it stands on the critical-depth solvers' chain.
float CriticalFlowDischarge(float Ac, float Bc, float alphaC) {
  if (Bc == 0 || alphaC == 0) fast::Fail(ErrDivisionByZero);
  return ToSingle(Sqrt(Div(Gravity * Ac * Ac * Ac, static_cast<double>(Bc) * alphaC)));
}

// The approach-area rule: the approach must be wide and deep enough against
// the control for the gage to see still water. True when it is too small.
bool ApproachAreaTooSmall(float A1, float Ac, float B1, float Bc) {
  const double ratio = Div(A1, Ac);
  const double widths = Div(B1 / 0.8, Bc);
  if (!(widths >= 0)) throw PlatformError(ErrInvalidArgument);  // no real cube root to compare with
  // ratio < widths^(1/3), compared as cubes: this test runs at every pass.
  return ratio < 0 || ratio * ratio * ratio < widths;
}

// The depth limit of a closed control section (above its sill for the
// compound circles), as the single-precision value that depths are clamped to
// and compared with, so a clamped depth never counts as beyond it.
std::optional<float> ClosedControlLimit(const CrossSection& control, double fraction) {
  switch (control.ShapeCode) {
    case ShapeCircle:
      return static_cast<float>(fraction * control.DiameterOrFocus);
    case ShapeTrapezoidInCircle:
    case ShapeSillInCircle:
      return static_cast<float>(fraction * control.DiameterOrFocus - control.D1);
    default:
      return std::nullopt;
  }
}

bool ControlCircleFull(const CrossSection& control, float yc, double fraction) {
  const auto limit = ClosedControlLimit(control, fraction);
  return limit && yc > *limit;
}

// A head above the top of a closed control section.
bool ControlCircleOvertopped(const CrossSection& control, float h1) {
  switch (control.ShapeCode) {
    case ShapeCircle:
      return h1 > control.DiameterOrFocus;
    case ShapeTrapezoidInCircle:
    case ShapeSillInCircle:
      return h1 + control.D1 > control.DiameterOrFocus;
    default:
      return false;
  }
}

// The height of the sill top above the tailwater bed.
float TailwaterReference(const FlumeRecord& flume, float h1) {
  if (IsMovable(flume)) return flume.OperatingDepth - h1 + flume.BedDrop;
  return flume.SillHeight + flume.BedDrop;
}

float UpstreamDepth(const FlumeRecord& flume, float h1) {
  return IsMovable(flume) ? flume.OperatingDepth : h1 + flume.SillHeight;
}

// The tailwater depth without touching the caller's record: a lookup table
// is sorted before it is read, so that method works on a copy.
float TailwaterDepthOf(const FlumeRecord& flume, float Q, const EngineContext& ctx) {
  static SilentUserInterface silent;
  UserInterface& ui = ctx.Host != nullptr ? *ctx.Host : silent;
  if (flume.TailwaterMethod == 4) {
    FlumeRecord copy = flume;
    return ComputeTailwaterDepth(copy, Q, ui);
  }
  // The other methods only read the record.
  return ComputeTailwaterDepth(const_cast<FlumeRecord&>(flume), Q, ui);
}

// Everything QtoH and HtoQ do once the head and the discharge are settled:
// the closed-section limits, tailwater and submergence, design checks, modular
// limit, approach velocity and velocity coefficient.
struct FinalInputs {
  float Q = 0;
  float h1 = 0;
  float H1 = 0;
  float y1 = 0;
  float yc = 0;
  float dH = 0;
  bool tailwaterFlagged = false;   // a geometry failure seen before the tailwater area
  bool energyLevelWhenBelowOne = true;  // QtoH: rounded Froude < 1; HtoQ: <= 0
};

void FinishPoint(const FlumeRecord& flume, const FinalInputs& in, HydraulicPoint& pt, const EngineContext& ctx) {
  const CrossSection& approach = flume.Sections[ApproachSection];
  const CrossSection& control = flume.Sections[ControlSection];
  const CrossSection& tailwater = flume.Sections[TailwaterSection];
  Flag16& raised = pt.ConditionRaised;
  ConditionFlags& conditions = pt.Conditions;
  const float Q = in.Q;

  if (ControlCircleFull(control, in.yc, 0.9)) RaiseCondition(raised, conditions, CondControlCircleFull);
  if (ControlCircleOvertopped(control, in.h1)) RaiseCondition(raised, conditions, CondControlCircleOvertopped);

  int16_t flag = in.tailwaterFlagged ? kTrue : kFalse;
  const float y2 = TailwaterDepthOf(flume, Q, ctx);
  const float A2 = ComputeFlowArea(y2, tailwater, flag);
  const float E2 = A2 > 0 && flag == 0 ? ToSingle(y2 + VelocityHead(1, Q, A2)) : y2;
  pt.TailwaterDepth = y2;
  pt.TailwaterEnergyLevel = E2;

  const int16_t froude = ComputeFroudeNumberRounded(Q, y2, tailwater);
  const bool useEnergy = in.energyLevelWhenBelowOne ? froude < 1 : froude <= 0;
  const float level = useEnergy ? E2 : y2;
  const float H2 = level - TailwaterReference(flume, in.h1);
  float s = in.H1 != 0 ? ToSingle(Div(H2, in.H1)) : 0.0f;
  if (s < 0) s = 0;
  pt.SubmergenceRatio = s;

  CheckDesignCriteria(flume, in.y1, in.H1, Q, in.h1, raised, conditions, pt.FroudeNumber, s, ctx);

  int16_t areaFlag = 0;
  const float A1 = ComputeFlowArea(in.y1, approach, areaFlag);
  if (in.yc > 0) {
    ComputeModularLimit(flume, in.yc, in.H1, in.h1, Q, pt.MaxTailwaterDepth, raised, conditions,
                        pt.RequiredHeadLoss, in.dH, pt.ModularLimit);
  }
  if (s > pt.ModularLimit && pt.ModularLimit != 0) RaiseCondition(raised, conditions, CondSubmerged);
  if (tailwater.ShapeCode == ShapeCircle) {
    const float limit = static_cast<float>(0.9 * tailwater.DiameterOrFocus);
    if (pt.MaxTailwaterDepth > limit) {
      RaiseCondition(raised, conditions, CondTailwaterCircleLimited);
      pt.MaxTailwaterDepth = limit;
    }
  }
  pt.UpstreamVelocity = A1 != 0 ? ToSingle(Div(Q, A1)) : 0.0f;
  pt.VelocityCoefficient = ComputeVelocityCoefficient(control, in.h1, in.yc, in.H1);
}

// The flow exponent for the next critical-depth correction: a fixed point on
// F = y' T / A, with the bisection as fallback. False when neither finds it.
bool UpdateFlowExponent(float& u, float Hc, const CrossSection& control) {
  if (u < 1.5 || u > 2.5) u = 2;
  float F = static_cast<float>(u - 0.5);
  for (int repetition = 1;; ++repetition) {
    const float G = F;
    const float y = static_cast<float>(Hc * 2.0 * G / (2.0 * G + 1));
    int16_t flag = 0;
    const float T = ComputeTopWidth(y, control, flag);
    const float A = ComputeFlowArea(y, control, flag);
    if (T == 0 || A == 0) break;
    F = ToSingle(static_cast<double>(y) * T / A);
    // The last repetition decides nothing, even when it converged.
    if (repetition >= kFlowExponentRepetitions) break;
    if (std::fabs(Div(F - G, F)) < 1e-3) {
      u = static_cast<float>(F + 0.5);
      return true;
    }
  }
  float lo = 1, hi = 3;
  return BisectFlowExponent(lo, hi, u, Hc, control);
}

// QtoH without its trap. Works on the point's own fields, so that a failure
// leaves the point as far as it was computed.
void RunQtoH(const FlumeRecord& flume, float Q, HydraulicPoint& pt, const EngineContext& ctx) {
  const CrossSection& approach = flume.Sections[ApproachSection];
  const CrossSection& control = flume.Sections[ControlSection];
  Flag16& raised = pt.ConditionRaised;
  ConditionFlags& conditions = pt.Conditions;
  float& h1 = pt.HeadAtGage;
  float& H1 = pt.UpstreamEnergyHead;
  float& yc = pt.CriticalDepth;
  float& u = pt.FlowExponent;
  const float p1 = flume.SillHeight;
  const bool movable = IsMovable(flume);

  float alpha1 = static_cast<float>(ApproachVelocityCoefficient);
  float alphaC = 1;
  float previousAlphaC = 1;
  float dH = 0;
  float Hc = 0;
  float y1 = 0;
  float A1 = 0, Ac = 0, Bc = 0;
  u = 2;
  bool firstPass = true;
  int16_t flag = 0;  // one flag collects every area and width failure of this point
  ThroatFlowMemo throatMemo;

  // A first control width, for the first guess of the critical depth.
  float Bc0 = 1;
  if (control.ShapeCode == ShapeCircle) {
    h1 = static_cast<float>(0.9 * control.DiameterOrFocus);
    Bc0 = ComputeTopWidth(h1, control, flag);
  } else if (control.ShapeCode == ShapeTrapezoidInCircle || control.ShapeCode == ShapeSillInCircle) {
    h1 = static_cast<float>(0.9 * control.DiameterOrFocus - control.D1);
    Bc0 = ComputeTopWidth(h1, control, flag);
  } else {
    h1 = FindDepthForFroudeNumber(flume, 0.25, Q) - p1;
    // No guess (or one at the crest) must not read as a zero width: a V or a
    // parabola has none there, yet carries the flow.
    if (h1 <= 0) {
      h1 = 0;
      Bc0 = 1;
    } else {
      Bc0 = ComputeTopWidth(h1, control, flag);
    }
  }

  // The gage depth of the first head, so that a point that never iterates
  // is checked at a real water level (a movable crest at its operating depth).
  y1 = UpstreamDepth(flume, h1);

  bool mayIterate = false;
  if (Q > 0 && Bc0 != 0) {
    const double q = ToSingle(Div(Q, Bc0));  // discharge per unit width
    yc = ToSingle(CubeRoot(q * q / Gravity));
    mayIterate = true;
  } else {
    RaiseCondition(raised, conditions, CondZeroDischarge);
  }
  if (MovableDepthTooSmall(flume)) {
    RaiseCondition(raised, conditions, CondMovableDepthTooSmall);
    mayIterate = false;
  }

  const auto closedLimit = ClosedControlLimit(control, 0.9);
  for (int outerPass = 0; mayIterate && raised == kFalse; ++outerPass) {
    if (outerPass >= kQtoHOuterPassLimit) {
      RaiseCondition(raised, conditions, CondSolutionFailed);
      break;
    }
    if (closedLimit && yc > *closedLimit) yc = *closedLimit;

    // Critical depth for Q by corrections along Q ~ yc^u.
    for (int corrections = 0;;) {
      const float yo = yc;
      Ac = ComputeFlowArea(yc, control, flag);
      Bc = ComputeTopWidth(yc, control, flag);
      const float Qc = CriticalFlowDischarge(Ac, Bc, alphaC);
      if (std::fabs((Q - Qc) / Q) < 1e-4) {
        Hc = ToSingle(yc + Div(Ac, Bc) / 2);
        break;
      }
      if (corrections >= kCriticalDepthCorrections) {
        RaiseCondition(raised, conditions, CondSolutionFailed);
        break;
      }
      yc = ToSingle(yo * Pow(ToSingle(Div(Q, Qc)), 1.0 / u));
      const float relaxed = static_cast<float>(yc - 0.1 * (yo - yc));
      if (relaxed > 0) yc = relaxed;
      if (yc < 0) yc = static_cast<float>(0.5 * yo);
      Hc = ToSingle(yc + Div(Ac, Bc) / 2);
      ++corrections;
      if (closedLimit && yc > *closedLimit) {
        // The flow would need more than the pipe offers; the point keeps the
        // fullest depth it may have rather than one above the crown.
        RaiseCondition(raised, conditions, CondControlCircleFull);
        yc = *closedLimit;
        break;
      }
      if (!UpdateFlowExponent(u, Hc, control)) RaiseCondition(raised, conditions, CondSolutionFailed);
    }
    if (raised != kFalse) break;

    H1 = Hc + dH;
    if (firstPass) h1 = H1;

    // Energy balance between the gage and the control section.
    bool stopOuter = false;
    for (int balancePass = 0;; ++balancePass) {
      if (balancePass >= kEnergyBalancePassLimit) {
        RaiseCondition(raised, conditions, CondSolutionFailed);
        stopOuter = true;
        break;
      }
      bool endBalance = false;
      if (!movable) {
        for (int headPass = 0;; ++headPass) {
          if (headPass >= kApproachHeadPassLimit) {
            RaiseCondition(raised, conditions, CondSolutionFailed);
            stopOuter = endBalance = true;
            break;
          }
          bool endHead = false;
          y1 = h1 + p1;
          A1 = ComputeFlowArea(y1, approach, flag);
          const float next = ToSingle(H1 - VelocityHead(alpha1, Q, A1));
          if (next <= 0) {
            // The approach velocity head alone exceeds the energy head.
            RaiseCondition(raised, conditions, CondSolutionFailed);
            stopOuter = endHead = endBalance = true;
          } else if (std::fabs((h1 - next) / next) < 1e-3) {
            endHead = true;
          }
          const float B1 = ComputeTopWidth(y1, approach, flag);
          if (ApproachAreaTooSmall(A1, Ac, B1, Bc)) {
            RaiseCondition(raised, conditions, CondApproachAreaSmall);
            stopOuter = endHead = endBalance = true;
          }
          h1 = next;
          if (endHead) break;
        }
        y1 = h1 + p1;
        if (y1 > flume.ChannelDepth) {
          RaiseCondition(raised, conditions, CondChannelDepthExceeded);
          stopOuter = endBalance = true;
        }
      } else {
        y1 = flume.OperatingDepth;
        A1 = ComputeFlowArea(y1, approach, flag);
        h1 = ToSingle(H1 - VelocityHead(alpha1, Q, A1));
        if (h1 > flume.OperatingDepth - flume.SillRadius) {
          RaiseCondition(raised, conditions, CondMovableSillTooLow);
          stopOuter = endBalance = true;
        } else if (h1 <= 0) {
          RaiseCondition(raised, conditions, CondSolutionFailed);
          stopOuter = endBalance = true;
        }
      }

      // The loss belongs to every pass, also to one that found the water above
      // the channel or the crest: its required head loss and modular limit
      // count it. Only a head of 0 or below (the velocity head took all the
      // energy) leaves no loss to form.
      if (h1 > 0) dH = ComputeFrictionLoss(flume, Q, yc, h1, y1, alphaC, alpha1, throatMemo);

      if (firstPass) {
        firstPass = false;
        previousAlphaC = alphaC;
        endBalance = true;
      } else {
        const float next = Hc + dH;
        if (std::fabs(Div(next - H1, next)) < 1e-4) {
          endBalance = true;
          if (std::fabs(Div(previousAlphaC - alphaC, alphaC)) < 1e-4) {
            mayIterate = false;
          } else {
            previousAlphaC = alphaC;
          }
        }
        H1 = next;
      }
      if (endBalance) break;
    }
    if (stopOuter) mayIterate = false;

    const float B1 = ComputeTopWidth(y1, approach, flag);
    if (ApproachAreaTooSmall(A1, Ac, B1, Bc)) {
      RaiseCondition(raised, conditions, CondSolutionFailed);
      mayIterate = false;
    }
  }

  if (raised == kFalse && approach.ShapeCode == ShapeCircle && y1 > 0.9 * approach.DiameterOrFocus) {
    RaiseCondition(raised, conditions, CondApproachCircleFull);
  }

  FinishPoint(flume, {.Q = Q, .h1 = h1, .H1 = H1, .y1 = y1, .yc = yc, .dH = dH, .tailwaterFlagged = flag != 0,
                      .energyLevelWhenBelowOne = true},
              pt, ctx);
}

}  // namespace

HydraulicPoint QtoH(const FlumeRecord& flume, float Q, const EngineContext& ctx) {
  // Whatever ran before (the window system's drawing) may have left the upper
  // vector state in use, which slows every SSE instruction below.
  ClearUpperVectorState();
  HydraulicPoint pt;
  pt.Discharge = Q;
  try {
    RunQtoH(flume, Q, pt, ctx);
  } catch (const std::exception& e) {
    ReportEngineError(ctx, "QtoH", e);
    // What was computed stands, but it is no result.
    RaiseCondition(pt.ConditionRaised, pt.Conditions, CondSolutionFailed);
  }
  return pt;
}

HydraulicPoint QtoH(const FlumeRecord& flume, float Q) { return QtoH(flume, Q, MakeEngineContext()); }

HydraulicPoint HtoQ(const FlumeRecord& flume, float h1, const EngineContext& ctx) {
  ClearUpperVectorState();  // as in QtoH
  HydraulicPoint pt;
  pt.HeadAtGage = h1;
  Flag16& raised = pt.ConditionRaised;
  ConditionFlags& conditions = pt.Conditions;

  float alpha1 = static_cast<float>(ApproachVelocityCoefficient);
  float alphaC = 1;
  float dH = 0;
  float yc = static_cast<float>(0.7 * h1);
  float y1 = UpstreamDepth(flume, h1);  // the gage depth, also when no pass runs
  float H1 = 0;
  float Q = 0;
  bool firstPass = true;
  bool mayIterate = true;
  ThroatFlowMemo throatMemo;

  // A head at or below the crest carries nothing; roots of it are undefined.
  if (h1 <= 0) RaiseCondition(raised, conditions, CondZeroHead);
  if (MovableDepthTooSmall(flume)) {
    RaiseCondition(raised, conditions, CondMovableDepthTooSmall);
    mayIterate = false;
  }

  float previousStep = 100000;
  float previousQ = 0;
  for (int pass = 0; mayIterate && raised == kFalse; ++pass) {
    const bool lastPass = pass > kHtoQPasses;
    if (lastPass) dH = 0;  // one frictionless pass ends a discharge that will not settle
    Q = SolveCriticalDepthForHead(flume, h1, yc, alphaC, alpha1, dH, raised, conditions, y1, H1);
    bool stop = false;
    if (raised != kFalse) {
      stop = true;
    } else if (firstPass) {
      pt.IdealDischarge = Q;
      firstPass = false;
    } else if (std::fabs(Div(Q - previousQ, Q)) < 1e-4) {
      stop = true;
    }
    if (lastPass && !stop) {
      // Not settled after all its passes: that discharge is no result.
      RaiseCondition(raised, conditions, CondSolutionFailed);
      stop = true;
    }
    if (stop) break;
    const float solved = Q;
    if (Q - previousQ > 0.9 * previousStep) Q = static_cast<float>((Q + previousQ) / 2.0);
    previousStep = std::fabs(solved - previousQ);
    previousQ = Q;
    dH = ComputeFrictionLoss(flume, Q, yc, h1, y1, alphaC, alpha1, throatMemo);
  }

  pt.Discharge = Q;
  pt.UpstreamEnergyHead = H1;
  const CrossSection& approach = flume.Sections[ApproachSection];
  if (approach.ShapeCode == ShapeCircle && y1 > 0.9 * approach.DiameterOrFocus) {
    RaiseCondition(raised, conditions, CondApproachCircleFull);
  }

  FinishPoint(flume, {.Q = Q, .h1 = h1, .H1 = H1, .y1 = y1, .yc = yc, .dH = dH, .tailwaterFlagged = false,
                      .energyLevelWhenBelowOne = false},
              pt, ctx);
  return pt;
}

HydraulicPoint HtoQ(const FlumeRecord& flume, float h1) { return HtoQ(flume, h1, MakeEngineContext()); }

float SolveCriticalDepthForHead(const FlumeRecord& flume, float h1, float& yc, float alphaC, float alpha1, float dH,
                                Flag16& raised, ConditionFlags& conditions, float& y1, float& H1) {
  const CrossSection& approach = flume.Sections[ApproachSection];
  const CrossSection& control = flume.Sections[ControlSection];
  int16_t flag = 0;
  y1 = UpstreamDepth(flume, h1);
  const float A1 = ComputeFlowArea(y1, approach, flag);
  const float B1 = ComputeTopWidth(y1, approach, flag);
  const auto closedLimit = ClosedControlLimit(control, 0.9);
  if (closedLimit && yc > *closedLimit) yc = *closedLimit;

  float Q = 0;
  for (int pass = 1;; ++pass) {
    const float yo = yc;
    const float Ac = ComputeFlowArea(yc, control, flag);
    const float Bc = ComputeTopWidth(yc, control, flag);
    if (ApproachAreaTooSmall(A1, Ac, B1, Bc)) {
      RaiseCondition(raised, conditions, CondApproachAreaSmall);
      break;
    }
    Q = CriticalFlowDischarge(Ac, Bc, alphaC);
    H1 = ToSingle(h1 + VelocityHead(alpha1, Q, A1));
    yc = ToSingle(H1 - Div(Ac, 2.0 * Bc) - dH);
    if (!(yc > 0)) {
      // The velocity head and the loss leave no depth for critical flow; the
      // last depth that existed stands for the rest of the point.
      RaiseCondition(raised, conditions, CondSolutionFailed);
      yc = yo;
      break;
    }
    bool stop = false;
    if (ControlCircleFull(control, yc, 0.95)) {
      RaiseCondition(raised, conditions, CondControlCircleFull);
      stop = true;
    }
    const bool converged = std::fabs((yc - yo) / yc) < 1e-4;
    if (converged || stop) break;
    if (pass >= kCriticalHeadPasses) {
      RaiseCondition(raised, conditions, CondSolutionFailed);
      break;
    }
  }
  return Q;
}

bool BisectFlowExponent(float& lo, float& hi, float& u, float H, const CrossSection& section) {
  // F is 0 where the section has no width or area: not positive, so no exponent.
  auto F = [&](float m) -> float {
    const float y = static_cast<float>(H * 2.0 * m / (2.0 * m + 1));
    int16_t flag = 0;
    const float T = ComputeTopWidth(y, section, flag);
    const float A = ComputeFlowArea(y, section, flag);
    if (A == 0) return 0;
    return ToSingle(static_cast<double>(y) * T / A);
  };
  auto Sign = [](double x) { return x > 0 ? 1 : (x < 0 ? -1 : 0); };

  const float fLo = F(lo);
  const float fHi = F(hi);
  if (!(fLo > 0) || !(fHi > 0)) return false;
  double gLo = (fLo - lo) / static_cast<double>(fLo);
  const double gHi = (fHi - hi) / static_cast<double>(fHi);
  if (Sign(gLo) == Sign(gHi)) return false;

  float fMid = 0;
  for (int step = 0; step < kBisectionSteps; ++step) {
    const float m = static_cast<float>((lo + hi) / 2.0);
    fMid = F(m);
    if (!(fMid > 0)) return false;
    const double gMid = (fMid - m) / static_cast<double>(fMid);
    if (Sign(gMid) == Sign(gLo)) {
      lo = m;
      gLo = gMid;
    } else {
      hi = m;
    }
    if (std::fabs(lo - hi) < 1e-3) break;
  }
  u = static_cast<float>(fMid + 0.5);
  return true;
}

float ComputeVelocityCoefficient(const CrossSection& control, float h1, float yc, float H1) {
  if (H1 == 0 || !(h1 > 0) || !(yc > 0)) return 0;
  int16_t flag = 0;
  const float Ayc = ComputeFlowArea(yc, control, flag);
  const float Ah = ComputeFlowArea(static_cast<float>(yc * h1 / static_cast<double>(H1)), control, flag);
  return ToSingle(Div(Ayc, Ah) * Sqrt(Div(H1, h1)));
}

int16_t ComputeFroudeNumberRounded(float Q, float depth, const CrossSection& section) {
  int16_t flag = 0;
  const float A = ComputeFlowArea(depth, section, flag);
  // A section with no positive area at that depth carries no flow to measure.
  if (flag != 0 || !(A > 0)) return 0;
  const float T = ComputeTopWidth(depth, section, flag);
  if (!(T > 0)) return 99;
  const double froude = (Q / A) / std::sqrt(Gravity * A / T);
  fast::Finite(froude);
  // Halves go to the even neighbour.
  double r = std::floor(froude + 0.5);
  if (r - froude == 0.5 && std::fmod(r, 2.0) != 0) r -= 1;
  if (r > 32767 || r < -32768) throw PlatformError(ErrOverflow);
  return static_cast<int16_t>(r);
}

float FindDepthForFroudeNumber(const FlumeRecord& flume, float target, float Q) {
  try {
    const CrossSection& approach = flume.Sections[ApproachSection];
    float y = static_cast<float>(0.001 * flume.ChannelDepth);
    bool failed = false;
    for (int steps = 0;;) {
      const float yo = y;
      int16_t flag = 0;
      const float A = ComputeFlowArea(y, approach, flag);
      const float T = ComputeTopWidth(y, approach, flag);
      const float dT = ComputeTopWidthDerivative(y, approach, 0, flag);
      if (y <= 0 || flag != 0 || A <= 0) failed = true;
      bool converged = false;
      if (!failed) {
        // F = Q sqrt(T) / (A^1.5 sqrt g) - target and its slope, with the
        // roots of A and T taken once.
        static const double rootG = std::sqrt(Gravity);
        const double rootA = std::sqrt(static_cast<double>(A));
        const double rootT = Sqrt(T);
        const double a15 = A * rootA;
        const float F = ToSingle(Div(Q * rootT, a15 * rootG) - target);
        const float dF = ToSingle(Div(Q * rootT / rootG, static_cast<double>(A) * A * A) *
                                  (Div(a15 * dT, 2.0 * T) - 1.5 * T * rootA));
        y = ToSingle(y - Div(F, dF));
        converged = std::fabs(y - yo) < 1e-4;
      }
      ++steps;
      if (failed || converged || steps > 50) return converged ? y : 0.0f;
    }
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace trovalin
