#pragma once
// The shell's state that core routines read: the title of message boxes and
// report headers, the user's name, the start folder of file dialogs, and the
// configuration values supplied with the installation.
#include <cstdint>
#include <string>

namespace trovalin {

struct AppState {
  std::string VersionCaption;  // "Trovalin 1.06.0006"-style caption, set at start-up
  std::string UserName;        // shown in report headers
  std::string LastFolder;      // start folder of file dialogs
  // -1 while the flume wizard is open (its load sets it, its unload clears it):
  // the dialogs it opens then stand beside it instead of in the centre.
  int16_t WizardActive = 0;
  // True while the designs window is visible (it sets this as it shows and
  // hides): a failure trapped in the engine is then shown to no one, whoever
  // computed, so no error box stands over the window or its search.
  bool DesignsWindowVisible = false;
  // Supplied with the installation (the shell reads them from its configuration).
  std::string SupportContact;
  std::string ProductWebAddress;
};

AppState& App();

}  // namespace trovalin
