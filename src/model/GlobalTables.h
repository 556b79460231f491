#pragma once
// The program's vocabulary, filled once at start-up by InitGlobalTables.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/RangeArray.h"

namespace trovalin {

struct GlobalTables {
  // The user's locale decimal separator; spliced into every number text.
  char DecimalSeparator = '.';

  RangeArray<std::string, 0, 2> SectionNames;
  RangeArray<std::string, 1, 14> ShapeNames;
  RangeArray<std::string, 1, 2> CrestTypeNames;
  RangeArray<std::string, 1, 4> ContractionMethodNames;
  RangeArray<std::string, 0, 4> TailwaterMethodNames;

  RangeArray<std::string, 0, 4> LengthUnitNames;
  RangeArray<std::string, 0, 4> LengthUnitAbbrevs;
  RangeArray<float, 0, 4> LengthFactors;
  RangeArray<std::string, 0, 10> DischargeUnitNames;
  RangeArray<std::string, 0, 10> DischargeUnitAbbrevs;
  RangeArray<float, 0, 10> DischargeFactors;
  RangeArray<std::string, 0, 1> VelocityUnitNames;
  RangeArray<float, 0, 1> VelocityFactors;

  RangeArray<int32_t, 0, 3> TimeUnitSeconds;
  RangeArray<std::string, 0, 3> TimeUnitNames;

  // Entries 0..6 are built in and never change; the property dialogs may add
  // the flume's own material at 7 (and its own device at 10).
  std::vector<std::string> LiningMaterials;
  std::vector<float> RoughnessHeights;
  int16_t LastStandardMaterial = 6;
  std::vector<std::string> GageDevices;
  std::vector<float> GageErrors;

  RangeArray<std::string, 1, 24> HydraulicMessages;
  RangeArray<std::string, 1, 5> SuggestionTexts;
  RangeArray<int16_t, 1, 15> RatingGraphColors;

  char QuoteChar = '"';
  std::string DefaultNumberFormat = "#####0.####";
  std::string MissingValueText = "---";

  RangeArray<std::string, 0, 19> PrinterCalibrationNames;
  RangeArray<float, 0, 19> PrinterCalibrationRatios;
};

GlobalTables& Tables();

// Fills every table; the separator first, because later texts contain it.
void InitGlobalTables(char decimalSeparator);

}  // namespace trovalin
