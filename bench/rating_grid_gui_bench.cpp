// The rating table's grid as the user meets it, on the offscreen platform:
//
//  - BM_FirstRatingTableClick/N: a freshly opened Rating Tables window, the
//    click on "Rating Table" for a table of N rows, timed from the click to
//    the painted window: the table computed, the grid filled and painted.
//    Every iteration opens a new window, so each click is a first one.
//  - BM_FillRatingGrid/N: the fill and paint of an N-row grid alone.
//  - BM_ComputeRatingTable/N: the engine's part, the table alone.
//
// Run with --peak-memory[=N] instead, the program starts as the user starts
// it (a flume named on the command line), opens the Rating Tables window,
// shows an N-row table (10 000 by default) and prints its peak resident size.
// Run on one core: taskset -c 0 build/bench/rating_grid_gui_bench
#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "GuiBench.h"
#include "hydraulics/EngineContext.h"
#include "hydraulics/RatingTable.h"
#include "hydraulics/Tailwater.h"
#include "model/AppSettings.h"
#include "model/Document.h"
#include "model/FlumeFileIO.h"
#include "model/GlobalTables.h"
#include "model/Units.h"
#include "platform/UserInterface.h"
#include "rating/gui/RatingForm.h"
#include "shell/Startup.h"
#include "support/NewFlume.h"

namespace {

using namespace trovalin;

// The default flume with a head range of `rows` rows, written to `path` and
// read back, so that it holds the tailwater depths that opening it computes.
bool WriteBenchFlume(const std::string& path, int rows) {
  SilentUserInterface silent;
  FlumeDocument& d = Document();
  d = FlumeDocument{};
  d.CurrentFlume = test::NewFlume();
  FlumeRecord& f = d.CurrentFlume;
  // Tailwater levels from a power curve through two measurements.
  test::SetTailwaterCurve(f, 0.1f, 0.2f, 1.0f, 0.6f);
  f.RatingTableKind = 0;
  f.RatingHeadMin = 0.05f;
  f.RatingHeadIncrement = 0.4f / static_cast<float>(rows);
  f.RatingHeadMax = f.RatingHeadMin + f.RatingHeadIncrement * static_cast<float>(rows - 1);
  d.SavedFlume = d.CurrentFlume;
  d.MeasuredData = d.SavedMeasuredData = EmptyMeasuredData();
  d.CurrentFlumePath = path;
  std::string error;
  const bool written = WriteFlumeFile(error, silent) &&
                       LoadFlumeFile(path, ComputeTailwaterDepth, silent) == FlumeLoadResult::Loaded &&
                       WriteFlumeFile(error, silent);
  if (!written) std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), error.c_str());
  d = FlumeDocument{};
  return written;
}

// The flume of WriteBenchFlume, open as the program opens it.
bool OpenBenchFlume(int rows) {
  static QTemporaryDir folder;
  const std::string path = QDir(folder.path()).filePath("bench.flm").toStdString();
  SilentUserInterface silent;
  if (!WriteBenchFlume(path, rows) || LoadFlumeFile(path, ComputeTailwaterDepth, silent) != FlumeLoadResult::Loaded) {
    return false;
  }
  FlumeDocument& d = Document();
  d.FlumeOpen = true;
  d.FlumeUntitled = false;
  return d.CurrentFlume.TailwaterAtQmin > 0 && d.CurrentFlume.TailwaterAtQmax > 0;
}

QAbstractItemView* Grid(RatingForm* form) { return form->findChild<QAbstractItemView*>("ResultGrid"); }

RatingForm* OpenWindow() {
  RatingForm* form = RatingForm::Instance();
  form->resize(800, 560);
  form->Activate();
  form->show();
  QApplication::processEvents();
  return form;
}

// Counts the paintings of a grid that has rows.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QAbstractItemView* grid) : QObject(grid), grid_(grid) {
    grid->viewport()->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint && grid_->model()->rowCount() > 0) ++paints;
    return false;
  }
  int paints = 0;

 private:
  QAbstractItemView* grid_;
};

// The click on the tab, and the window's pending paintings after it, the
// grid's among them.
void ClickRatingTable(RatingForm* form) {
  QAbstractItemView* grid = Grid(form);
  auto* counter = new PaintCounter(grid);
  form->findChild<QTabWidget*>("SSTab1")->setCurrentIndex(1);
  QApplication::processEvents();
  if (counter->paints == 0) {
    std::fprintf(stderr, "the grid was not painted with its rows\n");
    std::exit(1);
  }
  delete counter;
}

