// The rating points of a fixed sweep of flumes, one or more of every control
// shape, compared with a frozen table of the results that the engine gave
// before its iterations were made faster. Faster iterations may move a result
// by rounding, never by more than 1e-5 of its value, and never change a
// condition.
//
// To write the table afresh (only when a result is meant to change), from
// the checkout:
//   TROVALIN_WRITE_ENGINE_REFERENCE=tests/fixtures/hydraulics/engine-reference.txt build/tests/test_hydraulics --gtest_filter='EngineReferenceTest.*'
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "hydraulics/RatingEngine.h"
#include "hydraulics/RatingFixtures.h"
#include "model/FlumeRecord.h"

using namespace trovalin;
using namespace trovalin::ratingtest;

namespace {

constexpr int kFlumesPerShape = 5;
constexpr double kRelativeTolerance = 1e-5;

// A generator of our own, so that the flumes are the same with every
// standard library: splitmix64, and floats from its top 24 bits.
class Stream {
 public:
  explicit Stream(uint64_t seed) : state_(seed) {}
  float Next(float lo, float hi) {
    state_ += 0x9E3779B97F4A7C15ull;
    uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    const float unit = static_cast<float>(z >> 40) / 16777216.0f;
    return lo + (hi - lo) * unit;
  }

 private:
  uint64_t state_;
};

bool IsRoundShape(int shape) {
  return shape == ShapeCircle || shape == ShapeUShaped || shape == ShapeTrapezoidInCircle ||
         shape == ShapeTrapezoidInUShape || shape == ShapeSillInCircle || shape == ShapeSillInUShape;
}
bool IsParabolicShape(int shape) {
  return shape == ShapeParabola || shape == ShapeTrapezoidInParabola || shape == ShapeSillInParabola;
}

// A section of the shape as a designer might draw it, `scale` times larger.
CrossSection PlausibleSection(Stream& r, int shape, float scale) {
  CrossSection s;
  s.ShapeCode = static_cast<int16_t>(shape);
  s.BottomWidth = scale * r.Next(0.2f, 1.5f);
  s.Z1 = r.Next(0.25f, 2);
  s.DiameterOrFocus = IsParabolicShape(shape) ? scale * r.Next(0.1f, 1) : scale * r.Next(0.8f, 2.5f);
  s.OuterWidth = s.BottomWidth + scale * r.Next(0.5f, 2);
  s.Z2 = r.Next(0.5f, 3);
  s.Z3 = r.Next(0, 2);
  s.D1 = scale * r.Next(0.05f, 0.3f);
  s.D2 = scale * r.Next(0.1f, 0.5f);
  if (IsRoundShape(shape)) {
    // An inner bottom that fits the chord at its own height.
    const float D = s.DiameterOrFocus;
    s.D1 = D * r.Next(0.05f, 0.3f);
    s.BottomWidth = r.Next(0.2f, 0.8f) * 2 * std::sqrt(s.D1 * (D - s.D1));
  } else if (IsParabolicShape(shape)) {
    s.BottomWidth = r.Next(0.2f, 0.8f) * 2 * std::sqrt(4 * s.DiameterOrFocus * s.D1);
  }
  return s;
}

// Flume n of a control shape: every roughness from a smooth wall (laminar
// throat) to a coarse one, every expansion style, a movable crest now and
// then, every tailwater method, and approach channels of every shape.
FlumeRecord ReferenceFlume(int shape, int n) {
  Stream r(static_cast<uint64_t>(shape) * 1000 + static_cast<uint64_t>(n));
  FlumeRecord f = DefaultFlume();
  static constexpr float kRoughness[] = {0, 1e-5f, 1.5e-4f, 1e-3f, 6e-3f};
  f.RoughnessHeight = kRoughness[n % 5];
  f.ExpansionStyle = static_cast<int16_t>(n % 3);
  f.CrestType = n % 4 == 3 ? MovableCrest : StationaryCrest;
  f.ChannelDepth = r.Next(1, 3);
  f.SillHeight = r.Next(0, 0.5f);
  f.ControlLength = r.Next(0.3f, 3);
  f.ApproachLength = r.Next(1, 5);
  f.ConvergingLength = r.Next(0.3f, 2);
  f.DivergingSlope = r.Next(0, 10);
  f.OperatingDepth = r.Next(0.6f, 1.5f);
  f.SillRadius = r.Next(0.1f, 0.3f);
  f.BedDrop = r.Next(-0.1f, 0.3f);
  f.Sections[ControlSection] = PlausibleSection(r, shape, 1);
  const int approachShape = n % 2 == 0 ? ShapeSimpleTrapezoid : 1 + (shape + n) % 14;
  f.Sections[ApproachSection] = PlausibleSection(r, approachShape, 2);
  f.Sections[TailwaterSection] = n % 3 == 0 ? f.Sections[ApproachSection] : PlausibleSection(r, 1 + (shape + 2 * n) % 14, 2);
  f.TailwaterMethod = static_cast<int16_t>(n % 5);
  f.ManningN = r.Next(0.012f, 0.03f);
  f.BedSlope = r.Next(2e-4f, 2e-3f);
  for (int i = 0; i < 6; ++i) {
    f.TailwaterPointLevels[i] = 0.1f + 0.3f * i + r.Next(0, 0.1f);
    f.TailwaterPointFlows[i] = 0.05f + 0.4f * i + r.Next(0, 0.1f);
  }
  for (int i = 1; i <= 4; ++i) f.TailwaterTable[i] = {0.2f * i + r.Next(0, 0.1f), 0.5f * i, kFalse, kFalse};
  return f;
}

struct Case {
  char routine;  // 'Q' QtoH, 'H' HtoQ
  int shape;     // control shape of a reference flume; 0 the default flume of the benchmarks
  int flume;
  float input;
};

std::vector<Case> Cases() {
  std::vector<Case> cases;
  const FlumeRecord bench = CompleteFlume();
  for (int i = 0; i <= 20; ++i) {
    const float Q = bench.Qmin + (bench.Qmax - bench.Qmin) * static_cast<float>(i) / 20;
    cases.push_back({'Q', 0, 0, Q});
    cases.push_back({'H', 0, 0, 0.02f + 0.03f * i});
  }
  for (int shape = kFirstShape; shape <= kLastShape; ++shape) {
    for (int n = 0; n < kFlumesPerShape; ++n) {
      float Q = 0.005f, h = 0.03f;
      for (int i = 0; i < 7; ++i, Q *= 2.8f, h *= 1.8f) {
        cases.push_back({'Q', shape, n, Q});
        cases.push_back({'H', shape, n, h});
      }
    }
  }
  return cases;
}

constexpr int kFieldCount = 15;
std::vector<float> Fields(const HydraulicPoint& p) {
  return {p.Discharge,         p.HeadAtGage,       p.IdealDischarge,       p.FroudeNumber,     p.RequiredHeadLoss,
          p.UpstreamEnergyHead, p.UpstreamVelocity, p.VelocityCoefficient, p.MaxTailwaterDepth, p.ModularLimit,
          p.TailwaterDepth,    p.TailwaterEnergyLevel, p.SubmergenceRatio, p.FlowExponent,     p.CriticalDepth};
}
const char* const kFieldNames[kFieldCount] = {
    "Discharge",          "HeadAtGage",       "IdealDischarge",       "FroudeNumber",     "RequiredHeadLoss",
    "UpstreamEnergyHead", "UpstreamVelocity", "VelocityCoefficient", "MaxTailwaterDepth", "ModularLimit",
    "TailwaterDepth",     "TailwaterEnergyLevel", "SubmergenceRatio", "FlowExponent",     "CriticalDepth"};

HydraulicPoint Compute(const Case& c) {
  const FlumeRecord flume = c.shape == 0 ? CompleteFlume() : ReferenceFlume(c.shape, c.flume);
  return c.routine == 'Q' ? QtoH(flume, c.input, Quiet()) : HtoQ(flume, c.input, Quiet());
}

// Floats in their shortest exact form, without the C library's locale.
std::string Text(float v) {
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
  return std::string(buffer, end);
}
float Number(const std::string& s) {
  float v = 0;
  const auto result = std::from_chars(s.data(), s.data() + s.size(), v);
  EXPECT_TRUE(result.ec == std::errc{} && result.ptr == s.data() + s.size()) << s;
  return v;
}

std::string Line(const Case& c, const HydraulicPoint& p) {
  std::string line = std::string(1, c.routine) + " " + std::to_string(c.shape) + " " + std::to_string(c.flume) + " " +
                     Text(c.input);
  for (float v : Fields(p)) line += " " + Text(v);
  line += " " + std::to_string(p.ConditionRaised) + " " + (Codes(p).empty() ? std::string("-") : Codes(p));
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

std::string FixturePath() { return std::string(TROVALIN_FIXTURES_DIR) + "/hydraulics/engine-reference.txt"; }

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

TEST(EngineReferenceTest, SweepMatchesTheFrozenResults) {
  const std::vector<Case> cases = Cases();
  if (const char* target = std::getenv("TROVALIN_WRITE_ENGINE_REFERENCE")) {
    std::ofstream out(target, std::ios::binary);
    out << "# routine shape flume input, then";
    for (const char* name : kFieldNames) out << " " << name;
    out << " ConditionRaised Conditions\n";
    for (const Case& c : cases) out << Line(c, Compute(c)) << "\n";
    ASSERT_TRUE(out.good()) << target;
    GTEST_SKIP() << "reference written to " << target;
  }

  std::ifstream in(FixturePath(), std::ios::binary);
  ASSERT_TRUE(in) << FixturePath();
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  ASSERT_EQ(lines.size(), cases.size());

  int compared = 0, identical = 0;
  double worst = 0;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const std::vector<std::string> frozen = Words(lines[i]);
    ASSERT_GE(frozen.size(), 4u + kFieldCount + 1) << lines[i];
    // The same case as when the table was written.
    ASSERT_EQ(frozen[0], std::string(1, c.routine)) << lines[i];
    ASSERT_EQ(Number(frozen[3]), c.input) << lines[i];

    const HydraulicPoint p = Compute(c);
    SCOPED_TRACE(lines[i]);
    SCOPED_TRACE(Line(c, p));
    const std::vector<float> now = Fields(p);
    for (int k = 0; k < kFieldCount; ++k) {
      const double before = Number(frozen[4 + k]);
      const double after = now[k];
      ++compared;
      if (before == after) {
        ++identical;
        continue;
      }
      const double scale = std::max(std::fabs(before), std::fabs(after));
      const double relative = std::fabs(after - before) / scale;
      worst = std::max(worst, relative);
      EXPECT_LE(relative, kRelativeTolerance) << kFieldNames[k] << " was " << before << ", is " << after;
    }
    EXPECT_EQ(std::to_string(p.ConditionRaised), frozen[4 + kFieldCount]);
    std::string codes;
    for (std::size_t w = 5 + kFieldCount; w < frozen.size(); ++w) codes += frozen[w] + " ";
    EXPECT_EQ(Codes(p).empty() ? std::string("- ") : Codes(p), codes);
  }
  RecordProperty("IdenticalValues", identical);
  RecordProperty("WorstRelativeChange", std::to_string(worst));
  std::printf("%d of %d values identical, the largest change %.3g of its value\n", identical, compared, worst);
}

}  // namespace
