#include "ui/ErrorReporter.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>

#include "model/AppState.h"
#include "platform/FileFailure.h"
#include "platform/CheckedMath.h"
#include "model/Document.h"
#include "platform/UserInterface.h"
#include "ui/AfterHandler.h"
#include "ui/CommitBox.h"
#include "model/ShellMessages.h"
#include "ui/QtText.h"

namespace trovalin {

namespace {
ErrorReporterHooks& Hooks() {
  static ErrorReporterHooks hooks;
  return hooks;
}


bool& ExitRequested() {
  static bool requested = false;
  return requested;
}

}  // namespace

void SetErrorReporterHooks(ErrorReporterHooks hooks) { Hooks() = std::move(hooks); }

bool ProgramExitRequested() { return ExitRequested(); }

void ClearProgramExitRequest() { ExitRequested() = false; }

void ReportTrappedError(std::string_view handlerName, const std::exception& e) {
  if (ReportIfFileWriteError(e)) return;
  ReportTrappedError(handlerName, ErrorNumberOf(e), e.what());
}

void ReportTrappedError(std::string_view handlerName, int errorNumber, std::string_view errorText) {
  // Once the user has chosen to end the program, the handler that is still
  // running (a redraw meeting the same failure again and again) goes on
  // without boxes: a further box's event loop could run the deferred unload
  // while that handler is still on the stack and uses its window.
  if (ExitRequested()) return;
  QMessageBox box(QMessageBox::Information, Q(App().VersionCaption),
                  Q(TrappedErrorMessage(handlerName, errorText, errorNumber)), QMessageBox::Ok | QMessageBox::Cancel,
                  QApplication::activeWindow());
  box.setObjectName("TrappedErrorBox");
  box.setDefaultButton(QMessageBox::Ok);
  const int answer = box.exec();
  // A commit that met the failure kept nothing.
  NoteMessageAnswered(Answered::Notice);
  if (answer != QMessageBox::Cancel) return;

  PromptSaveBeforeExit();
  ExitRequested() = true;
  // The handler that reported the error is still running and may use its
  // window: the windows go once it has returned.
  RunAfterHandlerReturns([] {
    if (Hooks().UnloadMainWindow) {
      Hooks().UnloadMainWindow();
    } else {
      // No main window yet: every window closes and the program ends.
      QApplication::closeAllWindows();
      QCoreApplication::quit();
    }
  });
}

std::string ErrorWithCode(const std::exception& e) {
  return std::string(e.what()) + " -- Error Code " + std::to_string(ErrorNumberOf(e));
}

void ReportFailure(const std::exception& e) {
  if (ReportIfFileWriteError(e)) return;
  Host().Message(ErrorWithCode(e), "Trovalin", MessageIcon::Exclamation, MessageButtons::Ok);
}

std::string FileErrorMessage(FileAction action, std::string_view reason) {
  const char* lead = action == FileAction::Open ? "File cannot be opened due to the following error:"
                                                : "File cannot be saved due to the following error:";
  return std::string(lead) + "\n\n" + std::string(reason);
}

void ReportFileError(FileAction action, std::string_view reason) {
  Host().Message(FileErrorMessage(action, reason), "Trovalin", MessageIcon::Exclamation, MessageButtons::Ok);
}

bool ReportIfFileWriteError(const std::exception& e) {
  const auto* failure = dynamic_cast<const FileWriteError*>(&e);
  if (failure == nullptr) return false;
  ReportFileError(FileAction::Save, failure->Path() + "\n" + failure->Reason());
  return true;
}

void PromptSaveBeforeExit() {
  if (!Document().FlumeOpen) return;
  // The program's question path: answered with a button only, as every
  // Yes/No question is.
  const MessageAnswer answer =
      Host().Message(SaveBeforeExitMessage(), "Trovalin", MessageIcon::Question, MessageButtons::YesNo, 1);
  if (answer == MessageAnswer::Yes && Hooks().DoMenuSaveAs) Hooks().DoMenuSaveAs();
}

}  // namespace trovalin
