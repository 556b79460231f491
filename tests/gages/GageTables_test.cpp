/*
 * Tests how wall gage tables are computed, formatted and printed for the default flume, running
 * every test once with '.' and once with ',' as the decimal separator. Each test fills a
 * WallGageState with ranges or ready-made rows and calls ComputeGageTables through the fixture. It
 * then checks row counts, validity and warning flags, formatted rows, headings, the plain text and
 * the paged report. ComputeGageTables recomputes only a table whose valid flag is false, so tests
 * clear the flag themselves before changing a range.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "gages/GageFixtures.h"
#include "gages/GageTables.h"
#include "gages/WallGageController.h"
#include "hydraulics/Conditions.h"
#include "model/AppState.h"
#include "model/Document.h"
#include "printing/ReportText.h"
#include "model/NumberFormat.h"
#include "support/ScriptedUserInterface.h"

using namespace trovalin;
using trovalin::gagetest::S;

namespace {

// Fixture parameterized by the decimal separator that the global tables use.
class GageTablesTest : public ::testing::TestWithParam<char> {
 protected:
  void SetUp() override {
    // DefaultFlume reinitializes the global tables with this separator, so S() in the expectations
    // swaps in the same character.
    flume = gagetest::DefaultFlume(GetParam());
    // The saved copy starts equal to the flume and goes to ComputeGageTables beside it.
    saved = flume;
    App().UserName = "Tester";
    App().VersionCaption = "Trovalin 1.06.0006";
  }
  // SetUp may have switched the tables to ',', so they are reset to '.' for whatever runs next.
  void TearDown() override { InitGlobalTables('.'); }

  // The window's state with a head range and a discharge range.
  void Ranges(float hMin, float hMax, float hInc, float qMin, float qMax, float qInc) {
    // Only the six range fields are written. Validity flags are left alone, so a test that changes
    // a range on a valid table must clear the flag first.
    s.GageHeadMin = hMin;
    s.GageHeadMax = hMax;
    s.GageHeadIncrement = hInc;
    s.GageDischargeMin = qMin;
    s.GageDischargeMax = qMax;
    s.GageDischargeIncrement = qInc;
  }
  // Each call gets a fresh engine context. The result is false when a range is refused.
  bool Compute() { return ComputeGageTables(s, flume, saved, points, MakeEngineContext()); }

  FlumeRecord flume, saved;
  MeasuredPointList points = EmptyMeasuredData();
  WallGageState s;
};

// Head range 0.05 to 0.52 by 0.05: (0.52 - 0.05) / 0.05 = 9.4 whole steps, cut to 9, giving 10
// rows ending at 0.50. The discharge range 0.1 to 0.5 by 0.1 gives 5 rows.
TEST_P(GageTablesTest, TheTopOfTheRangeIsCutBackToAWholeStep) {
  // The scripted interface collects any message the compute shows.
  test::ScriptedUserInterface ui;
  Ranges(0.05f, 0.52f, 0.05f, 0.1f, 0.5f, 0.1f);
  ASSERT_TRUE(Compute());
  ASSERT_EQ(s.HeadGageRows.Count(), 10);
  for (int i = 1; i <= 10; ++i) EXPECT_NEAR(s.HeadGageRows(i).HeadAtGage, 0.05 * i, 1e-6) << i;
  EXPECT_EQ(s.HeadTableValid, kTrue);
  EXPECT_EQ(s.DischargeGageRows.Count(), 5);
  // Short of a whole step by less than a thousandth of it: the step is reached.
  s.HeadTableValid = kFalse;
  // (0.49996 - 0.05) / 0.05 = 8.9992, short of 9 by 0.0008 of a step, under a thousandth, so the
  // tenth row at 0.50 is kept.
  Ranges(0.05f, 0.49996f, 0.05f, 0.1f, 0.5f, 0.1f);
  ASSERT_TRUE(Compute());
  ASSERT_EQ(s.HeadGageRows.Count(), 10);
  EXPECT_NEAR(s.HeadGageRows(10).HeadAtGage, 0.5, 1e-6);
  s.HeadTableValid = kFalse;
  // (0.4999 - 0.05) / 0.05 = 8.998, short by 0.002 of a step, so only 9 rows remain, the last at
  // 0.45.
  Ranges(0.05f, 0.4999f, 0.05f, 0.1f, 0.5f, 0.1f);
  ASSERT_TRUE(Compute());
  EXPECT_EQ(s.HeadGageRows.Count(), 9);
}

TEST_P(GageTablesTest, SlopeDistancesAreHeadsAlongTheWall) {
  Ranges(0.05f, 0.5f, 0.05f, 0.1f, 0.5f, 0.1f);
  s.GageSlope = 1.5f;
  ASSERT_TRUE(Compute());
  for (int i = 1; i <= s.HeadGageRows.Count(); ++i) {
    const std::string row = FormatHeadGageRow(s, flume, kGageGridRow, i);
    // A grid row has three tab-separated fields: vertical head, distance along the wall,
    // discharge.
    const auto tab1 = row.find('\t'), tab2 = row.find('\t', tab1 + 1);
    // A leading '*' marks a row with a warning and is skipped before parsing.
    const double head = ParseSingle(row.substr(row[0] == '*' ? 1 : 0, tab1));
    const double along = ParseSingle(row.substr(tab1 + 1, tab2 - tab1 - 1));
    // sqrt(1 + 1.5^2) = 1.80278, to the table's three decimals.
    EXPECT_NEAR(along, head * 1.80278, 0.0006) << row;
    // Discharge is printed with two decimals, hence the 0.005 tolerance.
    EXPECT_NEAR(ParseSingle(row.substr(tab2 + 1)), s.HeadGageRows(i).Discharge, 0.005);
  }
  const GageTableHeadings h = BuildHeadTableHeadings(s);
  // Columns are twenty characters wide. The first heading line here covers only the first two
  // columns, while the separator spans all three, 60 characters.
  EXPECT_EQ(h.Line1.size(), 40u);
  EXPECT_EQ(h.Line2, "   head (vertical)  " + std::string("    (") + S("1.5") + ":1 slope)   " + "      Discharge     ");
  EXPECT_EQ(h.Line3, "       meters              meters              cu. m/s      ");
  EXPECT_EQ(GageSeparatorLine(h), std::string(60, '-'));
}

// Heads and distances get three decimals and discharges two (0.0123 prints as 0.01). Each field
// ends with three spaces and is right-padded to twenty characters in text rows, and a warning '*'
// takes one of the leading spaces.
TEST_P(GageTablesTest, RowsAreDecimalAlignedInTwentyCharacters) {
  s.HeadGageRows = gagetest::Rows({{0.05f, 0.0123f}, {1.25f, 12.5f}});
  s.HeadGageRows(2).WarningFlag = kTrue;
  // With slope 0 the distance along the wall equals the vertical head.
  s.GageSlope = 0;
  EXPECT_EQ(FormatHeadGageRow(s, flume, kGageTextRow, 1),
            S(std::string(12, ' ') + "0.050   " + std::string(12, ' ') + "0.050   " + std::string(13, ' ') + "0.01   "));
  EXPECT_EQ(FormatHeadGageRow(s, flume, kGageTextRow, 2),
            S(std::string(11, ' ') + "*1.250   " + std::string(12, ' ') + "1.250   " + std::string(12, ' ') + "12.50   "));
  // Grid rows drop the leading padding and separate the fields with tabs.
  EXPECT_EQ(FormatHeadGageRow(s, flume, kGageGridRow, 1), S("0.050   \t0.050   \t0.01   "));
  s.DischargeGageRows = s.HeadGageRows;
  // A discharge-table row puts the discharge first, then the head, then the distance.
  EXPECT_EQ(FormatDischargeGageRow(s, flume, kGageGridRow, 2), S("*12.50   \t1.250   \t1.250   "));
  // The grid header joins each column's three heading lines with CRLF and the columns with tabs.
  // The discharge column's first line is a single space.
  EXPECT_EQ(BuildHeadGridHeader(s), "Sill-referenced\r\nhead (vertical)\r\nmeters\tSill-referenced\r\ndistance (0:1 "
                                    "slope)\r\nmeters\t \r\nDischarge\r\ncu. m/s");
}

TEST_P(GageTablesTest, SwitchingTheReferenceShiftsTheHeadsWithoutRecomputing) {
  Ranges(0.05f, 0.5f, 0.05f, 0.1f, 0.5f, 0.1f);
  ASSERT_TRUE(Compute());
  std::vector<float> before;
  for (const RatingRow& r : s.HeadGageRows) before.push_back(r.HeadAtGage);
  const std::string sill = FormatHeadGageRow(s, flume, kGageGridRow, 3);
  // Reference 1 is the bottom reference, as the headings checked below show.
  s.GageReference = 1;
  ASSERT_TRUE(Compute());  // both tables valid: nothing is recomputed
  std::vector<float> after;
  for (const RatingRow& r : s.HeadGageRows) after.push_back(r.HeadAtGage);
  EXPECT_EQ(after, before);
  const std::string bottom = FormatHeadGageRow(s, flume, kGageGridRow, 3);
  // For the default flume the bottom-referenced head of a row is 0.3 above its sill-referenced
  // head. The stored rows stay sill-referenced.
  EXPECT_NEAR(ParseSingle(bottom.substr(0, bottom.find('\t'))) - ParseSingle(sill.substr(0, sill.find('\t'))), 0.3,
              1e-6);
  EXPECT_EQ(BuildHeadTableHeadings(s).Line1.substr(0, 20), " Bottom referenced  ");
  EXPECT_EQ(BuildHeadGridHeader(s).substr(0, 17), "Bottom referenced");
}

// A minimum head above the maximum is refused.
TEST_P(GageTablesTest, ARefusedRangeLeavesTheTableInvalidAndStops) {
  test::ScriptedUserInterface ui;
  Ranges(0.5f, 0.1f, 0.05f, 0.1f, 0.5f, 0.1f);
  EXPECT_FALSE(Compute());
  // Exactly one message is shown, and the discharge table is never reached.
  EXPECT_EQ(ui.Messages(), (std::vector<std::string>{"Please specify valid head range and increments"}));
  EXPECT_EQ(s.HeadTableValid, kFalse);
  EXPECT_EQ(s.DischargeTableValid, kFalse);  // the other table is not computed
  // The busy state is cleared on the failing path as well.
  EXPECT_FALSE(ui.IsBusy());
}

TEST_P(GageTablesTest, OnlyTheChangedTableIsComputedAndTheWarningsMerge) {
  // The head table is computed once here, so its warnings must survive the later recomputes of the
  // discharge table.
  Ranges(0.05f, 0.5f, 0.05f, 0.001f, 0.5f, 0.1f);
  ASSERT_TRUE(Compute());
  const ConditionFlags headFlags = s.HeadGageWarnings;
  // Only the discharge table is invalidated, so the head rows and their warnings are kept.
  s.DischargeTableValid = kFalse;
  s.GageDischargeMin = 0.1f;
  ASSERT_TRUE(Compute());
  // The grid of the valid table is filled again, from the same rows.
  EXPECT_EQ(s.HeadGridFilled, kFalse);
  EXPECT_EQ(s.HeadGageWarnings, headFlags);
  // Conditions are numbered 1 to 24. The merged flags are the OR of the ticked tables' flags.
  for (int i = 1; i <= 24; ++i) {
    EXPECT_EQ(s.GageTableWarnings()[i] != 0, headFlags[i] != 0 || s.DischargeGageWarnings[i] != 0) << i;
  }
  // Index 1 is the discharge gage. Once it is unticked, its warnings drop out of the merge even
  // though its table is recomputed.
  s.GageTicked[1] = false;
  s.DischargeTableValid = kFalse;
  ASSERT_TRUE(Compute());
  for (int i = 1; i <= 24; ++i) EXPECT_EQ(s.GageTableWarnings()[i] != 0, headFlags[i] != 0) << i;
}

// The summary of every output lists the conditions of the tables it prints:
// a gage unticked once both tables were valid takes its share with it, and
// ticked again brings it back, though neither table is computed again.
TEST_P(GageTablesTest, TheWarningsSummaryListsTheConditionsOfThePrintedTablesOnly) {
  Ranges(0.05f, 0.5f, 0.05f, 0.1f, 0.5f, 0.1f);
  ASSERT_TRUE(Compute());
  const ConditionFlags head = s.HeadGageWarnings, discharge = s.DischargeGageWarnings;
  bool headAlone = false;
  for (int i = 1; i <= 24; ++i) headAlone = headAlone || (head[i] != 0 && discharge[i] == 0);
  // Precondition: without such a condition, unticking the head gage would not change the summary
  // and the test would prove nothing.
  ASSERT_TRUE(headAlone) << "the head table must raise a condition the discharge table does not";
  // One line per raised condition, its number, " - " and its text.
  const auto summaryOf = [](const ConditionFlags& flags) {
    std::string text;
    for (int i = 1; i <= 24; ++i) {
      if (flags[i] == 0) continue;
      text += (text.empty() ? "" : "\r\n") + std::to_string(i) + " - " + Tables().HydraulicMessages[i];
    }
    return text.empty() ? std::string("No warnings.") : text;
  };
  const auto expectSummary = [&](const ConditionFlags& flags, const char* what) {
    SCOPED_TRACE(what);
    const std::string summary = summaryOf(flags);
    const std::string text = BuildGageTablesText(s, flume, 0);
    // The summary starts after the 72-dash rule and its CRLF, two characters past the rule's end.
    EXPECT_EQ(text.substr(text.rfind(std::string(72, '-')) + 74), summary);
    // 200 lines per page leaves the whole summary on the last page, where the lines after the rule
    // must rebuild it.
    const ReportPages pages = BuildGageReportPages(s, flume, 200, 0);
    const std::vector<std::string>& page = pages.back();
    const auto rule = std::find(page.begin(), page.end(), std::string(72, '-'));
    ASSERT_NE(rule, page.end());
    std::string printed;
    for (auto line = rule + 1; line != page.end(); ++line) printed += (printed.empty() ? "" : "\r\n") + *line;
    EXPECT_EQ(printed, summary);
  };
  ConditionFlags both{};
  for (int i = 1; i <= 24; ++i) both[i] = head[i] != 0 || discharge[i] != 0 ? kTrue : kFalse;
  expectSummary(both, "both ticked");
  s.GageTicked[0] = false;
  // Both tables are valid, so Compute only applies the new ticks; the summary follows them without
  // new rows.
  ASSERT_TRUE(Compute());
  ASSERT_EQ(s.HeadTableValid, kTrue);
  expectSummary(discharge, "head gage unticked");
  s.GageTicked = {true, false};
  ASSERT_TRUE(Compute());
  expectSummary(head, "discharge gage unticked");
  s.GageTicked = {false, false};
  ASSERT_TRUE(Compute());
  expectSummary(ConditionFlags{}, "neither ticked");
}

TEST_P(GageTablesTest, MoreThanThreeHundredRowsAskFirst) {
  // 300 head rows plus 2 discharge rows need no confirmation; 301 head rows do. Once the head gage
  // is unticked, its rows no longer count.
  s.HeadGageRows = gagetest::HeadRows(299, 0.001f);  // 300 rows
  s.DischargeGageRows = gagetest::HeadRows(1, 0.1f);
  EXPECT_FALSE(GageTablesNeedConfirmation(s));
  s.HeadGageRows = gagetest::HeadRows(300, 0.001f);
  EXPECT_TRUE(GageTablesNeedConfirmation(s));
  s.GageTicked[0] = false;
  EXPECT_FALSE(GageTablesNeedConfirmation(s));
}

TEST_P(GageTablesTest, TheTextHoldsHeaderSlopeTablesAndWarnings) {
  s.HeadGageRows = gagetest::Rows({{0.1f, 0.2f}, {0.2f, 0.6f}});
  s.DischargeGageRows = gagetest::Rows({{0.1f, 0.2f}});
  s.GageSlope = 0.5f;
  const std::string text = BuildGageTablesText(s, flume, 0);
  const std::string header = BuildReportHeader(flume, "Wall Gage Data", 0);
  const GageTableHeadings h = BuildHeadTableHeadings(s), q = BuildDischargeTableHeadings(s);
  const std::string sep(60, '-');
  // Layout: report header, slope line, then for each ticked table a title, separator, three
  // heading lines, separator and rows, and last the warning summary after a 72-dash rule.
  const std::string expected =
      header + "\r\n\r\n" + S("Gage slope = 0.5:1 (horizontal:vertical distance)") + "\r\n\r\n" +
      "Wall gage data, fixed-head intervals.\r\n" + sep + "\r\n" + h.Line1 + "\r\n" + h.Line2 + "\r\n" + h.Line3 +
      "\r\n" + sep + "\r\n" + FormatHeadGageRow(s, flume, 1, 1) + "\r\n" + FormatHeadGageRow(s, flume, 1, 2) +
      "\r\n\r\nWall gage data, fixed-discharge intervals.\r\n" + sep + "\r\n" + q.Line1 + "\r\n" + q.Line2 + "\r\n" +
      q.Line3 + "\r\n" + sep + "\r\n" + FormatDischargeGageRow(s, flume, 1, 1) + "\r\n" +
      "\r\nSummary of Warning Messages (*'s in tables indicate lines with warnings)\r\n" + std::string(72, '-') +
      "\r\nNo warnings.";
  EXPECT_EQ(text, expected);
  // In the discharge table the head moves to the second column, so the reference title moves there
  // too and the first column's heading is blank.
  EXPECT_EQ(q.Line1.substr(0, 40), std::string(20, ' ') + "  Sill referenced   ");

  // With neither gage ticked, only the header, the slope line and the summary remain.
  s.GageTicked = {false, false};
  EXPECT_EQ(BuildGageTablesText(s, flume, 0),
            header + "\r\n\r\n" + S("Gage slope = 0.5:1 (horizontal:vertical distance)") +
                "\r\n\r\n\r\nSummary of Warning Messages (*'s in tables indicate lines with warnings)\r\n" +
                std::string(72, '-') + "\r\nNo warnings.");
}

// Every row once and in order, each page headed and numbered, no page longer
// than the lines it may hold.
TEST_P(GageTablesTest, TheReportBreaksPagesAtOrPastTheLastLineAndRepeatsTheHeadings) {
  // 60 head rows and 25 discharge rows, enough to span several pages at short page lengths.
  s.HeadGageRows = gagetest::HeadRows(59, 0.01f);
  s.DischargeGageRows = gagetest::HeadRows(24, 0.02f);
  // A single raised condition makes the summary's last line known.
  s.DischargeGageWarnings[5] = kTrue;
  // Page lengths run from shorter than a table up to one page for everything.
  for (int L : {18, 25, 40, 61, 200}) {
    const ReportPages pages = BuildGageReportPages(s, flume, L, 0);
    std::vector<std::string> rows;
    for (std::size_t p = 0; p < pages.size(); ++p) {
      const auto& page = pages[p];
      // Every page opens with a header block of at least eight lines, its seventh line holding the
      // page number.
      ASSERT_GE(page.size(), 8u);
      EXPECT_EQ(page[0], "");
      EXPECT_EQ(page[6], "Page " + std::to_string(p + 1)) << L;
      // A page holds at most L - 3 lines, but never fewer than 15 are allowed, so very short page
      // lengths still fit the headings.
      EXPECT_LE(static_cast<int>(page.size()), std::max(L - 3, 15)) << "page " << p + 1 << " of L " << L;
      for (std::size_t i = 8; i < page.size(); ++i) {
        // A table title is followed by separator, three heading lines and separator. Skipping five
        // lines here plus the loop's step passes all six. Data rows are then the 60-character
        // lines that begin with a space.
        if (page[i] == "Wall gage data, fixed-head intervals." || page[i] == "Wall gage data, fixed-discharge intervals.") {
          EXPECT_EQ(page[i + 1], std::string(60, '-'));
          i += 5;
        } else if (page[i].size() == 60 && page[i].find_first_not_of(' ') != std::string::npos &&
                   page[i][0] == ' ') {
          rows.push_back(page[i]);
        }
      }
    }
    std::vector<std::string> expected;
    for (int i = 1; i <= 60; ++i) expected.push_back(FormatHeadGageRow(s, flume, 1, i));
    for (int i = 1; i <= 25; ++i) expected.push_back(FormatDischargeGageRow(s, flume, 1, i));
    // Every row appears exactly once, in order, across all pages.
    EXPECT_EQ(rows, expected) << L;
    EXPECT_EQ(pages.back().back(), "5 - " + Tables().HydraulicMessages[5]);
    if (L == 200) {
      EXPECT_EQ(pages.size(), 1u);
    }
  }
}

// Each test runs once with '.' and once with ',' as the decimal separator.
INSTANTIATE_TEST_SUITE_P(Separators, GageTablesTest, ::testing::Values('.', ','));

}  // namespace
