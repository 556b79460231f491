#include "design/AlternativeDesigns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "design/ControlSectionSizing.h"
#include "design/DesignFixtures.h"
#include "design/DesignReview.h"
#include "hydraulics/Geometry.h"
#include "support/SectionBuilders.h"

namespace trovalin {
namespace {

using designtest::DefaultFlume;
using designtest::SilentContext;
using test::Section;

// Records what the search shows and answers its question from a script.
class ScriptedSearchHost : public DesignSearchHost {
 public:
  void ShowProgress(std::string_view caption, bool step) override {
    progress.emplace_back(caption);
    steps.push_back(step);
    visible = true;
  }
  void HideProgress() override { visible = false; }
  void ShowMessage(std::string_view text, MessageIcon icon) override {
    messages.emplace_back(text);
    icons.push_back(icon);
    listedBeforeMessage.push_back(listed);
  }
  void ShowCandidates() override { listed = true; }
  bool ConfirmRetry(std::string_view text) override {
    questions.emplace_back(text);
    if (answers.empty()) return true;
    const bool a = answers.front();
    answers.pop_front();
    return a;
  }
  bool CancelRequested() override { return cancelAfter >= 0 && static_cast<int>(progress.size()) > cancelAfter; }
  void IncrementChanged(float increment) override { increments.push_back(increment); }

