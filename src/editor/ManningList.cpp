/*
 * Builds the Manning's n reference list from a fixed table and turns a pick back into the n box's
 * text. ManningNItems walks kRows in order and passes each row to AddNValueListItem. A head gets
 * data 0 and the head picture. A leaf gets the separator and three digits appended to its "n=0"
 * text, data of n in thousandths, and the leaf picture. ManningPickText turns that data back into
 * text, and ManningItemStores checks a pick against a stored n through the same parse as typed
 * input. The tree comes only from each row's level and its place in the order.
 */
#include "editor/ManningList.h"

#include <cmath>

#include "model/GlobalTables.h"
#include "model/NumberFormat.h"

namespace trovalin {
namespace {

// One row of the table; moving a row changes which head its items fall under, since nesting is not
// stored.
struct ManningRow {
  int16_t Level;
  const char* Text;  // a leaf's ends in "n=0"; its digits follow the separator
  float N;           // 0 for a head
};

// Heads carry no n; every item belongs to the nearest head above it of a lower level.
constexpr ManningRow kRows[] = {
    {1, "LINED OR BUILT-UP CHANNELS", 0.0f},
    {2, "Metal", 0.0f},
    {3, "smooth, steel surface, unpainted   n=0", 0.014f},
    {3, "smooth, steel surface, painted     n=0", 0.017f},
    {3, "corrugated   n=0", 0.030f},
    {2, "Cement", 0.0f},
    {3, "neat surface   n=0", 0.013f},
    {3, "mortar   n=0", 0.015f},
    {2, "Wood", 0.0f},
    {3, "planed, untreated   n=0", 0.014f},
    {3, "planed, creosoted   n=0", 0.015f},
    {3, "unplaned   n=0", 0.015f},
    {3, "plank with battens   n=0", 0.018f},
    {2, "Concrete", 0.0f},
    {3, "trowel finished   n=0", 0.015f},
    {3, "float finished   n=0", 0.016f},
    {3, "finished, with gravel on bottom   n=0", 0.020f},
    {3, "unfinished   n=0", 0.020f},
    {3, "gunite, good section   n=0", 0.023f},
    {3, "gunite, wavy section   n=0", 0.025f},
    {3, "with algal growth   n=0", 0.025f},
    {2, "Concrete bottom, with sides of:", 0.0f},
    {3, "dressed stone in mortar   n=0", 0.020f},
    {3, "random stone in mortar   n=0", 0.024f},
    {3, "cement rubble masonry, plastered   n=0", 0.024f},
    {3, "cement rubble masonry   n=0", 0.030f},
    {3, "dry rubble or riprap   n=0", 0.035f},
    {2, "Gravel bottom with sides of:", 0.0f},
    {3, "formed concrete   n=0", 0.025f},
    {3, "random stone in mortar   n=0", 0.026f},
    {3, "dry rubble or riprap   n=0", 0.035f},
    {2, "Masonry", 0.0f},
    {3, "cemented rubble   n=0", 0.030f},
    {3, "dry rubble   n=0", 0.035f},
    {2, "Asphalt", 0.0f},
    {3, "smooth   n=0", 0.015f},
    {3, "rough   n=0", 0.018f},
    {1, "EXCAVATED OR DREDGED CHANNELS", 0.0f},
    {2, "earth, straight and uniform", 0.0f},
    {3, "clean, recently completed   n=0", 0.020f},
    {3, "clean, after weathering   n=0", 0.025f},
    {3, "gravel, uniform section, clean   n=0", 0.030f},
    {3, "with short grass, few weeds   n=0", 0.033f},
    {2, "earth, winding and sluggish", 0.0f},
    {3, "no vegetation   n=0", 0.030f},
    {3, "grass, some weeds   n=0", 0.033f},
    {3, "dense weeds or aquatic plants in deep channels   n=0", 0.040f},
    {3, "earth bottom with rubble sides   n=0", 0.035f},
    {3, "stony bottom and weedy banks   n=0", 0.040f},
    {3, "cobble bottom and clean sides   n=0", 0.050f},
    {2, "Dragline excavated or dredged", 0.0f},
    {3, "no vegetation   n=0", 0.033f},
    {3, "light brush on banks   n=0", 0.060f},
    {2, "Rock cuts", 0.0f},
    {3, "smooth and uniform   n=0", 0.040f},
    {3, "jagged and irregular   n=0", 0.050f},
    {2, "Channels not maintained, weeds and brush uncut", 0.0f},
    {3, "dense weeds, high as flow depth   n=0", 0.120f},
    {3, "clean bottom, brush on sides   n=0", 0.080f},
    {3, "same, highest flow stage   n=0", 0.110f},
    {3, "dense brush, high flow stage   n=0", 0.140f},
    {1, "MINOR NATURAL STREAMS, TOP WIDTH AT Qmax < 30 meters", 0.0f},
    {2, "Mountain streams, no vegetation in channel, steep banks, trees and brush along banks submerged at high stages, bottom with cobbles and large boulders   n=0", 0.070f},
    {2, "Streams on plain", 0.0f},
    {3, "clean, straight, full stage, no rifts or deep pools   n=0", 0.033f},
    {3, "same as above, but more stones and weeds   n=0", 0.040f},
    {1, "CLOSED CONDUITS FLOWING PARTLY FULL, METALLIC", 0.0f},
    {2, "Steel", 0.0f},
    {3, "lockbar and welded   n=0", 0.014f},
    {3, "riveted and spiral   n=0", 0.017f},
    {2, "Wrought iron", 0.0f},
    {3, "black   n=0", 0.015f},
    {3, "galvanized   n=0", 0.017f},
    {2, "Corrugated metal", 0.0f},
    {3, "subdrain   n=0", 0.021f},
    {3, "stormdrain   n=0", 0.030f},
    {1, "CLOSED CONDUITS FLOWING PARTLY FULL, NON-METALLIC", 0.0f},
    {2, "Concrete sewers, with manholes, inlet etc., straight   n=0", 0.017f},
    {2, "Sanitary sewers, coated with sewage slimes, with bends and connections   n=0", 0.016f},
    {2, "Paved invert, sewer, smooth bottom   n=0", 0.020f},
    {2, "Rubble masonry, cemented   n=0", 0.030f},
    {2, "Cement", 0.0f},
    {3, "neat surface   n=0", 0.013f},
    {3, "mortar   n=0", 0.015f},
    {2, "Concrete culvert", 0.0f},
    {3, "straight, free of debris   n=0", 0.013f},
    {3, "with bends, connections, some debris   n=0", 0.014f},
    {2, "Concrete", 0.0f},
    {3, "finished   n=0", 0.014f},
    {3, "unfinished, steel form   n=0", 0.014f},
    {3, "unfinished, smooth wood form   n=0", 0.016f},
    {3, "unfinished, rough wood form   n=0", 0.020f},
};

}  // namespace

void AddNValueListItem(std::vector<ManningListItem>& list, const std::string& text, int16_t level,
                       int16_t pictureKind, float n) {
  ManningListItem item;
  item.Text = text;
  item.Level = level;
  item.PictureKind = pictureKind;
  // Rounding rather than truncating matters because a float such as 0.017f is not exact in binary:
  // whichever side of 0.017 it lies, the data comes out as 17. A head passes 0 and gets data 0.
  item.ItemData = static_cast<int32_t>(std::lround(static_cast<double>(n) * 1000.0));
  list.push_back(std::move(item));
}

std::vector<ManningListItem> ManningNItems() {
  std::vector<ManningListItem> list;
  // One item per row, heads included, so the list has exactly as many items as kRows.
  list.reserve(std::size(kRows));
  for (const ManningRow& row : kRows) {
    // A row with no positive n is listed as a head: no digits are appended and its data stays 0.
    if (row.N <= 0) {
      AddNValueListItem(list, row.Text, row.Level, kManningHeadPicture, 0);
      continue;
    }
    // Worked example: 0.030f gives 30, the string "30", and after padding "030"; appended to
    // "corrugated   n=0" with '.' as the separator it reads "corrugated   n=0.030". The digits
    // come from the rounded value, so the text matches the item's data.
    const long thousandths = std::lround(static_cast<double>(row.N) * 1000.0);
    std::string digits = std::to_string(thousandths);
    digits.insert(0, 3 - digits.size(), '0');
    // The separator is read from Tables() each time the list is built, so the texts follow the
    // separator in force at that moment.
    AddNValueListItem(list, std::string(row.Text) + Tables().DecimalSeparator + digits, row.Level,
                      kManningLeafPicture, row.N);
  }
  return list;
}

std::string ManningPickText(int32_t itemData) {
  // Heads (data 0) and any non-positive data give empty text, so a head pick writes no number.
  if (itemData <= 0) return {};
  // Data 17 becomes 0.017 and is written with three decimals, e.g. "0.017"; the digits always
  // match the leaf's shown text.
  return FormatNumber(itemData / 1000.0, "0.000");
}

// The comparison is exact on floats, so it holds only when parsing the pick's text yields the same
// float as `n`, just as if the text had been typed; a head never matches because its data is 0.
bool ManningItemStores(const ManningListItem& item, float n) {
  // The n box parses the pick's text, as it parses what is typed.
  return item.ItemData > 0 && ParseSingle(ManningPickText(item.ItemData)) == n;
}

}  // namespace trovalin
