#pragma once
// The current display units. A shown value is the stored SI value times the factor.
#include <cstdint>
#include <string>

namespace trovalin {

struct DisplayUnits {
  int16_t LengthUnit = 0;      // 0..4
  int16_t DischargeUnit = 0;   // 0..10
  int16_t VelocityUnit = 0;    // 0..1
  float LengthFactor = 1;
  float DischargeFactor = 1;
  float VelocityFactor = 1;
};

DisplayUnits& Units();

bool IsValidLengthUnit(int code);
bool IsValidDischargeUnit(int code);
bool IsValidVelocityUnit(int code);

// The only writer of the three factors. Codes are checked by the caller.
void SetUnitFactors(int16_t lengthCode, int16_t velocityCode, int16_t dischargeCode);

// Display <-> stored conversions with the current factors, in 32-bit floats.
float LengthToDisplay(float metres);
float LengthFromDisplay(float shown);
float DischargeToDisplay(float cms);
float DischargeFromDisplay(float shown);
float VelocityToDisplay(float mps);
float VelocityFromDisplay(float shown);

const std::string& LengthAbbrev();
const std::string& DischargeAbbrev();

}  // namespace trovalin
