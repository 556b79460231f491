/*
 * Tests the help-file reader with GoogleTest. HelpFile::Parse turns an HTML help document into
 * numbered topics, each with a heading level, title, plain text and popup HTML. FindTopic looks
 * topics up by number, Search ranks them for a query, and HtmlToPlainText gives the text form on
 * its own. Load reads a file from disk and reports the system's error text, and the shipped help
 * file is checked against the topic numbers listed in help::. FindHelpFile walks a HelpFolders
 * list in order and sets the shared HelpFilePath(), and DefaultHelpFolders builds that list from
 * the XDG environment variables.
 */
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "platform/HelpFile.h"
#include "support/ScriptedUserInterface.h"

using namespace trovalin;
namespace fs = std::filesystem;

namespace {

// The sample mixes what the parser must cope with: upper-case tags with attributes, an id
// attribute in place of an anchor, a heading with no number, a named non-numeric anchor, entities,
// and loose text outside any paragraph. The first test expects four topics (1, 10, 12, 20), with
// the unnumbered headings folded into topic 12.
const char* const kSample = R"(<!DOCTYPE html>
<html><head><title>Sample &amp; Help</title>
<style>h1 { color: red; }</style></head>
<body>
<h1><a name="1"></a>Contents</h1>
<p>Start <b>here</b>.</p>
<H2 class="x"><A NAME="10"></A>Upstream Channel</H2>
<p>The flow at the gage must be calm:
   Froude &lt; 0.5.</p>
<p>Second paragraph about bends.</p>
<h3 id="12">Freeboard &amp; Banks</h3>
<p>Keep the water below the bank.</p>
<h2>Not a topic: no number</h2>
<p>Still part of freeboard.</p>
<h2><a name="intro"></a>Named, not numbered</h2>
<h1><a name="20"></a>Tailwater Methods</h1>
Text without a paragraph tag,
on two lines.
</body></html>)";

// Binary mode keeps the bytes as stored; a file that cannot be opened yields an empty string,
// since the failed stream reads nothing.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The fixtures folder need not exist, so the path is resolved by its text alone.
fs::path ShippedHelpFile() {
  // lexically_normal collapses the ".." steps by text alone, so no folder on the way has to exist.
  return (fs::path(TROVALIN_FIXTURES_DIR) / ".." / ".." / "resources" / "runtime" / kHelpFileName).lexically_normal();
}

TEST(HelpFileParseTest, TopicsCarryNumberLevelTitleBodyAndPopup) {
  // The popup is expected to be the first paragraph's inner HTML kept raw (tags, &lt; and the line
  // break stay), while topic 20, which has no <p>, gets its loose text with the newline folded to
  // a space.
  const HelpFile f = HelpFile::Parse(kSample);
  EXPECT_EQ(f.DocumentTitle(), "Sample & Help");
  EXPECT_NE(f.StyleSheet().find("color: red"), std::string::npos);

  struct Expected {
    int32_t number;
    int level;
    const char* title;
    const char* popup;
  };
  const Expected expected[] = {
      {1, 1, "Contents", "Start <b>here</b>."},
      {10, 2, "Upstream Channel", "The flow at the gage must be calm:\n   Froude &lt; 0.5."},
      {12, 3, "Freeboard & Banks", "Keep the water below the bank."},
      {20, 1, "Tailwater Methods", "Text without a paragraph tag, on two lines."},
  };
  // An ASSERT here stops the loop from indexing past the end of Topics() when fewer topics were
  // found.
  ASSERT_EQ(f.Topics().size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].title);
    const HelpTopic& t = f.Topics()[i];
    EXPECT_EQ(t.ContextNumber, expected[i].number);
    EXPECT_EQ(t.Level, expected[i].level);
    EXPECT_EQ(t.Title, expected[i].title);
    EXPECT_EQ(t.PopupHtml, expected[i].popup);
    // FindTopic hands back a pointer into Topics(), so it is compared by address with the topic
    // just checked.
    EXPECT_EQ(f.FindTopic(expected[i].number), &t);
  }
  // Headings without a numeric anchor stay inside the topic before them.
  EXPECT_NE(f.FindTopic(12)->Text.find("Still part of freeboard."), std::string::npos);
  EXPECT_NE(f.FindTopic(12)->Text.find("Named, not numbered"), std::string::npos);
  // Text decodes entities, folds the line break and indentation into one space, and puts a blank
  // line between paragraphs.
  EXPECT_EQ(f.FindTopic(10)->Text, "The flow at the gage must be calm: Froude < 0.5.\n\nSecond paragraph about bends.");
  // 11 lies between two topic numbers but no heading carries it, so no neighbouring topic is
  // returned.
  EXPECT_EQ(f.FindTopic(11), nullptr);
}

