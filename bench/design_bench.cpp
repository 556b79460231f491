// The whole alternative-design search of the default flume, bounds, candidates,
// reviews and the refinement of the acceptable range included, at the window's
// default increment of 1 cm.
#include <benchmark/benchmark.h>

#include "QuietSearchHost.h"
#include "design/AlternativeDesigns.h"
#include "model/FlumeRecord.h"
#include "support/NewFlume.h"

namespace {

using namespace trovalin;

void SearchDefaultFlume(benchmark::State& st, FlumeRecord flume) {
  bench::QuietSearchHost host;
  const EngineContext ctx = MakeEngineContext(false);
  std::size_t rows = 0;
  for (auto _ : st) {
    DesignSearchState state;
    state.WorkingFlume = flume;
    state.SearchIncrement = 0.01f;
    BuildAlternativeDesigns(state, host, ctx);
    rows = state.Candidates.size();
    benchmark::DoNotOptimize(state.Candidates.data());
  }
  st.counters["rows"] = static_cast<double>(rows);
}

void BM_SearchDefaultFlume(benchmark::State& st) { SearchDefaultFlume(st, test::NewFlume()); }
BENCHMARK(BM_SearchDefaultFlume)->Unit(benchmark::kMillisecond);

// With tailwater and a bed drop, so both special designs are searched for.
void BM_SearchWithTailwaterAndDrop(benchmark::State& st) {
  FlumeRecord f = test::NewFlume();
  f.BedDrop = 0.3f;
  f.TailwaterAtQmax = 0.85f;
  f.TailwaterAtQmin = 0.35f;
  f.ChannelDepth = 1.2f;
  SearchDefaultFlume(st, f);
}
BENCHMARK(BM_SearchWithTailwaterAndDrop)->Unit(benchmark::kMillisecond);

}  // namespace
