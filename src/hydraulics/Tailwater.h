#pragma once
// Tailwater depth from the discharge by the flume's chosen method, the Manning
// normal-depth solver behind methods 0 and 1, and the ordering of the tailwater
// lookup table.
#include <cstdint>

#include "model/FlumeRecord.h"
#include "platform/RangeArray.h"
#include "platform/UserInterface.h"

namespace trovalin {

struct EngineContext;

using TailwaterLookupTable = RangeArray<TailwaterTableRow, 1, 20>;

// The tailwater level y2 (m) at discharge Q by `flume.TailwaterMethod`:
// 0 Manning with ManningN and BedSlope, 1 Manning calibrated on point 0,
// 2 power curve through points 1 and 2, 3 power curve with the zero-flow level
// of point 3 through points 4 and 5, 4 interpolation in TailwaterTable (which
// is sorted in place first, duplicates blanked). Returns 0 when the method's
// data cannot give a level; never throws and shows nothing itself. `ui`
// receives only the normal-depth solver's non-convergence message and its one
// event yield; pass a SilentUserInterface to run it quietly.
//
// Levels are measured from the bottom as the geometry measures it, except
// that a complex trapezoid (shape 7) solved by Manning's equation is referred
// to its outer invert; method 1 reads its measured level on that same
// reference, so it reproduces its own calibration point.
float ComputeTailwaterDepth(FlumeRecord& flume, float Q, UserInterface& ui = Host());
// The engine's form: the message goes to the context's host, nowhere when it
// has none.
float ComputeTailwaterDepth(FlumeRecord& flume, float Q, const EngineContext& context);

// Depth at which Manning's equation carries Q with roughness n on slope S.
// Returns 0 when Q, n or S is not positive, when the geometry fails, or when no
// depth can carry Q (a closed section too small, a section of zero width). For
// shape 7 the depth is referred to the outer invert (D1 added). After 1000
// Newton steps without convergence it shows "Normal depth routine did not
// converge after 1000 iterations." on `ui` and returns the last depth.
float ComputeNormalDepth(float Q, float n, float S, const CrossSection& section, UserInterface& ui = Host());

// f(y) = Q - A (A/P)^(2/3) sqrt(S) / n. Returns 0 when the area or perimeter
// raises `errorFlag`; a failure of its own arithmetic (a zero perimeter or n)
// throws PlatformError.
float ComputeManningResidual(float y, float Q, float n, float S, const CrossSection& section, int16_t& errorFlag);
// df/dy of the residual above; 0 when the area or perimeter raises the flag;
// throws PlatformError on a failure of its own arithmetic.
float ComputeManningDerivative(float y, float n, float S, const CrossSection& section, int16_t direction,
                               int16_t& errorFlag);

// Blanks the rows (from the third on) whose discharge repeats that of another
// complete row, then sorts: complete rows by ascending discharge, then
// discharge-only rows, level-only rows and empty rows, stable. `currentIndex`
// (1..20, 0 = none) follows its row.
void SortLookupTable(TailwaterLookupTable& rows, int16_t& currentIndex);
void SortLookupTable(TailwaterLookupTable& rows);

}  // namespace trovalin
