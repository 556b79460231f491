/*
 * Tests the text of the full design review report and of its section-data block. They cover each
 * shape code, the crest-type lines, the aligned discharge and tailwater lines, the tailwater block
 * for each calculation method, and the paragraph on totalized-flow uncertainty. SetUp resets the
 * shared tables to a point separator and metric units before each fixture test, so a unit switch
 * inside one test does not reach the next. Where a number depends on the evaluation, the test
 * recomputes it from EvaluateDesign and ComputeRatingUncertainty instead of writing it in. The
 * comma test at the end restores the point separator itself.
 */
#include "design/DesignReviewReport.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>

#include "design/DesignFixtures.h"
#include "design/DesignReview.h"
#include "support/SectionBuilders.h"

namespace trovalin {
namespace {

using designtest::DefaultFlume;
using designtest::SilentContext;
using test::Section;

// A percentage as the report writes it, "1.9", whatever the C library's locale.
std::string OneDecimal(double v) {
  // std::to_chars with fixed format ignores the C locale, so this gives a point even while the
  // tables use a comma; for example 1.94 becomes "1.9".
  char buf[32];
  const auto written = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 1);
  // to_chars writes no terminator, so the string runs up to the end pointer it returns.
  return std::string(buf, written.ptr);
}

// The default flume with its flow totalized over `duration`, read every `interval`.
FlumeRecord Totalized(float interval, int16_t intervalUnit, float duration, int16_t durationUnit) {
  // The unit codes, as the reading-count cases show, are 0 seconds, 1 minutes, 2 hours and 3 days.
  FlumeRecord f = DefaultFlume();
  f.TotalizingInterval = interval;
  f.TotalizingIntervalUnit = intervalUnit;
  f.TotalizingDuration = duration;
  f.TotalizingDurationUnit = durationUnit;
  return f;
}

// Fixture whose helpers take the flume by non-const reference, because building the report can
// write back into it.
class DesignReviewReportTest : public ::testing::Test {
 protected:
  // Resets the separator and units before each test, so the switch to feet in
  // SectionBlockOfEveryShape stays inside that test.
  void SetUp() override { designtest::UseTables(); }
  // Builds the report with an engine that shows nothing.
  std::string Report(FlumeRecord& f) { return BuildDesignReviewReport(f, SilentContext(), 0); }
  // The text between a line that starts with `from` and the next line that starts with `to`.
  static std::string Between(const std::string& text, const std::string& from, const std::string& to) {
    // Finds the first occurrence of `from` anywhere in the text. When it is absent, the marker
    // string returned makes the comparison fail with a readable message.
    const std::size_t a = text.find(from);
    if (a == std::string::npos) return "<missing " + from + ">";
    const std::size_t b = text.find(to, a + from.size());
    // Returns the text from `from` up to, but not including, `to`, or to the end if `to` is
    // absent. For example, "A: x\r\n\r\nB" with "A: " and "\r\n\r\n" gives "A: x".
    return text.substr(a, b == std::string::npos ? std::string::npos : b - a);
  }
};

// Checks every shape code from 1 to 14 against its full block, then the title that the view
// argument changes, display in feet, and an unknown code.
TEST_F(DesignReviewReportTest, SectionBlockOfEveryShape) {
  // Header and shape label shared by every control-section case; each case adds its name and
  // dimension lines.
  const std::string head = "                          -- CONTROL SECTION DATA --\r\nSection shape = ";
  struct Case {
    CrossSection section;
    const char* text;
  };
  const Case cases[] = {
      {Section(1, 1.25f, 1.5f, 0), "SIMPLE TRAPEZOID\r\nBottom width = 1.250 m\r\nSide slopes = 1.50:1"},
      {Section(2, 0.6f, 0, 0), "RECTANGULAR\r\nBottom width = 0.600 m"},
      {Section(3, 0, 2, 0), "VSHAPED\r\nSide slopes = 2.00:1"},
      {Section(4, 0, 0, 0.9f), "CIRCLE\r\nDiameter = 0.900 m"},
      {Section(5, 0, 0, 1.2f), "U-SHAPED\r\nDiameter = 1.200 m"},
      {Section(6, 0, 0, 0.35f), "PARABOLA\r\nFocal distance = 0.350 m"},
      {Section(7, 0.4f, 0.5f, 0, 2, 1, 2, 0.15f, 0.3f),
       "COMPLEX TRAPEZOID\r\nExternal trapezoid bottom width = 2.000 m\r\nInternal bottom width = 0.400 m\r\n"
       "Internal sill height, D1 = 0.150 m     Internal trapezoid depth, D2 = 0.300 m\r\n"
       "Side slopes: Lower = 0.50:1   Middle = 1.00:1   Upper = 2.00:1"},
      {Section(8, 0.3f, 1, 1.5f, 0, 0, 0, 0.2f),
       "TRAPEZOID IN CIRCLE\r\nBottom width = 0.300 m     Side slopes = 1.00:1\r\n"
       "Pipe diameter = 1.500 m     Internal sill height = 0.200 m"},
      {Section(9, 0.3f, 1, 1.5f, 0, 0, 0, 0.2f),
       "TRAPEZOID IN U-SHAPE\r\nBottom width = 0.300 m     Side slopes = 1.00:1\r\n"
       "Diameter = 1.500 m     Internal sill height = 0.200 m"},
      {Section(10, 0.3f, 1, 0.5f, 0, 0, 0, 0.2f),
       "TRAPEZOID IN PARABOLA\r\nBottom width = 0.300 m     Side slopes = 1.00:1\r\n"
       "Focal distance = 0.500 m     Internal sill height = 0.200 m"},
      // Chord of a 1 m circle 0.25 m above its invert: 2 sqrt(0.25 x 0.75) = 0.866.
      {Section(11, 0, 0, 1, 0, 0, 0, 0.25f),
       "SILL IN CIRCLE\r\nSill width = 0.866 m\r\nPipe diameter = 1.000 m     Internal sill height = 0.250 m"},
      {Section(12, 0, 0, 1, 0, 0, 0, 0.25f),
       "SILL IN U-SHAPE\r\nSill width = 0.866 m\r\nDiameter = 1.000 m     Internal sill height = 0.250 m"},
      // The parabola's width 2 sqrt(2 F y) at y = 0.5 with F = 0.5: sqrt(2) = 1.414.
      {Section(13, 0, 0, 0.5f, 0, 0, 0, 0.5f),
       "SILL IN PARABOLA\r\nSill width = 1.414 m\r\nFocal distance = 0.500 m     Internal sill height = 0.500 m"},
      {Section(14, 0.8f, 2, 0, 0, 0, 0, 0.1f),
       "V-SHAPE IN RECTANGLE\r\nChannel width = 0.800 m\r\nSide slopes = 2.00:1\r\nInternal sill height = 0.100 m"},
  };
  for (const Case& c : cases) {
    // Tags any failure with the shape code, since all cases share one loop.
    SCOPED_TRACE(c.section.ShapeCode);
    EXPECT_EQ(BuildSectionDataReport(c.section, ControlSection), head + c.text);
  }
  // The view argument changes only the title line; the body is the same as for the control view.
  EXPECT_EQ(BuildSectionDataReport(Section(2, 0.6f, 0, 0), ApproachSection),
            "                          -- APPROACH SECTION DATA --\r\nSection shape = RECTANGULAR\r\n"
            "Bottom width = 0.600 m");
  // Display units: 0.6 m in feet.
  SetUnitFactors(1, 0, 0);
  // Both the factor and the unit code are set. 0.6 m / 0.3048 = 1.9685, which is printed as 1.969
  // ft.
  Units().LengthUnit = 1;
  EXPECT_NE(BuildSectionDataReport(Section(2, 0.6f, 0, 0), TailwaterSection).find("Bottom width = 1.969 ft"),
            std::string::npos);
  // A shape code no table knows gives a blank name, never a crash.
  EXPECT_EQ(BuildSectionDataReport(Section(22, 1, 0, 0), ControlSection), head);
}

TEST_F(DesignReviewReportTest, MovableCrestHasItsDepthLineAndNoSillHeight) {
  FlumeRecord f = DefaultFlume();
  // With a movable crest, the report gives the upstream water depth in place of the sill height
  // p1.
  f.CrestType = MovableCrest;
  const std::string text = Report(f);
  EXPECT_EQ(text.find("Sill Height, p1 = "), std::string::npos);
  EXPECT_NE(text.find("Structure Type:  Movable Crest\r\nDepth of water above bottom of upstream channel = 0.800 m\r\n"),
            std::string::npos);
  // The unchanged default flume shows the stationary layout, with p1 right after the side slopes.
  FlumeRecord s = DefaultFlume();
  EXPECT_NE(Report(s).find("Side slopes = 1.00:1\r\nSill Height, p1 = 0.300 m\r\n"), std::string::npos);
}

TEST_F(DesignReviewReportTest, DischargeAndTailwaterLinesEndInOneColumn) {
  FlumeRecord f = DefaultFlume();
  // A Qmax with two integer digits checks that the narrower Qmin value is padded with a space so
  // both lines end in one column.
  f.Qmax = 12.5f;
  f.ChannelDepth = 3;
  f.TailwaterAtQmin = 0.25f;
  f.TailwaterAtQmax = 1.5f;
  f.BedDrop = 0.2f;
  // Criterion 1 selects RequiredFreeboard[1], which is printed as "Freeboard >= 0.100 m".
  f.FreeboardCriterion = 1;
  f.RequiredFreeboard[1] = 0.1f;
  const std::string text = Report(f);
  EXPECT_NE(text.find("Freeboard design criterion:  Freeboard >= 0.100 m\r\n"), std::string::npos);
  EXPECT_NE(text.find("     Minimum discharge =  0.100 cu. m/s     Minimum tailwater depth = 0.250 m\r\n"
                      "     Maximum discharge = 12.500 cu. m/s     Maximum tailwater depth = 1.500 m\r\n"
                      "  Bed drop at structure site = 0.200 m\r\n"),
            std::string::npos)
      << text;
}

TEST_F(DesignReviewReportTest, TailwaterDataOfEachMethod) {
  FlumeRecord f = DefaultFlume();
  // Method 1 reads only the first point, method 2 the next two and method 3 the last three, as the
  // expected lines show.
  f.TailwaterPointFlows = {0.5f, 0.1f, 12, 0, 2, 15};
  f.TailwaterPointLevels = {0.4f, 0.2f, 0.9f, 0.05f, 0.5f, 1.1f};
  // Rows 1 to 20 all start with zero discharge, so only the rows set below can be listed.
  for (int i = 1; i <= 20; ++i) f.TailwaterTable[i] = {0, 0, kTrue, kTrue};
  // Rows hold the depth y2 first and the discharge second: row 1 prints Q = 0.200 and y2 = 0.300.
  f.TailwaterTable[1] = {0.3f, 0.2f, kFalse, kFalse};
  f.TailwaterTable[2] = {0.6f, 0, kFalse, kTrue};  // no discharge: not listed
  f.TailwaterTable[5] = {0.9f, 11, kFalse, kFalse};
  const std::string q = "     Q = ";
  struct Case {
    int16_t method;
    std::string lines;
  };
  const Case cases[] = {
      {0, "Manning's equation using n and S\r\n     Manning's n = 0.0200\r\n     Hydraulic gradient = 0.001000 m/m\r\n"},
      {1, "Manning's equation using one Q-y2 measurement\r\n" + q + "0.500 cu. m/s  --->  y2 = 0.400 m\r\n"},
      {2, "Power curve using 2 Q-y2 measurements\r\n" + q + "0.100 cu. m/s   --->  y2 = 0.200 m\r\n" + q +
              "12.000 cu. m/s  --->  y2 = 0.900 m\r\n"},
      {3, "Power curve with offset using 3 Q-y2 measurements\r\n" + q + "0.000 cu. m/s   --->  y2 = 0.050 m\r\n" + q +
              "2.000 cu. m/s   --->  y2 = 0.500 m\r\n" + q + "15.000 cu. m/s  --->  y2 = 1.100 m\r\n"},
      {4, "Linear interpolation of Q-y2 lookup table\r\n" + q + "0.200 cu. m/s  --->  y2 = 0.300 m\r\n" + q +
              "11.000 cu. m/s  --->  y2 = 0.900 m\r\n"},
  };
  for (const Case& c : cases) {
    f.TailwaterMethod = c.method;
    // Each method gets its own copy of the same record, since the report may write into the flume.
    FlumeRecord copy = f;
    // The `to` marker swallows the last line break, so one is appended before comparing.
    EXPECT_EQ(Between(Report(copy), "Tailwater calculation method:  ", "\r\n\r\n") + "\r\n",
              "Tailwater calculation method:  " + c.lines)
        << c.method;
  }
}

TEST_F(DesignReviewReportTest, TotalizedUncertaintyOverTheReadings) {
  // 15 minutes over 1 day gives 1440 / 15 = 96 readings.
  FlumeRecord f = Totalized(15, 1, 1, 3);
  const std::string text = Report(f);
  EXPECT_NE(text.find("With measurements made every 15 minutes, for a duration of 1 day,\r\n"), std::string::npos);

  // Hand value: N = 96 readings; X = sqrt(Xc^2 + (100 dh u / h)^2 / N) at each
  // discharge, weighted by discharge.
  const DesignEvaluation e = EvaluateDesign(f, SilentContext(), 0).Evaluation;
  // Per-discharge estimate: the rating part Xc stays whole, while the head part, 0.005 m times the
  // exponent over the head in percent, shrinks with the 96 readings.
  auto x = [&](float h, float u, float Q) {
    const double xc = ComputeRatingUncertainty(h, Q, f, 0);
    return std::sqrt(xc * xc + std::pow(100 * 0.005 * u / h, 2) / 96);
  };
  // Weighted by the default discharges 0.1 and 1, hence the division by 1.1.
  const double expected = (x(e.HeadQmin, e.ExponentQmin, 0.1f) * 0.1 + x(e.HeadQmax, e.ExponentQmax, 1) * 1) / 1.1;
  const std::string line =
      "the estimated uncertainty of totalized or averaged flow is \u00B1" + OneDecimal(expected) + "%\r\n";
  EXPECT_NE(text.find(line), std::string::npos) << line;
  // The bounds check the recomputed value itself, so a change that moves report and test together
  // is still caught.
  EXPECT_GT(expected, 1.9);
  EXPECT_LT(expected, 2.2);
}

TEST_F(DesignReviewReportTest, ReadingCountsBeyondSixteenBitsAndBelowOne) {
  struct Case {
    float interval;
    int16_t intervalUnit;
    float duration;
    int16_t durationUnit;
    const char* line;
  };
  const Case cases[] = {
      // 86 400 one-second readings: the report stands.
      {1, 0, 1, 3, "With measurements made every 1 second, for a duration of 1 day,"},
      // Shorter than half an interval: the one reading made counts.
      {1, 2, 10, 1, "With measurements made every 1 hour, for a duration of 10 minutes,"},
      {2.5f, 0, 0.5f, 2, "With measurements made every 2.5 seconds, for a duration of 0.5 hours,"},
      // Unit codes from a damaged file count as seconds.
      {2, 9, 1, -3, "With measurements made every 2 seconds, for a duration of 1 second,"},
  };
  for (const Case& c : cases) {
    FlumeRecord f = Totalized(c.interval, c.intervalUnit, c.duration, c.durationUnit);
    const std::string text = Report(f);
    EXPECT_NE(text.find(std::string(c.line) + "\r\n"), std::string::npos) << text.substr(0, 200);
    // No "nan" may appear anywhere, whatever the reading count.
    EXPECT_EQ(text.find("nan"), std::string::npos);
  }
  // With one reading the estimate is the weighted single-measurement uncertainty.
  FlumeRecord one = Totalized(1, 2, 10, 1);
  const DesignEvaluation e = EvaluateDesign(one, SilentContext(), 0).Evaluation;
  const double single = (e.UncertaintyQmin * 0.1 + e.UncertaintyQmax * 1.0) / 1.1;
  const std::string line = "flow is \u00B1" + OneDecimal(single) + "%";
  EXPECT_NE(Report(one).find(line), std::string::npos) << line;
}

TEST_F(DesignReviewReportTest, ZeroIntervalBecomesOneSecondAndStays) {
  FlumeRecord f = DefaultFlume();
  // A zero interval is reset to 1 second and written back to the flume; the duration of the
  // default flume also reads as 1 second.
  f.TotalizingInterval = 0;
  f.TotalizingIntervalUnit = 2;
  const std::string text = Report(f);
  EXPECT_NE(text.find("With measurements made every 1 second, for a duration of 1 second,"), std::string::npos);
  EXPECT_EQ(f.TotalizingInterval, 1);
  EXPECT_EQ(f.TotalizingIntervalUnit, 0);

  // Written back even when a later step fails: no head at Qmin.
  FlumeRecord failing = DefaultFlume();
  // No head at Qmin makes the report return the failure text, yet the interval was already
  // normalized, so that step comes before the evaluation.
  failing.Qmin = 0;
  failing.TotalizingInterval = 0;
  failing.TotalizingIntervalUnit = 3;
  EXPECT_EQ(Report(failing), kDesignReviewFailedText);
  EXPECT_EQ(failing.TotalizingInterval, 1);
  EXPECT_EQ(failing.TotalizingIntervalUnit, 0);
}

TEST_F(DesignReviewReportTest, RatingTooUncertainForTheAllowance) {
  // A 20 m throat puts H1/L far below 0.07: Xc exceeds the allowable 3 % at both discharges.
  FlumeRecord f = DefaultFlume();
  // A 20 m throat with a 40 m approach makes Xc exceed the 3 % allowed at both discharges.
  f.ControlLength = 20;
  f.ApproachLength = 40;
  f.AllowableUncertaintyAtQmax = 3;
  f.AllowableUncertaintyAtQmin = 3;
  const std::string text = Report(f);
  EXPECT_NE(text.find("   Minimum for accuracy = INFINITE\r\n"
                      "                Expected discharge measurement uncertainty at Qmax = \u00B1"),
            std::string::npos)
      << text;
  // At Qmax the advice is to lengthen the control section; at Qmin, below, it is to shorten it.
  EXPECT_NE(text.find(" %\r\n   FLUME RATING TABLE UNCERTAINTY EXCEEDS ALLOWABLE UNCERTAINTY\r\n"
                      "   Improve by: Increase allowable uncertainty at Qmax\r\n"
                      "           or: Increase control section length\r\n"),
            std::string::npos);
  // At Qmin no empty line separates the uncertainty line from its advice.
  EXPECT_NE(text.find(" %\r\n   FLUME RATING TABLE UNCERTAINTY EXCEEDS ALLOWABLE UNCERTAINTY\r\n"
                      "   Improve by: Increase allowable uncertainty at Qmin\r\n"
                      "           or: Reduce control section length\r\n"),
            std::string::npos);
}

}  // namespace
}  // namespace trovalin

