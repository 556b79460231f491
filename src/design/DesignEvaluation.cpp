/*
 * Judges a flume design at its two design discharges. EvaluateDesign clears the suggestion slots
 * and runs QtoH at Qmin and then at Qmax. EvaluateDesignCriteria turns the two points into a
 * DesignEvaluation and a six-character '+'/'-' string, and BuildWarningMessages then lists the
 * conditions both points raised. That criteria string feeds PassFlagsOf and VerdictOf, and the
 * first exact pattern match decides the verdict. The rating uncertainty, minimum head and expected
 * uncertainty come from H1/L and the head uncertainty, and the closing helpers format values in
 * the display units.
 */
#include "design/DesignEvaluation.h"

#include <cmath>

#include "hydraulics/Geometry.h"
#include "hydraulics/HydraulicConstants.h"
#include "hydraulics/RatingEngine.h"
#include "platform/CheckedMath.h"
#include "model/GlobalTables.h"
#include "model/NumberFormat.h"
#include "model/Units.h"

namespace trovalin {
namespace {

// Criterion 6 passes when the Froude number at Qmax is at or below this.
constexpr float kFroudeLimit = 0.5f;

// Falls back to a static empty string, so the returned reference stays valid when the display
// discharge unit has no name.
const std::string& DischargeNameText() {
  static const std::string none;
  const GlobalTables& t = Tables();
  const int unit = Units().DischargeUnit;
  return t.DischargeUnitNames.Contains(unit) ? t.DischargeUnitNames[unit] : none;
}

// The smallest head at which the allowable uncertainty xa can be met, and the
// expected uncertainty of one measurement at head h1 (m).
float MinimumHead(float dh, float u, float xa, float xc) {
  // Written as !(xa > xc), so an allowable uncertainty equal to Xc, below it, or NaN gives the
  // infinite head. For dh 0.003 m, u 1.6, xa 5 and xc 1.9, the root is sqrt(21.39) = 4.625 and the
  // head is 0.0048 / 0.04625 = 0.104 m.
  if (!(xa > xc)) return kInfiniteHead;
  const double root = checked::Sqrt(static_cast<double>(xa) * xa - static_cast<double>(xc) * xc);
  return checked::ToSingle(checked::Div(static_cast<double>(dh) * u, root / 100));
}

// Computes sqrt(xc^2 + (100*dh*u/h1)^2). For dh 0.003 m, u 1.6, h1 0.2 m and xc 1.9, the head term
// is 2.4 and the result is sqrt(3.61 + 5.76) = 3.06 %.
float ExpectedUncertainty(float dh, float u, float h1, float xc) {
  const double head = checked::Div(100.0 * dh * u, h1);
  return checked::ToSingle(checked::Finite(std::sqrt(static_cast<double>(xc) * xc + head * head)));
}

}  // namespace

float SubmergenceProtectionAtQmax(const DesignEvaluation& e) { return e.AllowedTailwaterQmax - e.TailwaterQmax; }
float SubmergenceProtectionAtQmin(const DesignEvaluation& e) { return e.AllowedTailwaterQmin - e.TailwaterQmin; }
// A negative result means that at least one tailwater exceeds its allowed level.
float SubmergenceProtection(const DesignEvaluation& e) {
  return MinSingle(SubmergenceProtectionAtQmax(e), SubmergenceProtectionAtQmin(e));
}
float ExtraFreeboard(const DesignEvaluation& e) { return e.ActualFreeboard - e.MinimumFreeboard; }

// Positions past the end of a short string count as failed, as does any character other than '+'.
CriteriaPassFlags PassFlagsOf(std::string_view criteria) {
  CriteriaPassFlags flags;
  for (int i = 1; i <= 6; ++i) {
    const bool plus = static_cast<std::size_t>(i) <= criteria.size() && criteria[i - 1] == '+';
    flags[i] = plus ? kTrue : kFalse;
  }
  return flags;
}

// Any non-zero flag passes, not only kTrue.
bool Passes(const CriteriaPassFlags& flags, DesignCriterion c) { return flags[static_cast<int>(c)] != 0; }

const RangeArray<std::string, 1, 15>& VerdictPatterns() {
  // The lambda builds the table once, on the first call. Index 1 is the all-pass pattern; indices
  // 2 to 15 are the patterns VerdictOf treats as not acceptable.
  static const RangeArray<std::string, 1, 15> patterns = [] {
    RangeArray<std::string, 1, 15> p;
    const char* entries[] = {"++++++", "----+-", "------", "--++--", "--+-+-", "---+--", "--+---", "---++-",
                             "--+++-", "----++", "-----+", "--++-+", "--+-++", "---+-+", "--+--+"};
    for (int i = 1; i <= 15; ++i) p[i] = entries[i - 1];
    return p;
  }();
  return patterns;
}

void InitDesignMessageTables() { (void)VerdictPatterns(); }

// Only an exact match counts. '------' is index 3, so it is not acceptable; an unlisted pattern
// such as '-+++++', where only freeboard fails, may be improved.
DesignVerdict VerdictOf(std::string_view criteria) {
  const int index = FindStringIndex(criteria, VerdictPatterns());
  if (index == 1) return DesignVerdict::Acceptable;
  if (index == -1) return DesignVerdict::MayBeImproved;
  return DesignVerdict::NotAcceptable;
}

std::string VerdictText(DesignVerdict verdict, int messageCount) {
  switch (verdict) {
    case DesignVerdict::Acceptable:
      return messageCount > 0 ? "Design is acceptable, but improvements are also possible."
                              : "Design is acceptable.";
    case DesignVerdict::MayBeImproved:
      return "Design is NOT acceptable, but may be improved.";
    case DesignVerdict::NotAcceptable:
      // Breaks out of the switch, so the not-acceptable text is also returned for any value
      // outside it.
      break;
  }
  return "Design is NOT acceptable.";
}

// Both markers are nine characters wide, so the text after them lines up.
const char* CriterionMarker(bool passes) { return passes ? "Ok.      " : "Not Ok.  "; }

float ComputeRatingUncertainty(float h, float Q, const FlumeRecord& flume, int16_t fixed) {
  if (fixed != 0) return kFixedRatingUncertainty;
  // A movable crest uses its operating depth as the approach depth; otherwise it is the head plus
  // the sill height.
  const float y = flume.CrestType == MovableCrest ? flume.OperatingDepth : h + flume.SillHeight;
  int16_t flag = 0;
  const float A1 = ComputeFlowArea(y, flume.Sections[ApproachSection], flag);
  float r = 100;  // no approach area: far outside the good range
  if (A1 != 0) {
    const double v = checked::Div(Q, A1);
    // r is H1/L, the head plus the velocity head v^2/2g, over the control length. For h 0.3 m, Q
    // 0.5 m3/s, A1 1.0 m2 and L 0.5 m, H1 is 0.313 m and r is 0.626, which is in range, so the
    // result is 1.9.
    r = checked::ToSingle(checked::Div(h + v * v / (2 * Gravity), flume.ControlLength));
  }
  const float low = 0.07f;
  const float high = 0.7f;
  // Below the range the value grows steeply: r = 0.03 gives 1.9 + 742*0.04^1.5 = 7.84 %.
  if (r < low) return checked::ToSingle(1.9 + 742 * checked::Pow(low - r, 1.5));
  if (r > high) return checked::ToSingle(1.9 + 12.78 * checked::Pow(r - high, 1.5));
  return 1.9f;
}

std::string EvaluateDesignCriteria(const FlumeRecord& flume, DesignEvaluation& e, float uQmin, float uQmax,
                                   float hQmin, float hQmax, float allowedTailwaterQmin, float allowedTailwaterQmax,
                                   float froudeQmax, int16_t fixed) {
  e.ExponentQmin = uQmin;
  e.ExponentQmax = uQmax;
  const float xcQmin = ComputeRatingUncertainty(hQmin, flume.Qmin, flume, fixed);
  const float xcQmax = ComputeRatingUncertainty(hQmax, flume.Qmax, flume, fixed);
  const float dh = flume.HeadUncertainty;

  e.MinHeadQmax = MinimumHead(dh, uQmax, flume.AllowableUncertaintyAtQmax, xcQmax);
  // A head of 0 at Qmax has no uncertainty: the evaluation fails here.
  e.UncertaintyQmax = ExpectedUncertainty(dh, uQmax, hQmax, xcQmax);
  e.MinHeadQmin = MinimumHead(dh, uQmin, flume.AllowableUncertaintyAtQmin, xcQmin);
  // A head of 0 at Qmin is reported as 99 % instead of being divided by.
  e.UncertaintyQmin = hQmin == 0 ? 99.0f : ExpectedUncertainty(dh, uQmin, hQmin, xcQmin);

  e.ActualFreeboard = flume.CrestType == StationaryCrest ? flume.ChannelDepth - hQmax - flume.SillHeight
                                                         : flume.ChannelDepth - flume.OperatingDepth;
  // Freeboard criterion 1 is a fixed length. Any other value takes RequiredFreeboard[2] as a
  // percent of the head at Qmax, so 20 % of 0.40 m gives 0.08 m.
  e.MinimumFreeboard = flume.FreeboardCriterion == 1
                           ? flume.RequiredFreeboard[1]
                           : checked::ToSingle(static_cast<double>(flume.RequiredFreeboard[2]) * hQmax / 100);

  e.HeadQmin = hQmin;
  e.HeadQmax = hQmax;
  e.TailwaterQmin = flume.TailwaterAtQmin;
  e.TailwaterQmax = flume.TailwaterAtQmax;
  e.AllowedTailwaterQmin = allowedTailwaterQmin;
  e.AllowedTailwaterQmax = allowedTailwaterQmax;
  e.FroudeQmax = froudeQmax;

  // Element 0 is unused so each index equals its criterion number. An infinite minimum head of
  // 9999 fails criteria 2 and 3.
  const bool pass[7] = {false,
                        e.ActualFreeboard >= e.MinimumFreeboard,
                        e.MinHeadQmax <= e.HeadQmax,
                        e.MinHeadQmin <= e.HeadQmin,
                        e.AllowedTailwaterQmax >= e.TailwaterQmax,
                        e.AllowedTailwaterQmin >= e.TailwaterQmin,
                        e.FroudeQmax <= kFroudeLimit};
  std::string criteria;
  for (int i = 1; i <= 6; ++i) criteria += pass[i] ? '+' : '-';
  e.Criteria = criteria;
  return criteria;
}

void ListReviewMessages(const ConditionFlags& conditions, const RangeArray<std::string, 1, 5>& slots,
                        const EngineContext& ctx, std::string& text, int& count) {
  text.clear();
  count = 0;
  auto suggestion = [&](int slot) { text += "    " + slots[slot] + kCrLf; };
  for (int i = 1; i <= 24; ++i) {
    // Only a flag equal to kTrue raises a message, and conditions are taken in number order.
    if (conditions[i] != kTrue) continue;
    text += i == 14 ? "- FATAL: " : "- ";
    text += ConditionMessage(ctx, i);
    text += kCrLf;
    ++count;
    switch (i) {
      case 5:
      case 6:
        // Slot 1 is printed only while it is non-empty, which lets BuildWarningMessages stop it
        // from repeating.
        if (!slots[1].empty()) suggestion(1);
        break;
      case 10:
      case 11:
        suggestion(2);
        break;
      case 12:
        suggestion(3);
        break;
      case 13:
        suggestion(4);
        break;
      case 22:
      case 23:
        suggestion(5);
        break;
      default:
        break;
    }
  }
  // Drops the final CR LF so the caller decides how the lists are joined.
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, kCrLf) == 0) text.resize(text.size() - 2);
}

