#pragma once
// Connects the units dialog, the open dialog with flume summary and the
// database import to the main window's commands and to the document
// commands. Called once at start-up, after the main window's own windows are
// registered.
namespace trovalin {

void RegisterImportWindows();

}  // namespace trovalin
