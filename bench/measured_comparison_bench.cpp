// The measured-data comparison of a flume with 100 000 measured points, as the
// comparison tab runs it: the points sorted by head, then the theoretical
// rating at every measured head and the curve beside it. The sort alone is
// timed too, since it runs on every visit of a result tab and on Close.
#include <benchmark/benchmark.h>

#include <random>

#include "BenchFlume.h"
#include "hydraulics/EngineContext.h"
#include "model/FlumeRecord.h"
#include "model/GlobalTables.h"
#include "platform/UserInterface.h"
#include "rating/MeasuredComparison.h"

namespace {

using namespace trovalin;

constexpr int kPoints = 100000;

using bench::DefaultFlume;

// Heads typed in no order, on a millimetre grid so that many are equal.
MeasuredPointList ShuffledPoints() {
  std::mt19937 random(40);
  std::uniform_int_distribution<int> millimetres(20, 450);
  MeasuredPointList points;
  for (int i = 0; i < kPoints; ++i) {
    const float h = static_cast<float>(millimetres(random)) / 1000;
    points.Add(MeasuredPoint{h, 1.7f * h * h});
  }
  return points;
}

EngineContext Quiet() {
  EngineContext ctx = MakeEngineContext(false);
  ctx.Host = nullptr;
  return ctx;
}

void BM_SortMeasuredData(benchmark::State& state) {
  const MeasuredPointList shuffled = ShuffledPoints();
  for (auto _ : state) {
    state.PauseTiming();
    MeasuredPointList points = shuffled;
    state.ResumeTiming();
    SortMeasuredData(points);
    benchmark::DoNotOptimize(points.Items().data());
  }
}
BENCHMARK(BM_SortMeasuredData)->Unit(benchmark::kMillisecond);

void BM_CompareMeasuredData(benchmark::State& state) {
  const FlumeRecord& flume = DefaultFlume();
  const MeasuredPointList shuffled = ShuffledPoints();
  const EngineContext ctx = Quiet();
  for (auto _ : state) {
    state.PauseTiming();
    MeasuredPointList points = shuffled;
    MeasuredComparison cmp;
    state.ResumeTiming();
    SortMeasuredData(points);
    benchmark::DoNotOptimize(ComputeMeasuredComparison(cmp, flume, points, ctx));
  }
}
BENCHMARK(BM_CompareMeasuredData)->Unit(benchmark::kMillisecond);

}  // namespace
