// The engine at its own speed inside the program, whatever ran before it.
//
// AVX code that returns without `vzeroupper` leaves the upper vector state in
// use (Qt does, here in its painting: upper_in_use below), and then the
// engine's SSE code runs slower. QtoH and HtoQ clear that state where they
// begin. The engine runs:
//
//  - alone:   the state cleared before each run, as in a test;
//  - dirty:   the state left in use on purpose before each run;
//  - painted: inside this QApplication, a shown window painted and an image
//             filled before each run, nothing cleared by the benchmark.
//
//  - BM_QtoH, BM_HtoQ: one point at the middle of the default flume's range
//    (alone and dirty: a painting before each point would leave the caches
//    cold, which slows a point of 3 us for reasons of its own);
//  - BM_HeadTable, BM_DischargeTable: 10 000-row tables (HtoQ, QtoH each row);
//  - BM_CriticalDepth: the critical-depth solve of HtoQ on its own, which
//    clears nothing: what the dirty state costs the engine's code;
//  - BM_ClearUpperVectorState: the clearing that QtoH and HtoQ pay.
// The counter upper_in_use is 1 where the state was in use as the engine
// began (read with XGETBV where the CPU can tell; -1 where it cannot).
//
// On the project's machine (AMD EPYC with AVX-512, offscreen platform, shared
// with other builds), CPU time, the fastest of 7 repetitions on one core:
//                        alone     dirty    painted
//   BM_QtoH             3.57 us   3.57 us
//   BM_HtoQ             3.51 us   3.55 us
//   BM_HeadTable        39.3 ms   39.0 ms   39.8 ms
//   BM_DischargeTable   40.0 ms   40.5 ms   40.3 ms
//   BM_CriticalDepth    0.32 us   0.45 us              (1.4 to 1.8 times)
//   BM_ClearUpperVectorState 1.9 ns
// and built without the clearing in QtoH and HtoQ, in the same session:
//   BM_QtoH             3.61 us   4.47 us              (1.2 times)
//   BM_HtoQ             3.44 us   5.42 us              (1.6 times)
//   BM_HeadTable        40.9 ms   45.9 ms   44.6 ms    (1.1 times)
//   BM_DischargeTable   41.9 ms   41.0 ms   41.1 ms
// Without the clearing the state stays in use through a whole table; this CPU
// pays less for it than others, on which a 10 000-row table took 4.7 times as
// long inside the program as alone.
// Under Xvfb with QT_QPA_PLATFORM=xcb the clearing gave the same picture.
//
// Run on one core: taskset -c 0 build/bench/vector_state_gui_bench
// --benchmark_repetitions=7 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "BenchFlume.h"
#include "GuiBench.h"
#include "hydraulics/Conditions.h"
#include "hydraulics/EngineContext.h"
#include "hydraulics/HydraulicConstants.h"
#include "hydraulics/RatingEngine.h"
#include "hydraulics/RatingTable.h"
#include "model/GlobalTables.h"
#include "platform/VectorState.h"

namespace {

using namespace trovalin;

enum class Before { Alone, Dirty, Painted };

// A window with the controls the program's windows are made of, shown.
class PaintedWindow {
 public:
  PaintedWindow() : window_(std::make_unique<QWidget>()) {
    auto* layout = new QVBoxLayout(window_.get());
    layout->addWidget(new QLineEdit("0.25"));
    layout->addWidget(new QPushButton("Rating Table"));
    auto* grid = new QTableWidget(40, 6);
    for (int r = 0; r < 40; ++r) {
      for (int c = 0; c < 6; ++c) grid->setItem(r, c, new QTableWidgetItem(QString::number(r * 0.0125 + c, 'f', 4)));
    }
    layout->addWidget(grid);
    window_->resize(640, 480);
    window_->show();
    QApplication::processEvents();
  }
  // Painted at once, as an update of the screen paints it, and an image filled.
  void Paint() {
    window_->repaint();
    QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    benchmark::DoNotOptimize(image.constBits());
  }

