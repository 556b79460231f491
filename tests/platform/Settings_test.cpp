#include "platform/Settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "platform/TempFolder.h"

namespace trovalin {
namespace {

using test::ReadText;
using test::TempFolder;

std::vector<SettingPair> P(std::initializer_list<std::pair<const char*, const char*>> l) {
  std::vector<SettingPair> v;
  for (const auto& [k, val] : l) v.push_back({k, val});
  return v;
}

TEST(SettingsStore, KeepsSectionsAndKeysInTheOrderFirstWritten) {
  TempFolder dir;
  const SettingsStore store(dir.File("App/App.ini"));
  ASSERT_TRUE(store.SaveSetting("Startup", "B", "2"));
  ASSERT_TRUE(store.SaveSetting("Startup", "A", "1"));
  ASSERT_TRUE(store.SaveSetting("Other", "X", "x"));
  ASSERT_TRUE(store.SaveSetting("Startup", "C", "3"));
  // Rewriting a key keeps its place; the case of the name does not matter, and
  // the spelling written last is the one stored.
  ASSERT_TRUE(store.SaveSetting("STARTUP", "b", "two"));

  EXPECT_EQ(store.GetAllSettings("Startup"), P({{"b", "two"}, {"A", "1"}, {"C", "3"}}));
  EXPECT_EQ(store.GetAllSettings("other"), P({{"X", "x"}}));
  EXPECT_TRUE(store.GetAllSettings("Missing").empty());
  EXPECT_EQ(ReadText(store.Path()), "[Startup]\nb=two\nA=1\nC=3\n[Other]\nX=x\n");

  ASSERT_TRUE(store.DeleteSetting("Startup", "A"));
  ASSERT_TRUE(store.DeleteSetting("Startup", "NotThere"));  // no error
  ASSERT_TRUE(store.DeleteSetting("NoSection", "A"));
  EXPECT_EQ(store.GetAllSettings("Startup"), P({{"b", "two"}, {"C", "3"}}));
  // A key deleted and written again goes to the end.
  ASSERT_TRUE(store.SaveSetting("Startup", "A", "again"));
  EXPECT_EQ(store.GetAllSettings("Startup"), P({{"b", "two"}, {"C", "3"}, {"A", "again"}}));
}

TEST(SettingsStore, ValuesSurviveAsWritten) {
  TempFolder dir;
  const SettingsStore store(dir.File("s.ini"));
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Path", "/home/j.smith/flumes/Canal A=1.flm"},  // "=" inside a value
      {"Empty", ""},
      {"Ratio", "1,0235"},
      {"Text", "Größe ½ – ok"},                          // UTF-8 passes through
      {"Semicolon", "; not a comment"},
      {"Brackets", "[not a section]"},
  };
  for (const auto& [k, v] : cases) ASSERT_TRUE(store.SaveSetting("S", k, v)) << k;
  const auto pairs = store.GetAllSettings("S");
  ASSERT_EQ(pairs.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(pairs[i].Key, cases[i].first);
    EXPECT_EQ(pairs[i].Value, cases[i].second) << cases[i].first;
  }
  // A line break cannot be kept on one line; it must not split the entry.
  ASSERT_TRUE(store.SaveSetting("S", "Broken", "one\ntwo\r\nthree"));
  EXPECT_EQ(store.GetAllSettings("S").back(), (SettingPair{"Broken", "one two  three"}));
}

TEST(SettingsStore, ReadsAHandEditedFileAndKeepsItsComments) {
  TempFolder dir;
  const std::string path = dir.Write("s.ini",
                                     "; my settings\r\n"
                                     "[Startup]\r\n"
                                     "  Username =  Ann Lee \r\n"
                                     "# kept\r\n"
                                     "garbage line without equals\r\n"
                                     "=no key\r\n"
                                     "LengthUnits=2\r\n"
                                     "\r\n"
                                     "[ Other ]\r\n"
                                     "K=V\r\n");
  const SettingsStore store(path);
  EXPECT_EQ(store.GetAllSettings("Startup"), P({{"Username", "Ann Lee"}, {"LengthUnits", "2"}}));
  EXPECT_EQ(store.GetAllSettings("Other"), P({{"K", "V"}}));

  ASSERT_TRUE(store.SaveSetting("Startup", "FlowUnits", "3"));
  const std::string text = ReadText(path);
  EXPECT_NE(text.find("; my settings"), std::string::npos);
  EXPECT_NE(text.find("# kept"), std::string::npos);
  // The new key joins the end of its section, before the blank line.
  EXPECT_NE(text.find("LengthUnits=2\nFlowUnits=3\n\n[ Other ]"), std::string::npos) << text;
}

TEST(SettingsStore, DuplicateKeysAreAllListedAndCollapsedOnWrite) {
  TempFolder dir;
  const std::string path = dir.Write("s.ini", "[S]\nA=1\nB=2\na=3\n[S]\nA=4\n");
  const SettingsStore store(path);
  EXPECT_EQ(store.GetAllSettings("S"), P({{"A", "1"}, {"B", "2"}, {"a", "3"}, {"A", "4"}}));
  ASSERT_TRUE(store.SaveSetting("S", "A", "9"));
  EXPECT_EQ(store.GetAllSettings("S"), P({{"A", "9"}, {"B", "2"}}));
  ASSERT_TRUE(store.SaveSetting("S", "B", "8"));
  ASSERT_TRUE(store.DeleteSetting("S", "B"));
  EXPECT_EQ(store.GetAllSettings("S"), P({{"A", "9"}}));
}

TEST(SettingsStore, MissingOrUnreadableStores) {
  TempFolder dir;
  // No file, no folder: an empty store; the first write creates both.
  const SettingsStore fresh(dir.File("new/deeper/App.ini"));
  EXPECT_TRUE(fresh.GetAllSettings("Startup").empty());
  ASSERT_TRUE(fresh.SaveSetting("Startup", "K", "V"));
  EXPECT_EQ(fresh.GetAllSettings("Startup"), P({{"K", "V"}}));

  // Something that is not a file where the store should be: nothing is read,
  // nothing is written and nothing is destroyed.
  std::filesystem::create_directories(dir.File("blocked.ini/inside"));
  const SettingsStore blocked(dir.File("blocked.ini"));
  EXPECT_TRUE(blocked.GetAllSettings("Startup").empty());
  EXPECT_FALSE(blocked.SaveSetting("Startup", "K", "V"));
  EXPECT_FALSE(blocked.DeleteSetting("Startup", "K"));
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("blocked.ini/inside")));

  // A file far larger than any settings file is not ours: it is not read, and
  // a write leaves it byte for byte as it was.
  const std::string huge = "[Startup]\nK=old\n" + std::string(5u * 1024u * 1024u, ';') + "\n";
  dir.Write("huge.ini", huge);
  const SettingsStore large(dir.File("huge.ini"));
  EXPECT_TRUE(large.GetAllSettings("Startup").empty());
  EXPECT_FALSE(large.SaveSetting("Startup", "K", "V"));
  EXPECT_FALSE(large.DeleteSetting("Startup", "K"));
  EXPECT_TRUE(ReadText(dir.File("huge.ini")) == huge);

  // A folder that cannot be created (a file stands in its way).
  dir.Write("afile", "x");
  const SettingsStore impossible(dir.File("afile/App.ini"));
  EXPECT_FALSE(impossible.SaveSetting("Startup", "K", "V"));
  EXPECT_EQ(ReadText(dir.File("afile")), "x");
}

