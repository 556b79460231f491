#include "platform/AtomicFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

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
  ASSERT_EQ(ReplaceFileContents(path, Bytes("new")), 0);
  EXPECT_EQ(ReadText(path), "new");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  ExpectOnlyFile(dir, "a.flm");

  EXPECT_EQ(ReplaceFileContents(dir.File("b.flm"), Bytes("made")), 0);
  EXPECT_EQ(ReadText(dir.File("b.flm")), "made");
  EXPECT_EQ(ReplaceFileContents("", Bytes("x")), ENOENT);
  EXPECT_EQ(ReplaceFileContents(dir.Path(), Bytes("x")), EISDIR);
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
    return ReplaceFileContents(path, Bytes("replaced"));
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
    return ReplaceFileContents(path, Bytes(large));
  });
  EXPECT_EQ(result, EFBIG);
  EXPECT_EQ(ReadText(path), "small old file");
  ExpectOnlyFile(dir, "big.flm");
}

}  // namespace
}  // namespace trovalin
