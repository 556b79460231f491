#pragma once
// The rating graph: up to three quantities of the standard table against
// discharge, two on the left axis and one on the right, drawn in two passes
// (the rows without warnings, then the flagged rows with their neighbours
// dashed). Built as a graph description; the window only shows it.
#include <array>
#include <cstdint>
#include <string>

#include "hydraulics/HydraulicPoint.h"
#include "model/FlumeRecord.h"
#include "platform/GraphKit.h"

namespace trovalin {

constexpr int kRatingGraphQuantities = 14;  // list indexes 1..14; 0 is "None"

// Texts of quantity i (0..14): the list text, the legend text and the axis
// title (lines separated by line feeds), with the current display units.
std::string RatingGraphListText(int index);
std::string RatingGraphLegendText(int index);
std::string RatingGraphAxisTitle(int index);
// The shown value of quantity i (1..14) of a row.
double RatingGraphValue(int index, const RatingRow& row);
int RatingGraphColour(int index);

// The three lists (0, 1 left, 2 right) with their accepted choices.
struct RatingGraphChoices {
  std::array<int, 3> Items{1, 0, 0};
  bool SyncAxes = false;
};

// A new choice in list `list`: refused (false, the choice kept) when the
// quantity is already chosen in another list or when both left lists would be
// "None"; otherwise taken.
bool ChooseRatingGraphItem(RatingGraphChoices& choices, int list, int index);

enum class GraphResult { NotDrawn, FatalText, Drawn };

// Draws the graph of `rows` into `view`. A table with a fatal condition draws
// nothing and gives FatalText (the caller shows kFatalTableText); no chosen
// quantity gives NotDrawn.
GraphResult BuildRatingGraph(GraphPicture& view, const FlumeRecord& flume, const RatingRowList& rows,
                             const ConditionFlags& tableConditions, const RatingGraphChoices& choices,
                             bool printing);

}  // namespace trovalin
