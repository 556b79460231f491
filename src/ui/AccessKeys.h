#pragma once
// Every path to a command, by the keyboard and by the mouse, acts on what the
// boxes show: the box that has the focus commits first, through its commit
// box (ui/CommitBox), exactly as if the user had left it. The commit says what
// became of the value: refused (its message shown, the focus kept in the box)
// stops the command, as it stops a click with the mouse on another control;
// taken, or taken after a question the user answered Yes, lets it go on. A
// press of the mouse whose release the question took (the box was left by
// that press) has its command once the press is done with: a button is
// clicked, a menu of the menu bar opens. A control that is no entry box but
// commits on its own leaving refuses by showing a modal window or keeping the
// focus.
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
// - Escape, which is a dialog's Cancel: a refusal keeps the key from the
//   window, a value taken is a change the window's Escape sees, as after Tab.
// A refused commit eats the event that would have run the command. The
// handling sits on the application, so it reaches every window.
namespace trovalin {

// Installs the handling once on the running application, with what holds as
// windows come and go (ui/WindowTurns); later calls do nothing.
void InstallCommandFocus();

// Commits the box that has the focus as if the user had left it, and gives
// it the focus back. False when the commit refused. Menus, the menu bar and
// buttons hold nothing to commit: true at once.
bool CommitFocusedBox();

}  // namespace trovalin
