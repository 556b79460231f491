/*
 * Checks that Windows-1252 text survives a round trip through UTF-8, and that unmappable or
 * malformed UTF-8 becomes "?".
 */
#include "platform/Cp1252.h"

#include <gtest/gtest.h>

#include <string>

using namespace trovalin;

namespace {

TEST(Cp1252Test, EveryByteRoundTrips) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  // All 256 byte values are covered, so each must map back.
  EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
  EXPECT_EQ(Cp1252ToUtf8("\x80"), "\xE2\x82\xAC");  // euro sign
  EXPECT_EQ(Utf8ToCp1252("\xC3\xA9t\xC3\xA9"), "\xE9t\xE9");
  EXPECT_EQ(Utf8ToCp1252("\xE4\xB8\xAD"), "?");  // no Windows-1252 byte
  EXPECT_EQ(Utf8ToCp1252("a\xFF"), "a?");        // malformed UTF-8
  // This counts characters, not bytes: seven bytes give five.
  EXPECT_EQ(Utf8Length("Gr\xC3\xB6\xC3\x9F" "e"), 5u);
}

}  // namespace
