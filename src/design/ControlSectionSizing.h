#pragma once
// Sizing the control section so that Qmax passes with the approach water at a
// given depth, and the transforms of the control section that the design
// search applies when it moves the sill or changes the contraction. Everything
// works on whole flume copies, in single precision and SI units; nothing here
// touches a window, a file or the program's globals.
//
// The flume's ContractionMethod decides what changes: 1 the sill rises through
// a control section fixed in space (re-cut at the end), 2 the whole section
// moves with the sill, 3 the inner section moves with the sill (D1 with it),
// 4 the side contraction (BottomWidth of the trapezoid-like shapes, 14 among
// them, else DiameterOrFocus).
#include <cstdint>

#include "model/FlumeRecord.h"

namespace trovalin {

enum SizingResult : int16_t {
  SizingDone = 0,           // required and actual area ratios agree within 0.1 %
  SizingAtLimit = 1,        // a width, diameter, sill or inner-section limit met twice in a row
  SizingZeroWidth = 2,      // method 4: the bottom width fell to 0 twice in a row
  SizingApproachTooFast = 4,// Froude number at the target depth above 0.5, or no approach flow area
  SizingTooWide = 5,        // the control section is wider than the approach channel
  SizingNoAgreement = 6,    // no agreement after 50 iterations, no required ratio (the velocity
                            // coefficient could not be solved), or the arithmetic failed
};

// Sizes out's control section (and sill) for water at depth `y` (m above the
// approach bed) at Qmax. `out` starts as a copy of `in`; with 4, and with a
// failure of the arithmetic (a velocity coefficient that cannot be solved
// among them), it stays that copy. With 5 or 6 found in the iterations it
// keeps their changes to the section but not the sill; with 0, 1 and 2 it is
// a usable design.
int16_t SizeControlSection(float y, const FlumeRecord& in, FlumeRecord& out);

// The velocity coefficient Cv (in/out) at which the continuity and energy
// forms of the control-to-approach area ratio agree, by Newton steps; the
// best pair seen when it does not settle. False on a run-time failure (ratio
// and Cv then stand as they were reached).
bool SolveVelocityCoefficient(float& areaRatio, float& Cv, float u, float froude, float widthRatio);

// The exponent u = m + 0.5 of the flow area above the sill, from energy head
// H (m), the sill level p and the base level b of the section's depths. 0 on
// a run-time failure or when 100 iterations do not settle it.
float ComputeDischargeExponent(const CrossSection& section, float start, float H, float sillLevel, float baseLevel);
inline constexpr int kDischargeExponentIterationLimit = 100;

// Re-cuts the section when the sill moves from `oldSill` to `newSill` (m):
// the part below the new sill is filled, so the new inner bottom lies at the
// new sill and the walls above follow the old outline.
void AdjustControlSectionForSill(CrossSection& section, float newSill, float oldSill);

// Lowers the control section's bottom toward the approach bed.
void ExtendControlSectionToBed(const CrossSection& section, CrossSection& out, float sill, float& outSill);

// The most and the least contraction of the flume's method.
void SetMaximumContraction(FlumeRecord& flume);
void SetMinimumContraction(FlumeRecord& flume);

// Whether method 4 varies the shape's BottomWidth (true) or its DiameterOrFocus.
bool SideContractionVariesWidth(int shapeCode);

}  // namespace trovalin
