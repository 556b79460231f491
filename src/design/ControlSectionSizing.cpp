#include "design/ControlSectionSizing.h"

#include <cmath>
#include <exception>

#include "hydraulics/Geometry.h"
#include "platform/CheckedMath.h"
#include "model/NumberFormat.h"

namespace trovalin {
namespace {

using checked::Div;
using checked::Pow;
using checked::Sqrt;

// Every named value is a 32-bit float; forming one that is not finite is a
// run-time failure.
float F(double x) { return checked::ToSingle(x); }

float Top(float y, const CrossSection& s) {
  int16_t flag = 0;
  return ComputeTopWidth(y, s, flag);
}
float Area(float y, const CrossSection& s) {
  int16_t flag = 0;
  return ComputeFlowArea(y, s, flag);
}

bool ClosedAtTop(int shape) { return shape == ShapeCircle || shape == ShapeTrapezoidInCircle || shape == ShapeSillInCircle; }

// The height of a sill inside a pipe; a plain circle's D1 means nothing.
float SillInPipe(const CrossSection& s) { return s.ShapeCode >= ShapeComplexTrapezoid ? s.D1 : 0.0f; }

// Shapes whose inner section carries only half the head change to the sill.
bool CompoundInner(int shape) {
  return shape == ShapeComplexTrapezoid || shape == ShapeTrapezoidInCircle || shape == ShapeTrapezoidInUShape ||
         shape == ShapeTrapezoidInParabola || shape == ShapeVInRectangle;
}

// The limits the iterations can run into; one met twice in a row stops them.
enum class Limit { None, ZeroWidth, WidthAtMaximum, SillAtFloor, InnerAtInvert, DiameterAtEnergy };

// Sets the sill level p to pNew; methods 2 and 3 carry the base level b with
// it, and method 3 the inner section too. True when the inner section reached
// the outer invert, which holds the sill up by the shortfall.
bool MoveSill(int method, float pNew, float& p, float& b, CrossSection& control) {
  const float pOld = p;
  p = pNew;
  if (method != 1) b = pNew;
  if (method != 3) return false;
  control.D1 = F(control.D1 + (pNew - pOld));
  if (control.D1 >= 0) return false;
  const float shortfall = -control.D1;
  control.D1 = 0;
  p += shortfall;
  b += shortfall;
  return true;
}

int16_t Size(float y, const FlumeRecord& in, FlumeRecord& out) {
  const int method = in.ContractionMethod;
  if (method < 1 || method > 4) return SizingNoAgreement;
  const int shape = in.Sections[ControlSection].ShapeCode;
  const bool varyWidth = SideContractionVariesWidth(shape);
  CrossSection& control = out.Sections[ControlSection];
  const CrossSection& approach = out.Sections[ApproachSection];
  const float inputSill = in.SillHeight;
  const float Q = in.Qmax;

  float p = inputSill;  // sill level above the approach bed
  float b = p;          // level from which the control section's depths count

  const float A1 = Area(y, approach);
  const float T1 = Top(y, approach);
  // No water, or no approach channel at the target: nothing can be sized.
  if (!(y > 0) || !(A1 > 0) || !(T1 > 0)) return SizingApproachTooFast;
  const float Fr = F(Div(F(Div(Q, A1)), Sqrt(9.806 * A1 / T1)));
  if (Fr > 0.5) return SizingApproachTooFast;

  const float Wmax = Top(p, approach);
  float hs = y - p;
  float W = F(Div(Top(y - inputSill, control), T1));
  if (W > 1.001) return SizingTooWide;

  // A section far too open is first cut toward an area ratio of 0.6.
  const float Ac = Area(y - inputSill, control);
  const float r = F(Div(Ac, A1));
  if (r > 0.8) {
    if (method == 4) {
      if (varyWidth) {
        control.BottomWidth = F(control.BottomWidth - (r - 0.6) * Div(Ac, hs));
        if (control.BottomWidth < 0) control.BottomWidth = 0;
        if (control.BottomWidth > Wmax) control.BottomWidth = Wmax;
      } else {
        control.DiameterOrFocus = F(control.DiameterOrFocus / 1.5);
        if (ClosedAtTop(shape) && hs > control.DiameterOrFocus) control.DiameterOrFocus = F(0.9 * hs);
      }
    } else {
      float pNew = F(y - Div(hs * 0.6, r));
      if (method == 1 && pNew < inputSill) pNew = inputSill;
      if (method != 1 && pNew < 0) pNew = 0;
      MoveSill(method, pNew, p, b, control);
    }
  }

  hs = y - p;
  const float V1 = F(Div(Q, A1));
  const float H1 = F(hs + V1 * V1 / (2 * 9.806));
  const float G = H1 - hs;  // the approach velocity head
  float u = ComputeDischargeExponent(control, 2, F(std::sqrt(0.98) * H1), p, b);
  float Cv = F(Pow(Div(H1, hs), u));
  float R = 0;

  Limit widthMarker = Limit::None;
  Limit diameterMarker = Limit::None;
  int16_t result = SizingDone;
  for (int count = 0;;) {
    // Without the ratio the flow requires there is nothing to size to: a
    // ratio left from an earlier iteration would size the section to the
    // wrong flow, and could even be met. As any failed arithmetic, it sizes
    // nothing.
    if (!SolveVelocityCoefficient(R, Cv, u, Fr, W)) {
      out = in;
      return SizingNoAgreement;
    }
    const float hb = y - b;
    if (hb < 0) break;
    const float flowArea = Area(hb, control) - Area(p - b, control);
    const float Ra = F(Div(flowArea, A1));

    Limit width = Limit::None;
    Limit diameter = Limit::None;
    bool stop = false;
    auto meet = [&](Limit& now, Limit previous, Limit limit, int16_t code) {
      now = limit;
      if (previous == limit) {
        stop = true;
        result = code;
      }
    };

    if (method == 4 && varyWidth) {
      const float w = F(Div(flowArea, hs));
      control.BottomWidth = F(control.BottomWidth + Div(w * R, Ra) - w);
      if (control.BottomWidth < 0) {
        control.BottomWidth = 0;
        meet(width, widthMarker, Limit::ZeroWidth, SizingZeroWidth);
      }
      if (control.BottomWidth > Wmax) {
        control.BottomWidth = Wmax;
        meet(width, widthMarker, Limit::WidthAtMaximum, SizingAtLimit);
      }
    } else if (method == 4) {
      float dD = F(control.DiameterOrFocus * (Sqrt(Div(R, Ra)) - 1));
      if (ClosedAtTop(shape)) {
        // The pipe must reach the energy level.
        const float level = hb + SillInPipe(control) + G;
        if (control.DiameterOrFocus + dD < level) {
          dD = level - control.DiameterOrFocus;
          meet(diameter, diameterMarker, Limit::DiameterAtEnergy, SizingAtLimit);
          if (stop) dD = 0;
        }
      }
      control.DiameterOrFocus = F(control.DiameterOrFocus + dD);
    } else {
      float J = F(Div(R, Ra));
      if (J < 0.8f) J = 0.8f;
      if (J > 1.25f) J = 1.25f;
      const double k = CompoundInner(shape) ? 0.5 : 1;
      const float K = F(hs + Div(k * hs * (J - 1), u - 0.5));
      float pNew = y - K;
      bool sillMoved = false;
      if (ClosedAtTop(shape) && control.DiameterOrFocus < hb + SillInPipe(control) + G) {
        pNew = b;
        meet(diameter, diameterMarker, Limit::DiameterAtEnergy, SizingAtLimit);
      }
      const float floor = method == 1 ? inputSill : 0.0f;
      if (pNew < floor) {
        pNew = floor;
        meet(width, widthMarker, Limit::SillAtFloor, SizingAtLimit);
        sillMoved = true;
      }
      if (MoveSill(method, pNew, p, b, control)) {
        meet(width, widthMarker, Limit::InnerAtInvert, SizingAtLimit);
        sillMoved = true;
      }
      hs = sillMoved ? y - p : K;
    }

    ++count;
    widthMarker = width;
    diameterMarker = diameter;
    if (stop) break;

    W = F(Div(Top(y - b, control), Top(y, approach)));
    u = ComputeDischargeExponent(control, u, F(Pow(0.98, Div(1, u)) * (hs + G)), p, b);
    if (W > 1.00001) result = SizingTooWide;
    if (std::fabs(Div(R - Ra, R)) < 0.001) break;
    if (count > 50) {
      result = SizingNoAgreement;
      break;
    }
    if (W > 1.00001) break;
  }

  if (result == SizingTooWide || result == SizingNoAgreement) return result;
  if (method == 1) {
    AdjustControlSectionForSill(control, p, inputSill);
    out.SillHeight = p;
  } else if (method == 2 || method == 3) {
    out.SillHeight = p;
  }
  return result;
}

}  // namespace

bool SideContractionVariesWidth(int shapeCode) {
  switch (shapeCode) {
    case ShapeSimpleTrapezoid:
    case ShapeRectangular:
    case ShapeVShaped:
    case ShapeComplexTrapezoid:
    case ShapeTrapezoidInCircle:
    case ShapeTrapezoidInUShape:
    case ShapeTrapezoidInParabola:
    // The V in a rectangle has no diameter; its channel width is what narrows.
    case ShapeVInRectangle:
      return true;
    default:
      return false;
  }
}

int16_t SizeControlSection(float y, const FlumeRecord& in, FlumeRecord& out) {
  const FlumeRecord input = in;  // `out` may be `in`
  out = input;
  try {
    return Size(y, input, out);
  } catch (const std::exception&) {
    // Arithmetic that cannot be carried out sizes nothing.
    out = input;
    return SizingNoAgreement;
  }
}

bool SolveVelocityCoefficient(float& areaRatio, float& Cv, float u, float froude, float widthRatio) {
  try {
    const float t = F(Pow(Div(2.0 * u, 2.0 * u - 1), 2.0 * u));
    const float c = F(static_cast<double>(froude) * froude * widthRatio * t);
    const double e = 2.0 * u - 1;
    float best = 9999;
    float bestRatio = areaRatio;
    float bestCv = Cv;
    int restarts = 0;
    for (int steps = 1;; ++steps) {
      if (Cv <= 1) {
        ++restarts;
        Cv = F(Pow(1.0001, 10.0 * restarts));
      }
      const float Ak = F(Pow(Div(c, static_cast<double>(Cv) * Cv), 1.0 / 3));
      const float cvRoot = F(Pow(Cv, Div(1, u)));
      const float Ae = F(Sqrt(Div(e * t * (cvRoot - 1), static_cast<double>(Cv) * Cv)));
      if (std::fabs(Ak - Ae) < best) {
        best = std::fabs(Ak - Ae);
        bestRatio = F((Ak + Ae) / 2.0);
        bestCv = c > 0 && Ae > 0 ? F((Cv + Sqrt(Div(c, static_cast<double>(Ae) * Ae * Ae))) / 2) : Cv;
      }
      const double akSlope = -(2.0 / 3) * Pow(c, 1.0 / 3) * Pow(Cv, -5.0 / 3);
      const double aeSlope = Div(e * t * (static_cast<double>(Cv) * Cv * Pow(Cv, Div(1, u) - 1) / u - 2.0 * Cv * (cvRoot - 1)),
                                 2.0 * Ae * Pow(Cv, 4));
      const float step = F(Div(Ak - Ae, aeSlope - akSlope));
      const float next = F(Cv + static_cast<double>(step));
      if (std::fabs(Div(step, next)) <= 0.001) {
        areaRatio = F((Ak + Ae) / 2.0);
        Cv = next;
        return true;
      }
      if (steps > 100 || (next < 1 && restarts > 10)) {
        areaRatio = bestRatio;
        Cv = bestCv;
        return true;
      }
      Cv = next;
    }
  } catch (const std::exception&) {
    return false;
  }
}

float ComputeDischargeExponent(const CrossSection& section, float start, float H, float sillLevel, float baseLevel) {
  try {
    if (!(start >= 1.5f && start <= 2.5f)) start = 2;
    float m = start - 0.5f;
    const float below = Area(sillLevel - baseLevel, section);
    for (int i = 0; i < kDischargeExponentIterationLimit; ++i) {
      const float yc = F(Div(2.0 * m, 2.0 * m + 1) * H);
      const float depth = yc + sillLevel - baseLevel;
      const float next = F(Div(static_cast<double>(Top(depth, section)) * yc, Area(depth, section) - below));
      const double change = std::fabs(Div(next - m, next));
      const float previous = m;
      m = next;
      if (!(change > 0.001)) return previous + 0.5f;
    }
    return 0;  // never settled
  } catch (const std::exception&) {
    return 0;
  }
}

void AdjustControlSectionForSill(CrossSection& s, float newSill, float oldSill) {
  const float d = newSill - oldSill;
  switch (s.ShapeCode) {
    case ShapeSimpleTrapezoid:
    case ShapeTrapezoidInCircle:
    case ShapeTrapezoidInParabola:
      s.BottomWidth = Top(d, s);
      break;
    case ShapeVShaped:
      s.BottomWidth = Top(d, s);
      s.ShapeCode = ShapeSimpleTrapezoid;
      break;
    // The open shapes gain a sill of the rise; whatever their unused D1 held
    // is no sill.
    case ShapeCircle:
      s.ShapeCode = ShapeSillInCircle;
      s.D1 = 0;
      break;
    case ShapeUShaped:
      s.ShapeCode = ShapeSillInUShape;
      s.D1 = 0;
      break;
    case ShapeParabola:
      s.ShapeCode = ShapeSillInParabola;
      s.D1 = 0;
      break;
    case ShapeComplexTrapezoid:
      if (d > 0) {
        int16_t flag = 0;
        const float wallAbove = ComputeTopWidthDerivative(d, s, 1, flag) / 2;
        const float width = Top(d, s);
        if (d < s.D2 && wallAbove == s.Z1) {
          // Still within the inner trapezoid's lower walls.
          s.BottomWidth = width;
          s.D2 -= d;
        } else {
          // Past them: the new bottom spans the outline at the cut, and the
          // wall there rises on to where it meets the outer trapezoid.
          s.BottomWidth = width;
          s.Z1 = wallAbove;
          s.Z2 = wallAbove;
          s.D2 = 0;
        }
      }
      break;
    case ShapeTrapezoidInUShape:
      s.BottomWidth = Top(d, s);
      // A cut in the U's vertical part leaves a rectangle.
      if (s.BottomWidth == s.DiameterOrFocus) s.ShapeCode = ShapeRectangular;
      break;
    case ShapeVInRectangle: {
      const float pointHeight = s.Z1 > 0 ? s.BottomWidth / (2 * s.Z1) : 0;
      if (d > pointHeight) {
        s.ShapeCode = ShapeRectangular;
      } else if (d > 0) {
        // The V's walls above the cut, then the rectangle: a complex
        // trapezoid whose vertical outer walls are the rectangle's.
        s.ShapeCode = ShapeComplexTrapezoid;
        s.OuterWidth = s.BottomWidth;
        s.BottomWidth = F(2.0 * s.Z1 * d);
        s.D2 = pointHeight - d;
        s.Z2 = 0;
        s.Z3 = 0;
      }
      break;
    }
    default:
      break;
  }
  s.D1 = s.ShapeCode < ShapeComplexTrapezoid ? 0.0f : s.D1 + d;
}

void ExtendControlSectionToBed(const CrossSection& section, CrossSection& out, float sill, float& outSill) {
  out = section;
  outSill = sill;
  const CrossSection& s = section;
  switch (s.ShapeCode) {
    case ShapeSimpleTrapezoid:
      // Walls without slope never meet, whatever a damaged width says.
      if (s.Z1 > 0 && s.BottomWidth < 2 * s.Z1 * sill) {
        outSill = sill - s.BottomWidth / (2 * s.Z1);
        out.BottomWidth = 0;
      } else {
        outSill = 0;
        out.BottomWidth = s.BottomWidth - 2 * s.Z1 * sill;
      }
      break;
    case ShapeRectangular:
      outSill = 0;
      break;
    case ShapeComplexTrapezoid:
    case ShapeTrapezoidInCircle:
    case ShapeTrapezoidInUShape:
    case ShapeTrapezoidInParabola: {
      float e = 0;
      if (s.Z1 > 0 && 2 * s.Z1 * s.D1 > s.BottomWidth) {
        e = s.BottomWidth / (2 * s.Z1);
        out.BottomWidth = 0;
      } else {
        e = s.D1;
        out.BottomWidth = s.BottomWidth - 2 * s.Z1 * s.D1;
      }
      out.D1 = s.D1 - e;
      if (s.ShapeCode == ShapeComplexTrapezoid) out.D2 = s.D2 + e;
      outSill = sill - e;
      break;
    }
    case ShapeSillInCircle:
    case ShapeSillInUShape:
    case ShapeSillInParabola:
      outSill = sill - s.D1;
      out.D1 = 0;
      break;
    default:
      break;
  }
}

void SetMaximumContraction(FlumeRecord& flume) {
  CrossSection& control = flume.Sections[ControlSection];
  const float c = flume.ChannelDepth;
  switch (flume.ContractionMethod) {
    case 1:
      AdjustControlSectionForSill(control, c, flume.SillHeight);
      flume.SillHeight = c;
      break;
    case 2:
      flume.SillHeight = c;
      break;
    case 3:
      control.D1 = control.D1 + (c - flume.SillHeight);
      flume.SillHeight = c;
      break;
    case 4:
      if (SideContractionVariesWidth(control.ShapeCode)) {
        if (control.ShapeCode == ShapeVShaped) control.ShapeCode = ShapeSimpleTrapezoid;
        control.BottomWidth = 0;
      } else {
        control.DiameterOrFocus = static_cast<float>(0.1 * (c - flume.SillHeight));
      }
      break;
    default:
      break;
  }
}

void SetMinimumContraction(FlumeRecord& flume) {
  CrossSection& control = flume.Sections[ControlSection];
  switch (flume.ContractionMethod) {
    case 2:
      flume.SillHeight = static_cast<float>(0.02 * flume.ChannelDepth);
      break;
    case 3: {
      const float d = MinSingle(control.D1, static_cast<float>(flume.SillHeight - 0.02 * flume.ChannelDepth));
      control.D1 -= d;
      flume.SillHeight -= d;
      break;
    }
    case 4:
      if (SideContractionVariesWidth(control.ShapeCode)) {
        if (control.ShapeCode == ShapeVShaped) control.ShapeCode = ShapeSimpleTrapezoid;
        control.BottomWidth = static_cast<float>(0.95 * Top(flume.SillHeight, flume.Sections[ApproachSection]));
      } else {
        control.DiameterOrFocus = static_cast<float>(2.0 * (flume.ChannelDepth - flume.SillHeight));
      }
      break;
    default:
      break;
  }
}

}  // namespace trovalin
