#include "hydraulics/Tailwater.h"

#include <cmath>
#include <exception>

#include "hydraulics/EngineContext.h"
#include "hydraulics/Geometry.h"
#include "platform/CheckedMath.h"

namespace trovalin {
namespace {

// The bracket climbs in 0.1 m steps; no channel is anywhere near 10 km deep, so
// a section that has not reached its target area by then never will.
constexpr int kMaxBracketSteps = 100000;
constexpr int kMaxNewtonSteps = 1000;

float Single(double x) { return checked::ToSingle(x); }

bool IsComplete(const TailwaterTableRow& r) { return r.LevelBlank == kFalse && r.DischargeBlank == kFalse; }
bool IsEmpty(const TailwaterTableRow& r) { return r.LevelBlank != kFalse && r.DischargeBlank != kFalse; }
bool HasBlank(const TailwaterTableRow& r) { return r.LevelBlank != kFalse || r.DischargeBlank != kFalse; }

// Whether the row at b belongs after the row at b + 1.
bool BelongsAfter(const TailwaterTableRow& a, const TailwaterTableRow& b) {
  if (IsEmpty(a) && !IsEmpty(b)) return true;
  if (HasBlank(a) && IsComplete(b)) return true;
  if (a.DischargeBlank != kFalse && b.DischargeBlank == kFalse) return true;
  return IsComplete(a) && IsComplete(b) && a.Discharge > b.Discharge;
}

// Two points that cannot define a rising or falling power curve, or a negative
// discharge.
bool CurveRefused(float ya, float qa, float yb, float qb, float q) {
  return ya == yb || qa == qb || ya <= 0 || yb <= 0 || qa <= 0 || qb <= 0 || q < 0;
}

// Level on the power curve Q = K y^u through (ya, Qa) and (yb, Qb); 0 when
// refused.
float PowerCurveLevel(float ya, float qa, float yb, float qb, float q) {
  if (CurveRefused(ya, qa, yb, qb, q)) return 0;
  const float u = Single(checked::Div(checked::Log(checked::Div(qb, qa)), checked::Log(checked::Div(yb, ya))));
  const float k = Single(checked::Div(qa, checked::Pow(ya, u)));
  return Single(checked::Pow(checked::Div(q, k), checked::Div(1, u)));
}

float LookupTableLevel(TailwaterLookupTable& table, float q) {
  SortLookupTable(table);
  int n = 0;
  for (int r = TailwaterLookupTable::Last; r >= 2; --r) {
    if (IsComplete(table[r])) {
      n = r;
      break;
    }
  }
  if (n == 0) return 0;
  int j = 0;
  for (int r = 1; r <= n; ++r) {
    if (table[r].Discharge >= q) {
      j = r;
      break;
    }
  }
  const int r = j == 1 ? 1 : (j == 0 ? n - 1 : j - 1);
  const TailwaterTableRow& lo = table[r];
  const TailwaterTableRow& hi = table[r + 1];
  if (lo.Discharge == hi.Discharge) return 0;
  const double yr = lo.TailwaterLevel;
  const double qr = lo.Discharge;
  return Single(yr + (q - qr) * (static_cast<double>(hi.TailwaterLevel) - yr) / (hi.Discharge - qr));
}

}  // namespace

float ComputeTailwaterDepth(FlumeRecord& flume, float Q, UserInterface& ui) {
  try {
    const CrossSection& section = flume.Sections[TailwaterSection];
    const auto& levels = flume.TailwaterPointLevels;
    const auto& flows = flume.TailwaterPointFlows;
    switch (flume.TailwaterMethod) {
      case 0:
        return ComputeNormalDepth(Q, flume.ManningN, flume.BedSlope, section, ui);
      case 1: {
        // The measured level is on the same reference as the levels this method
        // returns, which for a complex trapezoid is the outer invert.
        float ya = levels[0];
        if (section.ShapeCode == ShapeComplexTrapezoid) ya = Single(static_cast<double>(ya) - section.D1);
        const float qa = flows[0];
        int16_t flag = 0;
        const float aa = ComputeFlowArea(ya, section, flag);
        const float pa = ComputeWettedPerimeter(ya, section, flag);
        if (flag != 0) return 0;
        const float k = Single(checked::Div(aa * checked::Pow(checked::Div(aa, pa), 2.0 / 3.0), qa));
        return ComputeNormalDepth(Q, k, 1, section, ui);
      }
      case 2:
        return PowerCurveLevel(levels[1], flows[1], levels[2], flows[2], Q);
      case 3: {
        const float y0 = levels[3];
        const float ya = Single(static_cast<double>(levels[4]) - y0);
        const float yb = Single(static_cast<double>(levels[5]) - y0);
        if (CurveRefused(ya, flows[4], yb, flows[5], Q)) return 0;
        return Single(y0 + static_cast<double>(PowerCurveLevel(ya, flows[4], yb, flows[5], Q)));
      }
      case 4:
        return LookupTableLevel(flume.TailwaterTable, Q);
      default:
        return 0;
    }
  } catch (const std::exception&) {
    return 0;
  }
}

float ComputeTailwaterDepth(FlumeRecord& flume, float Q, const EngineContext& context) {
  if (context.Host != nullptr) return ComputeTailwaterDepth(flume, Q, *context.Host);
  SilentUserInterface quiet;
  return ComputeTailwaterDepth(flume, Q, quiet);
}

float ComputeManningResidual(float y, float Q, float n, float S, const CrossSection& section, int16_t& errorFlag) {
  const float a = ComputeFlowArea(y, section, errorFlag);
  const float p = ComputeWettedPerimeter(y, section, errorFlag);
  if (errorFlag != 0) return 0;
  const double conveyance = a * checked::Pow(checked::Div(a, p), 2.0 / 3.0);
  return Single(Q - checked::Div(conveyance * std::sqrt(static_cast<double>(S)), n));
}

float ComputeManningDerivative(float y, float n, float S, const CrossSection& section, int16_t direction,
                               int16_t& errorFlag) {
  const double a = ComputeFlowArea(y, section, errorFlag);
  const double p = ComputeWettedPerimeter(y, section, errorFlag);
  const double t = ComputeTopWidth(y, section, errorFlag);
  const double dp = ComputePerimeterDerivative(y, section, direction, errorFlag);
  if (errorFlag != 0) return 0;
  const double r = Single(checked::Div(a, p));
  const double radiusTerm = checked::Div(a, checked::Pow(r, 1.0 / 3.0));
  const double widening = checked::Div(t, p) - checked::Div(a * dp, p * p);
  const double scale = checked::Div(std::sqrt(static_cast<double>(S)), n);
  return Single(-scale * (2.0 / 3.0 * radiusTerm * widening + t * checked::Pow(r, 2.0 / 3.0)));
}

float ComputeNormalDepth(float Q, float n, float S, const CrossSection& section, UserInterface& ui) {
  if (Q <= 0 || n <= 0 || S <= 0) return 0;
  // NaN inputs fail every comparison above; refuse them here too.
  if (!std::isfinite(Q) || !std::isfinite(n) || !std::isfinite(S)) return 0;
  try {
    int16_t flag = 0;
    const float target = section.ShapeCode == ShapeCircle
                             ? ComputeFlowArea(section.DiameterOrFocus / 2, section, flag)
                             : Single(Q / 0.3);

    // Bracket from the bottom upwards. It gives up (result 0) when the
    // geometry fails, when the area no longer grows (a closed section that is
    // full, a section without width) or at the step limit.
    float y = 0;
    float area = ComputeFlowArea(y, section, flag);
    int steps = 0;
    while (flag == 0 && area < target) {
      if (++steps > kMaxBracketSteps) return 0;
      const float next = Single(y + 0.1);
      const float nextArea = ComputeFlowArea(next, section, flag);
      if (flag != 0) break;
      if (!(nextArea > area)) return 0;
      y = next;
      area = nextArea;
    }

    ui.ProcessEvents();

    float f = ComputeManningResidual(y, Q, n, S, section, flag);
    int newtonSteps = 0;
    while (flag == 0) {
      // At a slope break of a complex trapezoid, a negative residual takes the
      // wall below the break.
      const int16_t direction = f < 0 ? -1 : (f > 0 ? 1 : 0);
      const float slope = ComputeManningDerivative(y, n, S, section, direction, flag);
      if (flag != 0) break;
      const bool converged = std::fabs(static_cast<double>(f) / Q) < 1e-5;
      if (converged || newtonSteps > kMaxNewtonSteps) {
        if (!converged) {
          ui.Message("Normal depth routine did not converge after 1000 iterations.", "", MessageIcon::None,
                     MessageButtons::Ok, 1);
        }
        if (section.ShapeCode == ShapeComplexTrapezoid) return Single(static_cast<double>(y) + section.D1);
        return y;
      }
      double next = y - checked::Div(f, slope);
      if (next <= 0) {
        next = f > 0 ? 1.01 * y : 0.99 * y;
      } else if (section.ShapeCode == ShapeCircle && next > section.DiameterOrFocus) {
        // Never step past the crown of a pipe: the full circle carries less than
        // one slightly below it.
        next = std::fmin(0.98 * y, 0.99 * section.DiameterOrFocus);
      }
      y = Single(next);
      ++newtonSteps;
      f = ComputeManningResidual(y, Q, n, S, section, flag);
    }
    return 0;
  } catch (const PlatformError&) {
    return 0;
  }
}

void SortLookupTable(TailwaterLookupTable& rows, int16_t& currentIndex) {
  constexpr int first = TailwaterLookupTable::First;
  constexpr int last = TailwaterLookupTable::Last;

  // A repeated discharge would give an interpolation pair of zero width: keep
  // the first two rows and blank a later row that repeats another complete one.
  for (int i = first + 2; i <= last; ++i) {
    for (int j = first; j <= last; ++j) {
      if (j == i) continue;
      if (IsComplete(rows[i]) && IsComplete(rows[j]) && rows[i].Discharge == rows[j].Discharge) {
        rows[i].LevelBlank = kTrue;
        rows[i].DischargeBlank = kTrue;
        break;
      }
    }
  }

  // Bubble sort, so rows of equal rank keep their order; each pass stops where
  // the previous one made its last swap.
  int end = last;
  while (end > first) {
    int lastSwap = first;
    for (int b = first; b < end; ++b) {
      if (!BelongsAfter(rows[b], rows[b + 1])) continue;
      const TailwaterTableRow moved = rows[b];
      rows[b] = rows[b + 1];
      rows[b + 1] = moved;
      if (currentIndex == b) {
        currentIndex = static_cast<int16_t>(b + 1);
      } else if (currentIndex == b + 1) {
        currentIndex = static_cast<int16_t>(b);
      }
      lastSwap = b;
    }
    end = lastSwap;
  }
}

void SortLookupTable(TailwaterLookupTable& rows) {
  int16_t none = 0;
  SortLookupTable(rows, none);
}

}  // namespace trovalin
