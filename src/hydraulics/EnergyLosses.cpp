#include "hydraulics/EnergyLosses.h"

#include <cfloat>
#include <cmath>

#include "hydraulics/Conditions.h"
#include "hydraulics/Geometry.h"
#include "hydraulics/HydraulicConstants.h"
#include "hydraulics/InlineChecks.h"

namespace trovalin {
namespace {

using fast::Div;
using fast::ToSingle;

bool IsMovable(const FlumeRecord& flume) { return flume.CrestType == MovableCrest; }

// The right-hand side of the turbulent drag relation at cf. Below its root the
// value is negative (the caller then doubles cf); a zero denominator gives 0.
double TurbulentDragRightHandSide(float Re, float x, float k, float cf) {
  const double root = std::sqrt(static_cast<double>(cf));
  const float reynoldsTerm = Re * cf;
  double logArgument = 1.0 / reynoldsTerm;
  // A smooth wall has no roughness term: its Reynolds term alone sets the drag.
  if (k > 0 && x > 0) logArgument += 1.0 / (4.84 * (x / k) * root);
  if (!(logArgument > 0) || !std::isfinite(logArgument)) return 0;
  const double denominator = (5.61 * root - 0.638) - std::log(logArgument);
  if (denominator == 0 || !std::isfinite(denominator)) return 0;
  const double value = 0.544 * root / denominator;
  return std::isfinite(value) ? value : 0;
}

}  // namespace

float RaiseRelaxationWeight(float d) { return static_cast<float>(d + (0.2 + d) * (0.5 - d)); }

float ComputeLaminarDragCoefficient(float Re) {
  if (!(Re > 0)) return 0;
  return static_cast<float>(1.328 / std::sqrt(static_cast<double>(Re)));
}

namespace {

// The damped fixed-point iteration of the turbulent drag relation, one step
// at a time, so that two of them can run side by side.
class TurbulentDragIteration {
 public:
  TurbulentDragIteration(float Re, float x, float k) : Re_(Re), x_(x), k_(k) {
    if (!(Re > 0) || !std::isfinite(Re)) {
      cf_ = 0;
      done_ = true;
    }
  }
  bool Done() const { return done_; }
  float Value() const { return cf_; }

  void Step() {
    if (++steps_ >= kTurbulentDragIterationLimit) done_ = true;
    const float cfOld = cf_;
    const float cfNew = static_cast<float>((1 - d_) * TurbulentDragRightHandSide(Re_, x_, k_, cfOld) + d_ * cfOld);
    if (!(cfNew > 0)) {
      // Below the root the relation has no positive value: step up and start
      // afresh. At 1 it always has one, so the doubling stops there.
      cf_ = cfOld * 2 <= 1 ? cfOld * 2 : 1.0f;
      change_ = 0;
      return;
    }
    const float delta = cfNew - cfOld;
    const bool reversed = (delta > 0 && change_ < 0) || (delta < 0 && change_ > 0);
    if (reversed && std::fabs(delta) > 0.5 * std::fabs(change_)) {
      // Oscillating without halving its step: damp harder and try again.
      d_ = RaiseRelaxationWeight(d_);
      cf_ = static_cast<float>((1 - d_) * cfNew + d_ * cfOld);
      return;
    }
    cf_ = cfNew;
    change_ = delta;
    if (std::fabs(delta) / cfNew < 1e-4) done_ = true;
  }

