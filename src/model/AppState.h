#pragma once
// The shell's state that core routines read: the title of message boxes and
// report headers, the user's name, the start folder of file dialogs, and the
// configuration values supplied with the installation.
#include <string>

namespace trovalin {

struct AppState {
  std::string VersionCaption;  // "Trovalin 1.06.0006"-style caption, set at start-up
  std::string UserName;        // shown in report headers
  std::string LastFolder;      // start folder of file dialogs
  std::string ReportsFont = "Courier New";  // font of printed tables and reports
  // Supplied with the installation (the shell reads them from its configuration).
  std::string SupportContact;
  std::string ProductWebAddress;
};

AppState& App();

}  // namespace trovalin
