// The engine's hot paths: one rating point each way on the default flume
// across its design range, and 1000-row tables by head and by discharge.
// The design search and the wall gages call these thousands of times.
#include <benchmark/benchmark.h>

#include "BenchFlume.h"
#include "hydraulics/EngineContext.h"
#include "hydraulics/RatingEngine.h"
#include "hydraulics/RatingTable.h"
#include "model/FlumeRecord.h"
#include "model/GlobalTables.h"
#include "platform/UserInterface.h"

namespace {

using namespace trovalin;

constexpr int kRangeSteps = 20;

using bench::DefaultFlume;

// Silent and without a host, but writing the suggestions as the design
// search does.
EngineContext SearchContext() {
  EngineContext ctx = MakeEngineContext(false);
  ctx.Host = nullptr;
  return ctx;
}

float DischargeAt(int step) {
  const FlumeRecord& f = DefaultFlume();
  return f.Qmin + (f.Qmax - f.Qmin) * static_cast<float>(step) / kRangeSteps;
}

void BM_QtoH(benchmark::State& state) {
  const FlumeRecord& flume = DefaultFlume();
  const EngineContext ctx = SearchContext();
  const float Q = DischargeAt(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(QtoH(flume, Q, ctx));
}
BENCHMARK(BM_QtoH)->DenseRange(0, kRangeSteps);

void BM_HtoQ(benchmark::State& state) {
  const FlumeRecord& flume = DefaultFlume();
  const EngineContext ctx = SearchContext();
  const float h1 = QtoH(flume, DischargeAt(static_cast<int>(state.range(0))), ctx).HeadAtGage;
  for (auto _ : state) benchmark::DoNotOptimize(HtoQ(flume, h1, ctx));
}
BENCHMARK(BM_HtoQ)->DenseRange(0, kRangeSteps);

void RatingTable(benchmark::State& state, int16_t kind, float min, float max) {
  const FlumeRecord& flume = DefaultFlume();
  const EngineContext ctx = SearchContext();
  const float increment = (max - min) / 999;
  for (auto _ : state) {
    RatingRowList rows;
    ConditionFlags conditions{};
    Flag16 computed = kFalse;
    ComputeRatingTable(flume, kind, computed, min, max, increment, rows, conditions, ctx);
    if (rows.Count() < 999) state.SkipWithError("table too short");
    benchmark::DoNotOptimize(rows);
  }
}

void BM_HeadTable1000(benchmark::State& state) { RatingTable(state, HeadRatingTable, 0.05f, 0.6f); }
BENCHMARK(BM_HeadTable1000)->Unit(benchmark::kMillisecond);

void BM_DischargeTable1000(benchmark::State& state) { RatingTable(state, DischargeRatingTable, 0.1f, 1.0f); }
BENCHMARK(BM_DischargeTable1000)->Unit(benchmark::kMillisecond);

}  // namespace
