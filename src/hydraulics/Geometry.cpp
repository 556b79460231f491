#include "hydraulics/Geometry.h"

#include <cmath>

#include "hydraulics/InlineChecks.h"

namespace trovalin {
namespace {

// The constants the formulas have always used; results are compared bit for
// bit when a flume is reopened, so they are not replaced by std::numbers.
constexpr double kPi = 3.14159265358;
constexpr double kTwoPi = 6.28318530716;
constexpr double kHalfPi = 1.57079632679;

enum class Quantity { Width, Area, Perimeter, WidthSlope, PerimeterSlope };

// Dimensions widened to 64 bits where a formula reads them, so that a shape
// converts only what it uses; every intermediate is 64-bit unless it is one of
// the named values (angles, meeting heights, widths at breaks) that are kept
// as 32-bit floats.
struct Dims {
  const CrossSection& s;
  double BW() const { return s.BottomWidth; }
  double Z1() const { return s.Z1; }
  double D() const { return s.DiameterOrFocus; }
  double OW() const { return s.OuterWidth; }
  double Z2() const { return s.Z2; }
  double Z3() const { return s.Z3; }
  double D1() const { return s.D1; }
  double D2() const { return s.D2; }
  double R() const { return static_cast<double>(s.DiameterOrFocus) / 2; }
  double F() const { return s.DiameterOrFocus; }
};

float Single(double x) { return fast::ToSingle(x); }

// Half-angle at the centre of a circle of radius r subtended by the chord at
// height h above its invert.
float Theta(double h, double r) { return ArcCos(Single(fast::Div(r - h, r))); }

// Circle segment area below height h.
double SegmentArea(double h, double r) {
  const double t = Theta(h, r);
  return r * r * (2 * t - std::sin(2 * t)) / 2;
}

// Width of a circle of radius r at height h above its invert.
double ChordWidth(double h, double r) { return 2 * fast::Sqrt(r * r - (h - r) * (h - r)); }

double ParabolaArea(double h, double f) { return 4.0 / 3.0 * h * fast::Sqrt(2 * f * h); }

// Wall length of a parabola from its vertex to height h, both sides together.
double ParabolaWall(double h, double f) {
  const double x = Single(fast::Sqrt(2 * f * h));
  return fast::Div(x * fast::Sqrt(f * f + x * x), f) + f * ArcSinh(Single(fast::Div(x, f)));
}

double NonNegative(double x) { return x < 0 ? 0 : x; }

// The trapezoid that stands on the sill of shapes 8, 9 and 10, up to depth y.
double InnerArea(double y, const Dims& d) { return y * (d.BW() + d.Z1() * y); }
double InnerPerimeter(double y, const Dims& d) { return d.BW() + 2 * y * std::sqrt(1 + d.Z1() * d.Z1()); }

// ---- shapes 1..6 and 14 ----------------------------------------------------

double SimpleTrapezoid(Quantity q, double y, const Dims& d) {
  switch (q) {
    case Quantity::Width: return d.BW() + 2 * d.Z1() * y;
    case Quantity::Area: return y * (d.BW() + d.Z1() * y);
    case Quantity::Perimeter: return d.BW() + 2 * y * std::sqrt(1 + d.Z1() * d.Z1());
    case Quantity::WidthSlope: return 2 * d.Z1();
    case Quantity::PerimeterSlope: return 2 * std::sqrt(1 + d.Z1() * d.Z1());
  }
  return 0;
}

double Rectangle(Quantity q, double y, const Dims& d) {
  switch (q) {
    case Quantity::Width: return d.BW();
    case Quantity::Area: return d.BW() * y;
    case Quantity::Perimeter: return d.BW() + 2 * y;
    case Quantity::WidthSlope: return 0;
    case Quantity::PerimeterSlope: return 2;
  }
  return 0;
}

double VShape(Quantity q, double y, const Dims& d) {
  switch (q) {
    case Quantity::Width: return NonNegative(2 * d.Z1() * y);
    case Quantity::Area: return d.Z1() * y * y;
    case Quantity::Perimeter: return 2 * y * std::sqrt(1 + d.Z1() * d.Z1());
    case Quantity::WidthSlope: return 2 * d.Z1();
    case Quantity::PerimeterSlope: return 2 * std::sqrt(1 + d.Z1() * d.Z1());
  }
  return 0;
}

// dT/dy and dP/dy of a circle of diameter D below its top; both fail at the
// invert (and dT at the top), where the wall is horizontal.
double CircleWidthSlope(double y, const Dims& d) {
  return fast::Div(d.D() - 2 * y, fast::Sqrt(y * (d.D() - y)));
}
double CirclePerimeterSlope(double y, const Dims& d) {
  const double c = fast::Div(d.R() - y, d.R());
  return fast::Div(2, fast::Sqrt(1 - c * c));
}

double Circle(Quantity q, double y, const Dims& d) {
  const bool full = y > d.D();
  switch (q) {
    case Quantity::Width: return (y > 0 && y < d.D()) ? 2 * fast::Sqrt(y * (d.D() - y)) : 0;
    case Quantity::Area: return full ? kPi * d.R() * d.R() : SegmentArea(y, d.R());
    case Quantity::Perimeter: return full ? kTwoPi * d.R() : d.D() * Theta(y, d.R());
    case Quantity::WidthSlope: return full ? 0 : CircleWidthSlope(y, d);
    case Quantity::PerimeterSlope: return full ? 0 : CirclePerimeterSlope(y, d);
  }
  return 0;
}

double UShape(Quantity q, double y, const Dims& d) {
  const bool walls = y >= d.R();
  switch (q) {
    case Quantity::Width: return walls ? d.D() : 2 * fast::Sqrt(y * (d.D() - y));
    case Quantity::Area: return walls ? kPi * d.R() * d.R() / 2 + d.D() * (y - d.R()) : SegmentArea(y, d.R());
    case Quantity::Perimeter: return walls ? kPi * d.R() + 2 * (y - d.R()) : d.D() * Theta(y, d.R());
    case Quantity::WidthSlope: return walls ? 0 : CircleWidthSlope(y, d);
    case Quantity::PerimeterSlope: return walls ? 2 : CirclePerimeterSlope(y, d);
  }
  return 0;
}

double Parabola(Quantity q, double y, const Dims& d) {
  switch (q) {
    case Quantity::Width: return 2 * fast::Sqrt(2 * d.F() * y);
    case Quantity::Area: return ParabolaArea(y, d.F());
    case Quantity::Perimeter: return ParabolaWall(y, d.F());
    case Quantity::WidthSlope: return fast::Sqrt(fast::Div(2 * d.F(), y));
    case Quantity::PerimeterSlope: return 2 * fast::Sqrt(1 + fast::Div(d.F(), 2 * y));
  }
  return 0;
}

double VInRectangle(Quantity q, double y, const Dims& d) {
  if (q == Quantity::WidthSlope || q == Quantity::PerimeterSlope) return 0;
  const double yv = Single(fast::Div(d.BW(), 2 * d.Z1()));
  const double wall = std::sqrt(1 + d.Z1() * d.Z1());
  const bool inV = y < yv;
  switch (q) {
    case Quantity::Width: return inV ? NonNegative(2 * d.Z1() * y) : d.BW();
    case Quantity::Area: return inV ? d.Z1() * y * y : d.Z1() * yv * yv + d.BW() * (y - yv);
    case Quantity::Perimeter: return inV ? 2 * y * wall : 2 * yv * wall + 2 * (y - yv);
    default: return 0;
  }
}

// ---- shape 7, complex trapezoid -----------------------------------------------

// The section as one bottom width and up to three wall segments stacked from
// the inner bottom; segment k runs from Start[k] to Start[k+1] (the last one to
// any height) with slope Slope[k].
struct WallColumn {
  double Bottom = 0;
  int Count = 0;
  double Start[3] = {0, 0, 0};
  double Slope[3] = {0, 0, 0};
  // Whether the inner Z1 wall runs into the outer Z3 wall below D2.
  bool InnerMeetsOuter = false;
  void Add(double start, double slope) {
    Start[Count] = start;
    Slope[Count] = slope;
    ++Count;
  }
};

// layoutAtTie: which layout to take when the Z1 and Z3 walls meet exactly at D2
// (true: they meet there and the Z3 wall follows).
WallColumn BuildWallColumn(const Dims& d, bool layoutAtTie) {
  WallColumn c;
  const double w0 = Single(d.OW() + 2 * d.D1() * d.Z3());
  if (d.BW() > w0) {
    // The inner bottom is wider than the outer trapezoid at the sill level:
    // only the outer walls remain.
    c.Bottom = w0;
    c.Add(0, d.Z3());
    return c;
  }
  c.Bottom = d.BW();
  if (d.Z1() > d.Z3()) {
    const double yA = Single((d.Z3() * d.D1() + d.OW() / 2 - d.BW() / 2) / (d.Z1() - d.Z3()));
    if (yA < d.D2() || (yA == d.D2() && layoutAtTie)) {
      c.InnerMeetsOuter = true;
      c.Add(0, d.Z1());
      c.Add(yA, d.Z3());
      return c;
    }
  }
  c.Add(0, d.Z1());
  c.Add(d.D2(), d.Z2());
  if (d.Z2() > d.Z3()) {
    const double yB = Single((d.Z2() * d.D2() + d.Z3() * d.D1() + d.OW() / 2 - d.BW() / 2 - d.Z1() * d.D2()) / (d.Z2() - d.Z3()));
    c.Add(yB, d.Z3());
  }
  return c;
}

// The segment holding y; at a break height, the one below when tieBelow.
int FindSegment(const WallColumn& c, double y, bool tieBelow) {
  int k = 0;
  while (k + 1 < c.Count && (y > c.Start[k + 1] || (y == c.Start[k + 1] && !tieBelow))) ++k;
  return k;
}

double ComplexTrapezoid(Quantity q, double y, const Dims& d, int direction) {
  if (y < 0) return 0;
  const bool below = direction == -1;
  if (q == Quantity::WidthSlope) {
    const WallColumn c = BuildWallColumn(d, true);
    return 2 * c.Slope[FindSegment(c, y, below)];
  }
  if (q == Quantity::PerimeterSlope) {
    const WallColumn c = BuildWallColumn(d, below);
    // Where the inner wall runs into the outer one (and in the layout that
    // keeps the inner walls above D2) the wall below a break is taken.
    const bool layout2 = !c.InnerMeetsOuter && d.Z1() <= d.Z3();
    const int k = FindSegment(c, y, layout2 ? below : true);
    return 2 * std::sqrt(1 + c.Slope[k] * c.Slope[k]);
  }

  const WallColumn c = BuildWallColumn(d, true);
  const int k = FindSegment(c, y, false);
  double width = c.Bottom;  // width at the start of segment k
  double area = 0;
  double perimeter = c.Bottom;
  double widening = 0;  // sum of 2 z (height) over the full segments
  for (int j = 0; j < k; ++j) {
    const double rise = c.Start[j + 1] - c.Start[j];
    area += rise * (width + c.Slope[j] * rise);
    perimeter += 2 * std::sqrt(1 + c.Slope[j] * c.Slope[j]) * rise;
    widening += 2 * c.Slope[j] * rise;
    width = Single(c.Bottom + widening);
  }
  const double z = c.Slope[k];
  const double part = y - c.Start[k];
  switch (q) {
    case Quantity::Width: return width + 2 * z * part;
    case Quantity::Area: return area + part * (width + z * part);
    case Quantity::Perimeter: return perimeter + 2 * std::sqrt(1 + z * z) * part;
    default: return 0;
  }
}

// ---- shapes 11, 12, 13: a sill in a circle, U or parabola ----------------------

double SillInCircle(Quantity q, double y, const Dims& d) {
  const double h = y + d.D1();
  switch (q) {
    case Quantity::Width: return (h > 0 && h < d.D()) ? 2 * fast::Sqrt(std::fabs(d.R() * d.R() - (h - d.R()) * (h - d.R()))) : 0;
    case Quantity::Area: {
      const double below = SegmentArea(d.D1(), d.R());
      return h < d.D() ? SegmentArea(h, d.R()) - below : kPi * d.R() * d.R() - below;
    }
    case Quantity::Perimeter: {
      const double ts = Theta(d.D1(), d.R());
      const double hc = h < d.D() ? h : d.D();
      return d.D() * std::sin(ts) - d.D() * ts + d.D() * Theta(hc, d.R());
    }
    default: return 0;
  }
}

double SillInUShape(Quantity q, double y, const Dims& d) {
  const double h = y + d.D1();
  if (d.D1() >= d.R()) {
    // The sill lies between the vertical walls: a rectangle of width D above it.
    switch (q) {
      case Quantity::Width: return h > 0 ? d.D() : 0;
      case Quantity::Area: return d.D() * (h - d.D1());
      case Quantity::Perimeter: return d.D() + 2 * (h - d.D1());
      default: return 0;
    }
  }
  switch (q) {
    case Quantity::Width:
      if (h <= 0) return 0;
      return h < d.R() ? 2 * fast::Sqrt(std::fabs(d.R() * d.R() - (h - d.R()) * (h - d.R()))) : d.D();
    case Quantity::Area: {
      const double below = SegmentArea(d.D1(), d.R());
      return h <= d.R() ? SegmentArea(h, d.R()) - below : d.D() * (h - d.R()) + kPi * d.R() * d.R() / 2 - below;
    }
    case Quantity::Perimeter: {
      const double ts = Theta(d.D1(), d.R());
      const double sill = d.D() * std::sin(ts) - d.D() * ts;
      return h < d.R() ? sill + d.D() * Theta(h, d.R()) : sill + kPi * d.R() + 2 * (h - d.R());
    }
    default: return 0;
  }
}

double SillInParabola(Quantity q, double y, const Dims& d) {
  const double h = y + d.D1();
  switch (q) {
    case Quantity::Width: return h > 0 ? 2 * fast::Sqrt(2 * d.F() * h) : 0;
    case Quantity::Area: return ParabolaArea(h, d.F()) - ParabolaArea(d.D1(), d.F());
    case Quantity::Perimeter:
      return ParabolaWall(h, d.F()) - ParabolaWall(d.D1(), d.F()) + 2 * fast::Sqrt(2 * d.F() * d.D1());
    default: return 0;
  }
}

// ---- shapes 8, 9, 10: a trapezoid on a sill in a circle, U or parabola ---------

// Height above the circle's invert where the inner trapezoid's wall meets the
// circle (the larger root).
double CircleMeetingHeight(const Dims& d) {
  const double t = d.BW() / 2 - d.Z1() * d.D1();
  const double r = d.BW() * d.Z1() - 2 * d.D1() * d.Z1() * d.Z1() - d.D();
  const double a = d.Z1() * d.Z1() + 1;
  return Single((fast::Sqrt(r * r - 4 * a * t * t) - r) / (2 * a));
}

double InnerWidth(double y, const Dims& d) { return NonNegative(d.BW() + 2 * d.Z1() * y); }

// Below the meeting height the water stands in the inner trapezoid alone.
double InnerTrapezoid(Quantity q, double y, const Dims& d) {
  switch (q) {
    case Quantity::Width: return InnerWidth(y, d);
    case Quantity::Area: return InnerArea(y, d);
    case Quantity::Perimeter: return InnerPerimeter(y, d);
    default: return 0;
  }
}

double TrapezoidInCircle(Quantity q, double y, const Dims& d) {
  const double ts = Theta(d.D1(), d.R());
  const double chord = Single(d.D() * std::sin(ts));
  if (!(chord > d.BW())) return SillInCircle(q, y, d);
  const double h = y + d.D1();
  const double hw = CircleMeetingHeight(d);
  if (h <= hw) return InnerTrapezoid(q, y, d);
  const double cornerArea = InnerArea(hw - d.D1(), d);
  const double cornerPerimeter = InnerPerimeter(hw - d.D1(), d);
  const bool full = h >= d.D();
  switch (q) {
    case Quantity::Width: return full ? 0 : ChordWidth(h, d.R());
    case Quantity::Area:
      return (full ? kPi * d.R() * d.R() : SegmentArea(h, d.R())) - SegmentArea(hw, d.R()) + cornerArea;
    case Quantity::Perimeter:
      return cornerPerimeter + (full ? kTwoPi * d.R() : d.D() * Theta(h, d.R())) - d.D() * Theta(hw, d.R());
    default: return 0;
  }
}

double TrapezoidInUShape(Quantity q, double y, const Dims& d) {
  const bool sillBelowCentre = d.D1() < d.R();
  const double ws = sillBelowCentre ? Single(d.D() * std::sin(Theta(d.D1(), d.R()))) : d.D();
  if (!(ws > d.BW())) return SillInUShape(q, y, d);
  const double h = y + d.D1();
  // A trapezoid standing at or above the U's centre can only meet the
  // vertical sides; the circle's meeting height does not apply there (its
  // quadratic may even have no root).
  const double hw = sillBelowCentre ? CircleMeetingHeight(d) : 0;
  if (sillBelowCentre && hw <= d.R()) {
    if (h <= hw) return InnerTrapezoid(q, y, d);
    const double cornerArea = InnerArea(hw - d.D1(), d);
    const double cornerPerimeter = InnerPerimeter(hw - d.D1(), d);
    if (h < d.R()) {
      switch (q) {
        case Quantity::Width: return ChordWidth(h, d.R());
        case Quantity::Area: return SegmentArea(h, d.R()) - SegmentArea(hw, d.R()) + cornerArea;
        case Quantity::Perimeter: return cornerPerimeter + d.D() * Theta(h, d.R()) - d.D() * Theta(hw, d.R());
        default: return 0;
      }
    }
    switch (q) {
      case Quantity::Width: return d.D();
      case Quantity::Area: return cornerArea - SegmentArea(hw, d.R()) + kPi * d.R() * d.R() / 2 + d.D() * (h - d.R());
      case Quantity::Perimeter: return cornerPerimeter + kPi * d.R() - d.D() * Theta(hw, d.R()) + 2 * (h - d.R());
      default: return 0;
    }
  }
  const double hv = Single(d.D1() + fast::Div(d.D() - d.BW(), 2 * d.Z1()));
  if (h <= hv) return InnerTrapezoid(q, y, d);
  switch (q) {
    case Quantity::Width: return d.D();
    case Quantity::Area: return InnerArea(hv - d.D1(), d) + d.D() * (h - hv);
    case Quantity::Perimeter: return InnerPerimeter(hv - d.D1(), d) + 2 * (h - hv);
    default: return 0;
  }
}

double TrapezoidInParabola(Quantity q, double y, const Dims& d) {
  const double wp = Single(2 * fast::Sqrt(2 * d.F() * d.D1()));
  if (!(d.BW() <= wp)) return SillInParabola(q, y, d);
  const double o = d.D1() * d.Z1() - d.BW() / 2;
  const double m = -2 * d.D1() * d.Z1() * d.Z1() + d.Z1() * d.BW() - 2 * d.F();
  const double hw =
      Single(fast::Div(fast::Sqrt(m * m - 4 * d.Z1() * d.Z1() * o * o) - m, 2 * d.Z1() * d.Z1()));
  const double h = y + d.D1();
  if (h <= hw) {
    switch (q) {
      case Quantity::Width: return d.BW() + 2 * d.Z1() * y;
      case Quantity::Area: return InnerArea(y, d);
      case Quantity::Perimeter: return InnerPerimeter(y, d);
      default: return 0;
    }
  }
  switch (q) {
    case Quantity::Width: return 2 * fast::Sqrt(2 * d.F() * h);
    case Quantity::Area: return InnerArea(hw - d.D1(), d) - ParabolaArea(hw, d.F()) + ParabolaArea(h, d.F());
    case Quantity::Perimeter:
      return InnerPerimeter(hw - d.D1(), d) + ParabolaWall(h, d.F()) - ParabolaWall(hw, d.F());
    default: return 0;
  }
}

double Evaluate(Quantity q, double y, const CrossSection& section, int direction) {
  const Dims d{section};
  const bool slope = q == Quantity::WidthSlope || q == Quantity::PerimeterSlope;
  switch (section.ShapeCode) {
    case ShapeSimpleTrapezoid: return SimpleTrapezoid(q, y, d);
    case ShapeRectangular: return Rectangle(q, y, d);
    case ShapeVShaped: return VShape(q, y, d);
    case ShapeCircle: return Circle(q, y, d);
    case ShapeUShaped: return UShape(q, y, d);
    case ShapeParabola: return Parabola(q, y, d);
    case ShapeComplexTrapezoid: return ComplexTrapezoid(q, y, d, direction);
    case ShapeVInRectangle: return VInRectangle(q, y, d);
    default: break;
  }
  // The engine forms no derivatives for the shapes with a sill.
  if (slope) return 0;
  switch (section.ShapeCode) {
    case ShapeTrapezoidInCircle: return TrapezoidInCircle(q, y, d);
    case ShapeTrapezoidInUShape: return TrapezoidInUShape(q, y, d);
    case ShapeTrapezoidInParabola: return TrapezoidInParabola(q, y, d);
    case ShapeSillInCircle: return SillInCircle(q, y, d);
    case ShapeSillInUShape: return SillInUShape(q, y, d);
    case ShapeSillInParabola: return SillInParabola(q, y, d);
    default: return 0;
  }
}

float Guarded(Quantity q, float y, const CrossSection& section, int direction, int16_t& errorFlag,
              bool raisesFlag) {
  try {
    // The narrowing refuses a non-finite value as the finiteness check would.
    return fast::ToSingle(Evaluate(q, y, section, direction));
  } catch (const PlatformError&) {
    if (raisesFlag) errorFlag = -1;
    return 0;
  }
}

}  // namespace

float ComputeTopWidth(float y, const CrossSection& section, int16_t& errorFlag) {
  if (y < 0) return 0;
  return Guarded(Quantity::Width, y, section, 0, errorFlag, false);
}

float ComputeFlowArea(float y, const CrossSection& section, int16_t& errorFlag) {
  return Guarded(Quantity::Area, y, section, 0, errorFlag, true);
}

float ComputeWettedPerimeter(float y, const CrossSection& section, int16_t& errorFlag) {
  return Guarded(Quantity::Perimeter, y, section, 0, errorFlag, true);
}

float ComputeTopWidthDerivative(float y, const CrossSection& section, int16_t direction, int16_t& errorFlag) {
  return Guarded(Quantity::WidthSlope, y, section, direction, errorFlag, true);
}

float ComputePerimeterDerivative(float y, const CrossSection& section, int16_t direction, int16_t& errorFlag) {
  return Guarded(Quantity::PerimeterSlope, y, section, direction, errorFlag, false);
}

float ArcCos(float x) {
  if (x == 1.0f) return 0.0f;
  if (x == -1.0f) return 3.1415927f;
  const double xd = x;
  return fast::ToSingle(std::atan(fast::Div(-xd, fast::Sqrt(1 - xd * xd))) + kHalfPi);
}

float ArcSinh(float x) {
  const double xd = x;
  return fast::ToSingle(fast::Log(xd + fast::Sqrt(xd * xd + 1)));
}

bool SectionsDiffer(const CrossSection& a, const CrossSection& b) {
  return a.ShapeCode != b.ShapeCode || a.BottomWidth != b.BottomWidth || a.Z1 != b.Z1 ||
         a.DiameterOrFocus != b.DiameterOrFocus || a.OuterWidth != b.OuterWidth || a.Z2 != b.Z2 ||
         a.Z3 != b.Z3 || a.D1 != b.D1 || a.D2 != b.D2;
}

}  // namespace trovalin