  std::vector<std::string> progress, messages, questions;
  std::vector<bool> steps;
  std::vector<MessageIcon> icons;
  std::vector<bool> listedBeforeMessage;  // whether the list was shown before each message
  bool listed = false;
  std::vector<float> increments;
  std::deque<bool> answers;
  int cancelAfter = -1;
  bool visible = false;
};

std::vector<float> Sills(const std::vector<FlumeRecord>& list) {
  std::vector<float> v;
  for (const FlumeRecord& f : list) v.push_back(f.SillHeight);
  return v;
}

class AlternativeDesignsTest : public ::testing::Test {
 protected:
  void SetUp() override { designtest::UseTables(); }
  DesignSearchOutcome Search(const FlumeRecord& f, float increment) {
    state = DesignSearchState();
    state.WorkingFlume = f;
    state.SearchIncrement = increment;
    return BuildAlternativeDesigns(state, host, SilentContext());
  }
  DesignSearchState state;
  ScriptedSearchHost host;
};

TEST_F(AlternativeDesignsTest, CandidatesAtMultiplesOfTheIncrement) {
  FlumeRecord working = DefaultFlume();
  working.ContractionMethod = 2;
  FlumeRecord first = working, last = working;
  first.SillHeight = 0.3f;
  last.SillHeight = 0.8f;
  std::vector<FlumeRecord> list;
  ASSERT_TRUE(GenerateCandidateDesigns(list, first, last, 0.1f, working, host));
  const std::vector<float> exact = {0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f};
  ASSERT_EQ(list.size(), exact.size());
  for (std::size_t i = 0; i < exact.size(); ++i) EXPECT_NEAR(list[i].SillHeight, exact[i], 1e-6) << i;

  // A first bound just below a multiple steps a whole increment first.
  first.SillHeight = 0.29995f;
  ASSERT_TRUE(GenerateCandidateDesigns(list, first, last, 0.1f, working, host));
  const std::vector<float> shifted = {0.29995f, 0.39995f, 0.5f, 0.6f, 0.7f, 0.8f};
  ASSERT_EQ(list.size(), shifted.size());
  for (std::size_t i = 0; i < shifted.size(); ++i) EXPECT_NEAR(list[i].SillHeight, shifted[i], 1e-6) << i;
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(AlternativeDesignsTest, EachMethodVariesItsDimension) {
  FlumeRecord working = DefaultFlume();
  std::vector<FlumeRecord> list;
  // Method 1: the trapezoid is re-cut at each sill, 2 z d wider.
  working.ContractionMethod = 1;
  FlumeRecord first = working, last = working;
  first.SillHeight = 0;
  first.Sections[ControlSection] = Section(1, 0.4f, 1, 0);
  last.SillHeight = 0.25f;
  ASSERT_TRUE(GenerateCandidateDesigns(list, first, last, 0.1f, working, host));
  ASSERT_EQ(list.size(), 4u);
  EXPECT_NEAR(list[2].SillHeight, 0.2, 1e-6);
  EXPECT_NEAR(list[2].Sections[ControlSection].BottomWidth, 0.4 + 2 * 0.2, 1e-6);
  // Method 3: the inner section rises with the sill.
  working.ContractionMethod = 3;
  working.Sections[ControlSection] = Section(7, 0.4f, 0.5f, 0, 1, 1.5f, 1, 0.1f, 0.3f);
  first = working;
  last = working;
  last.SillHeight = 0.55f;
  ASSERT_TRUE(GenerateCandidateDesigns(list, first, last, 0.1f, working, host));
  EXPECT_EQ(Sills(list).size(), 4u);  // 0.3, 0.4, 0.5, 0.55
  EXPECT_NEAR(list[2].Sections[ControlSection].D1, 0.1 + 0.2, 1e-6);
  // Method 4: the width narrows from 1 m to 0.5 m.
  working = DefaultFlume();
  working.ContractionMethod = 4;
  first = working;
  last = working;
  last.Sections[ControlSection].BottomWidth = 0.5f;
  ASSERT_TRUE(GenerateCandidateDesigns(list, first, last, 0.1f, working, host));
  ASSERT_EQ(list.size(), 6u);
  for (std::size_t i = 0; i < list.size(); ++i) {
    EXPECT_NEAR(list[i].Sections[ControlSection].BottomWidth, 1 - 0.1 * i, 1e-6) << i;
    EXPECT_EQ(list[i].SillHeight, working.SillHeight);
  }
  // ... and a circle's diameter.
  working.Sections[ControlSection] = Section(4, 0, 0, 0.8f);
  first = working;
  last = working;
  last.Sections[ControlSection].DiameterOrFocus = 0.55f;
  ASSERT_TRUE(GenerateCandidateDesigns(list, first, last, 0.1f, working, host));
  ASSERT_EQ(list.size(), 4u);  // 0.8, 0.7, 0.6, then 0.55
  EXPECT_NEAR(list[2].Sections[ControlSection].DiameterOrFocus, 0.6, 1e-6);
}

TEST_F(AlternativeDesignsTest, GenerationEndsWhereTheIncrementGivesNoStep) {
  FlumeRecord working = DefaultFlume();
  working.ContractionMethod = 2;
  FlumeRecord first = working, last = working;
  first.SillHeight = 1000;
  last.SillHeight = 1001;
  std::vector<FlumeRecord> list;
  // 1e-5 m is below the resolution of a float near 1000 m.
  ASSERT_TRUE(GenerateCandidateDesigns(list, first, last, 1e-5f, working, host));
  EXPECT_LE(list.size(), 3u);
  EXPECT_EQ(list.back().SillHeight, 1001);
  for (float bad : {0.0f, -0.1f, std::nanf(""), INFINITY}) {
    EXPECT_FALSE(GenerateCandidateDesigns(list, first, last, bad, working, host)) << bad;
    EXPECT_EQ(list.size(), 1u);
  }
  // Too many steps: the list stops at 2000 and says what it holds: the
  // least contracted design and the next 1998 multiples (1999 steps from the
  // first bound), then the far bound.
  first.SillHeight = 0;
  last.SillHeight = 10;
  ASSERT_TRUE(GenerateCandidateDesigns(list, first, last, 0.001f, working, host));
  ASSERT_EQ(list.size(), static_cast<std::size_t>(kMaximumCandidates));
  for (std::size_t i = 0; i + 1 < list.size(); ++i) ASSERT_NEAR(list[i].SillHeight, 0.001 * i, 2e-6) << i;
  EXPECT_EQ(list.back().SillHeight, 10);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0],
            "The design evaluation increment gives more than 2000 alternatives.  Only the first 1999 steps from the "
            "least contracted design and the most contracted design are evaluated; the designs between them are left "
            "out.  A larger increment covers the whole range.");
  EXPECT_EQ(host.icons[0], MessageIcon::Exclamation);
}

TEST_F(AlternativeDesignsTest, IncompatibleMethodAndShapeAreRefused) {
  struct Case {
    int16_t method;
    CrossSection control;
  };
  const Case cases[] = {{3, Section(1, 1, 1, 0)}, {3, Section(6, 0, 0, 0.4f)}, {4, Section(3, 0, 1, 0)}};
  for (const Case& c : cases) {
    host = ScriptedSearchHost();
    FlumeRecord f = DefaultFlume();
    f.ContractionMethod = c.method;
    f.Sections[ControlSection] = c.control;
    EXPECT_EQ(Search(f, 0.01f), DesignSearchOutcome::Refused);
    EXPECT_EQ(host.messages.back(), "The method of contraction adjustment and the control section shape are incompatible.");
    EXPECT_EQ(host.icons.back(), MessageIcon::None);
    EXPECT_FALSE(host.listed);
    EXPECT_FALSE(state.AlternativesValid);
    EXPECT_TRUE(state.Candidates.empty());
    EXPECT_FALSE(host.visible);
  }
  // No step to take: the search stops at once.
  host = ScriptedSearchHost();
  EXPECT_EQ(Search(DefaultFlume(), 0), DesignSearchOutcome::Refused);
  EXPECT_TRUE(state.Candidates.empty());
  EXPECT_EQ(host.progress.size(), 1u);
}

// What any search must leave: every listed acceptable row stays acceptable
// when reviewed on its own, and a refined end of the acceptable range lies
// within a twentieth of the increment of a design that is not acceptable.
void CheckAcceptableRange(const DesignSearchState& state, float increment, bool lowEndRefined = false) {
  ASSERT_FALSE(state.Candidates.empty());
  for (const DesignAlternative& c : state.Candidates) {
    DesignEvaluation e;
    CriteriaPassFlags flags;
    std::string comment;
    ReviewDesignAlternative(c.Flume, e, flags, comment, SilentContext());
    EXPECT_TRUE(IsAcceptable(flags)) << c.Flume.SillHeight;
    EXPECT_EQ(flags, c.Flags);
  }
  auto failsBeyond = [&](const FlumeRecord& end, float step) {
    FlumeRecord beyond = end;
    if (end.ContractionMethod == 1) {
      AdjustControlSectionForSill(beyond.Sections[ControlSection], end.SillHeight + step, end.SillHeight);
      beyond.SillHeight += step;
    } else if (end.ContractionMethod == 4) {
      beyond.Sections[ControlSection].BottomWidth -= step;
    } else {
      beyond.SillHeight += step;
    }
    return !IsAcceptable(ReviewCandidate(beyond, SilentContext()).Flags);
  };
  const float tolerance = increment / 20;
  EXPECT_TRUE(failsBeyond(state.Candidates.back().Flume, tolerance));
  if (lowEndRefined) {
    EXPECT_TRUE(failsBeyond(state.Candidates.front().Flume, -tolerance));
  }
}

TEST_F(AlternativeDesignsTest, DefaultFlumeSearch) {
  ASSERT_EQ(Search(DefaultFlume(), 0.01f), DesignSearchOutcome::Found);
  EXPECT_TRUE(state.AlternativesValid);
  EXPECT_FALSE(host.visible);
  EXPECT_EQ(host.progress.front(), "Building Alternative Designs...");
  EXPECT_EQ(host.progress[1].rfind("Evaluating Design Alternative 1 of ", 0), 0u) << host.progress[1];
  const std::string& lastStep = host.progress.back();
  const std::size_t of = lastStep.find(" of ");
  ASSERT_NE(of, std::string::npos);
  EXPECT_EQ(lastStep.substr(30, of - 30), lastStep.substr(of + 4)) << lastStep;
  // Only the per-candidate captions are steps a window may leave unpainted,
  // and the last of a run ("7 of 7") is none: it stands over what follows.
  for (std::size_t i = 0; i < host.progress.size(); ++i) {
    const std::string& caption = host.progress[i];
    const std::size_t at = caption.find(" of ");
    const bool last = at != std::string::npos && caption.substr(30, at - 30) == caption.substr(at + 4);
    EXPECT_EQ(host.steps[i], caption.rfind("Evaluating Design Alternative ", 0) == 0 && !last) << caption;
  }
  // No tailwater: the engine's warning about zero levels reaches the host,
  // with its exclamation icon, before anything is listed.
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].find("Discharge limits and/or tailwater data values are zero."), std::string::npos);
  EXPECT_EQ(host.icons[0], MessageIcon::Exclamation);
  EXPECT_FALSE(host.listedBeforeMessage[0]);
  EXPECT_TRUE(host.listed);
  // Nothing limits the low end; freeboard ends the range near a 0.38 m sill.
  CheckAcceptableRange(state, 0.01f);
  EXPECT_NEAR(state.Candidates.back().Flume.SillHeight, 0.379, 0.002);
  for (std::size_t i = 1; i + 1 < state.Candidates.size(); ++i)
    EXPECT_NEAR(state.Candidates[i].Flume.SillHeight, 0.01f * i, 1e-5) << i;
  // A second call keeps the list.
  const std::size_t rows = state.Candidates.size();
  EXPECT_EQ(BuildAlternativeDesigns(state, host, SilentContext()), DesignSearchOutcome::AlreadyValid);
  EXPECT_EQ(state.Candidates.size(), rows);
}

