/*
 * Tests the design evaluation. It covers the verdict read from a six-character criteria string of
 * '+' and '-', the pattern table behind that verdict, pass flags, and the rating uncertainty as
 * H1/L moves out of its good range. It also covers counts written in words, the criteria values
 * against hand formulas, movable-crest freeboard, the 9999 and 99 markers, and zero-head failures.
 * Most numbers come from the default flume: a trapezoid with b = 1 m and z = 1, a 0.3 m sill, L =
 * 2 m and a 1 m channel depth. The last argument of EvaluateDesign and ComputeRatingUncertainty is
 * 0, which makes the rating uncertainty follow H1/L, or -1, which holds it at 1.9 %. The warning
 * tests check the text of each message, that a suggestion is printed once, and that the context's
 * suggestion slots are used.
 */
#include "design/DesignEvaluation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "design/DesignFixtures.h"
#include "platform/CheckedMath.h"

namespace trovalin {
namespace {

using designtest::DefaultFlume;
using designtest::SilentContext;

class DesignEvaluationTest : public ::testing::Test {
 protected:
  void SetUp() override { designtest::UseTables(); }
};

TEST_F(DesignEvaluationTest, VerdictFollowsThePatternTableAndTheMessages) {
  struct Case {
    const char* criteria;
    int messages;
    DesignVerdict verdict;
    const char* text;
  };
  const char* acceptable = "Design is acceptable.";
  const char* improvable = "Design is acceptable, but improvements are also possible.";
  const char* mayImprove = "Design is NOT acceptable, but may be improved.";
  const char* notAcceptable = "Design is NOT acceptable.";
  // With Acceptable, any message count above zero switches to the "improvements are also possible"
  // text; the other verdicts ignore the count. "--+++-" is not acceptable, while "--++++" may be
  // improved because criteria 4, 5 and 6 all pass.
  const Case cases[] = {
      {"++++++", 0, DesignVerdict::Acceptable, acceptable},
      {"++++++", 1, DesignVerdict::Acceptable, improvable},
      {"--+++-", 0, DesignVerdict::NotAcceptable, notAcceptable},
      {"--+++-", 3, DesignVerdict::NotAcceptable, notAcceptable},
      {"------", 0, DesignVerdict::NotAcceptable, notAcceptable},
      {"--++++", 0, DesignVerdict::MayBeImproved, mayImprove},
      {"---+++", 2, DesignVerdict::MayBeImproved, mayImprove},
      {"+-----", 0, DesignVerdict::MayBeImproved, mayImprove},
      {"-+++++", 1, DesignVerdict::MayBeImproved, mayImprove},
      {"+++-++", 0, DesignVerdict::MayBeImproved, mayImprove},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.criteria) + " with " + std::to_string(c.messages));
    EXPECT_EQ(VerdictOf(c.criteria), c.verdict);
    EXPECT_EQ(VerdictText(VerdictOf(c.criteria), c.messages), c.text);
  }
}

TEST_F(DesignEvaluationTest, UnacceptablePatternsAreThoseFailingFreeboardAndAccuracyAtQmaxWithSomeSecondaryFailure) {
  // Every one of the 64 strings: entries 2..15 are exactly those with
  // criteria 1 and 2 failed and not all of 4, 5, 6 passed.
  int unacceptable = 0;
  // Bit i of bits sets character i to '+', so the loop visits all 64 strings once each.
  for (int bits = 0; bits < 64; ++bits) {
    std::string s;
    for (int i = 0; i < 6; ++i) s += (bits >> i) & 1 ? '+' : '-';
    // Criteria 1 and 2 are fixed at '-', criterion 3 is free (2 ways), and criteria 4 to 6 are
    // anything except all '+' (7 ways), giving the 14 counted below.
    const bool expected = s[0] == '-' && s[1] == '-' && !(s[3] == '+' && s[4] == '+' && s[5] == '+');
    const int index = FindStringIndex(s, VerdictPatterns());
    EXPECT_EQ(index >= 2 && index <= 15, expected) << s;
    if (s == "++++++") {
      EXPECT_EQ(index, 1);
    }
    if (expected) ++unacceptable;
  }
  EXPECT_EQ(unacceptable, 14);
  // A five-character string matches no entry and yields -1.
  EXPECT_EQ(FindStringIndex("+++++", VerdictPatterns()), -1);  // exact match only
}

