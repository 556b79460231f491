#pragma once
// What holds for every window of the program as windows come and go, under a
// window manager as on any other platform:
//
// - A window the program shows while a window of its own stays on top (the
//   wizard) is shown in that layer too, above it and whole: a question never
//   lies under the wizard.
// - When a window that had the keyboard closes (a question, a message, a
//   dialog), the window it belonged to, or the main window, is active and its
//   focused control has the keyboard, whatever closed first: a window manager
//   may give the focus to a window that is closing too, or to none. Until the
//   user's next key or click, a program left without an active window gets
//   it back.
// - A window over the main window (a dialog, the wizard) that grows after its
//   first showing (a page with more controls) stays whole on the screen, as
//   at its first showing (KeepInsideScreen).
class QWidget;

namespace trovalin {

// Installs the handling once on the running application; later calls do nothing.
void InstallWindowTurns();

// The window the keyboard goes back to when `closing` closes: the nearest
// visible window it belonged to, else the modal window showing, else the
// main window (a visible window of the program without a parent).
QWidget* WindowBeneath(const QWidget* closing);

// Raises `window` and asks for the keyboard for it, as a window does that
// takes the keyboard back itself once its dialog has closed (the wizard). The
// request comes before the rule above: on a slow window manager, the program
// left a moment without an active window gives the keyboard to `window`, not
// to the window the dialog stood over.
void TakeKeyboardBack(QWidget* window);

}  // namespace trovalin
