/*
 * Checks the design-criteria pass for one flow point, given as gage depth y1, energy head H1,
 * discharge Q, head h1 and submergence s. The pass raises conditions, returns the gage Froude
 * number and may write suggestion texts into the five slots the context points to. QuietFlume and
 * the default Point raise nothing. Each case changes just enough to cross one rule, and Check
 * collects the raised codes and slot texts. Other tests cover suggestions that combine across
 * calls, single-precision limits, unit and separator formatting, and finite output for every
 * shape.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>

#include "support/SectionBuilders.h"
#include "hydraulics/DesignChecks.h"
#include "model/GlobalTables.h"

using namespace trovalin;
using namespace trovalin::test;

namespace {

// A flume that breaks no rule at the point below: 2 m wide rectangular
// channel and throat, a 0.3 m sill (the only contraction), a converging
// length between 2.5 and 4.5 times the sill height.
FlumeRecord QuietFlume() {
  FlumeRecord f;
  f.ChannelDepth = 2;
  // A 2 m approach is at least H1, and with the 0.9 m converging length it is at least 2 H1, so
  // condition 12 stays quiet.
  f.ApproachLength = 2;
  // 0.9 m is three times the 0.3 m sill. That lies between 2.5 × 0.3 = 0.75 m and 4.5 × 0.3 = 1.35
  // m, the limits the converging-ramp suggestions name.
  f.ConvergingLength = 0.9f;
  // A 1 m throat gives H1 / L = 0.31 at the default head, inside the 0.07 to 0.7 band.
  f.ControlLength = 1;
  // A 6:1 ramp with ExpansionStyle 1. A 10:1 ramp is still accepted, and a 12:1 ramp raises 13.
  f.DivergingSlope = 6;
  f.ExpansionStyle = 1;
  f.CrestType = StationaryCrest;
  // The stationary crest is the one the channel-depth rule (14) applies to.
  f.SillHeight = 0.3f;
  f.OperatingDepth = 0.8f;
  f.SillRadius = 0.1f;
  f.Sections[ApproachSection] = Rectangle(2);
  f.Sections[ControlSection] = Rectangle(2);
  f.Sections[TailwaterSection] = Rectangle(2);
  return f;
}

// Matches QuietFlume: y1 of 0.6 m is h1 of 0.3 m over the 0.3 m sill, H1 is a little above h1, and
// Q of 0.5 gives a gage Froude number near 0.17, well under 0.5.
struct Point {
  float y1 = 0.6f, H1 = 0.31f, Q = 0.5f, h1 = 0.3f, s = 0.5f;
};

// The result of one check: the codes raised, the raised flag, the gage Froude number and the
// suggestion slots indexed 1 to 5.
struct Result {
  std::set<int> raised;
  Flag16 raisedFlag = kFalse;
  float froude = 0;
  RangeArray<std::string, 1, 5> slots;
};

// The context arrives by value, so pointing its SuggestionTexts at r.slots affects only this call.
// Every check starts from empty flags and empty slots.
Result Check(const FlumeRecord& f, const Point& p, EngineContext ctx = EngineContext()) {
  Result r;
  ctx.SuggestionTexts = &r.slots;
  ConditionFlags c{};
  CheckDesignCriteria(f, p.y1, p.H1, p.Q, p.h1, r.raisedFlag, c, r.froude, p.s, ctx);
  // Any entry other than kFalse counts as raised.
  for (int i = 1; i <= 24; ++i)
    if (c[i] != kFalse) r.raised.insert(i);
  return r;
}

// Suggestions that span several lines join them with CRLF and indent each continuation line by
// four spaces.
const std::string kCrLf = "\r\n";

// Each case expects exactly its own set of codes and at most one written slot. Slot 1 is the
// head-to-length ratio, 2 the converging ramp, 3 the approach length, 4 the diverging ramp and 5
// the side contraction. Codes 1, 14, 15 and 24 write no slot.
TEST(DesignChecksTest, CraftedFlumesRaiseExactlyTheirConditions) {
  struct Case {
    const char* name;
    std::function<void(FlumeRecord&, Point&)> craft;
    std::set<int> raised;
    int slot;  // 0: no slot written
    std::string text;
  };
  // Worked suggestions: for the control length, 0.05 / 0.07 gives 0.71 m and 0.8 / 0.7 gives 1.14
  // m; for the gage, the approach must be at least H1, 0.31 m. The long-throat case deepens the
  // channel and approach to 3 m so that the larger head raises only 6.
  const Case cases[] = {
      {"quiet", [](FlumeRecord&, Point&) {}, {}, 0, ""},
      {"fast approach", [](FlumeRecord&, Point& p) { p.Q = 3; }, {1}, 0, ""},
      {"short throat for the head", [](FlumeRecord&, Point& p) { p.H1 = 0.05f; }, {5}, 1,
       "Suggest control length <= 0.71 m"},
      {"long throat for the head", [](FlumeRecord& f, Point& p) { p.H1 = 0.8f; f.ChannelDepth = 3; f.ApproachLength = 3; },
       {6}, 1, "Suggest control length >= 1.14 m"},
      {"gage closer than H1", [](FlumeRecord& f, Point&) { f.ApproachLength = 0.25f; }, {12}, 3,
       "Suggest approach length >= 0.31 m"},
      // 2 H1 > La + Lb while H1 < La; the sill of 0.1 m keeps Lb = 0.4 m in range.
      {"gage closer than 2 H1", [](FlumeRecord& f, Point& p) {
         // 2 × 0.65 = 1.3 m against 0.8 + 0.4 = 1.2 m, and the suggested 0.90 m is 1.3 − 0.4. y1
         // of 0.7 is h1 of 0.6 over the 0.1 m sill.
         f.SillHeight = 0.1f; f.ConvergingLength = 0.4f; f.ApproachLength = 0.8f;
         p.H1 = 0.65f; p.h1 = 0.6f; p.y1 = 0.7f; }, {12}, 3, "Suggest approach length >= 0.90 m"},
      {"channel too shallow", [](FlumeRecord& f, Point&) { f.ChannelDepth = 0.6f; }, {14}, 0, ""},
      {"flat diverging ramp", [](FlumeRecord& f, Point&) { f.DivergingSlope = 12; }, {13}, 4,
       "Suggest diverging ramp slope of 6:1"},
      {"10:1 ramp is still fine", [](FlumeRecord& f, Point&) { f.DivergingSlope = 10; }, {}, 0, ""},
      {"flat slope without a ramp", [](FlumeRecord& f, Point&) { f.DivergingSlope = 12; f.ExpansionStyle = 0; }, {}, 0, ""},
      {"steep converging ramp", [](FlumeRecord& f, Point&) { f.ConvergingLength = 0.7f; }, {10}, 2,
       "Converging transition length should be >= 0.75 m."},
      {"flat converging ramp", [](FlumeRecord& f, Point&) { f.ConvergingLength = 1.5f; }, {11}, 2,
       "Suggest converging transition length <= 1.35 m"},
      // A side contraction of exactly the sill height: the sill still governs.
      {"side contraction equal to the sill", [](FlumeRecord& f, Point&) {
         // The 1.4 m throat leaves 0.3 m on each side, equal to the sill, so the ramp rule asks
         // for 2.5 × 0.3 = 0.75 m and raises 10 in slot 2.
         f.Sections[ControlSection] = Rectangle(1.4f); f.ConvergingLength = 0.7f; }, {10}, 2,
       "Converging transition length should be >= 0.75 m."},
      {"side contraction larger than the sill", [](FlumeRecord& f, Point&) {
         // The 1.38 m throat leaves 0.31 m on each side, more than the sill, so the side rule
         // governs: 2.5 × 0.31 = 0.775, shown as 0.78 m, raising 22 in slot 5.
         f.Sections[ControlSection] = Rectangle(1.38f); f.ConvergingLength = 0.7f; }, {22}, 5,
       "Converging transition length should be >= 0.78 m."},
      // c = 0.4 m from the sides, p1 = 0.1 m: 2.5 c = 1.0 > 4.5 p1 = 0.45.
      {"abrupt side contraction over a low sill", [](FlumeRecord& f, Point& p) {
         // The 1.0 m the sides need exceeds the 0.45 m a ramp over this 0.1 m sill may span, so
         // the suggestion adds the note about a shorter floor ramp. y1 of 0.4 keeps h1 at 0.3 over
         // the sill.
         f.SillHeight = 0.1f; f.ConvergingLength = 0.5f; f.Sections[ControlSection] = Rectangle(1.2f);
         p.y1 = 0.4f; }, {22}, 5,
       "Converging transition length should be >= 1.00 m, but floor ramp can be" + kCrLf +
           "    constructed to be shorter than sidewall transition (keep ramp slope within" + kCrLf +
           "    the range of 2.5:1 to 4.5:1 [h:v])."},
      {"flat side contraction", [](FlumeRecord& f, Point& p) {
         // 4.5 × 0.4 = 1.8 m is less than the 2 m converging length, so 23 is raised with 1.80 m
         // as the upper limit.
         f.SillHeight = 0.1f; f.ConvergingLength = 2; f.Sections[ControlSection] = Rectangle(1.2f);
         p.y1 = 0.4f; }, {23}, 5, "Suggest converging transition length <= 1.80 m"},
      // No sill: L / W = 0.75 with a submergence above the rectangle's 0.6.
      {"throat too short for its width", [](FlumeRecord& f, Point& p) {
         // With no sill, the 3 m approach and 2 m throat leave 0.5 m on each side. The 1.5 m
         // converging length lies within 2.5 × 0.5 = 1.25 m and 4.5 × 0.5 = 2.25 m, so only 24 can
         // be raised. y1 equals h1.
         f.SillHeight = 0; f.Sections[ApproachSection] = Rectangle(3); f.ConvergingLength = 1.5f;
         f.ControlLength = 1.5f; p.y1 = 0.3f; p.s = 0.65f; }, {24}, 0, ""},
      {"short throat, low submergence", [](FlumeRecord& f, Point& p) {
         f.SillHeight = 0; f.Sections[ApproachSection] = Rectangle(3); f.ConvergingLength = 1.5f;
         // Same geometry, but a submergence of 0.55 is under the rectangle's 0.6, so nothing is
         // raised.
         f.ControlLength = 1.5f; p.y1 = 0.3f; p.s = 0.55f; }, {}, 0, ""},
      {"throat as long as it is wide", [](FlumeRecord& f, Point& p) {
         f.SillHeight = 0; f.Sections[ApproachSection] = Rectangle(3); f.ConvergingLength = 1.5f;
         // L / W = 2 / 2 = 1 keeps 24 quiet even at a submergence of 0.9.
         f.ControlLength = 2; p.y1 = 0.3f; p.s = 0.9f; }, {}, 0, ""},
      {"short throat, but a sill", [](FlumeRecord& f, Point& p) {
         f.SillHeight = 0.05f; f.Sections[ApproachSection] = Rectangle(3); f.ConvergingLength = 1.5f;
         // A sill of just 0.05 m, with y1 = h1 + 0.05, keeps 24 quiet at a submergence of 0.9.
         f.ControlLength = 1.5f; p.y1 = 0.35f; p.s = 0.9f; }, {}, 0, ""},
      // A trapezoidal throat tolerates more submergence (0.7) than a rectangle.
      {"trapezoidal throat, submergence 0.65", [](FlumeRecord& f, Point& p) {
         f.SillHeight = 0; f.Sections[ApproachSection] = Trapezoid(3, 1);
         f.Sections[ControlSection] = Trapezoid(2, 1); f.ConvergingLength = 1.5f;
         // 0.65 is under the trapezoid's 0.7, so 24 stays quiet where the rectangle raised it.
         f.ControlLength = 1.5f; p.y1 = 0.3f; p.s = 0.65f; }, {}, 0, ""},
      {"trapezoidal throat, submergence 0.75", [](FlumeRecord& f, Point& p) {
         f.SillHeight = 0; f.Sections[ApproachSection] = Trapezoid(3, 1);
         f.Sections[ControlSection] = Trapezoid(2, 1); f.ConvergingLength = 1.5f;
         // 0.75 exceeds the trapezoid's 0.7 and raises 24.
         f.ControlLength = 1.5f; p.y1 = 0.3f; p.s = 0.75f; }, {24}, 0, ""},
      {"movable crest lowered too far", [](FlumeRecord& f, Point& p) {
         // With an operating depth of 0.8 and y1 of 0.8, h1 of 0.75 raises 15 while 0.65 does not.
         f.CrestType = MovableCrest; p.y1 = 0.8f; p.h1 = 0.75f; }, {15}, 0, ""},
      {"movable crest within reach", [](FlumeRecord& f, Point& p) {
         f.CrestType = MovableCrest; p.y1 = 0.8f; p.h1 = 0.65f; }, {}, 0, ""},
      // The channel-depth rule is the stationary crest's; the movable crest has its own.
      {"movable crest in a shallow channel", [](FlumeRecord& f, Point& p) {
         // A depth of 0.6, which raised 14 for the stationary crest, raises nothing here.
         f.CrestType = MovableCrest; f.ChannelDepth = 0.6f; p.y1 = 0.8f; p.h1 = 0.6f; }, {}, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FlumeRecord f = QuietFlume();
    Point p;
    // The craft function changes only this case's copies, so cases cannot affect one another.
    c.craft(f, p);
    const Result r = Check(f, p);
    EXPECT_EQ(r.raised, c.raised);
    EXPECT_EQ(r.raisedFlag, c.raised.empty() ? kFalse : kTrue);
    for (int slot = 1; slot <= 5; ++slot) {
      // Every slot other than the expected one must stay empty.
      EXPECT_EQ(r.slots[slot], slot == c.slot ? c.text : std::string()) << "slot " << slot;
    }
  }
}

// The expected value is V / sqrt(g A / T) with g = 9.806, using the approach area and top width at
// y1. A 2 m rectangle at 0.6 m has A = 1.2 and T = 2, so Q = 0.5 gives about 0.17 and Q = 3 about
// 1.03, which raises 1. The trapezoid with bottom 1 and side slope 1.5 at 0.8 m has A = 1.76 and T
// = 3.4.
TEST(DesignChecksTest, FroudeNumberAtTheGage) {
  struct Case {
    CrossSection approach;
    float y1, Q;
    double area, width;
  };
  const Case cases[] = {
      {Rectangle(2), 0.6f, 0.5f, 1.2, 2},
      {Rectangle(2), 0.6f, 3, 1.2, 2},
      {Trapezoid(1, 1.5f), 0.8f, 1.2f, 0.8 * (1 + 1.5 * 0.8), 1 + 2 * 1.5 * 0.8},
  };
  for (const Case& c : cases) {
    FlumeRecord f = QuietFlume();
    f.Sections[ApproachSection] = c.approach;
    Point p;
    p.y1 = c.y1;
    p.Q = c.Q;
    const Result r = Check(f, p);
    const double froude = c.Q / c.area / std::sqrt(9.806 * c.area / c.width);
    EXPECT_NEAR(r.froude, froude, 1e-5 * froude);
    EXPECT_EQ(r.raised.count(CondGageFroudeHigh), froude > 0.5 ? 1u : 0u);
  }
  // No approach area (dry, or a negative depth): the Froude number is -1 and not tested.
  for (float y1 : {0.0f, -0.1f, -5.0f}) {
    FlumeRecord f = QuietFlume();
    f.Sections[ApproachSection] = Trapezoid(1, 1);
    Point p;
    p.y1 = y1;
    p.Q = 10;
    const Result r = Check(f, p);
    // Even Q = 10, far above the discharge that raised 1 before, leaves the condition unraised.
    EXPECT_EQ(r.froude, -1) << y1;
    EXPECT_EQ(r.raised.count(CondGageFroudeHigh), 0u) << y1;
  }
}

// Flags and slots carry over from the first call to the second. Alone, each head writes its own
// control-length suggestion into slot 1. Once both 5 and 6 are raised, the slot holds the combined
// range text, whichever head came first.
TEST(DesignChecksTest, HeadLengthRatioAtQminAndQmaxCombineInSlotOne) {
  const std::string range = "Discharge range is too large to satisfy 0.07 < H1/L < 0.7 at Qmin & Qmax." + kCrLf +
                            "    Try narrowing the base and widening the top of the control" + kCrLf +
                            "    section, or use a compound control section shape.";
  FlumeRecord f = QuietFlume();
  // As in the long-throat case, a 3 m channel and approach let the 0.8 m head raise only the ratio
  // condition.
  f.ChannelDepth = 3;
  f.ApproachLength = 3;
  for (bool lowFirst : {true, false}) {
    SCOPED_TRACE(lowFirst);
    RangeArray<std::string, 1, 5> slots;
    EngineContext ctx;
    ctx.SuggestionTexts = &slots;
    ConditionFlags c{};
    Flag16 raised = kFalse;
    float fr = 0;
    const float first = lowFirst ? 0.05f : 0.8f;
    const float second = lowFirst ? 0.8f : 0.05f;
    CheckDesignCriteria(f, 0.6f, first, 0.5f, 0.3f, raised, c, fr, 0, ctx);
    EXPECT_EQ(slots[1], lowFirst ? "Suggest control length <= 0.71 m" : "Suggest control length >= 1.14 m");
    CheckDesignCriteria(f, 0.6f, second, 0.5f, 0.3f, raised, c, fr, 0, ctx);
    EXPECT_EQ(slots[1], range);
    EXPECT_EQ(c[5], kTrue);
    EXPECT_EQ(c[6], kTrue);
  }
}

TEST(DesignChecksTest, RatioLimitsAreSinglePrecision) {
  // H1 / L is compared in 32-bit floats: 0.07 m over 1 m is not below 0.07.
  FlumeRecord f = QuietFlume();
  Point p;
  // 0.07f / 1.0f equals the 0.07f limit exactly, so equality does not raise 5, while 0.0699 does.
  p.H1 = 0.07f;
  EXPECT_EQ(Check(f, p).raised.count(CondHeadLengthRatioLow), 0u);
  p.H1 = 0.0699f;
  EXPECT_EQ(Check(f, p).raised.count(CondHeadLengthRatioLow), 1u);
  p.H1 = 0.7f;
  f.ChannelDepth = 3;
  EXPECT_EQ(Check(f, p).raised.count(CondHeadLengthRatioHigh), 0u);
  // In the same way, 0.7 over 1 m stays at the upper limit, and only 0.7001 raises 6.
  p.H1 = 0.7001f;
  EXPECT_EQ(Check(f, p).raised.count(CondHeadLengthRatioHigh), 1u);
  // A throat of no length: the ratio is unbounded, never a division by zero.
  f.ControlLength = 0;
  p.H1 = 0.3f;
  const Result r = Check(f, p);
  // With a throat length of 0, only the high ratio is raised.
  EXPECT_EQ(r.raised.count(CondHeadLengthRatioHigh), 1u);
  EXPECT_EQ(r.raised.count(CondHeadLengthRatioLow), 0u);
}

TEST(DesignChecksTest, SuggestionsInDisplayUnitsAndWithTheSeparator) {
  FlumeRecord f = QuietFlume();
  f.ConvergingLength = 0.7f;  // 2.5 x 0.3 m = 0.75 m needed
  struct Case {
    float factor;
    const char* unit;
    char separator;
    const char* expected;
  };
  // The length is multiplied by LengthFactor and printed with two decimals and the context's
  // separator: 0.75 × 1 / 0.3048 ≈ 2.46 ft, and 0.75 × 1000 = 750,00 mm.
  const Case cases[] = {
      {1, "m", '.', "Converging transition length should be >= 0.75 m."},
      {1, "m", ',', "Converging transition length should be >= 0,75 m."},
      {static_cast<float>(1 / 0.3048), "ft", '.', "Converging transition length should be >= 2.46 ft."},
      {1000, "mm", ',', "Converging transition length should be >= 750,00 mm."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EngineContext ctx;
    ctx.LengthFactor = c.factor;
    ctx.LengthUnitAbbrev = c.unit;
    ctx.DecimalSeparator = c.separator;
    EXPECT_EQ(Check(f, Point(), ctx).slots[2], c.expected);
  }
  // The program's own context uses the global separator.
  InitGlobalTables(',');
  // MakeEngineContext reads the separator from the globals, so the ',' set just before appears in
  // the suggestion.
  EngineContext ctx = MakeEngineContext();
  RangeArray<std::string, 1, 5> slots;
  ctx.SuggestionTexts = &slots;
  ConditionFlags cond{};
  Flag16 raised = kFalse;
  float fr = 0;
  CheckDesignCriteria(f, 0.6f, 0.31f, 0.5f, 0.3f, raised, cond, fr, 0, ctx);
  EXPECT_EQ(slots[2], "Converging transition length should be >= 0,75 m.");
  // Restores the point separator for later tests.
  InitGlobalTables('.');
}

TEST(DesignChecksTest, SillEqualToTheSideContractionGovernsAtEveryHead) {
  // A 1.2 m channel narrowed to a 0.4 m throat on a 0.4 m sill: the sill and
  // both side contractions are 0.4 m, so at every head the sill governs and a
  // converging length under 2.5 x 0.4 m makes the ramp too steep (10), never
  // the side contraction too abrupt (22).
  FlumeRecord f = QuietFlume();
  f.SillHeight = 0.4f;
  // 0.9 m is below 2.5 × 0.4 = 1.0 m, the length the sill asks for.
  f.ConvergingLength = 0.9f;
  f.Sections[ApproachSection] = Rectangle(1.2f);
  f.Sections[ControlSection] = Rectangle(0.4f);
  for (float h1 = 0.02f; h1 < 0.6f; h1 += 0.01f) {
    // The fields are in Point order: y1 = h1 plus the 0.4 m sill, H1 = h1 + 0.01, Q = 0.5, h1, and
    // a submergence of 0.5.
    const Result r = Check(f, {h1 + 0.4f, h1 + 0.01f, 0.5f, h1, 0.5f});
    EXPECT_TRUE(r.raised.count(CondConvergingRampSteep)) << h1;
    EXPECT_FALSE(r.raised.count(CondSideContractionAbrupt)) << h1;
  }
}

TEST(DesignChecksTest, WithoutSuggestionSlotsOnlyConditionsAreRaised) {
  FlumeRecord f = QuietFlume();
  f.ConvergingLength = 0.7f;
  f.DivergingSlope = 12;
  EngineContext ctx;  // no slots
  ConditionFlags c{};
  Flag16 raised = kFalse;
  float fr = 0;
  // The head of 0.05 m over the 1 m throat raises 5, the 0.7 m converging length raises 10 and the
  // 12:1 ramp raises 13, with no slot to write to.
  CheckDesignCriteria(f, 0.6f, 0.05f, 0.5f, 0.3f, raised, c, fr, 0, ctx);
  EXPECT_EQ(c[5], kTrue);
  EXPECT_EQ(c[10], kTrue);
  EXPECT_EQ(c[13], kTrue);
}

TEST(DesignChecksTest, ConditionsAlreadyRaisedStay) {
  FlumeRecord f = QuietFlume();
  ConditionFlags c{};
  c[CondSubmerged] = kTrue;
  Flag16 raised = kTrue;
  float fr = 0;
  // The quiet flume raises nothing, so the preset 21 and the raised flag show that the check only
  // adds to the flags it is given.
  CheckDesignCriteria(f, 0.6f, 0.31f, 0.5f, 0.3f, raised, c, fr, 0, EngineContext());
  EXPECT_EQ(c[CondSubmerged], kTrue);
  EXPECT_EQ(raised, kTrue);
}

// Each shape code serves as the approach, with the control taking 15 minus that code, under both
// crests. Depths run from −0.5 to 3 m, so at the low depths h1 and H1 are zero or negative.
TEST(DesignChecksTest, EveryShapeGivesFiniteNumbersAndTexts) {
  const float depths[] = {-0.5f, 0, 0.05f, 0.4f, 1, 3};
  for (int shape = kFirstShape; shape <= kLastShape; ++shape) {
    for (int16_t crest : {StationaryCrest, MovableCrest}) {
      FlumeRecord f = QuietFlume();
      f.CrestType = crest;
      // All three sections start from the default cross section, and only their shape codes
      // change.
      for (int i = 0; i < 3; ++i) f.Sections[i] = DefaultCrossSection();
      f.Sections[ApproachSection].ShapeCode = static_cast<int16_t>(shape);
      f.Sections[ControlSection].ShapeCode = static_cast<int16_t>(15 - shape);
      for (float y : depths) {
        SCOPED_TRACE(testing::Message() << "shape " << shape << " crest " << crest << " depth " << y);
        Point p;
        p.y1 = y;
        p.h1 = y - f.SillHeight;
        p.H1 = 1.1f * p.h1;
        const Result r = Check(f, p);
        EXPECT_TRUE(std::isfinite(r.froude));
        // No suggestion may contain "nan", "inf" or a run of three dashes.
        for (const std::string& text : r.slots) {
          EXPECT_EQ(text.find("nan"), std::string::npos) << text;
          EXPECT_EQ(text.find("inf"), std::string::npos) << text;
          EXPECT_EQ(text.find("---"), std::string::npos) << text;
        }
      }
    }
  }
}

}  // namespace