TEST_F(DesignEvaluationTest, PassFlagsMirrorTheCriteriaString) {
  const CriteriaPassFlags flags = PassFlagsOf("+-+--+");
  // '+' maps to -1 and '-' to 0, indexed 1 to 6.
  const int16_t expected[] = {-1, 0, -1, 0, 0, -1};
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(flags[i], expected[i - 1]) << i;
}

// A still approach (Q = 0) makes H1/L = h/L, so r is set exactly by the head.
TEST_F(DesignEvaluationTest, RatingUncertaintyOutsideTheGoodRange) {
  FlumeRecord f = DefaultFlume();
  f.ControlLength = 2;
  // With Q = 0 and L = 2, r = h / 2. For h = 0.1, r = 0.05 and 1.9 + 742 × 0.02^1.5 ≈ 4.00. For h
  // = 2, r = 1.0 and 1.9 + 12.78 × 0.3^1.5 ≈ 4.00.
  EXPECT_NEAR(ComputeRatingUncertainty(0.1f, 0, f, 0), 4.00, 0.005);   // r = 0.05
  EXPECT_NEAR(ComputeRatingUncertainty(2.0f, 0, f, 0), 4.00, 0.005);   // r = 1.0
  EXPECT_FLOAT_EQ(ComputeRatingUncertainty(0.5f, 0, f, 0), 1.9f);      // r = 0.25
  EXPECT_FLOAT_EQ(ComputeRatingUncertainty(0.1f, 0, f, -1), 1.9f);     // fixed
  // Hand values: 1.9 + 742 (0.07 - r)^1.5 and 1.9 + 12.78 (r - 0.7)^1.5.
  EXPECT_NEAR(ComputeRatingUncertainty(0.02f, 0, f, 0), 1.9 + 742 * std::pow(0.06, 1.5), 1e-3);
  EXPECT_NEAR(ComputeRatingUncertainty(3.0f, 0, f, 0), 1.9 + 12.78 * std::pow(0.8, 1.5), 1e-3);

  // With discharge, the velocity head counts: trapezoid b = 1, z = 1 at y = h + p.
  const float h = 0.3f, Q = 0.5f;
  // The approach depth is y = h + sill, the area is A = (1 + y)y, and the velocity head is added
  // to h. For h = 0.3: y = 0.6, A = 0.96 and r ≈ 0.157, inside the range, so 1.9 holds.
  const double y = h + 0.3, A = (1 + y) * y, r = (h + (Q / A) * (Q / A) / (2 * 9.806)) / 2;
  ASSERT_GT(r, 0.07);
  ASSERT_LT(r, 0.7);
  EXPECT_FLOAT_EQ(ComputeRatingUncertainty(h, Q, f, 0), 1.9f);
  const float hLow = 0.05f;
  const double yLow = hLow + 0.3, ALow = (1 + yLow) * yLow;
  // For hLow = 0.05: y = 0.35, A = 0.4725, v²/2g ≈ 0.057 and r ≈ 0.054, below 0.07.
  const double rLow = (hLow + (Q / ALow) * (Q / ALow) / (2 * 9.806)) / 2;
  EXPECT_NEAR(ComputeRatingUncertainty(hLow, Q, f, 0), 1.9 + 742 * std::pow(0.07 - rLow, 1.5), 2e-3);

  // No approach area: r stands at 100.
  f.Sections[ApproachSection].BottomWidth = 0;
  f.Sections[ApproachSection].Z1 = 0;
  const float zeroArea = ComputeRatingUncertainty(0.5f, 1, f, 0);
  EXPECT_NEAR(zeroArea, 1.9 + 12.78 * std::pow(99.3, 1.5), 0.5);
  EXPECT_NEAR(zeroArea, 12648, 1);
}

TEST_F(DesignEvaluationTest, RatingUncertaintyOfAThroatWithoutLengthFails) {
  FlumeRecord f = DefaultFlume();
  // The H1/L path divides by the control length and throws PlatformError. The fixed path never
  // uses the length.
  f.ControlLength = 0;
  EXPECT_THROW(ComputeRatingUncertainty(0.5f, 1, f, 0), PlatformError);
  EXPECT_FLOAT_EQ(ComputeRatingUncertainty(0.5f, 1, f, -1), 1.9f);
}

