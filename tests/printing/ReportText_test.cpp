#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "model/AppState.h"
#include "model/FlumeRecord.h"
#include "model/GlobalTables.h"
#include "model/Units.h"
#include "platform/ShellText.h"
#include "printing/ReportText.h"
#include "support/ScopedLocale.h"
#include "support/ScriptedUserInterface.h"

using namespace trovalin;

namespace {

class ReportTextTest : public ::testing::TestWithParam<char> {
 protected:
  void SetUp() override {
    InitGlobalTables(GetParam());
    SetUnitFactors(0, 0, 0);
  }
  void TearDown() override { InitGlobalTables('.'); }
  // Writes the expected text with "." as the separator and swaps it in.
  std::string S(std::string text) const {
    for (char& c : text)
      if (c == '.') c = GetParam();
    return text;
  }
};

// The date and time part is fixed by the C locale and UTC: the epoch is
// "01/01/70 00:00:00", an independent rendering of the short date and time.
class UtcClock {
 public:
  UtcClock() {
    const char* tz = std::getenv("TZ");
    if (tz != nullptr) old_ = tz, hadTz_ = true;
    setenv("TZ", "UTC", 1);
    tzset();
  }
  ~UtcClock() {
    if (hadTz_) setenv("TZ", old_.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

 private:
  std::string old_;
  bool hadTz_ = false;
};

struct HeaderCase {
  const char* user;
  const char* flumeName;
  int16_t revision;
  const char* description;
  const char* title;
  std::time_t at;
  const char* expected;
};

TEST(ReportHeader, GivesTheFourLines) {
  UtcClock utc;
  test::ScopedLocale plainDates("C", LC_TIME);  // the date is in the user's form; these are the C library's own
  App().VersionCaption = "Trovalin 1.06.0006";
  const HeaderCase cases[] = {
      {"unknown", "  C:\\Flumes\\Test.Flm   ", 3, "", "", 0,
       "User: unknown        Trovalin 1.06.0006\r\nC:\\Flumes\\Test.Flm - Revision 3\r\n\r\nPrinted: 01/01/70 00:00:00"},
      // "User: " and the name are trimmed together: blanks inside stay.
      {"  Ann Smith ", "canal", 12, "  Main canal flume  ", "Flume Rating Table", 86399,
       "User:   Ann Smith        Trovalin 1.06.0006\r\ncanal - Revision 12\r\nMain canal flume\r\n"
       "Flume Rating Table, Printed: 01/01/70 23:59:59"},
      // Without a user name the blank after the colon goes with the trim.
      {"", "x", 0, "d", "Wall Gage Data", 951782400,
       "User:        Trovalin 1.06.0006\r\nx - Revision 0\r\nd\r\nWall Gage Data, Printed: 02/29/00 00:00:00"},
  };
  for (const HeaderCase& c : cases) {
    App().UserName = c.user;
    FlumeRecord f;
    f.FlumeName = c.flumeName;
    f.Revision = c.revision;
    f.Description = c.description;
    EXPECT_EQ(BuildReportHeader(f, c.title, c.at), c.expected) << c.user << "/" << c.title;
  }
}

TEST(ReportHeader, DescriptionKeepsInnerBlanksAndTheHeaderEndsWithoutALineEnd) {
  UtcClock utc;
  App().UserName = "x";
  App().VersionCaption = "V";
  FlumeRecord f;
  f.Description = "a  b";
  const std::string h = BuildReportHeader(f, "T", 0);
  EXPECT_NE(h.find("\r\na  b\r\n"), std::string::npos);
  EXPECT_NE(h.substr(h.size() - 2), "\r\n");
}

struct CellCase {
  const char* text;
  int16_t kind, align, decimals, width;
  const char* expected;  // written with "." as the separator
};

TEST_P(ReportTextTest, FormatTableCellInTheThreeLayouts) {
  const CellCase cases[] = {
      // Fixed-width text: centred, the odd blank in front; then each alignment.
      {"ab", 1, 1, 0, 7, "   ab  "},
      {"abc", 1, 1, 0, 7, "  abc  "},
      {"ab", 1, 0, 0, 5, "ab   "},
      {"ab", 1, 2, 0, 5, "   ab"},
      {"1.5", 1, 3, 4, 10, "     1.5  "},
      {"12", 1, 3, 4, 10, "    12.   "},
      {"0.125", 1, 3, 4, 10, "     0.125"},
      {"123456.25", 1, 3, 4, 10, "123456.25 "},
      // Longer than the width: unchanged, never cut.
      {"123456789012", 1, 2, 0, 10, "123456789012"},
      {"abcdefghij", 1, 1, 0, 10, "abcdefghij"},
      // Decimal alignment that outgrows the width gets no blanks in front.
      {"1234567.5", 1, 3, 4, 10, "1234567.5  "},
      // An unknown alignment leaves a short text as it is.
      {"ab", 1, 7, 0, 5, "ab"},
      // Grid cells: tab and trimmed text; alignment 3 adds the decimal span.
      {"  1.5 ", 0, 3, 4, 10, "\t1.5  "},
      {"  7 ", 0, 3, 3, 10, "\t7.  "},
      {"  1.5 ", 0, 2, 4, 10, "\t1.5"},
      // Tab-delimited text: tab and trimmed text, nothing added.
      {"  1.5 ", 2, 3, 4, 10, "\t1.5"},
      {" Head ", 2, 1, 0, 10, "\tHead"},
      // Widths count characters: the cubic sign is one.
      {"m³/s", 1, 1, 0, 8, "  m³/s  "},
  };
  for (const CellCase& c : cases) {
    EXPECT_EQ(FormatTableCell(S(c.text), c.kind, c.align, c.decimals, c.width), S(c.expected))
        << "'" << c.text << "' kind " << c.kind << " align " << c.align;
  }
}

TEST_P(ReportTextTest, AlignDecimalPointPadsTheDecimalSpan) {
  const std::pair<const char*, const char*> d4[] = {
      {"1.5", "1.5  "}, {"12", "12.   "}, {"0.1234", "0.1234"}, {"0.12345", "0.12345"}, {"", ".   "}};
  for (auto [in, out] : d4) EXPECT_EQ(AlignDecimalPoint(S(in), 4), S(out)) << in;
  EXPECT_EQ(AlignDecimalPoint(S("7"), 0), S("7."));
  EXPECT_EQ(AlignDecimalPoint(S("7"), 1), S("7."));
}

TEST(ReportText, AlignDecimalPointLooksOnlyForTheLocaleSeparator) {
  InitGlobalTables(',');
  // With a comma locale a point is no separator: the comma is appended.
  EXPECT_EQ(AlignDecimalPoint("1.5", 3), "1.5,  ");
  InitGlobalTables('.');
  EXPECT_EQ(AlignDecimalPoint("1,5", 3), "1,5.  ");
}

struct Row {
  float Discharge;
};

TEST_P(ReportTextTest, DischargeFormatFollowsTheLastNonZeroDischarge) {
  struct Case {
    std::vector<float> discharges;
    int16_t dischargeUnit;
    const char* expected;
  } cases[] = {
      {{0.01f, 0.03f, 0.057f}, 0, "#0.000"},   // one integer digit, values below 1 too
      {{1.0f, 9.99f}, 0, "#0.000"},
      {{5.0f, 12.5f}, 0, "##0.00"},
      {{100.0f, 123.0f}, 0, "###0.0"},
      {{1000.0f, 1234.0f}, 0, "####0."},       // four digits: no decimals
      {{12345.0f}, 0, "#####0."},              // longer formats get none either
      {{0.5f, 12.0f, 0.0f, 0.0f}, 0, "##0.00"}, // scanned from the last row back
      {{0, 0, 0}, 0, "##0.00"},                // a table of zeros
      {{}, 0, "##0.00"},
      {{0.057f}, 1, "##0.00"},                 // 57 L/s: the display unit counts
  };
  for (const Case& c : cases) {
    SetUnitFactors(0, 0, c.dischargeUnit);
    std::vector<Row> rows;
    for (float q : c.discharges) rows.push_back({q});
    EXPECT_EQ(BuildDischargeFormat(rows), c.expected) << c.discharges.size() << " rows, unit " << c.dischargeUnit;
  }
  SetUnitFactors(0, 0, 0);
}

TEST(ReportText, PrefixLinesWithQuoteMarksEveryLine) {
  const struct {
    const char* in;
    const char* sep;
    const char* out;
  } cases[] = {
      {"a\r\nb\r\nc", "\r\n", "'a\r\n'b\r\n'c"},
      {"a\r\n", "\r\n", "'a\r\n'"},
      {"", "\r\n", "'"},
      {"a\tb", "\t", "'a\t'b"},
      {"abc", "", "'abc"},
  };
  for (const auto& c : cases) {
    std::string t = c.in;
    PrefixLinesWithQuote(t, c.sep);
    EXPECT_EQ(t, c.out) << c.in;
  }
}

TEST(ReportText, ExtractFileNameTakesThePartAfterTheLastSeparator) {
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\Flumes\\Test.Flm", "Test.Flm"}, {"C:Test.Flm", "Test.Flm"}, {"/home/a/b.flm", "b.flm"},
      {"Test.Flm", "Test.Flm"},             {"C:\\Flumes\\", ""},       {"", ""}};
  for (auto [in, out] : cases) EXPECT_EQ(ExtractFileName(in), out) << in;
}

TEST(ReportText, ConfirmLongPrintoutAsksWithYesAndNo) {
  for (auto [answer, expected] : {std::pair{MessageAnswer::Yes, true}, std::pair{MessageAnswer::No, false}}) {
    test::ScriptedUserInterface ui;
    ui.Answer(answer);
    EXPECT_EQ(ConfirmLongPrintout(), expected);
    ASSERT_EQ(ui.events.size(), 1u);
    EXPECT_EQ(ui.events[0].text, "This looks like a very long table.  Do you really want to print all of this?");
    EXPECT_EQ(ui.events[0].icon, MessageIcon::Question);
    EXPECT_EQ(ui.events[0].buttons, MessageButtons::YesNo);
  }
}

INSTANTIATE_TEST_SUITE_P(Separators, ReportTextTest, ::testing::Values('.', ','));

}  // namespace
