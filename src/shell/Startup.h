#pragma once
// The program's entry routine and its shut-down. Start-up runs in a fixed
// order: version caption, start folder, the program's folders, the check of
// the required files (a failure ends the program before any window is shown
// and before any setting is read or written), the help file, the global
// tables, the main window with the stored settings and recent files, the
// command line, the splash window, and last the flume named on the command
// line or the no-flume state. Shut-down writes the settings, closes the flume
// (asking to save it), tells the help viewer to quit and unloads the windows.
// SIGTERM, SIGHUP and the session manager's end of the session take that same
// way; a display that goes (the window system ends the program with exit())
// has the settings written, and nothing else.
#include <string>
#include <vector>

#include "model/StartupRules.h"

namespace trovalin {

struct StartupState {
  // Stand-ins for the Windows and system folders: the program's data folders
  // of the XDG rules, each ending in '/'.
  std::string WindowsDirectory;
  std::string SystemDirectory;
  // False until the last step of start-up; until then the main window
  // refuses to close.
  bool StartupDone = false;
  // A scripted run is closing by itself: nobody is there to answer the save
  // question, so it is answered No and nothing is saved.
  bool ScriptedQuit = false;
};
StartupState& Startup();

// The environment variable that makes the program close its main window as
// soon as start-up is done, so scripted runs end by themselves.
inline constexpr const char* kQuitAfterStartupVariable = "TROVALIN_QUIT_AFTER_STARTUP";

// The installation configuration (model/Installation.h) is required in the
// program's folder (or in its data folders), and must come from this
// installation: its [Installation] Version, four parts as file versions have
// them, at least this one.
inline constexpr FileVersion kInstallationVersion{1, 6, 0, 6};

// Fills WindowsDirectory and SystemDirectory.
void GetWindowsDirectories();

// The files the program cannot run without: the Qt runtime it was built for
// (at least that version) and its own installation files beside it.
std::vector<RequiredFile> RequiredLibraries();

// The places a required file is searched, from the program folder and the
// folders of GetWindowsDirectories.
LibraryFolders RequiredFileFolders(const std::string& programFolder);

// Start-up up to the point where the event loop takes over. Returns 0 when the
// program is running, else the exit status of a failed start (nothing is shown
// then but the messages, and no setting has been touched). Needs a
// QApplication. `arguments` are the command-line arguments without the
// program's name; `programFolder` is where its own files are looked for first
// (Main gives ProgramFilesFolder of the program's folder).
int StartProgram(const std::vector<std::string>& arguments, const std::string& programFolder);

// StartProgram, the event loop, and the release of the windows afterwards.
int Main(const std::vector<std::string>& arguments);

// The main window's request to close: refused while start-up is not done, or
// when the open flume could not be closed (Yes to the save question and the
// save failed or was cancelled). Otherwise writes the settings first, closes
// the flume, the help viewer and every other window.
bool QueryUnloadMainForm();

// The session manager's end of the session. With leave to ask (`mayAsk`) the
// program ends as Exit ends it; false when it is still running, a flume the
// user wanted saved not saved: the end of the session is to be cancelled.
// Without leave only the settings are written, and the flume waits for the
// end that the manager sends next.
bool EndOfSession(bool mayAsk);

// The main window's request to close goes to QueryUnloadMainForm. (The window
// links its own parts to the document commands when it is made, and the
// commands are registered with every other window's.)
void LinkDocumentCommands();

// Releases what StartProgram made (the main window and the host).
void EndProgram();

}  // namespace trovalin
