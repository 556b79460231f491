/*
 * Holds the hook registries as function-local statics: the main window, the list of every live
 * hook, and the three hook holders, each made on first call and so ready before any registration
 * runs. A HookBase adds itself to the list when built and removes itself when destroyed, and
 * UnfilledHooks keeps only the listed hooks that lie inside one of the three holders.
 */
#include "ui/WindowHooks.h"

#include <QPointer>
#include <QWidget>
#include <algorithm>

#include "model/Document.h"
#include "model/DocumentRules.h"
#include "platform/UserInterface.h"

namespace trovalin {

namespace {
QPointer<QWidget>& TheMainWindow() {
  static QPointer<QWidget> window;
  return window;
}

std::vector<const HookBase*>& ListedHooks() {
  static std::vector<const HookBase*> hooks;
  return hooks;
}

// True when `hook` is a member of `holder`.
template <class Holder>
bool MemberOf(const HookBase* hook, const Holder& holder) {
  // Tests by address: a holder at 1000 with a size of 400 contains a hook at 1200, but not a copy
  // of a hook kept anywhere else.
  const auto* at = reinterpret_cast<const char*>(hook);
  const auto* begin = reinterpret_cast<const char*>(&holder);
  return at >= begin && at < begin + sizeof(Holder);
}
}  // namespace

HookBase::HookBase(const char* name) : name_(name) { ListedHooks().push_back(this); }

HookBase::~HookBase() {
  std::vector<const HookBase*>& hooks = ListedHooks();
  hooks.erase(std::remove(hooks.begin(), hooks.end(), this), hooks.end());
}

std::vector<std::string> UnfilledHooks() {
  const WindowOpeners& o = Openers();
  const ShellCommands& c = Commands();
  const DocumentWindows& d = DocWindows();
  std::vector<std::string> names;
  for (const HookBase* h : ListedHooks()) {
    if ((MemberOf(h, o) || MemberOf(h, c) || MemberOf(h, d)) && !h->Filled()) names.emplace_back(h->Name());
  }
  // Sorted so that the result does not depend on the order in which hooks were built.
  std::sort(names.begin(), names.end());
  return names;
}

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

// Stored through a QPointer, so it reads null once the window is destroyed.
void SetMainWindowWidget(QWidget* window) { TheMainWindow() = window; }

bool FlumeSavedForOutput() {
  // An unfilled DoMenuSaveAs counts as a Save As that did not save.
  return EnsureSavedBeforeOutput(Document(), Host(), [] { return Commands().DoMenuSaveAs && Commands().DoMenuSaveAs(); });
}

}  // namespace trovalin
