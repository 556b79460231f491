#include "platform/AtomicFile.h"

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

#include "platform/StagedCopies.h"
#include "platform/SaveFaults.h"
#include "platform/TempFolder.h"
#include "support/ChildProcess.h"
#include "support/SmallFileSystem.h"
#include "support/StateHome.h"

namespace trovalin {
namespace {

using test::kNobody;
using test::kNoGroup;
using test::ReadText;
using test::RunInChild;
using test::StateHome;
using test::TempFolder;
using test::Bytes;
using test::ExpectOnlyFile;
using test::StagedCopies;
using test::StatOf;

TEST(ReplaceFileContents, ReplacesAndCreatesKeepingThePermissions) {
  TempFolder dir;
  const std::string path = dir.Write("a.flm", "old contents");
  ::chmod(path.c_str(), 0640);
  ASSERT_FALSE(ReplaceFileContents(path, Bytes(std::string("\0\x01new", 5))));
  EXPECT_EQ(ReadText(path), std::string("\0\x01new", 5));
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  ExpectOnlyFile(dir, "a.flm");

  EXPECT_FALSE(ReplaceFileContents(dir.File("b.flm"), Bytes("made")));
  EXPECT_EQ(ReadText(dir.File("b.flm")), "made");
  EXPECT_EQ(ReplaceFileContents("", Bytes("x")).Errno, ENOENT);
  EXPECT_EQ(ReplaceFileContents(dir.File("no/c.flm"), Bytes("x")).Errno, ENOENT);
  std::filesystem::remove(dir.File("b.flm"));
  ExpectOnlyFile(dir, "a.flm");
}

// What stands where a file was meant is named: a folder with the system's
// word, a named pipe for what it is; and nothing is opened that could block.
TEST(ReplaceFileContents, WhatIsNotARegularFileIsRefusedForWhatItIs) {
  TempFolder dir;
  const std::string pipe = dir.File("p.flm");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const struct {
    std::string path;
    std::string text;
  } cases[] = {{dir.Path(), std::strerror(EISDIR)},
               {pipe, "Is a named pipe (FIFO), not a regular file"},
               {"/dev/null", "Is a device, not a regular file"}};
  for (const auto& c : cases) {
    for (const auto start : {AtomicFile::Start::Empty, AtomicFile::Start::OldContents}) {
      AtomicFile file;
      const FileFailure f = file.Open(c.path, start);
      EXPECT_TRUE(f) << c.path;
      EXPECT_EQ(f.Text, c.text) << c.path;
      EXPECT_FALSE(file.IsOpen());
    }
  }
  EXPECT_TRUE(std::filesystem::is_fifo(pipe));
  ExpectOnlyFile(dir, "p.flm");
}

// A save that was killed leaves its temporary file; the next save of the same
// file removes it, but never the one that a save still in progress holds.
TEST(AtomicFile, TheNextSaveRemovesTemporaryFilesOfAKilledOne) {
  TempFolder dir;
  const std::string path = dir.Write("a.Txt", "old");
  const int killed = RunInChild([&] {
    AtomicFile file;
    if (file.Open(path)) return 1;
    file.Write("half");
    ::kill(::getpid(), SIGKILL);
    return 2;
  });
  ASSERT_EQ(killed, -SIGKILL);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2);
  // A name of another shape is not a temporary file of this save.
  dir.Write(".~a.Txt.keep-me", "another file");

  AtomicFile inProgress;
  ASSERT_FALSE(inProgress.Open(path));
  EXPECT_FALSE(ReplaceFileContents(path, Bytes("new")));
  EXPECT_TRUE(std::filesystem::exists(inProgress.TemporaryPath()));
  inProgress.Write("newer");
  EXPECT_FALSE(inProgress.Commit());
  EXPECT_EQ(ReadText(path), "newer");
  ASSERT_TRUE(std::filesystem::remove(dir.File(".~a.Txt.keep-me")));
  ExpectOnlyFile(dir, "a.Txt");
}

// A second program: runs `body` in a child process, which may stop at a
// chosen point (Pause) until the test lets it go on.
class StoppableChild {
 public:
  explicit StoppableChild(const std::function<int(StoppableChild&)>& body) {
    if (::pipe(stopped_) != 0 || ::pipe(go_) != 0) return;
    std::fflush(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) ::_exit(body(*this));
  }
  ~StoppableChild() {
    Go();
    if (pid_ > 0) Wait();
    for (const int fd : {stopped_[0], stopped_[1], go_[0], go_[1]}) ::close(fd);
  }
  StoppableChild(const StoppableChild&) = delete;
  StoppableChild& operator=(const StoppableChild&) = delete;

