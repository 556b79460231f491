#pragma once
// Shared set-up of the rating tests: the global tables with a chosen decimal
// separator and metric units, rows built by hand, and number texts written
// with "." turned into the separator in force.
#include <string>

#include "hydraulics/HydraulicPoint.h"
#include "model/AppState.h"
#include "model/GlobalTables.h"
#include "model/Units.h"

namespace trovalin::ratingtest {

inline void UseTables(char separator, int16_t length = 0, int16_t discharge = 0, int16_t velocity = 0) {
  InitGlobalTables(separator);
  Units().LengthUnit = length;
  Units().DischargeUnit = discharge;
  Units().VelocityUnit = velocity;
  SetUnitFactors(length, velocity, discharge);
  App().UserName = "Tester";
  App().VersionCaption = "Trovalin 1.06.0006";
}

// A number text as the program writes it with the separator in force.
inline std::string Num(std::string text) {
  for (char& c : text) {
    if (c == '.') c = Tables().DecimalSeparator;
  }
  return text;
}

inline RatingRow Row(float head, float discharge) {
  RatingRow r;
  r.HeadAtGage = head;
  r.Discharge = discharge;
  return r;
}

inline RatingRow Flagged(RatingRow r, std::initializer_list<int> codes, bool fatal) {
  for (int c : codes) r.Conditions[c] = -1;
  r.FatalFlag = fatal ? -1 : 0;
  r.WarningFlag = fatal ? 0 : -1;
  return r;
}

}  // namespace trovalin::ratingtest
