/*
 * Checks RatingFormRules, the rules behind the rating table window, once with '.' and once with
 * ',' as decimal separator. Each test builds the rules over a FlumeRecord it owns and calls Load
 * with a column mask, then Activate to fill the boxes, and only after that types into boxes.
 * Accepted entries are written straight into the record; refused ones put the box text back. A
 * ScriptedUserInterface set as host collects the messages, so a test can tell a silent refusal
 * from a reported one. Several tests also check that a change clears StandardTableComputed,
 * GridFilled or GraphDrawn, so earlier output is not taken as current.
 */
#include "rating/RatingFormRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "hydraulics/RatingFixtures.h"
#include "hydraulics/RatingTable.h"
#include "model/NumberFormat.h"
#include "rating/RatingTestSupport.h"
#include "support/ScriptedUserInterface.h"

namespace trovalin {
namespace {

using ratingtest::Num;

class RatingRules : public ::testing::TestWithParam<char> {
 protected:
  // Every test starts from a head range of 0.05 to 0.5 m by 0.01 and a discharge range of 0.1 to
  // 1.0 by 0.1; UseTables puts the parameter's decimal separator in force.
  void SetUp() override {
    flume = ratingtest::DefaultFlume();
    ratingtest::UseTables(GetParam());
    flume.RatingHeadMin = 0.05f;
    flume.RatingHeadMax = 0.5f;
    flume.RatingHeadIncrement = 0.01f;
    flume.RatingDischargeMin = 0.1f;
    flume.RatingDischargeMax = 1.0f;
    flume.RatingDischargeIncrement = 0.1f;
  }
  // Each context sends its messages to ui, so ui.Messages() holds whatever the rules reported
  // during the test.
  EngineContext Ctx() {
    EngineContext ctx = MakeEngineContext();
    ctx.Host = &ui;
    return ctx;
  }
  // Types a text into a box and moves the focus out of it.
  void Type(RatingFormRules& r, RatingBox box, const std::string& text) {
    r.SetBoxText(box, text);
    r.CommitBox(box);
  }
  // The first focus on a box after the window was loaded.
  void Prime(RatingFormRules& r, RatingBox box) { r.CommitBox(box); }

