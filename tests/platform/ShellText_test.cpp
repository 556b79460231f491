/*
 * Checks the path text helpers against tables of expected results: splitting a path into folder,
 * file name and name without extension, matching a name or search pattern to an ordinary visible
 * file, turning a typed name into a full cleaned path, and turning pipe-separated dialog filters
 * into entries. The existence and full-path tests build real files, folders and symbolic links in
 * a fresh temporary folder. The full-path test also moves the process's current folder and puts it
 * back when it ends.
 */
#include "platform/ShellText.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/TempFolder.h"

namespace trovalin {
namespace {

TEST(PathText, SplitsFolderFileNameAndExtension) {
  struct Case {
    std::string path, directory, fileName, stripped;
  };
  // Rows mix slash and backslash separators and drive prefixes. A colon ends the folder only as a
  // single leading letter and colon, so "C:flume.flm" has folder "C:" while "run:2.flm" and
  // "12:30.flm" have none. Only the last dot of the file name counts: "/data/a.b.flm" strips to
  // "/data/a.b".
  const Case cases[] = {
      {"", "", "", ""},
      {"flume.flm", "", "flume.flm", "flume"},
      {"/home/ann/canal.flm", "/home/ann/", "canal.flm", "/home/ann/canal"},
      {"/home/ann/", "/home/ann/", "", "/home/ann/"},
      {"/home/j.smith/canal", "/home/j.smith/", "canal", "/home/j.smith/canal"},
      // A dot in a folder name is no extension.
      {"/home/j.smith/canal.flm", "/home/j.smith/", "canal.flm", "/home/j.smith/canal"},
      {"/data/a.b.flm", "/data/", "a.b.flm", "/data/a.b"},
      {"C:\\Flumes\\Main Canal.Flm", "C:\\Flumes\\", "Main Canal.Flm", "C:\\Flumes\\Main Canal"},
      {"C:flume.flm", "C:", "flume.flm", "C:flume"},
      {"C:", "C:", "", "C:"},
      {"D:\\", "D:\\", "", "D:\\"},
      {"\\\\server\\share\\x.flm", "\\\\server\\share\\", "x.flm", "\\\\server\\share\\x"},
      // On this system a colon elsewhere is part of a name.
      {"/data/run:2.flm", "/data/", "run:2.flm", "/data/run:2"},
      {"run:2.flm", "", "run:2.flm", "run:2"},
      {"12:30.flm", "", "12:30.flm", "12:30"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExtractDirectory(c.path), c.directory) << c.path;
    EXPECT_EQ(ExtractFileName(c.path), c.fileName) << c.path;
    EXPECT_EQ(StripExtension(c.path), c.stripped) << c.path;
    // Joining the folder and the file name must give back the path exactly, so the split neither
    // drops nor adds a character.
    if (!c.fileName.empty()) {
      EXPECT_EQ(ExtractDirectory(c.path) + ExtractFileName(c.path), c.path);
    }
  }
}

TEST(PathText, FileExistsOnlyForOrdinaryVisibleFiles) {
  test::TempFolder dir;
  dir.Write("canal.Flm", "x");
  dir.Write("other.txt", "x");
  dir.Write(".hidden.flm", "x");
  // A folder named like a match, an empty folder and a folder holding only a hidden match check
  // that neither exact names nor patterns count folders or hidden names.
  std::filesystem::create_directories(dir.File("folder.flm"));
  std::filesystem::create_directories(dir.File("empty"));
  std::filesystem::create_directories(dir.File("onlyhidden"));
  dir.Write("onlyhidden/.x.flm", "x");
  std::filesystem::create_symlink(dir.File("canal.Flm"), dir.File("link.flm"));

  // Exact names are compared with case, so canal.flm misses canal.Flm, but patterns ignore case,
  // so *.flm finds it. A trailing separator after a file name, or a path through a missing folder,
  // gives false.
  const std::pair<std::string, bool> cases[] = {
      {"", false},
      {dir.File("canal.Flm"), true},
      {dir.File("canal.flm"), false},  // names are case-sensitive here
      {dir.File("missing.flm"), false},
      {dir.File(".hidden.flm"), false},
      {dir.File("folder.flm"), false},
      {dir.Path(), false},             // a folder without a trailing separator
      {dir.Path() + "/", false},       // ... and with one
      {dir.File("canal.Flm/"), false},
      {dir.File("link.flm"), true},    // a link to a file is that file
      {dir.File("*.Flm"), true},
      {dir.File("*.flm"), true},       // a search pattern matches without regard to case
      {dir.File("*.dbf"), false},
      {dir.File("c?nal.*"), true},
      {dir.File("empty/*.flm"), false},
      {dir.File("onlyhidden/*.flm"), false},
      {dir.File("nofolder/*.flm"), false},
      {dir.File("missing/canal.Flm"), false},
  };
  for (const auto& [path, exists] : cases) EXPECT_EQ(FileExists(path), exists) << path;
}

}  // namespace
}  // namespace trovalin