TEST(SettingsStore, AFailedWriteKeepsTheOldFileAndLeavesNoTemporaryFile) {
  TempFolder dir;
  const std::string path = dir.Write("s.ini", "[S]\nA=1\n");
  EXPECT_FALSE(WriteFileMakingFolders(path, "[S]\nA=2\n"));
  EXPECT_EQ(ReadText(path), "[S]\nA=2\n");

  // Renaming over a folder fails: the folder (standing for the old file) stays.
  std::filesystem::create_directories(dir.File("target/keep"));
  EXPECT_TRUE(WriteFileMakingFolders(dir.File("target"), "new"));
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("target/keep")));

  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.Path())) {
    ++files;
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
  }
  EXPECT_EQ(files, 2);
}

TEST(SettingsStore, FileLivesUnderTheConfigFolder) {
  struct Case {
    const char* xdg;   // nullptr: unset
    const char* home;
    std::string expected;
  };
  const Case cases[] = {
      {"/tmp/cfg", "/home/ann", "/tmp/cfg/Trovalin/Trovalin.ini"},
      {nullptr, "/home/ann", "/home/ann/.config/Trovalin/Trovalin.ini"},
      {"", "/home/ann", "/home/ann/.config/Trovalin/Trovalin.ini"},
      {"relative/cfg", "/home/ann", "/home/ann/.config/Trovalin/Trovalin.ini"},  // relative: ignored
  };
  const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
  const char* oldHome = std::getenv("HOME");
  const std::string savedXdg = oldXdg ? oldXdg : "";
  const std::string savedHome = oldHome ? oldHome : "";
  for (const Case& c : cases) {
    if (c.xdg) setenv("XDG_CONFIG_HOME", c.xdg, 1); else unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", c.home, 1);
    EXPECT_EQ(SettingsFilePath("Trovalin"), c.expected) << (c.xdg ? c.xdg : "(unset)");
  }
  if (oldXdg) setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1); else unsetenv("XDG_CONFIG_HOME");
  if (oldHome) setenv("HOME", savedHome.c_str(), 1); else unsetenv("HOME");
}

TEST(SettingsStore, ApplicationFunctionsUseTheXdgFolder) {
  TempFolder dir;
  const char* old = std::getenv("XDG_CONFIG_HOME");
  const std::string saved = old ? old : "";
  setenv("XDG_CONFIG_HOME", dir.Path().c_str(), 1);
  EXPECT_TRUE(SaveSetting("Trovalin", "Startup", "Username", "Ann"));
  EXPECT_EQ(GetAllSettings("Trovalin", "Startup"), P({{"Username", "Ann"}}));
  EXPECT_EQ(ReadText(dir.File("Trovalin/Trovalin.ini")), "[Startup]\nUsername=Ann\n");
  EXPECT_TRUE(DeleteSetting("Trovalin", "Startup", "Username"));
  EXPECT_TRUE(GetAllSettings("Trovalin", "Startup").empty());
  if (old) setenv("XDG_CONFIG_HOME", saved.c_str(), 1); else unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace trovalin
