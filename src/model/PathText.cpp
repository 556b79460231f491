#include "model/PathText.h"

#include <vector>

#include "platform/Cp1252.h"

namespace trovalin {

std::string AbbreviatePath(std::string_view path, int16_t n) {
  // Counted in characters, as the text codec counts them, so the shortened
  // name always fits the field it is stored in.
  const std::vector<std::size_t> starts = Utf8CharacterStarts(path);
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
