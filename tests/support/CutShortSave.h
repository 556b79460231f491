#pragma once
// Saves that are cut short, for tests of what they leave: every positioned
// write of a test program that includes this header (in one of its source
// files only) passes here, so that a save in a child process can be killed
// at a chosen write to a chosen file, as a program killed part-way through.
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "support/ChildProcess.h"

namespace trovalin::test {
inline std::function<void(int fd)>& BeforePositionedWrite() {
  static std::function<void(int fd)> hook;
  return hook;
}
}  // namespace trovalin::test

extern "C" ssize_t pwrite(int fd, const void* data, size_t size, off_t at) {
  if (trovalin::test::BeforePositionedWrite()) trovalin::test::BeforePositionedWrite()(fd);
  return static_cast<ssize_t>(::syscall(SYS_pwrite64, fd, data, size, at));
}

namespace trovalin::test {

// Runs `save` in a child process whose $XDG_STATE_HOME is `stateHome`, and
// kills it at its `nth` write to the file at `path` (a file it writes in
// place, as one with a second name). True when it was killed there.
inline bool KillSaveAtWrite(const std::string& path, int nth, const std::string& stateHome,
                            const std::function<void()>& save) {
  struct stat file {};
  if (::stat(path.c_str(), &file) != 0) return false;
  return RunInChild([&] {
           ::setenv("XDG_STATE_HOME", stateHome.c_str(), 1);
           int writes = 0;
           BeforePositionedWrite() = [&](int fd) {
             struct stat st {};
             if (::fstat(fd, &st) == 0 && st.st_dev == file.st_dev && st.st_ino == file.st_ino && ++writes == nth)
               ::kill(::getpid(), SIGKILL);
           };
           save();
           return 0;
         }) == -SIGKILL;
}

}  // namespace trovalin::test
