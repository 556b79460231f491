#pragma once
// The one loaded instance of a window class: loading it on first use and
// unloading it so that the next use starts afresh. How an unloaded window
// goes (hidden at once, deleted once its handlers have returned) is
// ui/AfterHandler.h; the list of all loaded windows is ui/LoadedWindows.h.
#include <QPointer>

#include "ui/AfterHandler.h"

class QWidget;

namespace trovalin {

// The one instance of window class W, loaded on first use with `parent`.
// Deleting the window unloads it (the pointer clears itself), so the next use
// starts afresh.
template <class W>
QPointer<W>& WindowInstance() {
  static QPointer<W> window;
  return window;
}
template <class W>
W* LoadedInstance(QWidget* parent) {
  QPointer<W>& window = WindowInstance<W>();
  if (!window) window = new W(parent);
  return window;
}

// Unloads the one instance of W: the next use loads a new one.
template <class W>
void UnloadInstance() {
  QPointer<W>& instance = WindowInstance<W>();
  W* window = instance.data();
  instance = nullptr;
  UnloadWindow(window);
}

}  // namespace trovalin
