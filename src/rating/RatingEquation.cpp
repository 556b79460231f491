/*
 * Fits the equation Q = K1 * (h1 + K2) ^ u to a rating table. Each trial K2 gets a least-squares
 * line of log discharge on log(h1 + K2), scored by 1 - r^2, and a bounded one-dimensional search
 * over K2 looks for the lowest score. FitRatingEquation writes K1, K2, u and r^2 through its
 * reference arguments and sets fitDone, so a later call returns at once until the caller clears
 * it. The formatting and drawing functions read the fit from an EquationView. They turn it into
 * grid and text table rows, the parameter and explanation text wrapped to 79 characters, the full
 * report, the paginated report and a graph of the theoretical against the fitted discharges.
 */
#include "rating/RatingEquation.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "hydraulics/Conditions.h"
#include "model/GlobalTables.h"
#include "model/NumberFormat.h"
#include "model/Units.h"
#include "platform/Cp1252.h"
#include "platform/UserInterface.h"
#include "printing/ReportText.h"
#include "rating/GraphConventions.h"
#include "rating/TablePages.h"

namespace trovalin {

namespace {

// The logarithms of the discharges, taken once for every trial of a fit; none
// when a discharge is below 1e-5, which fails every trial.
std::optional<std::vector<double>> LogDischarges(const std::vector<float>& discharges, std::size_t n) {
  // A discharge that is no number also fails this test, because every comparison with it is false.
  std::vector<double> logs(n);
  for (std::size_t i = 0; i < n; ++i) {
    if (!(discharges[i] >= 1e-5f)) return std::nullopt;
    logs[i] = std::log(static_cast<double>(discharges[i]));
  }
  return logs;
}

// Returns 1 - r^2, so 0 is a perfect fit and 1 is a failure with K1 and u set to 0. For example,
// discharges exactly 2 * h^1.5 with K2 = 0 give u = 1.5, K1 = 2 and a result of 0.
double FitPowerLawOfLogs(float K2, float& K1, float& u, const std::vector<float>& heads,
                         const std::optional<std::vector<double>>& logDischarges) {
  const auto fail = [&] {
    K1 = 0;
    u = 0;
    return 1.0;
  };
  if (!logDischarges) return fail();
  const std::size_t n = logDischarges->size();
  // At least two points are needed to define a slope.
  if (n < 2) return fail();
  double sx = 0, sy = 0, sxy = 0, sxx = 0, syy = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const float x = heads[i] + K2;
    // A trial K2 at or below minus the smallest head makes h1 + K2 non-positive, and the failure
    // value of 1 steers the search away from it.
    if (!(x >= 1e-5f)) return fail();
    const double X = std::log(static_cast<double>(x));
    const double Y = (*logDischarges)[i];
    sx += X;
    sy += Y;
    sxy += X * Y;
    sxx += X * X;
    syy += Y * Y;
  }
  const double dn = static_cast<double>(n);
  // These are the centred sums, i.e. n times the covariance and the two variances.
  const double cxy = sxy - sx * sy / dn;
  const double cxx = sxx - sx * sx / dn;
  const double cyy = syy - sy * sy / dn;
  // Equal heads or equal discharges leave nothing to fit (what is left of the
  // sums is rounding).
  if (!(cxx > 1e-12 * std::max(1.0, sxx)) || !(cyy > 1e-12 * std::max(1.0, syy)) || !std::isfinite(cxy)) {
    return fail();
  }
  const double slope = cxy / cxx;
  // The 3.0e38 limit sits just under the largest single-precision value, so the conversion to
  // float stays finite.
  if (!std::isfinite(slope) || std::fabs(slope) > 3.0e38) return fail();
  u = static_cast<float>(slope);
  // K1 is taken from the slope after its rounding to float, so the intercept matches the stored u.
  const double k1 = std::exp(sy / dn - static_cast<double>(u) * sx / dn);
  if (!std::isfinite(k1) || k1 > 3.0e38) return fail();
  K1 = static_cast<float>(k1);
  // The squared correlation is cxy^2 / (cxx * cyy), so this value is 1 - r^2.
  return 1 - cxy * cxy / (cxx * cyy);
}

}  // namespace

