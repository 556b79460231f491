/*
 * Turns the design evaluation into the plain-text reviews shown to the user. Each builder runs
 * EvaluateDesign, copies the evaluation and pass flags to the caller and sets comment to '---'. It
 * then writes the verdict, the warning lists and one line per criterion: Froude, freeboard,
 * tailwater at Qmax and at Qmin, then accuracy at Qmax and at Qmin. The brief review lets the
 * rating uncertainty follow H1/L and adds both discharges. The alternative review fixes that
 * uncertainty at 1.9 % and adds limits and 'Improve by' suggestions.
 */
#include "design/DesignReview.h"

#include <cmath>
#include <exception>

#include "model/GlobalTables.h"
#include "model/NumberFormat.h"
#include "model/Units.h"

namespace trovalin {
namespace {

// The table's decimal separator is used for the fixed limits written directly into the texts.
std::string Sep() { return std::string(1, Tables().DecimalSeparator); }

// Both discharges of the brief review share the decimals that show Qmin with
// four significant figures.
std::string BriefDischargeText(float cms, int decimals) {
  const GlobalTables& t = Tables();
  const int unit = Units().DischargeUnit;
  const std::string name = t.DischargeUnitNames.Contains(unit) ? t.DischargeUnitNames[unit] : std::string();
  const float shown = cms * Units().DischargeFactor;
  // The leading space separates the number from the '=' before it.
  return FormatNumber(shown, " ########0." + std::string(static_cast<std::size_t>(decimals), '0') + " ") + name;
}

// Qmin 0.0456 has floor(log10) = -2, so it gets 5 decimals (0.04560); Qmin 1234 gets 0. Written as
// !(n > 0) so that a NaN also gives 0, and the count is capped at 20.
int BriefDischargeDecimals(float qmin) {
  const double lg = std::floor(Log10(qmin * Units().DischargeFactor));
  const double n = 3 - lg;
  if (!(n > 0)) return 0;
  return n > 20 ? 20 : static_cast<int>(n);
}

// Each line is preceded, not followed, by CR LF, so the text never ends with a line end.
void Line(std::string& text, std::string_view line) {
  text += kCrLf;
  text += line;
}

}  // namespace

std::string BuildBriefDesignReview(const FlumeRecord& flume, DesignEvaluation& evaluation, CriteriaPassFlags& flags,
                                   std::string& comment, const EngineContext& ctx) {
  // A fixed flag of 0 makes the rating uncertainty follow H1/L.
  const DesignEvaluationResult r = EvaluateDesign(flume, ctx, 0);
  evaluation = r.Evaluation;
  flags = PassFlagsOf(r.Criteria);
  const DesignEvaluation& e = r.Evaluation;

  // Qmin sets the decimals for both discharges, so the two lines show the same number of decimals.
  const int decimals = BriefDischargeDecimals(flume.Qmin);
  std::string text = VerdictText(VerdictOf(r.Criteria), r.MessageCount);
  text += std::string(kCrLf) + kCrLf + "Qmax =" + BriefDischargeText(flume.Qmax, decimals) + kCrLf;
  text += "Qmin =" + BriefDischargeText(flume.Qmin, decimals) + kCrLf;
  // Only the lists are taken from the warnings block, not its heading and rule.
  if (!r.WarningsBlock.empty()) text += kCrLf + WarningListsOf(r.WarningsBlock);
  text += kCrLf;
  text += "EVALUATION OF DESIGN CRITERIA";

  auto marker = [&](DesignCriterion c) { return std::string(CriterionMarker(Passes(flags, c))); };
  Line(text, marker(DesignCriterion::FroudeAtQmax) + "  Froude number @ Qmax = " +
                 FormatNumber(e.FroudeQmax, "#####0.000"));
  Line(text, marker(DesignCriterion::FreeboardAtQmax) + "  Freeboard @ Qmax = " + LengthText(e.ActualFreeboard));
  // This inline margin equals SubmergenceProtectionAtQmax.
  Line(text, marker(DesignCriterion::TailwaterAtQmax) + "  Submergence Protection @ Qmax = " +
                 LengthText(e.AllowedTailwaterQmax - e.TailwaterQmax));
  Line(text, marker(DesignCriterion::TailwaterAtQmin) + "  Submergence Protection @ Qmin = " +
                 LengthText(e.AllowedTailwaterQmin - e.TailwaterQmin));
  Line(text, marker(DesignCriterion::AccuracyAtQmax) + "  Expected uncertainty @ Qmax = \u00B1" +
                 PercentText(e.UncertaintyQmax));
  Line(text, marker(DesignCriterion::AccuracyAtQmin) + "  Expected uncertainty @ Qmin = \u00B1" +
                 PercentText(e.UncertaintyQmin));
  comment = "---";
  return text;
}

std::string BuildBriefDesignReview(const FlumeRecord& flume, DesignEvaluation& evaluation, CriteriaPassFlags& flags,
                                   std::string& comment) {
  // The brief review runs on MakeEngineContext(true); the alternative review uses false.
  return BuildBriefDesignReview(flume, evaluation, flags, comment, MakeEngineContext(true));
}

std::string BriefDesignReviewText(const FlumeRecord& flume) {
  DesignEvaluation evaluation;
  CriteriaPassFlags flags;
  std::string comment;
  // Any std::exception from the evaluation gives the fixed failure text instead of a review.
  try {
    return BuildBriefDesignReview(flume, evaluation, flags, comment);
  } catch (const std::exception&) {
    return kDesignReviewFailedText;
  }
}

std::string ReviewDesignAlternative(const FlumeRecord& flume, DesignEvaluation& evaluation, CriteriaPassFlags& flags,
                                    std::string& comment, const EngineContext& ctx) {
  // kTrue fixes Xc at 1.9 %, so only an allowable uncertainty at or below 1.9 makes the minimum
  // head infinite.
  const DesignEvaluationResult r = EvaluateDesign(flume, ctx, kTrue);
  evaluation = r.Evaluation;
  flags = PassFlagsOf(r.Criteria);
  const DesignEvaluation& e = r.Evaluation;
  const DesignVerdict verdict = VerdictOf(r.Criteria);
  // Except for the Froude and INFINITE lines, a suggestion is given only when the verdict is 'may
  // be improved' and that criterion fails. An acceptable or not-acceptable design gets only the
  // criteria lines.
  const bool mayImprove = verdict == DesignVerdict::MayBeImproved;
  const bool movable = flume.CrestType == MovableCrest;
  const std::string sep = Sep();

  std::string text = VerdictText(verdict, r.MessageCount) + kCrLf + r.CountLine;
  if (!r.WarningsBlock.empty()) text += std::string(kCrLf) + kCrLf + WarningListsOf(r.WarningsBlock);
  text += std::string(kCrLf) + kCrLf + "EVALUATION OF DESIGN CRITERIA";

  auto marker = [&](DesignCriterion c) { return std::string(CriterionMarker(Passes(flags, c))); };

  // Froude number: its suggestion stands whatever the verdict.
  Line(text, marker(DesignCriterion::FroudeAtQmax) + "     Froude at Qmax = " + FormatNumber(e.FroudeQmax, "#####0.000") +
                 "           Maximum allowed = 0" + sep + "500");
  if (e.FroudeQmax > 0.5f) {
    Line(text, "   Improve by: Reducing freeboard requirement");
    Line(text, "  Alternately: Widen or deepen upstream channel");
  }

  Line(text, marker(DesignCriterion::FreeboardAtQmax) + "  Freeboard at Qmax = " + LengthText(e.ActualFreeboard) +
                 "   " + "     Minimum allowed = " + LengthText(e.MinimumFreeboard));
  if (mayImprove && e.MinimumFreeboard > e.ActualFreeboard) {
    if (!movable) {
      Line(text, "   Improve by: Reduce contraction at Qmax");
      Line(text, "               (lower crest and/or widen control section)");
      Line(text, "  Alternately: Reduce freeboard and/or deepen channel");
    } else {
      Line(text, "   Improve by: Freeboard requirement must be reduced");
      // The extra line applies only under freeboard criterion 2, where the required freeboard is a
      // percent of the head.
      if (flume.FreeboardCriterion == 2) Line(text, "           or: Both flume and approach must be widened");
    }
  }

  // The two tailwater criteria differ only in their discharge and in what the
  // stationary crest's contraction acts on.
  auto tailwater = [&](DesignCriterion c, const char* at, float level, float allowed, const char* what) {
    Line(text, marker(c) + "  Tailwater at " + at + " = " + LengthText(level) + "   " + "     Maximum allowed = " +
                   LengthText(allowed));
    // Written as !(level > allowed), so equal levels or a NaN give no suggestion.
    if (!mayImprove || !(level > allowed)) return;
    if (!movable) {
      Line(text, std::string("   Improve by: Increase contraction at ") + at);
      Line(text, std::string("               (raise crest and/or reduce width of ") + what + ")");
      Line(text, "  Alternately: Add downstream ramp, if applicable");
    } else {
      Line(text, "   Improve by: Both flume and approach channel must be widened");
    }
  };
  tailwater(DesignCriterion::TailwaterAtQmax, "Qmax", e.TailwaterQmax, e.AllowedTailwaterQmax, "control section");
  tailwater(DesignCriterion::TailwaterAtQmin, "Qmin", e.TailwaterQmin, e.AllowedTailwaterQmin, "crest");

  // This text replaces the minimum head when the allowable uncertainty cannot exceed the fixed 1.9
  // %.
  const std::string infinite =
      "    Min for accuracy = INFINITE.  Allowable uncertainty must exceed 1" + sep + "9 percent.";
  auto movableAccuracyLines = [&] {
    Line(text, "   Improve by: Control section needs to be narrowed");
    Line(text, "           or: Allowable uncertainty must be relaxed");
    Line(text, "           or: Better head detection method must be used");
  };

  // With Xc at 1.9 %, this case is MinimumHead's infinite head. The line says INFINITE and asks
  // for a larger allowance whatever the verdict.
  const bool neverQmax = flume.AllowableUncertaintyAtQmax <= kFixedRatingUncertainty;
  Line(text, marker(DesignCriterion::AccuracyAtQmax) + "       Head at Qmax = " + LengthText(e.HeadQmax) + "   " +
                 (neverQmax ? infinite : "    Min for accuracy = " + LengthText(e.MinHeadQmax)));
  if (neverQmax) {
    Line(text, "   Improve by: You must increase allowable uncertainty at Qmax");
  } else if (mayImprove && e.MinHeadQmax > e.HeadQmax) {
    if (!movable) {
      Line(text, "   Improve by: Increase contraction at Qmax");
      Line(text, "               (narrow top of control section)");
      Line(text, "  Alternately: Increase allowable uncertainty at Qmax");
    } else {
      movableAccuracyLines();
    }
  }

  const bool neverQmin = flume.AllowableUncertaintyAtQmin <= kFixedRatingUncertainty;
  Line(text, marker(DesignCriterion::AccuracyAtQmin) + "       Head at Qmin = " + LengthText(e.HeadQmin) + "   " +
                 (neverQmin ? infinite : "    Min for accuracy = " + LengthText(e.MinHeadQmin)));
  if (neverQmin) {
    Line(text, "   Improve by: You must increase allowable uncertainty at Qmin");
  } else if (mayImprove && e.MinHeadQmin > e.HeadQmin) {
    if (!movable) {
      Line(text, "   Improve by: Increase contraction at Qmin");
      Line(text, "               (reduce bottom width of control section at crest)");
      Line(text, "  Alternately: Increase allowable uncertainty at Qmin");
    } else {
      movableAccuracyLines();
    }
  }

  comment = "---";
  return text;
}

std::string ReviewDesignAlternative(const FlumeRecord& flume, DesignEvaluation& evaluation, CriteriaPassFlags& flags,
                                    std::string& comment) {
  // Uses MakeEngineContext(false), unlike the brief review.
  return ReviewDesignAlternative(flume, evaluation, flags, comment, MakeEngineContext(false));
}

}  // namespace trovalin
