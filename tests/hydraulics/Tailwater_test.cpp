/*
 * Checks the tailwater routines against independent references. ComputeNormalDepth, and the
 * Manning residual and derivative it uses, are compared with a double-precision bisection of
 * Manning's equation over closed-form channel areas. ComputeTailwaterDepth is run for method codes
 * 0 to 4 held in a FlumeRecord: plain Manning, Manning calibrated on one point, two power-curve
 * variants and a lookup table. SortLookupTable is checked for how it orders rows and moves the
 * caller's current-row index. Each solver call gets a ScriptedUserInterface that records messages
 * or a SilentUserInterface, and sweeps over odd inputs require finite results.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "support/SectionBuilders.h"
#include "hydraulics/EngineContext.h"
#include "hydraulics/Geometry.h"
#include "hydraulics/Tailwater.h"
#include "support/ScriptedUserInterface.h"

using namespace trovalin;
using namespace trovalin::test;

namespace {

// Manning's equation from closed-form area and perimeter, solved by bisection
// in double precision: an answer that owes nothing to the routines under test.
struct Channel {
  // Area and wetted perimeter as functions of depth y; BisectNormalDepth needs only these two to
  // form Manning's flow.
  std::function<double(double)> area, perimeter;
};

// Trapezoid with bottom width b and side slope z horizontal per vertical: A = y(b + zy) and P = b
// + 2y√(1+z²). With z = 0 it is a rectangle and with b = 0 a triangle, which is how those cases
// reuse it.
Channel Trapezoid(double b, double z) {
  return {[=](double y) { return y * (b + z * y); }, [=](double y) { return b + 2 * y * std::sqrt(1 + z * z); }};
}

// Pipe of diameter d filled to depth y, through the angle θ = acos(1 − 2y/d): A = d²/8 (2θ − sin
// 2θ), P = dθ. For example, y = d/2 gives θ = π/2, A = πd²/8 and P = πd/2, the half-full pipe.
// Only 0 ≤ y ≤ d is meaningful, because acos gives NaN outside that range.
Channel Pipe(double d) {
  auto theta = [=](double y) { return std::acos(1 - 2 * y / d); };
  return {[=](double y) { return d * d / 8 * (2 * theta(y) - std::sin(2 * theta(y))); },
          [=](double y) { return d * theta(y); }};
}

// Finds the depth in [lo, hi] where A (A/P)^(2/3) √s / n equals q. It assumes flow rises with
// depth across the whole bracket. A pipe's flow falls again near its crown, so the pipe cases cap
// hi at 0.9 D.
double BisectNormalDepth(const Channel& c, double q, double n, double s, double lo, double hi) {
  auto flow = [&](double y) {
    const double a = c.area(y);
    return a * std::pow(a / c.perimeter(y), 2.0 / 3.0) * std::sqrt(s) / n;
  };
  // 200 halvings shrink even a 50 m bracket far below double precision, so the midpoint of the
  // final bracket is the answer.
  for (int i = 0; i < 200; ++i) {
    const double mid = (lo + hi) / 2;
    (flow(mid) < q ? lo : hi) = mid;
  }
  return (lo + hi) / 2;
}

// ---- normal depth ----------------------------------------------------------------

TEST(NormalDepth, AgreesWithABisectionOfManningsEquation) {
  // Each case pairs a section built for the code under test with the closed-form Channel of
  // matching dimensions. s2 is the bed slope and hi is the bisection's upper bound.
  struct Case {
    const char* what;
    CrossSection s;
    Channel c;
    double q, n, s2, hi;
  };
  const Case cases[] = {
      {"rectangle 1 m, 0.5 m3/s", Section(2, 1, 0, 0), Trapezoid(1, 0), 0.5, 0.015, 0.001, 20},
      {"rectangle 3 m, 12 m3/s", Section(2, 3, 0, 0), Trapezoid(3, 0), 12, 0.025, 0.0005, 50},
      {"rectangle 0.3 m, 2 l/s", Section(2, 0.3f, 0, 0), Trapezoid(0.3, 0), 0.002, 0.012, 0.002, 5},
      {"trapezoid 1 m, 1.5:1", Section(1, 1, 1.5f, 0), Trapezoid(1, 1.5), 1, 0.02, 0.001, 20},
      {"trapezoid 0.5 m, 2:1, steep", Section(1, 0.5f, 2, 0), Trapezoid(0.5, 2), 3, 0.03, 0.02, 20},
      {"triangle 1:1", Section(3, 0, 1, 0), Trapezoid(0, 1), 0.2, 0.014, 0.003, 20},
      {"pipe 1 m, a third full or so", Section(4, 0, 0, 1), Pipe(1), 0.2, 0.013, 0.002, 0.9},
      {"pipe 1.5 m, nearly full", Section(4, 0, 0, 1.5f), Pipe(1.5), 2.4, 0.013, 0.002, 0.9 * 1.5},
      {"pipe 0.6 m, shallow", Section(4, 0, 0, 0.6f), Pipe(0.6), 0.005, 0.011, 0.001, 0.54},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::ScriptedUserInterface ui;
    // The routine takes float inputs while the reference works in doubles, so agreement is judged
    // relative to the answer at 1e-4. An empty message list shows the routine converged without
    // reporting anything.
    const double expected = BisectNormalDepth(c.c, c.q, c.n, c.s2, 0, c.hi);
    const double y = ComputeNormalDepth(static_cast<float>(c.q), static_cast<float>(c.n),
                                        static_cast<float>(c.s2), c.s, ui);
    EXPECT_NEAR(y, expected, 1e-4 * expected);
    EXPECT_TRUE(ui.Messages().empty());
  }
}

// The returned depth is measured from the outer invert, not from the inner bottom where the
// balance depth starts, hence the 0.2 added to the bisection result.
TEST(NormalDepth, ComplexTrapezoidComesBackReferredToItsOuterInvert) {
  // Equal slopes and outer walls through the inner bottom's corners make it a
  // plain 1 m, 1:1 trapezoid above the inner bottom, which sits D1 = 0.2 up.
  const CrossSection s = Section(7, 1, 1, 0, 0.6f, 1, 1, 0.2f, 0.3f);
  const double balance = BisectNormalDepth(Trapezoid(1, 1), 0.8, 0.02, 0.001, 0, 20);
  EXPECT_NEAR(ComputeNormalDepth(0.8f, 0.02f, 0.001f, s), balance + 0.2, 1e-4 * balance);
}

// Each unsolvable input must return 0 without raising a message, so bad data neither shows a
// dialog nor loops. The inputs include zero, negative or NaN discharge, zero roughness or slope,
// degenerate or failing geometry, an unknown shape code, and flows beyond what the section
// carries.
TEST(NormalDepth, RefusesWhatCannotBeSolvedAndEndsQuickly) {
  struct Case {
    const char* what;
    float q, n, s2;
    CrossSection s;
  };
  const Case cases[] = {
      {"no discharge", 0, 0.02f, 0.001f, Section(2, 1, 0, 0)},
      {"negative discharge", -1, 0.02f, 0.001f, Section(2, 1, 0, 0)},
      {"no roughness", 1, 0, 0.001f, Section(2, 1, 0, 0)},
      {"no slope", 1, 0.02f, 0, Section(2, 1, 0, 0)},
      {"NaN discharge", std::nanf(""), 0.02f, 0.001f, Section(2, 1, 0, 0)},
      // These never reach their target area: the search must give up.
      {"rectangle without width", 1, 0.02f, 0.001f, Section(2, 0, 0, 0)},
      {"trapezoid in a small circle", 50, 0.013f, 0.001f, Section(8, 0.2f, 0.5f, 0.5f, 0, 0, 0, 0.1f)},
      {"sill in a small circle", 50, 0.013f, 0.001f, Section(11, 0, 0, 0.5f, 0, 0, 0, 0.1f)},
      {"pipe without a diameter", 1, 0.013f, 0.001f, Section(4, 0, 0, 0)},
      {"geometry that fails", 1, 0.02f, 0.001f, Section(9, 0.4f, 0, 2, 0, 0, 0, 0.2f)},
      {"depth beyond any channel", 1e5f, 0.02f, 0.001f, Section(2, 0.01f, 0, 0)},
      {"unknown shape", 1, 0.02f, 0.001f, Section(15, 1, 1, 1)},
      // Far beyond its capacity the search runs down to a dry pipe, where the
      // hydraulic radius cannot be formed.
      {"pipe far beyond its capacity", 0.6f, 0.013f, 0.001f, Section(4, 0, 0, 0.5f)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::ScriptedUserInterface ui;
    EXPECT_EQ(ComputeNormalDepth(c.q, c.n, c.s2, c.s, ui), 0.0f);
    EXPECT_TRUE(ui.Messages().empty());
  }
}

// This flow is only just past the pipe's maximum, unlike the far-beyond case above. The iteration
// therefore stays inside the pipe and uses all 1000 steps. It returns its last depth, which is
// positive and below the crown, and reports once with an empty title and an OK button.
TEST(NormalDepth, PipeJustBeyondItsCapacityStaysBelowTheCrownAndSaysItDidNotConverge) {
  // A 0.5 m pipe at n 0.013, S 0.001 carries at most about 0.1285 m3/s (at
  // 0.94 D); the search wanders below the crown without a root.
  const CrossSection pipe = Section(4, 0, 0, 0.5f);
  test::ScriptedUserInterface ui;
  const float y = ComputeNormalDepth(0.13f, 0.013f, 0.001f, pipe, ui);
  EXPECT_GT(y, 0.0f);
  EXPECT_LT(y, 0.5f);
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0], "Normal depth routine did not converge after 1000 iterations.");
  EXPECT_EQ(ui.events[0].title, "");
  EXPECT_EQ(ui.events[0].buttons, MessageButtons::Ok);

  // The engine runs it quietly by handing it a silent host.
  test::ScriptedUserInterface watching;
  SilentUserInterface quiet;
  // A silent host must give the same depth bit for bit, so the interface affects only whether the
  // message is shown.
  EXPECT_EQ(ComputeNormalDepth(0.13f, 0.013f, 0.001f, pipe, quiet), y);
  EXPECT_TRUE(watching.Messages().empty());
}

// ComputeManningDerivative must be the slope of ComputeManningResidual with respect to depth. A
// central difference with h = 1e-3, taken at three depths for each shape, must agree within 0.2 %.
// Discharge is the second argument of the residual but comes after the section in the derivative.
// The flag stays 0 while the geometry succeeds.
TEST(NormalDepth, ManningDerivativeMatchesAFiniteDifferenceOfTheResidual) {
  const CrossSection sections[] = {
      Section(1, 1, 1.5f, 0), Section(2, 0.8f, 0, 0), Section(4, 0, 0, 1.2f), Section(5, 0, 0, 1),
      Section(6, 0, 0, 0.4f), Section(7, 1, 0.5f, 0, 1.5f, 3, 1, 0.2f, 0.3f),
  };
  const double h = 1e-3;
  for (const auto& s : sections) {
    for (double y : {0.1, 0.45, 0.8}) {
      SCOPED_TRACE("shape " + std::to_string(s.ShapeCode) + " at " + std::to_string(y));
      int16_t flag = 0;
      const double up = ComputeManningResidual(static_cast<float>(y + h), 1, 0.02f, 0.001f, s, flag);
      const double down = ComputeManningResidual(static_cast<float>(y - h), 1, 0.02f, 0.001f, s, flag);
      const double slope = ComputeManningDerivative(static_cast<float>(y), 0.02f, 0.001f, s, 1, flag);
      EXPECT_EQ(flag, 0);
      EXPECT_NEAR(slope, (up - down) / (2 * h), 2e-3 * std::fabs(slope));
    }
  }
  // A failing geometry gives 0 and leaves the flag raised.
  int16_t flag = 0;
  // A negative depth makes the pipe geometry fail; both routines then return 0 and set the flag to
  // -1.
  EXPECT_EQ(ComputeManningResidual(-0.1f, 1, 0.02f, 0.001f, Section(4, 0, 0, 1), flag), 0.0f);
  EXPECT_EQ(flag, -1);
  flag = 0;
  EXPECT_EQ(ComputeManningDerivative(-0.1f, 0.02f, 0.001f, Section(4, 0, 0, 1), 1, flag), 0.0f);
  EXPECT_EQ(flag, -1);
}

// Sweeps 18 sections, including ones with near-zero width, negative width or negative diameter.
// Each is run across 7 discharges, 2 roughnesses and 3 slopes. Every result must be finite and
// non-negative, whether or not a depth was found.
TEST(NormalDepth, SweepNeverGivesNaNOrInfinity) {
  const CrossSection sections[] = {
      Section(1, 1, 1.5f, 0), Section(2, 0.8f, 0, 0), Section(3, 0, 2, 0), Section(4, 0, 0, 1.2f),
      Section(5, 0, 0, 1), Section(6, 0, 0, 0.4f), Section(7, 1, 0.5f, 0, 1.5f, 3, 1, 0.2f, 0.3f),
      Section(7, 1, 2, 0, 1.2f, 1, 0.5f, 0.1f, 0.8f), Section(8, 0.6f, 0.5f, 2, 0, 0, 0, 0.3f),
      Section(9, 0.4f, 2, 2, 0, 0, 0, 0.2f), Section(10, 0.8f, 1.5f, 0.5f, 0, 0, 0, 0.5f),
      Section(11, 0, 0, 1.5f, 0, 0, 0, 0.3f), Section(12, 0, 0, 1, 0, 0, 0, 0.8f),
      Section(13, 0, 0, 0.3f, 0, 0, 0, 0.2f), Section(14, 1, 1, 0), Section(2, 1e-6f, 0, 0),
      Section(1, -1, 1, 0), Section(4, 0, 0, -1),
  };
  SilentUserInterface quiet;
  for (const auto& s : sections) {
    for (float q : {1e-6f, 1e-3f, 0.05f, 0.5f, 2.0f, 20.0f, 300.0f}) {
      for (float n : {0.01f, 0.05f}) {
        for (float slope : {1e-5f, 0.001f, 0.1f}) {
          const float y = ComputeNormalDepth(q, n, slope, s, quiet);
          ASSERT_TRUE(std::isfinite(y)) << "shape " << s.ShapeCode << " Q " << q;
          ASSERT_GE(y, 0.0f) << "shape " << s.ShapeCode << " Q " << q;
        }
      }
    }
  }
}

// ---- tailwater depth by method --------------------------------------------------------

FlumeRecord TailwaterFlume(int method, const CrossSection& tail = Section(2, 2, 0, 0)) {
  // Builds a flume for one method with the given tail section, n 0.02 and slope 0.001.
  FlumeRecord f;
  f.TailwaterMethod = static_cast<int16_t>(method);
  f.Sections[TailwaterSection] = tail;
  f.ManningN = 0.02f;
  f.BedSlope = 0.001f;
  // All 20 rows of the 1-based table start with both cells blank, so a lookup test sees only the
  // rows it fills.
  for (int r = 1; r <= 20; ++r) f.TailwaterTable[r] = {0, 0, kTrue, kTrue};
  return f;
}

// Method 0 uses the flume's own n and slope; a discharge of 0 gives no depth.
TEST(TailwaterDepth, ManningWithRoughnessAndSlope) {
  FlumeRecord f = TailwaterFlume(0, Section(1, 1.5f, 1, 0));
  const double expected = BisectNormalDepth(Trapezoid(1.5, 1), 1.7, 0.02, 0.001, 0, 20);
  EXPECT_NEAR(ComputeTailwaterDepth(f, 1.7f), expected, 1e-4 * expected);
  EXPECT_EQ(ComputeTailwaterDepth(f, 0), 0.0f);
}

// With an EngineContext, the solver's message goes to the context's Host. A default context
// reports nowhere, one with Host set receives the single non-convergence message, and the depth is
// the same either way.
TEST(TailwaterDepth, EngineContextDecidesWhereTheSolverMessageGoes) {
  // Just beyond the pipe's capacity: the solver gives up after its steps.
  FlumeRecord f = TailwaterFlume(0, Section(4, 0, 0, 0.5f));
  f.ManningN = 0.013f;
  test::ScriptedUserInterface watching;
  EngineContext silent;
  const float quiet = ComputeTailwaterDepth(f, 0.13f, silent);
  EXPECT_TRUE(watching.Messages().empty());
  test::ScriptedUserInterface told;
  EngineContext reporting;
  reporting.Host = &told;
  EXPECT_EQ(ComputeTailwaterDepth(f, 0.13f, reporting), quiet);
  EXPECT_EQ(told.Messages().size(), 1u);
}

// Method 1 fits Manning's equation through one measured level and flow, held in point 0. At the
// measured flow it must give back the measured level.
TEST(TailwaterDepth, ManningCalibratedOnOneMeasurementReproducesIt) {
  struct Case {
    const char* what;
    CrossSection s;
    float ya, qa;
  };
  const Case cases[] = {
      {"rectangle", Section(2, 2, 0, 0), 0.6f, 0.9f},
      {"trapezoid", Section(1, 1, 1.5f, 0), 0.45f, 0.3f},
      // Levels of the complex trapezoid are measured from its outer invert,
      // here 0.2 m below the inner bottom.
      {"complex trapezoid", Section(7, 1, 0.5f, 0, 1.5f, 3, 1, 0.2f, 0.3f), 0.8f, 1.1f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FlumeRecord f = TailwaterFlume(1, c.s);
    f.TailwaterPointLevels[0] = c.ya;
    f.TailwaterPointFlows[0] = c.qa;
    EXPECT_NEAR(ComputeTailwaterDepth(f, c.qa), c.ya, 1e-4 * c.ya);
  }

  // Away from the measurement: with K = A (A/P)^(2/3) / Qa the channel follows
  // Manning's equation with K for n and a slope of 1.
  FlumeRecord f = TailwaterFlume(1, Section(2, 2, 0, 0));
  f.TailwaterPointLevels[0] = 0.6f;
  f.TailwaterPointFlows[0] = 0.9f;
  // For the 2 m rectangle at 0.6 m: A = 1.2 and P = 3.2, so K = 1.2 × 0.375^(2/3) / 0.9 ≈ 0.69.
  // That K is used as n, with slope 1, to find the depth for 2.5 m³/s.
  const double a = 2 * 0.6, p = 2 + 1.2;
  const double k = a * std::pow(a / p, 2.0 / 3.0) / 0.9;
  const double expected = BisectNormalDepth(Trapezoid(2, 0), 2.5, k, 1, 0, 20);
  EXPECT_NEAR(ComputeTailwaterDepth(f, 2.5f), expected, 1e-4 * expected);

  EXPECT_EQ(ComputeTailwaterDepth(f, 0), 0.0f);

  // No measured flow, or a level where the geometry fails, gives no level.
  f.TailwaterPointFlows[0] = 0;
  EXPECT_EQ(ComputeTailwaterDepth(f, 1), 0.0f);
  FlumeRecord pipe = TailwaterFlume(1, Section(4, 0, 0, 1));
  pipe.TailwaterPointLevels[0] = -0.2f;
  pipe.TailwaterPointFlows[0] = 0.5f;
  EXPECT_EQ(ComputeTailwaterDepth(pipe, 0.5f), 0.0f);
}

// Method 2 fits Q = a y^b through points 1 and 2. Method 3 fits the same form to the rise above
// the zero-flow level in point 3, using points 4 and 5. Through (0.5, 1) and (1, 4), b = ln 4 / ln
// 2 = 2 and a = 4, so Q = 9 gives y = 1.5. Coincident, non-positive or negative points give 0.
TEST(TailwaterDepth, PowerCurves) {
  // Through (0.5, 1) and (1, 4): Q = 4 y^2, so Q = 2.25 gives 0.75.
  struct Case {
    const char* what;
    float ya, qa, yb, qb, q, expected;
  };
  const Case cases[] = {
      {"on the curve", 0.5f, 1, 1, 4, 2.25f, 0.75f},
      {"beyond the points", 0.5f, 1, 1, 4, 9, 1.5f},
      {"no flow", 0.5f, 1, 1, 4, 0, 0},
      {"equal levels", 0.5f, 1, 0.5f, 4, 2, 0},
      {"equal flows", 0.5f, 4, 1, 4, 2, 0},
      {"zero level", 0, 1, 1, 4, 2, 0},
      {"negative level", 0.5f, 1, -1, 4, 2, 0},
      {"zero flow", 0.5f, 0, 1, 4, 2, 0},
      {"negative flow", 0.5f, 1, 1, -4, 2, 0},
      {"negative discharge asked", 0.5f, 1, 1, 4, -1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FlumeRecord two = TailwaterFlume(2);
    two.TailwaterPointLevels[1] = c.ya;
    two.TailwaterPointFlows[1] = c.qa;
    two.TailwaterPointLevels[2] = c.yb;
    two.TailwaterPointFlows[2] = c.qb;
    EXPECT_NEAR(ComputeTailwaterDepth(two, c.q), c.expected, 1e-6);

    // The same curve lifted onto a zero-flow level of 0.2 m.
    FlumeRecord three = TailwaterFlume(3);
    three.TailwaterPointLevels[3] = 0.2f;
    three.TailwaterPointLevels[4] = c.ya + 0.2f;
    three.TailwaterPointFlows[4] = c.qa;
    three.TailwaterPointLevels[5] = c.yb + 0.2f;
    three.TailwaterPointFlows[5] = c.qb;
    // For method 3 a refused curve still gives 0, not 0.2. A zero discharge gives the zero-flow
    // level itself, 0.2.
    const bool refused = c.expected == 0 && c.q != 0;
    EXPECT_NEAR(ComputeTailwaterDepth(three, c.q), refused ? 0 : c.expected + 0.2, 2e-6);
  }
}

// A complete row with both cells filled. The arguments are discharge then level, the reverse of
// the stored order.
TailwaterTableRow Row(float q, float y) { return {y, q, kFalse, kFalse}; }

// Method 4 interpolates linearly between the rows that bracket the discharge and extends the end
// segments beyond the table. Rows (1, 0.5) and (2, 0.8) rise 0.3 per unit flow, so Q = 0.5 gives
// 0.35 and Q = 2.5 gives 0.95. Rows may be entered in any order. One complete row, or two with
// equal discharge, give 0.
TEST(TailwaterDepth, LookupTableInterpolatesAndExtrapolates) {
  struct Case {
    const char* what;
    std::vector<TailwaterTableRow> rows;
    float q, expected;
  };
  const std::vector<TailwaterTableRow> two = {Row(1, 0.5f), Row(2, 0.8f)};
  const std::vector<TailwaterTableRow> four = {Row(6, 1.2f), Row(0, 0), Row(3, 0.9f), Row(1, 0.5f)};
  const Case cases[] = {
      {"between", two, 1.5f, 0.65f},
      {"below the first row", two, 0.5f, 0.35f},
      {"above the last row", two, 2.5f, 0.95f},
      {"unsorted, second pair", four, 2, 0.7f},
      {"unsorted, on a row", four, 3, 0.9f},
      {"unsorted, last pair", four, 5, 1.1f},
      {"unsorted, beyond", four, 8, 1.4f},
      {"two default rows", {Row(0, 0), Row(0, 0)}, 1, 0},
      {"one complete row", {Row(1, 0.5f)}, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FlumeRecord f = TailwaterFlume(4);
    // Table rows are numbered from 1, so case row i goes to slot i + 1.
    for (size_t i = 0; i < c.rows.size(); ++i) f.TailwaterTable[static_cast<int>(i) + 1] = c.rows[i];
    EXPECT_NEAR(ComputeTailwaterDepth(f, c.q), c.expected, 1e-6);
  }

  // The flume's own table comes back sorted.
  FlumeRecord f = TailwaterFlume(4);
  for (size_t i = 0; i < four.size(); ++i) f.TailwaterTable[static_cast<int>(i) + 1] = four[i];
  ComputeTailwaterDepth(f, 1);
  EXPECT_EQ(f.TailwaterTable[1], Row(0, 0));
  EXPECT_EQ(f.TailwaterTable[2], Row(1, 0.5f));
  EXPECT_EQ(f.TailwaterTable[3], Row(3, 0.9f));
  EXPECT_EQ(f.TailwaterTable[4], Row(6, 1.2f));
}

// Codes outside 0 to 4 give 0.
TEST(TailwaterDepth, UnknownMethodGivesNoLevel) {
  for (int method : {-1, 5, 100}) {
    FlumeRecord f = TailwaterFlume(method);
    EXPECT_EQ(ComputeTailwaterDepth(f, 1), 0.0f);
  }
}

// Crosses methods 0 to 4 with four tail sections and every pair of odd values: negative, zero,
// tiny, huge, infinite and NaN. The values are placed in the roughness, the measured points and
// table rows, and six discharges are tried. Only a finite result is required.
TEST(TailwaterDepth, SweepOfOddDataNeverGivesNaNOrInfinity) {
  const float odd[] = {-1.0f, 0.0f, 1e-30f, 0.4f, 2.0f, 3e38f, std::numeric_limits<float>::infinity(),
                       std::nanf("")};
  const CrossSection tails[] = {Section(2, 2, 0, 0), Section(4, 0, 0, 1), Section(7, 1, 0.5f, 0, 1.5f, 3, 1, 0.2f, 0.3f),
                                Section(11, 0, 0, 1, 0, 0, 0, 0.2f)};
  SilentUserInterface quiet;
  for (int method = 0; method <= 4; ++method) {
    for (const auto& tail : tails) {
      for (float a : odd) {
        for (float b : odd) {
          FlumeRecord f = TailwaterFlume(method, tail);
          f.ManningN = a;
          f.BedSlope = 0.001f;
          f.TailwaterPointLevels = {a, a, b, a, b, 1.5f};
          f.TailwaterPointFlows = {b, b, a, 0, a, 4};
          f.TailwaterTable[1] = Row(a, b);
          f.TailwaterTable[2] = Row(b, a);
          f.TailwaterTable[3] = Row(1, 0.5f);
          for (float q : {-1.0f, 0.0f, 0.3f, 5.0f, 3e38f, std::nanf("")}) {
            const float y = ComputeTailwaterDepth(f, q, quiet);
            ASSERT_TRUE(std::isfinite(y)) << "method " << method << " shape " << tail.ShapeCode;
          }
        }
      }
    }
  }
}

// ---- lookup-table order -----------------------------------------------------------

TEST(SortLookupTable, BlanksRepeatedDischargesFromTheThirdRowOn) {
  // Rows start in ascending discharge; sameRows are set to 5 and blanked lists the rows that must
  // end as blank duplicates.
  struct Case {
    const char* what;
    std::vector<int> sameRows;  // rows given discharge 5
    std::vector<int> blanked;
  };
  const Case cases[] = {
      {"three in a row", {3, 4, 5}, {3, 4}},
      {"the first two", {1, 2}, {}},
      {"second and seventh", {2, 7}, {7}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TailwaterLookupTable t;
    for (int r = 1; r <= 20; ++r) t[r] = Row(static_cast<float>(r * 10), static_cast<float>(r));
    for (int r : c.sameRows) t[r].Discharge = 5;
    TailwaterLookupTable before = t;
    int16_t none = 0;
    // An index of 0 names no current row.
    SortLookupTable(t, none);
    // Blanked rows keep their values and go after the complete rows.
    int complete = 0;
    // Counts rows with neither cell blank; all but the blanked ones must stay complete.
    for (int r = 1; r <= 20; ++r) complete += t[r].LevelBlank == kFalse && t[r].DischargeBlank == kFalse;
    EXPECT_EQ(complete, 20 - static_cast<int>(c.blanked.size()));
    // Blanked rows fill the last slots in the order listed, keep their level and discharge, and
    // have both blank flags raised.
    for (size_t k = 0; k < c.blanked.size(); ++k) {
      const TailwaterTableRow& r = t[20 - static_cast<int>(c.blanked.size()) + 1 + static_cast<int>(k)];
      EXPECT_EQ(r.TailwaterLevel, before[c.blanked[k]].TailwaterLevel);
      EXPECT_EQ(r.Discharge, 5.0f);
      EXPECT_EQ(r.LevelBlank, kTrue);
      EXPECT_EQ(r.DischargeBlank, kTrue);
    }
    // The complete rows that remain must be in non-decreasing discharge order.
    for (int r = 2; r <= complete; ++r) EXPECT_LE(t[r - 1].Discharge, t[r].Discharge);
  }
}

// Sorting places complete rows first, in ascending discharge. Then come discharge-only rows, then
// level-only rows, then empty rows, each group keeping its entry order, so 7 stays ahead of 4. The
// index names the current row, 1-based, and is rewritten to wherever that row lands: here from 6
// to 1.
TEST(SortLookupTable, OrdersRowsByKindStablyAndTheIndexFollowsItsRow) {
  auto dischargeOnly = [](float q) { return TailwaterTableRow{0, q, kTrue, kFalse}; };
  auto levelOnly = [](float y) { return TailwaterTableRow{y, 0, kFalse, kTrue}; };
  const TailwaterTableRow empty{0, 0, kTrue, kTrue};
  TailwaterLookupTable t;
  t.Fill(empty);
  t[1] = levelOnly(1);
  t[2] = Row(3, 0.9f);
  t[3] = dischargeOnly(7);
  t[4] = empty;
  t[5] = Row(1, 0.5f);
  t[6] = Row(0.5f, 0.3f);  // the current row
  t[7] = levelOnly(2);
  t[8] = dischargeOnly(4);
  int16_t index = 6;
  SortLookupTable(t, index);
  const TailwaterTableRow expected[] = {Row(0.5f, 0.3f), Row(1, 0.5f), Row(3, 0.9f), dischargeOnly(7),
                                        dischargeOnly(4), levelOnly(1),  levelOnly(2)};
  for (int r = 1; r <= 7; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(t[r], expected[r - 1]);
  }
  for (int r = 8; r <= 20; ++r) EXPECT_EQ(t[r], empty);
  EXPECT_EQ(index, 1);

  // A row that moves from position 6 to 2 takes the index with it.
  TailwaterLookupTable u;
  u.Fill(empty);
  u[1] = Row(1, 0.1f);
  u[2] = Row(5, 0.5f);
  u[3] = Row(6, 0.6f);
  u[4] = Row(7, 0.7f);
  u[5] = Row(8, 0.8f);
  u[6] = Row(2, 0.2f);
  int16_t current = 6;
  SortLookupTable(u, current);
  EXPECT_EQ(current, 2);
  EXPECT_EQ(u[2], Row(2, 0.2f));
  // An index on a row that stays put, and none at all, stay as they are.
  int16_t still = 1;
  SortLookupTable(u, still);
  EXPECT_EQ(still, 1);
  int16_t none = 0;
  SortLookupTable(u, none);
  EXPECT_EQ(none, 0);
}

}  // namespace
