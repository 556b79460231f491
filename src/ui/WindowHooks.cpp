#include "ui/WindowHooks.h"

#include <QPointer>
#include <QWidget>

#include "model/Document.h"
#include "model/DocumentRules.h"
#include "platform/UserInterface.h"

namespace trovalin {

namespace {
QPointer<QWidget>& TheMainWindow() {
  static QPointer<QWidget> window;
  return window;
}
}  // namespace

WindowOpeners& Openers() {
  static WindowOpeners openers;
  return openers;
}

ShellCommands& Commands() {
  static ShellCommands commands;
  return commands;
}

DocumentWindows& DocWindows() {
  static DocumentWindows windows;
  return windows;
}

QWidget* MainWindowWidget() { return TheMainWindow().data(); }

void SetMainWindowWidget(QWidget* window) { TheMainWindow() = window; }

bool FlumeSavedForOutput() {
  return EnsureSavedBeforeOutput(Document(), Host(), [] { return Commands().DoMenuSaveAs && Commands().DoMenuSaveAs(); });
}

}  // namespace trovalin