  // In the child: the first call waits until the test says Go.
  void Pause() {
    if (paused_) return;
    paused_ = true;
    char c = 's';
    if (::write(stopped_[1], &c, 1) != 1 || ::read(go_[0], &c, 1) != 1) ::_exit(3);
  }
  // In the test: whether the child came to its Pause (false: it ended first).
  bool Stopped() {
    char c = 0;
    return pid_ > 0 && ::read(stopped_[0], &c, 1) == 1;
  }
  void Go() {
    if (!gone_ && pid_ > 0 && ::write(go_[1], "g", 1) == 1) gone_ = true;
  }
  // The child's exit code.
  int Wait() {
    Go();
    int status = 0;
    const pid_t pid = std::exchange(pid_, -1);
    if (pid <= 0 || ::waitpid(pid, &status, 0) != pid) return -1000;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  }

 private:
  int stopped_[2] = {-1, -1};
  int go_[2] = {-1, -1};
  pid_t pid_ = -1;
  bool paused_ = false;
  bool gone_ = false;
};

// Two programs save one file at once: one stops just before it locks its new
// temporary file, or just before it renames it into place, while the other
// saves the same file from start to end. Neither takes the other's temporary
// file for one that a killed save left: both saves succeed, the later rename
// wins, and no temporary file stays.
TEST(AtomicFile, TwoProgramsSavingOneFileBothSucceed) {
  enum class Stop { BeforeTheLock, BeforeTheRename };
  for (const Stop stop : {Stop::BeforeTheLock, Stop::BeforeTheRename}) {
    const char* what = stop == Stop::BeforeTheLock ? "stopped before the lock" : "stopped before the rename";
    TempFolder dir;
    const std::string path = dir.Write("canal.flm", "old");
    StoppableChild first([&](StoppableChild& self) {
      if (stop == Stop::BeforeTheLock) {
        BeforeWaitingLock() = [&](int) { self.Pause(); };
      } else {
        BeforeRename() = [&](const char*) { self.Pause(); };
      }
      return ReplaceFileContents(path, Bytes("first")) ? 1 : 0;
    });
    ASSERT_TRUE(first.Stopped()) << what;
    const FileFailure f = ReplaceFileContents(path, Bytes("second"));
    EXPECT_FALSE(f) << what << ": " << f.Text;
    EXPECT_EQ(ReadText(path), "second") << what;
    EXPECT_EQ(first.Wait(), 0) << what << ": the first save failed";
    EXPECT_EQ(ReadText(path), "first") << what;
    ExpectOnlyFile(dir, "canal.flm");
  }
}

// Two programs save one file in place at once: one stops after the first
// part of its bytes, while the other saves the same file. The other waits for
// the first to finish instead of mixing the two contents: the file ends as
// the later save's whole, and no staged copy stays.
TEST(ReplaceFileContents, TwoSavesInPlaceOfOneFileTakeTurns) {
  TempFolder dir;
  const std::string state = dir.Path() + "/state";
  const StateHome home(state);
  const std::string path = dir.Write("canal.flm", std::string(300 * 1024, 'o'));
  ASSERT_EQ(::link(path.c_str(), dir.File("canal.link").c_str()), 0);  // written in place
  const ino_t inode = StatOf(path).st_ino;
  const std::string first(300 * 1024, '1');
  const std::string second(300 * 1024, '2');
  const auto isTheFile = [inode](int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && st.st_ino == inode;
  };
  StoppableChild other([&](StoppableChild& self) {
    int writes = 0;
    WriteFault() = [&](int fd) {
      if (isTheFile(fd) && ++writes == 2) self.Pause();
      return 0;
    };
    return ReplaceFileContents(path, Bytes(first)) ? 1 : 0;
  });
  ASSERT_TRUE(other.Stopped());
  // Waiting for the file, this save lets the other one go on.
  BeforeWaitingLock() = [&](int fd) {
    if (isTheFile(fd)) other.Go();
  };
  const FileFailure f = ReplaceFileContents(path, Bytes(second));
  BeforeWaitingLock() = nullptr;
  EXPECT_FALSE(f) << f.Text;
  EXPECT_EQ(other.Wait(), 0);
  const std::string now = ReadText(path);
  EXPECT_TRUE(now == second) << "of 300 KB: " << std::count(now.begin(), now.end(), '1') << " bytes of the first";
  EXPECT_TRUE(StagedCopies(state).empty());
}

TEST(AtomicFile, AppendingStartsFromTheOldBytesAndDiscardingKeepsThem) {
  TempFolder dir;
  const std::string path = dir.Write("t.Txt", "old\r\n");
  AtomicFile file;
  ASSERT_FALSE(file.Open(path, AtomicFile::Start::OldContents));
  file.Write("new");
  file.Discard();
  EXPECT_EQ(ReadText(path), "old\r\n");
  ASSERT_FALSE(file.Open(path, AtomicFile::Start::OldContents));
  file.Write("new");
  ASSERT_FALSE(file.Commit());
  EXPECT_EQ(ReadText(path), "old\r\nnew");
  EXPECT_EQ(file.Commit().Errno, EBADF);  // nothing open any more
  ExpectOnlyFile(dir, "t.Txt");
}

// Past the file-size limit the write fails with EFBIG; the program is not
// ended by the signal, and the old file stays.
TEST(ReplaceFileContents, AFileSizeLimitIsReportedAndTheOldFileKept) {
  TempFolder dir;
  const std::string path = dir.Write("big.flm", "small old file");
  const std::string large(100000, 'x');
  const int result = RunInChild([&] {
    if (!test::LimitFileSize(4096)) return 100;
    return ReplaceFileContents(path, Bytes(large)).Errno;
  });
  EXPECT_EQ(result, EFBIG);
  EXPECT_EQ(ReadText(path), "small old file");
  ExpectOnlyFile(dir, "big.flm");
}

// A file with a second name (a hard link) stays one file: the other name sees
// the new contents.
TEST(ReplaceFileContents, AHardLinkStaysALink) {
  TempFolder dir;
  const std::string state = dir.Path() + "/state";
  const std::string path = dir.Write("canal.flm", "old");
  const std::string other = dir.File("copy of canal.flm");
  ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
  const ino_t inode = StatOf(path).st_ino;
  const StateHome home(state);
  const FileFailure f = ReplaceFileContents(path, Bytes("new"));
  EXPECT_FALSE(f) << f.Text;
  EXPECT_EQ(ReadText(other), "new");
  EXPECT_EQ(StatOf(path).st_ino, inode);
  EXPECT_EQ(StatOf(other).st_nlink, 2u);
  EXPECT_TRUE(StagedCopies(state).empty());
}

// A link to a file not there yet stays a link, as writing through it would
// leave it: the file is made where it points, also through a chain of links
// and a relative one. Where the link leads to no folder, or in a circle, the
// save fails as an open through it would, and the link stays.
TEST(ReplaceFileContents, ALinkToAFileNotThereYetStaysALink) {
  TempFolder dir;
  std::filesystem::create_directories(dir.File("real"));
  const struct {
    const char* link;
    std::string pointsTo;  // where the link (the first of a chain) points
    std::string made;      // the file made through it; none where the save fails
    int errnoValue;
  } cases[] = {
      {"canal.flm", "real/canal.flm", "real/canal.flm", 0},
      {"Trovalin.ini", dir.File("real/Trovalin.ini"), "real/Trovalin.ini", 0},
      {"chain.flm", "real/middle.flm", "real/last.flm", 0},  // real/middle.flm -> last.flm
      {"nowhere.flm", "missing/canal.flm", "", ENOENT},
      {"circle.flm", "circle.flm", "", ELOOP},
  };
  ASSERT_EQ(::symlink("last.flm", dir.File("real/middle.flm").c_str()), 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    const std::string link = dir.File(c.link);
    ASSERT_EQ(::symlink(c.pointsTo.c_str(), link.c_str()), 0);
    EXPECT_EQ(ReplaceFileContents(link, Bytes("new")).Errno, c.errnoValue);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    char text[PATH_MAX];
    const ssize_t n = ::readlink(link.c_str(), text, sizeof text);
    EXPECT_EQ(std::string(text, static_cast<std::size_t>(std::max<ssize_t>(n, 0))), c.pointsTo);
    if (c.errnoValue == 0) {
      EXPECT_EQ(ReadText(dir.File(c.made)), "new");
      EXPECT_FALSE(std::filesystem::is_symlink(dir.File(c.made)));
      // A second save replaces the file made by the first, through the same links.
      EXPECT_FALSE(ReplaceFileContents(link, Bytes("newer")));
      EXPECT_EQ(ReadText(dir.File(c.made)), "newer");
    }
  }
  std::vector<std::string> made;
  for (const auto& e : std::filesystem::directory_iterator(dir.File("real"))) made.push_back(e.path().filename());
  std::sort(made.begin(), made.end());
  EXPECT_EQ(made, (std::vector<std::string>{"Trovalin.ini", "canal.flm", "last.flm", "middle.flm"}));
  ExpectOnlyFile(dir, "canal.flm", {"Trovalin.ini", "chain.flm", "circle.flm", "nowhere.flm", "real"});
}

// A folder the user may not write, with a file in it the user may: the file is
// written in place (it stays the same file, with its owner and mode), and its
// folder gets no temporary file. A new file there is refused, naming the folder.
TEST(ReplaceFileContents, AWritableFileInAFolderThatIsNotIsWrittenInPlace) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs a folder that the writer may not write";
  TempFolder dir;
  ::chmod(dir.Path().c_str(), 0755);
  const std::string locked = dir.Path() + "/locked";
  const std::string staging = dir.Path() + "/tmp";
  ASSERT_EQ(::mkdir(locked.c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(staging.c_str(), 0777), 0);
  ASSERT_EQ(::chmod(staging.c_str(), 0777), 0);
  const std::string path = locked + "/table.Txt";
  dir.Write("locked/table.Txt", "old table\r\n");
  ASSERT_EQ(::chown(path.c_str(), kNobody, 4102), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  const ino_t inode = StatOf(path).st_ino;
  const int result = RunInChild([&] {
    if (!test::BecomeUser(kNobody, kNoGroup)) return 100;
    ::setenv("XDG_STATE_HOME", staging.c_str(), 1);
    if (ReplaceFileContents(path, Bytes("new table\r\n"))) return 1;
    AtomicFile appended;
    if (appended.Open(path, AtomicFile::Start::OldContents) || !appended.WritesInPlace()) return 2;
    appended.Write("more\r\n");
    if (appended.Commit()) return 3;
    const FileFailure created = ReplaceFileContents(locked + "/new.Txt", Bytes("x"));
    if (created.Errno != EACCES ||
        created.Text != std::string(std::strerror(EACCES)) + ": the folder " + locked + " may not be written to")
      return 4;
    return 0;
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ReadText(path), "new table\r\nmore\r\n");
  const struct stat st = StatOf(path);
  EXPECT_EQ(st.st_ino, inode);
  EXPECT_EQ(st.st_uid, kNobody);
  EXPECT_EQ(st.st_gid, 4102u);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(locked)) names.push_back(e.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"table.Txt"});
  EXPECT_TRUE(StagedCopies(staging).empty());
}

// Written in place, a content that does not fit on the disk is refused before
// a byte of the old one changes, and a write that fails part-way (an I/O
// error) puts the old bytes back. Where even that fails, the file may be
// incomplete: the staged copy, the only whole one, is kept and named.
TEST(ReplaceFileContents, WrittenInPlaceAFailureKeepsTheOldContents) {
  if (::geteuid() != 0) GTEST_SKIP() << "a small disk can be mounted only by the superuser";
  TempFolder dir;
  ::chmod(dir.Path().c_str(), 0755);
  test::SmallFileSystem disk(dir.Path() + "/disk", 64, 0755);
  ASSERT_TRUE(disk.Mounted());
  const std::string staging = dir.Path() + "/tmp";
  ASSERT_EQ(::mkdir(staging.c_str(), 0777), 0);
  ASSERT_EQ(::chmod(staging.c_str(), 0777), 0);
  const std::string old(20000, 'o');
  const struct {
    const char* failure;
    std::size_t newSize;
    bool ioError;  // the first write into the file stops half-way, the next fails
    bool putBack;  // the writes after that succeed
    int errnoValue;
  } cases[] = {{"full disk", 200000, false, true, ENOSPC},
               {"I/O error", 50000, true, true, EIO},
               {"I/O error that stays", 50000, true, false, EIO}};
  for (const auto& c : cases) {
    const std::string path = dir.Write("disk/report.Txt", old);
    ASSERT_EQ(::chown(path.c_str(), kNobody, kNoGroup), 0);
    const timespec longAgo[2] = {{946684800, 0}, {946684800, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), longAgo, 0), 0);
    const ino_t inode = StatOf(path).st_ino;
    const int result = RunInChild([&] {
      if (!test::BecomeUser(kNobody, kNoGroup)) return 100;
      ::setenv("XDG_STATE_HOME", staging.c_str(), 1);
      int writes = 0;
      if (c.ioError) {
        WriteFault() = [&](int fd) {
          struct stat st {};
          if (::fstat(fd, &st) != 0 || st.st_ino != inode) return 0;
          ++writes;
          return writes == 1 ? kWriteHalf : writes == 2 || !c.putBack ? EIO : 0;
        };
      }
      const FileFailure f = ReplaceFileContents(path, Bytes(std::string(c.newSize, 'n')));
      const std::string kept = "; the new contents are kept in " + staging + "/Trovalin/report.Txt.";
      return f.Text.find(kept) != std::string::npos ? (c.putBack ? 99 : f.Errno) : (c.putBack ? f.Errno : 98);
    });
    EXPECT_EQ(result, c.errnoValue) << c.failure;
    if (!c.putBack) {
      const std::vector<std::string> copies = StagedCopies(staging);
      ASSERT_EQ(copies.size(), 1u);
      EXPECT_TRUE(ReadText(copies[0]) == std::string(c.newSize, 'n'));
      std::filesystem::remove(copies[0]);
      continue;
    }
    EXPECT_TRUE(ReadText(path) == old) << c.failure;  // not shown: 20000 letters
    // A full disk is found before the file is touched at all.
    if (!c.ioError) {
      EXPECT_EQ(StatOf(path).st_mtim.tv_sec, longAgo[1].tv_sec) << c.failure;
    }
    EXPECT_TRUE(StagedCopies(staging).empty()) << c.failure;
  }
}

