#pragma once
// The dialogs the document commands ask the user with: how a new flume is to
// be made, and which flume file to open or to save to. Cancel is an empty
// answer, never an error.
#include <optional>
#include <string>

namespace trovalin {

struct NewFlumeChoice {
  bool Go = false;              // "Create &Flume" rather than "&Cancel"
  bool CopyOfExisting = false;  // "Use a Copy of an &Existing Flume"
  bool UseWizard = false;       // "Use the Step-by-Step Flume &Wizard"
};
NewFlumeChoice AskNewFlumeChoice();

// The standard dialogs, starting in `startFolder`: "Open Flume" for an
// existing file, "Save Flume" proposing `fileName` and asking before an
// existing file is replaced.
std::optional<std::string> ChooseFlumeFileDialog(const std::string& startFolder);
std::optional<std::string> ChooseSaveFlumeDialog(const std::string& startFolder, const std::string& fileName);

}  // namespace trovalin
