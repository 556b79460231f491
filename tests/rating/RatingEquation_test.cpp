/*
 * Tests the fit of Q_fit = K1 (h1 + K2)^u to a rating table and the text, report pages and graphs
 * built from the fitted equation. FitRatingEquation searches the offset K2, and FitPowerLaw gives
 * K1, u and 1 - r^2 for one trial offset; ReferenceFit is a separate long-double regression that
 * both are checked against. The text and graph tests go through an EquationView, which points at
 * the rows and conditions and holds the fit, and run under both decimal separators. Tables of bit
 * patterns pin the exact results of the search.
 */
#include "rating/RatingEquation.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "hydraulics/RatingFixtures.h"
#include "hydraulics/RatingTable.h"
#include "model/NumberFormat.h"
#include "printing/ReportText.h"
#include "rating/RatingTestSupport.h"
#include "support/ScriptedUserInterface.h"

namespace trovalin {
namespace {

using ratingtest::Num;

// Rows of Q = k1 (h + k2)^u for heads 0.05 .. 0.50 m by 0.01.
RatingRowList ExactRows(double k1, double k2, double u) {
  // Heads 0.05 to 0.50 by 0.01 give 46 rows, above the six the fit needs.
  RatingRowList rows;
  for (int i = 5; i <= 50; ++i) {
    const float h = static_cast<float>(i) / 100;
    rows.Add(ratingtest::Row(h, static_cast<float>(k1 * std::pow(h + k2, u))));
  }
  return rows;
}

// An independent least-squares fit of ln Q on ln(h + k2), written out in long double.
void ReferenceFit(const RatingRowList& rows, double k2, double& k1, double& u, double& r2) {
  // Regresses y = ln Q on x = ln(h + k2); every h + k2 and Q must be above zero, or the logarithms
  // give no number.
  long double n = 0, sx = 0, sy = 0, sxy = 0, sxx = 0, syy = 0;
  for (const RatingRow& r : rows) {
    const long double x = std::log(static_cast<long double>(r.HeadAtGage) + k2);
    const long double y = std::log(static_cast<long double>(r.Discharge));
    n += 1;
    sx += x;
    sy += y;
    sxy += x * y;
    sxx += x * x;
    syy += y * y;
  }
  // The least-squares slope is the exponent u.
  const long double b = (n * sxy - sx * sy) / (n * sxx - sx * sx);
  u = static_cast<double>(b);
  // The intercept (sy - b sx) / n is ln k1, so k1 is its exponential.
  k1 = static_cast<double>(std::exp((sy - b * sx) / n));
  const long double num = n * sxy - sx * sy;
  // r^2 is the squared correlation of x and y, so it is at most 1 for any data with spread in
  // both.
  r2 = static_cast<double>(num * num / ((n * sxx - sx * sx) * (n * syy - sy * sy)));
}

class EquationFitTest : public ::testing::Test {
 protected:
  // Every fit in this fixture runs with '.' tables unless a test installs others.
  void SetUp() override { ratingtest::UseTables('.'); }
  test::ScriptedUserInterface ui;
};

TEST_F(EquationFitTest, ExactPowerLawsAreRecovered) {
  // Offsets of both signs; at -0.03 the lowest head, 0.05, still leaves h + K2 = 0.02 above zero.
  for (double k2 : {0.02, -0.01, -0.03, 0.1}) {
    const RatingRowList rows = ExactRows(1.5, k2, 1.6);
    bool done = false;
    float K1 = 0, K2 = 0, u = 0;
    double r2 = 0;
    ASSERT_TRUE(FitRatingEquation(rows, done, K1, K2, u, r2, false, ui));
    EXPECT_TRUE(done);
    // The search must land within 1 % of the true offset, and K1 and u within 0.1 %.
    EXPECT_NEAR(K2, k2, 0.01 * std::fabs(k2)) << k2;
    EXPECT_NEAR(K1, 1.5, 0.0015) << k2;
    EXPECT_NEAR(u, 1.6, 0.0016) << k2;
    EXPECT_GT(r2, 0.99999);
    EXPECT_LE(r2, 1.0);
  }
  // A successful fit posts no message to the user.
  EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(EquationFitTest, HoldingK2AtZeroIsThePlainPowerLaw) {
  const RatingRowList rows = ExactRows(1.5, 0.02, 1.6);
  bool done = false;
  float K1 = 0, K2 = 1, u = 0;
  double r2 = 0;
  // Passing true holds K2 at 0 even though it came in as 1; the rows have a true offset of 0.02,
  // so the plain power law fits them less well, with r^2 of about 0.99879.
  ASSERT_TRUE(FitRatingEquation(rows, done, K1, K2, u, r2, true, ui));
  EXPECT_EQ(K2, 0);
  EXPECT_NEAR(K1, 1.3649, 0.0001);
  EXPECT_NEAR(u, 1.4270, 0.0001);
  EXPECT_NEAR(r2, 0.99879, 0.00001);
  double k1 = 0, uu = 0, rr = 0;
  ReferenceFit(rows, 0, k1, uu, rr);
  EXPECT_NEAR(K1, k1, 1e-5 * k1);
  EXPECT_NEAR(u, uu, 1e-5 * uu);
  EXPECT_NEAR(r2, rr, 1e-9);
  // Fitted already: nothing changes.
  K1 = 7;
  // After a fit done is true, and a call with done true returns true without fitting again, so the
  // K1 of 7 set by hand stays.
  EXPECT_TRUE(FitRatingEquation(rows, done, K1, K2, u, r2, false, ui));
  EXPECT_EQ(K1, 7);
}

TEST_F(EquationFitTest, FitPowerLawAgreesWithTheReferenceAtAnyOffset) {
  const RatingRowList rows = ExactRows(2.3, 0.015, 1.55);
  std::vector<float> h, q;
  for (const RatingRow& r : rows) {
    h.push_back(r.HeadAtGage);
    q.push_back(r.Discharge);
  }
  for (float k2 : {0.0f, 0.01f, -0.02f, 0.05f}) {
    float K1 = 0, u = 0;
    // FitPowerLaw returns 1 - r^2 for the trial offset and leaves the fitted K1 and u in its
    // arguments.
    const double f = FitPowerLaw(k2, K1, u, h, q);
    double k1 = 0, uu = 0, rr = 0;
    ReferenceFit(rows, k2, k1, uu, rr);
    EXPECT_NEAR(u, uu, 2e-6 * uu) << k2;
    EXPECT_NEAR(K1, k1, 2e-5 * k1) << k2;
    EXPECT_NEAR(f, 1 - rr, 1e-8) << k2;
  }
  // A head plus offset below 1e-5 fails the trial; so does a flat table.
  float K1 = 1, u = 1;
  // At the lowest head, 0.05 - 0.05 = 0, below 1e-5: the trial returns 1 and zeroes K1 and u.
  EXPECT_EQ(FitPowerLaw(-0.05f, K1, u, h, q), 1);
  EXPECT_EQ(K1, 0);
  EXPECT_EQ(u, 0);
  std::vector<float> same(10, 0.2f), rising;
  for (int i = 1; i <= 10; ++i) rising.push_back(0.1f * static_cast<float>(i));
  // Equal heads give no spread in x, and equal discharges none in y; either way the trial returns
  // 1.
  EXPECT_EQ(FitPowerLaw(0, K1, u, same, rising), 1);
  EXPECT_EQ(FitPowerLaw(0, K1, u, rising, same), 1);
}

// Rows of Q = k1 (h + k2)^u at `count` heads from 0.05 to 0.50 m, with a
// ripple of its own for each `noise`, so that the search takes different paths.
RatingRowList RippledRows(double k1, double k2, double u, int noise, int count) {
  // Heads spread evenly from 0.05 to 0.50 over count rows; noise 1 adds a 0.3 % sine ripple, noise
  // 2 a 2 % cosine ripple, noise 0 none.
  RatingRowList rows;
  for (int i = 0; i < count; ++i) {
    const float h = 0.05f + 0.45f * static_cast<float>(i) / static_cast<float>(count - 1);
    double q = k1 * std::pow(h + k2, u);
    if (noise == 1) q *= 1 + 0.003 * std::sin(7.0 * i);
    if (noise == 2) q *= 1 + 0.02 * std::cos(3.0 * i + 1);
    rows.Add(ratingtest::Row(h, static_cast<float>(q)));
  }
  return rows;
}

// The fit takes the logarithms of the discharges once for all its trials; the
// results are bit for bit those of the fit that took them at every trial.
TEST_F(EquationFitTest, TakingTheLogarithmsOnceChangesNoBitOfTheFit) {
  // Each case names the length and discharge unit indices, the law, ripple, row count and hold,
  // and the expected bit patterns of K1, K2 and u (floats) and r2 (a double).
  struct Case {
    int16_t length, discharge;
    double k1, k2, u;
    int noise, count;
    bool hold;
    uint32_t K1, K2, u32;
    uint64_t r2;
  };
  // The results of the fit that took the logarithms at every trial, its first
  // step and tolerances rounded once to single precision.
  const Case cases[] = {
      {0, 0, 1.5, 0.02, 1.6, 0, 46, false, 0x3fc0170c, 0x3ca4cf72, 0x3fcced16, 0x3fefffffefd33e25},
      {0, 0, 2.3, -0.01, 2.5, 1, 300, false, 0x40132f55, 0xbc23d70a, 0x401ffed4, 0x3feffffc36b16659},
      {1, 0, 0.35, 0.1, 1.45, 2, 8, false, 0x3d7e7daa, 0x3ea9e228, 0x3fb96906, 0x3feffa9048ccba08},
      {0, 2, 7.1, -0.03, 1.6, 2, 46, false, 0x437aaf69, 0xbcf5397a, 0x3fccdb62, 0x3feffef073e4423d},
      {0, 0, 1.5, 0.004, 1.45, 1, 300, true, 0x3fbc39b5, 0x00000000, 0x3fb5391c, 0x3fefff7c4cb4878a},
      {1, 0, 2.3, 0.0, 2.5, 0, 46, false, 0x3df1995a, 0x00000000, 0x40200000, 0x3ff0000000000000},
      {0, 2, 0.35, 0.02, 2.5, 1, 300, false, 0x4145c3d1, 0x3ca400d2, 0x402002d6, 0x3feffffaa17fe730},
      {0, 0, 7.1, 0.1, 1.6, 2, 300, false, 0x40e34105, 0x3dcdceca, 0x3fcd21eb, 0x3feffb8f531a3282},
  };
  for (const Case& c : cases) {
    // The units are installed before the fit, since the fit works in the display units.
    ratingtest::UseTables('.', c.length, c.discharge);
    const RatingRowList rows = RippledRows(c.k1, c.k2, c.u, c.noise, c.count);
    bool done = false;
    float K1 = 0, K2 = 0, u = 0;
    double r2 = 0;
    ASSERT_TRUE(FitRatingEquation(rows, done, K1, K2, u, r2, c.hold, ui));
    SCOPED_TRACE(testing::Message() << c.k1 << " " << c.k2 << " " << c.u << " " << c.noise << " " << c.count);
    // Bit patterns are compared, so any change to the order or precision of the arithmetic fails
    // here, even one well inside the fit's tolerance.
    EXPECT_EQ(std::bit_cast<uint32_t>(K1), c.K1);
    EXPECT_EQ(std::bit_cast<uint32_t>(K2), c.K2);
    EXPECT_EQ(std::bit_cast<uint32_t>(u), c.u32);
    EXPECT_EQ(std::bit_cast<uint64_t>(r2), c.r2);
  }
  // Over many tables: the fitted equation is the one a fresh trial, taking
  // its own logarithms, finds at the fitted offset.
  for (int16_t length : {0, 1}) {
    ratingtest::UseTables('.', length, 0);
    for (double k2 : {-0.03, 0.0, 0.02}) {
      for (int noise = 0; noise < 3; ++noise) {
        const RatingRowList rows = RippledRows(1.5, k2, 1.6, noise, 46);
        bool done = false;
        float K1 = 0, K2 = 0, u = 0;
        double r2 = 0;
        ASSERT_TRUE(FitRatingEquation(rows, done, K1, K2, u, r2, false, ui));
        // The heads and discharges are converted by the unit factors, so the fresh trial sees the
        // same display-unit data as the search.
        std::vector<float> h, q;
        for (const RatingRow& r : rows) {
          h.push_back(r.HeadAtGage * Units().LengthFactor);
          q.push_back(r.Discharge * Units().DischargeFactor);
        }
        float k1 = 0, uu = 0;
        const double f = FitPowerLaw(K2, k1, uu, h, q);
        EXPECT_EQ(std::bit_cast<uint32_t>(K1), std::bit_cast<uint32_t>(k1)) << length << " " << k2 << " " << noise;
        EXPECT_EQ(std::bit_cast<uint32_t>(u), std::bit_cast<uint32_t>(uu)) << length << " " << k2 << " " << noise;
        // The reported r^2 is 1 - f, capped at 1.
        EXPECT_EQ(r2, std::min(1.0, 1 - f)) << length << " " << k2 << " " << noise;
      }
    }
  }
  // The default tables are restored so the unit choices do not carry over to later tests.
  ratingtest::UseTables('.');
}

TEST_F(EquationFitTest, TooFewRowsAndBlockedRowsFailCleanly) {
  // Five rows are one short of the six required: the fit fails with a message and clears the
  // equation.
  RatingRowList five = ExactRows(1.5, 0.02, 1.6);
  five.Resize(5);
  bool done = false;
  float K1 = 3, K2 = 0.1f, u = 1.5f;
  double r2 = 0.9;
  EXPECT_FALSE(FitRatingEquation(five, done, K1, K2, u, r2, false, ui));
  EXPECT_FALSE(done);
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0],
            "At least 6 data points are needed in the rating table to develop a curve-fit equation.  Please revise "
            "the head or discharge range or increment.");
  EXPECT_EQ(K1, 0);  // no stale equation stays on show
  EXPECT_EQ(u, 0);

