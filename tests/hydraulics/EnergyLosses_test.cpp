#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/SectionBuilders.h"
#include "hydraulics/EnergyLosses.h"
#include "hydraulics/Geometry.h"
#include "hydraulics/HydraulicConstants.h"
#include "platform/CheckedMath.h"
#include "support/NewFlume.h"

using namespace trovalin;
using namespace trovalin::test;

namespace {

// The flume a new file starts with (see support/NewFlume.h).
FlumeRecord DefaultFlume() { return test::NewFlume(); }

double SmoothPlateLaw(double re) { return 0.455 / std::pow(std::log10(re), 2.58); }

// ---------------------------------------------------------------- drag laws

TEST(DragCoefficientTest, SmoothTurbulentFollowsThePlateLaw) {
  // Smooth (k = 0) and a roughness far below the viscous sublayer behave alike.
  for (float k : {0.0f, 1e-12f}) {
    for (double re = 1e4; re <= 1.0001e8; re *= std::sqrt(10.0)) {
      SCOPED_TRACE(testing::Message() << "Re " << re << " k " << k);
      const float cf = ComputeTurbulentDragCoefficient(static_cast<float>(re), 1.0f, k);
      EXPECT_NEAR(cf / SmoothPlateLaw(re), 1.0, 0.02);
    }
  }
}

TEST(DragCoefficientTest, FullyRoughDependsOnRelativeRoughnessOnly) {
  // At very large Reynolds numbers the drag is set by x/k; the rough-plate law
  // CF = (1.89 + 1.62 log10(x/k))^-2.5 is another fit of the same data, so the
  // two agree to a few per cent.
  for (double xk : {1e2, 1e3, 1e4, 1e5}) {
    SCOPED_TRACE(xk);
    const double law = std::pow(1.89 + 1.62 * std::log10(xk), -2.5);
    const float k = static_cast<float>(1.0 / xk);
    const float cf9 = ComputeTurbulentDragCoefficient(1e9f, 1.0f, k);
    const float cf11 = ComputeTurbulentDragCoefficient(1e11f, 1.0f, k);
    EXPECT_NEAR(cf9 / law, 1.0, 0.045);
    EXPECT_NEAR(cf11 / cf9, 1.0, 0.005);
  }
  // Roughness only ever adds drag.
  for (double re : {1e5, 1e6, 1e7}) {
    const float smooth = ComputeTurbulentDragCoefficient(static_cast<float>(re), 1, 0);
    const float rough = ComputeTurbulentDragCoefficient(static_cast<float>(re), 1, 0.001f);
    EXPECT_GT(rough, smooth) << re;
  }
}

TEST(DragCoefficientTest, LaminarThroatUsesTheBlasiusDrag) {
  // Below 0.99 of the transition Reynolds number the whole throat is laminar.
  for (double re = 1e4; re <= 1.0001e8; re *= 10) {
    SCOPED_TRACE(re);
    const float reL = static_cast<float>(re);
    const ThroatDrag d = ComputeThroatDrag(reL, reL / 0.98f, 0.5f, 1.0f, 0.0001f);
    EXPECT_NEAR(d.CF, 1.328 / std::sqrt(re), 1e-6 / std::sqrt(re));
    EXPECT_FLOAT_EQ(d.Cf, 0.005f);
    EXPECT_FLOAT_EQ(ComputeLaminarDragCoefficient(reL), static_cast<float>(1.328 / std::sqrt(re)));
  }
  // Still water and a throat of no length have no drag, and no division by zero.
  EXPECT_EQ(ComputeLaminarDragCoefficient(0), 0);
  EXPECT_EQ(ComputeThroatDrag(0, 350000, 0, 1, 0.0001f).CF, 0);
  EXPECT_EQ(ComputeThroatDrag(0, 350000, 0, 0, 0.0001f).CF, 0);
}

TEST(DragCoefficientTest, TransitionBandBlendsFromLaminarToTurbulent) {
  const float rex = 550000;
  const float L = 2;
  const float k = 0.00015f;
  struct Case {
    double reLOverRex;
    double weight;
  };
  for (const Case c : {Case{0.99, 0.0}, Case{1.0, 0.5}, Case{1.01, 1.0}}) {
    SCOPED_TRACE(c.reLOverRex);
    const float reL = static_cast<float>(rex * c.reLOverRex);
    // The laminar start x is where Re reaches Rex: x / L = Rex / ReL.
    const float x = L * rex / reL;
    const ThroatDrag d = ComputeThroatDrag(reL, rex, x, L, k);
    const double turbL = ComputeTurbulentDragCoefficient(reL, L, k);
    const double turbX = ComputeTurbulentDragCoefficient(rex, x, k);
    const double cfL = 0.005 + (turbL - 0.005) * c.weight;
    const double cfX = 0.005 + (turbX - 0.005) * c.weight;
    EXPECT_NEAR(d.Cf, cfL, 2e-6);
    EXPECT_NEAR(d.CF, cfL - x * (cfX - 1.328 / std::sqrt(rex)) / L, 2e-6);
  }
}

TEST(DragCoefficientTest, TurbulentThroatWithLaminarStartMatchesTheCompositeLaw) {
  // A smooth plate with a laminar start up to Re = 5e5: the classic composite
  // law 0.455 / (log10 Re)^2.58 - 1700 / Re.
  const float rex = 5e5f;
  for (double re : {2e6, 1e7, 1e8}) {
    SCOPED_TRACE(re);
    const float reL = static_cast<float>(re);
    const float L = 1;
    const ThroatDrag d = ComputeThroatDrag(reL, rex, L * rex / reL, L, 0);
    EXPECT_NEAR(d.CF / (SmoothPlateLaw(re) - 1700 / re), 1.0, 0.03);
    EXPECT_NEAR(d.Cf / SmoothPlateLaw(re), 1.0, 0.02);
  }
}

TEST(DragCoefficientTest, RelaxationWeightApproachesOneHalf) {
  const float expected[] = {0.1f, 0.22f, 0.3376f, 0.42490624f};
  float d = 0;
  for (float e : expected) {
    d = RaiseRelaxationWeight(d);
    EXPECT_NEAR(d, e, 1e-5);
  }
  for (int i = 0; i < 200; ++i) {
    const float next = RaiseRelaxationWeight(d);
    EXPECT_GE(next, d);
    EXPECT_LE(next, 0.5f);
    d = next;
  }
}

TEST(DragCoefficientTest, AnyInputGivesAFiniteDrag) {
  for (double re = 1e-3; re < 1e15; re *= 7.3) {
    for (double xk : {0.0, 1e-3, 1.0, 1e3, 1e6, 1e9}) {
      const float k = xk == 0 ? 0.0f : static_cast<float>(1 / xk);
      const float cf = ComputeTurbulentDragCoefficient(static_cast<float>(re), 1.0f, k);
      ASSERT_TRUE(std::isfinite(cf)) << re << " " << xk;
      ASSERT_GT(cf, 0) << re << " " << xk;
    }
  }
  EXPECT_EQ(ComputeTurbulentDragCoefficient(0, 1, 0.001f), 0);
  EXPECT_EQ(ComputeTurbulentDragCoefficient(-5, 1, 0.001f), 0);
  EXPECT_TRUE(std::isfinite(ComputeTurbulentDragCoefficient(1e6f, 0, 0.001f)));
  EXPECT_TRUE(std::isfinite(ComputeTurbulentDragCoefficient(1e6f, -1, 0.001f)));
}

// ---------------------------------------------------------------- friction loss

// The friction loss of a rectangular flume worked out reach by reach.
TEST(FrictionLossTest, RectangularFlumeByHand) {
  FlumeRecord f = DefaultFlume();
  f.Sections[ApproachSection] = Rectangle(2);
  f.Sections[ControlSection] = Rectangle(1);
  f.Sections[TailwaterSection] = Rectangle(2);
  const float Q = 0.3f, yc = 0.21f, h1 = 0.33f;

  struct Case {
    const char* name;
    int16_t crest;
    float roughness;
    float throat;
  };
  const Case cases[] = {
      {"stationary, turbulent throat", StationaryCrest, 0.00015f, 2.0f},
      {"stationary, laminar throat", StationaryCrest, 0.00015f, 0.05f},
      {"movable", MovableCrest, 0.00015f, 2.0f},
      {"glass", StationaryCrest, 0.000005f, 2.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f.CrestType = c.crest;
    f.RoughnessHeight = c.roughness;
    f.ControlLength = c.throat;
    const double g2 = 19.612, fr = 0.00235, nu = 1.14e-6;
    const double L = c.throat, b = 1;
    const double y1 = c.crest == MovableCrest ? f.OperatingDepth : h1 + f.SillHeight;
    const double A1 = 2 * y1, R1 = A1 / (2 + 2 * y1), V1 = Q / A1;
    const double Ac = b * yc, Rc = Ac / (b + 2 * yc), Vc = Q / Ac;
    const double ym = yc + 0.625 * (h1 - yc);
    const double Rm = b * ym / (b + 2 * ym), Vm = Q / (b * ym);
    const double Lb = c.crest == MovableCrest ? f.SillRadius : f.ConvergingLength;

    const double reL = Vc * L / nu;
    const double rex = 350000 + L / c.roughness;
    const ThroatDrag drag =
        ComputeThroatDrag(static_cast<float>(reL), static_cast<float>(rex), static_cast<float>(rex * nu / Vc),
                          static_cast<float>(L), c.roughness);
    const double expected = fr * f.ApproachLength * V1 * V1 / (g2 * R1) +
                            fr * Lb * (V1 * V1 / R1 + Vm * Vm / Rm) / (2 * g2) +
                            drag.CF * L * Vc * Vc / (g2 * Rc);
    // Velocity profile: hydraulic depth yc over Rc gives C = 1 + 3 yc / b.
    const double C = std::min(2.0, std::max(1.0, 1 + 3 * yc / b));
    const double E = std::min(1.0, std::max(0.0, 0.025 * L / Rc - 0.05));
    const double r = 1.77 * std::sqrt(static_cast<double>(drag.Cf));
    const double alphaC = 1 + (3 * r * r - 2 * r * r * r) * C * E;

    float outY1 = -1, outAlphaC = -1, outAlpha1 = -1;
    const float dH = ComputeFrictionLoss(f, Q, yc, h1, outY1, outAlphaC, outAlpha1);
    EXPECT_NEAR(dH, expected, 1e-5 * expected + 1e-9);
    EXPECT_NEAR(outY1, y1, 1e-6);
    EXPECT_NEAR(outAlphaC, alphaC, 1e-5);
    EXPECT_FLOAT_EQ(outAlpha1, 1.04f);
    EXPECT_GT(dH, 0);
    EXPECT_GE(outAlphaC, 1);
    if (c.throat < 0.1f) {
      EXPECT_FLOAT_EQ(drag.Cf, 0.005f);  // a throat this short stays laminar
    }
  }
}

TEST(DragCoefficientTest, TwoLayersAtOnceGiveExactlyTheirOwnResults) {
  // Pairs whose iterations end after different numbers of steps, still water
  // (no iteration at all), a smooth wall and a layer of no length.
  struct Case {
    float Re1, x1, Re2, x2, k;
  };
  const Case cases[] = {
      {1.75e6f, 2, 363333, 0.44f, 1.5e-4f}, {3e7f, 5, 4e5f, 0.02f, 1e-3f}, {2e5f, 0.1f, 9e8f, 30, 1e-5f},
      {0, 2, 363333, 0.44f, 1.5e-4f},       {5e6f, 1, -3, 1, 1.5e-4f},     {5e6f, 1, 4e6f, 0.7f, 0},
      {5e6f, 0, 4e6f, 0.7f, 6e-3f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Re1 << " " << c.Re2 << " " << c.k);
    float cf1 = -1, cf2 = -1;
    ComputeTurbulentDragCoefficients(c.Re1, c.x1, c.Re2, c.x2, c.k, cf1, cf2);
    EXPECT_EQ(cf1, ComputeTurbulentDragCoefficient(c.Re1, c.x1, c.k));
    EXPECT_EQ(cf2, ComputeTurbulentDragCoefficient(c.Re2, c.x2, c.k));
  }
}

TEST(FrictionLossTest, MemoGivesTheSameLossAndKnowsWhenItMayNot) {
  // A memo carried from call to call, as a point's passes carry it, against
  // fresh calls: the same pass repeated, a new head at the same throat flow, a
  // new critical depth and a new discharge.
  const FlumeRecord f = DefaultFlume();
  struct Call {
    float Q, yc, h1;
  };
  const Call calls[] = {{0.5f, 0.3f, 0.45f}, {0.5f, 0.3f, 0.45f}, {0.5f, 0.3f, 0.47f},
                        {0.5f, 0.31f, 0.47f}, {0.6f, 0.31f, 0.47f}, {0.6f, 0.31f, 0.47f}};
  ThroatFlowMemo memo;
  for (const Call& c : calls) {
    SCOPED_TRACE(testing::Message() << c.Q << " " << c.yc << " " << c.h1);
    float y1 = 0, aC = 0, a1 = 0, y1m = 0, aCm = 0, a1m = 0;
    const float fresh = ComputeFrictionLoss(f, c.Q, c.yc, c.h1, y1, aC, a1);
    const float kept = ComputeFrictionLoss(f, c.Q, c.yc, c.h1, y1m, aCm, a1m, memo);
    EXPECT_EQ(kept, fresh);
    EXPECT_EQ(y1m, y1);
    EXPECT_EQ(aCm, aC);
    EXPECT_EQ(a1m, a1);
    EXPECT_TRUE(memo.Holds(c.Q, c.yc));
  }
  // A throat that fails keeps no value.
  ThroatFlowMemo failing;
  float y1 = 0, aC = 0, a1 = 0;
  EXPECT_THROW(ComputeFrictionLoss(f, 0.5f, 0, 0.3f, y1, aC, a1, failing), PlatformError);
  EXPECT_FALSE(failing.Holds(0.5f, 0));
}

TEST(FrictionLossTest, LossGrowsWithDischargeAndRoughness) {
  const FlumeRecord f = DefaultFlume();
  float y1, aC, a1;
  const float low = ComputeFrictionLoss(f, 0.2f, 0.2f, 0.3f, y1, aC, a1);
  const float high = ComputeFrictionLoss(f, 0.8f, 0.4f, 0.6f, y1, aC, a1);
  EXPECT_GT(high, low);
  FlumeRecord rough = f;
  rough.RoughnessHeight = 0.0015f;
  EXPECT_GT(ComputeFrictionLoss(rough, 0.8f, 0.4f, 0.6f, y1, aC, a1), high);
}

TEST(FrictionLossTest, DegenerateInputsStayFinite) {
  struct Case {
    const char* name;
    float Q, yc, h1, length, roughness;
  };
  const Case cases[] = {
      {"zero discharge", 0, 0.2f, 0.3f, 2, 0.00015f},
      {"zero throat", 0.5f, 0.3f, 0.45f, 0, 0.00015f},
      {"zero roughness", 0.5f, 0.3f, 0.45f, 2, 0},
      {"negative roughness", 0.5f, 0.3f, 0.45f, 2, -0.001f},
      {"negative discharge", -0.5f, 0.3f, 0.45f, 2, 0.00015f},
      {"head below critical", 0.5f, 0.3f, 0.1f, 2, 0.00015f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FlumeRecord f = DefaultFlume();
    f.ControlLength = c.length;
    f.RoughnessHeight = c.roughness;
    float y1 = 0, aC = 0, a1 = 0;
    const float dH = ComputeFrictionLoss(f, c.Q, c.yc, c.h1, y1, aC, a1);
    EXPECT_TRUE(std::isfinite(dH));
    EXPECT_GE(dH, 0);
    EXPECT_TRUE(std::isfinite(aC));
    EXPECT_GE(aC, 1);
  }
  // Still water loses nothing.
  float y1, aC, a1;
  EXPECT_EQ(ComputeFrictionLoss(DefaultFlume(), 0, 0.2f, 0.3f, y1, aC, a1), 0);
}

TEST(FrictionLossTest, ZeroControlAreaIsADivisionFailure) {
  FlumeRecord f = DefaultFlume();
  float y1, aC, a1;
  try {
    ComputeFrictionLoss(f, 0.5f, 0, 0.3f, y1, aC, a1);
    FAIL() << "no failure";
  } catch (const PlatformError& e) {
    EXPECT_EQ(e.Number(), ErrDivisionByZero);
  }
}

// ---------------------------------------------------------------- expansion

TEST(ExpansionTest, LossCoefficientFromTheExpansionAngle) {
  struct Case {
    int16_t style;
    float slope;
    double expected;
  };
  const Case cases[] = {
      {1, 6, (std::log10(114.59 * std::atan(1.0 / 6)) - 0.165) / 1.742},  // 18.92 degrees
      {1, 10, (std::log10(114.59 * std::atan(0.1)) - 0.165) / 1.742},
      {2, 4, (std::log10(114.59 * std::atan(0.25)) - 0.165) / 1.742},
      {0, 6, 1.2},   // abrupt
      {1, 0, 1.2},   // a ramp without a slope is abrupt too
      {1, -3, 1.2},
      {1, 78, (std::log10(114.59 * std::atan(1.0 / 78)) - 0.165) / 1.742},
      {1, 79, 0},    // flatter than about 78:1 the fit would give an energy gain
      {1, 500, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.style << " " << c.slope);
    FlumeRecord f = DefaultFlume();
    f.ExpansionStyle = c.style;
    f.DivergingSlope = c.slope;
    EXPECT_NEAR(ComputeExpansionLossCoefficient(f), c.expected, 1e-6);
  }
  FlumeRecord f = DefaultFlume();
  EXPECT_NEAR(114.59 * std::atan(1.0 / 6), 18.92, 0.005);
  EXPECT_NEAR(ComputeExpansionLossCoefficient(f), 0.638, 0.0005);
  f.DivergingSlope = 78;
  EXPECT_GT(ComputeExpansionLossCoefficient(f), 0);
}

TEST(ExpansionTest, RampLength) {
  struct Case {
    const char* name;
    int16_t style;
    float slope, sill, bedDrop;
    CrossSection control, tailwater;
    double expected;
  };
  const Case cases[] = {
      {"full ramp down from the sill", 1, 6, 0.3f, 0, Trapezoid(1, 1), Trapezoid(1, 1), 1.8},
      {"truncated ramp is half", 2, 6, 0.3f, 0, Trapezoid(1, 1), Trapezoid(1, 1), 0.9},
      {"sill and bed drop", 1, 4, 0.2f, 0.3f, Trapezoid(1, 1), Trapezoid(1, 1), 2.0},
      {"bed drop without sill", 1, 6, 0, 0.25f, Rectangle(1), Rectangle(3), 1.5},
      {"abrupt", 0, 6, 0.3f, 0, Trapezoid(1, 1), Trapezoid(1, 1), 0},
      {"no slope", 1, 0, 0.3f, 0, Trapezoid(1, 1), Trapezoid(1, 1), 0},
      {"unknown style", 3, 6, 0.3f, 0, Trapezoid(1, 1), Trapezoid(1, 1), 0},
      // Without a drop the ramp widens the walls: slope x widening per side.
      {"side widening", 1, 6, 0, 0, Rectangle(1), Rectangle(3), 6.0},
      {"side widening, truncated", 2, 6, 0, 0, Rectangle(1), Rectangle(3), 3.0},
      // The tailwater bed above the sill: the control width there counts.
      {"raised tailwater bed", 1, 6, 0, -0.2f, Trapezoid(1, 1), Trapezoid(3, 1), 6 * (3 - 1.4) / 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FlumeRecord f = DefaultFlume();
    f.ExpansionStyle = c.style;
    f.DivergingSlope = c.slope;
    f.SillHeight = c.sill;
    f.BedDrop = c.bedDrop;
    f.Sections[ControlSection] = c.control;
    f.Sections[TailwaterSection] = c.tailwater;
    EXPECT_NEAR(GetExpansionLength(f), c.expected, 1e-5);
  }
}

// ---------------------------------------------------------------- modular limit

// Critical flow, the energy head at the gage and the friction loss of a
// stationary-crest flume, found from the critical-flow condition
// alpha_c Q^2 / g = A^3 / T by bisection and a few rounds of the energy balance.
struct FlowPoint {
  float yc = 0, h1 = 0, H1 = 0, dH = 0;
};

FlowPoint SolveFlow(const FlumeRecord& f, float Q) {
  const CrossSection& control = f.Sections[ControlSection];
  const CrossSection& approach = f.Sections[ApproachSection];
  int16_t err = 0;
  FlowPoint p;
  float alphaC = 1, alpha1 = 1.04f, y1 = 0;
  for (int round = 0; round < 30; ++round) {
    double lo = 1e-6, hi = 5;
    for (int i = 0; i < 100; ++i) {
      const double mid = (lo + hi) / 2;
      const double A = ComputeFlowArea(static_cast<float>(mid), control, err);
      const double T = ComputeTopWidth(static_cast<float>(mid), control, err);
      (A * A * A / T > alphaC * Q * Q / 9.806 ? hi : lo) = mid;
    }
    p.yc = static_cast<float>(lo);
    const double Ac = ComputeFlowArea(p.yc, control, err), Bc = ComputeTopWidth(p.yc, control, err);
    p.H1 = static_cast<float>(p.yc + Ac / Bc / 2 + p.dH);
    double h = p.H1;
    for (int i = 0; i < 100; ++i) {
      const double A1 = ComputeFlowArea(static_cast<float>(h + f.SillHeight), approach, err);
      h = p.H1 - alpha1 * (Q / A1) * (Q / A1) / 19.612;
    }
    p.h1 = static_cast<float>(h);
    p.dH = ComputeFrictionLoss(f, Q, p.yc, p.h1, y1, alphaC, alpha1);
  }
  return p;
}

struct LimitResult {
  float y2max = 0, requiredHeadLoss = 0, ML = 0;
  Flag16 raised = kFalse;
  ConditionFlags conditions{};
};

LimitResult Limit(const FlumeRecord& f, float yc, float H1, float h1, float Q, float dH, float mlIn = 0,
                  float lossIn = 0) {
  LimitResult r;
  r.ML = mlIn;
  r.requiredHeadLoss = lossIn;
  ComputeModularLimit(f, yc, H1, h1, Q, r.y2max, r.raised, r.conditions, r.requiredHeadLoss, dH, r.ML);
  return r;
}

TEST(ModularLimitTest, DefaultFlumeWithAbruptAndRampedExpansions) {
  struct Variant {
    const char* name;
    int16_t style;
    float slope;
  };
  const Variant variants[] = {{"abrupt", 0, 6}, {"6:1 ramp", 1, 6}, {"10:1 ramp", 1, 10}};
  const float discharges[] = {0.1f, 0.25f, 0.5f, 0.75f, 1.0f};
  std::vector<std::vector<float>> limits;
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.name);
    FlumeRecord f = DefaultFlume();
    f.ExpansionStyle = v.style;
    f.DivergingSlope = v.slope;
    std::vector<float> row;
    float previous = 0;
    for (float Q : discharges) {
      SCOPED_TRACE(Q);
      const FlowPoint p = SolveFlow(f, Q);
      const LimitResult r = Limit(f, p.yc, p.H1, p.h1, Q, p.dH);
      EXPECT_EQ(r.raised, kFalse);
      EXPECT_GT(r.ML, 0.6f);
      EXPECT_LT(r.ML, 0.95f);
      EXPECT_GT(r.ML, previous);  // rises with the discharge
      EXPECT_NEAR(r.requiredHeadLoss, p.H1 * (1 - r.ML), 1e-5);
      previous = r.ML;
      row.push_back(r.ML);
    }
    limits.push_back(row);
  }
  for (std::size_t i = 0; i < std::size(discharges); ++i) {
    EXPECT_GT(limits[1][i], limits[0][i]) << "6:1 ramp above abrupt at Q " << discharges[i];
    EXPECT_GT(limits[2][i], limits[0][i]) << "10:1 ramp above abrupt at Q " << discharges[i];
  }
}

TEST(ModularLimitTest, ConvergedDepthBalancesTheEnergyLeft) {
  // Recompute, at the depth found, the energy left downstream of the throat
  // (ramp friction, reach friction, expansion loss) and the tailwater energy.
  for (int16_t style : {0, 1, 2}) {
    SCOPED_TRACE(style);
    FlumeRecord f = DefaultFlume();
    f.ExpansionStyle = style;
    f.BedDrop = 0.1f;
    const float Q = 0.6f;
    const FlowPoint p = SolveFlow(f, Q);
    const LimitResult r = Limit(f, p.yc, p.H1, p.h1, Q, p.dH);
    ASSERT_EQ(r.raised, kFalse);
    const double p2 = f.SillHeight + f.BedDrop;
    const double y = r.y2max;
    const double A2 = y * (1 + y), R2 = A2 / (1 + 2 * y * std::sqrt(2.0)), V2 = Q / A2;
    const double yc = p.yc;
    const double Ac = yc * (1 + yc), Rc = Ac / (1 + 2 * yc * std::sqrt(2.0)), Vc = Q / Ac;
    // Friction acts over the full ramp even where a truncated one is built half as long.
    const double Lr = style == 0 ? 0 : f.DivergingSlope * p2;
    const double Ld = std::max(0.0, 10 * (p2 + f.ControlLength / 2) - Lr);
    const double xi = style == 0 ? 1.2 : (std::log10(114.59 * std::atan(1.0 / 6)) - 0.165) / 1.742;
    const double J = p.H1 - p.dH - 0.00235 * Lr * (Vc * Vc / Rc + V2 * V2 / R2) / 39.224 -
                     0.00235 * Ld * V2 * V2 / (19.612 * R2) - xi * (Vc - V2) * (Vc - V2) / 19.612;
    const double H2 = y - p2 + V2 * V2 / 19.612;
    EXPECT_NEAR(H2 / J, 1.0, 2e-4);
    EXPECT_NEAR(r.ML, J / p.H1, 2e-4);
    EXPECT_NEAR(r.requiredHeadLoss, p.H1 - J, 2e-4);
  }
}

TEST(ModularLimitTest, FailuresAndGuards) {
  const FlumeRecord base = DefaultFlume();
  const FlowPoint p = SolveFlow(base, 0.5f);

  {  // Sill top below the tailwater bed by more than the critical depth.
    FlumeRecord f = base;
    f.BedDrop = -1;
    const LimitResult r = Limit(f, p.yc, p.H1, p.h1, 0.5f, p.dH, 0.7f, 0.1f);
    EXPECT_EQ(r.conditions[CondMaxTailwaterNotPositive], kTrue);
    EXPECT_EQ(r.raised, kTrue);
    EXPECT_EQ(r.y2max, 0);
    EXPECT_EQ(r.ML, 0);
    EXPECT_EQ(r.requiredHeadLoss, 0);
  }
  {  // A movable crest lowered below the tailwater bed: p2 = drop + operating depth - h1.
    FlumeRecord f = base;
    f.CrestType = MovableCrest;
    f.OperatingDepth = 0.3f;
    const LimitResult r = Limit(f, 0.1f, 0.7f, 0.6f, 0.5f, 0.01f);
    EXPECT_EQ(r.conditions[CondMaxTailwaterNotPositive], kTrue);
  }
  {  // A tailwater channel narrower than the throat cannot carry the flow.
    FlumeRecord f = base;
    f.Sections[TailwaterSection] = Rectangle(0.5f);
    const LimitResult r = Limit(f, p.yc, p.H1, p.h1, 0.5f, p.dH, 0.77f, 0.05f);
    EXPECT_EQ(r.conditions[CondTailwaterAreaSmall], kTrue);
    EXPECT_EQ(r.conditions[CondMaxTailwaterNotPositive], kFalse);
    EXPECT_FLOAT_EQ(r.ML, 0.77f);  // the caller's values stand
    EXPECT_FLOAT_EQ(r.requiredHeadLoss, 0.05f);
    EXPECT_FLOAT_EQ(r.y2max, p.yc + base.SillHeight);
  }
  {  // No discharge and no energy head (a point already fatal): passes at once.
    const LimitResult r = Limit(base, 0.01f, 0, 0, 0, 0, 0.5f, 0.5f);
    EXPECT_EQ(r.raised, kFalse);
    EXPECT_EQ(r.ML, 0);
    EXPECT_EQ(r.requiredHeadLoss, 0);
  }
  {  // Losses larger than the energy head: nothing is left downstream.
    const LimitResult r = Limit(base, p.yc, p.H1, p.h1, 0.5f, p.H1 * 2, 0.5f, 0.5f);
    EXPECT_EQ(r.raised, kFalse);
    EXPECT_EQ(r.ML, 0);
    EXPECT_FLOAT_EQ(r.requiredHeadLoss, p.H1);
  }
}

TEST(ModularLimitTest, TruncatedRampCountsTheFullRampForFriction) {
  // A truncated ramp is built half as long, but its friction and its expansion
  // coefficient are those of the full ramp, so its modular limit is the full one's.
  const float Q = 0.5f;
  float ml[3];
  for (int16_t style : {0, 1, 2}) {
    FlumeRecord f = DefaultFlume();
    f.ExpansionStyle = style;
    const FlowPoint p = SolveFlow(f, Q);
    ml[style] = Limit(f, p.yc, p.H1, p.h1, Q, p.dH).ML;
  }
  EXPECT_GT(ml[1], ml[0]);
  EXPECT_EQ(ml[2], ml[1]);
}

TEST(ModularLimitTest, SweepNeverGivesNonFiniteValues) {
  const float slopes[] = {0, 3, 6, 20, 100};
  const float drops[] = {-0.5f, 0, 0.2f};
  const float widths[] = {0.1f, 1, 5};
  const float discharges[] = {0, 0.01f, 0.5f, 3};
  int evaluated = 0;
  for (float slope : slopes)
    for (float drop : drops)
      for (float width : widths)
        for (float Q : discharges)
          for (int16_t style : {0, 1, 2}) {
            FlumeRecord f = DefaultFlume();
            f.DivergingSlope = slope;
            f.BedDrop = drop;
            f.ExpansionStyle = style;
            f.Sections[TailwaterSection] = Trapezoid(width, 1);
            const float yc = Q == 0 ? 0.01f : static_cast<float>(std::cbrt(Q * Q / 9.806));
            const float H1 = 1.5f * yc + 0.01f;
            LimitResult r;
            try {
              r = Limit(f, yc, H1, H1, Q, 0.01f * H1);
            } catch (const PlatformError&) {
              continue;  // a trapped failure is the engine's to report
            }
            ++evaluated;
            ASSERT_TRUE(std::isfinite(r.ML) && std::isfinite(r.y2max) && std::isfinite(r.requiredHeadLoss));
            EXPECT_GE(r.ML, 0);
            EXPECT_LE(r.ML, 1);
          }
  EXPECT_GT(evaluated, 0);
}

TEST(EnergyLossSweepTest, EveryShapeGivesFiniteValuesOrADefinedFailure) {
  // Each shape as the control section, with other shapes upstream and
  // downstream, at depths from dry to above a closed section's top.
  const float criticalDepths[] = {0, 0.05f, 0.3f, 0.9f, 1.5f};
  const float heads[] = {0, 0.1f, 0.5f, 1.2f};
  const float discharges[] = {0, 0.1f, 1};
  for (int shape = kFirstShape; shape <= kLastShape; ++shape) {
    SCOPED_TRACE(shape);
    FlumeRecord f = DefaultFlume();
    for (int i = 0; i < 3; ++i) f.Sections[i] = DefaultCrossSection();
    f.Sections[ApproachSection].ShapeCode = static_cast<int16_t>((shape + 2) % 14 + 1);
    f.Sections[ControlSection].ShapeCode = static_cast<int16_t>(shape);
    f.Sections[TailwaterSection].ShapeCode = static_cast<int16_t>((shape + 6) % 14 + 1);
    for (float yc : criticalDepths)
      for (float h1 : heads)
        for (float Q : discharges) {
          float y1 = 0, aC = 0, a1 = 0, dH = 0;
          try {
            dH = ComputeFrictionLoss(f, Q, yc, h1, y1, aC, a1);
            ASSERT_TRUE(std::isfinite(dH) && std::isfinite(y1) && std::isfinite(aC)) << yc << " " << h1 << " " << Q;
          } catch (const PlatformError& e) {
            EXPECT_TRUE(e.Number() == ErrDivisionByZero || e.Number() == ErrOverflow) << e.Number();
          }
          try {
            const LimitResult r = Limit(f, yc, 1.5f * yc + h1, h1, Q, dH);
            ASSERT_TRUE(std::isfinite(r.ML) && std::isfinite(r.y2max) && std::isfinite(r.requiredHeadLoss))
                << yc << " " << h1 << " " << Q;
          } catch (const PlatformError& e) {
            EXPECT_TRUE(e.Number() == ErrDivisionByZero || e.Number() == ErrOverflow) << e.Number();
          }
        }
    EXPECT_TRUE(std::isfinite(GetExpansionLength(f)));
  }
}

}  // namespace
