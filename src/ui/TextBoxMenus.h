#pragma once
// The context menus of the program's text boxes.

namespace trovalin {

// Gives every text box (line edits, plain and rich text boxes) its standard
// context menu, deleted once the handler on the stack has returned (see
// DeleteAfterHandlerReturns). Qt's own menu deletes itself on close through
// Qt's deferred delete, which can come inside a message box that a box's
// focus handler shows while Qt still hands the focus back from the menu; Qt
// then reads the menu's window it has just lost. Installed once.
void InstallTextBoxMenus();

}  // namespace trovalin
