/*
 * Tests the design alternatives table. It covers how the search increment is taken from a stored
 * value or from the length unit, how a typed increment is committed, and which contraction methods
 * each crest type and control shape offers. It also checks that headings and rows are exactly 153
 * characters wide, how the report text ends, and where pages break. The report tests run
 * BuildAlternativeDesigns on the default flume through a host that shows nothing, then format,
 * comment or paginate the candidates it leaves in the search state. SetUp calls
 * designtest::UseTables before each test, and the heading test calls it again after switching
 * length units.
 */
#include "design/DesignAlternativesReport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "design/DesignFixtures.h"
#include "model/NumberFormat.h"
#include "printing/ReportText.h"
#include "support/SectionBuilders.h"

namespace trovalin {
namespace {

using designtest::DefaultFlume;
using test::Section;

// Counts characters rather than bytes by skipping every UTF-8 continuation byte (10xxxxxx), so a
// character stored in two bytes counts once toward the 153-column width.
int Characters(const std::string& s) {
  int n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

class DesignAlternativesReportTest : public ::testing::Test {
 protected:
  void SetUp() override { designtest::UseTables(); }
  // A searched default flume, every row reviewed.
  DesignSearchState Searched(const FlumeRecord& f, float increment) {
    // ConfirmRetry answers true every time, so the search never stops to wait for a reply.
    struct Quiet : DesignSearchHost {
      void ShowProgress(std::string_view, bool) override {}
      void HideProgress() override {}
      void ShowMessage(std::string_view, MessageIcon) override {}
      bool ConfirmRetry(std::string_view) override { return true; }
    } host;
    DesignSearchState s;
    s.WorkingFlume = f;
    s.SearchIncrement = increment;
    // Unit 3 is centimetres, so an increment of 0.05 m prints as "5 centimeters" in the report
    // footer.
    s.SearchIncrementUnit = 3;
    BuildAlternativeDesigns(s, host, designtest::SilentContext());
    return s;
  }
};

TEST_F(DesignAlternativesReportTest, DefaultIncrementByLengthUnit) {
  struct Case {
    int16_t lengthUnit;
    int16_t unit;
    float shown;
    float metres;
  };
  // Each length unit picks an increment unit and a shown value, and the increment is stored in
  // metres. For example, length unit 1 gives unit 0 showing 0.1, stored as 0.1 / 3.28084, and
  // length unit 4 falls back to the same choice as unit 0.
  const Case cases[] = {{0, 3, 1, 0.01f}, {1, 0, 0.1f, 0.1f / 3.28084f}, {2, 4, 1, 0.001f}, {3, 1, 0.25f, 0.25f / 39.37008f},
                        {4, 3, 1, 0.01f}};
  for (const Case& c : cases) {
    FlumeRecord f = DefaultFlume();
    // A unit of -1 is out of range, so the default is taken and written back into the flume's own
    // increment fields.
    f.EvaluationIncrementUnit = -1;
    DesignSearchState s;
    TakeSearchIncrement(f, c.lengthUnit, s);
    EXPECT_EQ(s.SearchIncrementUnit, c.unit) << c.lengthUnit;
    EXPECT_NEAR(s.SearchIncrement, c.metres, 1e-9) << c.lengthUnit;
    EXPECT_EQ(f.EvaluationIncrementUnit, c.unit);
    EXPECT_EQ(f.EvaluationIncrement, s.SearchIncrement);
    EXPECT_EQ(IncrementText(s.SearchIncrement, s.SearchIncrementUnit), FormatNumberTrimmed(c.shown, "####0.#####"));
  }
  // A stored increment stands; one out of range (from a damaged file) does not.
  struct Stored {
    float increment;
    int16_t unit;
    bool kept;
  };
  // Only the first entry is kept. A unit of 7 and increments of zero, below zero or NaN all fall
  // back to the length-unit-1 default: unit 0 and 0.1 / 3.28084 m.
  const Stored stored[] = {{0.05f, 0, true}, {0.05f, 7, false}, {0, 3, false}, {-1, 3, false}, {NAN, 3, false}};
  for (const Stored& c : stored) {
    FlumeRecord f = DefaultFlume();
    f.EvaluationIncrement = c.increment;
    f.EvaluationIncrementUnit = c.unit;
    DesignSearchState s;
    TakeSearchIncrement(f, 1, s);
    EXPECT_EQ(s.SearchIncrementUnit, c.kept ? c.unit : 0) << c.increment << " " << c.unit;
    EXPECT_NEAR(s.SearchIncrement, c.kept ? c.increment : 0.1f / 3.28084f, 1e-7);
  }
}

TEST_F(DesignAlternativesReportTest, CommittingAnIncrement) {
  struct Case {
    const char* typed;
    float expected;  // m
    bool message;
    bool cleared;
  };
  // Typed values are in centimetres. "2" becomes 0.02 m and clears AlternativesValid. "1" matches
  // the present value and leaves the table valid. "0", "-3" and "abc" keep 0.01 m. On this 1 m
  // deep flume, "51" is refused with kIncrementTooLarge, while "50" is taken as 0.5 m.
  const Case cases[] = {
      {"2", 0.02f, false, true},   {"1", 0.01f, false, false}, {"0", 0.01f, false, false},
      {"-3", 0.01f, false, false}, {"abc", 0.01f, false, false}, {"51", 0.01f, true, false},
      {"50", 0.5f, false, true},
  };
  for (const Case& c : cases) {
    DesignSearchState s;
    s.WorkingFlume = DefaultFlume();  // 1 m deep
    s.SearchIncrement = 0.01f;
    s.SearchIncrementUnit = 3;  // centimeters
    s.AlternativesValid = true;
    std::string message;
    CommitIncrement(s, c.typed, message);
    EXPECT_NEAR(s.SearchIncrement, c.expected, 1e-7) << c.typed;
    EXPECT_EQ(s.WorkingFlume.EvaluationIncrement, s.SearchIncrement);
    EXPECT_EQ(message, c.message ? kIncrementTooLarge : "") << c.typed;
    EXPECT_EQ(s.AlternativesValid, !c.cleared) << c.typed;
  }
  // The unit list only converts what is shown: 1 cm is 10 mm and 0.01 m.
  EXPECT_EQ(IncrementText(0.01f, 4), "10");
  EXPECT_EQ(IncrementText(0.01f, 2), "0.01");
}

TEST_F(DesignAlternativesReportTest, MethodsOnOffer) {
  struct Case {
    int16_t crest;
    int16_t shape;
    int16_t stored;
    bool enabled[4];
    int16_t selected;
  };
  // Enabled is indexed 1 to 4 by method. With crest type 1, method 3 is offered here only for
  // shape 7, and the V (shape 3) loses method 4. A stored method that is not offered is replaced,
  // for example stored 3 with shape 1 gives 4. Crest type 2 offers method 4 alone.
  const Case cases[] = {
      {1, 1, 2, {true, true, false, true}, 2},   {1, 7, 3, {true, true, true, true}, 3},
      {1, 3, 1, {true, true, false, false}, 1},  {1, 1, 3, {true, true, false, true}, 4},
      {2, 1, 1, {false, false, false, true}, 4}, {2, 7, 3, {false, false, false, true}, 4},
  };
  for (const Case& c : cases) {
    FlumeRecord f = DefaultFlume();
    f.CrestType = c.crest;
    f.Sections[ControlSection].ShapeCode = c.shape;
    f.ContractionMethod = c.stored;
    const MethodChoice m = MethodsFor(f);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(m.Enabled[i], c.enabled[i - 1]) << c.crest << c.shape << i;
    EXPECT_EQ(m.Selected, c.selected);
  }
}

TEST_F(DesignAlternativesReportTest, HeadingsAndRowsAre153Wide) {
  for (int16_t unit : {int16_t{0}, int16_t{1}, int16_t{2}}) {
    Units().LengthUnit = unit;
    SetUnitFactors(unit, 0, 0);
    const AlternativesTableHeader h = GetAlternativesTableHeader();
    for (const std::string* line : {&h.Line1, &h.Line2, &h.Line3, &h.UnitLine, &h.Rule})
      EXPECT_EQ(Characters(*line), 153) << unit << ": " << *line;
  }
  designtest::UseTables();
  // Once the tables are back, the unit line holds the metre columns.
  EXPECT_NE(GetAlternativesTableHeader().UnitLine.find("     Shape          m          m     Number"), std::string::npos);

  const DesignSearchState s = Searched(DefaultFlume(), 0.05f);
  ASSERT_GT(s.Candidates.size(), 3u);
  for (std::size_t i = 0; i < s.Candidates.size(); ++i)
    EXPECT_EQ(Characters(FormatAlternativeRow(s.Candidates, i, s.WorkingFlume)), 153) << i;
  // An index one past the last candidate yields an empty row instead of failing.
  EXPECT_EQ(FormatAlternativeRow(s.Candidates, s.Candidates.size(), s.WorkingFlume), "");
  const std::string row = FormatAlternativeRow(s.Candidates, 1, s.WorkingFlume);
  // Row layout: the shape name in columns 0 to 16, the sill in a 9-character field from column 17,
  // and the width in a 9-character field from column 26.
  EXPECT_EQ(row.substr(0, 17), "Simple Trapezoid ");
  EXPECT_EQ(row.substr(17, 9), "   0.05  ");  // 0.05 m sill on the decimal point
  EXPECT_NE(row.find("   Ok        Ok        Ok    "), std::string::npos) << row;

  // Long shape names are shortened; a shape the flume does not use stays whole.
  DesignSearchState shapes = s;
  // Three candidates are kept, each given a different shape, to check how the 17-column name field
  // shortens or keeps names.
  shapes.Candidates.resize(3);
  shapes.Candidates[0].Flume.Sections[ControlSection] = Section(10, 0.3f, 1, 0.4f);
  shapes.Candidates[1].Flume.Sections[ControlSection] = Section(14, 0.8f, 1, 0);
  shapes.Candidates[2].Flume.Sections[ControlSection] = Section(7, 0.4f, 1, 0, 1, 1, 1);
  EXPECT_EQ(FormatAlternativeRow(shapes.Candidates, 0, s.WorkingFlume).substr(0, 17), "Trap. In Parabola");
  EXPECT_EQ(FormatAlternativeRow(shapes.Candidates, 1, s.WorkingFlume).substr(0, 17), "V-Shape In Rect. ");
  EXPECT_EQ(FormatAlternativeRow(shapes.Candidates, 2, s.WorkingFlume).substr(0, 17), "Complex Trapezoid");
  // A V-shaped throat has no width to show.
  FlumeRecord vee = s.WorkingFlume;
  vee.Sections[ControlSection].ShapeCode = ShapeVShaped;
  // Candidate 0 is still a trapezoid, but its width field shows "---" because the V shape is read
  // from the flume passed in.
  EXPECT_EQ(FormatAlternativeRow(s.Candidates, 0, vee).substr(26, 9), "   ---   ");
}

TEST_F(DesignAlternativesReportTest, ReportAndFooter) {
  FlumeRecord f = DefaultFlume();
  f.TailwaterAtQmax = 0.5f;
  DesignSearchState s = Searched(f, 0.05f);
  // After ApplyEndComments, the first row reads "---" and the last reads "Maximum".
  ApplyEndComments(s.Candidates);
  // Freeboard runs out at the last row: less than 1 % of the 0.5 m tailwater left.
  EXPECT_EQ(s.Candidates.back().Comment, "Maximum");
  EXPECT_EQ(s.Candidates.front().Comment, "---");
  const std::string text = BuildAlternativesReport(DefaultFlume(), s, 0);
  const std::string footer = "\r\nMethod of Contraction Change = Raise or Lower Sill Height\r\nEvaluation Increment = 5 "
                             "centimeters";
  EXPECT_EQ(text.substr(text.size() - footer.size()), footer);
  EXPECT_NE(text.find("Design Alternatives Report, Printed: "), std::string::npos);
  EXPECT_NE(text.find("\r\n\r\n" + std::string(153, '-') + "\r\n"), std::string::npos);
  // Header (4 lines), an empty line, the rule, 4 headings, the rule, the rows, the footer (3 lines).
  int lines = 1;
  // Counts the CRLF breaks and adds one, so the total is the number of lines, not the number of
  // breaks.
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 1)) ++lines;
  EXPECT_EQ(lines, 4 + 1 + 6 + static_cast<int>(s.Candidates.size()) + 3);
}

TEST_F(DesignAlternativesReportTest, PagesBreakAtOrPastTheLastRowLine) {
  const DesignSearchState s = Searched(DefaultFlume(), 0.01f);
  const std::size_t rows = s.Candidates.size();
  ASSERT_GT(rows, 30u);
  // For 12 lines per page, the bounds max(8, 15) = 15 and max(12, 17) = 17 allow a page longer
  // than asked for, so every page that holds rows has at least one.
  for (int linesPerPage : {12, 19, 25, 60, 200}) {
    const auto pages = PaginateAlternativesReport(DefaultFlume(), s, 0, linesPerPage);
    std::size_t printed = 0;
    for (std::size_t p = 0; p < pages.size(); ++p) {
      const auto& page = pages[p];
      // Index 6, the seventh line of each page, carries its page number.
      EXPECT_EQ(page[6], "Page " + std::to_string(p + 1));
      std::size_t onPage = 0;
      for (const std::string& line : page)
        if (line.rfind("Simple Trapezoid", 0) == 0) ++onPage;
      printed += onPage;
      if (p + 1 < pages.size() && onPage > 0) {
        // A full page holds its rows up to four lines before its end, at least one.
        EXPECT_LE(static_cast<int>(page.size()), std::max(linesPerPage - 4, 15)) << linesPerPage;
        EXPECT_GE(onPage, 1u);
      }
    }
    EXPECT_EQ(printed, rows) << linesPerPage;
    const auto& last = pages.back();
    EXPECT_EQ(last.back().rfind("Evaluation Increment = ", 0), 0u);
    EXPECT_LE(static_cast<int>(last.size()), std::max(linesPerPage, 17));
  }
  // Everything on one page when it fits.
  EXPECT_EQ(PaginateAlternativesReport(DefaultFlume(), s, 0, 200).size(), 1u);
}

}  // namespace
}  // namespace trovalin