// Any name the system allows can be saved, up to the longest, and the
// temporary files of a killed save of such a file are still found and removed
// by its next save, but not those of another long name that begins alike.
TEST(ReplaceFileContents, TheLongestNamesCanBeSaved) {
  TempFolder dir;
  for (const std::size_t length : {246u, 247u, 250u, 254u, 255u}) {
    const std::string name = std::string(length - 4, 'a') + ".Txt";
    const std::string path = dir.File(name);
    EXPECT_FALSE(ReplaceFileContents(path, Bytes("first"))) << length;
    EXPECT_FALSE(ReplaceFileContents(path, Bytes("second"))) << length;
    EXPECT_EQ(ReadText(path), "second") << length;
    ExpectOnlyFile(dir, name);
    std::filesystem::remove(path);
  }
  const std::string a = dir.File(std::string(251, 'b') + ".Txt");
  const std::string b = dir.File(std::string(251, 'b') + ".Dat");
  for (const std::string& path : {a, b}) {
    const int killed = RunInChild([&] {
      AtomicFile file;
      if (file.Open(path)) return 1;
      ::kill(::getpid(), SIGKILL);
      return 2;
    });
    ASSERT_EQ(killed, -SIGKILL);
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2);
  EXPECT_FALSE(ReplaceFileContents(a, Bytes("a")));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2);  // a and b's leftover
  EXPECT_FALSE(ReplaceFileContents(b, Bytes("b")));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2);  // a and b
  EXPECT_EQ(ReadText(b), "b");
}

