#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <iterator>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/TempFolder.h"
#include "support/ChildProcess.h"
#include "support/SmallFileSystem.h"

// Every flush of this test program passes here, so that a test can see which
// files and folders a save flushed, and when.
namespace {
std::function<void(int fd)>& FlushWatcher() {
  static std::function<void(int fd)> watcher;
  return watcher;
}
}  // namespace

extern "C" int fsync(int fd) {
  if (FlushWatcher()) FlushWatcher()(fd);
  return static_cast<int>(::syscall(SYS_fsync, fd));
}

// Positioned writes pass here too: a test may make one of them fail as a
// failing disk would (an errno), or write only half of what it was given.
namespace {
constexpr int kWriteHalf = -1;
std::function<int(int fd)>& WriteFault() {
  static std::function<int(int fd)> fault;
  return fault;
}
}  // namespace

extern "C" ssize_t pwrite(int fd, const void* data, size_t size, off_t at) {
  const int fault = WriteFault() ? WriteFault()(fd) : 0;
  if (fault > 0) {
    errno = fault;
    return -1;
  }
  if (fault == kWriteHalf) size = (size + 1) / 2;
  return static_cast<ssize_t>(::syscall(SYS_pwrite64, fd, data, size, at));
}

namespace trovalin {
namespace {

using test::kNobody;
using test::kNoGroup;
using test::ReadText;
using test::RunInChild;
using test::TempFolder;

struct stat StatOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) st.st_ino = 0;
  return st;
}

std::span<const uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// Only the file itself, no temporary one beside it.
void ExpectOnlyFile(const TempFolder& dir, const std::string& name) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.Path())) names.push_back(e.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{name});
}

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

