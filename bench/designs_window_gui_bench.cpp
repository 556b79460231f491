// The designs window's search of a flume with 960 candidates in its first
// list, as the user starts it by opening the review tab: the search with its
// status captions and Cancel checks, and the grid filled with the result.
// The search alone, without a window, runs beside it for comparison.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string_view>

#include "GuiBench.h"
#include "QuietSearchHost.h"
#include "design/AlternativeDesigns.h"
#include "design/gui/DesignsForm.h"
#include "model/Document.h"
#include "model/FlumeRecord.h"
#include "model/GlobalTables.h"
#include "model/Units.h"
#include "platform/UserInterface.h"
#include "support/NewFlume.h"
#include "ui/QtUserInterface.h"

namespace {

using namespace trovalin;

// The default flume with tailwater, so the search asks nothing: its sill is
// stepped from 0 to 0.45 m, and the tailwater at Qmin leaves only sills from
// 0.36 to 0.38 m acceptable, so the grid gets a few dozen rows.
FlumeRecord SearchedFlume() {
  InitGlobalTables('.');
  FlumeRecord f = test::NewFlume();
  f.FlumeName = "Default";
  f.Revision = 1;
  f.TailwaterAtQmax = 0.1f;
  f.TailwaterAtQmin = 0.47f;
  return f;
}

// The increment that puts 960 designs in the first list: 958 multiples
// strictly between the two bounds.
float IncrementFor960(const FlumeRecord& f) {
  FlumeRecord first, last;
  SetStationaryCrestBounds(f, first, last);
  bench::QuietSearchHost host;
  std::vector<FlumeRecord> list;
  float increment = (last.SillHeight - first.SillHeight) / 959.0f;
  for (int i = 0; i < 200; ++i) {
    GenerateCandidateDesigns(list, first, last, increment, f, host);
    if (list.size() == 960) break;
    increment *= list.size() > 960 ? 1.0005f : 0.9995f;
  }
  return increment;
}

// The window's host. A box would wait for a user who is not there: one ends
// the run with its text instead.
class NoBoxHost : public QtUserInterface {
 public:
  MessageAnswer Message(std::string_view text, std::string_view, MessageIcon, MessageButtons, int) override {
    std::fprintf(stderr, "The search asked: %.*s\n", static_cast<int>(text.size()), text.data());
    std::exit(1);
  }
};

// Runs `action` on the designs window once it is up, modal, as the program shows it.
void WhenShown(const std::function<void(DesignsForm&)>& action) {
  QTimer::singleShot(0, [action] {
    auto* form = qobject_cast<DesignsForm*>(QApplication::activeModalWidget());
    if (form == nullptr || !form->isVisible()) {
      WhenShown(action);
      return;
    }
    action(*form);
  });
}

void BM_DesignsWindowSearch(benchmark::State& st) {
  FlumeRecord f = SearchedFlume();
  const float increment = IncrementFor960(f);
  f.EvaluationIncrement = increment;
  f.EvaluationIncrementUnit = 4;
  FlumeDocument& d = Document();
  d.CurrentFlume = f;
  d.SavedFlume = f;
  d.MeasuredData = EmptyMeasuredData();
  d.SavedMeasuredData = d.MeasuredData;
  d.FlumeOpen = true;
  NoBoxHost ui;
  SetHost(&ui);
  std::size_t rows = 0;
  WhenShown([&](DesignsForm& form) {
    auto* tabs = form.findChild<QTabWidget*>(QStringLiteral("SSTab1"));
    auto* method = form.findChild<QRadioButton*>(QStringLiteral("SillAdjustOpt_1"));
    for (auto _ : st) {
      // Choosing the method again makes the list stale, as the user would.
      method->click();
      tabs->setCurrentIndex(1);
      st.PauseTiming();
      rows = form.State().Candidates.size();
      tabs->setCurrentIndex(0);
      st.ResumeTiming();
    }
    form.CmdClose_Click();
  });
  // Shown as the Designs command shows it: activated on the open flume first.
  DesignsForm::ShowModal(nullptr);
  SetHost(nullptr);
  st.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_DesignsWindowSearch)->Unit(benchmark::kMillisecond);

void BM_SearchAloneOfTheSameFlume(benchmark::State& st) {
  const FlumeRecord f = SearchedFlume();
  const float increment = IncrementFor960(f);
  bench::QuietSearchHost host;
  const EngineContext ctx = MakeEngineContext(false);
  for (auto _ : st) {
    DesignSearchState state;
    state.WorkingFlume = f;
    state.SearchIncrement = increment;
    BuildAlternativeDesigns(state, host, ctx);
    benchmark::DoNotOptimize(state.Candidates.data());
  }
}
BENCHMARK(BM_SearchAloneOfTheSameFlume)->Unit(benchmark::kMillisecond);

}  // namespace

// Each benchmark runs 2 s at least, unless the command line says otherwise.
int main(int argc, char** argv) {
  bench::GuiBench gui(argc, argv, 2.0);
  return gui.Run();
}
