// A design whose water at Qmax stands above the channel: its review's
// submergence protection counts the friction loss of the point, as the
// tailwater energy balance does. The figures are worked out in
// hydraulics/OverflowPointLosses_test.cpp: the largest modular tailwater is
// 0.666 m deep, 0.141 m above the 0.525 m expected (0.148 m if the loss were
// left out).
#include <gtest/gtest.h>

#include <string>

#include "design/DesignEvaluation.h"
#include "design/DesignFixtures.h"
#include "design/DesignReview.h"
#include "hydraulics/Conditions.h"
#include "support/SectionBuilders.h"
#include "support/NewFlume.h"

namespace trovalin {
namespace {

TEST(OverflowingDesignReviewTest, SubmergenceProtectionAtQmaxCountsTheFrictionLoss) {
  designtest::UseTables();
  FlumeRecord f = designtest::DefaultFlume();
  f.ChannelDepth = 0.5f;
  f.ApproachLength = 2;
  f.ConvergingLength = 0.9f;
  f.ControlLength = 1;
  f.DivergingSlope = 6;
  f.SillHeight = 0.15f;
  f.ExpansionStyle = 1;
  f.BedDrop = 0;
  f.Sections[ApproachSection] = test::Rectangle(1);
  f.Sections[ControlSection] = test::Rectangle(0.5f);
  f.Sections[TailwaterSection] = test::Rectangle(1);
  f.Qmin = 0.01829f;
  f.Qmax = 0.4026f;
  test::SetTailwaterCurve(f, 0.01829f, 0.1035f, 0.4026f, 0.525f);
  f.TailwaterAtQmin = 0.1035f;
  f.TailwaterAtQmax = 0.525f;

  DesignEvaluation e;
  CriteriaPassFlags flags{};
  std::string comment;
  const std::string review = BuildBriefDesignReview(f, e, flags, comment, designtest::SilentContext());
  EXPECT_NEAR(SubmergenceProtectionAtQmax(e), 0.141, 0.0005);
  EXPECT_NE(review.find("Submergence Protection @ Qmax = " + LengthText(0.141f)), std::string::npos) << review;
}

}  // namespace
}  // namespace trovalin