// A 0.3 m bed drop with high tailwater: the acceptable range holds the design
// whose extra freeboard equals its submergence protection, and the one whose
// head loss equals the drop.
TEST_F(AlternativeDesignsTest, IntermediateAndBedDropDesigns) {
  FlumeRecord f = DefaultFlume();
  f.BedDrop = 0.3f;
  f.TailwaterAtQmax = 0.85f;
  f.TailwaterAtQmin = 0.35f;
  f.ChannelDepth = 1.2f;
  ASSERT_EQ(Search(f, 0.05f), DesignSearchOutcome::Found);
  CheckAcceptableRange(state, 0.05f);
  const auto& c = state.Candidates;
  int intermediate = -1, bedDrop = -1;
  for (std::size_t i = 0; i < c.size(); ++i) {
    if (c[i].Comment == "Intermediate") intermediate = static_cast<int>(i);
    if (c[i].Comment == "= Bed Drop") bedDrop = static_cast<int>(i);
  }
  ASSERT_GT(intermediate, 0);
  ASSERT_GT(bedDrop, 0);
  // Each lies between neighbours on either side of its equation, and meets
  // it within what a twentieth of the increment can change.
  auto gap = [](const DesignAlternative& a) { return ExtraFreeboard(a.Evaluation) - SubmergenceProtection(a.Evaluation); };
  EXPECT_GT(gap(c[intermediate - 1]), 0);
  EXPECT_LT(gap(c[intermediate + 1]), 0);
  const float slope = (gap(c[intermediate - 1]) - gap(c[intermediate + 1])) /
                      (c[intermediate + 1].Flume.SillHeight - c[intermediate - 1].Flume.SillHeight);
  EXPECT_LT(std::fabs(gap(c[intermediate])), slope * 0.05f / 20);
  auto over = [](const DesignAlternative& a) { return AvailableHeadLoss(a.Flume, a.Evaluation) - a.Flume.BedDrop; };
  EXPECT_LT(over(c[bedDrop - 1]), 0);
  EXPECT_GT(over(c[bedDrop + 1]), 0);
  const float lossSlope = (over(c[bedDrop + 1]) - over(c[bedDrop - 1])) /
                          (c[bedDrop + 1].Flume.SillHeight - c[bedDrop - 1].Flume.SillHeight);
  EXPECT_LT(std::fabs(over(c[bedDrop])), lossSlope * 0.05f / 20);
  // Without a drop there is no such design.
  f.BedDrop = 0;
  ASSERT_EQ(Search(f, 0.05f), DesignSearchOutcome::Found);
  for (const DesignAlternative& a : state.Candidates) EXPECT_NE(a.Comment, "= Bed Drop");
}

