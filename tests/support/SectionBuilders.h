/*
 * Builds CrossSection values from positional numbers. Section fills every field and narrows the
 * shape code to int16_t. Rectangle and Trapezoid fix the shape code and leave the other fields at
 * zero.
 */
#pragma once
// Cross-sections for tests, written the way an engineer names them.
#include <cstdint>

#include "model/FlumeRecord.h"

namespace trovalin::test {

inline CrossSection Section(int shape, float bw, float z1, float d, float ow = 0, float z2 = 0, float z3 = 0,
                            float d1 = 0, float d2 = 0) {
  CrossSection s;
  s.ShapeCode = static_cast<int16_t>(shape);
  s.BottomWidth = bw;
  s.Z1 = z1;
  s.DiameterOrFocus = d;
  s.OuterWidth = ow;
  s.Z2 = z2;
  s.Z3 = z3;
  s.D1 = d1;
  s.D2 = d2;
  return s;
}

// For a rectangle, only the bottom width is set; z1 and d are 0.
inline CrossSection Rectangle(float width) { return Section(ShapeRectangular, width, 0, 0); }
inline CrossSection Trapezoid(float bottom, float z) { return Section(ShapeSimpleTrapezoid, bottom, z, 0); }

}  // namespace trovalin::test