  RatingRowList blocked = ExactRows(1.5, 0.02, 1.6);
  // A fatal row with zero discharge makes the fit return true yet leave K1, u and r^2 at zero, and
  // the results text turns into a failure notice.
  blocked(20).Discharge = 0;
  blocked(20).FatalFlag = -1;
  ASSERT_TRUE(FitRatingEquation(blocked, done, K1, K2, u, r2, false, ui));
  EXPECT_EQ(K1, 0);
  EXPECT_EQ(u, 0);
  EXPECT_EQ(r2, 0);
  ConditionFlags cond{};
  EquationView v;
  v.Rows = &blocked;
  v.Conditions = &cond;
  v.Fit = {K1, K2, u, r2};
  EXPECT_EQ(BuildEquationResultsText(v), "Curve fitting failed.  Review errors in rating table above.");
  // Q_fit is 0, the difference -Q and the percentage -100 for every row.
  EXPECT_EQ(FormatEquationRow(v, 0, 1).substr(0, 30).find("-100"), std::string::npos);
  // With 1 as its second argument the row shows -100.00, the per cent difference when Q_fit is 0.
  const std::string row = FormatEquationRow(v, 1, 1);
  EXPECT_NE(row.find("-100.00"), std::string::npos);
  // The failed fit leaves every row's discharge finite.
  for (const RatingRow& r : blocked) EXPECT_TRUE(std::isfinite(r.Discharge));
}

TEST_F(EquationFitTest, DefaultFlumeFitLiesWithinOnePercentOfItsTable) {
  const FlumeRecord flume = ratingtest::DefaultFlume();
  ratingtest::UseTables('.');
  RatingRowList rows;
  ConditionFlags cond{};
  Flag16 computed = 0;
  float min = 0, max = 0, inc = 0;
  // The default flume's own table over a 0 to 20 range; each row's fitted discharge must lie
  // within 1 % of the computed one.
  ASSERT_TRUE(SmartRange(flume, min, max, inc, 0, 20, false, ratingtest::Quiet()));
  ComputeRatingTable(flume, 0, computed, min, max, inc, rows, cond, ratingtest::Quiet());
  ASSERT_GT(rows.Count(), 6);
  bool done = false;
  float K1 = 0, K2 = 0, u = 0;
  double r2 = 0;
  ASSERT_TRUE(FitRatingEquation(rows, done, K1, K2, u, r2, false, ui));
  const EquationFit fit{K1, K2, u, r2};
  for (const RatingRow& r : rows) {
    double q = 0;
    // FittedDischarge succeeds for every head in the table it was fitted to.
    ASSERT_TRUE(FittedDischarge(fit, r.HeadAtGage, q));
    EXPECT_NEAR(q, r.Discharge, 0.01 * r.Discharge) << r.HeadAtGage;
  }
}

class EquationTextTest : public ::testing::TestWithParam<char> {
 protected:
  void SetUp() override {
    ratingtest::UseTables(GetParam());
    v.Rows = &rows;
    v.Conditions = &cond;
    // A negative K2 brings the note on the least valid head, -K2, into the results text.
    v.Fit = {1.23456789f, -0.0123456f, 1.5f, 0.999876543};
  }
  // A fit with a negative K2 over exact rows of Q = 1.5 (h1 - 0.01)^1.6.
  RatingRowList rows = ExactRows(1.5, -0.01, 1.6);
  ConditionFlags cond{};
  EquationView v;
};

// The report's lines are counted in characters: a comment with accented
// letters (two or three bytes each) breaks where the same comment without
// accents breaks.
TEST_P(EquationTextTest, ResultsWrapByCharactersNotBytes) {
  // Each character outside ASCII as one letter "e".
  const auto unaccented = [](const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const auto b = static_cast<unsigned char>(text[i]);
      if (b < 0x80) {
        out += text[i];
      } else if ((b & 0xC0) == 0xC0) {
        out += 'e';
      }
    }
    return out;
  };
  const char* comments[] = {
      "Jaugé à la station de Sainte-Hélène après la crue, vérifié au moulinet électromagnétique par l'équipe "
      "régionale d'hydrométrie; débit élevé, écoulement dénoyé à l'aval du déversoir.",
      "Überprüft mit dem Flügelmessgerät an der Brücke, Abflüsse größer als erwartet; Rückstau vom Wehr "
      "unterhalb bei höchstem Wasserstand überprüfen.",
      "Calibração conferida com molinete – vazões médias € 1 2 3 “Tomada d’água” ok; próxima visita em março, "
      "após as chuvas de verão no açude.",
  };
  for (const char* comment : comments) {
    SCOPED_TRACE(comment);
    v.Comment = comment;
    const std::string text = BuildEquationResultsText(v);
    // The text must hold non-ASCII characters for the check below to mean anything.
    ASSERT_NE(text, unaccented(text));
    // Stripping after wrapping equals wrapping after stripping only if the breaks fall by
    // characters.
    EXPECT_EQ(unaccented(WrapEquationResults(text)), WrapEquationResults(unaccented(text)));
  }
}

