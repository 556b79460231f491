#pragma once
// Puts the whole process, that is the C library's conversions, in a named
// locale for the life of the object, as the window system does with the
// user's locale at start-up; or only one category of it (LC_TIME).
#include <clocale>
#include <string>

namespace trovalin::test {

// A locale whose decimal separator is a comma; scripts/install-deps makes sure
// the machine has it.
inline constexpr const char* kCommaLocale = "de_DE.UTF-8";

class ScopedLocale {
 public:
  explicit ScopedLocale(const char* name, int category = LC_ALL) : category_(category) {
    const char* old = std::setlocale(category, nullptr);
    saved_ = old != nullptr ? old : "C";
    active_ = std::setlocale(category, name) != nullptr;
  }
  ~ScopedLocale() { std::setlocale(category_, saved_.c_str()); }
  ScopedLocale(const ScopedLocale&) = delete;
  ScopedLocale& operator=(const ScopedLocale&) = delete;

  // True when the locale exists and its C library conversions write a comma.
  bool WritesComma() const { return active_ && std::localeconv()->decimal_point == std::string(","); }

 private:
  int category_;
  std::string saved_;
  bool active_ = false;
};

}  // namespace trovalin::test
