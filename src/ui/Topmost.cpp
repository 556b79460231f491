#include "ui/Topmost.h"

#include <QWidget>
#include <QWindow>

namespace trovalin {

void SetWindowTopmost(QWidget* window, int16_t mode) {
  if (window == nullptr) return;
  if (mode != -1 && mode != 0) {
    window->raise();
    return;
  }
  const bool wanted = mode == -1;
  const Qt::WindowFlags flags = window->windowFlags();
  if (flags.testFlag(Qt::WindowStaysOnTopHint) != wanted) {
    const Qt::WindowFlags changed = flags ^ Qt::WindowStaysOnTopHint;
    if (QWindow* native = window->windowHandle()) {
      // The window system's window changes its layer where it stands. The
      // widget's own change of a flag would hide it and show it again: for
      // the window manager a window withdrawn and mapped anew at once, which
      // it may leave unmapped while the program counts it as shown, and
      // which loses the focus it had.
      window->overrideWindowFlags(changed);
      native->setFlags(changed);
    } else {
      window->setWindowFlags(changed);  // none yet: it is made with the flag
    }
  }
  if (wanted) window->raise();
}

}  // namespace trovalin
