/*
 * Checks the plain-text flume data report against whole expected texts, made from the report
 * header, fixed title lines and the three section reports. Every test runs twice, with '.' and ','
 * as the parameter given to gagetest::DefaultFlume. Expected lines holding numbers go through
 * gagetest::S. TearDown resets the tables to '.', length unit 0 and zero unit factors so each run
 * starts alike.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "design/DesignReviewReport.h"
#include "gages/FlumeDataReport.h"
#include "gages/GageFixtures.h"
#include "model/AppState.h"
#include "printing/ReportText.h"

using namespace trovalin;
using trovalin::gagetest::S;

namespace {

// Splits on CRLF; the piece after the last separator is always kept, so "a\r\nb" gives {"a","b"}
// and a text ending in CRLF gives a trailing empty line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2) {
    lines.push_back(text.substr(from, at - from));
  }
  lines.push_back(text.substr(from));
  return lines;
}

// Line by line, so a difference names its line; then the whole text.
void ExpectSameText(const std::string& actual, const std::string& expected) {
  const std::vector<std::string> a = Lines(actual), e = Lines(expected);
  // Comparing only the common lines first names the first differing line; the count and whole-text
  // checks catch extra lines and anything else.
  for (std::size_t i = 0; i < std::min(a.size(), e.size()); ++i) EXPECT_EQ(a[i], e[i]) << "line " << i + 1;
  EXPECT_EQ(a.size(), e.size());
  EXPECT_EQ(actual, expected);
}

class FlumeDataReportTest : public ::testing::TestWithParam<char> {
 protected:
  void SetUp() override {
    flume = gagetest::DefaultFlume(GetParam());
    flume.Description = "Report test";
    flume.Revision = 2;
    // A fixed user name and version caption keep the header produced by BuildReportHeader the same
    // on every run.
    App().UserName = "Tester";
    App().VersionCaption = "Trovalin 1.06.0006";
  }
  void TearDown() override {
    InitGlobalTables('.');
    Units().LengthUnit = 0;
    SetUnitFactors(0, 0, 0);
  }
  std::string Sections() const {
    std::string s;
    // Sections 0, 1 and 2 in order, each preceded by a blank line.
    for (int16_t i = 0; i < 3; ++i) s += "\r\n\r\n" + BuildSectionDataReport(flume.Sections[static_cast<std::size_t>(i)], i);
    return s;
  }
  std::string Head() const {
    return BuildReportHeader(flume, "", 0) + "\r\n" + "                               FLUME DATA REPORT\r\n" +
           std::string(79, '-') + "\r\n" + "                             GENERAL DATA ON FLUME\r\n";
  }
  FlumeRecord flume;
};

TEST_P(FlumeDataReportTest, TheDefaultFlume) {
  const std::string expected =
      Head() + "Type of structure: Stationary Crest\r\n" + "Type of lining: Concrete - smooth" + std::string(13, ' ') + "\r\n" +
      S("Roughness height of flume: 0.000150 m\r\n\r\n") + "                              BOTTOM PROFILE DATA\r\n" +
      S("Length per section:  Approach section, La = 2.000 m\r\n") +
      S("                Converging transition, Lb = 0.900 m\r\n") +
      S("                      Control section, L  = 2.000 m\r\n") +
      S("                 Diverging transition, Ld = 1.800 m\r\n") + "\r\n" +
      S("Vertical dimensions: Upstream channel depth = 1.000 m\r\n") +
      S("                         Height of sill, p1 = 0.300 m\r\n") +
      S("                                   Bed drop = 0.000 m\r\n") +
      S("                 Diverging transition slope = 6.000:1") + Sections();
  ExpectSameText(BuildFlumeDataReport(flume, 0), expected);
}

TEST_P(FlumeDataReportTest, AMovableCrest) {
  // With a movable crest the report shows the crest radius instead of the transition lengths, the
  // operating water level instead of the sill height, and no slope line.
  flume.CrestType = MovableCrest;
  flume.SillRadius = 0.25f;
  flume.OperatingDepth = 0.8f;
  const std::string expected =
      Head() + "Type of structure: Movable Crest\r\n" + S("Movable crest radius: 0.250 m\r\n") +
      "Type of lining: Concrete - smooth" + std::string(13, ' ') + "\r\n" + S("Roughness height of flume: 0.000150 m\r\n\r\n") +
      "                              BOTTOM PROFILE DATA\r\n" +
      S("Length per section:  Approach section, La = 2.000 m\r\n") +
      S("                         Crest radius, R  = 0.250 m\r\n") +
      S("                      Control section, L  = 2.000 m\r\n") + "\r\n" +
      S("Vertical dimensions: Upstream channel depth = 1.000 m\r\n") +
      S("                      Operating water level = 0.800 m\r\n") +
      S("                                   Bed drop = 0.000 m\r\n") + Sections();
  ExpectSameText(BuildFlumeDataReport(flume, 0), expected);
}

TEST_P(FlumeDataReportTest, ATruncatedRampAndASillBelowTheTailwaterBed) {
  flume.ExpansionStyle = 2;  // truncated: half the ramp, 0.5 x 6 x 0.3 m
  const std::string report = BuildFlumeDataReport(flume, 0);
  // Half of a 6:1 ramp over a 0.3 m sill: 0.5 x 6 x 0.3 = 0.900 m.
  EXPECT_NE(report.find(S("                 Diverging transition, Ld = 0.900 m (truncated)\r\n")), std::string::npos);
  EXPECT_NE(report.find(S("                 Diverging transition slope = 6.000:1\r\n\r\n")), std::string::npos);

  // Sill top at the tailwater bed: the length comes from the widths, with its note.
  flume.ExpansionStyle = 1;
  // With the sill top at the tailwater bed, the length is marked with an asterisk and explained by
  // a note.
  flume.SillHeight = 0;
  const std::string below = BuildFlumeDataReport(flume, 0);
  EXPECT_NE(below.find(S(" m*\r\n\r\n*Note: Diverging transition length estimated based on required\r\n"
                         "       lateral expansion at invert of tailwater channel\r\n\r\n")),
            std::string::npos);
  EXPECT_NE(below.find(S("       Diverging transition expansion ratio = 6.000:1")), std::string::npos);

  flume.ExpansionStyle = 0;
  const std::string abrupt = BuildFlumeDataReport(flume, 0);
  // The abrupt-expansion line holds no number and so is searched without S.
  EXPECT_NE(abrupt.find("                       Diverging transition = Abrupt Expansion\r\n\r\n"), std::string::npos);
  EXPECT_NE(abrupt.find(S("Diverging transition, Ld = 0.000 m*\r\n")), std::string::npos);
}

TEST_P(FlumeDataReportTest, LengthsFollowTheDisplayUnitWithoutLeadingBlanks) {
  Units().LengthUnit = 1;  // feet
  SetUnitFactors(1, 1, 0);
  const std::string report = BuildFlumeDataReport(flume, 0);
  // 1 m reads 3.281 ft and 2 m reads 6.562 ft, with no blanks before the digits.
  EXPECT_NE(report.find(S("Vertical dimensions: Upstream channel depth = 3.281 ft\r\n")), std::string::npos);
  EXPECT_NE(report.find(S("Length per section:  Approach section, La = 6.562 ft\r\n")), std::string::npos);
  // The report ends with the last section's report exactly as built on its own.
  EXPECT_EQ(report.substr(report.size() - BuildSectionDataReport(flume.Sections[2], 2).size()),
            BuildSectionDataReport(flume.Sections[2], 2));
}

INSTANTIATE_TEST_SUITE_P(Separators, FlumeDataReportTest, ::testing::Values('.', ','));

}  // namespace
