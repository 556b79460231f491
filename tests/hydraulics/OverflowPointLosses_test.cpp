// A point whose water stands above the channel (14) or above the top of a
// movable crest (15) ends its iteration after the pass that found it, yet that
// pass's friction loss is part of its modular limit. Checked on flumes whose
// pass ends at once, so that the whole point can be worked out in the test:
// the first pass has no friction in its energy head (H1 = Hc, alpha_c = 1),
// and its loss then goes into the tailwater energy balance alone.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "hydraulics/Conditions.h"
#include "hydraulics/RatingEngine.h"
#include "hydraulics/RatingFixtures.h"

using namespace trovalin;
using namespace trovalin::ratingtest;

namespace {

constexpr double kTwoG = 2 * g;
constexpr double kNu = 1.14e-6;
constexpr double kReach = 0.00235;  // friction factor of the reaches
constexpr double kAlpha1 = 1.04;

// A trapezoid (a rectangle with z = 0) in closed form.
struct Trap {
  double b, z;
  double A(double y) const { return y * (b + z * y); }
  double T(double y) const { return b + 2 * z * y; }
  double P(double y) const { return b + 2 * y * std::sqrt(1 + z * z); }
  double R(double y) const { return A(y) / P(y); }
};

// The root of a function that changes sign between lo and hi.
template <class F>
double Bisect(F f, double lo, double hi) {
  const bool rising = f(hi) > 0;
  for (int i = 0; i < 200; ++i) {
    const double m = (lo + hi) / 2;
    ((f(m) > 0) == rising ? hi : lo) = m;
  }
  return (lo + hi) / 2;
}

// The mean drag coefficient of a turbulent layer, the root of
// CF = 0.544 sqrt(CF) / ((5.61 sqrt(CF) - 0.638) - ln(1 / (Re CF) + 1 / (4.84 (x / k) sqrt(CF)))),
// found by bisection (the engine iterates on the fixed point instead).
double TurbulentDrag(double Re, double x, double k) {
  auto residual = [&](double cf) {
    const double r = std::sqrt(cf);
    return cf - 0.544 * r / ((5.61 * r - 0.638) - std::log(1 / (Re * cf) + 1 / (4.84 * (x / k) * r)));
  };
  return Bisect(residual, 1e-5, 0.05);
}

struct Case {
  std::string name;
  Trap approach, control, tailwater;
  double channelDepth, sill, approachLength, convergingLength, throat, roughness, slope, drop;
  bool movable;
  double operatingDepth, radius;  // of a movable crest
  double Q;
};

struct Expected {
  double h1, H1, dH, y2max, ML, requiredLoss;
};

// The point after its first pass, worked out with the formulas of the
// critical flow, the energy balance at the gage, the three reaches' friction
// and the tailwater energy balance (ramp of style 1).
Expected WorkOut(const Case& c) {
  Expected e{};
  const Trap& ct = c.control;
  // Critical flow: Q^2 T = g A^3 (alpha_c = 1 on the first pass), H1 = Hc.
  const double yc = Bisect([&](double y) { return g * std::pow(ct.A(y), 3) - c.Q * c.Q * ct.T(y); }, 1e-6, 10);
  const double Ac = ct.A(yc), Rc = ct.R(yc), Vc = c.Q / Ac;
  e.H1 = yc + Ac / (2 * ct.T(yc));
  // Head at the gage: the subcritical root of h + alpha1 (Q / A1)^2 / 2g = H1
  // at a stationary crest, the operating depth's velocity head taken off H1 at
  // a movable one.
  double y1 = 0;
  if (c.movable) {
    y1 = c.operatingDepth;
    const double V1 = c.Q / c.approach.A(y1);
    e.h1 = e.H1 - kAlpha1 * V1 * V1 / kTwoG;
  } else {
    auto energy = [&](double h) {
      const double V1 = c.Q / c.approach.A(h + c.sill);
      return h + kAlpha1 * V1 * V1 / kTwoG - e.H1;
    };
    // Energy is least where the approach flow is critical; the root above it.
    const double least = Bisect([&](double h) {
      const double y = h + c.sill, A = c.approach.A(y);
      return g * A * A * A - c.Q * c.Q * c.approach.T(y);
    }, -c.sill + 1e-6, e.H1);
    e.h1 = Bisect(energy, least, e.H1);
    y1 = e.h1 + c.sill;
  }
  // Friction from the gage to the end of the throat.
  const double A1 = c.approach.A(y1), R1 = c.approach.R(y1), V1 = c.Q / A1;
  const double ym = yc + 0.625 * (e.h1 - yc);
  const double Vm = c.Q / ct.A(ym), Rm = ct.R(ym);
  const double Lb = c.movable ? c.radius : c.convergingLength;
  const double L = c.throat;
  const double ReL = Vc * L / kNu, Rex = 350000 + L / c.roughness, x = Rex * kNu / Vc;
  double CF = 0;
  if (0.99 * Rex > ReL) {
    CF = 1.328 / std::sqrt(ReL);
  } else {
    EXPECT_GE(ReL, 1.01 * Rex) << "no case lies in the transition band";
    CF = TurbulentDrag(ReL, L, c.roughness) - x * (TurbulentDrag(Rex, x, c.roughness) - 1.328 / std::sqrt(Rex)) / L;
  }
  e.dH = kReach * c.approachLength * V1 * V1 / (kTwoG * R1) +
         kReach * Lb * (V1 * V1 / R1 + Vm * Vm / Rm) / (2 * kTwoG) + CF * L * Vc * Vc / (kTwoG * Rc);
  // Tailwater: the depth whose energy above the crest equals what is left
  // after the ramp's and the reach's friction and the expansion loss.
  const double p2 = c.movable ? c.operatingDepth - e.h1 + c.drop : c.sill + c.drop;
  const double Lr = c.slope * (c.sill + c.drop);  // the ramp down from the sill top
  const double Ld = std::max(0.0, 10 * (p2 + L / 2) - Lr);
  const double xi = (std::log10(114.59 * std::atan(1 / c.slope)) - 0.165) / 1.742;
  const Trap& tt = c.tailwater;
  auto left = [&](double y) {
    const double V2 = c.Q / tt.A(y), R2 = tt.R(y);
    return e.H1 - e.dH - kReach * Lr * (Vc * Vc / Rc + V2 * V2 / R2) / (2 * kTwoG) -
           kReach * Ld * V2 * V2 / (kTwoG * R2) - xi * (Vc - V2) * (Vc - V2) / kTwoG;
  };
  auto excess = [&](double y) {
    const double V2 = c.Q / tt.A(y);
    return y - p2 + V2 * V2 / kTwoG - left(y);
  };
  // The engine starts at yc + p2, below the subcritical root here.
  EXPECT_LT(excess(yc + p2), 0);
  e.y2max = Bisect(excess, yc + p2, p2 + 2 * e.H1 + 1);
  const double J = left(e.y2max);
  e.ML = J / e.H1;
  e.requiredLoss = e.H1 - J;
  return e;
}

FlumeRecord FlumeOf(const Case& c) {
  FlumeRecord f = DefaultFlume();
  auto section = [](const Trap& t) {
    return t.z == 0 ? Rectangle(static_cast<float>(t.b)) : Trapezoid(static_cast<float>(t.b), static_cast<float>(t.z));
  };
  f.Sections[ApproachSection] = section(c.approach);
  f.Sections[ControlSection] = section(c.control);
  f.Sections[TailwaterSection] = section(c.tailwater);
  f.ChannelDepth = static_cast<float>(c.channelDepth);
  f.SillHeight = static_cast<float>(c.sill);
  f.ApproachLength = static_cast<float>(c.approachLength);
  f.ConvergingLength = static_cast<float>(c.convergingLength);
  f.ControlLength = static_cast<float>(c.throat);
  f.RoughnessHeight = static_cast<float>(c.roughness);
  f.DivergingSlope = static_cast<float>(c.slope);
  f.ExpansionStyle = 1;
  f.BedDrop = static_cast<float>(c.drop);
  f.CrestType = c.movable ? MovableCrest : StationaryCrest;
  f.OperatingDepth = static_cast<float>(c.operatingDepth);
  f.SillRadius = static_cast<float>(c.radius);
  return f;
}

// 0.5 m deep channel, 0.15 m sill, 1 m turbulent throat of smooth concrete:
// at 0.4026 m3/s the water would stand 0.74 m deep.
Case RectanglesAtQmax() {
  return {"rectangles at Qmax", Trap{1, 0}, Trap{0.5, 0}, Trap{1, 0}, 0.5, 0.15, 2, 0.9, 1, 0.00015, 6, 0,
          false, 0.4, 0.1, 0.4026};
}

TEST(OverflowPointLossesTest, ThePassThatStopsAtTheBankOrCrestCountsItsFriction) {
  const Trap metre{1, 0}, halfMetre{0.5, 0};
  const std::vector<Case> cases = {
      RectanglesAtQmax(),
      {"rectangles, tailwater bed 0.1 m lower", metre, halfMetre, metre, 0.5, 0.15, 2, 0.9, 1, 0.00015, 6, 0.1,
       false, 0.4, 0.1, 0.3},
      {"trapezoids", Trap{0.4, 1}, Trap{0.3, 1}, Trap{0.4, 1}, 0.6, 0.2, 1.5, 0.6, 0.8, 0.00015, 6, 0, false, 0.48,
       0.1, 0.5},
      // 5 cm laboratory flume: a 0.1 m throat stays laminar.
      {"laboratory flume", Trap{0.1, 0}, Trap{0.05, 0}, Trap{0.1, 0}, 0.1, 0.03, 0.3, 0.09, 0.1, 0.00001, 6, 0,
       false, 0.08, 0.01, 0.0025},
      // 0.5 m operating depth, 0.2 m radius: a head above 0.3 m tops the crest.
      {"movable crest", metre, halfMetre, metre, 1, 0.3, 2, 0.9, 1, 0.00015, 6, 0.05, true, 0.5, 0.2, 0.176},
  };
  const EngineContext quiet = Quiet();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FlumeRecord f = FlumeOf(c);
    const HydraulicPoint p = QtoH(f, static_cast<float>(c.Q), quiet);
    const int stop = c.movable ? CondMovableSillTooLow : CondChannelDepthExceeded;
    EXPECT_TRUE(Has(p, stop)) << Codes(p);
    EXPECT_FALSE(Has(p, CondSolutionFailed)) << Codes(p);
    const Expected e = WorkOut(c);
    EXPECT_GT(e.dH, 0.002 * e.H1) << "a loss large enough to see";
    // The engine settles its critical depth to 1e-4 of Q, the gage head to
    // 1e-3 between passes (a fixed point that closes in fast) and the
    // tailwater balance to 1e-4 of the energy, all in single precision:
    // agreement to 2e-4 of H1. Leaving out the loss moves y2max and the
    // required head loss by about dH, ten times that and more.
    EXPECT_NEAR(p.UpstreamEnergyHead, e.H1, 1e-4 * e.H1);
    EXPECT_NEAR(p.HeadAtGage, e.h1, 5e-4 * e.h1);
    EXPECT_NEAR(p.MaxTailwaterDepth, e.y2max, 2e-4 * e.H1);
    EXPECT_NEAR(p.RequiredHeadLoss, e.requiredLoss, 2e-4 * e.H1);
    EXPECT_NEAR(p.ModularLimit, e.ML, 2e-4);
  }
}

// The example of the design review: the allowed tailwater at Qmax, 0.525 m
// deep, is 0.141 m below the largest modular one (0.148 m without the loss).
TEST(OverflowPointLossesTest, SubmergenceProtectionOfTheOverflowingPointCountsTheLoss) {
  const Case c = RectanglesAtQmax();
  const HydraulicPoint p = QtoH(FlumeOf(c), static_cast<float>(c.Q), Quiet());
  const Expected e = WorkOut(c);
  EXPECT_NEAR(e.y2max - 0.525, 0.141, 0.0005);
  EXPECT_NEAR(p.MaxTailwaterDepth - 0.525, 0.141, 0.0005);
}

}  // namespace