TEST_F(AlternativeDesignsTest, SideContractionAndMovableCrest) {
  FlumeRecord f = DefaultFlume();
  f.ContractionMethod = 4;
  f.TailwaterAtQmax = 0.7f;
  ASSERT_EQ(Search(f, 0.05f), DesignSearchOutcome::Found);
  CheckAcceptableRange(state, 0.05f);
  for (const DesignAlternative& a : state.Candidates) EXPECT_EQ(a.Flume.SillHeight, f.SillHeight);

  FlumeRecord movable = DefaultFlume();
  movable.CrestType = MovableCrest;
  movable.ContractionMethod = 4;
  movable.BedDrop = 0.1f;
  FlumeRecord first, last;
  SetMovableCrestWidthBounds(movable, first, last);
  // The approach at 0.1 m is 1.2 m wide, the tailwater channel at 0.2 m 1.4 m.
  EXPECT_NEAR(first.Sections[ControlSection].BottomWidth, 1.2, 1e-6);
  EXPECT_EQ(last.Sections[ControlSection].BottomWidth, 0.001f);
  ASSERT_EQ(Search(movable, 0.05f), DesignSearchOutcome::Found);
  EXPECT_NEAR(state.Candidates.front().Flume.Sections[ControlSection].BottomWidth, 1.2, 1e-6);
}

