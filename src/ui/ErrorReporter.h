#pragma once
// The shared error reporter. A routine that traps run-time failures wraps its
// body as
//     try { ... } catch (const std::exception& e) { ReportTrappedError("CmdPrint_Click", e); }
// The box names the routine, the error text and number and whom to contact; OK
// returns to the caller, Cancel offers to save the open flume and then shuts the
// program down through the main window.
#include <exception>
#include <functional>
#include <string_view>

namespace trovalin {

// What Cancel needs of the main window, which installs them when it loads.
struct ErrorReporterHooks {
  std::function<void()> DoMenuSaveAs;      // the Save As command; its result is not used
  std::function<void()> UnloadMainWindow;  // the normal shut-down (settings, Close command ...)
};
void SetErrorReporterHooks(ErrorReporterHooks hooks);

// The number is the failure's platform error number (ErrorNumberOf), 0 for a
// failure of our own.
void ReportTrappedError(std::string_view handlerName, const std::exception& e);
void ReportTrappedError(std::string_view handlerName, int errorNumber, std::string_view errorText);

// The save offer before a shut-down: Yes runs Save As. Shown only while a
// flume is open, as there is nothing to save otherwise.
void PromptSaveBeforeExit();

}  // namespace trovalin
