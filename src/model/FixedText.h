#pragma once
// A text field of fixed width, as the flume record stores it: assignment cuts
// or pads with blanks. Held as UTF-8 of exactly Width Windows-1252 characters,
// so it writes to a file as exactly Width bytes.
#include <string>
#include <string_view>

namespace trovalin {

std::string FitToWidth(std::string_view utf8, std::size_t width);
std::string TrimBlanks(std::string_view text);

template <std::size_t Width>
class FixedText {
 public:
  FixedText() : text_(Width, ' ') {}
  FixedText(std::string_view s) : text_(FitToWidth(s, Width)) {}  // NOLINT: assignment from text is the point
  FixedText& operator=(std::string_view s) {
    text_ = FitToWidth(s, Width);
    return *this;
  }
  FixedText& operator=(const std::string& s) { return *this = std::string_view(s); }
  FixedText& operator=(const char* s) { return *this = std::string_view(s); }

  // The padded text, as stored.
  const std::string& Padded() const { return text_; }
  // Without leading and trailing blanks, as shown and compared by readers.
  std::string Trimmed() const { return TrimBlanks(text_); }

  static constexpr std::size_t width = Width;
  bool operator==(const FixedText&) const = default;

 private:
  std::string text_;
};

}  // namespace trovalin
