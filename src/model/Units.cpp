/*
 * Keeps one shared set of display units for the program and converts values between stored SI and
 * display units. Each value is shown by multiplying it by its factor and read back by dividing by
 * the same factor. For example, with LengthFactor 0.5 a stored 4 is shown as 2.
 */
#include "model/Units.h"

#include <stdexcept>

#include "model/GlobalTables.h"

namespace trovalin {

// A function-local static, so it is made on the first call and every caller shares it. It starts
// with every code 0 and every factor 1.
DisplayUnits& Units() {
  static DisplayUnits units;
  return units;
}

bool IsValidLengthUnit(int code) { return code >= 0 && code <= 4; }
bool IsValidDischargeUnit(int code) { return code >= 0 && code <= 10; }
bool IsValidVelocityUnit(int code) { return code >= 0 && code <= 1; }

// Indexes the tables without checking the codes. The unit codes held in Units() are not written
// here, so a caller sets them separately.
void SetUnitFactors(int16_t lengthCode, int16_t velocityCode, int16_t dischargeCode) {
  const GlobalTables& t = Tables();
  DisplayUnits& u = Units();
  u.LengthFactor = t.LengthFactors[lengthCode];
  u.VelocityFactor = t.VelocityFactors[velocityCode];
  u.DischargeFactor = t.DischargeFactors[dischargeCode];
}

float LengthToDisplay(float metres) { return metres * Units().LengthFactor; }
float LengthFromDisplay(float shown) { return shown / Units().LengthFactor; }
float DischargeToDisplay(float cms) { return cms * Units().DischargeFactor; }
float DischargeFromDisplay(float shown) { return shown / Units().DischargeFactor; }
float VelocityToDisplay(float mps) { return mps * Units().VelocityFactor; }
float VelocityFromDisplay(float shown) { return shown / Units().VelocityFactor; }

const std::string& LengthAbbrev() { return Tables().LengthUnitAbbrevs[Units().LengthUnit]; }
const std::string& DischargeAbbrev() { return Tables().DischargeUnitAbbrevs[Units().DischargeUnit]; }

}  // namespace trovalin
