#pragma once
// Measured points against the theoretical rating: the entry rules of a point,
// the sort, the comparison (the rating at every measured head and a curve over
// their range), the comparison table in its grid and text forms, and the graph
// of the points over the curve.
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "hydraulics/EngineContext.h"
#include "hydraulics/HydraulicPoint.h"
#include "model/FlumeRecord.h"
#include "platform/RangeArray.h"
#include "platform/GraphKit.h"
#include "rating/RatingGraph.h"

namespace trovalin {

// The nineteen column boxes: 0 unticked, 1 ticked, 2 greyed (0..4 and 18 always on).
using MeasuredColumnBoxes = RangeArray<int16_t, 0, 18>;
MeasuredColumnBoxes DefaultMeasuredColumnBoxes();
int16_t CountMeasuredColumns(const MeasuredColumnBoxes& boxes);
int32_t GetMeasuredColumnMask(const MeasuredColumnBoxes& boxes);
// Boxes from the mask as the activation ticks them (0 keeps the boxes as they are).
void ApplyMeasuredColumnMask(int32_t mask, MeasuredColumnBoxes& boxes);

// Sorts by head, ascending; points of equal heads keep their order, and a
// point whose head is no number goes last.
void SortMeasuredData(MeasuredPointList& points);

// The value an entered cell text stores, in display units: the text read with
// the separator in force (0 when it is no number), a negative value replaced by
// the value before the edit, then rounded to the three decimals it is shown
// with. `shownText` is what the cell then shows.
float RoundMeasuredEntry(const std::string& text, float valueBeforeEdit, std::string& shownText);

struct MeasuredComparison {
  bool ComparisonComputed = false;
  bool ComparisonGridFilled = false;
  bool ComparisonGraphDrawn = false;
  RatingRowList PointRows;
  ConditionFlags PointConditions{};
  RatingRowList CurveRows;
  ConditionFlags CurveConditions{};
  std::string ComparisonDischargeFormat = "##0.00";
};

// Computes the comparison unless it is current. False (nothing computed) when
// no measured head is above 0. The points are expected sorted by head.
bool ComputeMeasuredComparison(MeasuredComparison& cmp, const FlumeRecord& flume, const MeasuredPointList& points,
                               const EngineContext& ctx);

struct MeasuredView {
  const MeasuredPointList* Points = nullptr;
  const MeasuredComparison* Comparison = nullptr;
  MeasuredColumnBoxes Boxes = DefaultMeasuredColumnBoxes();
};

std::string BuildComparisonGridHeader(const MeasuredView& view);
void BuildComparisonHeaderLines(const MeasuredView& view, std::string& line1, std::string& line2,
                                std::string& line3);
// Point i (1-based) in grid form (kind 0) or text form (kind 1).
std::string FormatComparisonRow(const MeasuredView& view, int16_t kind, int i);
std::string BuildMeasuredTableText(const MeasuredView& view, const FlumeRecord& flume, std::time_t printedAt);
std::vector<std::vector<std::string>> PaginateMeasuredTable(const MeasuredView& view, const FlumeRecord& flume,
                                                            int linesPerPage, std::time_t printedAt);
// A point whose rating was blocked shows only its head, measured discharge and warnings.
bool IsFailedPoint(const RatingRow& row);

// The graph of the measured points and the theoretical curve; FatalText when a
// measured point raised a fatal condition.
GraphResult BuildMeasuredGraph(GraphPicture& view, const FlumeRecord& flume, const MeasuredView& data, bool printing);

}  // namespace trovalin
