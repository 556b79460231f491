#pragma once
// Every path to a command, by the keyboard and by the mouse, acts on what the
// boxes show: the box that has the focus commits first, through its own
// commit on losing the focus (FocusLeavesBox), exactly as if the user had left
// it. A commit that refuses (it showed a modal box, with its message, or kept
// the focus in the box) stops the command, as it stops a click with the mouse
// on another control.
//
// A button's access key (Alt and its underlined letter) clicks the button in
// Qt without moving the focus. Here the access key first gives the button the
// focus, as a click with the mouse does; the box commits on losing it, and
// only then is the button clicked (not when the button is gone, hidden or
// disabled after the commit). Buttons that take no focus, and a letter that
// several buttons share (the focus moves to the next of them, nothing is
// clicked), keep Qt's own handling.
//
// The commands that take no focus commit the box before they run:
// - a menu item: on the press of the mouse on the menu bar, on Alt and a
//   menu's letter, and on an item's shortcut key (Ctrl+S). That is before the
//   menu opens, never while it opens: a message box then would close the menu
//   Qt is still opening. A menu opened from the keyboard with Alt alone takes
//   the focus from the box, which commits then, before anything opens.
// - a button that takes no focus (the toolbar's), on its press or its key;
// - a pop-up menu, on the right button's press outside the box;
// - a window's close, by its close box or the window manager (Alt+F4), and an
//   inner window's close box. Exit and Close are menu items.
// A refused commit eats the event that would have run the command. The
// handling sits on the application, so it reaches every window.
namespace trovalin {

// Installs the handling once on the running application; later calls do nothing.
void InstallCommandFocus();

// Commits the box that has the focus as if the user had left it, and gives
// it the focus back. False when the commit refused. Menus, the menu bar and
// buttons hold nothing to commit: true at once.
bool CommitFocusedBox();

}  // namespace trovalin
