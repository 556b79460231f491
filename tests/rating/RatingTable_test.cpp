/*
 * Checks the text forms of a rating table: header lines and rows in three layouts (1 fixed-width
 * columns of ten characters, 2 tab-separated, 0 the grid), the warnings cell, the column mask, the
 * whole report with its summary, and the printed pages. Where text holds numbers the tests run
 * with '.' and ',' as separator, and expected numbers go through Num. A RatingTableView only
 * points at rows and conditions, so those must outlive it.
 */
#include "rating/RatingTable.h"

#include <gtest/gtest.h>

#include "hydraulics/Conditions.h"
#include "model/FlumeRecord.h"
#include "printing/ReportText.h"
#include "rating/RatingTestSupport.h"
#include "rating/TablePages.h"

namespace trovalin {
namespace {

using ratingtest::Flagged;
using ratingtest::Num;
using ratingtest::Row;

class RatingTableText : public ::testing::TestWithParam<char> {
 protected:
  void SetUp() override { ratingtest::UseTables(GetParam()); }

  // Kind 0 is a head table and kind 1 a discharge table; the view points at the fixture's rows and
  // conditions.
  RatingTableView View(int16_t kind = 0) {
    RatingTableView v;
    v.Kind = kind;
    v.Rows = &rows;
    v.Conditions = &conditions;
    return v;
  }
  RatingRowList rows;
  ConditionFlags conditions{};
};

TEST_P(RatingTableText, HeaderLinesOfAHeadTableInMetresAndCubicMetres) {
  std::string l1, l2, l3;
  // Fixed-width layout: each column takes ten characters, so three columns make 30.
  BuildRatingTableHeader(View(), 1, l1, l2, l3);
  EXPECT_EQ(l1, "  Head at" + std::string(21, ' '));
  EXPECT_EQ(l2, " Gage, h1  Discharge Warnings ");
  EXPECT_EQ(l3, "  meters     m^3/s" + std::string(12, ' '));
  // Tab layout: the same words separated by tabs, without padding.
  BuildRatingTableHeader(View(), 2, l1, l2, l3);
  EXPECT_EQ(l1, "Head at\t\t");
  EXPECT_EQ(l2, "Gage, h1\tDischarge\tWarnings");
  EXPECT_EQ(l3, "meters\tm^3/s\t");
  // The grid header puts each column's lines in one cell, joined by CRLF and ended by a tab.
  EXPECT_EQ(BuildRatingGridHeader(View()), "Head at\r\nGage, h1\r\nmeters\t\r\nDischarge\r\nm^3/s\t\r\nWarnings\r\n ");
}

TEST_P(RatingTableText, RowInTheThreeLayouts) {
  // Layouts 1 and 0 follow the discharge format, three decimals here; layout 2 writes more
  // decimals, 0.10000 and 0.012346.
  rows.Add(Row(0.1f, 0.012346f));
  RatingTableView v = View();
  v.DischargeFormat = "#0.000";
  EXPECT_EQ(FormatRatingRow(v, 1, 1), "     " + Num("0.100") + "     " + Num("0.012") + std::string(10, ' '));
  EXPECT_EQ(FormatRatingRow(v, 2, 1), Num("0.10000") + "\t" + Num("0.012346") + "\t");
  EXPECT_EQ(FormatRatingRow(v, 0, 1), Num("0.100") + "\t" + Num("0.012") + "\t");
}

TEST_P(RatingTableText, DischargeWithFewDecimalsKeepsItsDecimalPointInLine) {
  // A discharge with fewer than two decimals gets blanks up to a span of three;
  // a parameter column ends with one blank.
  RatingRow r = Row(0.25f, 1234.5f);
  r.FroudeNumber = 0.3456f;
  rows.Add(r);
  RatingTableView v = View();
  v.DischargeFormat = "####0.";
  // Box 2 adds the Froude column between the discharge and the warnings.
  v.Boxes[2] = 1;
  EXPECT_EQ(FormatRatingRow(v, 1, 1), "     " + Num("0.250") + "   " + Num("1235.") + "      " + Num("0.346") +
                                          " " + std::string(10, ' '));
}

TEST_P(RatingTableText, WarningsCellForFatalAndWarningSets) {
  struct Case {
    std::initializer_list<int> codes;
    bool fatal;
    std::string cell;
  };
  // The cell is ten characters, right-aligned; a fatal set starts with *, and a list too long ends
  // in .. after the codes that fit.
  const Case cases[] = {
      {{2, 3, 4, 7, 8, 9, 14}, true, "*2,3,4,7.."},
      {{2, 20}, true, "     *2,20"},
      {{1, 5}, false, "       1,5"},
      {{}, false, "          "},
  };
  RatingTableView v = View();
  v.DischargeFormat = "#0.000";
  for (const Case& c : cases) {
    rows.Clear();
    RatingRow r = Row(0.2f, 0.05f);
    if (c.codes.size() > 0) r = Flagged(r, c.codes, c.fatal);
    rows.Add(r);
    const std::string row = FormatRatingRow(v, 1, 1);
    // Head and discharge fill the first 20 characters and the cell the last 10, so every row is 30
    // long.
    EXPECT_EQ(row.substr(20), c.cell) << row;
    EXPECT_EQ(row.size(), 30u);
  }
}

TEST_P(RatingTableText, DischargeHeadTableWritesALongUnitNameWhole) {
  ratingtest::UseTables(GetParam(), 0, 5);  // AZ miner's inch
  std::string l1, l2, l3;
  BuildRatingTableHeader(View(1), 1, l1, l2, l3);
  // The long unit name runs past its column, making line three 35 characters while line one stays
  // 30; the grid header writes the short name MI(AZ) instead.
  EXPECT_EQ(l3, "AZ miner's inch     m    " + std::string(10, ' '));
  EXPECT_EQ(l3.size(), 35u);
  EXPECT_EQ(l1.size(), 30u);
  EXPECT_EQ(BuildRatingGridHeader(View(1)).substr(0, 20), "\r\nDischarge\r\nMI(AZ)\t");
}

TEST_P(RatingTableText, ColumnsFollowTheTickedBoxesInOrder) {
  RatingTableView v = View();
  // The boxes are ticked out of order, but the columns follow box order: Froude (2) before the
  // submergence ratio (13).
  v.Boxes[13] = 1;
  v.Boxes[2] = 1;
  std::string l1, l2, l3;
  BuildRatingTableHeader(v, 1, l1, l2, l3);
  EXPECT_EQ(l1, "  Head at             Froude   Submerge.          ");
  EXPECT_EQ(l2, " Gage, h1  Discharge  Number     Ratio   Warnings ");
  EXPECT_NE(BuildRatingGridHeader(v).find("Submergence\r\nRatio\r\n "), std::string::npos);
}

TEST_P(RatingTableText, ReportsEndWithTheSummaryOfTheTable) {
  rows.Add(Row(0.1f, 0.01f));
  rows.Add(Flagged(Row(0.2f, 0.03f), {5}, false));
  conditions[5] = -1;
  conditions[12] = -1;
  RatingTableView v = View();
  // Discharges of 0.01 and 0.03 give #0.000.
  v.DischargeFormat = BuildDischargeFormat(rows);
  EXPECT_EQ(v.DischargeFormat, "#0.000");
  FlumeRecord flume;
  flume.FlumeName = "Test";
  flume.Revision = 3;
  flume.Description = "A test flume";
  const std::string text = BuildRatingTableText(v, flume, 0);
  const std::string header = BuildReportHeader(flume, "Standard Rating Table", 0);
  const std::string rule(30, '-');
  std::string l1, l2, l3;
  BuildRatingTableHeader(v, 1, l1, l2, l3);
  // The report is the report header, a blank line, a 30-dash rule, the three header lines, a rule,
  // the rows, a blank line and a summary naming each negative condition with its message.
  const std::string expected = header + "\r\n\r\n" + rule + "\r\n" + l1 + "\r\n" + l2 + "\r\n" + l3 + "\r\n" + rule +
                               "\r\n" + FormatRatingRow(v, 1, 1) + "\r\n" + FormatRatingRow(v, 1, 2) +
                               "\r\n\r\nSummary of Warning Messages\r\n---------------------------\r\n5 - " +
                               Tables().HydraulicMessages[5] + "\r\n12 - " + Tables().HydraulicMessages[12];
  EXPECT_EQ(text, expected);
  // The tab report starts each summary line with an apostrophe.
  const std::string tab = BuildRatingTableTabText(v, flume, 0);
  EXPECT_NE(tab.find("---------------------------\r\n'5 - "), std::string::npos);
  EXPECT_NE(tab.find("\r\n'12 - "), std::string::npos);
  // The tab report's rule is as long as its first header line, tabs counted.
  BuildRatingTableHeader(v, 2, l1, l2, l3);
  EXPECT_NE(tab.find("\r\n" + std::string(l1.size(), '-') + "\r\n" + l1 + "\r\n"), std::string::npos);
}

TEST_P(RatingTableText, AllZeroDischargesFormatWithTwoDecimals) {
  rows.Add(Row(0.1f, 0));
  rows.Add(Row(0.2f, 0));
  // All-zero discharges fall back to two decimals.
  EXPECT_EQ(BuildDischargeFormat(rows), "##0.00");
}

INSTANTIATE_TEST_SUITE_P(Separators, RatingTableText, ::testing::Values('.', ','));

TEST(RatingColumnBoxesTest, MaskAndCountIncludeTheGreyedBoxes) {
  // Boxes 0, 1 and 15 are selected by default and count; box i adds 2 to the power i, so boxes 2,
  // 3, 4 and 13 add 4 + 8 + 16 + 8192 to the default 3.
  RatingColumnBoxes boxes = DefaultRatingColumnBoxes();
  EXPECT_EQ(CountSelectedColumns(boxes), 3);
  EXPECT_EQ(GetSelectedColumnMask(boxes), 1 + 2 + 32768);
  for (int i : {2, 3, 4, 13}) boxes[i] = 1;
  EXPECT_EQ(GetSelectedColumnMask(boxes), 8223 + 32768);
  EXPECT_EQ(CountSelectedColumns(boxes), 7);
}

// The printout's pages for a table of `n` rows and `warnings` warning lines.
std::vector<std::vector<std::string>> Pages(int n, int warnings, int linesPerPage) {
  ratingtest::UseTables('.');
  // The lists are static, cleared on each call, and the view points into them.
  static RatingRowList rows;
  static ConditionFlags conditions{};
  rows.Clear();
  conditions.Fill(0);
  // Row i has head 0.001 i and discharge 0.01 i, and each of conditions 1 to warnings is set,
  // giving one summary line apiece.
  for (int i = 1; i <= n; ++i) rows.Add(Row(0.001f * static_cast<float>(i), 0.01f * static_cast<float>(i)));
  for (int c = 1; c <= warnings; ++c) conditions[c] = -1;
  RatingTableView v;
  v.Rows = &rows;
  v.Conditions = &conditions;
  FlumeRecord flume;
  return PaginateRatingTable(v, flume, linesPerPage, 0);
}

int RowsOn(const std::vector<std::string>& page) {
  int n = 0;
  // A row line is 30 characters long, not only blanks and dashes, and not one of the three header
  // lines.
  for (const std::string& line : page) n += line.size() == 30 && line.find_first_not_of(" -") != std::string::npos &&
                                           line.find("Head at") == std::string::npos &&
                                           line.find("Gage") == std::string::npos &&
                                           line.find("meters") == std::string::npos;
  return n;
}

TEST(RatingTablePrintoutTest, SixtyLinesAPageCarryFortyThreeRows) {
  const auto pages = Pages(100, 1, 60);
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(pages[0][0], "");
  EXPECT_EQ(pages[0][1], "");
  EXPECT_EQ(pages[0][6], "Page 1");
  EXPECT_EQ(pages[1][6], "Page 2");
  EXPECT_EQ(RowsOn(pages[0]), 43);
  EXPECT_EQ(pages[0].size(), 56u);
  EXPECT_NE(pages[1][13].find("0.044"), std::string::npos);
  EXPECT_EQ(RowsOn(pages[2]), 100 - 86);
}

TEST(RatingTablePrintoutTest, SummaryMovesToANewPageOnlyWhenItDoesNotFit) {
  // A last page of 43 rows (line count 56) sends even one warning line on.
  auto pages = Pages(86, 1, 60);
  ASSERT_EQ(pages.size(), 3u);
  // The third page holds only its 8 heading lines and the 4-line summary, with the title at index
  // 9.
  EXPECT_EQ(pages[2].size(), 8u + 4u);
  EXPECT_EQ(pages[2][6], "Page 3");
  EXPECT_EQ(pages[2][9], "Summary of Warning Messages");
  // A last page of 30 rows (line count 43) keeps a summary of 5 lines.
  pages = Pages(73, 5, 60);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(RowsOn(pages[1]), 30);
  // 43 lines of page, 3 summary heading lines and 5 warning lines.
  EXPECT_EQ(pages[1].size(), 43u + 3u + 5u);
  EXPECT_EQ(pages[1].back().substr(0, 4), "5 - ");
}

TEST(RatingTablePrintoutTest, EveryRowIsPrintedOnceEvenOnPagesTooShortForTheirHead) {
  // Pages too short for their heading still carry at least one row each, except the last, and all
  // 25 rows appear exactly once.
  for (int linesPerPage : {5, 14, 17, 18, 40}) {
    const auto pages = Pages(25, 2, linesPerPage);
    int total = 0;
    for (const auto& p : pages) {
      const int n = RowsOn(p);
      total += n;
      if (&p != &pages.back()) {
        EXPECT_GE(n, 1) << linesPerPage;
      }
    }
    EXPECT_EQ(total, 25) << linesPerPage;
  }
}

}  // namespace
}  // namespace trovalin