  test::ScriptedUserInterface ui;
  FlumeRecord flume;
};

// With all three head values zero the range counts as never chosen: Load fills it from SmartRange
// without a message, writes it into the record and mirrors it in HeadRangeMax.
TEST_P(RatingRules, ZeroHeadRangeGetsASmartRangeSilentlyAndAStoredOneIsKept) {
  flume.RatingHeadMin = flume.RatingHeadMax = flume.RatingHeadIncrement = 0;
  RatingFormRules r(flume, Ctx());
  r.Load(0);
  EXPECT_TRUE(ui.Messages().empty());
  EXPECT_GT(flume.RatingHeadMax, flume.RatingHeadMin);
  EXPECT_GT(flume.RatingHeadIncrement, 0);
  EXPECT_EQ(r.HeadRangeMax, flume.RatingHeadMax);
  // The range is the one SmartRange proposes for 30 intervals.
  FlumeRecord probe = flume;
  float min = 0, max = 0, increment = 0;
  // SmartRange runs on a copy so the probe cannot change flume; 0 and 30 are the arguments whose
  // result Load must match.
  ASSERT_TRUE(SmartRange(probe, min, max, increment, 0, 30, false, Ctx()));
  EXPECT_EQ(flume.RatingHeadMin, min);
  EXPECT_EQ(flume.RatingHeadMax, max);
  EXPECT_EQ(flume.RatingHeadIncrement, increment);
  // The discharge range was stored and stays as it was.
  EXPECT_FLOAT_EQ(flume.RatingDischargeMax, 1.0f);

  // A range of 5 to 6 m by 0.5 is positive and ordered, so Load keeps it even though it lies far
  // above the fixture's heads, and the record is left untouched.
  FlumeRecord unusable = flume;
  unusable.RatingHeadMin = 5;
  unusable.RatingHeadMax = 6;
  unusable.RatingHeadIncrement = 0.5f;
  RatingFormRules kept(unusable, Ctx());
  kept.Load(0);
  EXPECT_FLOAT_EQ(kept.HeadRangeMin, 5);
  EXPECT_FLOAT_EQ(unusable.RatingHeadMax, 6);
}

// A range no box could have accepted (negative, endless) is damage: it falls
// back to the Smart Range proposal as a range never chosen does, and the
// ditchrider's table is computed inside it.
TEST_P(RatingRules, OutOfRangeStoredRangesFallBackToASmartRange) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float min, max, increment;
  };
  // The four cases are a negative range, a negative increment, an endless maximum and a NaN
  // minimum; each goes into both the head and the discharge range.
  const Case cases[] = {{-1, -0.5f, 0.01f}, {0.05f, 0.5f, -0.01f}, {0.05f, inf, 0.01f}, {std::nanf(""), 0.5f, 0.01f}};
  FlumeRecord smart = flume;
  float min = 0, max = 0, increment = 0;
  // The expected range is SmartRange's proposal for 30 intervals, computed once on a copy.
  ASSERT_TRUE(SmartRange(smart, min, max, increment, 0, 30, false, Ctx()));
  for (const Case& c : cases) {
    FlumeRecord f = flume;
    f.TailwaterAtQmin = 0.2f;  // complete data: the table brings no message
    f.TailwaterAtQmax = 0.5f;
    f.RatingHeadMin = c.min;
    f.RatingHeadMax = c.max;
    f.RatingHeadIncrement = c.increment;
    f.RatingDischargeMin = c.min;
    f.RatingDischargeMax = c.max;
    f.RatingDischargeIncrement = c.increment;
    RatingFormRules r(f, Ctx());
    r.Load(0);
    EXPECT_EQ(f.RatingHeadMin, min) << c.min;
    EXPECT_EQ(f.RatingHeadMax, max) << c.max;
    EXPECT_EQ(f.RatingHeadIncrement, increment) << c.increment;
    // The discharge range is only checked for being usable: ordered, with a positive step.
    EXPECT_EQ(r.HeadRangeMax, max);
    EXPECT_GT(r.DischargeRangeMax, r.DischargeRangeMin);
    EXPECT_GT(r.DischargeRangeIncrement, 0);
    // Activate comes before the ditchrider's table is computed, and that table's first and last
    // heads may lie at most one ditch increment outside the Smart Range.
    r.Activate();
    ASSERT_EQ(ComputeDitchTable(r.Ditch, r.HeadRangeMin, r.HeadRangeMax, ui, EngineDitchRows(f, Ctx())),
              DitchOutcome::Computed);
    EXPECT_GE(r.Ditch.DitchFirstHead, min - r.Ditch.DitchIncrement);
    EXPECT_LE(r.Ditch.DitchLastHead, max + r.Ditch.DitchIncrement);
    EXPECT_TRUE(ui.Messages().empty());
  }
}

// Box i adds 2 to the power i to the mask, so mask 8223 = 1 + 2 + 4 + 8 + 16 + 8192 ticks boxes 2,
// 3, 4 and 13 on top of boxes 0 and 1.
TEST_P(RatingRules, ColumnMaskTicksItsBoxesAndNineExtraColumnsBringTheNotice) {
  RatingFormRules none(flume, Ctx());
  // With mask 0 only the three default columns count.
  none.Load(0);
  EXPECT_EQ(CountSelectedColumns(none.Boxes()), 3);

  RatingFormRules r(flume, Ctx());
  r.Load(8223);
  for (int i = 2; i <= 14; ++i) EXPECT_EQ(r.Boxes()[i] > 0, i == 2 || i == 3 || i == 4 || i == 13) << i;
  // Box 15 holds 2, not 1, and stays in the mask even after every column is cleared.
  EXPECT_EQ(r.Boxes()[15], 2);
  bool notice = false;
  // Boxes 5 to 8 bring the extra columns to eight, which brings no notice; the result is OR-ed in
  // so any true would show.
  for (int i : {5, 6, 7, 8}) notice = r.ColumnClick(i, true) || notice;
  EXPECT_FALSE(notice);  // eight extra columns
  // The ninth extra column brings the notice and clears GridFilled and GraphDrawn, so a filled
  // grid or drawn graph is no longer taken as current.
  r.GridFilled = r.GraphDrawn = true;
  EXPECT_TRUE(r.ColumnClick(9, true));
  EXPECT_FALSE(r.GridFilled || r.GraphDrawn);
  // Unticking the ninth column again brings no notice.
  EXPECT_FALSE(r.ColumnClick(9, false));
  // Selecting all returns the notice and ticks all 16 boxes; clearing all leaves only boxes 0, 1
  // and 15 in the mask.
  EXPECT_TRUE(r.SelectAllColumns(true));
  EXPECT_EQ(CountSelectedColumns(r.Boxes()), 16);
  EXPECT_FALSE(r.SelectAllColumns(false));
  EXPECT_EQ(r.ColumnMask(), 1 + 2 + 32768);
}

