#pragma once
// Start-up reads the values of this installation (support contact, download
// page, the about box's links and captions) from Trovalin.conf beside the
// program. Call it before the splash window is created.
#include <QString>

namespace trovalin {

// The file beside the running program.
QString InstallationFilePath();
// Reads it into App() and Installation(); false (built-in values) without it.
bool LoadInstallationFile();

}  // namespace trovalin
