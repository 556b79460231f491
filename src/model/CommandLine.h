#pragma once
// The command line names the flume to open at start-up. Its words are split at
// blanks, Tabs and double quotes (a quoted part is one word, blanks and all),
// at most 30 are kept, and they are joined again with single blanks; the
// joined text is the flume when it ends in ".flm" in any letter case.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/RangeArray.h"

namespace trovalin {

constexpr int kMaxCommandLineWords = 30;

struct CommandLineState {
  RangeArray<std::string, 1, kMaxCommandLineWords> CommandLineArgs;
  int16_t CommandLineArgCount = 0;
};
CommandLineState& CommandLine();

// The words of a command line, at most `max` of them.
std::vector<std::string> SplitCommandLineWords(std::string_view line, int max);

// Splits `line`, joins the words with one blank into entry 1 and sets the count
// to 1 (an empty line gives one empty entry). Other entries are emptied.
void ParseCommandLine(std::string_view line, int16_t& count,
                      RangeArray<std::string, 1, kMaxCommandLineWords>& words, int max);

// The flume path the line names, or an empty text. Fills CommandLine().
std::string GetCommandLineFlumeFile(std::string_view line);

// The program receives its arguments already split. This rebuilds the single
// line the rule above reads: arguments joined with one blank, and an argument
// holding a blank or a Tab wrapped in double quotes, as a shell that kept it
// together had meant. An argument that holds a double quote itself is passed
// as it stands, so its quotes keep their meaning.
std::string CommandLineFromArguments(const std::vector<std::string>& args);

}  // namespace trovalin
