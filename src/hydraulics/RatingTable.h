#pragma once
// Rating tables: a range of heads or discharges turned into computed rows, the
// range proposed for a new table, and the lengths set from the design
// discharges. Values are SI and 32-bit floats; the range and the rows belong
// to the caller.
#include <cstdint>

#include "hydraulics/EngineContext.h"
#include "hydraulics/HydraulicPoint.h"
#include "model/FlumeRecord.h"
#include "platform/RangeArray.h"

namespace trovalin {

enum RatingTableKindCode : int16_t { HeadRatingTable = 0, DischargeRatingTable = 1 };

// A longer table would take minutes and is no table anyone reads.
constexpr int32_t kMaxRatingRows = 100000;

using RatingValueList = OneBasedList<float>;

// The values of a range: min, min + increment, ... added up in 32-bit floats,
// a value reaching max set to max and ending the list, at most
// Int(1.9 + (max - min) / increment) values. False (and an empty list) when
// max is 0, max <= min, the increment is not positive, an addition no longer
// changes the sum, the range is not finite, or the list would pass
// kMaxRatingRows values.
bool ListRatingValues(float min, float max, float increment, RatingValueList& values);

// Fills the table of `flume` (the window passes CurrentFlume) unless computed
// is already -1. kind 0 is a table by head, 1 by discharge. A range that
// ListRatingValues refuses shows "Please specify valid head range and
// increments" (or "... discharge ...") on the context's host, leaves the rows
// and conditions alone and leaves computed 0: there is no table to show, and
// the old rows are not one. Otherwise the rows are
// sized 1..n from zero, the table conditions cleared and every row computed;
// the progress goes to the host's status caption as "Computing...3 of 31".
void ComputeRatingTable(const FlumeRecord& flume, int16_t kind, Flag16& computed, float min, float max,
                        float increment, RatingRowList& rows, ConditionFlags& tableConditions,
                        const EngineContext& ctx);
// The same for CurrentFlume with the program's context.
void ComputeRatingTable(int16_t kind, Flag16& computed, float min, float max, float increment, RatingRowList& rows,
                        ConditionFlags& tableConditions);

// One HtoQ row per head (rows grown to the heads' count when shorter). A row
// whose point raised a condition gets the head, its conditions and flags (and
// the table conditions get them too); a blocked row keeps nothing else; one
// blocked by its water level above ChannelDepth alone gets condition 14 and
// the fatal flag; any other row gets every value, with Cd = Q / the first
// pass's frictionless discharge. A point whose arithmetic fails, or whose
// values a row cannot hold (H1 / L of a throat of almost no length), counts
// as a failed solution (condition 7). Shows the zero-data message first when the design discharges
// or their tailwater levels are not positive.
void ComputeHeadRatingRows(const FlumeRecord& flume, const RatingValueList& heads, RatingRowList& rows,
                           ConditionFlags& tableConditions, const EngineContext& ctx);
// One QtoH row per discharge, likewise; Cd = Q / the critical-flow discharge
// at the point's head with alpha 1 and no loss (0 when that has none).
void ComputeDischargeRatingRows(const FlumeRecord& flume, const RatingValueList& discharges, RatingRowList& rows,
                                ConditionFlags& tableConditions, const EngineContext& ctx);

// Proposes a range (SI) for a new table of `flume`: heads between H1/L = 0.07
// and 0.7 with a nice step in display units, its ends moved inward until their
// points have no fatal condition (kind 0), or the discharges of those heads
// (kind 1). `intervals` is about the number of steps (30 or 20). Kind 0 writes
// min, max and increment even when it fails; kind 1 only when it succeeds.
// On failure, with showMessage: "The SmartRange routine was unsuccessful due
// to fatal hydraulic errors.".
bool SmartRange(const FlumeRecord& flume, float& min, float& max, float& increment, int16_t kind, int16_t intervals,
                bool showMessage, const EngineContext& ctx);
bool SmartRange(float& min, float& max, float& increment, int16_t kind, int16_t intervals, bool showMessage);

// Sets ControlLength from the energy heads at Qmin and Qmax (their mean is
// 0.385 L), rounded to two significant digits in display units, then
// ConvergingLength (stationary crest: three times the largest contraction) or
// SillRadius (movable: 1.1 sill heights), and ApproachLength. A failure ends
// it quietly with the fields set so far.
void AutoAdjustLengths(FlumeRecord& flume, const EngineContext& ctx);
void AutoAdjustLengths(FlumeRecord& flume);

}  // namespace trovalin