TEST_P(EquationTextTest, ResultsTextTableHeaderAndWrappedLines) {
  v.Comment = "Checked against the current meter at the site.";
  // K1 is shown to 5 decimals, K2 to 6, r^2 to 8; the note's lowest valid head is -K2 = 0.012346.
  const std::string text = BuildEquationResultsText(v);
  const std::string expected =
      "  Equation:  Q_fit = K1 * (h1 + K2) ^ u\r\n"
      "Parameters:     K1 = " + Num("1.23457") + "\r\n"
      "                K2 = " + Num("-0.012346") + "\r\n"
      "                 u = " + Num("1.50000") + "\r\n"
      "Coefficient of determination: " + Num("0.99987654") + "\r\n"
      "NOTE: This equation is only valid for h1 >= " + Num("0.012346") + " m\r\n\r\n"
      "Theoretical discharge (Q) is determined by the Trovalin model, using hydraulic theory and empirical "
      "relationships determined from laboratory testing.  It is the most accurate estimate of discharge.  Curve fit "
      "discharge (Q_fit) is computed with the equation above, which was fitted to the theoretical discharge values.  "
      "The 'difference' columns show the difference between the flow rates computed from the simplified equation "
      "and those obtained from the theoretical Trovalin model.\r\n"
      "\r\nUSER COMMENT: Checked against the current meter at the site.";
  EXPECT_EQ(text, expected);
  // The first part alone: the equation, its parameters and the note.
  EXPECT_EQ(BuildEquationParametersText(v), expected.substr(0, expected.find("Theoretical")));
  // Wrapping leaves the parameter block as it is and rewraps only the explanation and the comment.
  const std::string wrapped = WrapEquationResults(text);
  EXPECT_EQ(wrapped.substr(0, expected.find("Theoretical")), expected.substr(0, expected.find("Theoretical")));
  const std::string explanation = wrapped.substr(wrapped.find("Theoretical"));
  EXPECT_EQ(explanation.substr(0, explanation.find("\r\n\r\n")),
            // The word whose blank comes at or past column 79 opens the next line;
            // a break at a double blank keeps one of the two.
            "Theoretical discharge (Q) is determined by the Trovalin model, using\r\n"
            "hydraulic theory and empirical relationships determined from laboratory\r\n"
            "testing. It is the most accurate estimate of discharge.  Curve fit discharge\r\n"
            "(Q_fit) is computed with the equation above, which was fitted to the\r\n"
            "theoretical discharge values.  The 'difference' columns show the difference\r\n"
            "between the flow rates computed from the simplified equation and those\r\n"
            "obtained from the theoretical Trovalin model.");
  // The comment keeps its last word.
  EXPECT_EQ(wrapped.substr(wrapped.size() - 5), "site.");

  // Holding K2 at zero marks it as forced by the user and drops the note, since h1 + 0 needs no
  // lower limit.
  v.HoldK2Zero = true;
  v.Fit.K2 = 0;
  const std::string held = BuildEquationResultsText(v);
  EXPECT_NE(held.find("K2 = " + Num("0.000") + " (forced to zero by user)\r\n"), std::string::npos);
  EXPECT_EQ(held.find("NOTE"), std::string::npos);

  std::string l1, l2, l3, l4, l5;
  BuildEquationReportHeader(l1, l2, l3, l4, l5);
  // All five header lines are 78 characters wide, the width of a table row.
  EXPECT_EQ(l1, "      h1           Q          Q_fit      D=Q_fit-Q    (D/Q)*100% " + std::string(13, ' '));
  EXPECT_EQ(l4, " Head at Gage  Discharge    Discharge    Difference   Difference " + std::string(13, ' '));
  EXPECT_EQ(l5, "    meters      cu. m/s      cu. m/s      cu. m/s         %         Warnings  ");
  EXPECT_EQ(l1.size(), 78u);
  v.DischargeFormat = "#0.000";
  v.Fit = {1.5f, 0, 1.6f, 1};
  // Row 1: h1 0.05 m, Q = 1.5 (0.04)^1.6 = 0.00870, Q_fit = 1.5 (0.05)^1.6 = 0.01242.
  const double q = 1.5 * std::pow(0.04, 1.6), qFit = 1.5 * std::pow(0.05, 1.6);
  // The fit has K2 = 0 while the rows follow h1 - 0.01, so Q_fit is about 42 % above Q at this
  // head.
  const std::string pct = FormatNumber(100 * (qFit - q) / q, "0.00");
  EXPECT_EQ(pct.substr(0, 3), Num("42."));
  EXPECT_EQ(FormatEquationRow(v, 1, 1), "     " + Num("0.050") + "        " + Num("0.009") + "        " +
                                            Num("0.012") + "       " + Num("+0.004") + "      +" + pct + "    " +
                                            std::string(13, ' '));
}

