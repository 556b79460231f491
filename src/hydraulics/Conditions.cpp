/*
 * Keeps hydraulic conditions as a table of 16-bit flags indexed by code, where RaiseCondition sets
 * a code's flag to kTrue, and sorts a set of them by summing the flags of fixed code lists.
 * BuildWarningText and FormatErrorCodeList walk the codes in ascending order to build either a
 * multiline message list or a width-limited comma list. CheckDischargeAndTailwaterData only
 * reports to the user through the context's host and changes no data.
 */
#include "hydraulics/Conditions.h"

#include "platform/UserInterface.h"

namespace trovalin {
namespace {

constexpr int kFatalCodes[] = {2, 3, 4, 7, 8, 9, 14, 15, 16, 17, 18, 20, 21};
constexpr int kWarningCodes[] = {1, 5, 6, 10, 11, 12, 13, 19, 21, 22, 23, 24};
// The fatal codes less 14 and 21.
constexpr int kBlockingCodes[] = {2, 3, 4, 7, 8, 9, 15, 16, 17, 18, 20};

// The flags are summed as 16-bit integers, as they always have been; with
// flags of -1 and 0 that is "any raised".
template <std::size_t N>
bool AnyRaised(const ConditionFlags& conditions, const int (&codes)[N]) {
  int16_t sum = 0;
  for (int code : codes) sum = static_cast<int16_t>(sum + conditions[code]);
  return sum != 0;
}

constexpr const char* kCrLf = "\r\n";

}  // namespace

void RaiseCondition(Flag16& raised, ConditionFlags& conditions, int16_t code) {
  raised = kTrue;
  conditions[code] = kTrue;
}

bool HasFatalErrors(const ConditionFlags& conditions) { return AnyRaised(conditions, kFatalCodes); }

bool HasWarnings(const ConditionFlags& conditions) { return AnyRaised(conditions, kWarningCodes); }

bool HasBlockingErrors(const ConditionFlags& conditions, float upstreamLevel, float channelDepth) {
  return AnyRaised(conditions, kBlockingCodes) || upstreamLevel > channelDepth;
}

void BuildWarningText(int16_t rowIndex, const RatingRowList& rows, const ConditionFlags& tableConditions,
                      std::string& text, std::string& heading, int16_t& lineCount, const EngineContext& ctx) {
  // The range test short-circuits, so rows() is never called with an index outside 1..Count(). A
  // row in range with neither flag set also falls back to the table.
  const bool rowList = rowIndex >= 1 && rowIndex <= rows.Count() &&
                       (rows(rowIndex).FatalFlag != kFalse || rows(rowIndex).WarningFlag != kFalse);
  const ConditionFlags& listed = rowList ? rows(rowIndex).Conditions : tableConditions;
  heading = rowList ? "Warning messages for this row" : "All warning messages for this table";

  text.clear();
  lineCount = 0;
  // Codes are visited in ascending order, so each list runs from the lowest raised code up.
  for (int i = kFirstCondition; i <= kLastCondition; ++i) {
    if (listed[i] == kFalse) continue;
    text += std::to_string(i);
    text += " - ";
    text += ConditionMessage(ctx, i);
    text += kCrLf;
    ++lineCount;
  }
  // Only the table list loses its last CRLF; a row list keeps it. With no raised code the text is
  // still empty here, and the replacement below applies.
  if (!rowList && text.size() >= 2) text.resize(text.size() - 2);
  if (lineCount == 0) {
    text = "No warnings.";
    lineCount = 1;
  }
}

void BuildWarningText(int16_t rowIndex, const RatingRowList& rows, const ConditionFlags& tableConditions,
                      std::string& text, std::string& heading, int16_t& lineCount) {
  BuildWarningText(rowIndex, rows, tableConditions, text, heading, lineCount, MakeEngineContext());
}

std::string FormatErrorCodeList(std::string_view prefix, const ConditionFlags& conditions, int16_t width) {
  std::string s(prefix);
  for (int i = kFirstCondition; i <= kLastCondition; ++i) {
    if (conditions[i] == kFalse) continue;
    s += std::to_string(i);
    s += ',';
  }
  // Drops the comma after the last code (or, without codes, the prefix itself).
  if (!s.empty()) s.pop_back();

  // A negative width acts as 0, so any nonempty list then comes back empty: it is resized to 0 and
  // no dots are added.
  const int w = width < 0 ? 0 : width;
  if (static_cast<int>(s.size()) <= w) return s;
  // The last comma at 1-based position c <= w - 1: keep the c - 1 characters before it.
  std::size_t keep = 0;
  bool found = false;
  if (w >= 2) {
    const std::size_t pos = s.rfind(',', static_cast<std::size_t>(w - 2));
    if (pos != std::string::npos) {
      keep = pos;
      found = true;
    }
  }
  // With no comma in reach, the text is cut to w - 2 characters and two dots close it: "*123456"
  // at width 5 gives "*12..". At width 1 the result is "." alone.
  if (!found) keep = w >= 2 ? static_cast<std::size_t>(w - 2) : 0;
  s.resize(keep);
  // The dots always bring the length to exactly w: there are w - keep of them, and at least two
  // when w >= 2.
  s.append(static_cast<std::size_t>(w) - keep, '.');
  return s;
}

void CheckDischargeAndTailwaterData(const FlumeRecord& flume, const EngineContext& ctx) {
  if (flume.Qmin <= 0 || flume.Qmax <= 0 || flume.TailwaterAtQmin <= 0 || flume.TailwaterAtQmax <= 0) {
    // Without a host nothing is shown, and the check has no other effect.
    if (ctx.Host == nullptr) return;
    ctx.Host->Message(
        "Discharge limits and/or tailwater data values are zero.  Please review by selecting "
        "'Flume Properties & Canal Data' from the 'Flume & Canal' menu.",
        "", MessageIcon::Exclamation, MessageButtons::Ok, 1);
  }
}

void CheckDischargeAndTailwaterData(const FlumeRecord& flume) {
  CheckDischargeAndTailwaterData(flume, MakeEngineContext());
}

}  // namespace trovalin