TEST_F(DesignEvaluationTest, CountInWords) {
  struct Case {
    int n;
    const char* line;
  };
  // The plural suffix comes back through the out parameter. In these cases 21 and 91, whose words
  // end in "one", take the singular.
  const Case cases[] = {
      {0, "Zero errors or warnings."},        {1, "One error or warning."},
      {12, "Twelve errors or warnings."},     {19, "Nineteen errors or warnings."},
      {20, "Twenty errors or warnings."},     {21, "Twenty-one error or warning."},
      {35, "Thirty-five errors or warnings."}, {91, "Ninety-one error or warning."},
      {99, "Ninety-nine errors or warnings."},
  };
  for (const Case& c : cases) {
    std::string suffix;
    const std::string words = FormatCountInWords(c.n, suffix);
    EXPECT_EQ(words + " error" + suffix + " or warning" + suffix + ".", c.line) << c.n;
  }
}

// The evaluation's numbers against a hand calculation on the heads and
// exponents that QtoH returned: trapezoid b = 1 m, z = 1, sill 0.3 m, L = 2 m.
TEST_F(DesignEvaluationTest, CriteriaValuesAgreeWithAHandCalculation) {
  const FlumeRecord f = DefaultFlume();
  for (int16_t fixed : {int16_t{0}, int16_t{-1}}) {
    const DesignEvaluationResult r = EvaluateDesign(f, SilentContext(), fixed);
    const DesignEvaluation& e = r.Evaluation;
    SCOPED_TRACE(fixed);
    ASSERT_GT(e.HeadQmin, 0);
    ASSERT_GT(e.HeadQmax, e.HeadQmin);

    // xc restates the piecewise rating uncertainty: 1.9 when fixed, rising below r = 0.07 and
    // above r = 0.7.
    auto xc = [&](double h, double Q) {
      if (fixed != 0) return 1.9;
      const double y = h + 0.3, A = (1 + y) * y, r = (h + (Q / A) * (Q / A) / (2 * 9.806)) / 2;
      if (r < 0.07) return 1.9 + 742 * std::pow(0.07 - r, 1.5);
      if (r > 0.7) return 1.9 + 12.78 * std::pow(r - 0.7, 1.5);
      return 1.9;
    };
    const double dh = 0.005;
    // minHead solves sqrt(x² + (100·dh·u/h)²) = xa for h. Here xa is 8 at Qmin (0.1 m3/s) and 4 at
    // Qmax (1 m3/s).
    auto minHead = [&](double u, double xa, double x) { return dh * u / (std::sqrt(xa * xa - x * x) / 100); };
    auto uncertainty = [&](double u, double h, double x) { return std::sqrt(x * x + std::pow(100 * dh * u / h, 2)); };

    const double xcMin = xc(e.HeadQmin, 0.1), xcMax = xc(e.HeadQmax, 1.0);
    EXPECT_NEAR(e.MinHeadQmin, minHead(e.ExponentQmin, 8, xcMin), 1e-5);
    EXPECT_NEAR(e.MinHeadQmax, minHead(e.ExponentQmax, 4, xcMax), 1e-5);
    EXPECT_NEAR(e.UncertaintyQmin, uncertainty(e.ExponentQmin, e.HeadQmin, xcMin), 1e-4);
    EXPECT_NEAR(e.UncertaintyQmax, uncertainty(e.ExponentQmax, e.HeadQmax, xcMax), 1e-4);
    // Freeboard is the 1 m channel depth minus the head and the 0.3 m sill. The minimum is 20 % of
    // the head at Qmax.
    EXPECT_NEAR(e.ActualFreeboard, 1 - e.HeadQmax - 0.3, 1e-6);
    EXPECT_NEAR(e.MinimumFreeboard, 0.2 * e.HeadQmax, 1e-6);
    EXPECT_EQ(e.ExponentQmin, r.AtQmin.FlowExponent);
    EXPECT_EQ(e.AllowedTailwaterQmax, r.AtQmax.MaxTailwaterDepth);
    EXPECT_EQ(e.FroudeQmax, r.AtQmax.FroudeNumber);
    // The exponent of a trapezoid lies between a rectangle's 1.5 and a V's 2.5.
    EXPECT_GT(e.ExponentQmin, 1.5);
    EXPECT_LT(e.ExponentQmax, 2.5);
    EXPECT_EQ(r.Criteria, "++++++");
    EXPECT_EQ(e.Criteria, "++++++");
    EXPECT_EQ(r.CountLine, "");
    EXPECT_EQ(r.WarningsBlock, "");
  }
}