TEST_F(AlternativeDesignsTest, NoAcceptableDesignListsEveryCandidate) {
  FlumeRecord f = DefaultFlume();
  f.TailwaterAtQmax = 0.75f;
  f.TailwaterAtQmin = 0.2f;
  f.RequiredFreeboard[2] = 60;  // freeboard fails everywhere: no pair qualifies
  ASSERT_EQ(Search(f, 0.1f), DesignSearchOutcome::NoneFound);
  EXPECT_TRUE(state.AlternativesValid);
  EXPECT_TRUE(host.questions.empty());
  EXPECT_EQ(host.messages.back(),
            "An acceptable design could not be found.  Please review the flumes that were evaluated and the warning "
            "messages in the design review summary to learn how you might modify the design to obtain an acceptable "
            "flume.");
  // The box has no icon, and comes up over the list it speaks of.
  EXPECT_EQ(host.icons.back(), MessageIcon::None);
  EXPECT_TRUE(host.listedBeforeMessage.back());
  EXPECT_GE(state.Candidates.size(), 3u);
  for (const DesignAlternative& a : state.Candidates) EXPECT_FALSE(IsAcceptable(a.Flags));
}

// Tailwater at Qmin allows only sills above about 0.357 m and freeboard only
// those below 0.379 m: no multiple of 0.1 m lies between.
FlumeRecord NarrowWindowFlume() {
  FlumeRecord f = DefaultFlume();
  f.TailwaterAtQmax = 0.1f;
  f.TailwaterAtQmin = 0.47f;
  return f;
}

TEST_F(AlternativeDesignsTest, RetryWithinTheQualifyingPair) {
  ASSERT_EQ(Search(NarrowWindowFlume(), 0.1f), DesignSearchOutcome::Found);
  ASSERT_EQ(host.questions.size(), 1u);
  EXPECT_EQ(host.questions[0],
            "An acceptable design was not found, but a range that may contain an acceptable design was identified.  "
            "The analysis will now be repeated within this range using a smaller design increment.");
  EXPECT_FLOAT_EQ(state.SearchIncrement, 0.01f);
  EXPECT_FLOAT_EQ(state.WorkingFlume.EvaluationIncrement, 0.01f);
  ASSERT_EQ(host.increments.size(), 1u);
  CheckAcceptableRange(state, 0.01f, true);
  EXPECT_GT(state.Candidates.front().Flume.SillHeight, 0.35f);
  EXPECT_LT(state.Candidates.back().Flume.SillHeight, 0.38f);
}

// The sills range from 0.09 to 0.45 m; at the largest increment the window
// allows, half the 1 m channel depth, no multiple lies between them, so the
// first list holds the two bounds alone. Neither is acceptable (tailwater at
// Qmin fails at the lower, freeboard at the upper) but together they pass.
TEST_F(AlternativeDesignsTest, RetryBetweenTheTwoBoundsAlone) {
  FlumeRecord f = DefaultFlume();
  f.ContractionMethod = 2;
  f.TailwaterAtQmax = 0.1f;
  f.TailwaterAtQmin = 0.35f;
  FlumeRecord first, last;
  SetStationaryCrestBounds(f, first, last);
  ASSERT_GT(first.SillHeight, 0);
  ASSERT_LT(last.SillHeight, 0.5f);
  ASSERT_EQ(Search(f, 0.5f), DesignSearchOutcome::Found);
  ASSERT_EQ(host.questions.size(), 1u);
  EXPECT_FLOAT_EQ(state.SearchIncrement, 0.05f);
  ASSERT_EQ(host.increments.size(), 1u);
  EXPECT_FLOAT_EQ(host.increments[0], 0.05f);
  // The first list: the two bounds; the second: the bounds and the seven
  // multiples of 0.05 m from 0.1 to 0.4 m.
  EXPECT_EQ(host.progress[2], "Evaluating Design Alternative 2 of 2");
  EXPECT_EQ(host.progress.back(), "Evaluating Design Alternative 9 of 9");
  EXPECT_GE(state.Candidates.size(), 3u);
  CheckAcceptableRange(state, 0.05f, true);
}

