#pragma once
// The full design review of a flume and the data block of one cross-section,
// as plain text with CR LF line ends for the report window.
#include <cstdint>
#include <ctime>
#include <string>

#include "hydraulics/EngineContext.h"
#include "model/FlumeRecord.h"

namespace trovalin {

// The "Flume Design Review": verdict, every design requirement with its
// improvement lines, the hydraulic warnings, the control section, the design
// criteria and discharges, the uncertainty of totalized flow and construction
// notes. Never fails: a failure anywhere gives kDesignReviewFailedText
// (DesignReview.h) in place of the whole report. A totalizing interval of 0
// is set to 1 second in `flume`; unknown time-unit codes are read as seconds.
std::string BuildDesignReviewReport(FlumeRecord& flume, const EngineContext& ctx, std::time_t printedAt);
// Now, on the program's context.
std::string BuildDesignReviewReport(FlumeRecord& flume);

// The section's shape and dimensions in display units, headed by its name;
// no line end after the last line. `sectionIndex` 0 approach, 1 control,
// 2 tailwater.
std::string BuildSectionDataReport(const CrossSection& section, int16_t sectionIndex);

}  // namespace trovalin
