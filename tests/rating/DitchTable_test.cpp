/*
 * Tests the ditch rating table, which lays out heads in rows of ten columns, one increment apart,
 * each cell giving the discharge at that head. Most tests feed ComputeDitchTable a scripted row
 * computer (FakeRows), so they check only the layout, formats, headers, warnings, limits and
 * paging. Each of these runs once with '.' and once with ',' as the decimal separator, loaded into
 * the shared tables in SetUp. The last test uses the real engine on the default flume.
 * ScriptedUserInterface records every message and gives scripted answers to questions, so tests
 * can check exactly what the user would be told.
 */
#include "rating/DitchTable.h"

#include <gtest/gtest.h>

#include <cmath>

#include "hydraulics/RatingFixtures.h"
#include "hydraulics/RatingTable.h"
#include "model/NumberFormat.h"
#include "rating/RatingFormRules.h"
#include "rating/RatingTestSupport.h"
#include "support/ScriptedUserInterface.h"

namespace trovalin {
namespace {

using ratingtest::Num;

// Rows as the engine would list them, with a discharge of 10 h^1.5 and a
// warning at every whole hundredth whose last digit is 7 (0.07 m, 0.17 m ...).
DitchRowComputer FakeRows(int* calls = nullptr) {
  // Same signature as the engine's row computer. When ListRatingValues refuses the range, the
  // lambda returns before clearing anything, so rows, conditions and the computed flag keep their
  // old values.
  return [calls](float first, float last, float step, Flag16& computed, RatingRowList& rows, ConditionFlags& cond,
                 bool) {
    if (calls != nullptr) ++*calls;
    RatingValueList heads;
    if (!ListRatingValues(first, last, step, heads)) return;
    rows.Clear();
    cond.Fill(0);
    for (float h : heads) {
      RatingRow r;
      r.HeadAtGage = h;
      r.Discharge = 10 * h * std::sqrt(h);
      // Flags only whole hundredths whose hundredths digit is 7: for 0.17, lround(170) % 10 is 0
      // and lround(17) % 10 is 7. For 0.175, lround(175) % 10 is 5, so it is not flagged.
      if (std::lround(h * 1000) % 10 == 0 && std::lround(h * 100) % 10 == 7) {
        r.WarningFlag = -1;
        r.Conditions[5] = -1;
        cond[5] = -1;
      }
      rows.Add(r);
    }
    // -1 is the true value of the Flag16 convention used throughout these records.
    computed = -1;
  };
}

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// The parameter is the decimal separator; Num is used throughout to write expected numbers with
// it.
class DitchTableTest : public ::testing::TestWithParam<char> {
 protected:
  void SetUp() override { ratingtest::UseTables(GetParam()); }
  DitchTableData Data(float increment, const std::string& text) {
    DitchTableData d;
    d.DitchIncrement = increment;
    d.IncrementText = Num(text);
    d.HeadingCaption = "Discharges in cu. m/s";
    // A tiny nonzero time per point keeps every estimate far below the point where the user is
    // asked. It also skips the timing trial, which runs only when the value is 0 (see
    // TheFirstComputationTimesATrialOfAHundredPoints).
    d.SecondsPerPoint = 1e-6f;
    return d;
  }
  test::ScriptedUserInterface ui;
};

TEST_P(DitchTableTest, HundredthsOfAMetreFromFiveToFiftyCentimetres) {
  float r0 = 0, r1 = 0;
  int32_t n = 0;
  GetDitchTableLayout(0.01f, 0.05f, 0.5f, r0, r1, n);
  EXPECT_NEAR(r0, 0, 1e-7);
  EXPECT_NEAR(r1, 0.5f, 1e-6);
  // Six rows, labelled 0.0 to 0.5, each spanning ten hundredths.
  EXPECT_EQ(n, 6);

  DitchTableData d = Data(0.01f, "0.01");
  ASSERT_EQ(ComputeDitchTable(d, 0.05f, 0.5f, ui, FakeRows()), DitchOutcome::Computed);
  EXPECT_EQ(d.DitchRows.Count(), 46);
  EXPECT_FLOAT_EQ(d.DitchFirstHead, 0.05f);
  EXPECT_FLOAT_EQ(d.DitchLastHead, 0.5f);
  // Row 1 starts at head 0.00, but the first point is 0.05, which sits in column 6. The first cell
  // therefore has index 1 - 5 = -4, and index 1 is reached at column 6.
  EXPECT_EQ(DitchFirstCellIndex(d), -4);
  EXPECT_EQ(d.DitchHeadFormat, "########0.0");
  std::vector<std::string> heads;
  for (int c = 1; c <= 10; ++c) heads.push_back(DitchColumnHead(d, c));
  EXPECT_EQ(heads.front(), Num("0.00"));
  EXPECT_EQ(heads[1], Num("0.01"));
  EXPECT_EQ(heads.back(), Num("0.09"));

  int32_t k = DitchFirstCellIndex(d);
  const std::string first = FormatDitchTextRow(d, DitchRowLabel(d, 1), k, 1);
  // A text row is a 10-character label followed by ten 8-character cells, for 90 characters in
  // all.
  EXPECT_EQ(first.size(), 90u);
  EXPECT_EQ(first.substr(0, 10), "   " + Num("0.0") + "  | ");
  // Columns 1 to 5 (heads 0.00 to 0.04) have no point and show "--".
  EXPECT_EQ(first.substr(10, 40), Repeat("   --   ", 5));
  // The sixth column is point 1, the head 0.05 m.
  EXPECT_NE(first.substr(50, 8).find(Num(FormatNumber(10 * 0.05 * std::sqrt(0.05), "0.000"))), std::string::npos);
  // Row 6 starts 50 cells further on, at index 46: the last point, 0.5 m. The nine columns after
  // it are empty.
  k = DitchFirstCellIndex(d) + 50;
  const std::string last = FormatDitchTextRow(d, DitchRowLabel(d, 6), k, 1);
  EXPECT_EQ(last.substr(0, 10), "   " + Num("0.5") + "  | ");
  EXPECT_EQ(last.substr(18), Repeat("   --   ", 9));
  EXPECT_EQ(last.size(), 90u);
}

TEST_P(DitchTableTest, FormatsFollowFromTheIncrement) {
  struct Case {
    float increment;
    std::string text, firstHead, headFormat;
  };
  // The column heads carry the decimals of the increment. The row-label format drops one of them,
  // because a row steps ten increments.
  const Case cases[] = {
      {0.001f, "0.001", "0.000", "########0.00"}, {0.01f, "0.01", "0.00", "########0.0"},
      {0.1f, "0.1", "0.0", "########0"},          {1, "1", "0", "########0"},
      {10, "10", "00", "########00"},
  };
  for (const Case& c : cases) {
    const DitchTableData d = Data(c.increment, c.text);
    EXPECT_EQ(DitchColumnHead(d, 1), Num(c.firstHead)) << c.text;
    EXPECT_EQ(DitchHeadFormatFor(d.IncrementText), c.headFormat) << c.text;
    EXPECT_EQ(FormatDitchIncrement(c.increment), Num(c.text));
  }
  // An increment finer than four decimals keeps its own decimals in every head.
  const DitchTableData fine = Data(0.00001f, "0.00001");
  EXPECT_EQ(DitchColumnHead(fine, 1), Num("0.00000"));
  EXPECT_EQ(DitchColumnHead(fine, 3), Num("0.00002"));
}

TEST_P(DitchTableTest, TenthsOfAMetreGiveWholeLabels) {
  DitchTableData d = Data(0.1f, "0.1");
  ASSERT_EQ(ComputeDitchTable(d, 0.5f, 2.5f, ui, FakeRows()), DitchOutcome::Computed);
  int32_t k = DitchFirstCellIndex(d);
  std::string grid = FormatDitchGridRow(d, 1, k);
  EXPECT_EQ(grid.substr(0, 2), "1\t");
  k = DitchFirstCellIndex(d);
  EXPECT_EQ(FormatDitchTextRow(d, 1, k, 2).substr(0, 2), "1\t");
  k = DitchFirstCellIndex(d);
  EXPECT_EQ(FormatDitchTextRow(d, 1, k, 1).substr(0, 10), "    1" + Num(".") + "  | ");
}

TEST_P(DitchTableTest, SlopeDistancesAreHeadsTimesTheSlopeFactor) {
  DitchTableData d = Data(0.01f, "0.01");
  d.DitchSlope = 1.5f;
  d.ShowSlopeDistances = true;
  ASSERT_EQ(ComputeDitchTable(d, 0.05f, 0.5f, ui, FakeRows()), DitchOutcome::Computed);
  // The slope factor is sqrt(1 + 1.5^2) = sqrt(3.25), about 1.80278. Equal steps along the slope
  // are therefore smaller steps in head.
  EXPECT_NEAR(d.SlopeFactor, 1.80278f, 1e-5);
  EXPECT_NEAR(d.HeadStep(), 0.01f / 1.80278f, 1e-7);
  // Cell (r, c) is the head whose distance along the slope is label + (c-1) * increment.
  const int32_t k0 = DitchFirstCellIndex(d);
  for (int32_t r = 1; r <= DitchRowCount(d, 0.05f, 0.5f); ++r) {
    const float label = DitchRowLabel(d, r);
    EXPECT_NEAR(label, 0.1f * static_cast<float>(r - 1), 2e-5);
    for (int c = 1; c <= 10; ++c) {
      // Cells run on row by row, ten to a row, from the first cell index. Indexes outside 1..Count
      // are empty cells.
      const int32_t k = k0 + 10 * (r - 1) + (c - 1);
      if (k < 1 || k > d.DitchRows.Count()) continue;
      const float distance = label + 0.01f * static_cast<float>(c - 1);
      EXPECT_NEAR(d.DitchRows(k).HeadAtGage * 1.80278f, distance, 2e-4) << r << " " << c;
    }
  }
  std::string l1, l2, l3, l4, rule;
  BuildDitchTableHeader(d, 1, l1, l2, l3, l4, rule);
  EXPECT_EQ(l1, "  Slope ");
  EXPECT_EQ(l2, "distance");
  EXPECT_EQ(l3.substr(0, 8), " (" + Num("1.5") + ":1)");
  // 8 label characters, a bar and 81 '=' signs make 90 characters, the width of a text row. The
  // tab layout below uses 85.
  EXPECT_EQ(rule, "        |" + std::string(81, '='));
  EXPECT_EQ(DitchGridCorner(d), "Slope distance\r\n(" + Num("1.5") + " : 1)\r\nm");
  BuildDitchTableHeader(d, 2, l1, l2, l3, l4, rule);
  EXPECT_EQ(l1, "Slope");
  EXPECT_EQ(l3.substr(0, 7), "(" + Num("1.5") + ":1)");
  EXPECT_EQ(rule, std::string(85, '='));
}

TEST_P(DitchTableTest, HeaderAndSummaryWithoutSlopeDistances) {
  DitchTableData d = Data(0.01f, "0.01");
  ASSERT_EQ(ComputeDitchTable(d, 0.05f, 0.5f, ui, FakeRows()), DitchOutcome::Computed);
  std::string l1, l2, l3, l4, rule;
  BuildDitchTableHeader(d, 1, l1, l2, l3, l4, rule);
  EXPECT_TRUE(l1.empty() && l2.empty());
  EXPECT_EQ(l3, " Head,h1" + std::string(29, ' ') + "Discharges in cu. m/s");
  // A 10-character unit column, then the first two 8-character column heads.
  EXPECT_EQ(l4.substr(0, 26), "    m     " + Num("  0.00  ") + Num("  0.01  "));
  EXPECT_EQ(l4.size(), 90u);
  EXPECT_EQ(DitchGridCorner(d), "Head, h1\r\nm");
  FlumeRecord flume;
  const std::string text = BuildDitchTableText(d, flume, 0);
  EXPECT_NE(text.find("\r\n" + std::string(90, '-') + "\r\n" + l3 + "\r\n" + l4 + "\r\n" + rule + "\r\n"),
            std::string::npos);
  // The fixed-width summary speaks of errors or warnings under a 61-dash rule. Condition 5 is the
  // only one that FakeRows raises.
  EXPECT_NE(text.find("\r\n\r\n\r\nSummary of Warning Messages (*'s indicate errors or warnings)\r\n" +
                      std::string(61, '-') + "\r\n5 - "),
            std::string::npos);
  const std::string tab = BuildDitchTableTabText(d, flume, 0);
  // The tab-delimited summary has its own wording and a 51-dash rule, and each message starts with
  // an apostrophe.
  EXPECT_NE(tab.find("Summary of Warning Messages (*'s indicate warnings)\r\n" + std::string(51, '-') + "\r\n'5 - "),
            std::string::npos);
  EXPECT_NE(tab.find("\r\nHead,h1" + std::string(29, ' ') + "Discharges"), std::string::npos);
  // A flagged point shows its asterisk, and its cell its own warnings.
  EXPECT_NE(text.find("*"), std::string::npos);
  std::string heading, warnings;
  DitchCellWarnings(d, 2, 8, heading, warnings);  // row 0.1, column 0.07
  EXPECT_EQ(heading, "Warning messages for this flow");
  EXPECT_EQ(warnings.substr(0, 4), "5 - ");
  DitchCellWarnings(d, 1, 1, heading, warnings);  // no point there
  EXPECT_EQ(heading, "All warning messages for this table");
}

TEST_P(DitchTableTest, TooLargeTablesAreRefusedAndLongOnesAskFirst) {
  DitchTableData d = Data(0.0001f, "0.0001");
  int calls = 0;
  // 0 .. 3.3 m in tenths of a millimetre: 3301 rows.
  EXPECT_EQ(ComputeDitchTable(d, 0.0f, 3.3f, ui, FakeRows(&calls)), DitchOutcome::TooLarge);
  // The size check happens before the row computer is ever called, so calls stays 0.
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0], "The rating table will be too large.  Please increase the column increment.");
  EXPECT_EQ(calls, 0);