double FitPowerLaw(float K2, float& K1, float& u, const std::vector<float>& heads,
                   const std::vector<float>& discharges) {
  // Only the first n entries of the longer list are used.
  const std::size_t n = std::min(heads.size(), discharges.size());
  return FitPowerLawOfLogs(K2, K1, u, heads, LogDischarges(discharges, n));
}

bool FitRatingEquation(const RatingRowList& rows, bool& fitDone, float& K1, float& K2, float& u, double& r2,
                       bool holdK2Zero, UserInterface& ui) {
  // A fit already done is kept; the caller clears fitDone to force a new search.
  if (fitDone) return true;
  const int n = rows.Count();
  if (n <= 5) {
    ui.Message("At least 6 data points are needed in the rating table to develop a curve-fit equation.  Please "
               "revise the head or discharge range or increment.",
               "", MessageIcon::None);
    // No equation of an earlier table stays on show.
    K1 = K2 = u = 0;
    r2 = 0;
    return false;
  }
  // Heads and discharges are in display units, so K1 and K2 come out in those units.
  std::vector<float> X(static_cast<std::size_t>(n)), Y(static_cast<std::size_t>(n));
  for (int i = 1; i <= n; ++i) {
    X[static_cast<std::size_t>(i - 1)] = rows(i).HeadAtGage * Units().LengthFactor;
    Y[static_cast<std::size_t>(i - 1)] = rows(i).Discharge * Units().DischargeFactor;
  }
  const std::optional<std::vector<double>> logY = LogDischarges(Y, Y.size());
  // Each call to f also overwrites K1 and u with that trial's values. For that reason finish calls
  // f once more at the chosen K2, so the reported K1 and u belong to it.
  const auto f = [&](float k) { return FitPowerLawOfLogs(k, K1, u, X, logY); };
  const auto finish = [&](float k2) {
    // A search that ran off to no number has found no equation.
    if (!std::isfinite(k2)) {
      K1 = u = K2 = 0;
      r2 = 0;
      fitDone = true;
      return true;
    }
    K2 = k2;
    // min caps r^2 at 1 against rounding.
    r2 = std::min(1.0, 1 - f(k2));
    // A failed trial leaves K1 and u at 0, and r^2 is then reported as 0 rather than 1 - 1.
    if (K1 == 0 || u == 0) r2 = 0;
    fitDone = true;
    return true;
  };
  const auto failed = [&] {
    K1 = u = K2 = 0;
    r2 = 0;
    fitDone = true;
    return true;
  };
  // Products of a single-precision value and a literal are taken in double
  // precision and rounded once to single. tol bounds steps of K2, a length in
  // the display unit; a change of f (1 - r^2, no unit) is weighed against the
  // same figure of the last head in metres, so that the search takes one path
  // in every length unit and its equation is one equation.
  const float tol = static_cast<float>(1e-5 * X.back());
  const float wide = static_cast<float>(1.01 * tol);
  const float fTol = static_cast<float>(1e-5 * rows(n).HeadAtGage);
  // count counts evaluations of f; the refinement loop stops once it reaches 21.
  int count = 1;
  float a = 0;
  double fa = f(0);
  // With K2 held at zero no search is made, and finish refits at 0.
  if (holdK2Zero) return finish(0);

  float s = static_cast<float>(0.01 * X.back());
  // The first step goes toward whichever side of 0 has the lower score.
  if (f(s) > f(-s)) s = -s;
  float b = 0, c = 0, d = 0;
  double fb = 0, fc = 0;
  bool refine = true;
  // Halving the first step can go on only until it no longer changes anything.
  for (int halvings = 0;; ++halvings) {
    const double fs = f(s);
    ++count;
    if (fs <= fa) {
      b = s;
      fb = fs;
      break;
    }
    if (static_cast<float>(fs - fa) < fTol || halvings >= 60) {
      b = 0;
      fb = fa;
      c = s;
      fc = fs;
      refine = false;
      break;
    }
    s = s / 2;
  }
  if (refine) {
    // Here a = 0, so c = 2b doubles the step, and d starts ten step lengths past c.
    c = b + (b - a);
    fc = f(c);
    ++count;
    d = c + 10 * (c - b);
    while (count < 21) {
      // Scores that no longer differ end the search.
      if (std::fabs(static_cast<float>(fb - fc)) < 1e-7) break;
      // When b beats c, the lowest point lies between a and c. If a and b are already within wide
      // of each other, a probe one tol from b on the side where f falls from a to b is made.
      // Otherwise the larger of the two gaps is bisected.
      if (fb < fc) {
        if (std::fabs(a - b) <= wide && std::fabs(b - c) <= wide) break;
        if (std::fabs(a - b) <= wide) {
          d = c;
          const float g = static_cast<float>(fa - fb) / (a - b);
          c = g < 0 ? b + tol : b - tol;
          fc = f(c);
        } else if (std::fabs(a - b) > std::fabs(b - c)) {
          d = c;
          c = b;
          fc = fb;
          b = (a + b) / 2;
          fb = f(b);
        } else {
          d = c;
          c = (b + c) / 2;
          fc = f(c);
        }
      } else {
        // When c is no worse than b the search moves onward. s1 and s2 are the slopes of the two
        // segments, k is the change of slope between their midpoints, and c steps back by t = s2 /
        // (2k).
        if (std::fabs(c - b) <= wide && std::fabs(d - c) <= wide) break;
        const float s1 = static_cast<float>(fa - fb) / (a - b);
        const float s2 = static_cast<float>(fb - fc) / (b - c);
        const float m = (a + b) / 2 - (b + c) / 2;
        float k = 0, t = 0;
        if (m != 0) {
          k = (s1 - s2) / m;
          t = s2 / k / 2;
        }
        if (!std::isfinite(s1) || !std::isfinite(s2) || !std::isfinite(k) || !std::isfinite(t)) return failed();
        // A curvature that is not positive, or a step shorter than tol, is replaced by a step of
        // tol in the direction in which f falls.
        if (k < 0 || std::fabs(t) < tol) t = s2 < 0 ? -tol : tol;
        const float oldB = b;
        const double oldFb = fb;
        a = oldB;
        fa = oldFb;
        // If the new c would land almost on d, b moves to the midpoint of the old b and c instead.
        if (std::fabs((c - t) - d) < 0.005 * tol) {
          b = (oldB + c) / 2;
          fb = f(b);
        } else {
          b = c;
          fb = fc;
          c = c - t;
          fc = f(c);
        }
      }
      ++count;
      if (!std::isfinite(b) || !std::isfinite(c)) return failed();
    }
  }
  float k2 = 0;
  // Scores within 1e-8 of each other give the midpoint of b and c; otherwise the better of the two
  // is taken.
  if (std::fabs(static_cast<float>(fb - fc)) < 1e-8) {
    k2 = (b + c) / 2;
  } else {
    k2 = fb < fc ? b : c;
  }
  return finish(k2);
}

