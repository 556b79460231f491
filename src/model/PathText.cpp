#include "model/PathText.h"

#include <vector>

namespace trovalin {
namespace {

// Byte offsets at which each character starts. A well-formed UTF-8 sequence is
// one character and any other byte is one of its own, as the text codec counts
// them, so the shortened name always fits the field it is stored in.
std::vector<std::size_t> CharacterStarts(std::string_view text) {
  std::vector<std::size_t> starts;
  std::size_t i = 0;
  while (i < text.size()) {
    starts.push_back(i);
    const auto b0 = static_cast<unsigned char>(text[i]);
    std::size_t extra = 0;
    if ((b0 & 0xE0) == 0xC0) extra = 1;
    else if ((b0 & 0xF0) == 0xE0) extra = 2;
    else if ((b0 & 0xF8) == 0xF0) extra = 3;
    bool whole = i + extra < text.size();
    for (std::size_t k = 1; whole && k <= extra; ++k)
      whole = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
    i += whole ? extra + 1 : 1;
  }
  return starts;
}

}  // namespace

std::string AbbreviatePath(std::string_view path, int16_t n) {
  const std::vector<std::size_t> starts = CharacterStarts(path);
  const auto count = static_cast<long>(starts.size());
  if (count <= n) return std::string(path);
  const long tailChars = n - 5;
  if (tailChars <= 0 || n < 5) {
    // Too narrow for the shortened form: keep what fits.
    const long keep = n > 0 ? n : 0;
    return std::string(path.substr(0, keep < count ? starts[keep] : path.size()));
  }
  const std::string_view head = path.substr(0, starts[2]);
  std::string_view tail = path.substr(starts[count - tailChars]);
  const auto sep = tail.find_first_of("\\/");
  if (sep != std::string_view::npos) tail = tail.substr(sep);
  std::string result;
  result.reserve(head.size() + 3 + tail.size());
  result.append(head).append("...").append(tail);
  return result;
}

}  // namespace trovalin
