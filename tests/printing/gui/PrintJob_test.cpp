#include "printing/gui/PrintJob.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/AppSettings.h"
#include "printing/gui/PdfPrinterTest.h"
#include "printing/gui/PdfText.h"
#include "printing/gui/TextPrinter.h"
#include "support/ScriptedUserInterface.h"

using namespace trovalin;

namespace {

using PrintJobTest = test::PdfPrinterTest;

// The page's height over the line's, less 3, to the nearest whole number and
// a half to the even one; a font without height gives the usual 60.
TEST(LinesPerPage, NearestWholeNumberAndSixtyWithoutALineHeight) {
  struct Case {
    double page, line;
    int lines;
  };
  const Case cases[] = {
      {9000, 150, 57},    // 60 - 3
      {6350, 100, 60},    // 60.5: to the even 60
      {6450, 100, 62},    // 61.5: to the even 62
      {6420, 100, 61},    // 61.2
      {6380, 100, 61},    // 60.8
      {200, 100, -1},     // a page shorter than its head: the paginator's to judge
      {9000, 0, 60},
      {9000, -150, 60},
      {std::numeric_limits<double>::quiet_NaN(), 150, 60},
      {9000, std::numeric_limits<double>::quiet_NaN(), 60},
      {std::numeric_limits<double>::infinity(), 150, 60},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LinesPerPage(c.page, c.line), c.lines) << c.page << " / " << c.line;
  }
}

// A printout that fails after it has begun is dropped, so nothing of it is
// written and the next printout does not start on its page; the failure goes
// to the output's own report.
TEST_F(PrintJobTest, AFailureDropsTheDocumentBegunAndIsToldByTheOutput) {
  test::ScriptedUserInterface ui;
  std::vector<std::string> reported;
  RunPrintJob(
      [] {
        Printer().Print("first line");
        ASSERT_TRUE(Printer().DocumentOpen());
        throw std::runtime_error("the table could not be built");
      },
      [&reported](const std::exception& e) { reported.emplace_back(e.what()); });
  EXPECT_EQ(reported, std::vector<std::string>{"the table could not be built"});
  EXPECT_FALSE(Printer().DocumentOpen());
  EXPECT_FALSE(QFile::exists(pdf_));
  EXPECT_TRUE(ui.events.empty());
}

// A printout the print queue did not take is told in its own box, whatever
// the output reports otherwise.
TEST_F(PrintJobTest, APrintoutTheQueueDidNotTakeIsToldInItsOwnBox) {
  test::ScriptedUserInterface ui;
  int reported = 0;
  RunPrintJob(
      [] {
        Printer().Print("a line");
        throw PrintoutNotDelivered("the queue \"Office\" is gone");
      },
      [&reported](const std::exception&) { ++reported; });
  EXPECT_EQ(reported, 0);
  EXPECT_FALSE(Printer().DocumentOpen());
  ASSERT_EQ(ui.events.size(), 1u);
  EXPECT_EQ(ui.events[0].text, "Nothing was printed: the queue \"Office\" is gone");
  EXPECT_EQ(ui.events[0].title, "Printer error");
}

// Each page of the paginator is one printed page: the lines per page it is
// given fit the page (the printer would otherwise break a page by itself),
// and a portrait printout tells it so.
TEST_F(PrintJobTest, EachPageOfThePaginatorIsOnePrintedPage) {
  int given = 0;
  bool landscapeSeen = true;
  PrintReportPages(
      [&](int linesPerPage, bool landscape) {
        given = linesPerPage;
        landscapeSeen = landscape;
        std::vector<std::vector<std::string>> pages(2);
        for (int p = 0; p < 2; ++p) {
          for (int i = 1; i <= linesPerPage; ++i) pages[p].push_back("page " + std::to_string(p + 1) + " line " + std::to_string(i));
        }
        return pages;
      },
      std::string(60, '-'), true, [](const std::exception& e) { ADD_FAILURE() << e.what(); });
  EXPECT_FALSE(landscapeSeen);
  // A page of paper holds some fifty to seventy lines of a 10 point font.
  EXPECT_GT(given, 40);
  EXPECT_LT(given, 80);
  EXPECT_FALSE(Printer().DocumentOpen());
  const QStringList pages = test::PdfPages(pdf_);
  ASSERT_EQ(pages.size(), 2);
  for (int p = 0; p < 2; ++p) {
    for (int line : {1, given}) {
      const QRegularExpression printed(QStringLiteral("\\bpage %1 line %2\\b").arg(p + 1).arg(line));
      EXPECT_TRUE(pages[p].contains(printed)) << "page " << p + 1 << " line " << line << ":\n" << pages[p].toStdString();
    }
  }
}

// A paginator that fails leaves no document and no file; the failure is the
// output's to tell, and goes no further.
TEST_F(PrintJobTest, APaginatorThatFailsLeavesNoDocument) {
  std::vector<std::string> reported;
  PrintReportPages([](int, bool) -> std::vector<std::vector<std::string>> { throw std::runtime_error("no rows"); },
                   std::string(60, '-'), true, [&reported](const std::exception& e) { reported.emplace_back(e.what()); });
  EXPECT_EQ(reported, std::vector<std::string>{"no rows"});
  EXPECT_FALSE(Printer().DocumentOpen());
  EXPECT_FALSE(QFile::exists(pdf_));
}

}  // namespace
