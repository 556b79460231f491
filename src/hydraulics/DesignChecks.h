#pragma once
// The design rules checked at every computed point, and the improvement
// suggestions they leave for the design review.
#include "hydraulics/EngineContext.h"
#include "hydraulics/HydraulicPoint.h"
#include "model/FlumeRecord.h"

namespace trovalin {

// Checks the point (y1 approach depth at the gage, H1 upstream energy head, Q,
// h1 head at the gage, all SI; s the submergence ratio H2 / H1) against the
// design rules: raises 1, 5, 6, 10..15 and 22..24 as they apply and writes the
// matching suggestion slots of the context (1 for 5/6, 2 for 10/11, 3 for 12,
// 4 for 13, 5 for 22/23). Slots keep their text from point to point, so the
// checks at Qmin and Qmax combine. froudeNumber is the approach Froude number
// at the gage, -1 when the approach area or top width there is 0 or less.
void CheckDesignCriteria(const FlumeRecord& flume, float y1, float H1, float Q, float h1, Flag16& raised,
                         ConditionFlags& conditions, float& froudeNumber, float submergenceRatio,
                         const EngineContext& ctx);

}  // namespace trovalin