std::string FormatCountInWords(int n, std::string& suffix) {
  static const char* units[] = {"zero",    "one",     "two",       "three",    "four",
                                "five",    "six",     "seven",     "eight",    "nine",
                                "ten",     "eleven",  "twelve",    "thirteen", "fourteen",
                                "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
  static const char* tensWords[] = {"", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};
  suffix = "s";
  if (n < 0) n = 0;
  if (n > 99) n = 99;
  const int tens = n / 10;
  std::string tensWord;
  int unitValue = n;
  // Below twenty the whole number indexes the units table, so 11 gives 'eleven'. From twenty up
  // the tens word takes a hyphen before a unit, so 21 gives 'twenty-one'.
  if (tens >= 2) {
    tensWord = tensWords[tens];
    unitValue = n - 10 * tens;
    if (unitValue > 0) tensWord += "-";
  }
  std::string unitWord;
  if (unitValue == 0) {
    // A round ten such as 30 has no unit word; only 0 itself spells 'zero'.
    if (n == 0) unitWord = units[0];
  } else {
    unitWord = units[unitValue];
    // Only a units word of one drops the plural, so 21 is singular but 11 is not.
    if (unitValue == 1) suffix.clear();
  }
  std::string words = tensWord + unitWord;
  if (!words.empty() && words[0] >= 'a' && words[0] <= 'z') words[0] = static_cast<char>(words[0] - 'a' + 'A');
  return words;
}

std::string BuildWarningMessages(std::string& countLine, const ConditionFlags& atQmin, const ConditionFlags& atQmax,
                                 RangeArray<std::string, 1, 5>& slots, const EngineContext& ctx, int& messageCount) {
  std::string block;
  std::string list;
  int countMin = 0;
  ListReviewMessages(atQmin, slots, ctx, list, countMin);
  if (countMin > 0) block = std::string(kCrLf) + "WARNING MESSAGES AT MINIMUM DISCHARGE:" + kCrLf + list;

  // Clearing slot 1 between the two passes keeps the Qmax list from repeating the suggestion the
  // Qmin list printed.
  if (atQmin[CondHeadLengthRatioLow] == kTrue && atQmax[CondHeadLengthRatioHigh] == kTrue) slots[1].clear();

  int countMax = 0;
  ListReviewMessages(atQmax, slots, ctx, list, countMax);
  if (countMax > 0) {
    if (!block.empty()) block += kCrLf;
    block += std::string(kCrLf) + "WARNING MESSAGES AT MAXIMUM DISCHARGE:" + kCrLf + list;
  }

  messageCount = countMin + countMax;
  std::string suffix;
  const std::string words = FormatCountInWords(messageCount, suffix);
  // Three messages read 'Three errors or warnings.' and one reads 'One error or warning.'.
  countLine = words + " error" + suffix + " or warning" + suffix + ".";

  // The count line is set even when there is no block; the heading and the 80-dash rule come only
  // with a list.
  if (block.empty()) return std::string();
  return std::string(kCrLf) + kCrLf + "                    WARNING MESSAGES AND DESIGN SUGGESTIONS" + kCrLf +
         std::string(80, '-') + block + kCrLf;
}

DesignEvaluationResult EvaluateDesign(const FlumeRecord& flume, const EngineContext& ctx, int16_t fixed) {
  InitDesignMessageTables();
  // The engine's checks only ever write a slot, so they start empty; without
  // slots of the caller's the evaluation keeps its own.
  RangeArray<std::string, 1, 5> ownSlots;
  // The context is copied, so pointing it at the local slots leaves the caller's context
  // unchanged.
  EngineContext engine = ctx;
  if (engine.SuggestionTexts == nullptr) engine.SuggestionTexts = &ownSlots;
  RangeArray<std::string, 1, 5>& slots = *engine.SuggestionTexts;
  // The slots must be empty before QtoH runs, because the engine's checks write into them during
  // both calls.
  slots.Fill(std::string());

  DesignEvaluationResult r;
  r.AtQmin = QtoH(flume, flume.Qmin, engine);
  r.AtQmax = QtoH(flume, flume.Qmax, engine);
  r.Criteria = EvaluateDesignCriteria(flume, r.Evaluation, r.AtQmin.FlowExponent, r.AtQmax.FlowExponent,
                                      r.AtQmin.HeadAtGage, r.AtQmax.HeadAtGage, r.AtQmin.MaxTailwaterDepth,
                                      r.AtQmax.MaxTailwaterDepth, r.AtQmax.FroudeNumber, fixed);
  // The warnings are built only after both points have set their conditions and slots.
  r.WarningsBlock = BuildWarningMessages(r.CountLine, r.AtQmin.Conditions, r.AtQmax.Conditions, slots, engine,
                                         r.MessageCount);
  if (r.CountLine.find("Zero errors or warnings.") != std::string::npos) r.CountLine.clear();
  return r;
}

std::string WarningListsOf(const std::string& warningsBlock) {
  // Skips the leading line ends, the heading and the rule, and keeps the lists.
  const std::size_t at = warningsBlock.find("WARNING MESSAGES AT");
  return at == std::string::npos ? std::string() : warningsBlock.substr(at);
}

std::string LengthText(float metres) {
  const float shown = metres * Units().LengthFactor;
  // The trailing space in the format separates the number from the unit abbreviation.
  return FormatNumber(shown, "#####0.000 ") + LengthAbbrevText();
}

std::string DischargeText(float cms) {
  const float shown = cms * Units().DischargeFactor;
  return FormatNumber(shown, "#####0.000 ") + DischargeNameText();
}

const std::string& LengthAbbrevText() {
  static const std::string none;
  const GlobalTables& t = Tables();
  const int unit = Units().LengthUnit;
  return t.LengthUnitAbbrevs.Contains(unit) ? t.LengthUnitAbbrevs[unit] : none;
}

// The format's trailing space puts a space before the percent sign.
std::string PercentText(float percent) { return FormatNumber(percent, "#####0.00 ") + "%"; }

}  // namespace trovalin