// The range boxes show the range of the current table kind in display units: kind 0 shows heads
// and kind 1 discharges, and the click stores the kind in the record.
TEST_P(RatingRules, TableTypeShowsTheKindsRangeInItsUnits) {
  RatingFormRules r(flume, Ctx());
  r.Load(0);
  r.Activate();
  EXPECT_EQ(r.RangeLabel(), "Head in meters.");
  EXPECT_EQ(r.BoxText(kRangeMinBox), Num("0.05"));
  EXPECT_EQ(r.BoxText(kRangeIncrementBox), Num("0.01"));
  r.TableTypeClick(1);
  EXPECT_EQ(r.RangeLabel(), "Discharge in cu. m/s.");
  // A whole discharge shows without a separator, so its text is the same under both parameters.
  EXPECT_EQ(r.BoxText(kRangeMaxBox), "1");
  EXPECT_EQ(r.BoxText(kDitchMaxBox), Num("0.5"));
  EXPECT_EQ(flume.RatingTableKind, 1);
  // In a Q-H table the ditchrider's boxes keep the heads while the range boxes are typed.
  r.SetBoxText(kRangeMinBox, "0.2");
  EXPECT_EQ(r.BoxText(kDitchMinBox), Num("0.05"));
  // Back in a head table, the range boxes and the ditchrider's boxes mirror each other in both
  // directions.
  r.TableTypeClick(0);
  r.SetBoxText(kRangeMinBox, "0.07");
  EXPECT_EQ(r.BoxText(kDitchMinBox), "0.07");
  r.SetBoxText(kDitchMaxBox, "0.4");
  EXPECT_EQ(r.BoxText(kRangeMaxBox), "0.4");
}

// The first CommitBox on a box after Activate stores nothing, as the unchanged head minimum shows.
TEST_P(RatingRules, FirstCommitOnlyPrimesAndRefusedEntriesFallBack) {
  RatingFormRules r(flume, Ctx());
  r.Load(0);
  r.Activate();
  Prime(r, kRangeMinBox);
  Prime(r, kRangeMaxBox);
  EXPECT_FLOAT_EQ(flume.RatingHeadMin, 0.05f);
  // Set beforehand so the accepted cases can show that a change clears it.
  r.StandardTableComputed = true;
  struct Case {
    RatingBox box;
    std::string typed;
    float min, max;
    std::string shown;
  };
  // The cases run in order on the same rules, so each starts from what the one before left: the
  // refusals meet 0.05 to 0.5, and the accepted maximum of 0.45 is checked against the newly
  // accepted minimum of 0.08.
  const Case cases[] = {
      {kRangeMinBox, Num("0.6"), 0.05f, 0.5f, Num("0.05")},   // not below the maximum
      {kRangeMinBox, "-1", 0.05f, 0.5f, Num("0.05")},          // not positive
      {kRangeMinBox, "abc", 0.05f, 0.5f, Num("0.05")},         // not a number
      {kRangeMaxBox, Num("0.05"), 0.05f, 0.5f, Num("0.5")},    // not above the minimum
      {kRangeMinBox, Num("0.08"), 0.08f, 0.5f, Num("0.08")},   // accepted
      {kRangeMaxBox, Num("0.45"), 0.08f, 0.45f, Num("0.45")},  // accepted
  };
  for (const Case& c : cases) {
    Type(r, c.box, c.typed);
    EXPECT_FLOAT_EQ(flume.RatingHeadMin, c.min) << c.typed;
    EXPECT_FLOAT_EQ(flume.RatingHeadMax, c.max) << c.typed;
    EXPECT_FLOAT_EQ(r.HeadRangeMin, c.min);
    EXPECT_EQ(r.BoxText(c.box), c.shown) << c.typed;
  }
  // None of these refusals is reported: a bad entry only falls back to the stored text.
  EXPECT_FALSE(r.StandardTableComputed);
  EXPECT_TRUE(ui.Messages().empty());
}

