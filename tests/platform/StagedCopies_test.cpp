#include "platform/StagedCopies.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/SaveFaults.h"
#include "platform/TempFolder.h"
#include "support/ChildProcess.h"
#include "support/SmallFileSystem.h"
#include "support/StateHome.h"

namespace trovalin {
namespace {

using test::ReadText;
using test::RunInChild;
using test::StateHome;
using test::TempFolder;
using test::Bytes;
using test::StagedCopies;
using test::StatOf;

// Saves `bytes` over the file at `path` in a child process whose state
// folder is `state`, and kills it at its third write to the file: the child's
// end (-SIGKILL where it was killed there).
int KillSaveAtThirdWrite(const std::string& path, const std::string& bytes, const std::string& state) {
  const ino_t inode = StatOf(path).st_ino;
  return RunInChild([&] {
    ::setenv("XDG_STATE_HOME", state.c_str(), 1);
    int writes = 0;
    WriteFault() = [&](int fd) {
      struct stat st {};
      if (::fstat(fd, &st) == 0 && st.st_ino == inode && ++writes == 3) ::kill(::getpid(), SIGKILL);
      return 0;
    };
    return ReplaceFileContents(path, Bytes(bytes)).Errno;
  });
}

// A save in place that is killed part-way through the file leaves it torn
// and the staged new contents, the only whole copy, in the user's own private
// folder under a name of that file's path, with the time it was written. A
// save in place of a file of the same name in another folder leaves it, and
// so does a save of other contents of that file itself: the copy goes only
// once the file holds exactly its bytes.
TEST(ReplaceFileContents, AKilledSaveInPlaceKeepsItsCopyUntilTheFileHoldsIt) {
  TempFolder dir;
  const std::string state = dir.Path() + "/state";
  const std::string large(800 * 1024, 'n');
  std::vector<std::string> paths;
  for (const char* folder : {"a", "b"}) {
    const std::string path = dir.Write(std::string(folder) + "/canal.flm", std::string(800 * 1024, 'o'));
    ASSERT_EQ(::link(path.c_str(), (path + ".link").c_str()), 0);  // written in place
    paths.push_back(path);
  }
  const std::time_t before = std::time(nullptr);
  ASSERT_EQ(KillSaveAtThirdWrite(paths[0], large, state), -SIGKILL);
  EXPECT_NE(ReadText(paths[0]), large);  // torn
  struct stat folder {};
  ASSERT_EQ(::stat((state + "/Trovalin").c_str(), &folder), 0);
  EXPECT_EQ(folder.st_mode & 0777, 0700u);
  std::vector<std::string> copies = StagedCopies(state);
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_TRUE(ReadText(copies[0]) == large);
  EXPECT_EQ(std::filesystem::path(copies[0]).filename().string().substr(0, 10), "canal.flm.");

  const StateHome home(state);
  const std::vector<StagedCopy> left = StagedCopiesOf(paths[0]);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].Path, copies[0]);
  EXPECT_GE(left[0].Time, before);
  EXPECT_LE(left[0].Time, std::time(nullptr));
  EXPECT_TRUE(StagedCopiesOf(paths[1]).empty());
  EXPECT_FALSE(ReplaceFileContents(paths[1], Bytes("other")));
  EXPECT_EQ(StagedCopies(state), copies);
  EXPECT_FALSE(ReplaceFileContents(paths[0], Bytes("saved")));
  EXPECT_EQ(ReadText(paths[0]), "saved");
  EXPECT_EQ(StagedCopies(state), copies);
  EXPECT_EQ(StagedCopiesOf(paths[0]).size(), 1u);
  EXPECT_FALSE(ReplaceFileContents(paths[0], Bytes(large)));
  EXPECT_TRUE(StagedCopies(state).empty());
}

// A file of two names, c.flm and c2.flm, in the folder D, which is also
// reached as `linked`: a save in place of it through D/c.flm, killed at its
// third write, has left the file torn and its whole new contents in a copy.
class ACopyOfAFileOfManyNames : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string path = dir.Write("D/c.flm", std::string(800 * 1024, 'o'));
    ASSERT_EQ(::link(path.c_str(), dir.File("D/c2.flm").c_str()), 0);
    ASSERT_EQ(::symlink("D", dir.File("linked").c_str()), 0);
    ASSERT_EQ(KillSaveAtThirdWrite(path, meant, state), -SIGKILL);
    ASSERT_NE(ReadText(path), meant);
    copies = StagedCopies(state);
    ASSERT_EQ(copies.size(), 1u);
    ASSERT_TRUE(ReadText(copies[0]) == meant);
  }

  TempFolder dir;
  const std::string state = dir.Path() + "/state";
  const std::string meant = std::string(800 * 1024, 'n');
  std::vector<std::string> copies;
};