namespace trovalin {
namespace {

// A plain test, with no fixture, so it sets the comma tables itself and restores the point at its
// end.
TEST(DesignReviewReportComma, SeparatorFollowsTheSettingExceptInTheSlopeRange) {
  designtest::UseTables(',');
  FlumeRecord f = designtest::DefaultFlume();
  const std::string text = BuildDesignReviewReport(f, designtest::SilentContext(), 0);
  EXPECT_NE(text.find("Froude number at Qmax = 0,268             Maximum allowed = 0,500\r\n"), std::string::npos);
  EXPECT_NE(text.find("Sill Height, p1 = 0,300 m\r\n"), std::string::npos);
  EXPECT_NE(text.find("     Expected measurement uncertainty = \u00B10,005000 m\r\n"), std::string::npos);
  // The slope range in the advice keeps its point even under the comma setting.
  EXPECT_NE(text.find("in the range of 2.5:1 to 4.5:1, and enter"), std::string::npos);
  FlumeRecord g = designtest::DefaultFlume();
  g.TotalizingInterval = 2.5f;
  // The 2.5 s interval of the totalizing sentence follows the setting.
  EXPECT_NE(BuildDesignReviewReport(g, designtest::SilentContext(), 0).find("made every 2,5 seconds,"), std::string::npos);
  designtest::UseTables('.');
}

}  // namespace
}  // namespace trovalin
