/*
 * Checks the cross-section geometry routines (top width, flow area, wetted perimeter and the
 * top-width and perimeter derivatives) against hand-worked values, against a separate wall model
 * integrated numerically, against finite differences, and against the simple shapes that some
 * compound shapes reduce to. The wrappers T, A, P, DT and DP narrow the depth to float and throw
 * away the failure flag, so the value tests see only the numbers. HalfWidth, TopOf and Integrate
 * rebuild each shape from its walls alone, and ShapeCases feeds the same sections and depths to
 * several tests. The failure tests call the routines directly to see when the shared flag is set
 * to -1 and that it is never cleared.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "support/SectionBuilders.h"
#include "hydraulics/Geometry.h"

using namespace trovalin;
using namespace trovalin::test;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Each wrapper gives the routine a fresh local flag, so a failure there leaves no trace in the
// test. The depth is passed as float, so results carry single-precision rounding, which is why the
// tolerances below start near 2e-6.
double T(double y, const CrossSection& s) {
  int16_t f = 0;
  return ComputeTopWidth(static_cast<float>(y), s, f);
}
double A(double y, const CrossSection& s) {
  int16_t f = 0;
  return ComputeFlowArea(static_cast<float>(y), s, f);
}
double P(double y, const CrossSection& s) {
  int16_t f = 0;
  return ComputeWettedPerimeter(static_cast<float>(y), s, f);
}
// The direction picks a side at a slope break: -1 follows the wall below and 1 the wall above. The
// default of 1 does not matter away from breaks.
double DT(double y, const CrossSection& s, int16_t dir = 1) {
  int16_t f = 0;
  return ComputeTopWidthDerivative(static_cast<float>(y), s, dir, f);
}
double DP(double y, const CrossSection& s, int16_t dir = 1) {
  int16_t f = 0;
  return ComputePerimeterDerivative(static_cast<float>(y), s, dir, f);
}

// ---- closed forms ---------------------------------------------------------------

struct HandValue {
  const char* what;
  CrossSection s;
  // The expected top width, area and perimeter at depth y.
  double y, t, a, p;
};

TEST(GeometryClosedForms, SimpleShapesMatchHandValues) {
  // sqrt(1 + 1.5^2) is the wall length per unit depth at side slope 1.5. For the trapezoid at y =
  // 0.4: T = 1 + 2*1.5*0.4 = 2.2, A = 0.4*(1 + 0.6) = 0.64, P = 1 + 2*0.4*r3.
  const double r3 = std::sqrt(3.25);
  const HandValue cases[] = {
      {"rectangle 2 wide", Section(2, 2, 0, 0), 0.5, 2, 1, 3},
      {"trapezoid 1 wide, 1.5:1", Section(1, 1, 1.5f, 0), 0.4, 2.2, 0.64, 1 + 0.8 * r3},
      {"triangle 2:1", Section(3, 0, 2, 0), 0.3, 1.2, 0.18, 0.6 * std::sqrt(5.0)},
      // Half full pipe: T = D, A = pi D^2 / 8, P = pi D / 2.
      {"circle half full", Section(4, 0, 0, 1), 0.5, 1, kPi / 8, kPi / 2},
      // Quarter depth: theta = 60 degrees.
      {"circle quarter depth", Section(4, 0, 0, 1), 0.25, std::sqrt(0.75),
       0.125 * (2 * kPi / 3 - std::sin(2 * kPi / 3)), kPi / 3},
      {"U above its centre", Section(5, 0, 0, 1), 1.5, 1, kPi / 8 + 1, kPi / 2 + 2},
      // F = 0.5, y = 1: x = 1, Lambda = x sqrt(F^2 + x^2) / F + F asinh(x / F).
      {"parabola", Section(6, 0, 0, 0.5f), 1, 2, 4.0 / 3.0, std::sqrt(1.25) / 0.5 + 0.5 * std::asinh(2.0)},
      {"V in rectangle, in the V", Section(14, 1, 1, 0), 0.3, 0.6, 0.09, 0.6 * std::sqrt(2.0)},
      {"V in rectangle, above it", Section(14, 1, 1, 0), 0.8, 1, 0.25 + 0.3, std::sqrt(2.0) + 0.6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A tolerance of 2e-6 times max(1, value) is absolute for values below 1 and relative above.
    // The V in rectangle at 0.8 m is the V up to the corners (0.25) plus a 1 m wide band 0.3 m
    // deep.
    EXPECT_NEAR(T(c.y, c.s), c.t, 2e-6 * std::max(1.0, c.t));
    EXPECT_NEAR(A(c.y, c.s), c.a, 2e-6 * std::max(1.0, c.a));
    EXPECT_NEAR(P(c.y, c.s), c.p, 2e-6 * std::max(1.0, c.p));
  }
}

// ---- every shape against its walls, integrated numerically ----------------------

// Half-width of the water surface at depth y above the inner bottom, drawn from
// the walls that bound it (the narrower of the inner and outer walls).
double HalfWidth(const CrossSection& s, double y) {
  // DiameterOrFocus is both the circle diameter (d) and the parabola focus (f). D1 is the sill
  // height that lifts the inner bottom of shapes 8 to 13 above the outer shape's invert.
  const double bw = s.BottomWidth, z1 = s.Z1, d = s.DiameterOrFocus, d1 = s.D1, d2 = s.D2;
  const double r = d / 2, f = d;
  // This is the half-chord of a circle h above its invert. The max returns zero width below the
  // invert or above the crown instead of the root of a negative number.
  auto circle = [&](double h) { return std::sqrt(std::max(0.0, h * (d - h))); };
  auto ushape = [&](double h) { return h < r ? circle(h) : r; };
  auto inner = [&](double yy) { return bw / 2 + z1 * yy; };
  // For the shapes on a sill, the outer shape is measured from its own invert, which lies D1 below
  // the water's zero.
  const double h = y + d1;
  switch (s.ShapeCode) {
    case 1: return bw / 2 + z1 * y;
    case 2: return bw / 2;
    case 3: return z1 * y;
    case 4: return circle(y);
    case 5: return ushape(y);
    case 6: return std::sqrt(2 * f * y);
    case 7: {
      // The inner wall follows Z1 up to D2 and then Z2 from the width it reached there. The outer
      // wall starts at OuterWidth/2 on a bottom D1 lower and widens by Z3. The water fills the
      // narrower of the two.
      const double in = y <= d2 ? inner(y) : inner(d2) + s.Z2 * (y - d2);
      const double out = s.OuterWidth / 2.0 + s.Z3 * (y + d1);
      return std::min(in, out);
    }
    case 8: return std::min(inner(y), circle(h));
    case 9: return std::min(inner(y), ushape(h));
    case 10: return std::min(inner(y), std::sqrt(2 * f * h));
    case 11: return circle(h);
    case 12: return ushape(h);
    case 13: return std::sqrt(2 * f * h);
    // The V widens by Z1 until it meets the rectangle's walls at half the bottom width.
    case 14: return std::min(z1 * y, bw / 2);
  }
  // Unknown shape codes give no width, as the routines are expected to do for bad codes.
  return 0;
}

// Depth at which a closed section is full (the water cannot rise further).
double TopOf(const CrossSection& s) {
  // Only the circle and the two shapes set inside a circle (8 and 11) close. For 8 and 11 the
  // crown lies D - D1 above the sill. Open shapes return a height that min() never reaches.
  if (s.ShapeCode == 4) return s.DiameterOrFocus;
  if (s.ShapeCode == 8 || s.ShapeCode == 11) return s.DiameterOrFocus - s.D1;
  return 1e30;
}

struct Integrated {
  double t, a, p;
};

// Area by the midpoint rule over the half-width, perimeter as the length of
// the wall polyline plus the bottom.
Integrated Integrate(const CrossSection& s, double y) {
  // Integration stops at the crown, so a full circle keeps the area pi r^2 at any greater depth.
  // Its top width is then taken as zero.
  const double top = TopOf(s);
  const double end = std::min(y, top);
  const int n = 20000;
  const double dy = end / n;
  double area = 0, walls = 0;
  double prev = HalfWidth(s, 0);
  for (int i = 0; i < n; ++i) {
    // This is the midpoint rule on the full width, 2 * half-width, over 20000 strips.
    area += 2 * HalfWidth(s, (i + 0.5) * dy) * dy;
    const double next = HalfWidth(s, (i + 1) * dy);
    // Each strip adds the straight length between successive wall points on both sides. The hypot
    // stays finite where a circle's wall is vertical at its invert and crown.
    walls += 2 * std::hypot(dy, next - prev);
    prev = next;
  }
  // The bottom is twice the half-width at zero depth, which is zero for a V, a circle or a
  // parabola.
  return {y >= top ? 0 : 2 * HalfWidth(s, y), area, 2 * HalfWidth(s, 0) + walls};
}

struct ShapeCase {
  const char* what;
  CrossSection s;
  // The depths stay clear of slope breaks because both the midpoint rule and central differences
  // smear a kink.
  std::vector<double> depths;  // away from the slope breaks
};

std::vector<ShapeCase> ShapeCases() {
  return {
      {"1 trapezoid", Section(1, 1.2f, 1.5f, 0), {0.1, 0.5, 1.3}},
      {"2 rectangle", Section(2, 0.8f, 0, 0), {0.05, 0.7, 2}},
      {"3 V", Section(3, 0, 2, 0), {0.1, 0.6, 1.5}},
      {"4 circle", Section(4, 0, 0, 1.2f), {0.05, 0.3, 0.6, 0.9, 1.15}},
      {"5 U", Section(5, 0, 0, 1), {0.1, 0.3, 0.7, 1.5}},
      {"6 parabola", Section(6, 0, 0, 0.4f), {0.05, 0.5, 2}},
      // Inner Z1 to D2 = 0.3, Z2 to yB = 0.6, then the outer Z3.
      {"7 layout 2", Section(7, 1, 0.5f, 0, 1.5f, 3, 1, 0.2f, 0.3f), {0.1, 0.45, 1.0}},
      // Inner Z1 meets the outer Z3 at yA = 0.5, below D2.
      {"7 layout 3", Section(7, 1, 1.5f, 0, 1.5f, 1, 0.5f, 0.5f, 0.8f), {0.2, 0.8, 1.5}},
      // Inner Z1 to D2 = 0.25, Z2 to yB = 0.5, then Z3.
      {"7 layout 4", Section(7, 1, 1.5f, 0, 2, 2, 0.5f, 0.25f, 0.25f), {0.1, 0.4, 0.9}},
      {"7 layout 4, Z2 inside Z3", Section(7, 1, 1.5f, 0, 2, 0.25f, 0.5f, 0.25f, 0.25f), {0.1, 0.6, 2}},
      {"7 layout 1", Section(7, 3, 1, 0, 1, 1, 1, 0.5f, 0.2f), {0.1, 0.5, 1}},
      {"8 trapezoid in circle", Section(8, 0.6f, 0.5f, 2, 0, 0, 0, 0.3f), {0.1, 0.4, 1.0, 1.3, 1.6, 2.0}},
      {"9 trapezoid meets the U's circle", Section(9, 0.4f, 2, 2, 0, 0, 0, 0.2f), {0.1, 0.6, 1.5}},
      {"9 trapezoid meets the U's walls", Section(9, 0.4f, 0.3f, 2, 0, 0, 0, 0.2f), {0.5, 1.5, 3.5}},
      {"9 sill above the U's centre", Section(9, 0.5f, 0.5f, 1, 0, 0, 0, 0.6f), {0.2, 1.0}},
      {"9 flat walls above the centre", Section(9, 0.9f, 10, 1, 0, 0, 0, 0.95f), {0.002, 0.2}},
      {"10 trapezoid in parabola", Section(10, 0.8f, 1.5f, 0.5f, 0, 0, 0, 0.5f), {0.1, 0.8, 2}},
      {"11 sill in circle", Section(11, 0, 0, 1.5f, 0, 0, 0, 0.3f), {0.2, 0.8, 1.1, 1.5}},
      {"12 sill in U", Section(12, 0, 0, 1, 0, 0, 0, 0.2f), {0.1, 0.5, 1.2}},
      {"12 sill above the U's centre", Section(12, 0, 0, 1, 0, 0, 0, 0.8f), {0.2, 1}},
      {"13 sill in parabola", Section(13, 0, 0, 0.3f, 0, 0, 0, 0.2f), {0.1, 1}},
      {"14 V in rectangle", Section(14, 1, 1, 0), {0.2, 0.8}},
  };
}

// The 1e-5 relative tolerance is looser than the hand-value test because the integrated model
// carries its own discretisation error.
TEST(GeometryModel, EveryShapeMatchesItsWallsIntegrated) {
  for (const auto& c : ShapeCases()) {
    for (double y : c.depths) {
      SCOPED_TRACE(std::string(c.what) + " at y = " + std::to_string(y));
      const Integrated m = Integrate(c.s, y);
      // 32-bit results: a few units in the last place, plus the integration error.
      EXPECT_NEAR(T(y, c.s), m.t, 1e-5 * std::max(1.0, m.t));
      EXPECT_NEAR(A(y, c.s), m.a, 1e-5 * std::max(1.0, m.a));
      EXPECT_NEAR(P(y, c.s), m.p, 1e-5 * std::max(1.0, m.p));
    }
  }
}

TEST(GeometryModel, AreaGrowsByTheTopWidth) {
  const double h = 1e-3;
  for (const auto& c : ShapeCases()) {
    for (double y : c.depths) {
      // Within 2h of a closed crown, the difference would straddle the point where area stops
      // growing and the top width falls to zero.
      if (std::fabs(y - TopOf(c.s)) < 2 * h) continue;  // the closed top is a break
      SCOPED_TRACE(std::string(c.what) + " at y = " + std::to_string(y));
      // A central difference of area with h = 1e-3 should equal the top width, since dA/dy = T for
      // any section.
      const double slope = (A(y + h, c.s) - A(y - h, c.s)) / (2 * h);
      EXPECT_NEAR(slope, T(y, c.s), 2e-3 * std::max(1.0, T(y, c.s)));
    }
  }
}

TEST(GeometryDerivatives, MatchFiniteDifferencesForShapesOneToSeven) {
  const double h = 1e-3;
  for (const auto& c : ShapeCases()) {
    // Only shapes 1 to 7 have derivatives formed (the next test shows the rest return zero).
    // Depths at or above a closed top are skipped.
    if (c.s.ShapeCode > 7) continue;
    for (double y : c.depths) {
      if (y >= TopOf(c.s)) continue;
      SCOPED_TRACE(std::string(c.what) + " at y = " + std::to_string(y));
      const double dt = (T(y + h, c.s) - T(y - h, c.s)) / (2 * h);
      const double dp = (P(y + h, c.s) - P(y - h, c.s)) / (2 * h);
      EXPECT_NEAR(DT(y, c.s), dt, 3e-3 * std::max(1.0, std::fabs(dt)));
      EXPECT_NEAR(DP(y, c.s), dp, 3e-3 * std::max(1.0, std::fabs(dp)));
    }
  }
}

TEST(GeometryDerivatives, ShapesWithASillAndTheVInRectangleFormNone) {
  for (const auto& c : ShapeCases()) {
    if (c.s.ShapeCode < 8) continue;
    SCOPED_TRACE(c.what);
    int16_t flag = 0;
    // Shapes 8 and up return zero for both derivatives in either direction, and they do so without
    // raising the flag.
    EXPECT_EQ(ComputeTopWidthDerivative(0.3f, c.s, 1, flag), 0.0f);
    EXPECT_EQ(ComputePerimeterDerivative(0.3f, c.s, -1, flag), 0.0f);
    EXPECT_EQ(flag, 0);
  }
}

// ---- compound shapes that are simple ones in disguise ---------------------------

struct Reduction {
  const char* what;
  CrossSection compound, simple;
  // Every case shown uses offset 0. The field lets a compound section's depth be shifted onto the
  // simple one.
  double offset;  // depth of the compound section's bottom above the simple one's
};

TEST(GeometryReductions, CompoundShapesAgreeWithTheSimpleShapeTheyBecome) {
  // In the first case the outer half-width at the inner bottom is 0.3 + 1*0.2 = 0.5, equal to the
  // inner half-width. The walls therefore line up into a plain trapezoid of bottom 1 and slope 1.
  // In the second case the outer walls, at 0.5 + 0.5 = 1, lie inside the inner ones at 1.5, so the
  // section is a trapezoid 2 wide.
  const Reduction cases[] = {
      // All slopes 1 and the outer walls passing through the inner bottom's corners.
      {"complex trapezoid, equal slopes", Section(7, 1, 1, 0, 0.6f, 1, 1, 0.2f, 0.3f), Section(1, 1, 1, 0), 0},
      {"complex trapezoid, inner bottom wider than outer", Section(7, 3, 1, 0, 1, 1, 1, 0.5f, 0.2f),
       Section(1, 2, 1, 0), 0},
      // Walls so steep they never leave the inner trapezoid's Z1 within reach.
      {"complex trapezoid, inner walls inside to any height", Section(7, 1, 0.5f, 0, 4, 0.5f, 1, 0.1f, 0.3f),
       Section(1, 1, 0.5f, 0), 0},
      {"sill in circle on the invert", Section(11, 0, 0, 1.4f, 0, 0, 0, 0), Section(4, 0, 0, 1.4f), 0},
      {"sill in U on the invert", Section(12, 0, 0, 1.4f, 0, 0, 0, 0), Section(5, 0, 0, 1.4f), 0},
      {"sill in parabola at the vertex", Section(13, 0, 0, 0.6f, 0, 0, 0, 0), Section(6, 0, 0, 0.6f), 0},
      {"V in rectangle below its corners", Section(14, 10, 1.5f, 0), Section(3, 0, 1.5f, 0), 0},
      {"trapezoid in U meeting the walls, below them", Section(9, 0.4f, 0.3f, 2, 0, 0, 0, 0.2f),
       Section(1, 0.4f, 0.3f, 0), 0},
      {"trapezoid in circle below the meeting height", Section(8, 0.6f, 0.5f, 2, 0, 0, 0, 0.3f),
       Section(1, 0.6f, 0.5f, 0), 0},
  };
  for (const auto& c : cases) {
    for (double y : {0.05, 0.2, 0.35, 0.7}) {
      SCOPED_TRACE(std::string(c.what) + " at y = " + std::to_string(y));
      // The trapezoids inside circles and U's are trapezoids only below their
      // meeting heights, which lie above 0.7 m in these two cases.
      EXPECT_NEAR(T(y, c.compound), T(y + c.offset, c.simple), 2e-6);
      EXPECT_NEAR(A(y, c.compound), A(y + c.offset, c.simple), 2e-6);
      EXPECT_NEAR(P(y, c.compound), P(y + c.offset, c.simple), 2e-6);
    }
  }
}

// ---- edges -----------------------------------------------------------------------

TEST(GeometryEdges, ClosedCircleStaysFullAboveItsCrown) {
  const CrossSection c = Section(4, 0, 0, 1.6f);
  const double r = 0.8;
  for (double y : {1.6, 1.7, 5.0}) {
    SCOPED_TRACE(y);
    // Above the crown, a full circle reports no top width, the whole area pi r^2 and the whole
    // circumference 2 pi r.
    EXPECT_EQ(T(y, c), 0);
    EXPECT_NEAR(A(y, c), kPi * r * r, 1e-6);
    EXPECT_NEAR(P(y, c), 2 * kPi * r, 1e-6);
  }
}

TEST(GeometryEdges, ContinuousAcrossTheCentreOfUShapes) {
  struct Case {
    const char* what;
    CrossSection s;
    double at;  // depth of the U's centre
  };
  const Case cases[] = {
      {"U", Section(5, 0, 0, 1.2f), 0.6},
      {"sill in U", Section(12, 0, 0, 1.2f, 0, 0, 0, 0.2f), 0.4},
      {"trapezoid fitting inside the U", Section(9, 0.4f, 2, 2, 0, 0, 0, 0.2f), 0.8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Depths 1e-5 either side of the centre, where the U switches from circle to straight walls,
    // must agree to 1e-4. For the trapezoid in a U, the centre lies r - D1 = 1 - 0.2 = 0.8 above
    // the sill.
    const double e = 1e-5;
    EXPECT_NEAR(T(c.at - e, c.s), T(c.at + e, c.s), 1e-4);
    EXPECT_NEAR(A(c.at - e, c.s), A(c.at + e, c.s), 1e-4);
    EXPECT_NEAR(P(c.at - e, c.s), P(c.at + e, c.s), 1e-4);
  }
  const CrossSection u = Section(5, 0, 0, 1.2f);
  // At the centre of a 1.2 m U: T = D = 1.2, A = pi*0.6^2/2, P = pi*0.6.
  EXPECT_NEAR(T(0.6, u), 1.2, 1e-6);
  EXPECT_NEAR(A(0.6, u), kPi * 0.36 / 2, 1e-6);
  EXPECT_NEAR(P(0.6, u), kPi * 0.6, 1e-6);
}

TEST(GeometryEdges, SillInUAtOrAboveItsCentreIsARectangle) {
  // D = 1, D1 = 0.8, water 1 m above the invert.
  const CrossSection s = Section(12, 0, 0, 1, 0, 0, 0, 0.8f);
  // The sill top at 0.8 lies above the centre at 0.5, so the water sits between the vertical walls
  // 1 apart. At 0.2 m this gives A = 0.2 and P = 1 + 2*0.2 = 1.4.
  EXPECT_NEAR(T(0.2, s), 1, 1e-6);
  EXPECT_NEAR(A(0.2, s), 0.2, 1e-6);
  EXPECT_NEAR(P(0.2, s), 1.4, 1e-6);
  // Just below the centre the circular terms still apply, and they join up.
  const CrossSection below = Section(12, 0, 0, 1, 0, 0, 0, 0.49999f);
  const CrossSection at = Section(12, 0, 0, 1, 0, 0, 0, 0.5f);
  for (double h : {0.7, 1.5}) {
    // Both sections are compared at the same water level h above the invert, so depth above the
    // sill is h minus each D1.
    EXPECT_NEAR(A(h - 0.49999, below), A(h - 0.5, at), 1e-4);
    EXPECT_NEAR(P(h - 0.49999, below), P(h - 0.5, at), 1e-4);
  }
}

TEST(GeometryEdges, ComplexTrapezoidLayoutFourKeepsInnerWallsAndWidthAtD2) {
  const CrossSection s = Section(7, 1, 1.5f, 0, 2, 0.25f, 0.5f, 0.2f, 0.3f);
  // The width at D2 is 1 + 2*1.5*0.3 = 1.9. Above D2 it grows at Z2 = 0.25, because the outer wall
  // at 1 + 0.5*(y + 0.2) stays wider at every depth: at y = 10 it is 6.1 against 3.375.
  const double atD2 = 1 + 2 * 1.5 * 0.3;
  EXPECT_NEAR(T(0.3, s), atD2, 1e-6);
  EXPECT_NEAR(T(0.3 - 1e-6, s), atD2, 1e-5);
  EXPECT_NEAR(T(10, s), atD2 + 2 * 0.25 * 9.7, 1e-4);
}

TEST(GeometryEdges, NegativeDepthHasNoWidthAndBadShapeCodesGiveNothing) {
  for (const auto& c : ShapeCases()) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(T(-0.1, c.s), 0);
  }
  // Code 0, code 15 just past the last shape and a negative code all give zero from every routine,
  // without raising the flag.
  for (int code : {0, 15, -3}) {
    SCOPED_TRACE(code);
    CrossSection s = Section(1, 1, 1, 1, 1, 1, 1, 0.1f, 0.1f);
    s.ShapeCode = static_cast<int16_t>(code);
    int16_t flag = 0;
    EXPECT_EQ(ComputeTopWidth(0.5f, s, flag), 0.0f);
    EXPECT_EQ(ComputeFlowArea(0.5f, s, flag), 0.0f);
    EXPECT_EQ(ComputeWettedPerimeter(0.5f, s, flag), 0.0f);
    EXPECT_EQ(ComputeTopWidthDerivative(0.5f, s, 1, flag), 0.0f);
    EXPECT_EQ(ComputePerimeterDerivative(0.5f, s, 1, flag), 0.0f);
    EXPECT_EQ(flag, 0);
  }
  // The complex trapezoid gives nothing at all below its inner bottom.
  const CrossSection s7 = Section(7, 1, 0.5f, 0, 1.5f, 3, 1, 0.2f, 0.3f);
  // Below the inner bottom, area, perimeter and both derivatives are zero for the complex
  // trapezoid. These go through the wrappers, so the flag is not checked here.
  EXPECT_EQ(A(-0.1, s7), 0);
  EXPECT_EQ(P(-0.1, s7), 0);
  EXPECT_EQ(DT(-0.1, s7), 0);
  EXPECT_EQ(DP(-0.1, s7), 0);
}

// ---- the complex trapezoid's tie rules -----------------------------------------

TEST(GeometryComplexTrapezoid, DerivativesChooseTheWallAtABreak) {
  struct Case {
    const char* what;
    CrossSection s;
    float y;
    int16_t direction;
    double dtSlope, dpSlope;  // wall slopes the two derivatives take
  };
  // Layout 2: Z1 0.5 to D2 0.3, Z2 3 to yB 0.6, Z3 1.
  const CrossSection l2 = Section(7, 1, 0.5f, 0, 1.5f, 3, 1, 0.2f, 0.3f);
  // Layout 3: Z1 1.5 meets Z3 0.5 at yA 0.5. (Break heights here are exact in
  // binary, so the depth given equals the break the routine forms.)
  const CrossSection l3 = Section(7, 1, 1.5f, 0, 1.5f, 1, 0.5f, 0.5f, 0.8f);
  // Layout 4: Z1 1.5 to D2 0.25, Z2 2 to yB 0.5, Z3 0.5.
  const CrossSection l4 = Section(7, 1, 1.5f, 0, 2, 2, 0.5f, 0.25f, 0.25f);
  // yA = D2 = 0.5 exactly: Z1 2 then Z3 1 (layout 3) or Z2 0.5 (layout 4).
  const CrossSection tie = Section(7, 1, 2, 0, 2, 0.5f, 1, 0, 0.5f);
  // Each case gives the wall slope z that each derivative is expected to follow, and the loop
  // turns it into DT = 2z and DP = 2*sqrt(1 + z^2). For layout 2 at D2 from above, z = 3 gives DT
  // = 6 and DP = 2*sqrt(10). With direction 0 the wall above is taken.
  const Case cases[] = {
      {"layout 2 at D2, below", l2, 0.3f, -1, 0.5, 0.5},
      {"layout 2 at D2, above", l2, 0.3f, 1, 3, 3},
      {"layout 2 at D2, no direction", l2, 0.3f, 0, 3, 3},
      {"layout 2 at yB, below", l2, 0.6f, -1, 3, 3},
      {"layout 2 at yB, above", l2, 0.6f, 1, 1, 1},
      {"layout 3 at yA, below", l3, 0.5f, -1, 1.5, 1.5},
      {"layout 3 at yA, above", l3, 0.5f, 1, 0.5, 1.5},
      {"layout 4 at D2, below", l4, 0.25f, -1, 1.5, 1.5},
      {"layout 4 at D2, above", l4, 0.25f, 1, 2, 1.5},
      {"layout 4 at yB, above", l4, 0.5f, 1, 0.5, 2},
      {"yA at D2, above", tie, 0.5f, 1, 1, 2},
      {"yA at D2, below", tie, 0.5f, -1, 2, 2},
      {"yA at D2, just over it, below", tie, 0.6f, -1, 1, 1},
      {"yA at D2, just over it, above", tie, 0.6f, 1, 1, 0.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(DT(c.y, c.s, c.direction), 2 * c.dtSlope, 1e-6);
    EXPECT_NEAR(DP(c.y, c.s, c.direction), 2 * std::sqrt(1 + c.dpSlope * c.dpSlope), 1e-6);
  }
}

// ---- failures --------------------------------------------------------------------

TEST(GeometryFailures, GiveZeroAndRaiseTheFlagOnlyWhereTheyShould) {
  struct Case {
    const char* what;
    CrossSection s;
    float y;
  };
  // Each of these sections or depths makes the area and the perimeter fail: they return zero and
  // set the flag to -1.
  const Case cases[] = {
      {"circle below its invert", Section(4, 0, 0, 1), -0.1f},
      {"U below its invert", Section(5, 0, 0, 1), -0.1f},
      {"circle of no diameter", Section(4, 0, 0, 0), 0},
      {"trapezoid in U with vertical inner walls", Section(9, 0.4f, 0, 2, 0, 0, 0, 0.2f), 0.5f},
      {"trapezoid in parabola with vertical inner walls", Section(10, 0.4f, 0, 0.5f, 0, 0, 0, 0.5f), 0.5f},
      {"V in rectangle with vertical walls", Section(14, 1, 0, 0), 0.5f},
      {"sill above the circle", Section(11, 0, 0, 1, 0, 0, 0, 1.2f), 0.1f},
      {"trapezoid on a sill above the circle", Section(8, 0.2f, 1, 1, 0, 0, 0, 1.2f), 0.1f},
      {"sill below the invert", Section(13, 0, 0, 0.5f, 0, 0, 0, -0.1f), 0.3f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int16_t flag = 0;
    EXPECT_EQ(ComputeFlowArea(c.y, c.s, flag), 0.0f);
    EXPECT_EQ(flag, -1);
    flag = 0;
    EXPECT_EQ(ComputeWettedPerimeter(c.y, c.s, flag), 0.0f);
    EXPECT_EQ(flag, -1);
  }

  // The top width and dP/dy fail silently; dT/dy raises the flag.
  struct DerivativeCase {
    const char* what;
    CrossSection s;
    float y;
  };
  // At a circle's invert or crown and at a parabola's vertex the wall is vertical, so dT/dy has no
  // finite value.
  const DerivativeCase slopes[] = {
      {"circle at its invert", Section(4, 0, 0, 1), 0},
      {"circle at its crown", Section(4, 0, 0, 1), 1},
      {"U at its invert", Section(5, 0, 0, 1), 0},
      {"parabola at its vertex", Section(6, 0, 0, 0.5f), 0},
  };
  for (const auto& c : slopes) {
    SCOPED_TRACE(c.what);
    int16_t flag = 0;
    EXPECT_EQ(ComputePerimeterDerivative(c.y, c.s, 1, flag), 0.0f);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(ComputeTopWidthDerivative(c.y, c.s, 1, flag), 0.0f);
    EXPECT_EQ(flag, -1);
  }
  int16_t flag = 0;
  // A top width that cannot be formed is returned as zero and leaves the flag untouched.
  EXPECT_EQ(ComputeTopWidth(0.5f, Section(9, 0.4f, 0, 2, 0, 0, 0, 0.2f), flag), 0.0f);
  EXPECT_EQ(ComputeTopWidth(0.1f, Section(11, 0, 0, 1, 0, 0, 0, 1.2f), flag), 0.0f);
  EXPECT_EQ(flag, 0);
}

TEST(GeometryFailures, TheFlagIsNeverReset) {
  // A successful call never writes 0 back. A caller must clear the flag before a series of calls
  // and read it after.
  int16_t flag = -1;
  const CrossSection s = Section(1, 1, 1, 0);
  EXPECT_GT(ComputeFlowArea(0.5f, s, flag), 0.0f);
  EXPECT_GT(ComputeWettedPerimeter(0.5f, s, flag), 0.0f);
  EXPECT_GT(ComputeTopWidthDerivative(0.5f, s, 1, flag), 0.0f);
  EXPECT_EQ(flag, -1);
  // One flag collects the failure of any of several calls.
  flag = 0;
  ComputeFlowArea(0.5f, s, flag);
  // The circle below its invert fails, and the success that follows does not undo the -1.
  ComputeFlowArea(-0.5f, Section(4, 0, 0, 1), flag);
  ComputeFlowArea(0.5f, s, flag);
  EXPECT_EQ(flag, -1);
}

// ---- helpers -----------------------------------------------------------------------

TEST(GeometryHelpers, ArcCosAndArcSinh) {
  EXPECT_EQ(ArcCos(1.0f), 0.0f);
  // 3.1415927f is pi rounded to float. The ends of the domain are expected to come out exactly.
  EXPECT_EQ(ArcCos(-1.0f), 3.1415927f);
  for (float x : {-0.999f, -0.5f, 0.0f, 0.3f, 0.9999f}) {
    SCOPED_TRACE(x);
    EXPECT_NEAR(ArcCos(x), std::acos(static_cast<double>(x)), 2e-7);
    // Inputs up to ±40 exercise ArcSinh well outside the range where asinh(x) is close to x.
    EXPECT_NEAR(ArcSinh(x * 40), std::asinh(x * 40.0), 2e-6);
  }
  // Arguments outside [-1, 1] throw rather than being clamped.
  EXPECT_THROW(ArcCos(1.0001f), std::exception);
  EXPECT_THROW(ArcCos(-1.5f), std::exception);
}

TEST(GeometryHelpers, SectionsDifferInAnyField) {
  const CrossSection base = Section(1, 1, 1, 1, 2, 3, 1, 0.2f, 0.2f);
  EXPECT_FALSE(SectionsDiffer(base, base));
  for (int field = 0; field < 9; ++field) {
    SCOPED_TRACE(field);
    CrossSection other = base;
    switch (field) {
      case 0: other.ShapeCode = 2; break;
      // The float step above 1 is about 1.19e-7, so 1 + 1e-6 is a distinct value and must count as
      // a difference.
      case 1: other.BottomWidth += 1e-6f; break;
      case 2: other.Z1 = 1.5f; break;
      // The rest are values a simple trapezoid does not use.
      case 3: other.DiameterOrFocus = 0.5f; break;
      case 4: other.OuterWidth = 0; break;
      case 5: other.Z2 = 2; break;
      case 6: other.Z3 = 4; break;
      case 7: other.D1 = 0.25f; break;
      case 8: other.D2 = 0.1f; break;
    }
    // The comparison must be symmetric and must cover all nine fields, including those a given
    // shape ignores.
    EXPECT_TRUE(SectionsDiffer(base, other));
    EXPECT_TRUE(SectionsDiffer(other, base));
  }
}

// ---- sweeps ------------------------------------------------------------------------

TEST(GeometrySweep, NoShapeEverGivesNaNOrInfinity) {
  // Dimensions run from negative through zero and tiny to 1e30. Depths include NaN and infinity.
  const float dims[] = {-1.0f, 0.0f, 1e-7f, 0.3f, 1.0f, 2.5f, 1e30f};
  const float depths[] = {-2.0f, -1e-7f, 0.0f, 1e-6f, 0.1f, 0.5f, 1.0f, 3.0f, 1e6f, 3e38f,
                          std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()};
  // Shape codes 0 and 15 fall outside the valid shapes and are swept along with the rest.
  for (int shape = 0; shape <= 15; ++shape) {
    // Vary the dimensions a few at a time so every layout and branch is met.
    for (float a : dims)
      for (float b : dims)
        for (float c : {0.0f, 0.2f, 0.6f, 1.5f}) {
          // The diameter or focus is a + b, or 1 when that sum is not positive. The other
          // dimensions take the signed values as they come, and D1 equals c.
          const CrossSection s = Section(shape, a, b, a + b > 0 ? a + b : 1.0f, b, a, c, c, 0.3f);
          for (float y : depths) {
            for (int16_t dir : {-1, 1}) {
              int16_t flag = 0;
              const float v[] = {ComputeTopWidth(y, s, flag), ComputeFlowArea(y, s, flag),
                                 ComputeWettedPerimeter(y, s, flag),
                                 ComputeTopWidthDerivative(y, s, dir, flag),
                                 ComputePerimeterDerivative(y, s, dir, flag)};
              // Each of the five results must be finite for every section, depth and direction.
              // ASSERT stops the test at the first value that is not.
              for (float x : v) ASSERT_TRUE(std::isfinite(x)) << "shape " << shape << " y " << y;
            }
          }
        }
  }
}

}  // namespace