// The current folder for the lifetime of the object.
class InFolder {
 public:
  explicit InFolder(const std::string& folder) : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~InFolder() { std::filesystem::current_path(old_); }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

 private:
  std::filesystem::path old_;
};

// The copy belongs to the file, not to the name it was saved by: every name
// of the file finds it, another file of the same name does not.
TEST_F(ACopyOfAFileOfManyNames, IsFoundByEveryNameOfTheFile) {
  const StateHome home(state);
  dir.Write("E/c.flm", "another file");
  const struct {
    const char* what;
    std::string path;
    bool found;
  } cases[] = {
      {"the name it was saved by", dir.File("D/c.flm"), true},
      {"a hard link", dir.File("D/c2.flm"), true},
      {"a linked folder", dir.File("linked/c.flm"), true},
      {"a linked folder and a hard link", dir.File("linked/c2.flm"), true},
      {"a path through ..", dir.File("E/../D/c2.flm"), true},
      {"a relative path", "D/c.flm", true},
      {"a relative path through a linked folder", "./linked/c2.flm", true},
      {"a file of the same name elsewhere", dir.File("E/c.flm"), false},
  };
  const InFolder here(dir.Path());
  for (const auto& c : cases) {
    const std::vector<StagedCopy> found = StagedCopiesOf(c.path);
    ASSERT_EQ(found.size(), c.found ? 1u : 0u) << c.what;
    if (c.found) {
      EXPECT_EQ(found[0].Path, copies[0]) << c.what;
    }
  }
  EXPECT_EQ(StagedCopies(state), copies);
}

// A save by any name goes by the same rule as one by the name the copy was
// made by: one of other contents keeps the copy, which every name still
// finds; one that leaves the file with exactly the copy's bytes removes it,
// and no name finds it any more.
TEST_F(ACopyOfAFileOfManyNames, GoesOnceASaveByAnyNameLeavesTheFileWithItsBytes) {
  const StateHome home(state);
  EXPECT_FALSE(ReplaceFileContents(dir.File("D/c2.flm"), Bytes("other")));
  EXPECT_EQ(ReadText(dir.File("D/c.flm")), "other");
  EXPECT_EQ(StagedCopies(state), copies);
  EXPECT_EQ(StagedCopiesOf(dir.File("D/c.flm")).size(), 1u);
  EXPECT_FALSE(ReplaceFileContents(dir.File("linked/c2.flm"), Bytes(meant)));
  EXPECT_TRUE(ReadText(dir.File("D/c.flm")) == meant);
  EXPECT_TRUE(StagedCopies(state).empty());
  EXPECT_TRUE(StagedCopiesOf(dir.File("D/c.flm")).empty());
}

// FNV-1a of 64 bits in hexadecimal, as the copies were named before they
// carried a key of the file itself: "<name>.<hash of the path>.<random end>".
std::string EarlierCopyName(const std::string& path) {
  uint64_t h = 14695981039346656037ull;
  for (const char c : path) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  return std::filesystem::path(path).filename().string() + "." + text + ".Ab3dEf";
}

// Copies that were named by the path alone are still found: by the path that
// named them, as given or as its full path without linked folders, and go
// once the file holds their bytes.
TEST(StagedCopiesOf, CopiesNamedByThePathAloneAreStillFound) {
  ASSERT_EQ(EarlierCopyName("a").substr(2, 16), "af63dc4c8601ec8c");  // the published test value
  TempFolder dir;
  const std::string state = dir.Path() + "/state";
  const std::string path = dir.Write("D/c.flm", "torn");
  ASSERT_EQ(::symlink("D", dir.File("linked").c_str()), 0);
  const std::string staging = state + "/Trovalin/";
  std::filesystem::create_directories(staging);
  std::filesystem::permissions(staging, std::filesystem::perms::owner_all);
  const std::string byPath = staging + EarlierCopyName(path);
  const std::string byLinkedPath = staging + EarlierCopyName(dir.File("linked/c.flm"));
  std::ofstream(byPath) << "meant";
  std::ofstream(byLinkedPath) << "meant";
  const StateHome home(state);
  const auto found = [](const std::string& name) {
    std::vector<std::string> paths;
    for (const StagedCopy& c : StagedCopiesOf(name)) paths.push_back(c.Path);
    std::sort(paths.begin(), paths.end());
    return paths;
  };
  EXPECT_EQ(found(path), std::vector<std::string>{byPath});
  std::vector<std::string> both = {byPath, byLinkedPath};
  std::sort(both.begin(), both.end());
  EXPECT_EQ(found(dir.File("linked/c.flm")), both);
  EXPECT_FALSE(ReplaceFileContents(dir.File("linked/c.flm"), Bytes("meant")));
  EXPECT_TRUE(StagedCopies(state).empty());
}

