#pragma once
// Flumes and helpers shared by the engine and rating-table tests: sections by
// shape, the default and a nearly frictionless flume, a quiet context, and
// random flumes for the sweeps.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "hydraulics/Conditions.h"
#include "hydraulics/EngineContext.h"
#include "hydraulics/HydraulicPoint.h"
#include "model/FlumeRecord.h"
#include "model/GlobalTables.h"
#include "platform/UserInterface.h"
#include "support/NewFlume.h"
#include "support/SectionBuilders.h"

namespace trovalin::ratingtest {

inline constexpr double g = 9.806;

using test::Rectangle;
using test::Trapezoid;
inline CrossSection Vee(float z) { return test::Section(ShapeVShaped, 0, z, 0); }
inline CrossSection Parabola(float focus) { return test::Section(ShapeParabola, 0, 0, focus); }
inline CrossSection Circle(float d) { return test::Section(ShapeCircle, 0, 0, d); }

// A context that shows nothing and writes no suggestions.
inline EngineContext Quiet() {
  EngineContext ctx;
  ctx.ReportErrors = false;
  ctx.Host = nullptr;
  return ctx;
}

// The flume a new file starts with, and the same with complete design data
// (see support/NewFlume.h).
inline FlumeRecord DefaultFlume() { return test::NewFlume(); }
inline FlumeRecord CompleteFlume() { return test::CompleteNewFlume(); }

// Nearly ideal flow: a throat of 10 micrometres without roughness (so no
// friction to speak of and a uniform velocity profile, alpha_c = 1) behind a
// 1 km wide, 1 m deep approach (no approach velocity head).
inline FlumeRecord FrictionlessFlume(const CrossSection& control) {
  FlumeRecord f;
  f.ChannelDepth = 100;
  f.ApproachLength = 1e-4f;
  f.ConvergingLength = 1e-4f;
  f.ControlLength = 1e-5f;
  f.DivergingSlope = 6;
  f.RoughnessHeight = 0;
  f.CrestType = StationaryCrest;
  f.SillHeight = 1;
  f.OperatingDepth = 0.8f;
  f.SillRadius = 0.1f;
  f.Sections[ApproachSection] = Rectangle(1000);
  f.Sections[ControlSection] = control;
  f.Sections[TailwaterSection] = Rectangle(1000);
  f.ExpansionStyle = 1;
  f.TailwaterMethod = 2;  // no curve data: no tailwater
  return f;
}

inline std::vector<int> Raised(const ConditionFlags& c) {
  std::vector<int> codes;
  for (int i = 1; i <= 24; ++i)
    if (c[i] != 0) codes.push_back(i);
  return codes;
}

inline std::string Codes(const HydraulicPoint& p) {
  std::string s;
  for (int c : Raised(p.Conditions)) s += std::to_string(c) + " ";
  return s;
}

inline bool Has(const HydraulicPoint& p, int code) { return p.Conditions[code] != 0; }

inline void ExpectFinite(const HydraulicPoint& p) {
  const float values[] = {p.Discharge,          p.HeadAtGage,        p.IdealDischarge,     p.FroudeNumber,
                          p.RequiredHeadLoss,   p.UpstreamEnergyHead, p.UpstreamVelocity,  p.VelocityCoefficient,
                          p.MaxTailwaterDepth,  p.ModularLimit,       p.TailwaterDepth,    p.TailwaterEnergyLevel,
                          p.SubmergenceRatio,   p.FlowExponent,       p.CriticalDepth};
  for (float v : values) EXPECT_TRUE(std::isfinite(v)) << v;
  EXPECT_TRUE(p.ConditionRaised == 0 || p.ConditionRaised == -1);
}

inline void ExpectFinite(const RatingRow& r) {
  const float values[] = {r.Discharge,          r.HeadAtGage,        r.FroudeNumber,       r.RequiredHeadLoss,
                          r.HeadToLengthRatio,  r.UpstreamEnergyHead, r.UpstreamDepth,     r.UpstreamVelocity,
                          r.DischargeCoefficient, r.VelocityCoefficient, r.MaxTailwaterHead, r.ModularLimit,
                          r.TailwaterDepth,     r.TailwaterHead,      r.SubmergenceRatio};
  for (float v : values) EXPECT_TRUE(std::isfinite(v)) << v;
}

struct CriticalState {
  double Q;   // discharge
  double H;   // energy head above the crest
  double yc;  // critical depth
};

// Q^2 T = g A^3 with H = yc + A / (2T); for a rectangle, a V and a parabola
// H is a fixed multiple of yc (1.5, 1.25, 4/3).
inline CriticalState RectangleFromHead(double b, double H) {
  const double yc = H / 1.5;
  return {b * std::sqrt(g * yc * yc * yc), H, yc};
}
inline float Uniform(std::mt19937& rng, float lo, float hi) {
  return std::uniform_real_distribution<float>(lo, hi)(rng);
}

inline CrossSection RandomSection(std::mt19937& rng, int shape) {
  CrossSection s;
  s.ShapeCode = static_cast<int16_t>(shape);
  s.BottomWidth = Uniform(rng, 0, 3);
  s.Z1 = Uniform(rng, 0, 3);
  s.DiameterOrFocus = Uniform(rng, 0.05f, 3);
  s.OuterWidth = Uniform(rng, 0, 4);
  s.Z2 = Uniform(rng, 0, 4);
  s.Z3 = Uniform(rng, 0, 3);
  s.D1 = Uniform(rng, 0, 1);
  s.D2 = Uniform(rng, 0, 1);
  // Now and then a value no editor would accept.
  if (rng() % 10 == 0) s.BottomWidth = -s.BottomWidth;
  if (rng() % 10 == 0) s.D1 = s.DiameterOrFocus * 1.5f;
  return s;
}

inline FlumeRecord RandomFlume(std::mt19937& rng, int controlShape) {
  FlumeRecord f = DefaultFlume();
  f.ChannelDepth = Uniform(rng, 0.1f, 4);
  f.ApproachLength = Uniform(rng, 0, 5);
  f.ConvergingLength = Uniform(rng, 0, 3);
  f.ControlLength = Uniform(rng, 0.01f, 5);
  f.DivergingSlope = Uniform(rng, 0, 12);
  f.RoughnessHeight = rng() % 4 == 0 ? 0.0f : Uniform(rng, 0, 0.01f);
  f.CrestType = rng() % 4 == 0 ? MovableCrest : StationaryCrest;
  f.SillHeight = Uniform(rng, 0, 1);
  f.OperatingDepth = Uniform(rng, 0.1f, 3);
  f.SillRadius = Uniform(rng, 0, 0.5f);
  f.BedDrop = Uniform(rng, -0.5f, 0.5f);
  f.ExpansionStyle = static_cast<int16_t>(rng() % 3);
  f.Sections[ApproachSection] = RandomSection(rng, static_cast<int>(1 + rng() % 14));
  f.Sections[ControlSection] = RandomSection(rng, controlShape);
  f.Sections[TailwaterSection] = RandomSection(rng, static_cast<int>(1 + rng() % 14));
  f.TailwaterMethod = static_cast<int16_t>(rng() % 5);
  f.ManningN = Uniform(rng, 0.01f, 0.05f);
  f.BedSlope = Uniform(rng, 0.0001f, 0.01f);
  for (int i = 0; i < 6; ++i) {
    f.TailwaterPointLevels[i] = Uniform(rng, 0, 2);
    f.TailwaterPointFlows[i] = Uniform(rng, 0, 3);
  }
  for (int i = 1; i <= 4; ++i) f.TailwaterTable[i] = {Uniform(rng, 0, 2), Uniform(rng, 0, 3), kFalse, kFalse};
  return f;
}


}  // namespace trovalin::ratingtest