TEST_P(EquationTextTest, ReportEndsWithResultsAndSummary) {
  RatingRowList rows = ExactRows(1.5, 0.02, 1.6);
  ConditionFlags cond{};
  // Raising condition 5 makes the summary list warning 5 after the results text.
  cond[5] = -1;
  EquationView v;
  v.Rows = &rows;
  v.Conditions = &cond;
  v.Fit = {1.5f, 0.02f, 1.6f, 1};
  FlumeRecord flume;
  flume.Description = "Equation flume";
  const std::string report = BuildEquationReport(v, flume, 0);
  EXPECT_EQ(report.substr(0, report.find("\r\n\r\n")), BuildReportHeader(flume, "Rating Equation Report", 0));
  EXPECT_NE(report.find("\r\n" + std::string(78, '-') + "\r\n      h1   "), std::string::npos);
  EXPECT_NE(report.find("model.\r\n\r\n\r\nSummary of Warning Messages\r\n---------------------------\r\n5 - "),
            std::string::npos);
  const auto pages = PaginateEquationReport(v, flume, 40, 0);
  int rowsPrinted = 0;
  for (const auto& p : pages) {
    // Counts 78-character lines that are not rules or header lines; each of the 46 rows must be
    // printed exactly once across the pages.
    for (const std::string& l : p) rowsPrinted += l.size() == 78 && l.find('-') != 0 && l.find("h1") == std::string::npos &&
                                                          l.find("Sill") == std::string::npos &&
                                                          l.find("Referenced") == std::string::npos &&
                                                          l.find("Head at") == std::string::npos &&
                                                          l.find("meters") == std::string::npos &&
                                                          l.find("Q ") == std::string::npos;
  }
  EXPECT_EQ(rowsPrinted, 46);
}