TEST_P(RatingRules, HeadAboveTheChannelDepthIsRefusedWithItsMessage) {
  RatingFormRules r(flume, Ctx());
  r.Load(0);
  r.Activate();
  Prime(r, kRangeMaxBox);
  // A head 0.05 above what the channel depth over the sill allows, typed with three decimals.
  const float tooHigh = flume.ChannelDepth - flume.SillHeight + 0.05f;
  Type(r, kRangeMaxBox, FormatNumber(tooHigh, "0.000"));
  // The refusal is reported once with an Information icon, and the stored maximum stays 0.5.
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0], "The head you tried to enter produces a water level that exceeds the upstream channel depth.");
  EXPECT_EQ(ui.events.back().icon, MessageIcon::Information);
  EXPECT_FLOAT_EQ(flume.RatingHeadMax, 0.5f);
  // A discharge maximum has no such test.
  r.TableTypeClick(1);
  Prime(r, kRangeMaxBox);
  Type(r, kRangeMaxBox, "50");
  EXPECT_FLOAT_EQ(flume.RatingDischargeMax, 50);
  EXPECT_EQ(ui.Messages().size(), 1u);
}

TEST_P(RatingRules, MovingTheFocusThroughABoxNeverStoresTheRoundedText) {
  // 0.0125 needs four decimals; committing the three boxes again and again without typing must
  // leave both stored values exact.
  flume.RatingHeadMin = 0.0125f;
  flume.RatingHeadIncrement = 0.0125f;
  RatingFormRules r(flume, Ctx());
  r.Load(0);
  r.Activate();
  EXPECT_EQ(r.BoxText(kRangeMinBox), Num("0.0125"));
  for (int pass = 0; pass < 3; ++pass) {
    r.CommitBox(kRangeMinBox);
    r.CommitBox(kRangeIncrementBox);
    r.CommitBox(kDitchMinBox);
  }
  EXPECT_EQ(flume.RatingHeadMin, 0.0125f);
  EXPECT_EQ(flume.RatingHeadIncrement, 0.0125f);
  // After a commit the box shows three decimals; passing through it again keeps the value.
  Type(r, kRangeMinBox, Num("0.0175"));
  EXPECT_EQ(flume.RatingHeadMin, ParseSingle(Num("0.0175")));
  EXPECT_EQ(r.BoxText(kRangeMinBox), Num("0.018"));
  r.CommitBox(kRangeMinBox);
  r.CommitBox(kDitchMinBox);
  EXPECT_EQ(flume.RatingHeadMin, ParseSingle(Num("0.0175")));
}

TEST_P(RatingRules, SmartRangeIsRememberedSoThePreviousValueCanBeTypedAgain) {
  RatingFormRules r(flume, Ctx());
  r.Load(0);
  r.Activate();
  Prime(r, kRangeMinBox);
  // ApplySmartRange writes the new minimum into both the range box and the ditch minimum box;
  // after it, typing the old 0.05 counts as a change and is accepted.
  ASSERT_TRUE(r.ApplySmartRange(0, true));
  ASSERT_NE(flume.RatingHeadMin, 0.05f);
  EXPECT_EQ(r.BoxText(kRangeMinBox), FormatNumberTrimmed(flume.RatingHeadMin, "####0.000"));
  EXPECT_EQ(r.BoxText(kDitchMinBox), r.BoxText(kRangeMinBox));
  Type(r, kRangeMinBox, Num("0.05"));
  EXPECT_FLOAT_EQ(flume.RatingHeadMin, 0.05f);
  EXPECT_FLOAT_EQ(r.HeadRangeMin, 0.05f);
}

