#pragma once
// Raising hydraulic conditions, deciding what a set of them means for a point
// (fatal, warning, blocking), and turning them into the texts the windows show.
#include <cstdint>
#include <string>
#include <string_view>

#include "hydraulics/EngineContext.h"
#include "hydraulics/HydraulicPoint.h"
#include "model/FlumeRecord.h"

namespace trovalin {

// Sets the point's raised flag and the flag of `code` (1..24) to -1.
void RaiseCondition(Flag16& raised, ConditionFlags& conditions, int16_t code);

// Any of 2, 3, 4, 7, 8, 9, 14, 15, 16, 17, 18, 20, 21.
bool HasFatalErrors(const ConditionFlags& conditions);
// Any of 1, 5, 6, 10, 11, 12, 13, 19, 21, 22, 23, 24.
bool HasWarnings(const ConditionFlags& conditions);
// Any of 2, 3, 4, 7, 8, 9, 15, 16, 17, 18, 20, or the upstream level y1 above
// the channel depth: a rating row with such a point keeps no computed values.
bool HasBlockingErrors(const ConditionFlags& conditions, float upstreamLevel, float channelDepth);

// The warning list of row `rowIndex` (1-based) when that row has a fatal or
// warning flag, else of the whole table: one line per raised code, "5 - " and
// its text, each ending in CRLF except the last of a table list. rowIndex 0 (or
// one outside the rows) lists the table. Without any line: "No warnings.", 1.
void BuildWarningText(int16_t rowIndex, const RatingRowList& rows, const ConditionFlags& tableConditions,
                      std::string& text, std::string& heading, int16_t& lineCount, const EngineContext& ctx);
// The same with the program's own message texts.
void BuildWarningText(int16_t rowIndex, const RatingRowList& rows, const ConditionFlags& tableConditions,
                      std::string& text, std::string& heading, int16_t& lineCount);

// The prefix and the raised codes separated by commas ("*2,7"), cut at a comma
// and filled with dots to exactly `width` characters when it is longer
// ("1,5,6,10.." at 10). When no comma fits, it is cut to the width and ends in "..".
std::string FormatErrorCodeList(std::string_view prefix, const ConditionFlags& conditions, int16_t width);

// Tells the user (through the context's host) when a discharge limit or its
// tailwater level is not positive. The caller goes on in any case.
void CheckDischargeAndTailwaterData(const FlumeRecord& flume, const EngineContext& ctx);
void CheckDischargeAndTailwaterData(const FlumeRecord& flume);

}  // namespace trovalin
