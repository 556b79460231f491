#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "hydraulics/Conditions.h"
#include "hydraulics/EngineContext.h"
#include "hydraulics/Geometry.h"
#include "hydraulics/RatingEngine.h"
#include "platform/CheckedMath.h"
#include "model/FlumeRecord.h"
#include "model/GlobalTables.h"
#include "platform/UserInterface.h"
#include "support/ScriptedUserInterface.h"
#include "hydraulics/RatingFixtures.h"

using namespace trovalin;
using namespace trovalin::ratingtest;

namespace {

// ---------------------------------------------------------------- critical flow by closed forms

CriticalState VeeFromHead(double z, double H) {
  const double yc = H / 1.25;
  const double A = z * yc * yc, T = 2 * z * yc;
  return {std::sqrt(g * A * A * A / T), H, yc};
}
CriticalState ParabolaFromHead(double focus, double H) {
  const double yc = H * 0.75;
  const double T = 2 * std::sqrt(2 * focus * yc), A = 2.0 / 3.0 * T * yc;
  return {std::sqrt(g * A * A * A / T), H, yc};
}
// For a trapezoid H = y + y (b + z y) / (2 (b + 2 z y)) is the quadratic
// 5 z y^2 + (3 b - 4 H z) y - 2 H b = 0 in the critical depth.
CriticalState TrapezoidFromHead(double b, double z, double H) {
  const double qa = 5 * z, qb = 3 * b - 4 * H * z, qc = -2 * H * b;
  const double yc = (-qb + std::sqrt(qb * qb - 4 * qa * qc)) / (2 * qa);
  const double A = yc * (b + z * yc), T = b + 2 * z * yc;
  return {std::sqrt(g * A * A * A / T), H, yc};
}
// A circle has no closed form: bisect Q^2 T = g A^3, whose left side falls
// and right side rises with the depth.
CriticalState CircleFromDischarge(double D, double Q) {
  const double R = D / 2;
  auto area = [&](double y) {
    const double theta = std::acos((R - y) / R);
    return R * R * (2 * theta - std::sin(2 * theta)) / 2;
  };
  auto width = [&](double y) { return 2 * std::sqrt(y * (D - y)); };
  double lo = 1e-9 * D, hi = D * (1 - 1e-9);
  for (int i = 0; i < 200; ++i) {
    const double m = (lo + hi) / 2;
    const double A = area(m);
    (g * A * A * A - Q * Q * width(m) < 0 ? lo : hi) = m;
  }
  const double yc = (lo + hi) / 2;
  return {Q, yc + area(yc) / (2 * width(yc)), yc};
}

struct FrictionlessCase {
  const char* name;
  CrossSection control;
  std::vector<double> parameters;  // heads, or discharges for the circle
  std::function<CriticalState(double)> state;
};

std::vector<FrictionlessCase> FrictionlessCases() {
  return {
      {"rectangle 1 m", Rectangle(1), {0.05, 0.1, 0.3, 0.6, 1.0}, [](double H) { return RectangleFromHead(1, H); }},
      {"rectangle 2.5 m", Rectangle(2.5f), {0.08, 0.4, 1.2}, [](double H) { return RectangleFromHead(2.5, H); }},
      {"V 1:1", Vee(1), {0.05, 0.2, 0.5, 1.0}, [](double H) { return VeeFromHead(1, H); }},
      {"V 3:1", Vee(3), {0.1, 0.4, 0.9}, [](double H) { return VeeFromHead(3, H); }},
      {"parabola F 0.5", Parabola(0.5f), {0.05, 0.2, 0.6, 1.0}, [](double H) { return ParabolaFromHead(0.5, H); }},
      {"trapezoid 1 m 1:1", Trapezoid(1, 1), {0.05, 0.2, 0.5, 1.0},
       [](double H) { return TrapezoidFromHead(1, 1, H); }},
      {"trapezoid 0.3 m 2:1", Trapezoid(0.3f, 2), {0.1, 0.4, 0.8},
       [](double H) { return TrapezoidFromHead(0.3, 2, H); }},
      {"circle 1 m", Circle(1), {0.05, 0.2, 0.5, 1.0}, [](double Q) { return CircleFromDischarge(1, Q); }},
      {"circle 0.6 m", Circle(0.6f), {0.02, 0.1, 0.3}, [](double Q) { return CircleFromDischarge(0.6, Q); }},
  };
}

TEST(FrictionlessLimitTest, QtoHGivesTheCriticalEnergyHead) {
  const EngineContext ctx = Quiet();
  for (const auto& c : FrictionlessCases()) {
    const FlumeRecord flume = FrictionlessFlume(c.control);
    for (double parameter : c.parameters) {
      const CriticalState s = c.state(parameter);
      SCOPED_TRACE(testing::Message() << c.name << " Q " << s.Q << " H " << s.H);
      const HydraulicPoint p = QtoH(flume, static_cast<float>(s.Q), ctx);
      EXPECT_FALSE(HasFatalErrors(p.Conditions)) << Codes(p);
      EXPECT_NEAR(p.UpstreamEnergyHead / s.H, 1.0, 3e-4);
      EXPECT_NEAR(p.HeadAtGage / s.H, 1.0, 3e-4);  // no approach velocity to speak of
      EXPECT_NEAR(p.CriticalDepth / s.yc, 1.0, 3e-4);
      ExpectFinite(p);
    }
  }
}

TEST(FrictionlessLimitTest, HtoQGivesTheCriticalDischarge) {
  const EngineContext ctx = Quiet();
  for (const auto& c : FrictionlessCases()) {
    const FlumeRecord flume = FrictionlessFlume(c.control);
    for (double parameter : c.parameters) {
      const CriticalState s = c.state(parameter);
      SCOPED_TRACE(testing::Message() << c.name << " Q " << s.Q << " H " << s.H);
      const HydraulicPoint p = HtoQ(flume, static_cast<float>(s.H), ctx);
      EXPECT_FALSE(HasFatalErrors(p.Conditions)) << Codes(p);
      EXPECT_NEAR(p.Discharge / s.Q, 1.0, 3e-4);
      EXPECT_NEAR(p.IdealDischarge / s.Q, 1.0, 3e-4);
      ExpectFinite(p);
    }
  }
}

TEST(FrictionlessLimitTest, RectangularThroatFollowsTheBroadCrestedWeirFormula) {
  // Q = sqrt(g) (2/3)^1.5 b H^1.5 = 1.7045 b H^1.5.
  const EngineContext ctx = Quiet();
  for (float b : {0.5f, 1.0f, 3.0f}) {
    const FlumeRecord flume = FrictionlessFlume(Rectangle(b));
    for (float H : {0.05f, 0.2f, 0.7f, 1.5f}) {
      SCOPED_TRACE(testing::Message() << "b " << b << " H " << H);
      const double expected = 1.7045 * b * std::pow(H, 1.5);
      EXPECT_NEAR(HtoQ(flume, H, ctx).Discharge / expected, 1.0, 3e-4);
      EXPECT_NEAR(QtoH(flume, static_cast<float>(expected), ctx).UpstreamEnergyHead / H, 1.0, 3e-4);
    }
  }
}

// ---------------------------------------------------------------- the default flume, every shape

TEST(RatingPointTest, HtoQInvertsQtoHForEveryShapeOverTheDesignRange) {
  const EngineContext ctx = Quiet();
  for (int shape = kFirstShape; shape <= kLastShape; ++shape) {
    FlumeRecord flume = DefaultFlume();
    flume.Sections[ControlSection].ShapeCode = static_cast<int16_t>(shape);
    float previousHead = 0;
    int computed = 0;
    for (int i = 0; i <= 18; ++i) {
      const float Q = flume.Qmin + (flume.Qmax - flume.Qmin) * i / 18.0f;
      SCOPED_TRACE(testing::Message() << "shape " << shape << " Q " << Q);
      const HydraulicPoint up = QtoH(flume, Q, ctx);
      ExpectFinite(up);
      if (HasFatalErrors(up.Conditions)) continue;  // the channel of 1 m overflows for some shapes
      const HydraulicPoint back = HtoQ(flume, up.HeadAtGage, ctx);
      ExpectFinite(back);
      EXPECT_FALSE(HasFatalErrors(back.Conditions)) << Codes(back);
      EXPECT_NEAR(back.Discharge / Q, 1.0, 5e-4);
      EXPECT_GT(up.HeadAtGage, previousHead);
      previousHead = up.HeadAtGage;
      ++computed;
    }
    EXPECT_GE(computed, 8) << "shape " << shape;  // enough of the range is free to mean something
  }
}

TEST(RatingPointTest, DischargeCoefficientOfConcreteThroatsLiesBetween092And1) {
  const EngineContext ctx = Quiet();
  for (const CrossSection& control : {Trapezoid(1, 1), Rectangle(0.6f), Vee(1.5f)}) {
    FlumeRecord flume = DefaultFlume();  // smooth concrete
    flume.ChannelDepth = 3;
    flume.ControlLength = 1;
    flume.Sections[ControlSection] = control;
    int checked = 0;
    for (float h = 0.05f; h < 1.0f; h += 0.025f) {
      const HydraulicPoint p = HtoQ(flume, h, ctx);
      const float ratio = p.UpstreamEnergyHead / flume.ControlLength;
      if (ratio < 0.1f || ratio > 0.7f) continue;
      SCOPED_TRACE(testing::Message() << "shape " << control.ShapeCode << " H1/L " << ratio);
      const float cd = p.Discharge / p.IdealDischarge;
      EXPECT_GE(cd, 0.92f);
      EXPECT_LE(cd, 1.0f);
      ++checked;
    }
    EXPECT_GT(checked, 10);
  }
}

TEST(RatingPointTest, PointCarriesTheDerivedValuesOfItsHead) {
  // Rectangular approach and control so every derived value can be worked by hand.
  const EngineContext ctx = Quiet();
  FlumeRecord flume = DefaultFlume();
  flume.Sections[ApproachSection] = Rectangle(2);
  flume.Sections[ControlSection] = Rectangle(1);
  flume.ChannelDepth = 2;
  for (float Q : {0.1f, 0.4f, 1.0f}) {
    SCOPED_TRACE(Q);
    const HydraulicPoint p = QtoH(flume, Q, ctx);
    ASSERT_FALSE(HasFatalErrors(p.Conditions)) << Codes(p);
    const double y1 = p.HeadAtGage + flume.SillHeight;
    const double A1 = 2 * y1;
    EXPECT_NEAR(p.UpstreamVelocity, Q / A1, 1e-6);
    EXPECT_NEAR(p.UpstreamEnergyHead, p.HeadAtGage + 1.04 * (Q / A1) * (Q / A1) / (2 * g), 2e-3 * p.HeadAtGage);
    EXPECT_NEAR(p.FroudeNumber, Q / A1 / std::sqrt(g * A1 / 2), 1e-5);
    // Cv = (H1 / h1)^u with u = 1.5 for a rectangular throat.
    EXPECT_NEAR(p.VelocityCoefficient, std::pow(p.UpstreamEnergyHead / p.HeadAtGage, 1.5), 1e-5);
    EXPECT_NEAR(p.FlowExponent, 1.5, 2e-3);
    EXPECT_GT(p.ModularLimit, 0.5f);
    EXPECT_LT(p.ModularLimit, 1.0f);
    EXPECT_NEAR(p.RequiredHeadLoss, p.UpstreamEnergyHead * (1 - p.ModularLimit), 1e-5);
  }
}

// ---------------------------------------------------------------- helpers of the engine

TEST(VelocityCoefficientTest, IsTheHeadRatioToThePowerOfTheSectionExponent) {
  struct Case {
    CrossSection section;
    double u;  // A ~ y^(u - 1/2)
  };
  const Case cases[] = {{Rectangle(1.3f), 1.5}, {Vee(0.8f), 2.5}, {Parabola(0.4f), 2.0}};
  for (const Case& c : cases) {
    for (float h1 : {0.1f, 0.5f}) {
      for (float ratio : {1.0f, 1.02f, 1.2f}) {
        SCOPED_TRACE(testing::Message() << "shape " << c.section.ShapeCode << " h1 " << h1 << " H1/h1 " << ratio);
        const float H1 = h1 * ratio;
        const float cv = ComputeVelocityCoefficient(c.section, h1, 0.7f * h1, H1);
        EXPECT_NEAR(cv, std::pow(H1 / static_cast<double>(h1), c.u), 2e-6);
      }
    }
  }
  EXPECT_EQ(ComputeVelocityCoefficient(Rectangle(1), 0.2f, 0.1f, 0), 0);
  EXPECT_EQ(ComputeVelocityCoefficient(Rectangle(1), 0, 0.1f, 0.2f), 0);
  EXPECT_EQ(ComputeVelocityCoefficient(Rectangle(1), -0.1f, 0.1f, 0.2f), 0);
}

TEST(FlowExponentTest, BisectionFindsTheExponentOfEachShape) {
  struct Case {
    CrossSection section;
    double u;
  };
  const Case cases[] = {{Rectangle(1), 1.5}, {Vee(2), 2.5}, {Parabola(0.5f), 2.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.section.ShapeCode);
    float lo = 1, hi = 3, u = 0;
    ASSERT_TRUE(BisectFlowExponent(lo, hi, u, 0.5f, c.section));
    EXPECT_NEAR(u, c.u, 2e-3);
    EXPECT_LT(std::fabs(hi - lo), 1e-3);
  }
  // A trapezoid lies between its rectangle and its V, the nearer the V the higher the head.
  float lo = 1, hi = 3, low = 0, high = 0;
  ASSERT_TRUE(BisectFlowExponent(lo, hi, low, 0.05f, Trapezoid(1, 1)));
  lo = 1, hi = 3;
  ASSERT_TRUE(BisectFlowExponent(lo, hi, high, 5.0f, Trapezoid(1, 1)));
  EXPECT_GT(low, 1.5f);
  EXPECT_LT(low, high);
  EXPECT_LT(high, 2.5f);
}

TEST(FlowExponentTest, BisectionRefusesWhatItCannotBracket) {
  float lo = 1.6f, hi = 3, u = -1;
  EXPECT_FALSE(BisectFlowExponent(lo, hi, u, 0.5f, Rectangle(1)));  // fixed point at 1 lies outside
  EXPECT_EQ(u, -1);
  lo = 1, hi = 3;
  EXPECT_FALSE(BisectFlowExponent(lo, hi, u, 0.5f, Rectangle(0)));  // no area anywhere
  lo = 1, hi = 3;
  EXPECT_FALSE(BisectFlowExponent(lo, hi, u, 0, Rectangle(1)));  // no head
}

TEST(FroudeNumberTest, RoundsTheTailwaterFroudeNumber) {
  // Fr = Q / (b y sqrt(g y)) in a rectangle.
  struct Case {
    double froude;
    int16_t rounded;
  };
  const Case cases[] = {{0.2, 0}, {0.49, 0}, {0.51, 1}, {1.3, 1}, {2.4, 2}, {2.6, 3}, {7.2, 7}};
  const CrossSection s = Rectangle(1.5f);
  for (const Case& c : cases) {
    const float y = 0.4f;
    const float Q = static_cast<float>(c.froude * 1.5 * y * std::sqrt(g * y));
    EXPECT_EQ(ComputeFroudeNumberRounded(Q, y, s), c.rounded) << c.froude;
  }
  EXPECT_EQ(ComputeFroudeNumberRounded(1, 0, s), 0);          // no area
  EXPECT_EQ(ComputeFroudeNumberRounded(1, 1.0f, Circle(1)), 99);  // full pipe: no top width
  EXPECT_EQ(ComputeFroudeNumberRounded(1, -0.2f, s), 0);      // below the bed
}

TEST(FroudeDepthTest, NewtonFindsTheApproachDepthOfTheTargetFroudeNumber) {
  FlumeRecord flume = DefaultFlume();
  flume.ChannelDepth = 5;
  struct Case {
    CrossSection approach;
    float Q, target;
    std::function<double()> depth;
  };
  const Case cases[] = {
      // Rectangle: Fr = Q / (b sqrt(g) y^1.5).
      {Rectangle(2), 0.5f, 0.25f, [] { return std::pow(0.5 / (0.25 * 2 * std::sqrt(g)), 2.0 / 3.0); }},
      {Rectangle(0.5f), 0.05f, 0.5f, [] { return std::pow(0.05 / (0.5 * 0.5 * std::sqrt(g)), 2.0 / 3.0); }},
      // V: Fr = Q sqrt(2) / (z sqrt(g) y^2.5).
      {Vee(1.5f), 0.3f, 0.25f, [] { return std::pow(0.3 * std::sqrt(2.0) / (0.25 * 1.5 * std::sqrt(g)), 0.4); }},
  };
  for (const Case& c : cases) {
    flume.Sections[ApproachSection] = c.approach;
    const float y = FindDepthForFroudeNumber(flume, c.target, c.Q);
    EXPECT_NEAR(y, c.depth(), 2e-4) << "shape " << c.approach.ShapeCode;
  }
  flume.Sections[ApproachSection] = Rectangle(2);
  EXPECT_EQ(FindDepthForFroudeNumber(flume, 0.25f, 0), 0);  // no flow: no slope to follow
  flume.Sections[ApproachSection] = Rectangle(0);
  EXPECT_EQ(FindDepthForFroudeNumber(flume, 0.25f, 1), 0);  // no area
  flume.ChannelDepth = 0;
  flume.Sections[ApproachSection] = Rectangle(2);
  EXPECT_EQ(FindDepthForFroudeNumber(flume, 0.25f, 1), 0);  // starts at depth 0
}

// ---------------------------------------------------------------- edge cases and conditions

TEST(RatingPointEdgeTest, ZeroDischargeGivesTheFirstHeadAndNothingElse) {
  const EngineContext ctx = Quiet();
  struct Case {
    CrossSection control;
    float head;
  };
  CrossSection trapezoidInCircle = Circle(1);
  trapezoidInCircle.ShapeCode = ShapeTrapezoidInCircle;
  trapezoidInCircle.BottomWidth = 0.4f;
  trapezoidInCircle.Z1 = 1;
  trapezoidInCircle.D1 = 0.2f;
  CrossSection sillInCircle = Circle(1.2f);
  sillInCircle.ShapeCode = ShapeSillInCircle;
  sillInCircle.D1 = 0.3f;
  const Case cases[] = {{Trapezoid(1, 1), 0},
                        {Vee(1), 0},
                        {Circle(0.8f), 0.72f},
                        {trapezoidInCircle, 0.7f},
                        {sillInCircle, static_cast<float>(0.9 * 1.2f - 0.3f)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control.ShapeCode);
    FlumeRecord flume = DefaultFlume();
    flume.Sections[ControlSection] = c.control;
    const HydraulicPoint p = QtoH(flume, 0, ctx);
    EXPECT_TRUE(Has(p, CondZeroDischarge));
    EXPECT_NEAR(p.HeadAtGage, c.head, 1e-6);
    EXPECT_EQ(p.CriticalDepth, 0);
    EXPECT_EQ(p.UpstreamVelocity, 0);
    EXPECT_EQ(p.VelocityCoefficient, 0);
    ExpectFinite(p);
  }
}

TEST(RatingPointEdgeTest, NoFlowOverAMovableCrestIsCheckedAtTheOperatingDepth) {
  // With nothing flowing the head stays far below the sill's limit: only the
  // zero input is wrong, not the sill.
  const EngineContext ctx = Quiet();
  FlumeRecord flume = DefaultFlume();
  flume.CrestType = MovableCrest;
  flume.OperatingDepth = 0.8f;
  flume.SillRadius = 0.2f;
  const HydraulicPoint still = QtoH(flume, 0, ctx);
  EXPECT_TRUE(Has(still, CondZeroDischarge)) << Codes(still);
  EXPECT_FALSE(Has(still, CondMovableSillTooLow)) << Codes(still);
  const HydraulicPoint dry = HtoQ(flume, 0, ctx);
  EXPECT_TRUE(Has(dry, CondZeroHead)) << Codes(dry);
  EXPECT_FALSE(Has(dry, CondMovableSillTooLow)) << Codes(dry);
  // The sill check still works when the head does pass the limit.
  EXPECT_TRUE(Has(HtoQ(flume, 0.65f, ctx), CondMovableSillTooLow));
}

TEST(RatingPointEdgeTest, PointedControlWithoutAFirstGuessStillCarriesTheFlow) {
  // Without a channel depth the search for the first head has nowhere to
  // start: the first head is 0, and a V has no width there. That must not
  // read as "no discharge".
  const EngineContext ctx = Quiet();
  FlumeRecord flume = FrictionlessFlume(Vee(1));
  flume.SillHeight = 0;
  flume.ChannelDepth = 0;
  const CriticalState s = VeeFromHead(1, 0.4);
  const HydraulicPoint p = QtoH(flume, static_cast<float>(s.Q), ctx);
  EXPECT_FALSE(Has(p, CondZeroDischarge)) << Codes(p);
  EXPECT_TRUE(Has(p, CondChannelDepthExceeded));
  EXPECT_NEAR(p.UpstreamEnergyHead / s.H, 1.0, 3e-4);
}

TEST(RatingPointEdgeTest, NegativeAndZeroInputsAreConditionsNotRoots) {
  const EngineContext ctx = Quiet();
  const FlumeRecord flume = DefaultFlume();
  for (float Q : {-0.5f, -1e-6f, 0.0f}) {
    const HydraulicPoint p = QtoH(flume, Q, ctx);
    EXPECT_TRUE(Has(p, CondZeroDischarge)) << Q;
    ExpectFinite(p);
  }
  for (float h : {-0.5f, -1e-6f, 0.0f}) {
    const HydraulicPoint p = HtoQ(flume, h, ctx);
    EXPECT_TRUE(Has(p, CondZeroHead)) << h;
    EXPECT_EQ(p.Discharge, 0);
    EXPECT_EQ(p.UpstreamVelocity, 0);
    EXPECT_EQ(p.VelocityCoefficient, 0);
    ExpectFinite(p);
  }
}

TEST(RatingPointEdgeTest, MovableCrestTooShallowForItsRadiusStopsBothRoutines) {
  const EngineContext ctx = Quiet();
  FlumeRecord flume = DefaultFlume();
  flume.CrestType = MovableCrest;
  flume.SillRadius = 0.4f;
  flume.OperatingDepth = 0.59f;  // below 1.5 radii
  const HydraulicPoint up = QtoH(flume, 0.3f, ctx);
  const HydraulicPoint down = HtoQ(flume, 0.2f, ctx);
  EXPECT_TRUE(Has(up, CondMovableDepthTooSmall));
  EXPECT_TRUE(Has(down, CondMovableDepthTooSmall));
  EXPECT_EQ(down.Discharge, 0);       // no solver pass ran
  EXPECT_EQ(down.IdealDischarge, 0);
  ExpectFinite(up);
  ExpectFinite(down);
  flume.OperatingDepth = 0.61f;
  EXPECT_FALSE(Has(QtoH(flume, 0.3f, ctx), CondMovableDepthTooSmall));
  EXPECT_FALSE(Has(HtoQ(flume, 0.2f, ctx), CondMovableDepthTooSmall));
}

// Both boxes take 0: a movable crest with no operating depth has no approach
// flow area. It is too shallow for its crest (condition 16), never a failure
// that the engine would report as a trapped error.
TEST(RatingPointEdgeTest, MovableCrestWithoutOperatingDepthIsTooShallow) {
  test::ScriptedUserInterface ui;
  EngineContext ctx = Quiet();
  ctx.ReportErrors = true;
  ctx.Host = &ui;
  const struct {
    float depth, radius;
  } cases[] = {{0, 0}, {0, 0.1f}, {-0.2f, 0}, {0.0001f, 0}};
  for (const auto& c : cases) {
    FlumeRecord flume = DefaultFlume();
    flume.CrestType = MovableCrest;
    flume.OperatingDepth = c.depth;
    flume.SillRadius = c.radius;
    const bool tooShallow = c.depth <= 0 || c.radius > 0;
    for (float Q : {0.0f, 0.05f, 0.3f}) {
      const HydraulicPoint up = QtoH(flume, Q, ctx);
      EXPECT_EQ(Has(up, CondMovableDepthTooSmall), tooShallow) << c.depth << " " << c.radius << " Q " << Q;
      EXPECT_TRUE(HasFatalErrors(up.Conditions)) << c.depth << " " << c.radius << " Q " << Q;
      ExpectFinite(up);
    }
    for (float h : {0.0f, 0.05f, 0.3f}) {
      const HydraulicPoint down = HtoQ(flume, h, ctx);
      EXPECT_EQ(Has(down, CondMovableDepthTooSmall), tooShallow) << c.depth << " " << c.radius << " h " << h;
      EXPECT_TRUE(HasFatalErrors(down.Conditions)) << c.depth << " " << c.radius << " h " << h;
      ExpectFinite(down);
    }
    for (const auto& e : ui.events) ADD_FAILURE() << c.depth << " " << c.radius << ": " << e.title << ": " << e.text;
    ui.events.clear();
  }
}

TEST(RatingPointEdgeTest, CircularThroatKeepsCriticalDepthBelowNineTenths) {
  const EngineContext ctx = Quiet();
  FlumeRecord flume = DefaultFlume();
  flume.ChannelDepth = 5;
  flume.Sections[ControlSection] = Circle(0.5f);
  const HydraulicPoint p = QtoH(flume, 1.5f, ctx);  // far more than 0.9 D can pass
  EXPECT_TRUE(Has(p, CondControlCircleFull));
  EXPECT_LE(p.CriticalDepth, static_cast<float>(0.9 * 0.5f));
  ExpectFinite(p);
}

TEST(RatingPointEdgeTest, CriticalDepthClampedToTheLimitIsNotBeyondIt) {
  // A discharge whose critical depth is exactly the clamp 0.9 D: the first
  // guess lies above it, is clamped, and the search ends there at once. The
  // diameters are chosen so that 0.9 D in single precision lies above 0.9 D.
  const EngineContext ctx = Quiet();
  std::vector<float> diameters;
  for (int i = 0; i < 2000 && diameters.size() < 6; ++i) {
    const float D = 0.3f + 0.001f * i;
    if (static_cast<float>(0.9 * D) > 0.9 * D) diameters.push_back(D);
  }
  ASSERT_FALSE(diameters.empty());
  for (float D : diameters) {
    SCOPED_TRACE(D);
    const FlumeRecord flume = FrictionlessFlume(Circle(D));
    const float limit = static_cast<float>(0.9 * D);
    int16_t flag = 0;
    const double A = ComputeFlowArea(limit, flume.Sections[ControlSection], flag);
    const double T = ComputeTopWidth(limit, flume.Sections[ControlSection], flag);
    const float Q = static_cast<float>(std::sqrt(g * A * A * A / T));
    const HydraulicPoint p = QtoH(flume, Q, ctx);
    EXPECT_EQ(p.CriticalDepth, limit);
    EXPECT_FALSE(Has(p, CondControlCircleFull)) << Codes(p);
  }
}

TEST(RatingPointEdgeTest, CriticalDepthSolverThatDoesNotSettleReportsFailure) {
  // Near the crown of a pipe the fixed point on the critical depth barely
  // contracts: 51 passes do not settle it. That is no discharge to report.
  const EngineContext ctx = Quiet();
  const FlumeRecord flume = FrictionlessFlume(Circle(1));
  float yc = static_cast<float>(0.7 * 1.1f);
  Flag16 raised = kFalse;
  ConditionFlags conditions{};
  float y1 = 0, H1 = 0;
  SolveCriticalDepthForHead(flume, 1.1f, yc, 1, 1.04f, 0, raised, conditions, y1, H1);
  EXPECT_EQ(raised, kTrue);
  EXPECT_EQ(conditions[CondSolutionFailed], kTrue);
  EXPECT_TRUE(Has(HtoQ(flume, 1.1f, ctx), CondSolutionFailed));
  // Lower in the pipe the same solver settles and raises nothing.
  yc = static_cast<float>(0.7 * 0.8f);
  raised = kFalse;
  conditions.Fill(0);
  const float Q = SolveCriticalDepthForHead(flume, 0.8f, yc, 1, 1.04f, 0, raised, conditions, y1, H1);
  EXPECT_EQ(raised, kFalse);
  EXPECT_GT(Q, 0);
  EXPECT_FLOAT_EQ(y1, 1.8f);
}

TEST(RatingPointEdgeTest, FrictionLargerThanTheHeadIsAFailedSolutionNotAnIdealDischarge) {
  // A long, very rough throat at a small head: the friction loss at the ideal
  // discharge exceeds the head itself. The ideal discharge must not come back
  // as the answer.
  const EngineContext ctx = Quiet();
  FlumeRecord flume = DefaultFlume();
  flume.ChannelDepth = 30;
  flume.ControlLength = 10;
  flume.ApproachLength = 10;
  flume.RoughnessHeight = 0.01f;
  const HydraulicPoint p = HtoQ(flume, 0.05f, ctx);
  EXPECT_TRUE(Has(p, CondSolutionFailed)) << Codes(p);
  EXPECT_TRUE(HasBlockingErrors(p.Conditions, 0.35f, flume.ChannelDepth));
  ExpectFinite(p);
}

TEST(RatingPointEdgeTest, DischargeThatNeverSettlesIsAFailedSolution) {
  // An 8 m parabolic throat, rough for its size, at a head of 35 mm: the
  // discharge swings between passes and is still unsettled after all of them.
  // The frictionless last pass is no answer: the head of that discharge is far
  // above the one asked for (54 mm against 35).
  const EngineContext ctx = Quiet();
  FlumeRecord flume = DefaultFlume();
  flume.ChannelDepth = 10;
  flume.ControlLength = 8;
  flume.ApproachLength = 10;
  flume.ConvergingLength = 0.4f;
  flume.RoughnessHeight = 0.002f;
  flume.Sections[ApproachSection].BottomWidth = 2.4f;
  flume.Sections[ControlSection] = Parabola(1);
  const HydraulicPoint p = HtoQ(flume, 0.035f, ctx);
  EXPECT_TRUE(Has(p, CondSolutionFailed)) << Codes(p);
  ExpectFinite(p);
  EXPECT_GT(QtoH(flume, p.Discharge, ctx).HeadAtGage, 1.3f * 0.035f);
  // At a head where the passes settle, the discharge is the head's own.
  const HydraulicPoint settled = HtoQ(flume, 0.06f, ctx);
  EXPECT_FALSE(Has(settled, CondSolutionFailed)) << Codes(settled);
  EXPECT_NEAR(QtoH(flume, settled.Discharge, ctx).HeadAtGage, 0.06f, 0.06f * 2e-3);
}

TEST(RatingPointEdgeTest, TailwaterEnergyCountsOnlyForSlowTailwater) {
  const EngineContext ctx = Quiet();
  for (float tailwaterWidth : {3.0f, 0.15f}) {
    FlumeRecord flume = DefaultFlume();
    flume.Sections[TailwaterSection] = Rectangle(tailwaterWidth);
    // y2 = (Q / K)^(1/u) through (0.2 m, 0.1 m3/s) and (0.5 m, 1 m3/s).
    flume.TailwaterPointLevels[1] = 0.2f;
    flume.TailwaterPointFlows[1] = 0.1f;
    flume.TailwaterPointLevels[2] = 0.5f;
    flume.TailwaterPointFlows[2] = 1;
    const float Q = 0.5f;
    const HydraulicPoint p = QtoH(flume, Q, ctx);
    SCOPED_TRACE(tailwaterWidth);
    const double u = std::log(10.0) / std::log(2.5);
    const double y2 = 0.2 * std::pow(Q / 0.1, 1 / u);
    EXPECT_NEAR(p.TailwaterDepth, y2, 1e-5);
    const double v2 = Q / (tailwaterWidth * y2);
    EXPECT_NEAR(p.TailwaterEnergyLevel, y2 + v2 * v2 / (2 * g), 1e-5);
    const double froude = v2 / std::sqrt(g * y2);
    const double level = froude < 0.5 ? y2 + v2 * v2 / (2 * g) : y2;
    EXPECT_NEAR(p.SubmergenceRatio, std::max(0.0, (level - 0.3) / p.UpstreamEnergyHead), 1e-5);
  }
}

TEST(RatingPointEdgeTest, SubmergedPointRaises21AndKeepsItsValues) {
  const EngineContext ctx = Quiet();
  FlumeRecord free = DefaultFlume();
  free.ChannelDepth = 3;
  FlumeRecord drowned = free;
  // A tailwater that stands 0.9 m deep at every discharge of interest.
  drowned.TailwaterPointLevels[1] = 0.9f;
  drowned.TailwaterPointFlows[1] = 0.1f;
  drowned.TailwaterPointLevels[2] = 0.95f;
  drowned.TailwaterPointFlows[2] = 2;
  for (float Q : {0.2f, 0.6f}) {
    SCOPED_TRACE(Q);
    const HydraulicPoint a = QtoH(free, Q, ctx);
    const HydraulicPoint b = QtoH(drowned, Q, ctx);
    EXPECT_FALSE(Has(a, CondSubmerged));
    EXPECT_TRUE(Has(b, CondSubmerged));
    EXPECT_GT(b.SubmergenceRatio, b.ModularLimit);
    EXPECT_EQ(b.HeadAtGage, a.HeadAtGage);
    EXPECT_EQ(b.UpstreamEnergyHead, a.UpstreamEnergyHead);
    EXPECT_EQ(b.ModularLimit, a.ModularLimit);
    EXPECT_GT(b.VelocityCoefficient, 1);
    const HydraulicPoint c = HtoQ(drowned, a.HeadAtGage, ctx);
    EXPECT_TRUE(Has(c, CondSubmerged));
    EXPECT_NEAR(c.Discharge / Q, 1.0, 5e-4);
  }
}

// Crafted flumes that break one rule each.
struct FatalCase {
  const char* name;
  std::function<void(FlumeRecord&)> craft;
  float Q;   // for QtoH; 0 skips it
  float h1;  // for HtoQ; 0 skips it
  int condition;
};

TEST(RatingPointConditionTest, CraftedFlumesRaiseTheirCondition) {
  const FatalCase cases[] = {
      {"approach narrower than the throat",
       [](FlumeRecord& f) {
         f.SillHeight = 0;
         f.Sections[ApproachSection] = Rectangle(0.5f);
         f.Sections[ControlSection] = Rectangle(1);
       },
       0.2f, 0.3f, CondApproachAreaSmall},
      {"tailwater channel too small for the throat",
       [](FlumeRecord& f) { f.Sections[TailwaterSection] = Rectangle(0.05f); }, 0.3f, 0.3f, CondTailwaterAreaSmall},
      {"tailwater bed far above the sill",
       [](FlumeRecord& f) { f.BedDrop = -1; }, 0.3f, 0.3f, CondMaxTailwaterNotPositive},
      {"pipe throat running nearly full",
       [](FlumeRecord& f) {
         f.ChannelDepth = 5;
         f.Sections[ControlSection] = Circle(0.5f);
       },
       1.5f, 0, CondControlCircleFull},
      {"head over the crown of a pipe throat",
       [](FlumeRecord& f) {
         f.ChannelDepth = 5;
         f.Sections[ControlSection] = Circle(0.4f);
       },
       0, 0.45f, CondControlCircleOvertopped},
      {"pipe approach running nearly full",
       [](FlumeRecord& f) {
         f.ChannelDepth = 5;
         f.SillHeight = 0.6f;
         f.Sections[ApproachSection] = Circle(1);
       },
       0.45f, 0.34f, CondApproachCircleFull},
      {"movable crest lower than the head needs",
       [](FlumeRecord& f) {
         f.CrestType = MovableCrest;
         f.OperatingDepth = 0.5f;
         f.SillRadius = 0.1f;
       },
       1.0f, 0, CondMovableSillTooLow},
      {"channel overtopped", [](FlumeRecord& f) { f.ChannelDepth = 0.6f; }, 0.8f, 0.5f, CondChannelDepthExceeded},
  };
  const EngineContext ctx = Quiet();
  for (const FatalCase& c : cases) {
    SCOPED_TRACE(c.name);
    FlumeRecord flume = DefaultFlume();
    c.craft(flume);
    if (c.Q > 0) {
      const HydraulicPoint p = QtoH(flume, c.Q, ctx);
      EXPECT_TRUE(Has(p, c.condition)) << "QtoH: " << Codes(p);
      EXPECT_TRUE(HasFatalErrors(p.Conditions));
      ExpectFinite(p);
    }
    if (c.h1 > 0) {
      const HydraulicPoint p = HtoQ(flume, c.h1, ctx);
      EXPECT_TRUE(Has(p, c.condition)) << "HtoQ: " << Codes(p);
      EXPECT_TRUE(HasFatalErrors(p.Conditions));
      ExpectFinite(p);
    }
  }
}

TEST(RatingPointConditionTest, TrappedFailureIsReportedUnderItsNameUnlessSilent) {
  // An approach without width: its area is 0 and the approach velocity
  // cannot be formed.
  FlumeRecord flume = DefaultFlume();
  flume.Sections[ApproachSection] = Rectangle(0);
  test::ScriptedUserInterface ui;
  EngineContext loud = Quiet();
  loud.ReportErrors = true;
  loud.Host = &ui;
  const HydraulicPoint p = QtoH(flume, 0.5f, loud);
  ASSERT_EQ(ui.events.size(), 1u);
  EXPECT_EQ(ui.events[0].kind, test::ShownEvent::TrappedError);
  EXPECT_EQ(ui.events[0].title, "QtoH");
  EXPECT_EQ(ui.events[0].number, ErrDivisionByZero);
  EXPECT_TRUE(Has(p, CondSolutionFailed));  // what was computed is no result
  EXPECT_GT(p.CriticalDepth, 0);            // ... but it stands
  ExpectFinite(p);

  ui.events.clear();
  EngineContext silent = loud;
  silent.ReportErrors = false;
  const HydraulicPoint q = QtoH(flume, 0.5f, silent);
  EXPECT_TRUE(ui.events.empty());
  EXPECT_TRUE(Has(q, CondSolutionFailed));

  // HtoQ leaves the failure to its caller.
  EXPECT_THROW(HtoQ(flume, 0.3f, loud), PlatformError);
  EXPECT_TRUE(ui.events.empty());
}

TEST(RatingPointConditionTest, LookupTableTailwaterIsReadWithoutReorderingTheFlume) {
  const EngineContext ctx = Quiet();
  FlumeRecord flume = DefaultFlume();
  flume.TailwaterMethod = 4;
  // Unsorted rows: (2 m3/s, 0.8 m) before (1 m3/s, 0.5 m).
  flume.TailwaterTable[1] = {0.8f, 2, kFalse, kFalse};
  flume.TailwaterTable[2] = {0.5f, 1, kFalse, kFalse};
  const FlumeRecord before = flume;
  const HydraulicPoint p = QtoH(flume, 0.5f, ctx);
  EXPECT_NEAR(p.TailwaterDepth, 0.35f, 1e-6);  // extrapolated along the two rows
  EXPECT_TRUE(flume == before);
}

// ---------------------------------------------------------------- sweeps

TEST(RatingPointSweepTest, RandomFlumesOfEveryShapeGiveFiniteValuesOrAPlatformError) {
  std::mt19937 rng(20240611);
  test::ScriptedUserInterface ui;  // trapped failures land here, never on a screen
  EngineContext ctx = Quiet();
  ctx.ReportErrors = true;
  ctx.Host = &ui;
  int platformErrors = 0, points = 0;
  for (int shape = kFirstShape; shape <= kLastShape; ++shape) {
    for (int n = 0; n < 60; ++n) {
      const FlumeRecord flume = RandomFlume(rng, shape);
      const float Q = Uniform(rng, -0.1f, 4);
      const float h = Uniform(rng, -0.1f, 2);
      SCOPED_TRACE(testing::Message() << "shape " << shape << " flume " << n << " Q " << Q << " h " << h);
      ExpectFinite(QtoH(flume, Q, ctx));
      try {
        ExpectFinite(HtoQ(flume, h, ctx));
      } catch (const PlatformError&) {
        ++platformErrors;
      }
      points += 2;
    }
  }
  // Every trapped QtoH failure came with its handler's name.
  for (const auto& e : ui.events) {
    if (e.kind == test::ShownEvent::TrappedError) {
      EXPECT_EQ(e.title, "QtoH");
    }
  }
  EXPECT_LT(platformErrors, points / 2);  // most random flumes still compute
}

}  // namespace