// A folder made of parts under `base`, whose path has `length` bytes.
std::string FolderOfLength(const std::string& base, std::size_t length) {
  std::string folder = base;
  while (folder.size() < length) {
    const std::size_t rest = length - folder.size();  // a separator and a name, at least 2
    std::size_t part = std::min<std::size_t>(rest - 1, 200);
    if (rest - 1 - part == 1) --part;  // leaves room for a last part of its own
    folder += "/" + std::string(part, 'd');
  }
  std::filesystem::create_directories(folder);
  return folder;
}

// A file whose path is nearly as long as a path may be, with a short name:
// a temporary name beside it would pass that length, so the file is made and
// replaced in place, through a copy in the user's folder that goes after.
// One byte shorter, and the temporary name still fits.
TEST(ReplaceFileContents, PathsNearlyAsLongAsAPathMayBeCanBeSaved) {
  TempFolder dir;
  const std::string state = dir.Path() + "/state";
  const StateHome home(state);
  for (const std::size_t length : {4086u, 4087u, 4091u, 4095u}) {
    SCOPED_TRACE(length);
    const std::string folder = FolderOfLength(dir.Path() + "/" + std::to_string(length), length - 6);
    const std::string path = folder + "/a.flm";
    ASSERT_EQ(path.size(), length);
    FileFailure f = ReplaceFileContents(path, Bytes("first"));
    EXPECT_FALSE(f) << f.Text;
    const ino_t inode = StatOf(path).st_ino;
    f = ReplaceFileContents(path, Bytes("second"));
    EXPECT_FALSE(f) << f.Text;
    EXPECT_EQ(ReadText(path), "second");
    EXPECT_EQ(StatOf(path).st_ino == inode, length > 4086u);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"a.flm"});
    EXPECT_TRUE(StagedCopies(state).empty());
  }
}