INSTANTIATE_TEST_SUITE_P(Separators, EquationTextTest, ::testing::Values('.', ','));

TEST(EquationGraphTest, PointsAndFittedCurveWithAGapAtAFlaggedRow) {
  ratingtest::UseTables('.');
  RatingRowList rows = ExactRows(1.5, 0, 1.6);
  // Row 10 is at index 9 of the series: in layer 0 the fitted curve drops that point and keeps
  // index 8.
  rows(10).WarningFlag = -1;
  ConditionFlags cond{};
  EquationView v;
  v.Rows = &rows;
  v.Conditions = &cond;
  v.Fit = {1.5f, 0, 1.6f, 1};
  GraphPicture p;
  FlumeRecord flume;
  BuildEquationGraph(p, flume, v, false);
  ASSERT_EQ(p.Layers.size(), 2u);
  ASSERT_EQ(p.Frame.LegendTexts.size(), 2u);
  EXPECT_EQ(p.Frame.LegendTexts[0], "Computed by Trovalin\nfrom hydraulic theory");
  EXPECT_EQ(p.Frame.LegendTexts[1], "Curve-fitted equation\nQ = 1.500 * (h1 + 0.000) ^ 1.600");
  EXPECT_EQ(p.Frame.Y.Title, "Head, m");
  const GraphSeries& fitted = p.Layers[0].Series[1];
  EXPECT_FALSE(fitted.Points[9].Included);
  EXPECT_TRUE(fitted.Points[8].Included);
  EXPECT_EQ(p.Layers[0].Series[0].Symbol, 12);
  const GraphSeries& again = p.Layers[1].Series[1];
  // Layer 1's fitted series includes indices 8 to 10 and leaves out 11, and is drawn with pattern
  // 2.
  EXPECT_TRUE(again.Points[8].Included && again.Points[9].Included && again.Points[10].Included);
  EXPECT_FALSE(again.Points[11].Included);
  EXPECT_EQ(again.Pattern, 2);
  // Index 20 is row 21 at head 0.25, so its X is the discharge 1.5 * 0.25^1.6.
  EXPECT_NEAR(fitted.Points[20].X, 1.5 * std::pow(0.25, 1.6), 1e-5);
}

