#pragma once
// The short summary of a flume that the open dialog shows for the file under
// the selection and the database import shows for the selected record: name,
// revision, description, the three sections by their key dimension, the sill
// height and the discharge range.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "model/FlumeFile.h"
#include "model/FlumeRecord.h"

namespace trovalin {

// The value lines, by the number of the label that shows each: 0 name line,
// 1 revision line, 2 description, 3 approach section, 4 control section,
// 5 sill height, 6 tailwater section, 7 discharge range.
enum SummaryLine : int {
  SummaryName = 0,
  SummaryRevision = 1,
  SummaryDescription = 2,
  SummaryApproach = 3,
  SummaryControl = 4,
  SummarySill = 5,
  SummaryTailwater = 6,
  SummaryDischarge = 7,
};
using SummaryLines = std::array<std::string, 8>;

// The dimension that names a section's size (bottom width, diameter or focus,
// or D1 by shape), as the summaries show it: passed through its text in the
// general number form (7 significant digits) and read back. Nothing for a shape
// code outside 1..14, which has no key dimension.
std::optional<float> SectionKeyDimension(int shapeCode, float bottomWidth, float diameterOrFocus, float d1);
// The same dimension as a text in the general number form with the decimal
// separator (FormatGeneral); empty for a shape code outside 1..14.
std::string GetSectionKeyDimension(int16_t shapeCode, float bottomWidth, float diameterOrFocus, float d1);

// "<shape name>, <factor x key dimension> <unit abbreviation>", the number with
// "#####0.000" trimmed. Throws std::out_of_range for a shape or unit code that
// indexes no table entry.
std::string SummarySectionText(int shapeCode, float keyDimensionMetres, int lengthUnit);
// "<factor x metres> <unit abbreviation>".
std::string SummaryLengthText(float metres, int lengthUnit);
// "<factor x Qmin> - <factor x Qmax> <discharge unit name>".
std::string SummaryDischargeText(float qmin, float qmax, int dischargeUnit);

// What the open dialog shows for a path.
struct FlumeFileSummary {
  enum State {
    Hidden,    // no such file: every summary label is hidden
    Kept,      // the file could not be read: the labels keep what they showed
    NotValid,  // not a flume file (or one whose codes index nothing): only the description line, "Not a valid flume file"
    Shown,     // all thirteen labels, with Lines
  };
  State Kind = Hidden;
  SummaryLines Lines;
};

inline constexpr const char* kNotValidFlumeFileText = "Not a valid flume file";

// The summary of a flume read from a file, in the units saved with that flume
// (its own LengthUnitCode and DischargeUnitCode, not the display units). A
// record whose shape or unit codes index nothing gives NotValid.
FlumeFileSummary SummarizeFlumeRecord(const FlumeRecord& flume);

// The summary of the file at `path`, read with the flume-file reader into a
// scratch record (never the open flume): Hidden when no such file exists, Kept
// when its bytes cannot be read, NotValid for a version of 0 or below or a
// damaged record, else the record's summary (a newer version included). The
// reader is kept silent, as the summary follows the cursor through a folder;
// `depth` is the tailwater step it is handed (see ReadFlumeRecord).
FlumeFileSummary ReadFlumeFileSummary(const std::string& path, TailwaterDepthFunction depth);

}  // namespace trovalin
