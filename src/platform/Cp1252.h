#pragma once
// Texts in files are Windows-1252 bytes; in memory they are UTF-8.
#include <string>
#include <string_view>
#include <vector>

namespace trovalin {

// Characters that Windows-1252 cannot hold (and malformed UTF-8) become "?".
std::string Utf8ToCp1252(std::string_view utf8);
std::string Cp1252ToUtf8(std::string_view bytes);

// Number of characters in a UTF-8 text (malformed bytes count one each).
std::size_t Utf8Length(std::string_view utf8);
// The byte offset at which each of those characters starts.
std::vector<std::size_t> Utf8CharacterStarts(std::string_view utf8);

}  // namespace trovalin