// A save in place killed at any step leaves no staged copy, or a whole one
// under the copy's own name. A copy still being written, or not yet flushed,
// has a name of its own kind: it is not offered, and it goes when the copies
// of that file are next looked for. A whole copy that the file holds exactly,
// as after a kill once the file was written, goes then too.
TEST(ReplaceFileContents, AStagedCopyIsWholeOrNotThere) {
  enum class Kill { WhileTheCopyIsWritten, AtTheCopysFlush, AtTheFilesFirstWrite, AtTheFilesThirdWrite, AtTheFilesFlush };
  enum class File { Old, Torn, New };
  struct Case {
    Kill kill;
    const char* what;
    bool copyLeft;
    File file;
  };
  const Case cases[] = {
      {Kill::WhileTheCopyIsWritten, "killed while the copy is written", false, File::Old},
      {Kill::AtTheCopysFlush, "killed at the copy's flush", false, File::Old},
      {Kill::AtTheFilesFirstWrite, "killed at the file's first write", true, File::Old},
      {Kill::AtTheFilesThirdWrite, "killed at the file's third write", true, File::Torn},
      {Kill::AtTheFilesFlush, "killed at the file's flush", false, File::New},
  };
  const std::string old(800 * 1024, 'o');
  const std::string large(800 * 1024, 'n');
  for (const Case& c : cases) {
    TempFolder dir;
    const std::string state = dir.Path() + "/state";
    const std::string path = dir.Write("canal.flm", old);
    ASSERT_EQ(::link(path.c_str(), dir.File("canal.link").c_str()), 0);  // written in place
    const ino_t inode = StatOf(path).st_ino;
    const int killed = RunInChild([&] {
      ::setenv("XDG_STATE_HOME", state.c_str(), 1);
      const auto dies = [](bool now) {
        if (now) ::kill(::getpid(), SIGKILL);
      };
      const int killingWrite = c.kill == Kill::AtTheFilesFirstWrite ? 1 : c.kill == Kill::AtTheFilesThirdWrite ? 3 : 0;
      int writes = 0;
      WriteFault() = [&](int fd) {
        struct stat st {};
        dies(::fstat(fd, &st) == 0 && st.st_ino == inode && ++writes == killingWrite);
        return 0;
      };
      FlushWatcher() = [&](int fd) {
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return;
        dies(c.kill == (st.st_ino == inode ? Kill::AtTheFilesFlush : Kill::AtTheCopysFlush));
      };
      if (c.kill != Kill::WhileTheCopyIsWritten) return ReplaceFileContents(path, Bytes(large)).Errno;
      AtomicFile file;
      if (file.Open(path)) return 1;
      file.Write(large.substr(0, large.size() / 2));
      dies(true);
      return 2;
    });
    ASSERT_EQ(killed, -SIGKILL) << c.what;
    const std::string now = ReadText(path);
    EXPECT_TRUE(c.file == File::Old ? now == old : c.file == File::New ? now == large : now != old && now != large)
        << c.what;
    const StateHome home(state);
    const std::vector<StagedCopy> copies = StagedCopiesOf(path);
    ASSERT_EQ(copies.size(), c.copyLeft ? 1u : 0u) << c.what;
    if (c.copyLeft) {
      EXPECT_TRUE(ReadText(copies[0].Path) == large) << c.what;
    }
    // Nothing else is left in the staging folder.
    EXPECT_EQ(StagedCopies(state).size(), copies.size()) << c.what;
  }
}

}  // namespace
}  // namespace trovalin
