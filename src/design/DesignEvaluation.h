#pragma once
// A flume design judged at its two design discharges: QtoH at Qmin and Qmax,
// six criteria tested on the two points, the pattern of passes and failures
// that gives the verdict, and the hydraulic conditions listed with the design
// suggestions the engine's checks left for them.
//
// The evaluation reads the record it is given and never changes it. It runs
// the engine through the context it is handed, so the design search can run it
// silently on copies; the context's suggestion slots (or slots of its own when
// the context has none) are cleared before the two points are computed.
//
// Failures: a head of 0 at Qmax, or a throat length of 0 when the rating
// uncertainty is computed, leaves no sensible uncertainty. The evaluation then
// throws PlatformError (division by zero) instead of producing "inf"; callers
// show their failure texts.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "hydraulics/EngineContext.h"
#include "hydraulics/HydraulicPoint.h"
#include "model/FlumeRecord.h"
#include "platform/RangeArray.h"

namespace trovalin {

inline constexpr const char* kCrLf = "\r\n";

// The six criteria, in the order of the criteria string.
enum class DesignCriterion : int {
  FreeboardAtQmax = 1,
  AccuracyAtQmax = 2,
  AccuracyAtQmin = 3,
  TailwaterAtQmax = 4,
  TailwaterAtQmin = 5,
  FroudeAtQmax = 6,
};

// Lengths in metres, uncertainties in percent.
struct DesignEvaluation {
  std::string Criteria = "      ";  // "+" passed, "-" failed, criterion 1 first
  float ActualFreeboard = 0;
  float MinimumFreeboard = 0;
  float HeadQmin = 0;
  float MinHeadQmin = 0;  // 9999 stands for infinity
  float UncertaintyQmin = 0;
  float ExponentQmin = 0;
  float HeadQmax = 0;
  float MinHeadQmax = 0;
  float UncertaintyQmax = 0;
  float ExponentQmax = 0;
  float TailwaterQmin = 0;
  float AllowedTailwaterQmin = 0;
  float TailwaterQmax = 0;
  float AllowedTailwaterQmax = 0;
  float FroudeQmax = 0;

  bool operator==(const DesignEvaluation&) const = default;
};

// Allowed minus actual tailwater level at Qmax, at Qmin, and the smaller.
float SubmergenceProtectionAtQmax(const DesignEvaluation& e);
float SubmergenceProtectionAtQmin(const DesignEvaluation& e);
float SubmergenceProtection(const DesignEvaluation& e);
// ActualFreeboard - MinimumFreeboard.
float ExtraFreeboard(const DesignEvaluation& e);

// -1 where the criteria string has "+", 0 elsewhere; criterion order.
using CriteriaPassFlags = RangeArray<int16_t, 1, 6>;
CriteriaPassFlags PassFlagsOf(std::string_view criteria);
bool Passes(const CriteriaPassFlags& flags, DesignCriterion c);

// The fifteen criteria patterns behind the verdict; built on first use.
const RangeArray<std::string, 1, 15>& VerdictPatterns();
void InitDesignMessageTables();

// The index of the first element that equals `text` exactly, -1 when none does.
template <typename T, int Lo, int Hi>
int FindStringIndex(std::string_view text, const RangeArray<T, Lo, Hi>& items) {
  for (int i = Lo; i <= Hi; ++i)
    if (items[i] == text) return i;
  return -1;
}

enum class DesignVerdict : int { Acceptable = 1, MayBeImproved = 2, NotAcceptable = 3 };
DesignVerdict VerdictOf(std::string_view criteria);
// The verdict's text; an acceptable design with listed messages says that
// improvements are possible.
std::string VerdictText(DesignVerdict verdict, int messageCount);

// The marker that starts each criterion line: "Ok.      " or "Not Ok.  ".
const char* CriterionMarker(bool passes);

// Allowable uncertainties at or below this cannot be met at any head.
inline constexpr float kFixedRatingUncertainty = 1.9f;
// Stands for an infinite minimum head.
inline constexpr float kInfiniteHead = 9999;

// The rating uncertainty Xc (%) at head h (m) and discharge Q (m3/s): 1.9 in
// the range 0.07 <= H1/L <= 0.7, growing outside it. A non-zero `fixed` gives
// 1.9 at once. Throws PlatformError when the throat length is 0.
float ComputeRatingUncertainty(float h, float Q, const FlumeRecord& flume, int16_t fixed);

// Fills every field of `e` from the two points and returns the criteria string.
std::string EvaluateDesignCriteria(const FlumeRecord& flume, DesignEvaluation& e, float uQmin, float uQmax,
                                   float hQmin, float hQmax, float allowedTailwaterQmin, float allowedTailwaterQmax,
                                   float froudeQmax, int16_t fixed);

// One line per raised condition ("- " and its text; "- FATAL: " for 14), each
// followed by its suggestion line from the slots; no final line end. `count`
// is the number of condition lines.
void ListReviewMessages(const ConditionFlags& conditions, const RangeArray<std::string, 1, 5>& slots,
                        const EngineContext& ctx, std::string& text, int& count);

// 0..99 in English words with a capital first letter; `suffix` becomes "s" or
// "" as the units word asks ("Twenty-one error or warning.").
std::string FormatCountInWords(int n, std::string& suffix);

// The warnings block of both points (empty when neither raised anything) and
// its count line. Clears slot 1 when condition 5 at Qmin meets 6 at Qmax, so
// the control-length text is printed once.
std::string BuildWarningMessages(std::string& countLine, const ConditionFlags& atQmin, const ConditionFlags& atQmax,
                                 RangeArray<std::string, 1, 5>& slots, const EngineContext& ctx, int& messageCount);

// The whole evaluation: QtoH at Qmin and at Qmax on `ctx`, the criteria, the
// warnings block and the count line (empty for "Zero errors or warnings.").
struct DesignEvaluationResult {
  DesignEvaluation Evaluation;
  std::string Criteria;
  std::string WarningsBlock;
  std::string CountLine;
  int MessageCount = 0;
  HydraulicPoint AtQmin;
  HydraulicPoint AtQmax;
};
DesignEvaluationResult EvaluateDesign(const FlumeRecord& flume, const EngineContext& ctx, int16_t fixed);

// The part of a warnings block from its first "WARNING MESSAGES AT" on.
std::string WarningListsOf(const std::string& warningsBlock);

// Display texts shared by the reviews and the reports: a length in the display
// unit ("     0.123 m"), a discharge, a percentage.
std::string LengthText(float metres);
std::string DischargeText(float cms);
std::string PercentText(float percent);
// The abbreviation of the display length unit ("m"), empty for an unknown unit.
const std::string& LengthAbbrevText();

}  // namespace trovalin
