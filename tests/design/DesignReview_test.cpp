/*
 * Tests the brief review, the candidate review and the full report against golden text files.
 * Further tests cover the criteria string and pass flags the reviews fill, decimal-comma output,
 * the decimals of the brief's discharges, an unreachable accuracy allowance, improvement advice
 * under each verdict, and the handling of failed evaluations. The fixture keeps the evaluation,
 * flags and comment as members, which Brief and Candidate pass by reference. Both helpers set the
 * comment to "old" first, so a test can see that the review replaced it. The report's printed date
 * is masked before comparison, since it changes from run to run.
 */
#include "design/DesignReview.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "design/DesignFixtures.h"
#include "design/DesignReviewReport.h"
#include "model/AppState.h"
#include "platform/CheckedMath.h"

namespace trovalin {
namespace {

using designtest::DefaultFlume;
using designtest::SilentContext;

std::string Golden(const std::string& name) {
  // Reads in binary so the files' \r\n line ends stay intact. A missing file yields an empty
  // string, which GoldenTexts rejects.
  std::ifstream in(std::string(TROVALIN_FIXTURES_DIR) + "/design/" + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The report's date is the only text that changes from run to run.
std::string MaskDate(std::string text) {
  const std::size_t at = text.find("Printed: ");
  if (at == std::string::npos) return text;
  const std::size_t end = text.find("\r\n", at);
  // Keeps "Printed: ", nine characters, and replaces the rest of that line: "Printed: X\r\nY"
  // becomes "Printed: <date>\r\nY".
  return text.substr(0, at + 9) + "<date>" + text.substr(end);
}

// The design of the golden "failing" texts: tailwater above what the flume
// allows at both discharges and a converging transition too short for the sill.
FlumeRecord FailingFlume() {
  // Tailwater at both discharges and a short converging transition give the criteria string
  // "+++--+".
  FlumeRecord f = DefaultFlume();
  f.TailwaterAtQmax = 0.9f;
  f.TailwaterAtQmin = 0.5f;
  f.ConvergingLength = 0.5f;
  return f;
}

FlumeRecord MovableFlume() {
  // The default design with a movable crest, used for the golden movable texts and the movable
  // freeboard advice.
  FlumeRecord f = DefaultFlume();
  f.CrestType = MovableCrest;
  return f;
}

class DesignReviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    designtest::UseTables();
    // User name and version caption are set to fixed values before every test, so the golden
    // comparisons see the same application state.
    App().UserName = "Tester";
    App().VersionCaption = "Trovalin 1.06.0006";
  }
  std::string Brief(const FlumeRecord& f) {
    // Set before each review so tests can check that the review overwrote it.
    comment = "old";
    return BuildBriefDesignReview(f, evaluation, flags, comment, SilentContext());
  }
  std::string Candidate(const FlumeRecord& f) {
    comment = "old";
    return ReviewDesignAlternative(f, evaluation, flags, comment, SilentContext());
  }
  // Filled by the last review; the flags are read from index 1.
  DesignEvaluation evaluation;
  CriteriaPassFlags flags;
  std::string comment;
};

TEST_F(DesignReviewTest, GoldenTexts) {
  struct Case {
    const char* file;
    FlumeRecord flume;
    int kind;  // 0 brief, 1 candidate, 2 report
  };
  const Case cases[] = {
      {"default-brief.txt", DefaultFlume(), 0},      {"default-candidate.txt", DefaultFlume(), 1},
      {"default-report.txt", DefaultFlume(), 2},     {"movable-candidate.txt", MovableFlume(), 1},
      {"movable-report.txt", MovableFlume(), 2},     {"failing-brief.txt", FailingFlume(), 0},
      {"failing-candidate.txt", FailingFlume(), 1},  {"failing-report.txt", FailingFlume(), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // A mutable copy, because the report takes the flume by non-const reference.
    FlumeRecord f = c.flume;
    std::string text;
    if (c.kind == 0) text = Brief(f);
    if (c.kind == 1) text = Candidate(f);
    // Only the full report carries a date, so only it is masked.
    if (c.kind == 2) text = MaskDate(BuildDesignReviewReport(f, SilentContext(), 0));
    const std::string expected = Golden(c.file);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(text, expected);
    if (c.kind != 2) {
      // The brief and candidate reviews both leave "---" in the comment.
      EXPECT_EQ(comment, "---");
    }
  }
}

TEST_F(DesignReviewTest, ReviewsFillEvaluationAndFlags) {
  Brief(FailingFlume());
  // Each '+' in the criteria string maps to flag -1 and each '-' to 0, in the same order, from
  // index 1 to 6.
  EXPECT_EQ(evaluation.Criteria, "+++--+");
  const int16_t expected[] = {-1, -1, -1, 0, 0, -1};
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(flags[i], expected[i - 1]) << i;
  EXPECT_FLOAT_EQ(evaluation.TailwaterQmax, 0.9f);
  EXPECT_FLOAT_EQ(evaluation.TailwaterQmin, 0.5f);
}

TEST_F(DesignReviewTest, DecimalCommaReachesEveryNumber) {
  designtest::UseTables(',');
  const std::string text = Candidate(DefaultFlume());
  EXPECT_NE(text.find("Froude at Qmax = 0,268           Maximum allowed = 0,500"), std::string::npos) << text;
  EXPECT_NE(text.find("Freeboard at Qmax = 0,153 m"), std::string::npos);
  // No "0." anywhere proves every number in the candidate uses the comma.
  EXPECT_EQ(text.find("0."), std::string::npos);
  const std::string brief = Brief(DefaultFlume());
  EXPECT_NE(brief.find("Qmin = 0,1000 cu. m/s"), std::string::npos) << brief;
  // The brief's uncertainty is printed with two decimals, using the comma.
  EXPECT_NE(brief.find("\u00B12,51 %"), std::string::npos);
}

TEST_F(DesignReviewTest, BriefDischargesShareTheDecimalsOfQmin) {
  struct Case {
    float qmin, qmax;
    int16_t unit;
    const char* minLine;
    const char* maxLine;
  };
  // Qmin is printed to four significant digits and Qmax takes the same number of decimals: 0.02
  // gives five, 2000 l/s gives none plus a trailing separator.
  const Case cases[] = {
      {0.1f, 1, 0, "Qmin = 0.1000 cu. m/s", "Qmax = 1.0000 cu. m/s"},
      {0.02f, 1, 0, "Qmin = 0.02000 cu. m/s", "Qmax = 1.00000 cu. m/s"},
      {0.1f, 1, 1, "Qmin = 100.0 liters/s", "Qmax = 1000.0 liters/s"},
      {2, 5, 1, "Qmin = 2000. liters/s", "Qmax = 5000. liters/s"},
  };
  for (const Case& c : cases) {
    FlumeRecord f = DefaultFlume();
    f.Qmin = c.qmin;
    f.Qmax = c.qmax;
    Units().DischargeUnit = c.unit;
    // Both the discharge code and its factor are set; the next SetUp resets them.
    SetUnitFactors(0, 0, c.unit);
    const std::string text = Brief(f);
    EXPECT_NE(text.find(std::string(c.minLine) + "\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find(std::string(c.maxLine) + "\r\n"), std::string::npos) << text;
  }
}

TEST_F(DesignReviewTest, InfiniteMinimumHeadWhenTheAllowableUncertaintyIsTooSmall) {
  FlumeRecord f = DefaultFlume();
  // 1.5 % is below the 1.9 % the design can reach at Qmin, so the minimum head is INFINITE.
  f.AllowableUncertaintyAtQmin = 1.5f;
  const std::string text = Candidate(f);
  EXPECT_NE(text.find("Not Ok.         Head at Qmin = 0.146 m       Min for accuracy = INFINITE.  Allowable "
                      "uncertainty must exceed 1.9 percent.\r\n   Improve by: You must increase allowable uncertainty "
                      "at Qmin"),
            std::string::npos)
      << text;
  // 9999 stands in the evaluation where the text prints INFINITE, and the matching flag fails.
  EXPECT_EQ(evaluation.MinHeadQmin, 9999);
  EXPECT_EQ(flags[3], 0);

  FlumeRecord r = f;
  const std::string report = BuildDesignReviewReport(r, SilentContext(), 0);
  // The report adds the 5.76 % expected uncertainty and its own banner line, with wider spacing
  // than the candidate.
  EXPECT_NE(report.find("Not Ok.           Head at Qmin = 0.146 m     Minimum for accuracy = INFINITE.  Allowable "
                        "uncertainty must exceed 1.9 percent.\r\n"
                        "                Expected discharge measurement uncertainty at Qmin = \u00B15.76 %\r\n\r\n"
                        "   ALLOWABLE UNCERTAINTY OF 1.9% OR LESS CAN NEVER BE ACHIEVED\r\n"
                        "   Improve by: You must increase allowable uncertainty at Qmin\r\n"),
            std::string::npos)
      << report;
}

// Freeboard, accuracy at Qmax and tailwater at Qmax all fail: verdict 3, which
// shows none of the freeboard, tailwater or accuracy improvement lines.
TEST_F(DesignReviewTest, ImprovementLinesOnlyForADesignThatMayBeImproved) {
  FlumeRecord notAcceptable = DefaultFlume();
  notAcceptable.ChannelDepth = 0.8f;
  notAcceptable.AllowableUncertaintyAtQmax = 2;
  notAcceptable.TailwaterAtQmax = 0.9f;
  const std::string three = Candidate(notAcceptable);
  ASSERT_EQ(evaluation.Criteria, "--+-++");
  // rfind with position 0 succeeds only when the text begins with the verdict.
  EXPECT_EQ(three.rfind("Design is NOT acceptable.\r\nOne error or warning.\r\n", 0), 0u) << three;
  EXPECT_NE(three.find("- FATAL: Upstream energy head exceeds channel depth."), std::string::npos);
  // Under verdict 3 no improvement line appears, although three criteria fail.
  EXPECT_EQ(three.find("Improve by"), std::string::npos) << three;

  // Freeboard alone fails: verdict 2 with the stationary freeboard lines.
  FlumeRecord freeboard = DefaultFlume();
  // A freeboard requirement this large makes freeboard the only failing criterion.
  freeboard.RequiredFreeboard[2] = 40;
  const std::string two = Candidate(freeboard);
  ASSERT_EQ(evaluation.Criteria, "-+++++");
  EXPECT_NE(two.find("   Improve by: Reduce contraction at Qmax\r\n"
                     "               (lower crest and/or widen control section)\r\n"
                     "  Alternately: Reduce freeboard and/or deepen channel"),
            std::string::npos)
      << two;
  FlumeRecord freeboardReport = freeboard;
  // The report puts the parenthesis on the same line as the advice, where the candidate breaks it
  // onto its own line.
  EXPECT_NE(BuildDesignReviewReport(freeboardReport, SilentContext(), 0)
                .find("   Improve by: Reduce contraction at Qmax (lower crest and/or widen control section)\r\n"
                      "  Alternately: Reduce freeboard and/or deepen channel\r\n"),
            std::string::npos);

  // The movable crest's freeboard lines, with the widening line for a
  // percentage requirement.
  FlumeRecord movable = MovableFlume();
  // A deeper operating depth makes the movable crest fail its freeboard criterion.
  movable.OperatingDepth = 0.95f;
  const std::string movableText = Candidate(movable);
  ASSERT_EQ(evaluation.Criteria[0], '-');
  EXPECT_NE(movableText.find("   Improve by: Freeboard requirement must be reduced\r\n"
                             "           or: Both flume and approach must be widened"),
            std::string::npos)
      << movableText;
}

TEST_F(DesignReviewTest, FroudeSuggestionStandsUnderAnyVerdict) {
  FlumeRecord f = DefaultFlume();
  // A low sill contracts the flow little, so the Froude number at Qmax exceeds 0.5.
  f.SillHeight = 0.05f;  // little contraction: a fast approach
  const std::string text = Candidate(f);
  ASSERT_GT(evaluation.FroudeQmax, 0.5f);
  EXPECT_NE(text.find("Not Ok.       Froude at Qmax = "), std::string::npos) << text;
  EXPECT_NE(text.find("\r\n   Improve by: Reducing freeboard requirement\r\n  Alternately: Widen or deepen upstream channel"),
            std::string::npos);
}

TEST_F(DesignReviewTest, FailedEvaluationGivesTheFailureText) {
  FlumeRecord noFlow = DefaultFlume();
  noFlow.Qmax = 0;
  FlumeRecord noThroat = DefaultFlume();
  noThroat.ControlLength = 0;
  for (const FlumeRecord& f : {noFlow, noThroat}) {
    // The brief review throws, while BriefDesignReviewText catches the failure and returns fixed
    // text.
    EXPECT_THROW(Brief(f), PlatformError);
    EXPECT_EQ(BriefDesignReviewText(f), "Cannot complete design review due to fatal errors\r\nin hydraulic calculations.");
    // A copy, because the report needs a mutable flume.
    FlumeRecord copy = f;
    EXPECT_EQ(BuildDesignReviewReport(copy, SilentContext(), 0), kDesignReviewFailedText);
  }
  // The search fixes Xc, so a throat of no length still gets a candidate review.
  const std::string candidate = Candidate(noThroat);
  EXPECT_EQ(candidate.find("inf"), std::string::npos);
  EXPECT_EQ(candidate.find("nan"), std::string::npos);
  EXPECT_THROW(Candidate(noFlow), PlatformError);
}

}  // namespace
}  // namespace trovalin
