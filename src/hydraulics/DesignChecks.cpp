#include "hydraulics/DesignChecks.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

#include "hydraulics/Conditions.h"
#include "hydraulics/Geometry.h"
#include "platform/CheckedMath.h"
#include "model/GlobalTables.h"
#include "model/NumberFormat.h"

namespace trovalin {
namespace {

constexpr const char* kCrLf = "\r\n";
constexpr const char* kShorterLength = "Suggest control length <= ";
constexpr const char* kLongerLength = "Suggest control length >= ";

// A length in display units for a suggestion: "1.43 " before the unit.
std::string SuggestedLength(double displayValue, const EngineContext& ctx) {
  std::string s = FormatNumber(displayValue, "########0.00 ");
  const char global = Tables().DecimalSeparator;
  if (global != ctx.DecimalSeparator) std::replace(s.begin(), s.end(), global, ctx.DecimalSeparator);
  return s;
}

std::string DischargeRangeTooLargeText() {
  return std::string("Discharge range is too large to satisfy 0.07 < H1/L < 0.7 at Qmin & Qmax.") + kCrLf +
         "    Try narrowing the base and widening the top of the control" + kCrLf +
         "    section, or use a compound control section shape.";
}

void WriteSlot(const EngineContext& ctx, int slot, std::string text) {
  if (ctx.SuggestionTexts != nullptr) (*ctx.SuggestionTexts)[slot] = std::move(text);
}

bool SlotContains(const EngineContext& ctx, int slot, const char* part) {
  return ctx.SuggestionTexts != nullptr && (*ctx.SuggestionTexts)[slot].find(part) != std::string::npos;
}

// The submergence ratio above which a throat without a sill is too short for
// its width, by the control section's shape.
double ThroatSubmergenceLimit(int shape) {
  switch (shape) {
    case 1: case 4: case 6: case 7: case 8: case 9: case 10: case 13:
      return 0.7;
    case 2: case 5: case 11: case 12:
      return 0.6;
    case 3: case 14:
      return 0.76;
    default:
      return 0;
  }
}

}  // namespace

void CheckDesignCriteria(const FlumeRecord& flume, float y1, float H1, float Q, float h1, Flag16& raised,
                         ConditionFlags& conditions, float& froudeNumber, float submergenceRatio,
                         const EngineContext& ctx) {
  const CrossSection& approach = flume.Sections[ApproachSection];
  const CrossSection& control = flume.Sections[ControlSection];
  int16_t geometryError = 0;  // a failed area or width counts as 0
  const float A1 = ComputeFlowArea(y1, approach, geometryError);
  const float B1 = ComputeTopWidth(y1, approach, geometryError);
  const float p1 = flume.SillHeight;
  const float L = flume.ControlLength;
  const float La = flume.ApproachLength;
  const float Lb = flume.ConvergingLength;
  const float factor = ctx.LengthFactor;
  const std::string& unit = ctx.LengthUnitAbbrev;

  // A negative depth can give a negative area or width: no Froude number then.
  if (A1 > 0 && B1 > 0) {
    froudeNumber = checked::ToSingle(Q / A1 / std::sqrt(9.806 * A1 / B1));
    if (froudeNumber > 0.5) RaiseCondition(raised, conditions, CondGageFroudeHigh);
  } else {
    froudeNumber = -1;
  }

  // A throat of no length has an unbounded head-to-length ratio.
  const float ratio = L > 0 ? H1 / L : (H1 > 0 ? FLT_MAX : 0.0f);
  if (ratio < 0.07f) {
    RaiseCondition(raised, conditions, CondHeadLengthRatioLow);
    if (!SlotContains(ctx, 1, kLongerLength)) {
      WriteSlot(ctx, 1, kShorterLength + SuggestedLength(H1 * factor / 0.07, ctx) + unit);
    } else {
      WriteSlot(ctx, 1, DischargeRangeTooLargeText());
    }
  }
  if (ratio > 0.7f) {
    RaiseCondition(raised, conditions, CondHeadLengthRatioHigh);
    if (!SlotContains(ctx, 1, kShorterLength)) {
      WriteSlot(ctx, 1, kLongerLength + SuggestedLength(H1 * factor / 0.7, ctx) + unit);
    } else {
      WriteSlot(ctx, 1, DischargeRangeTooLargeText());
    }
  }

  if (H1 > La || 2.0 * H1 > La + Lb) {
    RaiseCondition(raised, conditions, CondGageTooClose);
    const double needed = std::max(static_cast<double>(H1), 2.0 * H1 - Lb);
    WriteSlot(ctx, 3, "Suggest approach length >= " + SuggestedLength(needed * factor, ctx) + unit);
  }

  if (flume.CrestType == StationaryCrest && H1 + p1 > flume.ChannelDepth) {
    RaiseCondition(raised, conditions, CondChannelDepthExceeded);
  }

  if (flume.ExpansionStyle != 0 && flume.DivergingSlope > 10) {
    RaiseCondition(raised, conditions, CondDivergingRampFlat);
    WriteSlot(ctx, 4, "Suggest diverging ramp slope of 6:1");
  }

  if (flume.CrestType == StationaryCrest) {
    const float approachAtSill = ComputeTopWidth(p1, approach, geometryError);
    const float controlAtHead = ComputeTopWidth(h1, control, geometryError);
    const float controlAtBottom = ComputeTopWidth(0, control, geometryError);
    const float vertical = p1;
    const float sideAtSurface = (B1 - controlAtHead) / 2;
    const float sideAtSill = (approachAtSill - controlAtBottom) / 2;
    const float sideMean = (approachAtSill + B1 - controlAtBottom - controlAtHead) / 4;
    const float c = std::max(std::max(vertical, sideAtSurface), std::max(sideAtSill, sideMean));

    // Where the sill and a side contraction are equal the sill governs; single
    // precision leaves equal contractions a few ulps apart, so they count as
    // equal within a millionth, or rows of one flume would flip between codes.
    const bool sillGoverns = c - p1 <= 1e-6f * c;
    const int16_t tooShort = sillGoverns ? CondConvergingRampSteep : CondSideContractionAbrupt;
    const int16_t tooLong = sillGoverns ? CondConvergingRampFlat : CondSideContractionFlat;
    const int slot = sillGoverns ? 2 : 5;

    if (2.5 * c * 0.9999 > Lb) {
      RaiseCondition(raised, conditions, tooShort);
      std::string text = "Converging transition length should be >= " + SuggestedLength(factor * 2.5 * c, ctx) + unit;
      if (!sillGoverns && 2.5 * c > 4.5 * p1) {
        text += std::string(", but floor ramp can be") + kCrLf +
                "    constructed to be shorter than sidewall transition (keep ramp slope within" + kCrLf +
                "    the range of 2.5:1 to 4.5:1 [h:v]).";
      } else {
        text += ".";
      }
      WriteSlot(ctx, slot, std::move(text));
    }
    if (Lb > 4.5 * c * 1.0001) {
      RaiseCondition(raised, conditions, tooLong);
      WriteSlot(ctx, slot, "Suggest converging transition length <= " + SuggestedLength(factor * 4.5 * c, ctx) + unit);
    }

    if (p1 != 0) return;
    // Without a sill the flume is contracted from the sides only: its throat
    // must be long enough for its width.
    const double limit = ThroatSubmergenceLimit(control.ShapeCode);
    const float W = controlAtBottom;
    if (W > 0 && L / W < 1 && submergenceRatio > limit) {
      RaiseCondition(raised, conditions, CondThroatTooShort);
    }
  } else if (flume.CrestType == MovableCrest) {
    if (h1 > y1 - flume.SillRadius) RaiseCondition(raised, conditions, CondMovableSillTooLow);
  }
}

}  // namespace trovalin
