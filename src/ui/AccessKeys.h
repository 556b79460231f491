#pragma once
// A button's access key (Alt and its underlined letter) clicks the button in
// Qt without moving the focus, so the box the user is typing in never loses
// it and never commits what it shows: the button would act on the value the
// box held before. With this handling installed on the application, the
// access key first gives the button the focus, as a click with the mouse does;
// the box commits on losing it (FocusLeavesBox), and only then is the button
// clicked. A commit that fails stops the click, as it stops the mouse's: the
// commit showed a modal box (a value refused, with its message), the focus did
// not stay on the button, or the button is gone, hidden or disabled after it.
//
// Buttons that take no focus, and a letter that several buttons share (the
// focus moves to the next of them, nothing is clicked), keep Qt's own
// handling. Menus are untouched: a menu opened by its access key takes the
// focus only as a pop-up, which is no leaving of the box, as with the mouse.
namespace trovalin {

// Installs the handling once on the running application; later calls do nothing.
void InstallAccessKeyFocus();

}  // namespace trovalin