bool FittedDischarge(const EquationFit& fit, float h1, double& q) {
  // Heads below -K2 are clipped to a base of 0, which gives q = 0 when u is positive.
  const double base = std::max(static_cast<double>(h1 + fit.K2), 0.0);
  // 0 raised to a non-positive u has no finite value, so q is 0. The result is true only for the
  // all-zero equation left by a failed fit.
  if (base == 0 && fit.u <= 0) {
    q = 0;
    return fit.u == 0 && fit.K1 == 0;
  }
  q = static_cast<double>(fit.K1) * std::pow(base, static_cast<double>(fit.u));
  // An overflow of pow gives q = 0 and false.
  if (!std::isfinite(q)) {
    q = 0;
    return false;
  }
  return true;
}

namespace {

const std::string& LengthName() { return Tables().LengthUnitNames[Units().LengthUnit]; }
const std::string& DischargeName() { return Tables().DischargeUnitNames[Units().DischargeUnit]; }

// Six columns of five header lines each, in the order of the cells of FormatEquationRow; the last
// column holds the warnings.
std::vector<std::vector<std::string>> HeaderWords() {
  return {{"h1", "Sill", "Referenced", "Head at Gage", LengthName()},
          {"Q", "", "Theoretical", "Discharge", DischargeName()},
          {"Q_fit", "Curve Fit", "Equation", "Discharge", DischargeName()},
          {"D=Q_fit-Q", "", "", "Difference", DischargeName()},
          {"(D/Q)*100%", "", "", "Difference", "%"},
          {"", "", "", "", "Warnings"}};
}

// "+###0.000;-###0.000;\ 0.000": a sign before every value that is not zero.
std::string Signed(double v, const char* pattern) {
  // Zero gets a space in place of the sign, so it takes the same width as signed values. For
  // example, -0.0123 gives "-0.012".
  if (v == 0) return " " + FormatNumber(0, pattern);
  return (v > 0 ? "+" : "-") + FormatNumber(std::fabs(v), pattern);
}

// For example, 3 gives "########0.000"; 0 or a negative count gives no decimal digits.
std::string DecimalsPattern(int decimals) {
  return "########0." + std::string(static_cast<std::size_t>(decimals > 0 ? decimals : 0), '0');
}

// The decimal exponent of a value; an endless one counts as the largest a
// single-precision number has.
int FloorLog10(float v) {
  // Log10 of 0 is minus infinity, which counts as exponent 0; plus infinity counts as 38.
  const float l = Log10(v);
  if (!std::isfinite(l)) return l > 0 ? 38 : 0;
  return static_cast<int>(std::floor(l));
}

std::string TableWarnings(const EquationView& v, int16_t& count) {
  std::string text, heading;
  BuildWarningText(0, *v.Rows, *v.Conditions, text, heading, count);
  return text;
}

}  // namespace

