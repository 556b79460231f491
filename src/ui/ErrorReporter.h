#pragma once
// The shared error reporter. A routine that traps run-time failures wraps its
// body as
//     try { ... } catch (const std::exception& e) { ReportTrappedError("CmdPrint_Click", e); }
// The box names the routine, the error text and number and whom to contact; OK
// returns to the caller, Cancel offers to save the open flume and then shuts the
// program down through the main window.
// After Cancel no further box is shown: the program is ending.
#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace trovalin {

// What Cancel needs of the main window, which installs them when it loads.
struct ErrorReporterHooks {
  std::function<void()> DoMenuSaveAs;      // the Save As command; its result is not used
  std::function<void()> UnloadMainWindow;  // the normal shut-down (settings, Close command ...)
};
void SetErrorReporterHooks(ErrorReporterHooks hooks);

// Whether the user chose to end the program in the error box. Start-up, which
// refuses to close the main window before it is done, ends then too.
bool ProgramExitRequested();
void ClearProgramExitRequest();

// The number is the failure's platform error number (ErrorNumberOf), 0 for a
// failure of our own.
void ReportTrappedError(std::string_view handlerName, const std::exception& e);
void ReportTrappedError(std::string_view handlerName, int errorNumber, std::string_view errorText);

// A failure as the program's boxes name it: its text, " -- Error Code " and
// its platform error number.
std::string ErrorWithCode(const std::exception& e);
// A failure a command reports and then goes on: an exclamation box with
// ErrorWithCode.
void ReportFailure(const std::exception& e);

// A file that could not be opened or saved: the program's own line ("File
// cannot be opened due to the following error:"), a blank line and the reason
// (the system's error text or the reader's description).
enum class FileAction { Open, Save };
std::string FileErrorMessage(FileAction action, std::string_view reason);
void ReportFileError(FileAction action, std::string_view reason);

// A file that could not be written (FileWriteError: a full disk, a folder or
// file that may not be written) is an expected event, never a fault of the
// program: the save line of FileErrorMessage with the file's name and the
// system's reason, OK, and the program goes on. True when `e` was one and was
// told; the trapped-error report and the printer's error box pass such a
// failure here.
bool ReportIfFileWriteError(const std::exception& e);

// The save offer before a shut-down: Yes runs Save As. Shown only while a
// flume is open, as there is nothing to save otherwise.
void PromptSaveBeforeExit();

}  // namespace trovalin
