#pragma once
// The ditchrider's table: the discharge of every gage reading over the head
// range laid out in rows of ten readings, the reading of a row found by its
// leading digits and the column by its last. Readings are heads, or distances
// along a sloping gage wall. Its computation, its layout, the increment rules
// and its texts; the window only shows them.
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "hydraulics/EngineContext.h"
#include "hydraulics/HydraulicPoint.h"
#include "model/FlumeRecord.h"

namespace trovalin {

struct UserInterface;

struct DitchTableData {
  float DitchIncrement = 0;     // column increment, m; a power of ten in display units
  float DitchSlope = 0;         // gage slope Z, horizontal per vertical
  float LastAcceptedSlope = 0;  // the last slope taken from the Z box
  bool ShowSlopeDistances = false;
  float SlopeFactor = 1;        // sqrt(Z^2 + 1) with slope distances, else 1
  float DitchFirstHead = 0, DitchLastHead = 0;
  RatingRowList DitchRows;
  ConditionFlags DitchConditions{};
  std::string IncrementText;    // the column-increment box: the increment in display units
  std::string DitchHeadFormat = "########0";
  std::string DitchDischargeFormat = "##0.00";
  float SecondsPerPoint = 0;    // as last measured; 0 until the first computation
  bool DitchTableComputed = false;
  std::string HeadingCaption;   // "Discharges in " and the discharge unit
  float HeadMin = 0, HeadMax = 0;  // the head range the table was computed for, m

  // The vertical head between two columns.
  float HeadStep() const { return DitchIncrement / SlopeFactor; }
  // Slope distances are shown (the box ticked and a slope that is not 0).
  bool SlopeLines() const { return ShowSlopeDistances && DitchSlope != 0; }
};

// First and last row readings (heads, m) and the row count for a head step.
void GetDitchTableLayout(float step, float headMin, float headMax, float& firstRowHead, float& lastRowHead,
                         int32_t& rowCount);

// False, after "A lower increment setting would exceed the capacity of the
// spreadsheet used to display the results.", when the increment itself taken as
// head step gives more than 2000 rows.
bool CheckDitchIncrementCapacity(float increment, float headMin, float headMax, UserInterface& ui);

// The spin button: up multiplies the increment by ten (refused silently at or
// past the head range), down divides it (refused by CheckDitchIncrementCapacity).
// True when the increment changed; the increment text and `flume` follow it.
bool StepDitchIncrement(DitchTableData& d, bool up, float headMin, float headMax, FlumeRecord& flume,
                        UserInterface& ui);

// The "Show Slope Distances" box: stored in the flume; the table goes stale
// unless the box is ticked while the slope is 0.
void SetShowSlopeDistances(DitchTableData& d, bool ticked, FlumeRecord& flume);

// The Z box's commit: true when the table must be computed again.
bool CommitGageSlope(DitchTableData& d, const std::string& text, FlumeRecord& flume, std::string& shownText);

enum class DitchOutcome { AlreadyComputed, Computed, TooLarge, Declined, Failed };

// Computes the table unless it is current: the first and last head, a timed
// trial of 100 points when no speed is known, the size refusal (3276 rows or
// more), the long-computation question (10 s or more), then every head.
// `computeRows` runs the rating computation (ComputeRatingTable of kind 0);
// `progressHost` is what shows the real computation's progress.
using DitchRowComputer = std::function<void(float first, float last, float step, Flag16& computed,
                                            RatingRowList& rows, ConditionFlags& conditions, bool trial)>;
DitchOutcome ComputeDitchTable(DitchTableData& d, float headMin, float headMax, UserInterface& ui,
                               const DitchRowComputer& computeRows);
// The rating computation of the program's engine, as ComputeDitchTable needs it.
DitchRowComputer EngineDitchRows(const FlumeRecord& flume, const EngineContext& ctx);

// Index of the first cell of row 1 in DitchRows (may be below 1).
int32_t DitchFirstCellIndex(const DitchTableData& d);
// The label of row r (1-based), in display units (a distance with slope distances).
float DitchRowLabel(const DitchTableData& d, int32_t r);
// The column head text of column c (1..10).
std::string DitchColumnHead(const DitchTableData& d, int c);
// Sets DitchHeadFormat and DitchDischargeFormat as the grid fill does.
void TakeDitchFormats(DitchTableData& d);
// The head format that a column-increment text gives ("0.001" -> "########0.00").
std::string DitchHeadFormatFor(const std::string& incrementText);

// The grid's corner text (its lines joined by CR LF).
std::string DitchGridCorner(const DitchTableData& d);
// One grid row: the label, then ten cells; k advances by 10.
std::string FormatDitchGridRow(const DitchTableData& d, float label, int32_t& k);
// One text row in layout 1 (90 characters) or 2; k advances by 10.
std::string FormatDitchTextRow(const DitchTableData& d, float label, int32_t& k, int16_t layout);
void BuildDitchTableHeader(const DitchTableData& d, int16_t layout, std::string& line1, std::string& line2,
                           std::string& line3, std::string& line4, std::string& rule);
std::string BuildDitchTableText(const DitchTableData& d, const FlumeRecord& flume, std::time_t printedAt);
std::string BuildDitchTableTabText(const DitchTableData& d, const FlumeRecord& flume, std::time_t printedAt);
// The printout, page by page (landscape pages open with three more empty lines).
std::vector<std::vector<std::string>> PaginateDitchTable(const DitchTableData& d, const FlumeRecord& flume,
                                                         int linesPerPage, bool landscape, std::time_t printedAt);
// The row count of the table computed (or to be computed) for the range.
int32_t DitchRowCount(const DitchTableData& d, float headMin, float headMax);

// The warnings of grid cell (row, column): the point's own ("Warning messages
// for this flow") when it is flagged, else the table's.
void DitchCellWarnings(const DitchTableData& d, int32_t row, int32_t column, std::string& heading,
                       std::string& text);

}  // namespace trovalin
