/*
 * Checks how report text files are opened, written and closed, using real files in a temporary
 * folder. OpenTextReportFileAt and TextReportFile::Open take one of the overwrite dialog's
 * answers, and the new text only reaches the file when Close is called. Failures throw
 * PlatformError, whose number and system message the tests compare. Each test gets its own empty
 * folder from SetUp, and TearDown removes it again. Entries proves that nothing but the expected
 * names is left there.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/CheckedMath.h"
#include "printing/ReportFiles.h"
#include "support/ChildProcess.h"

using namespace trovalin;
namespace fs = std::filesystem;

namespace {

// Reads in binary mode, so each "\r\n" is compared byte for byte rather than translated.
std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Binary mode writes the bytes exactly as given, including the CRLF line ends of kOld.
void WriteBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

class ReportFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep concurrent runs and separate tests out of each other's
    // folders.
    dir_ = fs::temp_directory_path() / ("trovalin-report-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears anything left by an earlier run with the same process id and test name before the
    // folder is recreated.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Nothing but the named files: no temporary file may be left behind.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    // Sorting makes the comparison independent of the order the directory iterator happens to use.
    std::sort(names.begin(), names.end());
    return names;
  }
  fs::path dir_;
};

const std::string kOld = "User: a        V\r\nold table\r\n";

TEST_F(ReportFilesTest, ReplaceAppendAndCancel) {
  const struct {
    int16_t choice;
    bool opens;
    std::string expected;
  } cases[] = {
      {kOverwriteFile, true, "new line\r\nm\xC2\xB3/s \xC2\xB1 \xC3\xA4\r\n"},
      {kAppendToFile, true, kOld + "\r\n\r\n\r\n" + "new line\r\nm\xC2\xB3/s \xC2\xB1 \xC3\xA4\r\n"},
      {kCancelOutput, false, kOld},
      {7, false, kOld},  // not an answer of the dialog: the file is left alone
  };
  // The file is rewritten for each case so no case sees another's output; its write time is kept
  // to show that refused choices never touch it.
  for (const auto& c : cases) {
    const fs::path p = dir_ / "Table.Txt";
    WriteBytes(p, kOld);
    const auto before = fs::last_write_time(p);
    TextReportFile file;
    // The return value alone tells whether a file was opened: true for replace and append, false
    // for cancel and for an unknown answer such as 7.
    ASSERT_EQ(OpenTextReportFileAt(p.string(), c.choice, file), c.opens) << c.choice;
    if (c.opens) {
      // Until the file is closed the old content stays in place.
      file.WriteLine("new line");
      // UTF-8 as it stands, without a byte-order mark.
      file.Write("m³/s ± ä\r\n");
      // Read before Close: the written lines must not be visible yet.
      EXPECT_EQ(ReadBytes(p), kOld);
      file.Close();
    } else {
      EXPECT_FALSE(file.IsOpen());
      EXPECT_EQ(fs::last_write_time(p), before);
    }
    EXPECT_EQ(ReadBytes(p), c.expected) << c.choice;
    // Checked after every case, so neither opening nor closing leaves a second entry beside the
    // target.
    EXPECT_EQ(Entries(), std::vector<std::string>{"Table.Txt"});
  }
}

TEST_F(ReportFilesTest, ANewFileIsCreatedAndAppendingToAMissingFileStartsItWithThreeEmptyLines) {
  TextReportFile file;
  ASSERT_TRUE(OpenTextReportFileAt((dir_ / "a.Txt").string(), kOverwriteFile, file));
  file.WriteLine("x");
  file.Close();
  EXPECT_EQ(ReadBytes(dir_ / "a.Txt"), "x\r\n");

  TextReportFile more;
  // Appending to a file that does not exist still writes the same three empty lines that separate
  // appended text in the first test.
  ASSERT_TRUE(OpenTextReportFileAt((dir_ / "b.Txt").string(), kAppendToFile, more));
  more.WriteLine("y");
  more.Close();
  EXPECT_EQ(ReadBytes(dir_ / "b.Txt"), "\r\n\r\n\r\ny\r\n");
}

TEST_F(ReportFilesTest, AnUnclosedOrDiscardedFileLeavesTheOldOne) {
  const fs::path p = dir_ / "Keep.Txt";
  WriteBytes(p, kOld);
  {
    TextReportFile file;
    // Open is called directly here, and its return value is not used.
    file.Open(p.string(), kOverwriteFile);
    file.WriteLine("half a table");
  }  // destroyed without Close, as after a failure in the window's writing
  EXPECT_EQ(ReadBytes(p), kOld);
  TextReportFile again;
  again.Open(p.string(), kAppendToFile);
  again.WriteLine("x");
  // Discard after a write has the same effect as never closing: the old bytes remain.
  again.Discard();
  EXPECT_EQ(ReadBytes(p), kOld);
  EXPECT_EQ(Entries(), std::vector<std::string>{"Keep.Txt"});
}

TEST_F(ReportFilesTest, FailuresThrowTheFileErrorAndKeepTheOldFile) {
  // A folder that does not exist: path not found.
  TextReportFile file;
  try {
    file.Open((dir_ / "missing" / "t.Txt").string(), kOverwriteFile);
    FAIL() << "no error";
  } catch (const PlatformError& e) {
    // A missing folder gives number 76 with the system's ENOENT text.
    EXPECT_EQ(e.Number(), 76);
    EXPECT_STREQ(e.what(), std::strerror(ENOENT));
  }
  EXPECT_FALSE(file.IsOpen());

  // The chosen name is a folder: refused before anything is written.
  fs::create_directories(dir_ / "Folder.Txt");
  // The file inside the folder shows that the refused open removed or replaced nothing in it.
  WriteBytes(dir_ / "Folder.Txt" / "inside", "keep");
  TextReportFile onFolder;
  try {
    onFolder.Open((dir_ / "Folder.Txt").string(), kOverwriteFile);
    FAIL() << "no error";
  } catch (const PlatformError& e) {
    EXPECT_STREQ(e.what(), std::strerror(EISDIR));
  }
  EXPECT_FALSE(onFolder.IsOpen());
  EXPECT_EQ(ReadBytes(dir_ / "Folder.Txt" / "inside"), "keep");
  EXPECT_EQ(Entries(), std::vector<std::string>{"Folder.Txt"});

  // Writing to a file that was never opened.
  TextReportFile closed;
  try {
    closed.Write("x");
    FAIL() << "no error";
  } catch (const PlatformError& e) {
    // Writing to a TextReportFile that was never opened is error 52, not a silent no-op.
    EXPECT_EQ(e.Number(), 52);
  }
}

TEST_F(ReportFilesTest, ReplacingKeepsPermissionsAndLinks) {
  const fs::path real = dir_ / "real.Txt";
  WriteBytes(real, kOld);
  ::chmod(real.c_str(), 0640);
  fs::create_symlink(real, dir_ / "link.Txt");
  TextReportFile file;
  file.Open((dir_ / "link.Txt").string(), kOverwriteFile);
  file.WriteLine("new");
  file.Close();
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.Txt"));
  EXPECT_EQ(ReadBytes(real), "new\r\n");
  struct stat st {};
  ASSERT_EQ(::stat(real.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(ReportFilesTest, ExistenceSeesHiddenFilesLinksAndFolders) {
  WriteBytes(dir_ / ".hidden.Txt", "x");
  // A dangling link counts as existing, so existence is judged by the link and not its target; an
  // empty path does not exist.
  fs::create_symlink(dir_ / "nowhere", dir_ / "dangling.Txt");
  fs::create_directories(dir_ / "sub");
  const std::pair<fs::path, bool> cases[] = {{dir_ / ".hidden.Txt", true},
                                             {dir_ / "dangling.Txt", true},
                                             {dir_ / "sub", true},
                                             {dir_ / "absent.Txt", false},
                                             {fs::path(), false}};
  for (const auto& [p, exists] : cases) EXPECT_EQ(ReportFileExists(p.string()), exists) << p;
}

// What may not be written is refused in both ways of writing, with the
// system's message, and stays as it was; a named pipe neither blocks the
// program nor becomes a plain file.
TEST_F(ReportFilesTest, ReadOnlyFilesLinksToThemAndPipesAreRefused) {
  ::chmod(dir_.c_str(), 0777);
  const fs::path readOnly = dir_ / "ReadOnly.Txt";
  WriteBytes(readOnly, kOld);
  ::chmod(readOnly.c_str(), 0444);
  fs::create_symlink(readOnly, dir_ / "Link.Txt");
  const fs::path pipe = dir_ / "Pipe.Txt";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0666), 0);
  const struct {
    fs::path path;
    int number;
    std::string message;
  } cases[] = {
      {readOnly, 70, std::strerror(EACCES)},
      {dir_ / "Link.Txt", 70, std::strerror(EACCES)},
      {pipe, 75, "Is a named pipe (FIFO), not a regular file"},
  };
  for (const auto& c : cases) {
    for (const OverwriteAnswer mode : {kOverwriteFile, kAppendToFile}) {
      // In a child that has given up the superuser's rights, and that a
      // blocking open would keep until the alarm ends it.
      const int result = test::RunInChild([&] {
        // Child exit codes: 0 is the expected error, 100 means the rights could not be dropped,
        // 101 a different error, and 102 no error at all.
        if (!test::BecomeOrdinaryUser()) return 100;
        ::alarm(20);
        TextReportFile file;
        try {
          file.Open(c.path.string(), mode);
          file.WriteLine("replaced");
          file.Close();
        } catch (const PlatformError& e) {
          return e.Number() == c.number && e.what() == c.message ? 0 : 101;
        }
        return 102;
      });
      EXPECT_EQ(result, 0) << c.path << " " << mode;
    }
    // After both modes the pipe is still a FIFO, the read-only file is unchanged and the link is
    // still a link.
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_EQ(ReadBytes(readOnly), kOld);
    EXPECT_TRUE(fs::is_symlink(dir_ / "Link.Txt"));
  }
  // No temporary file is left from any of the six refused opens.
  EXPECT_EQ(Entries(), (std::vector<std::string>{"Link.Txt", "Pipe.Txt", "ReadOnly.Txt"}));
}

}  // namespace
