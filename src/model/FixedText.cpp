/*
 * Fits UTF-8 text to a fixed width counted in Windows-1252 bytes, and strips surrounding blanks.
 */
#include "model/FixedText.h"

#include "platform/Cp1252.h"

namespace trovalin {

std::string FitToWidth(std::string_view utf8, std::size_t width) {
  std::string bytes = Utf8ToCp1252(utf8);
  // resize cuts longer text or pads shorter text with blanks, one byte per Cp1252 character.
  bytes.resize(width, ' ');
  return Cp1252ToUtf8(bytes);
}

std::string TrimBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

}  // namespace trovalin
