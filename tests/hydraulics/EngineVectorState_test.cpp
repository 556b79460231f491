// The engine clears the upper vector state where it begins, so that SSE code
// runs at its own speed after AVX code of the window system; and clearing it
// changes no result.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "hydraulics/RatingEngine.h"
#include "hydraulics/RatingFixtures.h"
#include "platform/VectorState.h"

using namespace trovalin;
using namespace trovalin::ratingtest;

namespace {

std::vector<std::uint32_t> Bits(const HydraulicPoint& p) {
  const float values[] = {p.Discharge,         p.HeadAtGage,         p.IdealDischarge,   p.FroudeNumber,
                          p.RequiredHeadLoss,  p.UpstreamEnergyHead, p.UpstreamVelocity, p.VelocityCoefficient,
                          p.MaxTailwaterDepth, p.ModularLimit,       p.TailwaterDepth,   p.TailwaterEnergyLevel,
                          p.SubmergenceRatio,  p.FlowExponent,       p.CriticalDepth};
  std::vector<std::uint32_t> bits;
  for (float v : values) bits.push_back(std::bit_cast<std::uint32_t>(v));
  bits.push_back(static_cast<std::uint16_t>(p.ConditionRaised));
  for (int i = kFirstCondition; i <= kLastCondition; ++i) bits.push_back(static_cast<std::uint16_t>(p.Conditions[i]));
  return bits;
}

struct EntryPoint {
  const char* name;
  std::function<HydraulicPoint(const FlumeRecord&, float)> run;
  float from, to;  // the discharges or heads swept
};

const EntryPoint kEntryPoints[] = {
    {"QtoH", [](const FlumeRecord& f, float Q) { return QtoH(f, Q, Quiet()); }, 0.05f, 1.2f},
    {"HtoQ", [](const FlumeRecord& f, float h1) { return HtoQ(f, h1, Quiet()); }, 0.02f, 0.7f},
};

// Each entry point leaves the state clean behind it, though it was in use as
// the point began: the engine ran without it.
TEST(EngineVectorStateTest, EachPointRunsWithTheUpperStateClear) {
  if (!UpperVectorStateInUse().has_value()) GTEST_SKIP() << "this CPU does not report the upper vector state";
  const FlumeRecord flume = CompleteFlume();
  for (const EntryPoint& e : kEntryPoints) {
    SCOPED_TRACE(e.name);
    ASSERT_TRUE(DirtyUpperVectorState());
    const HydraulicPoint p = e.run(flume, (e.from + e.to) / 2);
    const std::optional<bool> inUse = UpperVectorStateInUse();
    EXPECT_EQ(inUse, std::optional<bool>(false));
    EXPECT_EQ(p.ConditionRaised, kFalse) << Codes(p);
  }
}

// Bit for bit the same points, whether the state was in use or clear as each
// began, across the design range and past it (where conditions are raised).
TEST(EngineVectorStateTest, ResultsAreTheSameWhateverTheStateBefore) {
  const FlumeRecord flume = CompleteFlume();
  for (const EntryPoint& e : kEntryPoints) {
    SCOPED_TRACE(e.name);
    for (int i = 0; i <= 40; ++i) {
      const float x = e.from + (e.to - e.from) * static_cast<float>(i) / 40;
      ClearUpperVectorState();
      const HydraulicPoint clean = e.run(flume, x);
      DirtyUpperVectorState();
      const HydraulicPoint dirty = e.run(flume, x);
      EXPECT_EQ(Bits(clean), Bits(dirty)) << "at " << x;
    }
  }
}

}  // namespace
