#pragma once
// The reference list of typical Manning's n values offered beside the n box of
// the property dialogs: lined, excavated and natural channels and closed
// conduits, as a tree of heads and leaves.
#include <cstdint>
#include <string>
#include <vector>

namespace trovalin {

struct ManningListItem {
  std::string Text;      // as shown; a leaf's ends in "n=0", the separator and three digits
  int16_t Level = 1;     // depth in the tree, 1 = top
  int16_t PictureKind = 0;  // 0 a head (expands), 2 a leaf
  int32_t ItemData = 0;  // n x 1000 for a leaf, 0 for a head
};

constexpr int16_t kManningHeadPicture = 0;
constexpr int16_t kManningLeafPicture = 2;

// The 92 items in the order they are listed; leaf texts use the current
// DecimalSeparator.
std::vector<ManningListItem> ManningNItems();

// Appends one item; its data is n x 1000 rounded to the nearest integer.
void AddNValueListItem(std::vector<ManningListItem>& list, const std::string& text, int16_t level,
                       int16_t pictureKind, float n);

// What a pick of item data writes into the n box: data / 1000 with three
// decimals and the decimal separator. Empty for a head (data 0 or less).
std::string ManningPickText(int32_t itemData);

// Whether a pick of the item stores exactly `n` (a head stores nothing).
bool ManningItemStores(const ManningListItem& item, float n);

}  // namespace trovalin
