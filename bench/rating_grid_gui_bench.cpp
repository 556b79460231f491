// The standard rating table's grid: a 1000-row table turned into its grid
// rows and filled into the result grid (a real grid on the offscreen platform),
// which the window must do in well under 100 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTableWidget>
#include <cstdlib>

#include "hydraulics/HydraulicPoint.h"
#include "model/GlobalTables.h"
#include "model/Units.h"
#include "printing/ReportText.h"
#include "rating/RatingTable.h"
#include "rating/gui/RatingOutputs.h"

namespace {

using namespace trovalin;

struct Table {
  RatingRowList rows;
  ConditionFlags conditions{};
  RatingTableView view;
};

Table& ThousandRows() {
  static Table t = [] {
    InitGlobalTables('.');
    SetUnitFactors(0, 0, 0);
    Table table;
    for (int i = 1; i <= 1000; ++i) {
      RatingRow r;
      r.HeadAtGage = 0.001f * static_cast<float>(i);
      r.Discharge = 1.7f * r.HeadAtGage * r.HeadAtGage;
      r.FroudeNumber = 0.3f;
      r.SubmergenceRatio = 0.5f;
      if (i % 97 == 0) {
        r.WarningFlag = -1;
        r.Conditions[5] = -1;
      }
      table.rows.Add(r);
    }
    table.view.Rows = &table.rows;
    table.view.Conditions = &table.conditions;
    for (int b : {2, 3, 4, 13}) table.view.Boxes[b] = 1;
    table.view.DischargeFormat = BuildDischargeFormat(table.rows);
    return table;
  }();
  t.view.Rows = &t.rows;
  t.view.Conditions = &t.conditions;
  return t;
}

void BM_FillRatingGridWithThousandRows(benchmark::State& state) {
  Table& t = ThousandRows();
  QTableWidget grid;
  grid.resize(800, 500);
  for (auto _ : state) {
    std::vector<std::string> rows;
    rows.reserve(1000);
    for (int i = 1; i <= 1000; ++i) rows.push_back(FormatRatingRow(t.view, 0, i));
    FillResultGrid(&grid, BuildRatingGridHeader(t.view), rows, 1, 90, 60);
    benchmark::DoNotOptimize(grid.rowCount());
  }
}
BENCHMARK(BM_FillRatingGridWithThousandRows)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