TEST(HelpFileParseTest, DamagedInputNeverFailsAndKeepsWhatCanBeRecognised) {
  struct Case {
    const char* name;
    std::string html;
    std::vector<int32_t> numbers;
  };
  // 5000 '<' with no closing '>' come before the heading; the parser must still get past them and
  // find topic 2.
  const std::string big(5000, '<');
  // 99999999999 overflows int32 and is dropped, while 2147483647 (the int32 maximum) is kept. A
  // leading '-' or '+' rejects the number, an unquoted value is accepted, and anything after
  // </body> is ignored.
  const Case cases[] = {
      {"empty", "", {}},
      {"plain text", "no tags at all", {}},
      {"unterminated tag at end", "<h1><a name=\"3\"></a>A</h1><p>x</p><h2><a name=\"4\"", {3}},
      {"unterminated comment", "<h1><a name=\"3\"></a>A</h1><!-- <h1><a name=\"5\"></a>B</h1>", {3}},
      {"comment hides a heading", "<!-- <h1><a name=\"5\"></a>B</h1> --><h1><a name=\"6\"></a>C</h1>", {6}},
      {"heading never closed", "<h1><a name=\"7\"></a>A</h1><h2><a name=\"8\"></a>B", {7}},
      {"number too large", "<h1><a name=\"99999999999\"></a>A</h1><h1><a name=\"2147483647\"></a>B</h1>", {2147483647}},
      {"negative or signed number", "<h1><a name=\"-3\"></a>A</h1><h1><a name=\"+3\"></a>B</h1>", {}},
      {"stray angle brackets", "a < b <h1><a name=\"9\"></a>T</h1> 3 <> 4", {9}},
      {"many stray brackets", big + "<h1><a name=\"2\"></a>T</h1>", {2}},
      {"unquoted attribute", "<h2><a name=11></a>T</h2>", {11}},
      {"duplicate numbers", "<h1><a name=\"5\"></a>A</h1><h1><a name=\"5\"></a>B</h1>", {5, 5}},
      {"no body tag, closing body only", "<h1><a name=\"1\"></a>A</h1></body><h1><a name=\"2\"></a>B</h1>", {1}},
      {"binary garbage", std::string("\0\xff<\x01h1>\xfe", 8), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Parse returns a HelpFile for every input, so only the list of numbers, in order, is
    // compared.
    const HelpFile f = HelpFile::Parse(c.html);
    std::vector<int32_t> numbers;
    for (const HelpTopic& t : f.Topics()) numbers.push_back(t.ContextNumber);
    EXPECT_EQ(numbers, c.numbers);
  }
  // Of two topics with one number, the first is the one found.
  const HelpFile dup = HelpFile::Parse(cases[11].html);
  // cases[11] is the "duplicate numbers" entry; this index must follow it if the cases are
  // reordered.
  EXPECT_EQ(dup.FindTopic(5)->Title, "A");
}

TEST(HelpFileParseTest, PlainTextDecodesEntitiesAndKeepsParagraphs) {
  struct Case {
    const char* html;
    const char* text;
  };
  // Numeric entities take decimal, x or X hex, and are written as UTF-8 (233 becomes C3 A9). 0 and
  // the surrogate D800 become U+FFFD, while 1114112, one past 10FFFF, stays as text. Decimal
  // digits are accepted up to eight, so a ninth digit leaves the entity as text. Unknown names, a
  // missing ';' and bad hex are left untouched. Paragraphs and list items become blank-line breaks
  // and <br> a single newline; head, script and comments vanish.
  const Case cases[] = {
      {"a &amp; b &lt;c&gt; &quot;d&quot; &apos;e&apos;", "a & b <c> \"d\" 'e'"},
      {"x&nbsp;y", "x y"},
      {"&#65;&#x42;&#X43; &#233; &deg;C", "ABC \xC3\xA9 \xC2\xB0" "C"},
      {"Q m&sup3;/s", "Q m\xC2\xB3/s"},
      {"&unknown; &amp &#xZZ; & alone", "&unknown; &amp &#xZZ; & alone"},
      {"&#0; &#xD800; &#1114112;", "\xEF\xBF\xBD \xEF\xBF\xBD &#1114112;"},
      // The longest entities that can decode, and one whose ";" lies further.
      {"&#x10FFFF;|&#00000065;", "\xF4\x8F\xBF\xBF|A"},
      {"&#x00010FFFF; &#000000065;", "&#x00010FFFF; &#000000065;"},
      {"<p>one</p><p>two</p>", "one\n\ntwo"},
      {"line<br>break<br/>again", "line\nbreak\nagain"},
      {"  lots \t of\n\n   blanks  ", "lots of blanks"},
      {"<ul><li>a</li><li>b</li></ul>", "a\n\nb"},
      {"<head><title>T</title></head>body", "body"},
      {"before<script>var x = '<p>';</script>after", "beforeafter"},
      {"<b>bold</b> and <i>it</i>alic", "bold and italic"},
      {"a <!-- hidden --> b", "a b"},
      {"text <p class=\"unterminated", "text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.html);
    EXPECT_EQ(HtmlToPlainText(c.html), c.text);
  }
}

// An "&" looks for its ";" only as far as an entity reaches, so a large topic
// full of "&" (or of anything else) is parsed in one pass, not one per "&".
// One pass takes about a second; a pass per "&" took hours, far past the test
// program's time limit.
TEST(HelpFileParseTest, ALargeFileOfPathologicalTextParsesInOnePass) {
  // Each unit is repeated until the text passes 1 MiB; "&#" and "<!--" stress the unterminated
  // entity and comment scans. Exactly one topic must still come out, so the repetition neither
  // creates nor hides headings.
  for (const std::string unit : {"&", "&#", "<", "<p>", "\"", "<!--"}) {
    SCOPED_TRACE(unit);
    std::string html = "<h2><a name=\"10\"></a>Topic</h2><p>";
    while (html.size() < 1024u * 1024) html += unit;
    const HelpFile file = HelpFile::Parse(html);
    // The result is discarded: only the time the call takes matters here.
    HtmlToPlainText(html);
    ASSERT_EQ(file.Topics().size(), 1u);
  }
}

TEST(HelpFileSearchTest, EveryWordMustMatchAndTitleMatchesComeFirst) {
  const HelpFile f = HelpFile::Parse(R"(<body>
<h1><a name="1"></a>Contents</h1><p>See freeboard and tailwater.</p>
<h2><a name="2"></a>Freeboard</h2><p>Banks of the canal.</p>
<h2><a name="3"></a>Tailwater Levels</h2><p>Freeboard is not the issue; submergence is.</p>
<h2><a name="4"></a>Canal banks</h2><p>Freeboard protects them.</p>
</body>)");
  struct Case {
    const char* query;
    std::vector<const char*> titles;
  };
  // Every query word must occur, case-insensitively and as a prefix ("FREEB"), and punctuation
  // only separates words. Title matches come first and the rest follow in file order: for
  // "freeboard", Contents (1), Tailwater Levels (3) and Canal banks (4). An empty or
  // all-punctuation query lists every topic by title, alphabetically.
  const Case cases[] = {
      {"freeboard", {"Freeboard", "Contents", "Tailwater Levels", "Canal banks"}},
      {"FREEB", {"Freeboard", "Contents", "Tailwater Levels", "Canal banks"}},
      {"canal banks", {"Canal banks", "Freeboard"}},
      {"banks, canal!", {"Canal banks", "Freeboard"}},
      {"freeboard submergence", {"Tailwater Levels"}},
      {"weir", {}},
      {"", {"Canal banks", "Contents", "Freeboard", "Tailwater Levels"}},
      {"  ;; ", {"Canal banks", "Contents", "Freeboard", "Tailwater Levels"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    std::vector<std::string> titles;
    // Search yields pointers into the file's own topics, so titles are copied out for comparison.
    for (const HelpTopic* t : f.Search(c.query)) titles.push_back(t->Title);
    EXPECT_EQ(titles, std::vector<std::string>(c.titles.begin(), c.titles.end()));
  }
}

TEST(HelpFileLoadTest, ReadsAFileAndRefusesWhatIsNotOne) {
  // The process id in the folder name keeps concurrent runs of the test program out of each
  // other's way.
  const fs::path dir = fs::temp_directory_path() / ("trovalin_help_load_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path file = dir / "h.Hlp";
  // The temporary stream is closed at the end of the statement, so the file is complete before
  // Load reads it.
  std::ofstream(file) << kSample;

  // Starting from "stale" shows that a successful Load clears the error text.
  std::string error = "stale";
  auto loaded = HelpFile::Load(file.string(), &error);
  ASSERT_TRUE(loaded.has_value());
  EXPECT_EQ(error, "");
  EXPECT_EQ(loaded->Topics().size(), 4u);

  struct Case {
    std::string path;
    std::string error;
  };
  // Comparing with std::strerror makes the expected text match whatever language the system uses;
  // an empty path fails as ENOENT and a folder as EISDIR.
  const Case cases[] = {
      // The system's own texts, in the user's language.
      {(dir / "missing.Hlp").string(), std::strerror(ENOENT)},
      {dir.string(), std::strerror(EISDIR)},
      {"", std::strerror(ENOENT)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string why;
    EXPECT_FALSE(HelpFile::Load(c.path, &why).has_value());
    EXPECT_EQ(why, c.error);
  }
  fs::remove_all(dir);
}

// The help file that ships with the program.
TEST(ShippedHelpFileTest, HoldsEveryTopicTheProgramOpensWithRealText) {
  // Called without an error string, which shows that argument may be omitted.
  auto file = HelpFile::Load(ShippedHelpFile().string());
  ASSERT_TRUE(file.has_value()) << ShippedHelpFile();

  // Contents, the site selection tips (10 + i), the tailwater methods (20),
  // every toolbar button's what's-this topic (100 + i), and the topics of
  // the dimensions window's controls.
  std::vector<int32_t> used = {help::kContents, help::kTailwaterMethods, help::kFlumeDimsForm, help::kPicProfile,
                               help::kUnitsLabel, help::kSectionsTab, help::kViewsTab};
  // Appends count consecutive numbers; for example, range(kToolbarButtons, 16) adds
  // kToolbarButtons through kToolbarButtons + 15.
  auto range = [&used](int32_t first, int count) {
    for (int i = 0; i < count; ++i) used.push_back(first + i);
  };
  range(help::kSiteSelectionTips, 6);
  range(help::kToolbarButtons, 16);
  range(help::kPicChannel, 6);
  range(help::kCmdEditSection, 3);
  range(help::kBPTxt, 10);
  range(help::kRampStyleOption, 3);
  range(help::kShowWSPChk, 2);

  for (int32_t n : used) {
    SCOPED_TRACE(n);
    const HelpTopic* t = file->FindTopic(n);
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(t->Title.empty());
    EXPECT_FALSE(t->PopupHtml.empty());
    // A few sentences: at least two full stops and some substance.
    const auto stops = std::count(t->Text.begin(), t->Text.end(), '.');
    EXPECT_GE(stops, 2) << t->Title;
    EXPECT_GE(t->Text.size(), 120u) << t->Title;
  }

  // No number twice, and every link inside the file leads to a topic.
  std::set<int32_t> seen;
  // insert().second is false when a number was already seen, flagging the repeated topic.
  for (const HelpTopic& t : file->Topics()) EXPECT_TRUE(seen.insert(t.ContextNumber).second) << t.ContextNumber;
  const std::string html = ReadFile(ShippedHelpFile());
  // Captures only digit-only in-file links of the form href="#N", each of which must name a topic.
  const std::regex link("href=\"#([0-9]+)\"");
  int links = 0;
  for (auto it = std::sregex_iterator(html.begin(), html.end(), link); it != std::sregex_iterator(); ++it) {
    ++links;
    EXPECT_NE(file->FindTopic(std::stoi((*it)[1].str())), nullptr) << (*it)[0].str();
  }
  // At least one link must match, otherwise the link check above would pass without checking
  // anything.
  EXPECT_GT(links, 0);
  EXPECT_EQ(file->Topics().front().ContextNumber, 1);
  EXPECT_EQ(file->Topics().front().Title, "Contents");
}

// --- Where the help file is looked for ---------------------------------------

class HelpFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // remove_all first clears anything left by an earlier run that had the same process id.
    root_ = fs::temp_directory_path() / ("trovalin_help_dirs_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    for (const char* d : {"prog", "cur", "win", "sys", "extra1", "extra2"}) fs::create_directories(root_ / d);
    folders_.ProgramFolder = (root_ / "prog").string();  // without the trailing '/': it is added
    folders_.CurrentFolder = (root_ / "cur").string() + "/";
    folders_.WindowsDirectory = (root_ / "win").string() + "/";
    folders_.SystemDirectory = (root_ / "sys").string() + "/";
    folders_.ExtraFolders = {(root_ / "extra1").string() + "/", (root_ / "extra2").string() + "/"};
    // HelpFilePath() is a shared, writable string; clearing it stops a path from another test
    // being kept by FindHelpFile.
    HelpFilePath().clear();
  }
  void TearDown() override {
    fs::remove_all(root_);
    HelpFilePath().clear();
  }
  // The file sits directly in the named folder and holds the sample HTML.
  void Put(const char* folder) { std::ofstream(root_ / folder / kHelpFileName) << kSample; }
  // This is the exact string that FindHelpFile is expected to store in HelpFilePath().
  std::string In(const char* folder) const { return (root_ / folder / kHelpFileName).string(); }

  fs::path root_;
  HelpFolders folders_;
};

TEST_F(HelpFolderTest, TakesTheFirstFolderInOrderThatHoldsTheFile) {
  struct Case {
    std::vector<const char*> holding;
    const char* chosen;
  };
  // The search order is prog, cur, win, sys, extra1, extra2; each case must pick the earliest
  // folder that holds the file.
  const Case cases[] = {
      {{"prog", "cur", "win", "sys", "extra1"}, "prog"},
      {{"cur", "win", "sys"}, "cur"},
      {{"win", "sys", "extra2"}, "win"},
      {{"sys", "extra1"}, "sys"},
      {{"extra1", "extra2"}, "extra1"},
      {{"extra2"}, "extra2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    // Clears the file from every folder first so a file from an earlier case cannot win; removing
    // an absent file is not an error.
    for (const char* d : {"prog", "cur", "win", "sys", "extra1", "extra2"}) fs::remove(root_ / d / kHelpFileName);
    for (const char* d : c.holding) Put(d);
    // Cleared so that the rule keeping an already set path does not skip the search.
    HelpFilePath().clear();
    test::ScriptedUserInterface ui;
    EXPECT_TRUE(FindHelpFile(folders_, ui));
    EXPECT_EQ(HelpFilePath(), In(c.chosen));
    // A successful search shows the user nothing.
    EXPECT_TRUE(ui.events.empty());
  }
}

TEST_F(HelpFolderTest, KeepsAPathThatIsAlreadySetAndExists) {
  Put("prog");
  Put("sys");
  HelpFilePath() = In("sys");
  test::ScriptedUserInterface ui;
  // The set path is kept even though prog, which comes first in the order, also holds the file.
  EXPECT_TRUE(FindHelpFile(folders_, ui));
  EXPECT_EQ(HelpFilePath(), In("sys"));

  // A set path whose file is gone is searched again.
  fs::remove(root_ / "sys" / kHelpFileName);
  EXPECT_TRUE(FindHelpFile(folders_, ui));
  EXPECT_EQ(HelpFilePath(), In("prog"));
}

TEST_F(HelpFolderTest, NoHelpFileTellsWhereItWasLookedForAndGoesOn) {
  // A folder named like the file is not the file.
  fs::create_directories(root_ / "cur" / kHelpFileName);
  test::ScriptedUserInterface ui;
  EXPECT_FALSE(FindHelpFile(folders_, ui));

  // Exactly one message is shown. It names only the four classic folders, although the extra
  // folders are searched as well.
  ASSERT_EQ(ui.events.size(), 1u);
  const test::ShownEvent& e = ui.events[0];
  EXPECT_EQ(e.kind, test::ShownEvent::Message);
  EXPECT_EQ(e.title, "Trovalin help file error");
  EXPECT_EQ(e.icon, MessageIcon::Information);
  EXPECT_EQ(e.buttons, MessageButtons::Ok);
  const std::string expected =
      "Could not find the application help file.  Trovalin.Hlp should be located in one of the following places:\n"
      "\n"
      "The program directory: " + folders_.ProgramFolder + "\n"
      "The current directory: " + folders_.CurrentFolder + "\n"
      "Your Windows directory: " + folders_.WindowsDirectory + "\n"
      "Your Windows\\System directory: " + folders_.SystemDirectory + "\n"
      "\n"
      "Trovalin will operate, but help will not be available.";
  EXPECT_EQ(e.text, expected);
  // The path names the last place tried, so the help commands report the missing file.
  EXPECT_EQ(HelpFilePath(), In("extra2"));
}

// XDG_DATA_HOME, or HOME/.local/share without it, gives WindowsDirectory. The first absolute entry
// of XDG_DATA_DIRS gives SystemDirectory and the remaining entries give ExtraFolders. When that
// list is unset or empty, /usr/local/share and /usr/share are used. Relative and empty entries are
// skipped, trailing slashes are not doubled, and with neither variable nor HOME the folder is
// empty.
TEST(HelpFolderDefaultsTest, FollowTheXdgRules) {
  struct Case {
    const char* dataHome;  // nullptr: unset
    const char* dataDirs;
    const char* home;
    std::string windows;
    std::string system;
    std::vector<std::string> extra;
  };
  const Case cases[] = {
      {"/xdg/home", "/a:/b/:/c", "/home/u", "/xdg/home/Trovalin/", "/a/Trovalin/", {"/b/Trovalin/", "/c/Trovalin/"}},
      {nullptr, nullptr, "/home/u", "/home/u/.local/share/Trovalin/", "/usr/local/share/Trovalin/",
       {"/usr/share/Trovalin/"}},
      {"", "", "/home/u/", "/home/u/.local/share/Trovalin/", "/usr/local/share/Trovalin/", {"/usr/share/Trovalin/"}},
      {"relative/dir", "rel:/only/abs::", "/h", "/h/.local/share/Trovalin/", "/only/abs/Trovalin/", {}},
      {nullptr, "/one", nullptr, "", "/one/Trovalin/", {}},
  };
  // nullptr unsets the variable, which differs from the empty string tested in the third case.
  auto set = [](const char* name, const char* value) {
    if (value == nullptr) {
      unsetenv(name);
    } else {
      setenv(name, value, 1);
    }
  };
  // HOME is copied before any setenv, which may invalidate the pointer getenv returned.
  const char* savedHome = std::getenv("HOME");
  const std::string home = savedHome ? savedHome : "";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.windows);
    set("XDG_DATA_HOME", c.dataHome);
    set("XDG_DATA_DIRS", c.dataDirs);
    set("HOME", c.home);
    // ProgramFolder gets a trailing '/' added, while the current folder, which already ends in
    // one, is kept as given.
    const HelpFolders f = DefaultHelpFolders("/opt/trovalin/bin", "/work/here/");
    EXPECT_EQ(f.ProgramFolder, "/opt/trovalin/bin/");
    EXPECT_EQ(f.CurrentFolder, "/work/here/");
    EXPECT_EQ(f.WindowsDirectory, c.windows);
    EXPECT_EQ(f.SystemDirectory, c.system);
    EXPECT_EQ(f.ExtraFolders, c.extra);
  }
  unsetenv("XDG_DATA_HOME");
  unsetenv("XDG_DATA_DIRS");
  if (savedHome) setenv("HOME", home.c_str(), 1);
}

}  // namespace
