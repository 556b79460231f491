/*
 * Tests the startup checks: the version title, parsing and formatting of four-part file versions,
 * the part-by-part version comparison, and the search for required files across three folders
 * together with the messages shown when a file is missing or too old. A fixture supplies fixed
 * folders and an existence test backed by a set, so only the program-files-folder test touches the
 * disk, inside a temporary folder. Messages go to a scripted user interface that records their
 * text, title and icon instead of showing them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "model/GlobalTables.h"
#include "model/StartupRules.h"
#include "platform/TempFolder.h"
#include "support/ScriptedUserInterface.h"

using namespace trovalin;

namespace {

TEST(StartupRules, VersionTitle) {
  EXPECT_EQ(MakeVersionTitle(kProgramVersion, ""), "Trovalin32 - Version 1.06.0006 ");
  EXPECT_EQ(MakeVersionTitle("2", "beta"), "Trovalin32 - Version 2 beta");
}

// Accepted texts have one to four dot-separated decimal parts, each at most 65535. Missing parts
// become 0, and leading zeros vanish ("06" gives 6). An empty part, a fifth part, 65536 or any
// other character gives nullopt.
TEST(StartupRules, ParsesVersionTexts) {
  struct Case {
    const char* text;
    std::optional<FileVersion> version;
  };
  const std::vector<Case> cases = {
      {"6.4.2", FileVersion{6, 4, 2, 0}},
      {"1.06.0006", FileVersion{1, 6, 6, 0}},
      {"5.0.0.0", FileVersion{5, 0, 0, 0}},
      {"7", FileVersion{7, 0, 0, 0}},
      {"65535.1.2.3", FileVersion{65535, 1, 2, 3}},
      {"", std::nullopt},
      {"6..2", std::nullopt},
      {"6.4.", std::nullopt},
      {"1.2.3.4.5", std::nullopt},
      {"65536.0", std::nullopt},
      {"6.4.2-rc1", std::nullopt},
      {"v6", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseFileVersion(c.text), c.version) << c.text;
}

TEST(StartupRules, ShowsVersionsWithTheLowPartsRunTogether) {
  // A comma decimal separator is set and '.' restored afterwards, to show that version text
  // ignores the locale tables.
  InitGlobalTables(',');  // no decimals in a version: the separator never shows
  // The minor part gets two digits and the third and fourth parts are run together: {4,0,29,24}
  // gives "4.00.2924" and {6,4,2,0} gives "6.04.20". A zero third part is left out, as {1,12,0,7}
  // giving "1.12.7" and {5,0,0,0} giving "5.00.0" show.
  EXPECT_EQ(FormatLibraryVersion({4, 0, 29, 24}), "4.00.2924");
  EXPECT_EQ(FormatLibraryVersion({5, 0, 0, 0}), "5.00.0");
  EXPECT_EQ(FormatLibraryVersion({6, 4, 2, 0}), "6.04.20");
  EXPECT_EQ(FormatLibraryVersion({1, 12, 0, 7}), "1.12.7");
  InitGlobalTables('.');
}

TEST(StartupRules, FirstDifferingPartDecides) {
  struct Case {
    FileVersion file, minimum;
    bool passes;
  };
  // Parts are compared from major to last, and the first unequal part decides, so {4,99,0,0} fails
  // against {5,0,0,0} while {5,0,1,0} beats {5,0,0,9}. Equal versions pass.
  const std::vector<Case> cases = {
      {{5, 0, 0, 0}, {5, 0, 0, 0}, true},  {{4, 99, 0, 0}, {5, 0, 0, 0}, false},
      {{5, 0, 1, 0}, {5, 0, 0, 9}, true},  {{5, 0, 0, 8}, {5, 0, 0, 9}, false},
      {{6, 0, 0, 0}, {5, 9, 9, 9}, true},  {{6, 4, 1, 9}, {6, 4, 2, 0}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VersionAtLeast(c.file, c.minimum), c.passes)
        << FormatLibraryVersion(c.file) << " against " << FormatLibraryVersion(c.minimum);
  }
}

// The fixture's folders, existence test and file maker are shared by the tests that search for
// files, so each test only chooses which paths exist and which versions are read.
class RequiredFilesTest : public ::testing::Test {
 protected:
  // The three folders in search order: program, system, Windows.
  LibraryFolders folders{"/opt/trovalin/", "/usr/share/Trovalin/", "/root/.local/share/Trovalin/"};
  std::set<std::string> existing;
  // The existence test looks only in existing, so a test makes a file present by adding its full
  // path.
  std::function<bool(const std::string&)> exists = [this](const std::string& p) { return existing.count(p) > 0; };
  // The version reader ignores the path it is given and returns has, so a test fixes a file's
  // version without reading anything.
  static RequiredFile File(std::string name, FileVersion minimum, std::optional<FileVersion> has) {
    RequiredFile f;
    f.Name = std::move(name);
    f.Minimum = minimum;
    f.ReadVersion = [has](const std::string&) { return has; };
    return f;
  }
};

// No path is in existing, so all five files are missing. The check still reports each of them, in
// order, instead of stopping at the first.
TEST_F(RequiredFilesTest, EveryMissingFileIsReportedInOneStart) {
  test::ScriptedUserInterface ui;
  std::vector<RequiredFile> files;
  for (const char* n : {"a.res", "b.res", "c.res", "d.res", "e.res"}) files.push_back(File(n, {5, 0, 0, 0}, FileVersion{5}));
  EXPECT_FALSE(CheckRequiredLibraries(files, folders, exists, ui));
  ASSERT_EQ(ui.Messages().size(), 5u);
  // The message lists the three folders in search order, each with its trailing "/".
  EXPECT_EQ(ui.Messages()[0],
            "Trovalin could not find a.res.  This file should be located in one of the following places:\n\n"
            "The program directory: /opt/trovalin/\n"
            "The Windows\\System directory: /usr/share/Trovalin/\n\n"
            "The Windows directory: /root/.local/share/Trovalin/\n"
            "Trovalin cannot operate without this file.  You may need to reinstall Trovalin.");
  EXPECT_NE(ui.Messages()[4].find("could not find e.res."), std::string::npos);
  for (const auto& e : ui.events) {
    EXPECT_EQ(e.title, "Trovalin error");
    EXPECT_EQ(e.icon, MessageIcon::Critical);
  }
}

TEST_F(RequiredFilesTest, SearchesProgramThenSystemThenWindowsFolder) {
  struct Case {
    std::set<std::string> present;
    std::string found;
  };
  // Where the file is present in two folders, the earlier folder in search order wins.
  const std::vector<Case> cases = {
      {{"/opt/trovalin/x.res", "/usr/share/Trovalin/x.res"}, "/opt/trovalin/x.res"},
      {{"/usr/share/Trovalin/x.res", "/root/.local/share/Trovalin/x.res"}, "/usr/share/Trovalin/x.res"},
      {{"/root/.local/share/Trovalin/x.res"}, "/root/.local/share/Trovalin/x.res"},
  };
  for (const Case& c : cases) {
    existing = c.present;
    // What reads the file afterwards finds the one the check read.
    EXPECT_EQ(FindLibraryFile("x.res", folders, exists), c.found);
    std::string seen;
    RequiredFile f = File("x.res", {1, 0, 0, 0}, std::nullopt);
    // This reader records the path it receives, so the test can confirm that the version check
    // read the same file the search found.
    f.ReadVersion = [&seen](const std::string& p) {
      seen = p;
      return std::optional<FileVersion>(FileVersion{1});
    };
    test::ScriptedUserInterface ui;
    EXPECT_TRUE(CheckLibraryFile(f, folders, exists, ui));
    EXPECT_EQ(seen, c.found);
    EXPECT_TRUE(ui.Messages().empty());
  }
}

TEST_F(RequiredFilesTest, AFileInNoFolderIsNotFound) {
  existing = {"/elsewhere/x.res"};
  EXPECT_EQ(FindLibraryFile("x.res", folders, exists), std::nullopt);
  // A file outside the three folders is not found, and an empty set of folders finds nothing at
  // all.
  EXPECT_EQ(FindLibraryFile("x.res", LibraryFolders{}, exists), std::nullopt);
}

// A program run where it was built has its files beside it; one installed as
// <prefix>/bin/trovalin has them in <prefix>/share/Trovalin.
TEST(StartupRules, TheProgramsFilesAreBesideItOrInTheInstallationsDataFolder) {
  // These folders are created on disk because ProgramFilesFolder is given only folder paths and
  // must see what exists.
  test::TempFolder dir;
  std::filesystem::create_directories(dir.File("prefix/bin"));
  std::filesystem::create_directories(dir.File("prefix/share/Trovalin"));
  std::filesystem::create_directories(dir.File("build"));
  // With or without a trailing "/", prefix/bin resolves to prefix/share/Trovalin/, which exists.
  // "build" has no ../share/Trovalin, so it resolves to itself with a "/". An empty program path
  // gives "".
  const std::pair<std::string, std::string> cases[] = {
      {dir.File("prefix/bin"), dir.File("prefix/share/Trovalin/")},
      {dir.File("prefix/bin/"), dir.File("prefix/share/Trovalin/")},
      {dir.File("build"), dir.File("build/")},
      {dir.File("build/"), dir.File("build/")},
      {"", ""},
  };
  for (const auto& [program, files] : cases) EXPECT_EQ(ProgramFilesFolder(program, "../share/Trovalin"), files) << program;
  // An empty relative data folder gives the program folder itself, with a "/" added.
  EXPECT_EQ(ProgramFilesFolder(dir.File("prefix/bin"), ""), dir.File("prefix/bin/"));
}

TEST_F(RequiredFilesTest, OldOrUnversionedFilesFailWithTheirMessages) {
  existing = {"/opt/trovalin/old.res", "/opt/trovalin/bare.res", "/opt/trovalin/new.res"};
  test::ScriptedUserInterface ui;
  std::vector<RequiredFile> files = {File("old.res", {5, 0, 0, 0}, FileVersion{4, 0, 29, 24}),
                                     File("bare.res", {5, 0, 0, 0}, std::nullopt),
                                     File("new.res", {5, 0, 0, 0}, FileVersion{5, 0, 0, 1})};
  EXPECT_FALSE(CheckRequiredLibraries(files, folders, exists, ui));
  ASSERT_EQ(ui.Messages().size(), 2u);
  EXPECT_EQ(ui.Messages()[0],
            "The library file /opt/trovalin/old.res appears to be out of date.\n"
            "The file on this computer is version 4.00.2924.\n"
            "Trovalin requires version 5.00.0.\n\n"
            "You may need to reinstall Trovalin.");
  EXPECT_EQ(ui.Messages()[1],
            "The library file /opt/trovalin/bare.res appears to be out of date.\n"
            "The file on this computer does not contain version information.\n"
            "Trovalin requires version 5.00.0.\n\n"
            "You may need to reinstall Trovalin.");
}

TEST_F(RequiredFilesTest, ALocatedLibraryIsNotSearchedFor) {
  // Locate supplies the path directly. The message names that path even though existing is empty,
  // and the read version {6,4,1,0} is shown as "6.04.10".
  RequiredFile f = File("libQt6Core.so.6", {6, 4, 2, 0}, FileVersion{6, 4, 1, 0});
  f.Locate = [] { return std::optional<std::string>("/usr/lib/libQt6Core.so.6"); };
  test::ScriptedUserInterface ui;
  EXPECT_FALSE(CheckLibraryFile(f, folders, exists, ui));
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0].substr(0, 62), "The library file /usr/lib/libQt6Core.so.6 appears to be out of");
  EXPECT_NE(ui.Messages()[0].find("version 6.04.10."), std::string::npos);
}

}  // namespace