// The index i is 1-based. The percentage is guarded by the stored discharge rather than the scaled
// one. For example, q = 2.000 and a fitted 2.010 give "+0.010" and "+0.50", with " %" appended in
// grid mode.
std::string FormatEquationRow(const EquationView& view, int16_t mode, int i) {
  const RatingRow& r = (*view.Rows)(i);
  const int16_t kind = mode == 0 ? kGridCell : kFixedWidthText;
  const float h1 = r.HeadAtGage * Units().LengthFactor;
  const float q = r.Discharge * Units().DischargeFactor;
  double qFit = 0;
  FittedDischarge(view.Fit, h1, qFit);
  const double diff = qFit - q;
  const double pct = r.Discharge > 0 ? 100 * diff / q : 0;
  std::string cells;
  const auto number = [&](const std::string& text) { cells += FormatTableCell(text, kind, kAlignDecimal, 7, 13); };
  number(FormatNumber(h1, "###0.000"));
  number(FormatNumber(q, view.DischargeFormat));
  number(FormatNumber(qFit, view.DischargeFormat));
  number(Signed(diff, "###0.000"));
  number(Signed(pct, "###0.00") + (mode == 0 ? " %" : ""));
  // The star of a fatal row takes one of the cell's 13 characters, so a row
  // never runs past the report's rule.
  const bool fatal = r.FatalFlag != kFalse;
  const std::string codes = (fatal ? "*" : "") + FormatErrorCodeList("", r.Conditions, fatal ? 12 : 13);
  cells += FormatTableCell(codes, kind, kAlignRight, 0, 13);
  // In grid form a leading tab is removed so that the first column does not open with an empty
  // cell.
  if (mode == 0 && !cells.empty() && cells.front() == '\t') cells.erase(0, 1);
  return cells;
}

