#pragma once
// What the hydraulic routines read and write besides the flume they are given.
// Passing it in, rather than reading the globals, lets the design search run
// the engine silently on copies of a record without disturbing what the user sees.
#include <exception>
#include <string>
#include <string_view>

#include "platform/RangeArray.h"

namespace trovalin {

struct UserInterface;

struct EngineContext {
  // Display length unit: factor per metre and its abbreviation, for the
  // suggestion texts.
  float LengthFactor = 1;
  std::string LengthUnitAbbrev = "m";
  // Display discharge units per m3/s, for ranges rounded in the user's units.
  float DischargeFactor = 1;
  // The separator that number texts are built with.
  char DecimalSeparator = '.';
  // Texts of the 24 conditions; null gives empty texts.
  const RangeArray<std::string, 1, 24>* HydraulicMessages = nullptr;
  // The five suggestion slots that the design checks write; null writes none.
  RangeArray<std::string, 1, 5>* SuggestionTexts = nullptr;
  // False while the design search runs: trapped failures are then not shown.
  bool ReportErrors = true;
  // Where messages and trapped failures go; null shows nothing.
  UserInterface* Host = nullptr;
};

// A context on the program's globals: the current length unit, the decimal
// separator, the message tables, the shared suggestion texts and the installed
// host. With reportErrors false trapped failures stay silent.
EngineContext MakeEngineContext(bool reportErrors = true);

// The text of condition `code` (1..24), or an empty text when the context has
// no table or the code is out of range.
const std::string& ConditionMessage(const EngineContext& ctx, int code);

// Hands a failure trapped by the routine `handler` to the host's error
// reporter, unless the context is silent, has no host, or the designs window
// is visible.
void ReportEngineError(const EngineContext& ctx, std::string_view handler, const std::exception& e);

}  // namespace trovalin