TEST_P(RatingRules, FailedSmartRangeChangesNothing) {
  FlumeRecord broken = flume;
  // A control section with zero bottom width and zero Z1 makes SmartRange fail: the call returns
  // false, reports one message and leaves both the stored and the shown discharge maximum at 1.0.
  broken.Sections[ControlSection].BottomWidth = 0;
  broken.Sections[ControlSection].Z1 = 0;
  RatingFormRules r(broken, Ctx());
  r.Load(0);
  r.Activate();
  EXPECT_FALSE(r.ApplySmartRange(1, true));
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0], "The SmartRange routine was unsuccessful due to fatal hydraulic errors.");
  EXPECT_FLOAT_EQ(broken.RatingDischargeMax, 1.0f);
  EXPECT_FLOAT_EQ(r.DischargeRangeMax, 1.0f);
}

TEST_P(RatingRules, IncrementOutsideTheRangeIsRefusedButMarksTheTableStale) {
  RatingFormRules r(flume, Ctx());
  r.Load(0);
  r.Activate();
  // Zero, 0.9 (more than the 0.45 span) and -2 are refused and the box goes back to 0.01, but each
  // attempt still clears StandardTableComputed.
  for (const std::string& typed : {std::string("0"), Num("0.9"), std::string("-2")}) {
    r.StandardTableComputed = true;
    Type(r, kRangeIncrementBox, typed);
    EXPECT_FALSE(r.StandardTableComputed) << typed;
    EXPECT_FLOAT_EQ(flume.RatingHeadIncrement, 0.01f) << typed;
    EXPECT_EQ(r.BoxText(kRangeIncrementBox), Num("0.01"));
  }
  Type(r, kRangeIncrementBox, Num("0.02"));
  EXPECT_FLOAT_EQ(flume.RatingHeadIncrement, 0.02f);
}

// The box shows the increment the table steps by: the pattern's decimals
// where they suffice, more where they would round it (0.0005 m is no "0.001",
// 0.0002 m no "0"), and what it shows reads back as that increment.
TEST_P(RatingRules, IncrementBoxShowsTheIncrementTheTableStepsBy) {
  // Typed increments are in display units, stored ones in metres; in the last case 0.0003048 m is
  // 0.001 ft, which three decimals hold exactly.
  struct Case {
    int16_t lengthUnit;  // 0 m, 1 ft
    const char* typed;   // in display units; nullptr: stored, not typed
    float stored;        // in m, for a stored one
    const char* shown;
  };
  const Case cases[] = {
      {0, "0.0005", 0, "0.0005"},    {0, "0.0002", 0, "0.0002"},    {0, "0.02", 0, "0.02"},
      {0, "0.0125", 0, "0.0125"},    {0, "0.00015", 0, "0.00015"},  {1, "0.0005", 0, "0.0005"},
      {1, "0.01", 0, "0.01"},        {0, nullptr, 0.00025f, "0.00025"}, {0, nullptr, 0.01f, "0.01"},
      {1, nullptr, 0.0003048f, "0.001"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.typed ? c.typed : "stored") << " " << c.stored << " in unit "
                                    << c.lengthUnit);
    // UseTables also sets the length unit; LengthFactor converts metres to display units, so
    // dividing by it turns a shown value back into metres.
    ratingtest::UseTables(GetParam(), c.lengthUnit);
    const float lf = Units().LengthFactor;
    FlumeRecord f = flume;
    if (!c.typed) f.RatingHeadIncrement = c.stored;
    RatingFormRules r(f, Ctx());
    r.Load(0);
    r.Activate();
    if (c.typed) Type(r, kRangeIncrementBox, Num(c.typed));
    EXPECT_EQ(r.BoxText(kRangeIncrementBox), Num(c.shown));
    // What the box shows is what the table uses, and is kept with the flume.
    const float inForce = ParseSingle(r.BoxText(kRangeIncrementBox)) / lf;
    // (a stored one is never rewritten by showing it: to its last place or two)
    if (c.typed) {
      EXPECT_EQ(f.RatingHeadIncrement, inForce);
    } else {
      EXPECT_FLOAT_EQ(f.RatingHeadIncrement, inForce);
      EXPECT_EQ(f.RatingHeadIncrement, c.stored);
    }
    EXPECT_EQ(r.HeadRangeIncrement, f.RatingHeadIncrement);
    // The table must step by that same increment: rows 1 and 2 differ by it within 1e-6.
    ASSERT_TRUE(r.UpdateRatingTable());
    ASSERT_GE(r.RatingRows.Count(), 2);
    EXPECT_NEAR(r.RatingRows(2).HeadAtGage - r.RatingRows(1).HeadAtGage, inForce, 1e-6);
    // Passing through the box again changes nothing.
    const float kept = f.RatingHeadIncrement;
    r.CommitBox(kRangeIncrementBox);
    EXPECT_EQ(f.RatingHeadIncrement, kept);
  }
  // Smart Range keeps its four decimals where they hold the increment.
  ratingtest::UseTables(GetParam());
  RatingFormRules r(flume, Ctx());
  r.Load(0);
  r.Activate();
  ASSERT_TRUE(r.ApplySmartRange(0, true));
  EXPECT_EQ(ParseSingle(r.BoxText(kRangeIncrementBox)), flume.RatingHeadIncrement);
  EXPECT_EQ(r.BoxText(kRangeIncrementBox), FormatNumberTrimmed(flume.RatingHeadIncrement, "####0.0000"));
}

