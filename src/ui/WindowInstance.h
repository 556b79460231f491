#pragma once
// The one loaded instance of a window class: loading it on first use, finding
// it while it is loaded, and unloading it so that the next use starts afresh.
// Every window the program keeps one of is kept here, so a window deleted by
// any path is never used again (the pointer clears itself). How an unloaded
// window goes (hidden at once, deleted once its handlers have returned) is
// ui/AfterHandler.h; the list of all loaded windows is ui/LoadedWindows.h.
#include <concepts>

#include <QPointer>

#include "ui/AfterHandler.h"

class QWidget;

namespace trovalin {

// The one instance of window class W; `Slot` keeps apart windows of one class
// of which each kind has an instance of its own (the two property dialogs,
// told by their variant).
template <class W, auto Slot = 0>
QPointer<W>& WindowInstance() {
  static QPointer<W> window;
  return window;
}

// The instance, loaded with `parent` when there is none.
template <class W, auto Slot = 0>
W* LoadedInstance(QWidget* parent) {
  QPointer<W>& window = WindowInstance<W, Slot>();
  if (!window) window = new W(parent);
  return window;
}
// The instance, made by `make` when there is none: for a class that makes its
// windows itself (its constructor is its own).
template <class W, auto Slot = 0, std::invocable Make>
W* LoadedInstance(Make&& make) {
  QPointer<W>& window = WindowInstance<W, Slot>();
  if (!window) window = make();
  return window;
}

// The instance while it is loaded, else null; loads nothing.
template <class W, auto Slot = 0>
W* ExistingInstance() {
  return WindowInstance<W, Slot>().data();
}

// Unloads the instance: the next use loads a new one.
template <class W, auto Slot = 0>
void UnloadInstance() {
  QPointer<W>& instance = WindowInstance<W, Slot>();
  W* window = instance.data();
  instance = nullptr;
  UnloadWindow(window);
}

}  // namespace trovalin
