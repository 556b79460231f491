#pragma once
// One point of a flume's rating from hydraulic theory: QtoH finds the head at
// the gage for a discharge, HtoQ the discharge for a head. Both balance the
// critical flow in the control section against the energy head at the gage,
// with the friction loss up to the end of the throat, then work out the
// tailwater, the submergence, the design checks and the modular limit, and
// record every problem met as a hydraulic condition.
//
// Every routine reads Sections(0) as the approach, Sections(1) as the control
// and Sections(2) as the tailwater section. The engine keeps no state and
// changes nothing but the point it returns and the context's suggestion texts.
#include <cstdint>

#include "hydraulics/EngineContext.h"
#include "hydraulics/HydraulicPoint.h"
#include "model/FlumeRecord.h"

namespace trovalin {

// The head for discharge Q (m3/s). A run-time failure inside (a zero area or
// width of a broken section) is trapped: it goes to the context's error
// reporter under "QtoH" unless the context is silent, the point keeps what was
// computed so far and carries condition 7, so it is never taken for a result.
HydraulicPoint QtoH(const FlumeRecord& flume, float Q, const EngineContext& ctx);
HydraulicPoint QtoH(const FlumeRecord& flume, float Q);  // the program's context

// The discharge for head h1 (m above the crest). Traps nothing: a run-time
// failure (PlatformError) goes to the caller.
HydraulicPoint HtoQ(const FlumeRecord& flume, float h1, const EngineContext& ctx);
HydraulicPoint HtoQ(const FlumeRecord& flume, float h1);

// The discharge of critical flow at head h1, by a fixed point on the critical
// depth yc (in/out) with the given velocity coefficients and friction loss dH.
// Sets y1 (approach depth at the gage) and H1 (energy head at the gage; left
// alone when no pass got that far). Raises 2 (approach too small), 18 (control
// circle past 0.95 D) and 7 (no convergence in 51 passes, or a critical depth
// that is not positive). Traps nothing.
float SolveCriticalDepthForHead(const FlumeRecord& flume, float h1, float& yc, float alphaC, float alpha1, float dH,
                                Flag16& raised, ConditionFlags& conditions, float& y1, float& H1);

// The flow exponent u of Q ~ yc^u at energy head H, by bisection on m in
// lo..hi (in/out) of F(m) = y' T(y') / A(y'), y' = H 2m / (2m + 1). False when
// F is not positive at an end (or anywhere on the way) or the ends do not
// bracket the fixed point.
bool BisectFlowExponent(float& lo, float& hi, float& u, float H, const CrossSection& section);

// Cv = A(yc) / A(yc h1 / H1) * sqrt(H1 / h1); 0 when H1 = 0, h1 <= 0 or yc <= 0.
float ComputeVelocityCoefficient(const CrossSection& control, float h1, float yc, float H1);

// The Froude number at `depth`, rounded to a whole number (halves to even);
// 0 when the area fails or is not positive, 99 when the top width is not.
int16_t ComputeFroudeNumberRounded(float Q, float depth, const CrossSection& section);

// The approach depth at which the approach Froude number equals `target`, by
// Newton's method from 0.001 ChannelDepth; 0 when it does not converge in 50
// steps or anything fails.
float FindDepthForFroudeNumber(const FlumeRecord& flume, float target, float Q);

// Bounds of the iterations that have none of their own. Real flumes settle in
// a few passes; the bounds only stop a point that never would, with condition 7.
constexpr int kQtoHOuterPassLimit = 500;
constexpr int kEnergyBalancePassLimit = 500;
constexpr int kApproachHeadPassLimit = 1000;

}  // namespace trovalin
