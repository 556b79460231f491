#pragma once
// Whether an edited flume differs from a reference copy, and the revision the
// edited copy carries: one above the reference's after a change to the design,
// the reference's own after a change that leaves the design as it was.
#include "model/FlumeRecord.h"

namespace trovalin {

// Compares `edited` with `reference` and sets `edited.Revision`; nothing else of
// either record or list changes. Design fields (texts, profile, sections,
// discharges and tailwater depths, head reading, tailwater method and the data
// of the active method) raise the revision; secondary fields (units, methods,
// requirements, measured points, output settings) count as a change but keep
// it. True when anything compared differs, or when the revision would come
// out as 0 (a never-saved flume), which then becomes 1. The revision is a
// 16-bit number and stays at 32767 rather than wrapping to a negative one.
// Pass the same list twice to leave the measured points out of the comparison.
bool CheckFlumeChanged(FlumeRecord& edited, const FlumeRecord& reference, const MeasuredPointList& editedPoints,
                       const MeasuredPointList& referencePoints);

}  // namespace trovalin