  // 116 rows at 0.01 s a point: about 11.6 s asks, with the number 12.
  d = Data(0.001f, "0.001");
  d.SecondsPerPoint = 0.01f;
  ui.Answer(MessageAnswer::No);
  EXPECT_EQ(ComputeDitchTable(d, 0.0005f, 1.155f, ui, FakeRows(&calls)), DitchOutcome::Declined);
  EXPECT_EQ(ui.Messages().back(),
            "This will be a very large table that will take about 12 seconds to compute.  Do you really want to do "
            "this?");
  // A declined table is not marked computed.
  EXPECT_FALSE(d.DitchTableComputed);
  ui.Answer(MessageAnswer::Yes);
  EXPECT_EQ(ComputeDitchTable(d, 0.0005f, 1.155f, ui, FakeRows(&calls)), DitchOutcome::Computed);
  EXPECT_TRUE(d.DitchTableComputed);
  // 99 rows estimated at 9.9 s ask nothing.
  d = Data(0.001f, "0.001");
  d.SecondsPerPoint = 0.01f;
  const std::size_t asked = ui.Messages().size();
  // 99 rows of ten points at 0.01 s gives an estimate of 9.9 s, which is below where the question
  // is asked.
  EXPECT_EQ(ComputeDitchTable(d, 0.0005f, 0.985f, ui, FakeRows(&calls)), DitchOutcome::Computed);
  EXPECT_EQ(ui.Messages().size(), asked);
}

