#pragma once
// The tests of saving see and steer the system calls that a save makes: in
// the test program of this folder every flush, positioned or plain write,
// rename, waiting lock and change of mode or owner passes through a hook
// (SaveFaults.cpp) that a test may set, to see what a save flushed, to make a
// write fail as a failing disk would, or to stop a save in a child process
// at a chosen point. And what those tests look at: a file's stat, the files
// of a folder, the staged copies of the test's own state folder.
#include <sys/stat.h>
#include <sys/types.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/TempFolder.h"

// Sees every flush.
std::function<void(int fd)>& FlushWatcher();
// Answers every positioned write: an errno to fail it with, kWriteHalf to
// write only half of it, or 0.
inline constexpr int kWriteHalf = -1;
std::function<int(int fd)>& WriteFault();
// Run before every rename and every lock that waits.
std::function<void(const char* from)>& BeforeRename();
std::function<void(int fd)>& BeforeWaitingLock();
// Answers every plain write: an errno to fail it with, or 0.
std::function<int(int fd)>& PlainWriteFault();
// The errno that changes of mode and owner fail with (a FAT volume through
// FUSE answers ENOSYS); 0 lets them through.
int& AccessFault();

namespace trovalin::test {

inline struct stat StatOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) st.st_ino = 0;
  return st;
}

inline std::span<const uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// Only the file itself (and the test's own folders), no temporary one beside it.
inline void ExpectOnlyFile(const TempFolder& dir, const std::string& name, std::vector<std::string> folders = {}) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.Path())) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  folders.push_back(name);
  std::sort(folders.begin(), folders.end());
  EXPECT_EQ(names, folders);
}

// The copies that saves in place keep in the user's own folder (under
// $XDG_STATE_HOME, which a test points at a folder of its own).
inline std::vector<std::string> StagedCopies(const std::string& stateHome) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(stateHome + "/Trovalin", ec)) names.push_back(e.path());
  return names;
}

}  // namespace trovalin::test
