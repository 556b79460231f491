#include "design/ControlSectionSizing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "design/DesignFixtures.h"
#include "hydraulics/Geometry.h"
#include "hydraulics/RatingEngine.h"
#include "support/SectionBuilders.h"

namespace trovalin {
namespace {

using test::Section;

float Top(float y, const CrossSection& s) {
  int16_t flag = 0;
  return ComputeTopWidth(y, s, flag);
}
float Area(float y, const CrossSection& s) {
  int16_t flag = 0;
  return ComputeFlowArea(y, s, flag);
}

void ExpectFinite(const FlumeRecord& f) {
  const CrossSection& c = f.Sections[ControlSection];
  const float values[] = {f.SillHeight, c.BottomWidth, c.Z1, c.DiameterOrFocus, c.OuterWidth, c.Z2, c.Z3, c.D1, c.D2};
  for (float v : values) EXPECT_TRUE(std::isfinite(v)) << v;
}

class ControlSectionSizingTest : public ::testing::Test {
 protected:
  void SetUp() override { designtest::UseTables(); }
};

TEST_F(ControlSectionSizingTest, ExtendToTheBed) {
  struct Case {
    CrossSection section;
    float sill;
    CrossSection expected;
    float expectedSill;
  };
  const Case cases[] = {
      // Plain trapezoids: the walls reach the bed, or meet first.
      {Section(1, 1, 1, 0), 0.3f, Section(1, 0.4f, 1, 0), 0},
      {Section(1, 0.4f, 1, 0), 0.3f, Section(1, 0, 1, 0), 0.1f},
      {Section(2, 0.5f, 0, 0), 0.3f, Section(2, 0.5f, 0, 0), 0},
      // Inner trapezoids are lowered by D1 (or until their walls meet).
      {Section(7, 0.6f, 0.5f, 0, 1, 1.5f, 1, 0.25f, 0.3f), 0.4f, Section(7, 0.35f, 0.5f, 0, 1, 1.5f, 1, 0, 0.55f), 0.15f},
      {Section(8, 0.2f, 1, 1.5f, 0, 0, 0, 0.25f), 0.4f, Section(8, 0, 1, 1.5f, 0, 0, 0, 0.15f), 0.3f},
      {Section(11, 0, 0, 1, 0, 0, 0, 0.25f), 0.4f, Section(11, 0, 0, 1, 0, 0, 0, 0), 0.15f},
      {Section(3, 0, 1, 0), 0.3f, Section(3, 0, 1, 0), 0.3f},
      {Section(14, 0.8f, 1, 0, 0, 0, 0, 0.1f), 0.3f, Section(14, 0.8f, 1, 0, 0, 0, 0, 0.1f), 0.3f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.section.ShapeCode);
    CrossSection out;
    float outSill = -1;
    ExtendControlSectionToBed(c.section, out, c.sill, outSill);
    EXPECT_NEAR(outSill, c.expectedSill, 1e-6);
    EXPECT_NEAR(out.BottomWidth, c.expected.BottomWidth, 1e-6);
    EXPECT_NEAR(out.D1, c.expected.D1, 1e-6);
    EXPECT_NEAR(out.D2, c.expected.D2, 1e-6);
    EXPECT_EQ(out.ShapeCode, c.expected.ShapeCode);
  }
}

TEST_F(ControlSectionSizingTest, SillRiseConvertsOpenShapes) {
  struct Case {
    CrossSection section;
    int16_t shape;
  };
  // A D1 left over in the unused field is no sill.
  const Case cases[] = {{Section(4, 0, 0, 1.2f, 0, 0, 0, 0.4f), ShapeSillInCircle},
                        {Section(5, 0, 0, 1.2f), ShapeSillInUShape},
                        {Section(6, 0, 0, 0.4f), ShapeSillInParabola}};
  for (const Case& c : cases) {
    CrossSection s = c.section;
    AdjustControlSectionForSill(s, 0.45f, 0.3f);
    EXPECT_EQ(s.ShapeCode, c.shape);
    EXPECT_NEAR(s.D1, 0.15f, 1e-6);
    EXPECT_EQ(s.DiameterOrFocus, c.section.DiameterOrFocus);
  }
  // A V cut 0.2 m above its point is a trapezoid as wide as the V there.
  CrossSection v = Section(3, 0, 1.5f, 0);
  AdjustControlSectionForSill(v, 0.5f, 0.3f);
  EXPECT_EQ(v.ShapeCode, ShapeSimpleTrapezoid);
  EXPECT_NEAR(v.BottomWidth, 2 * 1.5 * 0.2, 1e-6);
  EXPECT_EQ(v.Z1, 1.5f);
  EXPECT_EQ(v.D1, 0);
  // A cut in the vertical part of a U leaves a rectangle as wide as the U.
  CrossSection u = Section(9, 0.3f, 1, 1, 0, 0, 0, 0.2f);
  AdjustControlSectionForSill(u, 1.0f, 0.3f);
  EXPECT_EQ(u.ShapeCode, ShapeRectangular);
  EXPECT_FLOAT_EQ(u.BottomWidth, 1);
  EXPECT_EQ(u.D1, 0);
}

// Whatever the shape, the section cut at a higher sill must keep the outline
// above the cut: its width at depth y is the old width at y + d, and its area
// to y is the old area between d and y + d.
TEST_F(ControlSectionSizingTest, SillRiseKeepsTheOutlineAboveTheCut) {
  struct Case {
    const char* name;
    CrossSection section;
    float rise;
  };
  const Case cases[] = {
      {"trapezoid", Section(1, 0.5f, 1.5f, 0), 0.2f},
      {"V", Section(3, 0, 2, 0), 0.25f},
      {"circle", Section(4, 0, 0, 1.4f), 0.3f},
      {"parabola", Section(6, 0, 0, 0.4f), 0.2f},
      {"complex, within the lower walls", Section(7, 0.4f, 0.5f, 0, 1.5f, 1, 2, 0.2f, 0.5f), 0.3f},
      {"complex, past the lower walls", Section(7, 0.4f, 0.5f, 0, 1.5f, 1, 2, 0.2f, 0.5f), 0.7f},
      {"complex, inner wider than outer", Section(7, 0.4f, 0.5f, 0, 0.2f, 2.5f, 0.2f, 0.1f, 0.3f), 0.5f},
      {"complex, on the outer walls", Section(7, 0.2f, 3, 0, 1, 2, 0.5f, 0.4f, 0.6f), 0.5f},
      {"trapezoid in circle", Section(8, 0.3f, 1, 1.5f, 0, 0, 0, 0.2f), 0.3f},
      {"trapezoid in circle, past its walls", Section(8, 0.3f, 1, 1.5f, 0, 0, 0, 0.2f), 0.8f},
      {"trapezoid in U", Section(9, 0.3f, 1, 1.5f, 0, 0, 0, 0.2f), 0.3f},
      {"trapezoid in parabola", Section(10, 0.3f, 0.5f, 0.4f, 0, 0, 0, 0.25f), 0.2f},
      {"V in rectangle, below the point", Section(14, 1.2f, 1, 0), 0.25f},
      {"V in rectangle, above the point", Section(14, 1.2f, 1, 0), 0.8f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CrossSection cut = c.section;
    AdjustControlSectionForSill(cut, 0.3f + c.rise, 0.3f);
    for (float y : {0.05f, 0.2f, 0.45f, 0.9f, 1.3f}) {
      EXPECT_NEAR(Top(y, cut), Top(y + c.rise, c.section), 2e-5) << "width at " << y;
      EXPECT_NEAR(Area(y, cut), Area(y + c.rise, c.section) - Area(c.rise, c.section), 2e-5) << "area at " << y;
    }
  }
}

TEST_F(ControlSectionSizingTest, LeastAndMostContraction) {
  FlumeRecord f = designtest::DefaultFlume();
  f.ChannelDepth = 2;
  f.Sections[ControlSection] = Section(7, 0.6f, 0.5f, 0, 1, 1.5f, 1, 0.25f, 0.3f);
  struct Case {
    int16_t method;
    float sill;
    float d1;
  };
  // Method 3 lowers sill and D1 together: D1 runs out first at 0.25, or the
  // sill meets 2 % of the channel depth (0.04) first.
  const Case least[] = {{1, 0.3f, 0.25f}, {2, 0.04f, 0.25f}, {3, 0.05f, 0}};
  for (const Case& c : least) {
    FlumeRecord g = f;
    g.ContractionMethod = c.method;
    SetMinimumContraction(g);
    EXPECT_NEAR(g.SillHeight, c.sill, 1e-6) << c.method;
    EXPECT_NEAR(g.Sections[ControlSection].D1, c.d1, 1e-6) << c.method;
  }
  FlumeRecord lowSill = f;
  lowSill.ContractionMethod = 3;
  lowSill.SillHeight = 0.1f;
  SetMinimumContraction(lowSill);
  EXPECT_NEAR(lowSill.SillHeight, 0.04f, 1e-6);
  EXPECT_NEAR(lowSill.Sections[ControlSection].D1, 0.19f, 1e-6);
  FlumeRecord raised = f;
  raised.ContractionMethod = 3;
  raised.SillHeight = 0.01f;  // below 2 %: raised to it, D1 grows alike
  SetMinimumContraction(raised);
  EXPECT_NEAR(raised.SillHeight, 0.04f, 1e-6);
  EXPECT_NEAR(raised.Sections[ControlSection].D1, 0.28f, 1e-6);

  const Case most[] = {{2, 2, 0.25f}, {3, 2, 1.95f}};
  for (const Case& c : most) {
    FlumeRecord g = f;
    g.ContractionMethod = c.method;
    SetMaximumContraction(g);
    EXPECT_NEAR(g.SillHeight, c.sill, 1e-6) << c.method;
    EXPECT_NEAR(g.Sections[ControlSection].D1, c.d1, 1e-6) << c.method;
  }

  // Side contraction: widths to 0 (and 0.95 of the approach at the sill), diameters
  // to a tenth or twice the depth above the sill; a V becomes a trapezoid.
  FlumeRecord v = f;
  v.ContractionMethod = 4;
  v.Sections[ControlSection] = Section(3, 0, 1, 0);
  SetMinimumContraction(v);
  EXPECT_EQ(v.Sections[ControlSection].ShapeCode, ShapeSimpleTrapezoid);
  EXPECT_NEAR(v.Sections[ControlSection].BottomWidth, 0.95 * (1 + 2 * 0.3), 1e-6);
  SetMaximumContraction(v);
  EXPECT_EQ(v.Sections[ControlSection].BottomWidth, 0);
  FlumeRecord circle = f;
  circle.ContractionMethod = 4;
  circle.Sections[ControlSection] = Section(4, 0, 0, 1);
  SetMinimumContraction(circle);
  EXPECT_NEAR(circle.Sections[ControlSection].DiameterOrFocus, 2 * 1.7, 1e-6);
  SetMaximumContraction(circle);
  EXPECT_NEAR(circle.Sections[ControlSection].DiameterOrFocus, 0.17, 1e-6);
  FlumeRecord fixed = f;
  fixed.ContractionMethod = 1;
  fixed.Sections[ControlSection] = Section(4, 0, 0, 1);
  SetMaximumContraction(fixed);
  EXPECT_EQ(fixed.SillHeight, 2);
  EXPECT_EQ(fixed.Sections[ControlSection].ShapeCode, ShapeSillInCircle);
  EXPECT_NEAR(fixed.Sections[ControlSection].D1, 1.7, 1e-6);
}

// A 2 m deep channel with the default 1 m trapezoidal approach and Qmax 1 m3/s.
FlumeRecord DeepFlume(int16_t method, const CrossSection& control) {
  FlumeRecord f = designtest::DefaultFlume();
  f.ChannelDepth = 2;
  f.ContractionMethod = method;
  f.Sections[ControlSection] = control;
  return f;
}

CrossSection OpenControl(int shape) {
  switch (shape) {
    case 2: return Section(2, 1, 0, 0);
    case 3: return Section(3, 0, 2, 0);
    case 6: return Section(6, 0, 0, 0.4f);
    case 10: return Section(10, 0.6f, 0.5f, 0.4f, 0, 0, 0, 0.25f);
    case 13: return Section(13, 0, 0, 0.4f, 0, 0, 0, 0.25f);
    case 11: return Section(11, 0, 0, 2.4f, 0, 0, 0, 0.1f);
    case 14: return Section(14, 1.2f, 3, 0);
    default: return Section(shape, 0.6f, 0.5f, 2.4f, 1, 1.5f, 1, 0.25f, 0.3f);  // pipes well above the water
  }
}

// The independent check: the engine, given the sized flume, must carry Qmax
// with the approach water where the sizing aimed it.
TEST_F(ControlSectionSizingTest, SizedDesignsCarryQmaxAtTheTargetDepth) {
  for (int16_t method = 1; method <= 4; ++method) {
    for (int shape = 1; shape <= 14; ++shape) {
      // The shapes each method offers in the designs window.
      if (method == 3 && shape < 7) continue;
      if (method == 4 && shape == 3) continue;
      SCOPED_TRACE("method " + std::to_string(method) + " shape " + std::to_string(shape));
      int sized = 0;
      // A pipe narrowed from the sides only stays clear of its crown at low targets.
      const bool pipe = method == 4 && (shape == ShapeCircle || shape == ShapeSillInCircle);
      for (float y : pipe ? std::vector<float>{0.85f, 0.9f} : std::vector<float>{1.1f, 1.4f}) {
        const FlumeRecord f = DeepFlume(method, OpenControl(shape));
        FlumeRecord out;
        const int16_t result = SizeControlSection(y, f, out);
        ExpectFinite(out);
        if (result != SizingDone) continue;
        ++sized;
        const HydraulicPoint pt = QtoH(out, out.Qmax, designtest::SilentContext());
        const float depth = pt.HeadAtGage + out.SillHeight;
        EXPECT_NEAR(depth, y, 0.02 * y) << "target " << y;
        if (method == 4) {
          EXPECT_EQ(out.SillHeight, f.SillHeight);
        } else if (method == 1) {
          EXPECT_GE(out.SillHeight, f.SillHeight);
        }
      }
      EXPECT_GT(sized, 0);
    }
  }
}

TEST_F(ControlSectionSizingTest, ResultCodes) {
  FlumeRecord out;
  // 0 and 1: a 0.6 m trapezoid is too narrow for 0.9 m of water at its
  // present sill; method 1 may not lower the sill, so it stays at the limit.
  const FlumeRecord narrow = DeepFlume(1, OpenControl(1));
  EXPECT_EQ(SizeControlSection(1.1f, narrow, out), SizingDone);
  EXPECT_GT(out.SillHeight, 0.3f);
  EXPECT_EQ(SizeControlSection(0.9f, narrow, out), SizingAtLimit);
  EXPECT_EQ(out.SillHeight, 0.3f);

  // 2: method 4 wants a negative bottom width for a steep-walled trapezoid.
  const FlumeRecord steep = DeepFlume(4, Section(1, 0.1f, 1.9f, 0));
  EXPECT_EQ(SizeControlSection(1.1f, steep, out), SizingZeroWidth);
  EXPECT_EQ(out.Sections[ControlSection].BottomWidth, 0);

  // 4: 0.5 m of water in the approach at Qmax is too fast, and no water at all
  // has no approach area; the copy stays as it was.
  const FlumeRecord f = DeepFlume(2, OpenControl(1));
  EXPECT_EQ(SizeControlSection(0.5f, f, out), SizingApproachTooFast);
  EXPECT_EQ(out, f);
  EXPECT_EQ(SizeControlSection(0, f, out), SizingApproachTooFast);
  EXPECT_EQ(out, f);
  FlumeRecord noApproach = f;
  noApproach.Sections[ApproachSection] = Section(2, 0, 0, 0);
  EXPECT_EQ(SizeControlSection(1.1f, noApproach, out), SizingApproachTooFast);
  EXPECT_EQ(out, noApproach);

  // 5: a throat wider than the approach, refused before anything changes.
  const FlumeRecord wide = DeepFlume(4, Section(2, 5, 0, 0));
  EXPECT_EQ(SizeControlSection(1.1f, wide, out), SizingTooWide);
  EXPECT_EQ(out, wide);

  // 6: a trapezoid in a parabola whose ratios never agree at 0.9 m.
  const FlumeRecord parabola = DeepFlume(4, OpenControl(10));
  EXPECT_EQ(SizeControlSection(0.9f, parabola, out), SizingNoAgreement);
  EXPECT_EQ(out.SillHeight, parabola.SillHeight);
  ExpectFinite(out);
}

// A U-shaped throat whose sill stands a few millimetres below the target
// level: after the first iteration the velocity coefficient has no solution.
// Going on with the first iteration's ratio shrank the throat to a hundredth
// of a micrometre, which dams the water kilometres high, and called that sized.
TEST_F(ControlSectionSizingTest, AnUnsolvableVelocityCoefficientFailsTheSizing) {
  FlumeRecord f = DeepFlume(4, Section(5, 0, 0, 2));
  f.SillHeight = 0.56f;
  f.Qmax = 0.3f;
  FlumeRecord out;
  EXPECT_EQ(SizeControlSection(0.566f, f, out), SizingNoAgreement);
  EXPECT_EQ(out, f);
  // Around it, whatever is called sized carries Qmax at the target.
  for (float sill : {0.55f, 0.56f, 0.565f}) {
    for (float diameter : {1.0f, 2.0f, 2.7f}) {
      for (float q : {0.3f, 0.32f}) {
        f = DeepFlume(4, Section(5, 0, 0, diameter));
        f.SillHeight = sill;
        f.Qmax = q;
        if (SizeControlSection(0.566f, f, out) != SizingDone) continue;
        const HydraulicPoint pt = QtoH(out, out.Qmax, designtest::SilentContext());
        EXPECT_NEAR(pt.HeadAtGage + out.SillHeight, 0.566f, 0.02 * 0.566) << sill << " " << diameter << " " << q;
      }
    }
  }
}

TEST_F(ControlSectionSizingTest, VelocityCoefficientBalancesContinuityAndEnergy) {
  // At the solution the two area ratios agree: continuity (Fr^2 W t / Cv^2)^(1/3)
  // and energy sqrt((2u - 1) t (Cv^(1/u) - 1) / Cv^2).
  for (float u : {1.5f, 1.8f, 2.5f}) {
    for (float Fr : {0.1f, 0.3f, 0.5f}) {
      float ratio = 0, Cv = 1.05f;
      ASSERT_TRUE(SolveVelocityCoefficient(ratio, Cv, u, Fr, 0.8f));
      const double t = std::pow(2.0 * u / (2 * u - 1), 2 * u);
      const double ak = std::cbrt(Fr * Fr * 0.8 * t / (Cv * Cv));
      const double ae = std::sqrt((2 * u - 1) * t * (std::pow(Cv, 1.0 / u) - 1) / (Cv * Cv));
      EXPECT_NEAR(ak, ae, 0.01 * ae) << u << " " << Fr;
      EXPECT_NEAR(ratio, (ak + ae) / 2, 0.01 * ae);
      EXPECT_GT(Cv, 1);
    }
  }
  // u = 0.5 has no energy form: a run-time failure, reported as false.
  float ratio = 0.3f, Cv = 1.1f;
  EXPECT_FALSE(SolveVelocityCoefficient(ratio, Cv, 0.5f, 0.3f, 0.8f));
}

TEST_F(ControlSectionSizingTest, DischargeExponentOfSimpleShapes) {
  // Q ~ H^u: 1.5 for a rectangle, 2.5 for a V, 2 for a parabola.
  struct Case {
    CrossSection section;
    float u;
  };
  const Case cases[] = {{Section(2, 1, 0, 0), 1.5f}, {Section(3, 0, 1, 0), 2.5f}, {Section(6, 0, 0, 0.5f), 2.0f}};
  for (const Case& c : cases) EXPECT_NEAR(ComputeDischargeExponent(c.section, 2, 0.5f, 0.3f, 0.3f), c.u, 0.002);
  // A sill raised 0.2 m in a fixed V: the flow area above it is a trapezoid.
  const float trapezoid = ComputeDischargeExponent(Section(3, 0, 1, 0), 2, 0.5f, 0.5f, 0.3f);
  EXPECT_GT(trapezoid, 1.5f);
  EXPECT_LT(trapezoid, 2.5f);
  // No section above the sill: no exponent.
  EXPECT_EQ(ComputeDischargeExponent(Section(2, 0, 0, 0), 2, 0.5f, 0.3f, 0.3f), 0);
}

TEST_F(ControlSectionSizingTest, RandomFlumesNeverHangNorLeaveNonFiniteDimensions) {
  std::mt19937 rng(20261216);
  auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  int sized = 0;
  for (int i = 0; i < 3000; ++i) {
    FlumeRecord f = designtest::DefaultFlume();
    f.ChannelDepth = uniform(0.2f, 4);
    f.SillHeight = uniform(-0.2f, 1.5f);
    f.Qmax = uniform(0, 5);
    f.ContractionMethod = static_cast<int16_t>(rng() % 5);
    f.Sections[ApproachSection] = Section(1 + static_cast<int>(rng() % 14), uniform(-0.5f, 3), uniform(0, 3),
                                          uniform(0, 3), uniform(0, 3), uniform(0, 3), uniform(0, 3), uniform(0, 1),
                                          uniform(0, 1));
    f.Sections[ControlSection] = Section(1 + static_cast<int>(rng() % 14), uniform(-0.5f, 3), uniform(0, 3),
                                         uniform(0, 3), uniform(0, 3), uniform(0, 3), uniform(0, 3), uniform(-0.2f, 1),
                                         uniform(0, 1));
    FlumeRecord out;
    const int16_t result = SizeControlSection(uniform(-0.5f, 4), f, out);
    EXPECT_TRUE(result == 0 || result == 1 || result == 2 || result == 4 || result == 5 || result == 6) << result;
    ExpectFinite(out);
    if (result == 0) ++sized;
    FlumeRecord most = f, least = f;
    SetMaximumContraction(most);
    SetMinimumContraction(least);
    ExpectFinite(most);
    ExpectFinite(least);
    CrossSection extended;
    float sill = 0;
    ExtendControlSectionToBed(f.Sections[ControlSection], extended, f.SillHeight, sill);
    EXPECT_TRUE(std::isfinite(sill));
    if (HasFailure()) {
      ADD_FAILURE() << "flume " << i;
      break;
    }
  }
  EXPECT_GT(sized, 30);
}

}  // namespace
}  // namespace trovalin