TEST_P(DitchTableTest, TheFirstComputationTimesATrialOfAHundredPoints) {
  DitchTableData d = Data(0.01f, "0.01");
  d.SecondsPerPoint = 0;
  int calls = 0;
  EXPECT_EQ(ComputeDitchTable(d, 0.05f, 0.5f, ui, FakeRows(&calls)), DitchOutcome::Computed);
  // With no time per point known yet, the row computer is called twice: once for the timing trial
  // and once for the table. The measured time per point is then stored.
  EXPECT_EQ(calls, 2);
  EXPECT_GT(d.SecondsPerPoint, 0);
  d.DitchTableComputed = false;
  EXPECT_EQ(ComputeDitchTable(d, 0.05f, 0.5f, ui, FakeRows(&calls)), DitchOutcome::Computed);
  // With the timing now known, only the table itself is computed.
  EXPECT_EQ(calls, 3);
}

TEST_P(DitchTableTest, SpinRefusesIncrementsTheTableCannotHold) {
  FlumeRecord flume;
  DitchTableData d = Data(0.1f, "0.1");
  EXPECT_FALSE(StepDitchIncrement(d, true, 0.1f, 1.0f, flume, ui));  // 1 m reaches the 0.9 m range
  EXPECT_FLOAT_EQ(d.DitchIncrement, 0.1f);
  EXPECT_TRUE(ui.Messages().empty());
  EXPECT_TRUE(StepDitchIncrement(d, false, 0.1f, 1.0f, flume, ui));
  EXPECT_FLOAT_EQ(flume.DitchColumnIncrement, 0.01f);
  EXPECT_EQ(d.IncrementText, Num("0.01"));
  EXPECT_TRUE(StepDitchIncrement(d, false, 0.1f, 1.0f, flume, ui));  // 0.001: 100 rows
  EXPECT_TRUE(StepDitchIncrement(d, false, 0.1f, 1.0f, flume, ui));  // 0.0001: 1001 rows
  // 10001 rows is refused with the spreadsheet message. The increment and its text stay at their
  // last accepted values.
  EXPECT_FALSE(StepDitchIncrement(d, false, 0.1f, 1.0f, flume, ui)); // 10001 rows
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0],
            "A lower increment setting would exceed the capacity of the spreadsheet used to display the results.");
  EXPECT_EQ(d.IncrementText, Num("0.0001"));
}

