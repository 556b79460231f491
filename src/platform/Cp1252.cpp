/*
 * Converts text between UTF-8 and single bytes. Bytes 0x80..0x9F go through the table, and every
 * other byte is its own code point. Utf8ToCp1252 decodes with NextCodePoint and writes '?' for
 * malformed or unmappable input. Utf8Length and Utf8CharacterStarts step through the text the same
 * way, so their counts and offsets agree.
 */
#include "platform/Cp1252.h"

#include <array>
#include <cstdint>

namespace trovalin {
namespace {

// Code points of bytes 0x80..0x9F; 0 marks the five bytes that have none.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The byte count is chosen by the thresholds 0x80, 0x800 and 0x10000. For example, 0xE9 becomes
// 0xC3 0xA9.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Decodes one character at i; returns false for malformed input (one byte consumed).
bool NextCodePoint(std::string_view s, std::size_t& i, char32_t& c) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    c = b0;
    ++i;
    return true;
  }
  // The lead byte's pattern gives the number of continuation bytes and the payload bits it
  // carries. A stray continuation byte, or a byte of 0xF8 or above, falls to the final branch.
  int extra = 0;
  if ((b0 & 0xE0) == 0xC0) {
    extra = 1;
    c = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2;
    c = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3;
    c = b0 & 0x07;
  } else {
    ++i;
    return false;
  }
  // A sequence cut off by the end of the input is malformed. With size 3 and a two-byte lead at i
  // = 2, 2 + 1 >= 3 holds.
  if (i + extra >= s.size()) {
    ++i;
    return false;
  }
  for (int k = 1; k <= extra; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return false;
    }
    c = (c << 6) | (b & 0x3F);
  }
  i += extra + 1;
  return true;
}

}  // namespace

std::string Utf8ToCp1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    char32_t c = 0;
    if (!NextCodePoint(utf8, i, c)) {
      out += '?';
      continue;
    }
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      out += static_cast<char>(c);
      continue;
    }
    char mapped = '?';
    // A code point in 0x80..0x9F whose table slot is empty maps back to the same byte, the reverse
    // of Cp1252ToUtf8's fallback.
    if (c >= 0x80 && c < 0xA0 && kHigh[c - 0x80] == 0) mapped = static_cast<char>(c);
    // Reverse lookup through the table. A match overrides the default set above.
    for (std::size_t k = 0; k < kHigh.size(); ++k) {
      if (kHigh[k] != 0 && kHigh[k] == c) {
        mapped = static_cast<char>(0x80 + k);
        break;
      }
    }
    out += mapped;
  }
  return out;
}

std::string Cp1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (b < 0x80) {
      out += ch;
    } else if (b < 0xA0) {
      const char32_t c = kHigh[b - 0x80];
      // Undefined bytes keep a code point of their own so a round trip stays exact.
      AppendUtf8(out, c != 0 ? c : static_cast<char32_t>(b));
    } else {
      AppendUtf8(out, b);
    }
  }
  return out;
}

// Each malformed byte counts as one character, because a failed decode still advances one byte.
// For example, "a\xFFb" counts as 3.
std::size_t Utf8Length(std::string_view utf8) {
  std::size_t n = 0;
  std::size_t i = 0;
  while (i < utf8.size()) {
    char32_t c = 0;
    NextCodePoint(utf8, i, c);
    ++n;
  }
  return n;
}

// The returned vector always has as many entries as Utf8Length reports for the same text.
std::vector<std::size_t> Utf8CharacterStarts(std::string_view utf8) {
  std::vector<std::size_t> starts;
  std::size_t i = 0;
  while (i < utf8.size()) {
    starts.push_back(i);
    char32_t c = 0;
    NextCodePoint(utf8, i, c);
  }
  return starts;
}

}  // namespace trovalin
