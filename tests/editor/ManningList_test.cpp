/*
 * Checks the list built by ManningNItems and the text made by ManningPickText, once with '.' and
 * once with ',' as the decimal separator. It checks the list's tree shape, its head and leaf
 * counts, and the n value each leaf carries in thousandths. SetUp installs the test's separator
 * through InitGlobalTables, and TearDown puts back '.' so that later suites start from it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/ManningList.h"
#include "model/GlobalTables.h"
#include "model/NumberFormat.h"

using namespace trovalin;

namespace {

class ManningListTest : public ::testing::TestWithParam<char> {
 protected:
  void SetUp() override { InitGlobalTables(GetParam()); }
  void TearDown() override { InitGlobalTables('.'); }
};

TEST_P(ManningListTest, TreeHoldsItsHeadsAndLeaves) {
  const std::vector<ManningListItem> items = ManningNItems();
  ASSERT_EQ(items.size(), 92u);
  int heads[4] = {}, leaves[4] = {};
  int lowest = 1000, highest = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const ManningListItem& it = items[i];
    ASSERT_GE(it.Level, 1);
    ASSERT_LE(it.Level, 3);
    const bool leaf = it.PictureKind == kManningLeafPicture;
    (leaf ? leaves : heads)[it.Level]++;
    if (leaf) {
      lowest = std::min(lowest, it.ItemData);
      highest = std::max(highest, it.ItemData);
      // The text ends in "n=0", the separator and the three digits of its data.
      std::string digits = std::to_string(it.ItemData);
      // Pads the data to three digits, so 13 becomes "013" and the text must end in "n=0.013", or
      // "n=0,013" with the comma separator.
      digits.insert(0, 3 - digits.size(), '0');
      EXPECT_EQ(it.Text.substr(it.Text.size() - 7), std::string("n=0") + GetParam() + digits) << i;
    } else {
      EXPECT_EQ(it.ItemData, 0);
      EXPECT_EQ(it.Text.find("n=0"), std::string::npos);
    }
    // A tree: one level deeper at most, and a leaf never has children.
    if (i > 0) {
      EXPECT_LE(it.Level, items[i - 1].Level + 1) << i;
      if (items[i - 1].PictureKind == kManningLeafPicture) {
        // A leaf's successor may not go deeper, so a leaf never gets children.
        EXPECT_LE(it.Level, items[i - 1].Level) << i;
      }
    } else {
      EXPECT_EQ(it.Level, 1);
    }
  }
  // 5 + 20 heads and 62 + 5 leaves make all 92 items, which leaves no heads at level 3 and no
  // leaves at level 1.
  EXPECT_EQ(heads[1], 5);
  EXPECT_EQ(heads[2], 20);
  EXPECT_EQ(leaves[3], 62);
  EXPECT_EQ(leaves[2], 5);
  EXPECT_EQ(lowest, 13);
  EXPECT_EQ(highest, 140);
}

TEST_P(ManningListTest, EntriesKeepTheirOwnValues) {
  const std::vector<ManningListItem> items = ManningNItems();
  struct Case {
    int index;
    int level;
    const char* start;
    // n times 1000, the same scale as ItemData.
    int n1000;  // 0 for a head
  };
  const Case cases[] = {
      {0, 1, "LINED OR BUILT-UP CHANNELS", 0},
      {2, 3, "smooth, steel surface, unpainted   n=0", 14},
      {6, 3, "neat surface   n=0", 13},
      {82, 3, "neat surface   n=0", 13},
      {7, 3, "mortar   n=0", 15},
      {44, 3, "no vegetation   n=0", 30},
      {51, 3, "no vegetation   n=0", 33},
      {59, 3, "same, highest flow stage   n=0", 110},
      {60, 3, "dense brush, high flow stage   n=0", 140},
      {61, 1, "MINOR NATURAL STREAMS, TOP WIDTH AT Qmax < 30 meters", 0},
      {62, 2, "Mountain streams, no vegetation in channel", 70},
      {76, 1, "CLOSED CONDUITS FLOWING PARTLY FULL, NON-METALLIC", 0},
      {91, 3, "unfinished, rough wood form   n=0", 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    const ManningListItem& it = items[c.index];
    EXPECT_EQ(it.Level, c.level);
    // rfind at position 0 returns 0 only when the text starts with c.start.
    EXPECT_EQ(it.Text.rfind(c.start, 0), 0u) << it.Text;
    EXPECT_EQ(it.ItemData, c.n1000);
  }
  // The mountain-stream leaf sits right under its level-1 head, without children.
  EXPECT_EQ(items[63].Level, 2);
}

TEST_P(ManningListTest, PickTextReadsBackAsTheSameNumber) {
  EXPECT_EQ(ManningPickText(110), std::string("0") + GetParam() + "110");
  EXPECT_EQ(ManningPickText(13), std::string("0") + GetParam() + "013");
  // The text built under either separator is expected to parse back to 0.11.
  EXPECT_EQ(ParseSingle(ManningPickText(110)), 0.11f);
  // Zero data gives empty text rather than "0.000".
  EXPECT_EQ(ManningPickText(0), "");
}

INSTANTIATE_TEST_SUITE_P(Separators, ManningListTest, ::testing::Values('.', ','));

}  // namespace
