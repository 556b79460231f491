#pragma once
// Points $XDG_STATE_HOME, where saves in place stage their copies, at a folder
// of the test's own for the lifetime of the object.
#include <cstdlib>
#include <string>

namespace trovalin::test {

class StateHome {
 public:
  explicit StateHome(const std::string& folder) {
    const char* old = std::getenv("XDG_STATE_HOME");
    had_ = old != nullptr;
    if (had_) old_ = old;
    ::setenv("XDG_STATE_HOME", folder.c_str(), 1);
  }
  ~StateHome() {
    if (had_) {
      ::setenv("XDG_STATE_HOME", old_.c_str(), 1);
    } else {
      ::unsetenv("XDG_STATE_HOME");
    }
  }
  StateHome(const StateHome&) = delete;
  StateHome& operator=(const StateHome&) = delete;

 private:
  bool had_ = false;
  std::string old_;
};

}  // namespace trovalin::test