TEST_P(DitchTableTest, SlopeBoxKeepsATableWithoutSlope) {
  FlumeRecord flume;
  DitchTableData d = Data(0.01f, "0.01");
  d.DitchTableComputed = true;
  // With a slope of 0, the setting is stored in the flume as -1, but the table stays valid and its
  // corner still shows plain heads.
  SetShowSlopeDistances(d, true, flume);
  EXPECT_TRUE(d.DitchTableComputed);
  EXPECT_EQ(flume.ShowSlopeDistances, -1);
  EXPECT_EQ(DitchGridCorner(d), "Head, h1\r\nm");
  // Once there is a real slope, turning slope distances on makes the computed table stale.
  d.DitchSlope = 2;
  SetShowSlopeDistances(d, true, flume);
  EXPECT_FALSE(d.DitchTableComputed);
}

TEST_P(DitchTableTest, PrintedPagesCarryEveryReadingOnce) {
  DitchTableData d = Data(0.001f, "0.001");
  ASSERT_EQ(ComputeDitchTable(d, 0.02f, 0.9f, ui, FakeRows()), DitchOutcome::Computed);
  FlumeRecord flume;
  const int32_t n = DitchRowCount(d, 0.02f, 0.9f);
  for (bool landscape : {false, true}) {
    const auto pages = PaginateDitchTable(d, flume, 60, landscape, 0);
    int rows = 0;
    for (const auto& p : pages) {
      // A data line is 90 characters with "| " at position 8, right after the row label. Counting
      // these lines over all pages checks that no row is dropped or repeated.
      for (const std::string& line : p) rows += line.size() == 90 && line.find("| ") == 8 ? 1 : 0;
    }
    EXPECT_EQ(rows, n);
    // The page number sits at a different line of the heading in portrait and landscape.
    EXPECT_EQ(pages[0][landscape ? 9 : 6], "Page 1");
  }
}