TEST_F(DesignEvaluationTest, MovableCrestFreeboardAndFixedRequirement) {
  FlumeRecord f = DefaultFlume();
  f.CrestType = MovableCrest;
  // With a movable crest, the actual freeboard comes from the operating depth (1 − 0.7).
  // FreeboardCriterion 1 takes RequiredFreeboard[1] as a fixed minimum.
  f.OperatingDepth = 0.7f;
  f.FreeboardCriterion = 1;
  f.RequiredFreeboard[1] = 0.25f;
  const DesignEvaluation e = EvaluateDesign(f, SilentContext(), 0).Evaluation;
  EXPECT_FLOAT_EQ(e.ActualFreeboard, 1 - 0.7f);
  EXPECT_FLOAT_EQ(e.MinimumFreeboard, 0.25f);
  EXPECT_EQ(e.Criteria[0], '+');
  EXPECT_FLOAT_EQ(ExtraFreeboard(e), e.ActualFreeboard - e.MinimumFreeboard);
}

TEST_F(DesignEvaluationTest, AllowableUncertaintyAtOrBelowTheRatingUncertaintyNeedsAnInfiniteHead) {
  FlumeRecord f = DefaultFlume();
  // An allowable of 1.5 is below the fixed 1.9 and one of 1.9 equals it, so xa² − x² leaves no
  // room for head error. Both heads read 9999, and criteria 2 and 3 fail.
  f.AllowableUncertaintyAtQmin = 1.5f;
  f.AllowableUncertaintyAtQmax = 1.9f;
  const DesignEvaluation e = EvaluateDesign(f, SilentContext(), -1).Evaluation;
  EXPECT_EQ(e.MinHeadQmin, 9999);
  EXPECT_EQ(e.MinHeadQmax, 9999);
  EXPECT_EQ(e.Criteria.substr(1, 2), "--");
}

TEST_F(DesignEvaluationTest, ZeroHeadAtQmaxFailsAndAtQminReadsNinetyNine) {
  FlumeRecord f = DefaultFlume();
  f.Qmax = 0;  // QtoH gives no head for no discharge
  EXPECT_THROW(EvaluateDesign(f, SilentContext(), -1), PlatformError);

  DesignEvaluation e;
  // A zero head at Qmin reports 99 for its uncertainty, while a zero head at Qmax throws.
  EvaluateDesignCriteria(DefaultFlume(), e, 1.6f, 1.8f, 0, 0.5f, 0.4f, 0.8f, 0.2f, -1);
  EXPECT_EQ(e.UncertaintyQmin, 99);
  EXPECT_THROW(EvaluateDesignCriteria(DefaultFlume(), e, 1.6f, 1.8f, 0.1f, 0, 0.4f, 0.8f, 0.2f, -1), PlatformError);
}

