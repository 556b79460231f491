#pragma once
// Changing the display units of the open flume, in the two ways the units
// dialog offers: convert (the stored SI values stay, the shown numbers change)
// or retain the numbers (the stored values are rescaled so that every shown
// number stays and only its unit changes).
#include <cstdint>

#include "model/FlumeRecord.h"

namespace trovalin {

struct UnitChoice {
  int16_t Length = 0;     // 0..4
  int16_t Discharge = 0;  // 0..10
  int16_t Velocity = 0;   // 0..1
  bool operator==(const UnitChoice&) const = default;
};

// The current display units.
UnitChoice CurrentUnitChoice();

// The velocity unit of a length unit's system: feet/second for feet and
// inches, metres/second for metres, millimetres and centimetres.
int16_t VelocityUnitOfLengthUnit(int16_t lengthUnit);

// Makes `chosen` the display units (with their factors) and the units saved
// with `flume`; a new length unit also resets the flume's design-search
// increment unit to "not chosen" (-1), since its step was in the old unit.
// Codes outside their tables are refused with std::out_of_range before
// anything changes.
void ConvertToDisplayUnits(FlumeRecord& flume, const UnitChoice& chosen);

// Multiplies every stored length of `flume` by the ratio of the current to the
// chosen length factor and every stored discharge by that of the discharge
// factors (each ratio rounded to a 32-bit float), so that the numbers shown in
// the chosen units equal those shown now. Slopes, percentages, Manning's n, the
// bed slope, the blank flags and the measured points stay as they are. Does not
// change the display units themselves (ConvertToDisplayUnits does that next).
void RescaleToRetainNumbers(FlumeRecord& flume, const UnitChoice& current, const UnitChoice& chosen);

}  // namespace trovalin
