#pragma once
// Energy losses between the gage and the tailwater channel: the friction loss
// up to the end of the throat with the throat's velocity-distribution
// coefficient, the drag of the throat's boundary layer, and the modular limit
// with the losses of the diverging transition and the downstream reach.
//
// All lengths are metres, all values 32-bit floats. A zero area, width or
// perimeter where one is divided by (a section whose geometry failed) throws
// PlatformError (11 division by zero); the engine traps it where it is
// defined to. No NaN or infinity is ever returned.
#include <bit>
#include <cstdint>

#include "hydraulics/HydraulicPoint.h"
#include "model/FlumeRecord.h"

namespace trovalin {

// Drag of the throat's boundary layer. CF is the mean drag coefficient over the
// throat length; Cf the one the velocity distribution is taken from.
struct ThroatDrag {
  float CF = 0;
  float Cf = 0;
};

// What the friction loss works out from the throat alone, for one flume: it
// depends on Q and yc only, and the passes of a point often repeat both
// exactly. One memo serves one point of one flume.
class ThroatFlowMemo {
 public:
  struct Throat {
    float Vc = 0;      // Q / Ac
    ThroatDrag Drag;
    float Rc = 0;      // hydraulic radius
    float AlphaC = 1;  // velocity-distribution coefficient
  };
  bool Holds(float Q, float yc) const {
    return valid_ && std::bit_cast<uint32_t>(Q) == q_ && std::bit_cast<uint32_t>(yc) == yc_;
  }
  const Throat& Value() const { return value_; }
  void Keep(float Q, float yc, const Throat& value) {
    valid_ = true;
    q_ = std::bit_cast<uint32_t>(Q);
    yc_ = std::bit_cast<uint32_t>(yc);
    value_ = value;
  }

 private:
  bool valid_ = false;
  uint32_t q_ = 0, yc_ = 0;
  Throat value_;
};

// The friction loss from the gage to the end of the throat (approach reach,
// converging transition and throat), m. Sets y1 (h1 + sill height for a
// stationary crest, the operating depth for a movable one), the control
// section's velocity-distribution coefficient alphaC and alpha1 = 1.04.
float ComputeFrictionLoss(const FlumeRecord& flume, float Q, float yc, float h1, float& y1, float& alphaC,
                          float& alpha1);
// The same, reusing the throat's values from `memo` when Q and yc are those
// of its last call (the result is the same to the bit) and keeping them there.
float ComputeFrictionLoss(const FlumeRecord& flume, float Q, float yc, float h1, float& y1, float& alphaC,
                          float& alpha1, ThroatFlowMemo& memo);
// ReL = Vc L / nu over the throat, Rex the transition Reynolds number reached at
// x from the throat's start. Laminar when 0.99 Rex > ReL; blended between the
// laminar and turbulent values up to 1.01 Rex; turbulent from there on.
ThroatDrag ComputeThroatDrag(float ReL, float Rex, float x, float L, float k);

// 1.328 / sqrt(Re), the laminar flat-plate drag; 0 when Re <= 0 (still water).
float ComputeLaminarDragCoefficient(float Re);

// Mean drag coefficient CF of a turbulent boundary layer of length x (m) on a
// wall of roughness height k (m), by a damped fixed-point iteration. k <= 0 (or
// x <= 0) is a hydraulically smooth wall; Re <= 0 gives 0. The iteration is
// bounded; at the bound the last value is returned.
float ComputeTurbulentDragCoefficient(float Re, float x, float k);
constexpr int kTurbulentDragIterationLimit = 1000;
// The same for two boundary layers on one wall at once (the whole throat and
// its laminar start), each with exactly the result of its own call above.
void ComputeTurbulentDragCoefficients(float Re1, float x1, float Re2, float x2, float k, float& cf1, float& cf2);

// The damping weight's next value, d + (0.2 + d)(0.5 - d): 0, 0.1, 0.22, 0.3376 ...
float RaiseRelaxationWeight(float d);

// The highest tailwater energy at which the flow still passes critical depth.
// Sets y2max, the largest modular tailwater depth (m, above the tailwater bed),
// the required head loss H1 - J and the modular limit ML = J / H1, J being the
// energy head (above the crest) left downstream after the expansion and reach
// losses. dH is the friction loss up to the end of the throat. Raises 3 when
// yc + p2 <= 0 and 4 when the tailwater area cannot carry the flow (or the
// iteration does not settle); on 4, ML and the required head loss keep the
// values passed in. J <= 0 passes at once with ML = 0 and a head loss of H1.
void ComputeModularLimit(const FlumeRecord& flume, float yc, float H1, float h1, float Q, float& y2max,
                         Flag16& raised, ConditionFlags& conditions, float& requiredHeadLoss, float dH, float& ML);
constexpr int kModularLimitIterationLimit = 100;

// The expansion-loss coefficient of the diverging transition: from the full
// expansion angle of a ramp (0 when the ramp is so flat that the formula would
// give an energy gain), 1.2 for an abrupt expansion.
float ComputeExpansionLossCoefficient(const FlumeRecord& flume);

// Length of the diverging ramp as built, m: the slope times the height from the
// sill top down to the tailwater bed, or, without such a drop, times the
// lateral widening per side; half of it for a truncated ramp (style 2); 0 for
// an abrupt expansion.
float GetExpansionLength(const FlumeRecord& flume);

}  // namespace trovalin