TEST_F(DesignEvaluationTest, MessageListsCarryTheirSuggestionsOnce) {
  RangeArray<std::string, 1, 5> slots;
  slots[1] = "Suggest control length <= 1.00 m";
  slots[2] = "Ramp text";
  slots[3] = "Approach text";
  ConditionFlags atQmin{};
  ConditionFlags atQmax{};
  // Condition flags are indexed by condition number, with -1 meaning raised.
  atQmin[5] = -1;
  atQmin[10] = -1;
  atQmax[6] = -1;
  atQmax[12] = -1;
  atQmax[14] = -1;
  std::string countLine;
  int count = 0;
  const std::string block = BuildWarningMessages(countLine, atQmin, atQmax, slots, SilentContext(), count);
  // Slot 1 is printed under condition 5 at Qmin and then emptied. Condition 6 at Qmax therefore
  // shows no suggestion, and slot 3 follows condition 12.
  const std::string expected =
      "\r\n\r\n                    WARNING MESSAGES AND DESIGN SUGGESTIONS\r\n" + std::string(80, '-') +
      "\r\nWARNING MESSAGES AT MINIMUM DISCHARGE:\r\n"
      "- Upstream energy head / control section length is less than 0.07.\r\n"
      "    Suggest control length <= 1.00 m\r\n"
      "- Converging section is too short (ramp is too steep).\r\n"
      "    Ramp text\r\n"
      "\r\nWARNING MESSAGES AT MAXIMUM DISCHARGE:\r\n"
      "- Upstream energy head / control section length exceeds 0.7.\r\n"
      "- Gage is too close to converging section and/or throat.\r\n"
      "    Approach text\r\n"
      "- FATAL: Upstream energy head exceeds channel depth.\r\n";
  EXPECT_EQ(block, expected);
  EXPECT_EQ(count, 5);
  EXPECT_EQ(countLine, "Five errors or warnings.");
  EXPECT_EQ(slots[1], "");

  // Only the Qmax point: one list under the dash line.
  ConditionFlags none{};
  slots[3] = "Approach text";
  const std::string maxOnly = BuildWarningMessages(countLine, none, atQmax, slots, SilentContext(), count);
  EXPECT_EQ(WarningListsOf(maxOnly).rfind("WARNING MESSAGES AT MAXIMUM DISCHARGE:\r\n", 0), 0u);
  EXPECT_EQ(maxOnly.find("MINIMUM"), std::string::npos);
  // With no flags the block is empty, yet the count line is still rewritten, as "Zero".
  EXPECT_EQ(BuildWarningMessages(countLine, none, none, slots, SilentContext(), count), "");
  EXPECT_EQ(countLine, "Zero errors or warnings.");
}

// Discharges from 0.005 to 1 m3/s over a 0.5 m throat: H1/L is below 0.07 at
// Qmin and above 0.7 at Qmax, and the checks leave one text for both.
TEST_F(DesignEvaluationTest, ShortAndLongThroatSuggestionIsPrintedOnceUnderQmin) {
  FlumeRecord f = DefaultFlume();
  f.Qmin = 0.005f;
  f.ControlLength = 0.5f;
  const DesignEvaluationResult r = EvaluateDesign(f, SilentContext(), -1);
  ASSERT_EQ(r.AtQmin.Conditions[5], -1);
  ASSERT_EQ(r.AtQmax.Conditions[6], -1);
  const std::string& block = r.WarningsBlock;
  const std::string suggestion = "    Discharge range is too large";
  const std::size_t first = block.find(suggestion);
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(block.find(suggestion, first + 1), std::string::npos);
  EXPECT_LT(first, block.find("WARNING MESSAGES AT MAXIMUM DISCHARGE:"));
  // Condition 6 at Qmax is followed directly by the next line or the end.
  const std::string six = "- Upstream energy head / control section length exceeds 0.7.\r\n";
  const std::size_t at = block.find(six);
  ASSERT_NE(at, std::string::npos);
  // The four characters after the condition 6 line are not a suggestion's indent.
  EXPECT_NE(block.substr(at + six.size(), 4), "    ");
}

TEST_F(DesignEvaluationTest, TheEvaluationLeavesTheRecordAndUsesTheContextSlots) {
  FlumeRecord f = DefaultFlume();
  // A 0.5 m converging section draws the suggestion of at least 0.75 m into slot 2.
  f.ConvergingLength = 0.5f;
  const FlumeRecord before = f;
  RangeArray<std::string, 1, 5> slots;
  slots[4] = "left over from an earlier review";
  EngineContext ctx = SilentContext();
  ctx.SuggestionTexts = &slots;
  const DesignEvaluationResult r = EvaluateDesign(f, ctx, 0);
  // EvaluateDesign works on its own copy; the caller's record is unchanged.
  EXPECT_EQ(f, before);
  EXPECT_EQ(slots[4], "");
  EXPECT_NE(slots[2].find("Converging transition length should be >= 0.75 m."), std::string::npos);
  EXPECT_NE(r.WarningsBlock.find(slots[2]), std::string::npos);
  // Without slots of its own the context still gets its suggestions listed.
  EngineContext bare = SilentContext();
  // With no slots in the context, the evaluation still lists the same suggestions.
  bare.SuggestionTexts = nullptr;
  EXPECT_EQ(EvaluateDesign(f, bare, 0).WarningsBlock, r.WarningsBlock);
}

}  // namespace
}  // namespace trovalin
