/*
 * Tests command-line handling, with the expected vectors spelling out how quotes end words and how
 * empty quoted parts are dropped. SplitCommandLineWords breaks a line into words at blanks, tabs
 * and double quotes, up to a word limit. ParseCommandLine joins those words into a single entry of
 * a 1-based array. GetCommandLineFlumeFile takes that joined text as the flume path when it ends
 * in .flm in any letter case. CommandLineFromArguments turns separate program arguments back into
 * a line for these rules.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/CommandLine.h"

using namespace trovalin;

namespace {

struct SplitCase {
  const char* line;
  std::vector<std::string> words;
};

TEST(CommandLine, SplitsAtBlanksTabsAndQuotes) {
  const std::vector<SplitCase> cases = {
      {"", {}},
      {"   \t ", {}},
      {"a.flm", {"a.flm"}},
      {"  one \t two  ", {"one", "two"}},
      {"\"C:\\My Flumes\\a.flm\"", {"C:\\My Flumes\\a.flm"}},
      {"\"two  blanks.flm\"", {"two  blanks.flm"}},
      // A quote right after a word only ends it.
      {"ab\"cd ef\"", {"ab", "cd", "ef"}},
      // Two quoted parts with nothing between them.
      {"\"a\"\"b\"", {"a", "b"}},
      {"\"\"", {}},
      {"\"unclosed part", {"unclosed part"}},
      {"x\"\"y", {"x", "y"}},
      {"\" lead\"", {" lead"}},
  };
  for (const SplitCase& c : cases) {
    // Every case is split with the full kMaxCommandLineWords limit, so only the quoting rules
    // shape the result.
    EXPECT_EQ(SplitCommandLineWords(c.line, kMaxCommandLineWords), c.words) << "line [" << c.line << "]";
  }
}

// Thirty-five words against a limit of 30: w1 to w30 are kept in order, and w31 to w35 are
// dropped.
TEST(CommandLine, KeepsAtMostThirtyWords) {
  std::string line;
  for (int i = 1; i <= 35; ++i) line += "w" + std::to_string(i) + " ";
  std::vector<std::string> words = SplitCommandLineWords(line, 30);
  ASSERT_EQ(words.size(), 30u);
  EXPECT_EQ(words.front(), "w1");
  EXPECT_EQ(words.back(), "w30");
  // A quoted 31st word is dropped as well.
  std::string quoted;
  for (int i = 1; i <= 30; ++i) quoted += "w ";
  // Thirty single words fill the limit, so the quoted part after them is not added as a 31st word.
  EXPECT_EQ(SplitCommandLineWords(quoted + "\"x y\"", 30).size(), 30u);
}

TEST(CommandLine, ParseJoinsTheWordsIntoOneEntry) {
  // Indexed from 1 to kMaxCommandLineWords, so words[1] is the first entry.
  RangeArray<std::string, 1, kMaxCommandLineWords> words;
  words[2] = "stale";
  int16_t count = 9;
  // Words are joined by single blanks while blanks inside the quoted part stay, giving "a b c  d".
  // The count becomes 1, and the stale entry 2 is cleared.
  ParseCommandLine("  a  b\t\"c  d\" ", count, words, kMaxCommandLineWords);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(words[1], "a b c  d");
  EXPECT_EQ(words[2], "");

  // An empty line still gives one entry, the empty string.
  ParseCommandLine("", count, words, kMaxCommandLineWords);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(words[1], "");
}

struct FlumeCase {
  const char* line;
  const char* path;  // empty: no flume named
};

TEST(CommandLine, TakesTheJoinedTextWhenItEndsInFlm) {
  std::string thirty;
  for (int i = 0; i < 30; ++i) thirty += "w ";
  // Here the .flm word is the 31st, so the split drops it and the line names no flume.
  const std::string past30 = thirty + "x.flm";
  const std::vector<FlumeCase> cases = {
      {"\"/data/my flume.flm\"", "/data/my flume.flm"},
      {"/data/my flume.flm", "/data/my flume.flm"},
      {"/data/my  flume.flm", "/data/my flume.flm"},
      {"\"/data/my  flume.flm\"", "/data/my  flume.flm"},
      {"/DATA/A.FLM", "/DATA/A.FLM"},
      {"b.Flm", "b.Flm"},
      {"a.flm.bak", ""},
      {"a.flmx", ""},
      {"flm", ""},
      {".flm", ".flm"},
      {"", ""},
      {past30.c_str(), ""},
  };
  for (const FlumeCase& c : cases) {
    EXPECT_EQ(GetCommandLineFlumeFile(c.line), c.path) << "line [" << c.line << "]";
    // Each call leaves the shared CommandLine() state holding one joined entry.
    EXPECT_EQ(CommandLine().CommandLineArgCount, 1);
  }
}

TEST(CommandLine, ArgumentsBecomeTheLineTheRuleReads) {
  struct Case {
    std::vector<std::string> args;
    const char* line;
    const char* flume;
  };
  const std::vector<Case> cases = {
      {{}, "", ""},
      {{"/tmp/a.flm"}, "/tmp/a.flm", "/tmp/a.flm"},
      // One argument held together by the shell keeps its blanks.
      {{"/tmp/with  two blanks/a.FLM"}, "\"/tmp/with  two blanks/a.FLM\"", "/tmp/with  two blanks/a.FLM"},
      // Separate arguments are joined with one blank.
      {{"/tmp/with", "blank/a.flm"}, "/tmp/with blank/a.flm", "/tmp/with blank/a.flm"},
      {{"ab\"cd ef\""}, "ab\"cd ef\"", ""},
  };
  for (const Case& c : cases) {
    std::string line = CommandLineFromArguments(c.args);
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(GetCommandLineFlumeFile(line), c.flume) << line;
  }
}

}  // namespace