 private:
  float Re_, x_, k_;
  float cf_ = 0.2f;
  float d_ = 0;       // relaxation weight
  float change_ = 0;  // the previous accepted change
  int steps_ = 0;
  bool done_ = false;
};

}  // namespace

float ComputeTurbulentDragCoefficient(float Re, float x, float k) {
  TurbulentDragIteration it(Re, x, k);
  while (!it.Done()) it.Step();
  return it.Value();
}

void ComputeTurbulentDragCoefficients(float Re1, float x1, float Re2, float x2, float k, float& cf1, float& cf2) {
  // Each step waits on its own root, logarithm and divisions; two independent
  // iterations interleaved keep the processor busy during those waits.
  TurbulentDragIteration a(Re1, x1, k);
  TurbulentDragIteration b(Re2, x2, k);
  while (!a.Done() && !b.Done()) {
    a.Step();
    b.Step();
  }
  while (!a.Done()) a.Step();
  while (!b.Done()) b.Step();
  cf1 = a.Value();
  cf2 = b.Value();
}

ThroatDrag ComputeThroatDrag(float ReL, float Rex, float x, float L, float k) {
  ThroatDrag drag;
  if (0.99 * Rex > ReL || !(ReL > 0) || !(L > 0) || !(x >= 0)) {
    // Laminar over the whole throat (also still water and a throat of no length).
    drag.CF = ComputeLaminarDragCoefficient(ReL);
    drag.Cf = 0.005f;
    return drag;
  }
  float cfL = 0, cfX = 0;
  ComputeTurbulentDragCoefficients(ReL, L, Rex, x, k, cfL, cfX);
  if (1.01 * Rex > ReL) {
    // The transition band: blend from the laminar 0.005 to the turbulent values.
    const float w = static_cast<float>(((ReL - Rex) / Rex + 0.01) / 0.02);
    cfX = static_cast<float>(0.005 + (cfX - 0.005) * w);
    cfL = static_cast<float>(0.005 + (cfL - 0.005) * w);
  }
  // Turbulent over the whole throat, less the turbulent drag over the laminar
  // start, plus the laminar drag there.
  drag.CF = static_cast<float>(cfL - x * (cfX - ComputeLaminarDragCoefficient(Rex)) / L);
  drag.Cf = cfL;
  return drag;
}

float ComputeFrictionLoss(const FlumeRecord& flume, float Q, float yc, float h1, float& y1, float& alphaC,
                          float& alpha1) {
  ThroatFlowMemo memo;
  return ComputeFrictionLoss(flume, Q, yc, h1, y1, alphaC, alpha1, memo);
}

float ComputeFrictionLoss(const FlumeRecord& flume, float Q, float yc, float h1, float& y1, float& alphaC,
                          float& alpha1, ThroatFlowMemo& memo) {
  const CrossSection& approach = flume.Sections[ApproachSection];
  const CrossSection& control = flume.Sections[ControlSection];
  int16_t geometryError = 0;  // failures show as zero areas; they are not tested here
  const float L = flume.ControlLength;
  const float k = flume.RoughnessHeight;
  const bool known = memo.Holds(Q, yc);

  // The throat at yc: its velocity and the drag of its boundary layer.
  float Ac = 0, Bc = 0, Pc = 0;
  ThroatFlowMemo::Throat throat = memo.Value();
  if (!known) {
    Ac = ComputeFlowArea(yc, control, geometryError);
    Bc = ComputeTopWidth(yc, control, geometryError);
    Pc = ComputeWettedPerimeter(yc, control, geometryError);
    throat.Vc = ToSingle(Div(Q, Ac));
    const float ReL = ToSingle(throat.Vc * L / KinematicViscosity);
    // A wall without roughness never leaves the laminar regime in this model.
    const float Rex = k > 0 ? ToSingle(350000 + L / k) : FLT_MAX;
    const float x = throat.Vc > 0 && Rex < FLT_MAX ? ToSingle(Rex * KinematicViscosity / throat.Vc) : 0;
    throat.Drag = ComputeThroatDrag(ReL, Rex, x, L, k);
  }

  y1 = IsMovable(flume) ? flume.OperatingDepth : h1 + flume.SillHeight;
  const float A1 = ComputeFlowArea(y1, approach, geometryError);
  const float P1 = ComputeWettedPerimeter(y1, approach, geometryError);
  const float V1 = ToSingle(Div(Q, A1));
  const float R1 = ToSingle(Div(A1, P1));
  const float Lb = IsMovable(flume) ? flume.SillRadius : flume.ConvergingLength;
  const float ym = static_cast<float>(yc + 0.625 * (h1 - yc));
  const float Am = ComputeFlowArea(ym, control, geometryError);
  const float Pm = ComputeWettedPerimeter(ym, control, geometryError);
  const float Vm = ToSingle(Div(Q, Am));
  const float Rm = ToSingle(Div(Am, Pm));

  if (!known) {
    throat.Rc = ToSingle(Div(Ac, Pc));
    // The velocity profile of the throat: shape factor from its hydraulic
    // depth, development with its length, and the wall drag.
    float C = ToSingle(Div(Ac, Bc) * 1.5 / throat.Rc - 0.5);
    C = C < 1 ? 1.0f : (C > 2 ? 2.0f : C);
    float E = ToSingle(0.025 * L / throat.Rc - 0.05);
    E = E < 0 ? 0.0f : (E > 1 ? 1.0f : E);
    const float Cf = throat.Drag.Cf;
    const float r = static_cast<float>(1.77 * std::sqrt(Cf > 0 ? static_cast<double>(Cf) : 0.0));
    throat.AlphaC = ToSingle(1 + (3.0 * r * r - 2.0 * r * r * r) * C * E);
  }

  const double v1 = V1, vm = Vm, vc = throat.Vc;
  const double approachLoss = ReachFrictionFactor * flume.ApproachLength * v1 * v1 / (TwoGravity * R1);
  const double convergingLoss = ReachFrictionFactor * Lb * (v1 * v1 / R1 + vm * vm / Rm) / FourGravity;
  const double throatLoss = static_cast<double>(throat.Drag.CF) * L * vc * vc / (TwoGravity * throat.Rc);
  const float loss = ToSingle(fast::Finite(approachLoss + convergingLoss + throatLoss));
  alphaC = throat.AlphaC;
  alpha1 = static_cast<float>(ApproachVelocityCoefficient);
  if (!known) memo.Keep(Q, yc, throat);
  return loss;
}

float ComputeExpansionLossCoefficient(const FlumeRecord& flume) {
  if (flume.ExpansionStyle == 0 || !(flume.DivergingSlope > 0)) return 1.2f;
  const float theta = static_cast<float>(114.59 * std::atan(1.0 / flume.DivergingSlope));
  const float xi = static_cast<float>((std::log10(static_cast<double>(theta)) - 0.165) / 1.742);
  // Flatter than about 78:1 the fit would turn the loss into a gain.
  return xi > 0 ? xi : 0.0f;
}

float GetExpansionLength(const FlumeRecord& flume) {
  if (flume.ExpansionStyle == 0 || flume.DivergingSlope == 0) return 0;
  const float drop = flume.SillHeight + flume.BedDrop;
  float length;
  if (drop > 0) {
    length = flume.DivergingSlope * drop;
  } else {
    int16_t geometryError = 0;
    const float tailwaterWidth = ComputeTopWidth(0, flume.Sections[TailwaterSection], geometryError);
    const float controlWidth = ComputeTopWidth(-flume.BedDrop, flume.Sections[ControlSection], geometryError);
    length = flume.DivergingSlope * (tailwaterWidth - controlWidth) / 2;
  }
  switch (flume.ExpansionStyle) {
    case 1:
      return length;
    case 2:
      return length / 2;
    default:
      return 0;
  }
}

void ComputeModularLimit(const FlumeRecord& flume, float yc, float H1, float h1, float Q, float& y2max,
                         Flag16& raised, ConditionFlags& conditions, float& requiredHeadLoss, float dH, float& ML) {
  const CrossSection& control = flume.Sections[ControlSection];
  const CrossSection& tailwater = flume.Sections[TailwaterSection];
  const float p2 = IsMovable(flume) ? flume.BedDrop + flume.OperatingDepth - h1 : flume.SillHeight + flume.BedDrop;
  int16_t geometryError = 0;
  const float Ac = ComputeFlowArea(yc, control, geometryError);
  const float Pc = ComputeWettedPerimeter(yc, control, geometryError);

  y2max = yc + p2;
  if (y2max <= 0) {
    RaiseCondition(raised, conditions, CondMaxTailwaterNotPositive);
    y2max = 0;
    ML = 0;
    requiredHeadLoss = 0;
    return;
  }

  const float xi = ComputeExpansionLossCoefficient(flume);
  // Friction acts along the whole ramp, also the part a truncated ramp leaves out.
  float Lr = GetExpansionLength(flume);
  if (flume.ExpansionStyle == 2) Lr *= 2;
  if (Lr < 0) Lr = 0;
  float Ld = static_cast<float>(10 * (p2 + flume.ControlLength / 2.0) - Lr);
  if (Ld < 0) Ld = 0;

  for (int count = 0;;) {
    const float A2 = ComputeFlowArea(y2max, tailwater, geometryError);
    const float P2 = ComputeWettedPerimeter(y2max, tailwater, geometryError);
    if (Ac > 0.95 * A2) {
      RaiseCondition(raised, conditions, CondTailwaterAreaSmall);
      return;
    }
    const float V2 = ToSingle(Div(Q, A2));
    const float Vc = ToSingle(Div(Q, Ac));
    const float R2 = ToSingle(Div(A2, P2));
    const float Rc = ToSingle(Div(Ac, Pc));
    const double v2 = V2, vc = Vc;
    const float J = ToSingle(H1 - dH - ReachFrictionFactor * Lr * (vc * vc / Rc + v2 * v2 / R2) / FourGravity -
                             ReachFrictionFactor * Ld * v2 * v2 / (TwoGravity * R2) -
                             xi * (vc - v2) * (vc - v2) / TwoGravity);
    const float H2 = ToSingle(y2max - p2 + v2 * v2 / TwoGravity);
    if (J <= 0) {
      // Nothing is left downstream (a point that is already fatal): any
      // tailwater submerges it.
      ML = 0;
      requiredHeadLoss = H1;
      return;
    }
    if (std::fabs(J - H2) / J < 1e-4) {
      ML = H1 != 0 ? ToSingle(J / H1) : 0;
      requiredHeadLoss = H1 - J;
      return;
    }
    ++count;
    const bool exhausted = count > kModularLimitIterationLimit;
    if (exhausted) RaiseCondition(raised, conditions, CondTailwaterAreaSmall);
    y2max = ToSingle(Div(y2max * (J + p2), H2 + p2));
    if (exhausted) return;
    if (y2max <= 0) {
      // The energy left lies below the tailwater bed: no tailwater depth is modular.
      RaiseCondition(raised, conditions, CondTailwaterAreaSmall);
      return;
    }
  }
}

}  // namespace trovalin