// Columns are separated by tabs, and the five lines within one cell by CRLF.
std::string BuildEquationGridHeader() {
  std::string out;
  const auto words = HeaderWords();
  for (std::size_t c = 0; c < words.size(); ++c) {
    if (c > 0) out += '\t';
    for (std::size_t l = 0; l < 5; ++l) {
      if (l > 0) out += "\r\n";
      out += words[c][l];
    }
  }
  return out;
}

// Each of the five lines gets one centred 13-wide cell per column of HeaderWords.
void BuildEquationReportHeader(std::string& line1, std::string& line2, std::string& line3, std::string& line4,
                               std::string& line5) {
  std::string* lines[5] = {&line1, &line2, &line3, &line4, &line5};
  for (std::string* l : lines) l->clear();
  for (const auto& column : HeaderWords()) {
    for (std::size_t l = 0; l < 5; ++l) *lines[l] += FormatTableCell(column[l], kFixedWidthText, kAlignCentre, 0, 13);
  }
}

std::string BuildEquationParametersText(const EquationView& view) {
  const EquationFit& fit = view.Fit;
  if (fit.Failed()) return "Curve fitting failed.  Review errors in rating table above.";
  // Decimals shrink as a value grows. For example, K1 = 12.34 gives exponent 1 and 4 decimals
  // ("12.3400"), u = 1.52 gives 5 decimals, and a K2 of exactly 0 gets 3.
  const int d1 = std::max(0, 5 - FloorLog10(fit.K1));
  const int d2 = fit.K2 == 0 ? 3 : std::max(0, 4 - FloorLog10(std::fabs(fit.K2)));
  const int d3 = std::max(0, 5 - FloorLog10(fit.u));
  std::string t = "  Equation:  Q_fit = K1 * (h1 + K2) ^ u\r\n";
  t += "Parameters:     K1 = " + FormatNumber(fit.K1, DecimalsPattern(d1)) + "\r\n";
  t += "                K2 = " + FormatNumber(fit.K2, DecimalsPattern(d2));
  if (view.HoldK2Zero) t += " (forced to zero by user)";
  t += "\r\n";
  t += "                 u = " + FormatNumber(fit.u, DecimalsPattern(d3)) + "\r\n";
  t += "Coefficient of determination: " + FormatNumber(fit.R2, "####0.00000000") + "\r\n";
  // A negative K2 gives a zero base for h1 below |K2| in FittedDischarge, so the text states that
  // bound.
  if (fit.K2 < 0) {
    t += "NOTE: This equation is only valid for h1 >= " + FormatNumber(std::fabs(fit.K2), DecimalsPattern(d2)) + " " +
         LengthAbbrev() + "\r\n\r\n";
  }
  return t;
}

std::string BuildEquationResultsText(const EquationView& view) {
  std::string t = BuildEquationParametersText(view);
  // A failed fit shows only the failure sentence, without the explanation or the comment.
  if (view.Fit.Failed()) return t;
  t += "Theoretical discharge (Q) is determined by the Trovalin model, using hydraulic theory and empirical "
       "relationships determined from laboratory testing.  It is the most accurate estimate of discharge.  Curve "
       "fit discharge (Q_fit) is computed with the equation above, which was fitted to the theoretical discharge "
       "values.  The 'difference' columns show the difference between the flow rates computed from the simplified "
       "equation and those obtained from the theoretical Trovalin model.\r\n";
  if (!view.Comment.empty()) t += "\r\nUSER COMMENT: " + view.Comment;
  return t;
}

