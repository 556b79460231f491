#pragma once
// The designs window's rules and texts without a screen: the increment it
// starts with and how a typed increment is committed, which contraction
// methods a flume offers, the cells of the review grid, and the 153-column
// "Design Alternatives Report" with its footer and its printed pages.
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "design/AlternativeDesigns.h"
#include "model/FlumeRecord.h"

namespace trovalin {

// Criteria in the order of the grid's and the report's six columns: Froude
// number, freeboard, tailwater at Qmax and Qmin, accuracy at Qmax and Qmin.
inline constexpr int kCriteriaDisplayOrder[6] = {6, 1, 4, 5, 2, 3};

// The increment a flume without one starts with, by the display length unit:
// the unit of the increment box and the value in it.
struct DefaultIncrement {
  int16_t Unit;
  float Shown;
};
DefaultIncrement DefaultIncrementFor(int16_t lengthUnit);

// The window's activation: the increment and its unit from the flume, or the
// length unit's default when the flume has none (unit -1) or a stored one is
// out of range; both are written back into the flume.
void TakeSearchIncrement(FlumeRecord& flume, int16_t lengthUnit, DesignSearchState& state);

// The increment box's text: the increment in the box's unit.
std::string IncrementText(float metres, int16_t unit);

// Commits a typed increment (the box's unit). 0, negative or unreadable
// keeps the previous one silently; more than half the channel depth keeps it
// with `message` set. A changed increment clears the list.
void CommitIncrement(DesignSearchState& state, const std::string& typed, std::string& message);
inline constexpr const char* kIncrementTooLarge = "Design evaluation increment cannot exceed half the channel depth.";

// Which of the four methods the flume offers, and the one the window selects:
// the stored one, or side contraction where the stored one is not offered.
struct MethodChoice {
  bool Enabled[5] = {false, false, false, false, false};  // 1..4
  int16_t Selected = 1;
};
MethodChoice MethodsFor(const FlumeRecord& flume);

// "Minimum" on the first row whose submergence protection is below 1 % of its
// tailwater at Qmax, "Maximum" on the last whose extra freeboard is.
void ApplyEndComments(std::vector<DesignAlternative>& candidates);

// The grid's heading cells, each a few lines joined by CR LF; column 2 by the
// control shape, column 1 by the crest.
std::vector<std::string> AlternativesGridHeadings(const FlumeRecord& flume);
// The 15 cells of candidate `row` (0-based), the width column by the working
// flume's control shape.
std::vector<std::string> AlternativesGridRow(const DesignAlternative& c, const FlumeRecord& working);

// The report's heading lines (each 153 characters) and the rule.
struct AlternativesTableHeader {
  std::string Line1, Line2, Line3, UnitLine, Rule;
};
AlternativesTableHeader GetAlternativesTableHeader();
// One row; empty for an index past the list.
std::string FormatAlternativeRow(const std::vector<DesignAlternative>& candidates, std::size_t index,
                                 const FlumeRecord& working);
// The footer: method and increment as the window shows them.
std::string FormatDesignSearchSettings(const FlumeRecord& working, const std::string& incrementText,
                                       int16_t incrementUnit);
// The whole report as it is copied and written to disk.
std::string BuildAlternativesReport(const FlumeRecord& current, const DesignSearchState& state, std::time_t printedAt);

// The printed report, page by page: `linesPerPage` from the printer (at
// least 19 keeps a row on every page); each page a list of lines.
std::vector<std::vector<std::string>> PaginateAlternativesReport(const FlumeRecord& current,
                                                                 const DesignSearchState& state,
                                                                 std::time_t printedAt, int linesPerPage);

}  // namespace trovalin
