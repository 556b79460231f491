#pragma once
// Values that come with the installation rather than with the program: whom to
// contact, where the latest version is, and the about box's link boxes,
// sponsor captions and credit lines. They are read at start-up from
// Trovalin.conf (an INI file, see resources/runtime), where the start-up's
// check of the required files found it; without that file the program uses
// the values built in below.
#include <string>

#include "platform/RangeArray.h"

namespace trovalin {

struct WebLink {
  std::string Text;     // shown in the link box
  std::string Address;  // opened in the web browser
};

struct InstallationConfig {
  RangeArray<WebLink, 0, 3> Links;              // WebLbl(0..3)
  RangeArray<std::string, 0, 1> VeskCaption;    // VeskLabel(0..1)
  RangeArray<std::string, 0, 1> QirCaption;     // QirLabel(0..1)
  RangeArray<std::string, 0, 1> YeltCaption;    // YeltLabel(0..1)
  RangeArray<std::string, 0, 3> Credits;        // AuthorsLabel(0..3)
};

InstallationConfig& Installation();

// The file's name.
inline constexpr const char* kInstallationConfigName = "Trovalin.conf";

// Sets the built-in values, then reads the file at `path` over them: it fills
// App().SupportContact and App().ProductWebAddress and Installation(). Several
// "Contact" lines make a contact of several lines. False when the file was
// missing or unreadable (the built-in values then stand).
bool LoadInstallationConfig(const std::string& path);

// The built-in values alone.
void SetDefaultInstallationConfig();

}  // namespace trovalin