// A fatal row with more codes than its cell holds stays within the report's
// 78-character rule, its star included.
TEST(EquationTableTest, AFatalRowsWarningsStayWithinTheRule) {
  ratingtest::UseTables('.');
  RatingRowList rows = ExactRows(1.5, 0, 1.6);
  // The same six codes on a fatal row (true) and a warned row (false); the cell from column 65
  // holds 13 characters.
  rows(3) = ratingtest::Flagged(rows(3), {2, 5, 11, 13, 14, 17}, true);
  rows(4) = ratingtest::Flagged(rows(4), {2, 5, 11, 13, 14, 17}, false);
  ConditionFlags cond{};
  EquationView v;
  v.Rows = &rows;
  v.Conditions = &cond;
  v.Fit = {1.5f, 0, 1.6f, 1};
  v.DischargeFormat = "##0.0000";
  const std::string fatal = FormatEquationRow(v, 1, 3);
  const std::string warned = FormatEquationRow(v, 1, 4);
  EXPECT_EQ(fatal.size(), 78u) << fatal;
  EXPECT_EQ(warned.size(), 78u) << warned;
  // The fatal row's star takes one character, so fewer codes fit before the dots.
  EXPECT_EQ(fatal.substr(65), "*2,5,11,13...");
  EXPECT_EQ(warned.substr(65), "2,5,11,13....");
}