// A new file gets the user's usual permissions, an old one keeps its own,
// whatever the temporary file had.
TEST(ReplaceFileContents, ANewFileTakesTheUmaskAnOldOneItsMode) {
  TempFolder dir;
  const std::string old = dir.Write("old.pdf", "x");
  ::chmod(old.c_str(), 0604);
  const int result = RunInChild([&] {
    ::umask(027);
    if (ReplaceFileContents(old, Bytes("y")) || ReplaceFileContents(dir.File("new.pdf"), Bytes("z"))) return 1;
    struct stat a {}, b {};
    if (::stat(old.c_str(), &a) != 0 || ::stat(dir.File("new.pdf").c_str(), &b) != 0) return 2;
    return (a.st_mode & 07777) == 0604 && (b.st_mode & 07777) == 0640 ? 0 : 3;
  });
  EXPECT_EQ(result, 0);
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

TEST(FileErrorNumber, NumbersOfTheCommonFailures) {
  const std::pair<int, int> cases[] = {{ENOENT, 76}, {ENOTDIR, 76}, {EACCES, 70}, {EROFS, 70},
                                       {ENOSPC, 61}, {EIO, 57},     {EISDIR, 75}, {EINVAL, 75}};
  for (auto [e, n] : cases) EXPECT_EQ(FileErrorNumber(e), n) << e;
}

// The folder would let the new file be renamed over it, but the file itself
// is read-only: the save is refused as writing it directly would be.
TEST(ReplaceFileContents, AReadOnlyFileIsRefusedAndKept) {
  TempFolder dir;
  ::chmod(dir.Path().c_str(), 0777);
  const std::string path = dir.Write("kept.flm", "the user's flume");
  ::chmod(path.c_str(), 0444);
  const int result = RunInChild([&] {
    if (!test::BecomeOrdinaryUser()) return 100;
    return ReplaceFileContents(path, Bytes("replaced")).Errno;
  });
  EXPECT_EQ(result, EACCES);
  EXPECT_EQ(ReadText(path), "the user's flume");
  ExpectOnlyFile(dir, "kept.flm");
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

// A replaced file keeps its mode, its group where the writer may give it that
// group, and its owner when the superuser writes it.
TEST(ReplaceFileContents, AReplacedFileKeepsItsOwnerGroupAndMode) {
  if (::geteuid() != 0) GTEST_SKIP() << "owners can be given only by the superuser";
  constexpr uid_t kOwner = 4101;  // someone else, as daemon would be
  constexpr gid_t kGroup = 4102;  // a group the writer may or may not be in, as users
  TempFolder dir;
  ::chmod(dir.Path().c_str(), 0777);
  const struct {
    const char* writer;
    bool inGroup;
    mode_t mode;
    uid_t owner;  // afterwards
    gid_t group;
  } cases[] = {
      {"the superuser", false, 0664, kOwner, kGroup},
      {"a member of the group", true, 0664, kNobody, kGroup},
      {"a user outside the group", false, 0666, kNobody, kNoGroup},
  };
  for (const auto& c : cases) {
    const std::string path = dir.Write("shared.flm", "old");
    ASSERT_EQ(::chown(path.c_str(), kOwner, kGroup), 0);
    ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
    const bool root = c.owner == kOwner;
    const int result = RunInChild([&] {
      if (!root && !test::BecomeUser(kNobody, kNoGroup, {c.inGroup ? kGroup : kNoGroup})) return 100;
      return ReplaceFileContents(path, Bytes("new")).Errno;
    });
    EXPECT_EQ(result, 0) << c.writer;
    EXPECT_EQ(ReadText(path), "new") << c.writer;
    const struct stat st = StatOf(path);
    EXPECT_EQ(st.st_uid, c.owner) << c.writer;
    EXPECT_EQ(st.st_gid, c.group) << c.writer;
    EXPECT_EQ(st.st_mode & 07777, c.mode) << c.writer;
    ExpectOnlyFile(dir, "shared.flm");
  }
}

// The superuser could write any file; one without any write permission is
// read-only to it all the same, as it is to every user, and so is one of its
// own that only others may write. One that its owner may write is the
// superuser's to replace.
TEST(ReplaceFileContents, AFileWithoutWritePermissionIsReadOnlyToTheSuperuserToo) {
  if (::geteuid() != 0) GTEST_SKIP() << "the superuser's case";
  TempFolder dir;
  const std::string path = dir.Write("kept.flm", "the user's flume");
  for (const mode_t mode : {0444, 0464}) {
    ::chmod(path.c_str(), mode);
    for (const auto start : {AtomicFile::Start::Empty, AtomicFile::Start::OldContents}) {
      AtomicFile file;
      EXPECT_EQ(file.Open(path, start).Errno, EACCES) << std::oct << mode;
      EXPECT_FALSE(file.IsOpen());
    }
    EXPECT_EQ(ReplaceFileContents(path, Bytes("replaced")).Errno, EACCES) << std::oct << mode;
    EXPECT_EQ(ReadText(path), "the user's flume");
  }

  ::chown(path.c_str(), 4101, 4101);
  ::chmod(path.c_str(), 0644);
  EXPECT_FALSE(ReplaceFileContents(path, Bytes("replaced")));
  EXPECT_EQ(ReadText(path), "replaced");
  ExpectOnlyFile(dir, "kept.flm");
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
    ::setenv("TMPDIR", staging.c_str(), 1);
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
  EXPECT_TRUE(std::filesystem::is_empty(staging));
}

// Written in place, a content that does not fit on the disk is refused before
// a byte of the old one changes, and a write that fails part-way (an I/O
// error) puts the old bytes back.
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
    int errnoValue;
  } cases[] = {{"full disk", 200000, false, ENOSPC}, {"I/O error", 50000, true, EIO}};
  for (const auto& c : cases) {
    const std::string path = dir.Write("disk/report.Txt", old);
    ASSERT_EQ(::chown(path.c_str(), kNobody, kNoGroup), 0);
    const timespec longAgo[2] = {{946684800, 0}, {946684800, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), longAgo, 0), 0);
    const ino_t inode = StatOf(path).st_ino;
    const int result = RunInChild([&] {
      if (!test::BecomeUser(kNobody, kNoGroup)) return 100;
      ::setenv("TMPDIR", staging.c_str(), 1);
      int writes = 0;
      if (c.ioError) {
        WriteFault() = [&](int fd) {
          struct stat st {};
          if (::fstat(fd, &st) != 0 || st.st_ino != inode) return 0;
          ++writes;
          return writes == 1 ? kWriteHalf : writes == 2 ? EIO : 0;
        };
      }
      return ReplaceFileContents(path, Bytes(std::string(c.newSize, 'n'))).Errno;
    });
    EXPECT_EQ(result, c.errnoValue) << c.failure;
    EXPECT_TRUE(ReadText(path) == old) << c.failure;  // not shown: 20000 letters
    // A full disk is found before the file is touched at all.
    if (!c.ioError) EXPECT_EQ(StatOf(path).st_mtim.tv_sec, longAgo[1].tv_sec);
    EXPECT_TRUE(std::filesystem::is_empty(staging)) << c.failure;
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