 private:
  std::unique_ptr<QWidget> window_;
};

// Made at its first use, and destroyed by main while the application still
// stands: a window left to an exit handler outlives the application and
// crashes the program as it ends.
std::optional<PaintedWindow>* painted = nullptr;

PaintedWindow& Window() {
  if (!painted->has_value()) painted->emplace();
  return **painted;
}

void Prepare(Before before) {
  switch (before) {
    case Before::Alone:
      ClearUpperVectorState();
      break;
    case Before::Dirty:
      DirtyUpperVectorState();
      break;
    case Before::Painted:
      Window().Paint();
      break;
  }
}

void CountUpperState(benchmark::State& state, Before before) {
  Prepare(before);
  const std::optional<bool> inUse = UpperVectorStateInUse();
  state.counters["upper_in_use"] = inUse.has_value() ? (*inUse ? 1 : 0) : -1;
}

EngineContext QuietContext() {
  EngineContext ctx = MakeEngineContext(false);
  ctx.Host = nullptr;
  return ctx;
}

float MiddleDischarge() {
  const FlumeRecord& f = bench::DefaultFlume();
  return (f.Qmin + f.Qmax) / 2;
}

// One point each, the state prepared before every point. Nothing else may
// run between the two: glibc's powf, for one, clears the state as it returns.
template <typename Engine>
void Points(benchmark::State& state, Before before, Engine engine) {
  CountUpperState(state, before);
  for (auto _ : state) {
    Prepare(before);
    benchmark::DoNotOptimize(engine());
  }
}

void BM_QtoH(benchmark::State& state, Before before) {
  const FlumeRecord& flume = bench::DefaultFlume();
  const EngineContext ctx = QuietContext();
  const float Q = MiddleDischarge();
  Points(state, before, [&] { return QtoH(flume, Q, ctx); });
}

void BM_HtoQ(benchmark::State& state, Before before) {
  const FlumeRecord& flume = bench::DefaultFlume();
  const EngineContext ctx = QuietContext();
  const float h1 = QtoH(flume, MiddleDischarge(), ctx).HeadAtGage;
  Points(state, before, [&] { return HtoQ(flume, h1, ctx); });
}

// HtoQ's first pass, without friction: the SSE code as it runs when nothing
// clears the state.
void BM_CriticalDepth(benchmark::State& state, Before before) {
  const FlumeRecord& flume = bench::DefaultFlume();
  const float h1 = QtoH(flume, MiddleDischarge(), QuietContext()).HeadAtGage;
  Points(state, before, [&] {
    float yc = static_cast<float>(0.7 * h1);
    float y1 = 0;
    float H1 = 0;
    Flag16 raised = kFalse;
    ConditionFlags conditions{};
    return SolveCriticalDepthForHead(flume, h1, yc, 1, static_cast<float>(ApproachVelocityCoefficient), 0, raised,
                                     conditions, y1, H1);
  });
}

// A 10 000-row table as the Rating Tables window computes it, after the
// window was painted (or the state prepared) each time.
void Table(benchmark::State& state, Before before, int16_t kind, float min, float max) {
  const FlumeRecord& flume = bench::DefaultFlume();
  const EngineContext ctx = QuietContext();
  constexpr int kRows = 10000;
  const float increment = (max - min) / (kRows - 1);
  CountUpperState(state, before);
  int rowsComputed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    RatingRowList rows;
    ConditionFlags conditions{};
    Flag16 computed = kFalse;
    Prepare(before);
    state.ResumeTiming();
    ComputeRatingTable(flume, kind, computed, min, max, increment, rows, conditions, ctx);
    rowsComputed = rows.Count();
    benchmark::DoNotOptimize(rows);
  }
  if (rowsComputed < kRows - 1) state.SkipWithError("table too short");
  state.counters["rows"] = rowsComputed;
}

void BM_HeadTable(benchmark::State& state, Before before) { Table(state, before, HeadRatingTable, 0.05f, 0.6f); }
void BM_DischargeTable(benchmark::State& state, Before before) {
  Table(state, before, DischargeRatingTable, 0.1f, 1.0f);
}

// The clearing itself, as QtoH and HtoQ pay it on every point.
void BM_ClearUpperVectorState(benchmark::State& state) {
  for (auto _ : state) ClearUpperVectorState();
}
BENCHMARK(BM_ClearUpperVectorState);

// With --benchmark_repetitions, the fastest run counts too ("_min"): on a
// shared machine other work only ever adds time.
double Fastest(const std::vector<double>& runs) { return *std::min_element(runs.begin(), runs.end()); }

// Each engine benchmark alone and dirty; the table painted too. A painting
// before each point would leave the caches cold (it takes 600 us), which slows
// a point of 3 us for reasons of its own; a table of 10 000 rows is hardly
// touched by that.
void Register(const char* name, void (*run)(benchmark::State&, Before), benchmark::TimeUnit unit, bool painted) {
  const std::pair<const char*, Before> ways[] = {
      {"alone", Before::Alone}, {"dirty", Before::Dirty}, {"painted", Before::Painted}};
  for (const auto& [way, before] : ways) {
    if (before == Before::Painted && !painted) continue;
    benchmark::RegisterBenchmark((std::string(name) + "/" + way).c_str(), run, before)
        ->ComputeStatistics("min", Fastest)
        ->Unit(unit);
  }
}

}  // namespace

int main(int argc, char** argv) {
  bench::GuiBench gui(argc, argv);
  std::optional<PaintedWindow> window;
  painted = &window;
  InitGlobalTables('.');
  Register("BM_QtoH", BM_QtoH, benchmark::kMicrosecond, false);
  Register("BM_HtoQ", BM_HtoQ, benchmark::kMicrosecond, false);
  Register("BM_CriticalDepth", BM_CriticalDepth, benchmark::kMicrosecond, false);
  Register("BM_HeadTable", BM_HeadTable, benchmark::kMillisecond, true);
  Register("BM_DischargeTable", BM_DischargeTable, benchmark::kMillisecond, true);
  return gui.Run();
}
