#include "ui/ErrorReporter.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>

#include "model/AppState.h"
#include "model/CheckedMath.h"
#include "model/Document.h"
#include "platform/ShellMessages.h"
#include "ui/QtText.h"

namespace trovalin {

namespace {
ErrorReporterHooks& Hooks() {
  static ErrorReporterHooks hooks;
  return hooks;
}

}  // namespace

void SetErrorReporterHooks(ErrorReporterHooks hooks) { Hooks() = std::move(hooks); }

void ReportTrappedError(std::string_view handlerName, const std::exception& e) {
  ReportTrappedError(handlerName, ErrorNumberOf(e), e.what());
}

void ReportTrappedError(std::string_view handlerName, int errorNumber, std::string_view errorText) {
  QMessageBox box(QMessageBox::Information, Q(App().VersionCaption),
                  Q(TrappedErrorMessage(handlerName, errorText, errorNumber)), QMessageBox::Ok | QMessageBox::Cancel,
                  QApplication::activeWindow());
  box.setObjectName("TrappedErrorBox");
  box.setDefaultButton(QMessageBox::Ok);
  if (box.exec() != QMessageBox::Cancel) return;

  PromptSaveBeforeExit();
  if (Hooks().UnloadMainWindow) {
    Hooks().UnloadMainWindow();
  } else {
    // No main window yet: every window closes and the program ends.
    QApplication::closeAllWindows();
    QCoreApplication::quit();
  }
}

void PromptSaveBeforeExit() {
  if (!Document().FlumeOpen) return;
  const auto answer = QMessageBox::question(QApplication::activeWindow(), "Trovalin", Q(SaveBeforeExitMessage()),
                                            QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
  if (answer == QMessageBox::Yes && Hooks().DoMenuSaveAs) Hooks().DoMenuSaveAs();
}

}  // namespace trovalin