void BM_FirstRatingTableClick(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  if (!OpenBenchFlume(rows)) {
    state.SkipWithError("the flume does not open with its tailwater");
    return;
  }
  int shown = 0;
  for (auto _ : state) {
    RatingForm* form = OpenWindow();
    const auto start = std::chrono::steady_clock::now();
    ClickRatingTable(form);
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    shown = Grid(form)->model()->rowCount();
    RatingForm::Unload();
  }
  state.counters["rows"] = shown;
}
BENCHMARK(BM_FirstRatingTableClick)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);

// The grid filled again from the computed table: a column box clicked and
// the page shown again.
void BM_FillRatingGrid(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  if (!OpenBenchFlume(rows)) {
    state.SkipWithError("the flume does not open with its tailwater");
    return;
  }
  RatingForm* form = OpenWindow();
  ClickRatingTable(form);
  for (auto _ : state) {
    form->Rules().GridFilled = false;
    form->ShowPage(1);
    QApplication::processEvents();
  }
  state.counters["rows"] = Grid(form)->model()->rowCount();
  RatingForm::Unload();
}
BENCHMARK(BM_FillRatingGrid)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The engine's part of the click: the table computed as the window computes it.
void BM_ComputeRatingTable(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  if (!OpenBenchFlume(rows)) {
    state.SkipWithError("the flume does not open with its tailwater");
    return;
  }
  const FlumeRecord& f = Document().CurrentFlume;
  RatingRowList table;
  ConditionFlags conditions{};
  for (auto _ : state) {
    Flag16 computed = kFalse;
    ComputeRatingTable(f, 0, computed, f.RatingHeadMin, f.RatingHeadMax, f.RatingHeadIncrement, table, conditions,
                       MakeEngineContext());
    benchmark::DoNotOptimize(table.Count());
  }
  state.counters["rows"] = table.Count();
}
BENCHMARK(BM_ComputeRatingTable)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

long StatusKilobytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::size_t n = std::strlen(field);
  while (std::getline(status, line)) {
    if (line.compare(0, n, field) == 0) return std::atol(line.c_str() + n);
  }
  return -1;
}

// Start, open, a table of `rows` rows shown: the peak resident size.
int PeakMemory(int rows) {
  QTemporaryDir folder;
  QDir dir(folder.path());
  dir.mkpath("config");
  qputenv("XDG_CONFIG_HOME", dir.filePath("config").toLocal8Bit());
  {
    QFile help(dir.filePath("Trovalin.Hlp"));
    if (!help.open(QIODevice::WriteOnly)) return 1;
    help.write("<html><body><h2><a name=\"1\"></a>Contents</h2><p>Help.</p></body></html>");
    QFile conf(dir.filePath("Trovalin.conf"));
    if (!conf.open(QIODevice::WriteOnly)) return 1;
    conf.write("[Installation]\nVersion=1.6.0.6\n");
  }
  const std::string flume = dir.filePath("bench.flm").toStdString();
  InitGlobalTables('.');
  if (!WriteBenchFlume(flume, rows)) return 1;
  const long before = StatusKilobytes("VmHWM:");
  if (StartProgram({flume}, folder.path().toStdString()) != 0) return 1;
  QApplication::processEvents();
  RatingForm* form = OpenWindow();
  ClickRatingTable(form);
  QApplication::processEvents();
  const long peak = StatusKilobytes("VmHWM:");
  std::printf("rows shown %d\npeak resident size %.1f MB (%ld kB; %.1f MB before the start)\n",
              Grid(form)->model()->rowCount(), peak / 1024.0, peak, before / 1024.0);
  RatingForm::Unload();
  Document().FlumeOpen = false;
  EndProgram();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  bench::GuiBench gui(argc, argv);
  QApplication::setApplicationName("Trovalin");
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a.rfind("--peak-memory", 0) == 0) {
      const int rows = a.size() > 14 && a[13] == '=' ? std::atoi(a.c_str() + 14) : 10000;
      return PeakMemory(rows > 1 ? rows : 10000);
    }
  }
  InitGlobalTables('.');
  SetUnitFactors(0, 0, 0);
  Settings() = AppSettings{};
  return gui.Run();
}
