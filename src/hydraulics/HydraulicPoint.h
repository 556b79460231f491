#pragma once
// The result of one computed rating point, its hydraulic conditions, and the row
// of a rating table that keeps it. Values are 32-bit floats in SI units.
#include <cstdint>

#include "model/FlumeRecord.h"
#include "platform/RangeArray.h"

namespace trovalin {

// What can go wrong hydraulically at a point, or which design rule it breaks.
// The numbers are those of the message table and of every code list shown.
enum HydraulicCondition : int16_t {
  CondGageFroudeHigh = 1,
  CondApproachAreaSmall = 2,
  CondMaxTailwaterNotPositive = 3,
  CondTailwaterAreaSmall = 4,
  CondHeadLengthRatioLow = 5,
  CondHeadLengthRatioHigh = 6,
  CondSolutionFailed = 7,
  CondZeroHead = 8,
  CondZeroDischarge = 9,
  CondConvergingRampSteep = 10,
  CondConvergingRampFlat = 11,
  CondGageTooClose = 12,
  CondDivergingRampFlat = 13,
  CondChannelDepthExceeded = 14,
  CondMovableSillTooLow = 15,
  CondMovableDepthTooSmall = 16,
  CondApproachCircleFull = 17,
  CondControlCircleFull = 18,
  CondTailwaterCircleLimited = 19,
  CondControlCircleOvertopped = 20,
  CondSubmerged = 21,
  CondSideContractionAbrupt = 22,
  CondSideContractionFlat = 23,
  CondThroatTooShort = 24,
};
constexpr int kFirstCondition = 1;
constexpr int kLastCondition = 24;

// One flag per condition, indexed by its number: -1 raised, 0 not raised.
using ConditionFlags = RangeArray<int16_t, 1, 24>;

// Everything QtoH or HtoQ finds for one point.
struct HydraulicPoint {
  float Discharge = 0;             // Q, m3/s
  float HeadAtGage = 0;            // h1 above the crest, m
  float IdealDischarge = 0;        // HtoQ's first pass: no friction, alpha_c = 1, alpha_1 = 1.04
  float FroudeNumber = 0;          // at the gage; -1 when the approach area or width is 0
  float RequiredHeadLoss = 0;      // H1 minus the highest modular tailwater energy head, m
  float UpstreamEnergyHead = 0;    // H1 = h1 + alpha_1 V1^2 / 2g, m
  float UpstreamVelocity = 0;      // Va = Q / A1; 0 when A1 = 0
  float VelocityCoefficient = 0;   // Cv
  float MaxTailwaterDepth = 0;     // y2max, at most 0.9 D in a circular tailwater section
  float ModularLimit = 0;          // ML
  float TailwaterDepth = 0;        // y2
  float TailwaterEnergyLevel = 0;  // E2 = y2 + (Q / A2)^2 / 2g; y2 when A2 <= 0
  float SubmergenceRatio = 0;      // H2 / H1, not below 0
  float FlowExponent = 0;          // u of Q ~ yc^u (QtoH only)
  float CriticalDepth = 0;         // yc above the crest (QtoH, in/out; callers pass 0)
  Flag16 ConditionRaised = kFalse; // -1 as soon as any condition is raised
  ConditionFlags Conditions{};
};

// One row of a rating table, numbered from 1. A blocked row keeps only its
// conditions, its two flags and the head (head table) or discharge (discharge table).
struct RatingRow {
  float Discharge = 0;
  float HeadAtGage = 0;
  float FroudeNumber = 0;
  float RequiredHeadLoss = 0;
  float HeadToLengthRatio = 0;     // H1 / ControlLength
  float UpstreamEnergyHead = 0;
  float UpstreamDepth = 0;         // y1
  float UpstreamVelocity = 0;
  float DischargeCoefficient = 0;  // Cd = Q / ideal discharge
  float VelocityCoefficient = 0;
  float MaxTailwaterHead = 0;      // y2max - p2
  float ModularLimit = 0;
  float TailwaterDepth = 0;
  float TailwaterHead = 0;         // y2 - p2
  float SubmergenceRatio = 0;
  ConditionFlags Conditions{};
  Flag16 FatalFlag = kFalse;       // HasFatalErrors of the point
  Flag16 WarningFlag = kFalse;     // HasWarnings of the point
};

using RatingRowList = OneBasedList<RatingRow>;

}  // namespace trovalin