TEST_P(RatingRules, RefusedRangeLeavesNoTableToShow) {
  RatingFormRules r(flume, Ctx());
  r.Load(0);
  r.Activate();
  ASSERT_TRUE(r.UpdateRatingTable());
  // 0.05 to 0.5 by 0.01 gives (0.5 - 0.05) / 0.01 + 1 = 46 rows.
  EXPECT_EQ(r.RatingRows.Count(), 46);
  // Setting the increment directly bypasses the box checks, so UpdateRatingTable itself must
  // refuse the zero step, leave the flag clear and report why.
  r.HeadRangeIncrement = 0;
  r.StandardTableComputed = false;
  EXPECT_FALSE(r.UpdateRatingTable());
  EXPECT_FALSE(r.StandardTableComputed);
  ASSERT_FALSE(ui.Messages().empty());
  EXPECT_EQ(ui.Messages().back(), "Please specify valid head range and increments");
}

// The ditch increment is shown as a power of ten in display units. A stored 0 is derived from the
// head range, as the first case works out; a stored value a hair under or over a power of ten
// counts as that power.
TEST_P(RatingRules, DitchIncrementIsReducedToAPowerOfTenInDisplayUnits) {
  struct Case {
    float stored, min, max;
    int16_t unit;
    std::string text;
  };
  const Case cases[] = {
      {0, 0.02f, 0.5f, 0, Num("0.001")},  // 0.48 / 200 = 0.0024 m
      {0.05f, 0.02f, 0.5f, 0, Num("0.01")},
      {0, 0.5f, 0.5f, 0, "1"},            // an empty range gives one display unit
      {0.05f, 0.02f, 0.5f, 2, "10"},      // 50 mm
      {0.00003f, 0.02f, 0.5f, 0, Num("0.00001")},
      // A power of ten as single precision gives it back, a hair under or over.
      {0.99999994f, 0.02f, 2.5f, 0, "1"},
      {0.0099999998f, 0.02f, 0.5f, 0, Num("0.01")},
      {0.3048f, 0.02f, 0.5f, 1, "1"},
      {0.03048f, 0.02f, 0.5f, 1, Num("0.1")},
      {0.0254f, 0.02f, 0.5f, 3, "1"},
      {0.00254f, 0.02f, 0.5f, 3, Num("0.1")},
      {0.1f, 0.02f, 0.5f, 4, "10"},
  };
  for (const Case& c : cases) {
    ratingtest::UseTables(GetParam(), c.unit);
    flume.DitchColumnIncrement = c.stored;
    flume.RatingHeadMin = c.min;
    flume.RatingHeadMax = c.max;
    RatingFormRules r(flume, Ctx());
    r.Load(0);
    r.Activate();
    EXPECT_EQ(r.Ditch.IncrementText, c.text) << c.stored;
    // The record's ditch increment, converted to display units, must equal the shown text, so Load
    // rewrites the stored value to match.
    EXPECT_FLOAT_EQ(flume.DitchColumnIncrement * Units().LengthFactor, ParseSingle(c.text));
  }
}

