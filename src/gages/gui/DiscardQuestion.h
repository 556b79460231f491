#pragma once
// The close box of a dialog with unsaved changes: "Do you want to discard your
// changes?" (Yes/No, No the default). The program ending, or nothing changed,
// closes at once.
class QCloseEvent;

namespace trovalin {

// Accepts or ignores the close; true when the dialog closes.
bool CloseAfterDiscardQuestion(QCloseEvent* e, bool changed);

}  // namespace trovalin