// Text is copied in pieces that run from one break (a space or a newline) up to the next. When the
// character count reaches 79 at a space, the last break before it becomes a line end and the count
// restarts after that break. A newline resets the count, and text after the final break is
// appended at the end.
std::string WrapEquationResults(const std::string& T) {
  // The limit counts characters: an accented letter of a comment is one
  // column of the report, however many bytes it takes.
  std::vector<std::size_t> at = Utf8CharacterStarts(T);  // byte offset of each character, then the end
  at.push_back(T.size());
  const auto piece = [&](std::size_t from, std::size_t to) {
    return std::string_view(T).substr(at[from], at[to] - at[from]);
  };
  std::string result;
  const std::size_t len = at.size() - 1;
  std::size_t start = 0;  // 0-based position of the piece's first character
  std::size_t n = 0;
  for (std::size_t i = 0; i < len; ++i) {
    const char ch = T[at[i]];
    ++n;
    // Below the limit each space or newline closes the pending piece, which starts with its own
    // break character.
    if (n < 79) {
      if (ch == '\n') n = 0;
      if (ch == '\n' || ch == ' ') {
        result += piece(start, i);
        start = i;
      }
    } else if (ch == ' ') {
      // The break before the word that crossed the limit becomes a line end.
      result += T[at[start]] == '\n' ? "\n" : "\r\n";
      // The break character itself is not copied; the line end stands in its place.
      if (i > start + 1) result += piece(start + 1, i);
      n = i - start - 1;
      // When a second space follows, the pending break moves onto it, so that space starts the
      // next piece.
      start = (i + 1 < len && T[at[i + 1]] == ' ') ? i + 1 : i;
    }
  }
  if (start < len) result += piece(start, len);
  return result;
}

namespace {

// Seven lines: a rule, the five header lines and a rule of the same length.
std::vector<std::string> EquationTableLines() {
  std::string l1, l2, l3, l4, l5;
  BuildEquationReportHeader(l1, l2, l3, l4, l5);
  const std::string rule(Utf8Length(l1), '-');
  return {rule, l1, l2, l3, l4, l5, rule};
}

}  // namespace

// The report is the header, the table, the wrapped equation text and then the warning summary,
// joined with CRLF.
std::string BuildEquationReport(const EquationView& view, const FlumeRecord& flume, std::time_t printedAt) {
  std::string out = BuildReportHeader(flume, "Rating Equation Report", printedAt) + "\r\n";
  for (const std::string& l : EquationTableLines()) out += "\r\n" + l;
  for (int i = 1; i <= view.Rows->Count(); ++i) out += "\r\n" + FormatEquationRow(view, 1, i);
  int16_t count = 0;
  const std::string warnings = TableWarnings(view, count);
  out += "\r\n\r\n" + WrapEquationResults(BuildEquationResultsText(view)) +
         "\r\n\r\nSummary of Warning Messages\r\n---------------------------\r\n" + warnings;
  return out;
}

std::vector<std::vector<std::string>> PaginateEquationReport(const EquationView& view, const FlumeRecord& flume,
                                                             int linesPerPage, std::time_t printedAt) {
  TablePrintPlan plan;
  SetReportPageHeads(plan, BuildReportHeader(flume, "Rating Equation Report", printedAt), EquationTableLines());
  // The page head is counted as 13 lines, as the equation printout always has.
  plan.PageHeadCount = 13;
  for (int i = 1; i <= view.Rows->Count(); ++i) plan.Rows.push_back(FormatEquationRow(view, 1, i));
  int16_t count = 0;
  // Plain newlines are used here because SplitLines turns the tail into the summary lines, so
  // SummaryCount is their number.
  const std::string tail = "\n" + WrapEquationResults(BuildEquationResultsText(view)) +
                           "\n\nSummary of Warning Messages\n---------------------------\n" +
                           TableWarnings(view, count);
  plan.Summary = SplitLines(tail);
  plan.SummaryCount = static_cast<int>(plan.Summary.size());
  plan.SummaryMargin = 3;
  return PaginateTable(plan, linesPerPage);
}

