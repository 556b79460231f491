/*
 * Owns the one program-wide table object and fills it. Tables() gives every caller the same
 * function-local static, whose fields hold the struct's defaults until InitGlobalTables writes the
 * separator, names, unit factors, materials, gage devices, messages and display defaults into it,
 * and last clears the undo storage of Document(). Texts that show a decimal number, such as the
 * gage-device and message texts, get the separator passed in at the time of the call. NumberFormat
 * reads DecimalSeparator anew on each call, so a later change to it reaches formatted numbers but
 * not these texts.
 */
#include "model/GlobalTables.h"

#include "model/Document.h"

namespace trovalin {

GlobalTables& Tables() {
  // Built on the first call and kept until the program ends; C++ constructs it only once even if
  // two threads make that first call together.
  static GlobalTables tables;
  return tables;
}

void InitGlobalTables(char decimalSeparator) {
  GlobalTables& t = Tables();
  t.DecimalSeparator = decimalSeparator;
  const std::string sep(1, decimalSeparator);

  const char* shapes[] = {"Simple Trapezoid",   "Rectangular",         "VShaped",
                          "Circle",             "U-Shaped",            "Parabola",
                          "Complex Trapezoid",  "Trapezoid In Circle", "Trapezoid In U-Shape",
                          "Trapezoid In Parabola", "Sill In Circle",   "Sill In U-Shape",
                          "Sill In Parabola",   "V-Shape In Rectangle"};
  // Shape codes start at 1, so code i takes the array's entry i - 1: code 4, for one, is "Circle".
  for (int i = 1; i <= 14; ++i) t.ShapeNames[i] = shapes[i - 1];

  t.SectionNames[0] = "Approach";
  t.SectionNames[1] = "Control";
  t.SectionNames[2] = "Tailwater";

  t.CrestTypeNames[1] = "Stationary Crest";
  t.CrestTypeNames[2] = "Movable Crest";

  t.ContractionMethodNames[1] = "Raise or Lower Sill Height";
  t.ContractionMethodNames[2] = "Raise or Lower Entire Section";
  t.ContractionMethodNames[3] = "Raise or Lower Inner Section";
  t.ContractionMethodNames[4] = "Vary Side Contraction";

  const char* lengthNames[] = {"meters", "feet", "millimeters", "inches", "centimeters"};
  const char* lengthAbbrevs[] = {"m", "ft", "mm", "in", "cm"};
  for (int i = 0; i <= 4; ++i) {
    t.LengthUnitNames[i] = lengthNames[i];
    t.LengthUnitAbbrevs[i] = lengthAbbrevs[i];
  }
  // Each factor turns metres into the unit by multiplying: one foot is 0.3048 m, so 1 m shows as
  // about 3.28084 ft, and 12 / 0.3048 gives about 39.3701 in.
  t.LengthFactors[0] = 1;
  t.LengthFactors[1] = static_cast<float>(1 / 0.3048);
  t.LengthFactors[2] = 1000;
  t.LengthFactors[3] = static_cast<float>(12 / 0.3048);
  t.LengthFactors[4] = 100;

  const char* dischargeNames[] = {"cu. m/s",         "liters/s",        "cu. ft/s",        "gpm",
                                  "ac-ft/hr",        "AZ miner's inch", "ID miner's inch", "CO miner's inch",
                                  "Megaliters/hr",   "mgd",             "Megaliters/day"};
  const char* dischargeAbbrevs[] = {"m^3/s",  "L/s",    "cfs",   "gpm", "ac-ft/hr", "MI(AZ)",
                                    "MI(ID)", "MI(CO)", "ML/hr", "mgd", "ML/day"};
  for (int i = 0; i <= 10; ++i) {
    t.DischargeUnitNames[i] = dischargeNames[i];
    t.DischargeUnitAbbrevs[i] = dischargeAbbrevs[i];
  }
  // Each factor built from another reads that one back as a stored 32-bit float.
  auto& q = t.DischargeFactors;
  q[0] = 1;
  q[1] = 1000;
  // Cubic feet in a cubic metre, about 35.3147; codes 3 to 7 scale this stored value.
  q[2] = static_cast<float>(1 / (0.3048 * 0.3048 * 0.3048));
  // 7.48052 US gallons per cubic foot, times 60 seconds: about 15850 gpm for 1 m^3/s.
  q[3] = static_cast<float>(q[2] * 7.48052 * 60);
  // 3600 seconds an hour over 43560 square feet an acre gives about 2.9186 ac-ft/hr.
  q[4] = static_cast<float>(q[2] * 3600 / 43560);
  // The three miner's inches count 40, 50 and 38.4 to the cubic foot per second.
  q[5] = static_cast<float>(q[2] * 40);
  q[6] = static_cast<float>(q[2] * 50);
  q[7] = static_cast<float>(q[2] * 38.4);
  // A cubic decimetre is a litre, so 1 m^3/s is 3.6 ML an hour.
  q[8] = static_cast<float>(0.1 * 0.1 * 0.1 * 3600);
  // Gallons a minute times 1440 minutes a day, in millions: about 22.824 mgd.
  q[9] = static_cast<float>(q[3] * 60.0 * 24.0 / 1000000.0);
  q[10] = static_cast<float>(q[8] * 24.0);

  t.VelocityUnitNames[0] = "m/s";
  t.VelocityUnitNames[1] = "ft/s";
  t.VelocityFactors[0] = 1;
  t.VelocityFactors[1] = static_cast<float>(1 / 0.3048);

  t.TimeUnitSeconds[0] = 1;
  t.TimeUnitSeconds[1] = 60;
  t.TimeUnitSeconds[2] = 3600;
  t.TimeUnitSeconds[3] = 86400;
  t.TimeUnitNames[0] = "second";
  t.TimeUnitNames[1] = "minute";
  t.TimeUnitNames[2] = "hour";
  t.TimeUnitNames[3] = "day";

  // Seven built-in materials at 0..6; RoughnessHeights gives each one's height at the same index,
  // so both lists must keep the same order and length.
  t.LiningMaterials = {"Glass", "Metal - smooth", "Metal - rough", "Wood",
                       "Concrete - smooth", "Concrete - rough", "Fiberglass - gel coat"};
  t.LastStandardMaterial = 6;
  t.RoughnessHeights = {0.000005f, 0.00006f, 0.0005f, 0.0005f, 0.00015f, 0.0015f, 0.00028f};

  // Ten devices, each paired by index with its error in GageErrors; with ',' as separator the
  // third reads "Staff gage, Fr < 0,1".
  t.GageDevices = {"Point gage in stilling well",
                   "Dipstick in stilling well",
                   "Staff gage, Fr < 0" + sep + "1",
                   "Staff gage in stilling well, Fr=0" + sep + "2",
                   "Staff gage in stilling well, Fr=0" + sep + "5",
                   "Staff gage without stilling well, Fr=0" + sep + "2",
                   "Staff gage without stilling well, Fr=0" + sep + "5",
                   "Pressure bulb and recorder",
                   "Bubble gage and recorder",
                   "Float and recorder in stilling well"};
  t.GageErrors = {0.0001f, 0.001f, 0.004f, 0.005f, 0.007f, 0.007f, 0.015f, 0.02f, 0.01f, 0.005f};

  t.TailwaterMethodNames[0] = "Manning's equation using n and S";
  t.TailwaterMethodNames[1] = "Manning's equation using one Q-y2 measurement";
  t.TailwaterMethodNames[2] = "Power curve using 2 Q-y2 measurements";
  t.TailwaterMethodNames[3] = "Power curve with offset using 3 Q-y2 measurements";
  t.TailwaterMethodNames[4] = "Linear interpolation of Q-y2 lookup table";

  auto& m = t.HydraulicMessages;
  m[1] = "Froude number exceeds 0" + sep + "5 at the gage.";
  m[2] = "FATAL: Approach area too small compared to control area.";
  m[3] = "FATAL: Maximum allowable tailwater depth is zero or less.";
  m[4] = "FATAL: Tailwater area too small compared to control area.";
  m[5] = "Upstream energy head / control section length is less than 0" + sep + "07.";
  m[6] = "Upstream energy head / control section length exceeds 0" + sep + "7.";
  // Message 7 copies message 2's text, so m[2] must be set first.
  m[7] = m[2];
  m[8] = "FATAL: Head is zero.  This is not allowed.";
  m[9] = "FATAL: Discharge is zero.  This is not allowed.";
  m[10] = "Converging section is too short (ramp is too steep).";
  m[11] = "Converging section may be too long (ramp is too flat).";
  m[12] = "Gage is too close to converging section and/or throat.";
  m[13] = "Diverging transition ramp is too flat.";
  m[14] = "Upstream energy head exceeds channel depth.";
  m[15] = "FATAL: Lowering movable weir sill too much.  Try reducing sill radius.";
  m[16] = "FATAL: Movable weir water depth must be over 1" + sep + "5 * sill radius.";
  m[17] = "FATAL: Approach channel water level exceeds 0" + sep + "9 times diameter.";
  m[18] = "FATAL: Control section water level exceeds 0" + sep + "9 times diameter.";
  m[19] = "Tailwater channel water level limited to 0" + sep + "9 times diameter.";
  m[20] = "FATAL: Upstream water level exceeds top of circular control section.";
  m[21] = "FATAL: Submergence exceeds modular limit.  Critical flow will not occur.";
  m[22] = "Converging section is too short (side contraction is too abrupt).";
  m[23] = "Converging section may be too long (side contraction is too flat).";
  m[24] = "For width-contracted flumes, L/W >= 0.75 is recommended for throat section.";

  t.SuggestionTexts.Fill(std::string());

  const int16_t colors[] = {9, 12, 2, 0, 5, 6, 16, 1, 4, 8, 3, 13, 10, 14, 11};
  // Ratings 1..15 take their colours from the array's entries 0..14.
  for (int i = 1; i <= 15; ++i) t.RatingGraphColors[i] = colors[i - 1];

  t.QuoteChar = '"';
  t.DefaultNumberFormat = "#####0.####";
  t.MissingValueText = "---";

  ClearUndoStorage(Document());
}

}  // namespace trovalin
