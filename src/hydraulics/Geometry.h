#pragma once
// Cross-section geometry: top width, flow area, wetted perimeter and the two
// derivatives that the engine's Newton searches need, for the 14 section shapes.
//
// Depth y is measured from the section's inner bottom: the invert for shapes
// 1..6 and 14, the top of the sill or inner bottom for the compound shapes 7..13
// (whose outer invert lies D1 lower).
//
// Failures. A formula that cannot be evaluated (square root of a negative
// number, arccos outside -1..1, division by zero, a result that is not a finite
// float) makes the routine return 0. ComputeFlowArea, ComputeWettedPerimeter and
// ComputeTopWidthDerivative then set `errorFlag` to -1; ComputeTopWidth and
// ComputePerimeterDerivative leave it as it was. No routine ever resets the flag
// to 0: a caller that tests it clears it first, and one flag may collect the
// failures of several calls. None of them throws, and no NaN or infinity is
// ever returned.
//
// Direction (derivatives only) matters only at a height where a wall of the
// complex trapezoid changes slope: -1 asks for the wall below the break, any
// other value for the wall above it (ComputePerimeterDerivative takes the wall
// below in the layouts where the inner wall meets the outer one).
#include <cstdint>

#include "model/FlumeRecord.h"

namespace trovalin {

float ComputeTopWidth(float y, const CrossSection& section, int16_t& errorFlag);
float ComputeFlowArea(float y, const CrossSection& section, int16_t& errorFlag);
float ComputeWettedPerimeter(float y, const CrossSection& section, int16_t& errorFlag);
float ComputeTopWidthDerivative(float y, const CrossSection& section, int16_t direction, int16_t& errorFlag);
float ComputePerimeterDerivative(float y, const CrossSection& section, int16_t direction, int16_t& errorFlag);

// ArcCos(1) = 0 and ArcCos(-1) = 3.1415927 exactly; otherwise
// atan(-x / sqrt(1 - x^2)) + pi/2. Outside -1..1 it throws PlatformError
// (number 5): these two helpers leave failures to the routine that calls them.
float ArcCos(float x);
// ln(x + sqrt(x^2 + 1)); throws PlatformError when that cannot be formed.
float ArcSinh(float x);

// True when the shape code or any of the eight dimensions differ, whether or
// not the shape uses that dimension.
bool SectionsDiffer(const CrossSection& a, const CrossSection& b);

}  // namespace trovalin
