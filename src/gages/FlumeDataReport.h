#pragma once
// The "Flume Data Report": the general data, the bottom profile and the three
// cross-sections of a flume as text for the report window, lines separated
// by CR LF and no line end after the last.
#include <ctime>
#include <string>

#include "model/FlumeRecord.h"

namespace trovalin {

std::string BuildFlumeDataReport(const FlumeRecord& flume);
// With a fixed printing time, so a text can be compared character by character.
std::string BuildFlumeDataReport(const FlumeRecord& flume, std::time_t printedAt);

}  // namespace trovalin
