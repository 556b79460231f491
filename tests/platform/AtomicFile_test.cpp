#include "platform/AtomicFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <iterator>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/TempFolder.h"
#include "support/ChildProcess.h"

namespace trovalin {
namespace {

using test::ReadText;
using test::RunInChild;
using test::TempFolder;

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

}  // namespace
}  // namespace trovalin
