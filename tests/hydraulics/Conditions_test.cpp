/*
 * Checks how the engine keeps numbered design conditions 1 to 24. It covers raising a condition
 * and sorting a set of them as fatal, warning or blocking. It also covers printing the raised
 * codes as a list cut to a width, and building the warning text for one rating row or for the
 * whole table. The message texts and the decimal separator inside them come from global tables, so
 * tests that change the separator or the unit factors set them back at the end. Message boxes and
 * trapped errors are read from a scripted user interface that records each event it receives.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hydraulics/Conditions.h"
#include "platform/CheckedMath.h"
#include "model/GlobalTables.h"
#include "model/Units.h"
#include "support/ScriptedUserInterface.h"

using namespace trovalin;

namespace {

// Sets each listed code to kTrue and leaves every other entry as a value-initialized set has it,
// which the first test reads back as kFalse; a repeated code sets the same entry again.
ConditionFlags Flags(std::initializer_list<int> codes) {
  ConditionFlags c{};
  for (int code : codes) c[code] = kTrue;
  return c;
}

// The class of every condition: fatal, warning, blocking.
struct ConditionClass {
  int code;
  // blocking is what HasBlockingErrors returns with the upstream level below the channel depth, so
  // it reflects the condition alone and not the level.
  bool fatal, warning, blocking;
};

// One entry per code from 1 to 24, in code order. Every code is fatal or a warning, and only 21 is
// both. Every blocking code is fatal, and 14 and 21 are the fatal codes that do not block.
const ConditionClass kClasses[] = {
    {1, false, true, false},  {2, true, false, true},   {3, true, false, true},   {4, true, false, true},
    {5, false, true, false},  {6, false, true, false},  {7, true, false, true},   {8, true, false, true},
    {9, true, false, true},   {10, false, true, false}, {11, false, true, false}, {12, false, true, false},
    {13, false, true, false}, {14, true, false, false}, {15, true, false, true},  {16, true, false, true},
    {17, true, false, true},  {18, true, false, true},  {19, false, true, false}, {20, true, false, true},
    {21, true, true, false},  {22, false, true, false}, {23, false, true, false}, {24, false, true, false},
};

// Raises each code alone into an empty set, then checks the raised flag, that no other entry
// changed, and that all three classifiers match the table.
TEST(ConditionsTest, EachConditionAloneHasItsClass) {
  for (const ConditionClass& k : kClasses) {
    SCOPED_TRACE(k.code);
    ConditionFlags c{};
    Flag16 raised = kFalse;
    RaiseCondition(raised, c, static_cast<int16_t>(k.code));
    EXPECT_EQ(raised, kTrue);
    // Every entry is read back, so a raise that also touched a neighbouring index fails here.
    for (int i = 1; i <= 24; ++i) EXPECT_EQ(c[i], i == k.code ? kTrue : kFalse);
    EXPECT_EQ(HasFatalErrors(c), k.fatal);
    EXPECT_EQ(HasWarnings(c), k.warning);
    // Upstream level inside the channel: only the condition decides.
    EXPECT_EQ(HasBlockingErrors(c, 0.5f, 1.0f), k.blocking);
    // Checks the table itself: a code that is neither fatal nor a warning would be reported by no
    // classifier.
    EXPECT_TRUE(k.fatal || k.warning);
  }
}

TEST(ConditionsTest, ClassifiersOfEmptyAndCombinedSets) {
  const ConditionFlags none{};
  EXPECT_FALSE(HasFatalErrors(none));
  EXPECT_FALSE(HasWarnings(none));
  EXPECT_FALSE(HasBlockingErrors(none, 1.0f, 1.0f));  // level at the channel top is not above it
  // A level above the channel depth blocks a row whatever its conditions.
  EXPECT_TRUE(HasBlockingErrors(none, 1.0001f, 1.0f));
  // Code 14 alone does not block, so the block here comes only from the level of 1.2 above the
  // depth of 1.0.
  EXPECT_TRUE(HasBlockingErrors(Flags({14}), 1.2f, 1.0f));
  // Three non-blocking codes raised together still do not block while the level stays below the
  // depth.
  EXPECT_FALSE(HasBlockingErrors(Flags({14, 21, 1}), 0.9f, 1.0f));

  // Every code raised at once: the 16-bit sums stay far from overflow.
  ConditionFlags all{};
  all.Fill(kTrue);
  EXPECT_TRUE(HasFatalErrors(all));
  EXPECT_TRUE(HasWarnings(all));
  // A level of 0 under a depth of 1 cannot block, so this result comes from the blocking codes
  // alone.
  EXPECT_TRUE(HasBlockingErrors(all, 0, 1));
}

// Raising a code that is already set, or raising a second code, leaves the earlier codes set and
// the raised flag at kTrue.
TEST(ConditionsTest, RaisingIsIdempotentAndNeverClears) {
  ConditionFlags c{};
  Flag16 raised = kFalse;
  RaiseCondition(raised, c, CondSubmerged);
  RaiseCondition(raised, c, CondSubmerged);
  RaiseCondition(raised, c, CondGageFroudeHigh);
  EXPECT_EQ(c[21], kTrue);
  EXPECT_EQ(c[1], kTrue);
  EXPECT_EQ(raised, kTrue);
  // The list follows code order, not raising order: 21 was raised before 1 yet prints after it. A
  // width of 13 leaves room for the four characters.
  EXPECT_EQ(FormatErrorCodeList("", c, 13), "1,21");
}

// The texts as the windows must show them, with the separator spliced in.
std::vector<std::string> ExpectedMessages(char sep) {
  // The texts are in code order, so code i sits at index i − 1. Each decimal number is split at
  // its point, so with ',' the pieces "0" + s + "5" read 0,5. Codes 2 and 7 share one text.
  const std::string s(1, sep);
  return {"Froude number exceeds 0" + s + "5 at the gage.",
          "FATAL: Approach area too small compared to control area.",
          "FATAL: Maximum allowable tailwater depth is zero or less.",
          "FATAL: Tailwater area too small compared to control area.",
          "Upstream energy head / control section length is less than 0" + s + "07.",
          "Upstream energy head / control section length exceeds 0" + s + "7.",
          "FATAL: Approach area too small compared to control area.",
          "FATAL: Head is zero.  This is not allowed.",
          "FATAL: Discharge is zero.  This is not allowed.",
          "Converging section is too short (ramp is too steep).",
          "Converging section may be too long (ramp is too flat).",
          "Gage is too close to converging section and/or throat.",
          "Diverging transition ramp is too flat.",
          "Upstream energy head exceeds channel depth.",
          "FATAL: Lowering movable weir sill too much.  Try reducing sill radius.",
          "FATAL: Movable weir water depth must be over 1" + s + "5 * sill radius.",
          "FATAL: Approach channel water level exceeds 0" + s + "9 times diameter.",
          "FATAL: Control section water level exceeds 0" + s + "9 times diameter.",
          "Tailwater channel water level limited to 0" + s + "9 times diameter.",
          "FATAL: Upstream water level exceeds top of circular control section.",
          "FATAL: Submergence exceeds modular limit.  Critical flow will not occur.",
          "Converging section is too short (side contraction is too abrupt).",
          "Converging section may be too long (side contraction is too flat).",
          "For width-contracted flumes, L/W >= 0.75 is recommended for throat section."};
}

// Each instance puts its separator into the global tables before the test and restores '.'
// afterwards, so the ',' run does not reach later tests that expect a point.
class WarningTextTest : public ::testing::TestWithParam<char> {
 protected:
  void SetUp() override { InitGlobalTables(GetParam()); }
  void TearDown() override { InitGlobalTables('.'); }
};

// Row 0 with an empty row list selects the table list. Every code is raised, so all 24 numbered
// texts appear, and the count equals the number of listed messages.
TEST_P(WarningTextTest, TableListShowsEveryConditionWithItsText) {
  const std::vector<std::string> expected = ExpectedMessages(GetParam());
  ConditionFlags all{};
  all.Fill(kTrue);
  std::string text, heading;
  int16_t count = 0;
  BuildWarningText(0, RatingRowList{}, all, text, heading, count);
  std::string want;
  for (int i = 1; i <= 24; ++i) {
    want += std::to_string(i) + " - " + expected[static_cast<std::size_t>(i - 1)];
    if (i < 24) want += "\r\n";  // the table list drops its final line end
  }
  EXPECT_EQ(text, want);
  EXPECT_EQ(heading, "All warning messages for this table");
  EXPECT_EQ(count, 24);

  // The context carries the same texts.
  const EngineContext ctx = MakeEngineContext();
  // ConditionMessage returns the same texts by code, and an empty string for 0 and 25, the values
  // just outside the range.
  for (int i = 1; i <= 24; ++i) EXPECT_EQ(ConditionMessage(ctx, i), expected[static_cast<std::size_t>(i - 1)]);
  EXPECT_EQ(ConditionMessage(ctx, 0), "");
  EXPECT_EQ(ConditionMessage(ctx, 25), "");
}

// Runs each WarningTextTest case once with a point and once with a comma as the separator.
INSTANTIATE_TEST_SUITE_P(Separators, WarningTextTest, ::testing::Values('.', ','));

// Row 2 has its own flags and conditions, so it gets the row list. Every other row number, in
// range or not, gets the table list built from the table's flags.
TEST(BuildWarningTextTest, RowAndTableLists) {
  InitGlobalTables('.');
  // Rows are numbered from 1, as rows(1) to rows(3) show.
  RatingRowList rows(3);
  rows(2).Conditions = Flags({5, 21});
  rows(2).FatalFlag = kTrue;
  rows(2).WarningFlag = kTrue;
  // Row 3 carries conditions but neither flag: the table is listed instead.
  rows(3).Conditions = Flags({9});
  // The table set holds 12, which row 2 lacks, so the text shows which of the two lists was built.
  const ConditionFlags table = Flags({5, 12, 21});
  const std::string t5 = "5 - Upstream energy head / control section length is less than 0.07.";
  const std::string t12 = "12 - Gage is too close to converging section and/or throat.";
  const std::string t21 = "21 - FATAL: Submergence exceeds modular limit.  Critical flow will not occur.";

  struct Case {
    int16_t row;
    std::string text, heading;
    int16_t count;
  };
  // The row list ends every line with CRLF, the last one included. The table list has no line end
  // after its last message.
  const Case cases[] = {
      {2, t5 + "\r\n" + t21 + "\r\n", "Warning messages for this row", 2},
      {1, t5 + "\r\n" + t12 + "\r\n" + t21, "All warning messages for this table", 3},
      {3, t5 + "\r\n" + t12 + "\r\n" + t21, "All warning messages for this table", 3},
      {0, t5 + "\r\n" + t12 + "\r\n" + t21, "All warning messages for this table", 3},
      // A row number past the table falls back to the table list instead of failing.
      {9, t5 + "\r\n" + t12 + "\r\n" + t21, "All warning messages for this table", 3},
      {-1, t5 + "\r\n" + t12 + "\r\n" + t21, "All warning messages for this table", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    // The outputs start as "old" and 99, so the checks show they are replaced rather than appended
    // to.
    std::string text = "old", heading = "old";
    int16_t count = 99;
    BuildWarningText(c.row, rows, table, text, heading, count);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(heading, c.heading);
    EXPECT_EQ(count, c.count);
  }
}

// With no code raised, the text is the single line "No warnings." and the count is 1.
TEST(BuildWarningTextTest, NothingRaisedGivesNoWarnings) {
  InitGlobalTables('.');
  RatingRowList rows(1);
  std::string text, heading;
  int16_t count = 0;
  BuildWarningText(0, rows, ConditionFlags{}, text, heading, count);
  EXPECT_EQ(text, "No warnings.");
  EXPECT_EQ(heading, "All warning messages for this table");
  EXPECT_EQ(count, 1);

  // A row flagged fatal without a listed condition still gets its own heading.
  rows(1).FatalFlag = kTrue;
  // The row list uses the row's own conditions, which are empty here, so the table's code 3 does
  // not appear. A fatal flag alone is enough to select the row heading.
  BuildWarningText(1, rows, Flags({3}), text, heading, count);
  EXPECT_EQ(text, "No warnings.");
  EXPECT_EQ(heading, "Warning messages for this row");
  EXPECT_EQ(count, 1);
}

TEST(FormatErrorCodeListTest, CodesPrefixesAndCuts) {
  struct Case {
    const char* prefix;
    std::vector<int> codes;
    int16_t width;
    const char* expected;
  };
  // Read from these cases: the text is the prefix plus each code followed by a comma, with the
  // final character dropped. A text longer than the width is cut at the last comma within its
  // first width − 1 characters, or after width − 2 characters when there is no such comma, and
  // then filled with dots up to the width. Example: "1,5,6,10,12" at width 10 has a comma at index
  // 8, so it becomes "1,5,6,10" plus two dots.
  const Case cases[] = {
      {"", {}, 10, ""},
      {"*", {}, 10, ""},  // a lone prefix loses its last character
      {"*", {2, 7}, 10, "*2,7"},
      {"", {1, 5, 6, 10, 12}, 10, "1,5,6,10.."},
      {"", {1, 5, 6, 10, 12}, 11, "1,5,6,10,12"},
      {"", {1, 5, 6, 10, 12}, 12, "1,5,6,10,12"},
      {"*", {2, 3, 4, 7, 9}, 10, "*2,3,4,7,9"},
      {"*", {2, 3, 4, 7, 9, 21}, 10, "*2,3,4,7.."},
      {"*", {2, 3, 4, 7, 9, 21}, 13, "*2,3,4,7,9,21"},
      {"", {14, 15, 16, 17, 18}, 5, "14..."},
      {"*", {2, 7}, 5, "*2,7"},
      {"*", {14, 15}, 5, "*14.."},
      // No comma within the width: cut to the width and marked.
      {"", {21, 22}, 3, "2.."},
      {"", {21, 22}, 4, "21.."},
      {"****", {21, 22}, 5, "***.."},
      {"", {21}, 1, "."},
      {"", {21}, 0, ""},
      {"", {21}, -3, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    ConditionFlags f{};
    // The flags are set directly rather than through RaiseCondition, so only the formatter is
    // tested.
    for (int code : c.codes) f[code] = kTrue;
    const std::string s = FormatErrorCodeList(c.prefix, f, c.width);
    EXPECT_EQ(s, c.expected);
    // In every case the result fits the width, and a negative width allows no characters at all.
    EXPECT_LE(static_cast<int>(s.size()), c.width < 0 ? 0 : c.width);
  }
}

TEST(CheckDischargeAndTailwaterDataTest, MessageWhenALimitIsNotPositive) {
  InitGlobalTables('.');
  const std::string message =
      "Discharge limits and/or tailwater data values are zero.  Please review by selecting "
      "'Flume Properties & Canal Data' from the 'Flume & Canal' menu.";
  struct Case {
    float qmin, qmax, twMin, twMax;
    bool shown;
  };
  // Each case makes one of the four limits zero or negative, except the first, where all are
  // positive and no message is expected, and the last, where all four are negative.
  const Case cases[] = {
      {0.1f, 1, 0.2f, 0.5f, false}, {0, 1, 0.2f, 0.5f, true},     {0.1f, 0, 0.2f, 0.5f, true},
      {0.1f, 1, 0, 0.5f, true},     {0.1f, 1, 0.2f, -0.5f, true}, {-1, -1, -1, -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.qmin << " " << c.qmax << " " << c.twMin << " " << c.twMax);
    // A new scripted interface for each case keeps events from earlier cases out of the count.
    test::ScriptedUserInterface ui;
    FlumeRecord f;
    f.Qmin = c.qmin;
    f.Qmax = c.qmax;
    f.TailwaterAtQmin = c.twMin;
    f.TailwaterAtQmax = c.twMax;
    CheckDischargeAndTailwaterData(f);
    if (c.shown) {
      ASSERT_EQ(ui.events.size(), 1u);
      EXPECT_EQ(ui.events[0].text, message);
      EXPECT_EQ(ui.events[0].title, "");
      EXPECT_EQ(ui.events[0].icon, MessageIcon::Exclamation);
      EXPECT_EQ(ui.events[0].buttons, MessageButtons::Ok);
    } else {
      EXPECT_TRUE(ui.events.empty());
    }
  }
}

// The overload that takes a context shows its message through ctx.Host. With Host null nothing
// reaches the interface, even though every limit is 0.
TEST(CheckDischargeAndTailwaterDataTest, ContextWithoutHostShowsNothing) {
  test::ScriptedUserInterface ui;
  FlumeRecord f;  // all limits 0
  EngineContext ctx = MakeEngineContext();
  ctx.Host = nullptr;
  CheckDischargeAndTailwaterData(f, ctx);
  EXPECT_TRUE(ui.events.empty());
}

// The context copies the length factor, unit abbreviation and separator from the globals. It
// points at the global message tables instead of copying them, as the address comparisons show.
TEST(EngineContextTest, MadeFromTheGlobals) {
  InitGlobalTables(',');
  // Length unit 1 with these factors yields a length factor of 1 / 0.3048 and the abbreviation
  // "ft".
  SetUnitFactors(1, 0, 0);
  Units().LengthUnit = 1;
  test::ScriptedUserInterface ui;
  EngineContext ctx = MakeEngineContext(false);
  EXPECT_FLOAT_EQ(ctx.LengthFactor, static_cast<float>(1 / 0.3048));
  EXPECT_EQ(ctx.LengthUnitAbbrev, "ft");
  EXPECT_EQ(ctx.DecimalSeparator, ',');
  EXPECT_EQ(ctx.HydraulicMessages, &Tables().HydraulicMessages);
  EXPECT_EQ(ctx.SuggestionTexts, &Tables().SuggestionTexts);
  EXPECT_EQ(ctx.Host, &ui);
  EXPECT_FALSE(ctx.ReportErrors);

  // A silent context reports nothing; a reporting one passes name, number and text.
  const PlatformError failure(ErrDivisionByZero);
  // With ReportErrors off the error is dropped. Once it is on, one trapped-error event reaches the
  // host, carrying the error's number and text.
  ReportEngineError(ctx, "QtoH", failure);
  EXPECT_TRUE(ui.events.empty());
  ctx.ReportErrors = true;
  ReportEngineError(ctx, "QtoH", failure);
  ASSERT_EQ(ui.events.size(), 1u);
  EXPECT_EQ(ui.events[0].kind, test::ShownEvent::TrappedError);
  EXPECT_EQ(ui.events[0].number, 11);
  EXPECT_EQ(ui.events[0].text, "Division by zero");

  // Restores unit 0, zero factors and the point separator so later tests start from the defaults.
  Units().LengthUnit = 0;
  SetUnitFactors(0, 0, 0);
  InitGlobalTables('.');
}

}  // namespace
