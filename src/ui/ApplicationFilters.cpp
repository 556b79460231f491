#include "ui/ApplicationFilters.h"

#include <QCoreApplication>

#include "ui/AccessKeys.h"
#include "ui/CommandRegistry.h"
#include "ui/WindowPlacement.h"
#include "ui/LoadedWindows.h"
#include "ui/TextBoxMenus.h"
#include "ui/TextBoxPaste.h"
#include "ui/WindowTurns.h"

namespace trovalin {

void InstallApplicationFilters() {
  if (QCoreApplication::instance() == nullptr) return;
  // Qt asks the filter installed last first: the list runs from the one that
  // sees an event last to the one that sees it first.
  //
  // Windows shown while the wizard stays on top come into its layer; the
  // keyboard comes back to the window beneath a window that closes; a window
  // that grows stays on the screen. It sees an event after the commit below.
  InstallWindowTurns();
  // The focused box commits before any command runs, and a refused commit
  // eats the event of the command (menu press, shortcut, button, close).
  InstallCommandFocus();
  // A window, once framed by the window manager, stands whole on the screen.
  KeepWindowsOnScreen();
  // The windows in the order they load, so that closing a flume and the end
  // of the program unload them from the last loaded.
  TrackLoadedWindows();
  // A text box's context menu is deleted only once the handler on the stack
  // has returned.
  InstallTextBoxMenus();
  // A paste into a plain or rich text box of a clipboard that offers no
  // format at all (nothing copied, or its owner gone) is dropped: Qt's text
  // boxes read the first format of an empty list.
  InstallTextBoxPaste();
  // In a window with a command registry, its commands' keys come before a
  // box's own editing keys (Ctrl+A, Ctrl+Z ...).
  InstallCommandKeysFirst();
}

}  // namespace trovalin