// y holds the heads twice: its first half for the theoretical points and its second half for the
// fitted curve. x pairs each row's theoretical and fitted discharge as an even/odd slot.
// Theoretical points are always drawn in pass 1 and also in pass 2 when flagged. A fitted slot
// goes to pass 1 when it is unflagged and fitted, and to pass 2 when it is flagged and fitted.
void BuildEquationGraph(GraphPicture& view, const FlumeRecord& flume, const EquationView& eq, bool printing) {
  const RatingRowList& rows = *eq.Rows;
  const int n = rows.Count();
  std::vector<double> y(static_cast<std::size_t>(2 * n)), x(static_cast<std::size_t>(2 * n));
  std::vector<int> f1(static_cast<std::size_t>(2 * n)), f2(static_cast<std::size_t>(2 * n));
  std::vector<int> fit1(static_cast<std::size_t>(n)), fit2(static_cast<std::size_t>(n));
  bool flaggedAny = false;
  float hMin = 0, hMax = 0;
  double lastFit = 0;
  for (int j = 1; j <= n; ++j) {
    const RatingRow& r = rows(j);
    const auto jj = static_cast<std::size_t>(j - 1);
    const float h1 = r.HeadAtGage * Units().LengthFactor;
    double qFit = 0;
    const bool fitted = FittedDischarge(eq.Fit, h1, qFit);
    y[jj] = h1;
    y[static_cast<std::size_t>(n) + jj] = h1;
    x[2 * jj] = static_cast<double>(r.Discharge * Units().DischargeFactor);
    x[2 * jj + 1] = qFit;
    const bool flagged = r.FatalFlag != kFalse || r.WarningFlag != kFalse;
    flaggedAny = flaggedAny || flagged;
    // A head below the equation's validity has no fitted discharge: no point at all.
    fit1[jj] = flagged || !fitted ? kLeaveOutFlag : 0;
    fit2[jj] = flagged && fitted ? 0 : kLeaveOutFlag;
    f1[2 * jj] = 0;
    f2[2 * jj] = flagged ? 0 : kLeaveOutFlag;
    hMin = j == 1 ? h1 : std::min(hMin, h1);
    hMax = j == 1 ? h1 : std::max(hMax, h1);
    // The discharge axis runs from 0 to the last row's fitted discharge.
    if (j == n) lastFit = qFit;
  }
  MarkCurveNeighbours(fit1, fit2);
  for (std::size_t j = 0; j < static_cast<std::size_t>(n); ++j) {
    f1[2 * j + 1] = fit1[j];
    f2[2 * j + 1] = fit2[j];
  }
  // Decimals by the value's size (3 for one that is not positive), written
  // with `shown` in place of the value.
  const auto fmt = [](float v, float shown) {
    if (!std::isfinite(v)) v = shown = 0;
    return FormatNumber(shown, DecimalsPattern(std::max(0, 3 - FloorLog10(v))));
  };
  // A negative offset reads as a subtraction: "(h1 - 0.012)".
  const float k2 = std::isfinite(eq.Fit.K2) ? eq.Fit.K2 : 0;
  const std::string offset = k2 < 0 ? " * (h1 - " + fmt(k2, -k2) : " * (h1 + " + fmt(k2, k2);
  const std::vector<std::string> legend = {
      "Computed by Trovalin\nfrom hydraulic theory",
      "Curve-fitted equation\nQ = " + fmt(eq.Fit.K1, eq.Fit.K1) + offset + ") ^ " + fmt(eq.Fit.u, eq.Fit.u)};
  TwoSeriesGraph g;
  g.Slots = n;
  g.Y = std::move(y);
  g.X = std::move(x);
  g.Pass1 = std::move(f1);
  g.Pass2 = std::move(f2);
  g.Legend = legend;
  g.Title = GraphTitle(flume);
  g.XTitle = "Discharge, " + DischargeName();
  g.YTitle = "Head, " + LengthAbbrev();
  ScaleAxis(0, static_cast<float>(lastFit), g.XMin, g.XMax, g.XDivisions);
  ScaleAxis(hMin, hMax, g.YMin, g.YMax, g.YDivisions);
  // The second pass is drawn only when some row carried a fatal or warning flag.
  g.SecondPass = flaggedAny;
  DrawTwoSeriesGraph(view, EquationGraphStyle(), g, printing);
}

}  // namespace trovalin