TEST_F(AlternativeDesignsTest, CancellingTheRetryLeavesNoList) {
  host.answers.push_back(false);
  ASSERT_EQ(Search(NarrowWindowFlume(), 0.1f), DesignSearchOutcome::Cancelled);
  EXPECT_FALSE(state.AlternativesValid);
  EXPECT_TRUE(state.Candidates.empty());
  EXPECT_TRUE(host.visible);
  EXPECT_EQ(host.progress.back(), "An acceptable design was not found.");
}

TEST(ProgressPacerTest, OneCaptionPerInterval) {
  ProgressPacer pacer(0.04);
  struct Step {
    double now;
    bool due;
  };
  const Step steps[] = {{10.0, true}, {10.001, false}, {10.039, false}, {10.041, true}, {10.06, false}, {10.2, true}};
  for (const Step& s : steps) EXPECT_EQ(pacer.Due(s.now), s.due) << s.now;
  // After another caption the next run starts with its first caption shown.
  pacer.Restart();
  EXPECT_TRUE(pacer.Due(10.201));
  EXPECT_FALSE(pacer.Due(10.202));
}

TEST_F(AlternativeDesignsTest, CancelOnTheStatusButtonStopsTheSearch) {
  host.cancelAfter = 5;
  ASSERT_EQ(Search(DefaultFlume(), 0.01f), DesignSearchOutcome::Cancelled);
  EXPECT_FALSE(state.AlternativesValid);
  EXPECT_TRUE(state.Candidates.empty());
  EXPECT_FALSE(host.visible);
  EXPECT_LE(host.progress.size(), 7u);
}

TEST_F(AlternativeDesignsTest, SeveralQualifyingPairsTakeTheLastOnce) {
  auto candidate = [](float sill, const char* criteria) {
    DesignAlternative a;
    a.Flume = DefaultFlume();
    a.Flume.SillHeight = sill;
    a.Flags = PassFlagsOf(criteria);
    return a;
  };
  // (1, 2) and (2, 3) both pass freeboard and both tailwater criteria between them.
  const std::vector<DesignAlternative> list = {candidate(0.1f, "+++--+"), candidate(0.2f, "-+++++"),
                                               candidate(0.3f, "+++--+"), candidate(0.4f, "---+-+")};
  FlumeRecord first, last;
  ASSERT_TRUE(FindRetryRange(list, first, last));
  EXPECT_EQ(first.SillHeight, 0.2f);
  EXPECT_EQ(last.SillHeight, 0.3f);
  // Froude failing in both: no pair.
  const std::vector<DesignAlternative> none = {candidate(0.1f, "+++--+"), candidate(0.2f, "-+++++"),
                                               candidate(0.3f, "+-+++-")};
  const std::vector<DesignAlternative> froude = {candidate(0.1f, "+++++-"), candidate(0.2f, "-+++--")};
  EXPECT_TRUE(FindRetryRange(none, first, last));
  EXPECT_FALSE(FindRetryRange(froude, first, last));
}

TEST_F(AlternativeDesignsTest, AFailedReviewKeepsTheCandidate) {
  FlumeRecord f = DefaultFlume();
  f.Qmax = 0;  // no head at Qmax
  const DesignAlternative a = ReviewCandidate(f, SilentContext());
  EXPECT_EQ(a.Evaluation.Criteria, "------");
  EXPECT_EQ(VerdictOf(a.Evaluation.Criteria), DesignVerdict::NotAcceptable);
  EXPECT_EQ(a.Review, kDesignReviewFailedText);
  EXPECT_EQ(a.Comment, "---");
  EXPECT_FALSE(IsAcceptable(a.Flags));
  EXPECT_EQ(a.Flume, f);
}

TEST_F(AlternativeDesignsTest, StationaryBoundsFallBackWhenSizingFails) {
  // A channel so shallow that neither target can be sized: the bounds are
  // the least and the most contraction of the method.
  FlumeRecord f = DefaultFlume();
  f.ContractionMethod = 2;
  f.ChannelDepth = 0.4f;
  FlumeRecord first, last;
  SetStationaryCrestBounds(f, first, last);
  EXPECT_NEAR(last.SillHeight, 0.4, 1e-6);
  EXPECT_LT(first.SillHeight, last.SillHeight);
}

}  // namespace
}  // namespace trovalin