// Activate copies the approach section's side slope into DitchGageSlope over the 9 preset here:
// 1.5 for the trapezoid, 2 for the vee, Z3 for the complex trapezoid and 0 for the rectangle.
TEST_P(RatingRules, GageSlopeFollowsTheApproachSectionAtEveryActivation) {
  struct Case {
    CrossSection section;
    float slope;
  };
  CrossSection complex;
  complex.ShapeCode = ShapeComplexTrapezoid;
  complex.Z1 = 2;
  complex.Z3 = 0.75f;
  const Case cases[] = {{ratingtest::Trapezoid(1, 1.5f), 1.5f},
                        {ratingtest::Vee(2), 2},
                        {complex, 0.75f},
                        {ratingtest::Rectangle(1), 0}};
  for (const Case& c : cases) {
    flume.Sections[ApproachSection] = c.section;
    flume.DitchGageSlope = 9;
    RatingFormRules r(flume, Ctx());
    r.Load(0);
    r.Activate();
    EXPECT_FLOAT_EQ(flume.DitchGageSlope, c.slope);
    EXPECT_FLOAT_EQ(r.Ditch.LastAcceptedSlope, c.slope);
  }
  // Typing 0 over a slope of 1.5 really sets 0.
  flume.Sections[ApproachSection] = ratingtest::Trapezoid(1, 1.5f);
  RatingFormRules r(flume, Ctx());
  r.Load(0);
  r.Activate();
  // CommitGageSlope returns true when the stored slope changes, and then clears
  // DitchTableComputed; typing the same 0 again returns false.
  r.Ditch.DitchTableComputed = true;
  std::string shown;
  EXPECT_TRUE(CommitGageSlope(r.Ditch, "0", flume, shown));
  EXPECT_EQ(flume.DitchGageSlope, 0);
  EXPECT_EQ(shown, "0");
  EXPECT_FALSE(r.Ditch.DitchTableComputed);
  EXPECT_FALSE(CommitGageSlope(r.Ditch, "0", flume, shown));
  EXPECT_TRUE(CommitGageSlope(r.Ditch, "-3", flume, shown));  // negative: the last accepted slope
  EXPECT_EQ(flume.DitchGageSlope, 0);
}

TEST_P(RatingRules, UnitChangeWhileHiddenShowsTheHeadRangeInTheNewUnit) {
  // Kind 1 makes the ditchrider's boxes show the head range; the first commits prime them before
  // the unit changes.
  flume.RatingTableKind = 1;
  RatingFormRules r(flume, Ctx());
  r.Load(0);
  r.Activate();
  r.CommitBox(kDitchMinBox);
  r.CommitBox(kDitchMaxBox);
  SetUnitFactors(1, 0, 0);  // feet
  // Activating again shows the head range in feet, and committing the unchanged boxes leaves the
  // stored metres exact.
  r.Activate();
  EXPECT_EQ(r.BoxText(kDitchMaxBox), FormatNumberTrimmed(0.5f * Units().LengthFactor, "###0.####"));
  r.CommitBox(kDitchMinBox);
  r.CommitBox(kDitchMaxBox);
  EXPECT_EQ(flume.RatingHeadMin, 0.05f);
  EXPECT_EQ(flume.RatingHeadMax, 0.5f);
}

// Each test above runs once with '.' and once with ',' as separator.
INSTANTIATE_TEST_SUITE_P(Separators, RatingRules, ::testing::Values('.', ','));

}  // namespace
}  // namespace trovalin