// Written in place, a save that fails before it has changed the file says so
// and keeps no copy of the new contents for a file that is whole: where the
// staging folder is full (on a disk of its own, while the file's disk has
// room) or cannot be made, the failure names it; where the volume refuses
// every write, also those that would put the old bytes back, the file is not
// called incomplete.
TEST(ReplaceFileContents, WrittenInPlaceAFailureThatChangedNothingSaysSo) {
  const auto inFolder = [](int fd, const std::string& folder) {
    char where[PATH_MAX];
    const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), where, sizeof where);
    return n > 0 && std::string(where, static_cast<std::size_t>(n)).rfind(folder + "/", 0) == 0;
  };
  enum Fault { kCopyWrites, kFileWrites, kStateIsAFile };
  const std::string untouched = "; the file itself has not been changed";
  const struct {
    const char* failure;
    Fault fault;
    int errnoValue;
    std::string text;  // the staging folder follows where it is named
  } cases[] = {
      {"full staging folder", kCopyWrites, ENOSPC,
       std::string(std::strerror(ENOSPC)) + ": the copy kept while saving cannot be written in "},
      {"no staging folder", kStateIsAFile, ENOTDIR, std::string(std::strerror(ENOTDIR)) + ": the folder "},
      {"every write refused", kFileWrites, EPERM, std::strerror(EPERM)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failure);
    TempFolder dir;
    const std::string state = dir.Path() + "/state";
    const std::string staging = state + "/Trovalin";
    const StateHome home(state);
    if (c.fault == kStateIsAFile) dir.Write("state", "a file, not a folder");
    const std::string path = dir.Write("canal.flm", "the old flume");
    ASSERT_EQ(::link(path.c_str(), dir.File("other name.flm").c_str()), 0);  // written in place
    const ino_t inode = StatOf(path).st_ino;
    const auto intoFile = [&](int fd) {
      struct stat st {};
      return ::fstat(fd, &st) == 0 && st.st_ino == inode;
    };
    PlainWriteFault() = [&](int fd) { return c.fault == kCopyWrites && inFolder(fd, staging) ? c.errnoValue : 0; };
    WriteFault() = [&](int fd) { return c.fault == kFileWrites && intoFile(fd) ? c.errnoValue : 0; };
    const FileFailure f = ReplaceFileContents(path, Bytes("the new flume, longer"));
    PlainWriteFault() = nullptr;
    WriteFault() = nullptr;
    EXPECT_EQ(f.Errno, c.errnoValue);
    const std::string named = c.fault == kCopyWrites     ? staging + untouched
                              : c.fault == kStateIsAFile ? staging + " for the copy kept while saving cannot be made" +
                                                               untouched
                                                         : "";
    EXPECT_EQ(f.Text, c.text + named);
    EXPECT_EQ(ReadText(path), "the old flume");
    EXPECT_TRUE(StagedCopies(state).empty());
  }
}

// A save is flushed to disk with its folder after the rename, so that a power
// cut cannot bring the old file back once the save was reported done.
TEST(ReplaceFileContents, TheFolderIsFlushedAfterTheRename) {
  TempFolder dir;
  const std::string path = dir.Write("a.flm", "old");
  const ino_t folder = StatOf(dir.Path()).st_ino;
  std::vector<std::string> seenAtFolderFlush;
  FlushWatcher() = [&](int fd) {
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_ino == folder) seenAtFolderFlush.push_back(ReadText(path));
  };
  const FileFailure f = ReplaceFileContents(path, Bytes("new"));
  FlushWatcher() = nullptr;
  EXPECT_FALSE(f);
  EXPECT_EQ(seenAtFolderFlush, std::vector<std::string>{"new"});
}

}  // namespace
}  // namespace trovalin
