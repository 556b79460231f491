/*
 * Turns a command line into the flume path to open. SplitCommandLineWords cuts the line into
 * words, and ParseCommandLine joins them back into entry 1 of the shared CommandLine() state.
 * GetCommandLineFlumeFile then tests that entry for the .flm ending, and CommandLineFromArguments
 * builds such a line from arguments received already split.
 */
#include "model/CommandLine.h"

namespace trovalin {

CommandLineState& CommandLine() {
  static CommandLineState state;
  return state;
}

std::vector<std::string> SplitCommandLineWords(std::string_view line, int max) {
  std::vector<std::string> words;
  bool inQuotes = false;
  bool inWord = false;
  // Trace: a "b c"d gives a, b c and d, while in ab"c the quote only ends ab and c starts a new
  // word. An empty pair of quotes makes no word, and an unclosed quote keeps the rest of the line
  // in one word.
  for (char c : line) {
    if (inQuotes) {
      if (c == '"') {
        inQuotes = false;
        inWord = false;
        continue;
      }
    } else if (c == ' ' || c == '\t' || c == '"') {
      // A quote opens a quoted part only between words; right after a word it
      // merely ends that word.
      if (c == '"' && !inWord) inQuotes = true;
      inWord = false;
      continue;
    }
    if (!inWord) {
      // Reaching max ends the scan, dropping the rest of the line.
      if (static_cast<int>(words.size()) >= max) break;
      words.emplace_back();
      inWord = true;
    }
    words.back() += c;
  }
  return words;
}

void ParseCommandLine(std::string_view line, int16_t& count,
                      RangeArray<std::string, 1, kMaxCommandLineWords>& words, int max) {
  std::string joined;
  for (const std::string& w : SplitCommandLineWords(line, max)) {
    if (!joined.empty()) joined += ' ';
    joined += w;
  }
  words.Fill(std::string());
  words[1] = joined;
  count = 1;
}

namespace {

bool EndsInFlm(const std::string& text) {
  if (text.size() < 4) return false;
  std::string tail = text.substr(text.size() - 4);
  for (char& c : tail) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return tail == ".flm";
}

}  // namespace

std::string GetCommandLineFlumeFile(std::string_view line) {
  CommandLineState& state = CommandLine();
  ParseCommandLine(line, state.CommandLineArgCount, state.CommandLineArgs, kMaxCommandLineWords);
  std::string path;
  // ParseCommandLine always sets the count to 1, so only the joined text is tested.
  for (int i = 1; i <= state.CommandLineArgCount; ++i) {
    if (EndsInFlm(state.CommandLineArgs[i])) path = state.CommandLineArgs[i];
  }
  return path;
}

std::string CommandLineFromArguments(const std::vector<std::string>& args) {
  std::string line;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (i > 0) line += ' ';
    bool hasQuote = a.find('"') != std::string::npos;
    bool hasBlank = a.find_first_of(" \t") != std::string::npos;
    if (hasBlank && !hasQuote) {
      line += '"';
      line += a;
      line += '"';
    } else {
      line += a;
    }
  }
  return line;
}

}  // namespace trovalin