// The fitted curve's legend: a negative offset reads as a subtraction, and a
// fit that ran off to no number shows no endless value.
TEST(EquationGraphTest, LegendWritesANegativeOffsetAsASubtraction) {
  ratingtest::UseTables('.');
  RatingRowList rows = ExactRows(1.5, 0, 1.6);
  ConditionFlags cond{};
  EquationView v;
  v.Rows = &rows;
  v.Conditions = &cond;
  FlumeRecord flume;
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    EquationFit fit;
    std::string legend;
  };
  // A negative K2 is written as a subtraction to 3 decimals, a positive one to 5, and an infinite
  // K2 shows zeros throughout.
  const Case cases[] = {
      {{1.5f, -0.012f, 1.6f, 1}, "Curve-fitted equation\nQ = 1.500 * (h1 - 0.012) ^ 1.600"},
      {{1.5f, 0.012f, 1.6f, 1}, "Curve-fitted equation\nQ = 1.500 * (h1 + 0.01200) ^ 1.600"},
      {{0, inf, 0, 0}, "Curve-fitted equation\nQ = 0.000 * (h1 + 0.000) ^ 0.000"},
      {{0, -inf, 0, 0}, "Curve-fitted equation\nQ = 0.000 * (h1 + 0.000) ^ 0.000"},
  };
  for (const Case& c : cases) {
    v.Fit = c.fit;
    GraphPicture p;
    BuildEquationGraph(p, flume, v, false);
    ASSERT_EQ(p.Frame.LegendTexts.size(), 2u);
    EXPECT_EQ(p.Frame.LegendTexts[1], c.legend) << c.fit.K2;
  }
}

}  // namespace
}  // namespace trovalin
