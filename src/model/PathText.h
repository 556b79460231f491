#pragma once
// Shortening of file paths for the flume name and window captions.
#include <cstdint>
#include <string>
#include <string_view>

namespace trovalin {

// A path of at most n characters is returned unchanged. A longer one becomes
// its first 2 characters, "..." and the part of its last n - 5 characters that
// begins at the first folder separator among them ("\" or "/"; all n - 5
// characters when they hold none), so the drive or root stays visible and the
// file name is never cut. Characters are counted, not bytes, so the result
// always fits a text field of n characters. Every caller passes 60.
std::string AbbreviatePath(std::string_view path, int16_t n);

}  // namespace trovalin