namespace trovalin {
namespace {

// Names taken from the current folder become full, clean paths; a symbolic
// link keeps its own name, and where the current folder is gone the path is
// only cleaned.
TEST(PathText, AbsolutePathIsFullAndClean) {
  test::TempFolder dir;
  struct BackHome {
    // Restores the old current folder when the test ends, even after a failed assertion, so later
    // tests do not run inside the temporary or removed folder.
    std::filesystem::path old = std::filesystem::current_path();
    ~BackHome() { std::filesystem::current_path(old); }
  } backHome;
  std::filesystem::create_directories(dir.File("flumes/sub"));
  dir.Write("flumes/real.flm", "x");
  std::filesystem::create_symlink(dir.File("flumes/real.flm"), dir.File("flumes/link.flm"));
  std::filesystem::current_path(dir.File("flumes"));
  const std::string here = std::filesystem::current_path().string();
  // The names need not exist. Dot and dot-dot parts are resolved and doubled separators collapse,
  // so "sub//./x.Flm" becomes here + "/sub/x.Flm". The link keeps its own name instead of becoming
  // its target.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"canal.flm", here + "/canal.flm"},
      {"./canal.flm", here + "/canal.flm"},
      {"sub/../canal.flm", here + "/canal.flm"},
      {"sub//./x.Flm", here + "/sub/x.Flm"},
      {"../flumes/canal.flm", here + "/canal.flm"},
      {"link.flm", here + "/link.flm"},
      {"/data/./a/../b.flm", "/data/b.flm"},
      {"/data/canal.flm", "/data/canal.flm"},
  };
  for (const auto& [typed, full] : cases) EXPECT_EQ(AbsolutePath(typed), full) << typed;

  std::filesystem::create_directories(dir.File("gone"));
  std::filesystem::current_path(dir.File("gone"));
  // With the current folder deleted, a relative name cannot be made full and is only cleaned:
  // "./a/../canal.flm" becomes "canal.flm".
  std::filesystem::remove(dir.File("gone"));
  const std::string inGone = AbsolutePath("./a/../canal.flm");
  const std::string absolute = AbsolutePath("/data/./b.flm");
  EXPECT_EQ(inGone, "canal.flm");
  EXPECT_EQ(absolute, "/data/b.flm");
}

TEST(FileDialogFilters, PairsBecomeDescriptionsWithBlankSeparatedPatterns) {
  using V = std::vector<std::string>;
  // Each description is followed by its patterns, which are appended in brackets with semicolons
  // turned to blanks and *.* written as *. A description with no pattern after it is dropped, and
  // a list of only blanks and semicolons becomes *.
  const std::pair<const char*, V> cases[] = {
      {"Flume Files (*.Flm)|*.Flm|All Files (*.*)|*.*",
       V{"Flume Files (*.Flm) (*.Flm)", "All Files (*.*) (*)"}},
      {"Text Files (*.Txt;*.Prn;*.Dat)|*.Txt;*.Prn;*.Dat|All Files (*.*)|*.*",
       V{"Text Files (*.Txt;*.Prn;*.Dat) (*.Txt *.Prn *.Dat)", "All Files (*.*) (*)"}},
      {"VORDA 3.0 Databases (*.Dbf)|*.Dbf", V{"VORDA 3.0 Databases (*.Dbf) (*.Dbf)"}},
      {"Windows Metafiles (*.Wmf)|*.Wmf|Dangling", V{"Windows Metafiles (*.Wmf) (*.Wmf)"}},
      {"Odd|; ;", V{"Odd (*)"}},
      {"", V{}},
  };
  for (const auto& [filter, expected] : cases) EXPECT_EQ(TranslateFileFilter(filter), expected) << filter;
}

}  // namespace
}  // namespace trovalin