// Every TEST_P above runs once for each of these separators.
INSTANTIATE_TEST_SUITE_P(Separators, DitchTableTest, ::testing::Values('.', ','));

TEST(DitchTableEngineTest, DefaultFlumeTableInCentimetreSteps) {
  FlumeRecord flume = ratingtest::DefaultFlume();
  ratingtest::UseTables('.');
  test::ScriptedUserInterface ui;
  EngineContext ctx = MakeEngineContext();
  ctx.Host = &ui;
  DitchTableData d;
  d.DitchIncrement = 0.01f;
  d.IncrementText = "0.01";
  ASSERT_EQ(ComputeDitchTable(d, 0.05f, 0.5f, ui, EngineDitchRows(flume, ctx)), DitchOutcome::Computed);
  ASSERT_EQ(d.DitchRows.Count(), 46);
  // On the real flume, each higher head gives a strictly higher discharge.
  for (int k = 2; k <= 46; ++k) EXPECT_GT(d.DitchRows(k).Discharge, d.DitchRows(k - 1).Discharge);
  // The flume's zero tailwater data are told once, by the table, not again by the trial.
  ASSERT_EQ(ui.Messages().size(), 1u);
  // The timing trial runs here too, because a default DitchTableData leaves the time per point
  // unset. Even so, the zero-data message reaches the user only once.
  EXPECT_EQ(ui.Messages()[0].substr(0, 56), "Discharge limits and/or tailwater data values are zero. ");
}

}  // namespace
}  // namespace trovalin
