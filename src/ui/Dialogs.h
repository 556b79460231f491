#pragma once
// The parts every dialog of the program is made of and the way it is run: the
// named buttons of a command row, the Cancel/OK row at a dialog's foot, the
// modal dialog's name, caption and title bar, and RunModal, which shows a
// dialog modal and waits for it. Where a dialog stands is ui/WindowPlacement.h;
// the file, font and printer dialogs are ui/ComDialogForm.h.
class QDialog;
class QHBoxLayout;
class QPushButton;
class QWidget;

namespace trovalin {

// A button of a window's command row, named: Enter presses it only when it
// has been made the window's default button.
QPushButton* CommandButton(const char* name, const char* caption, QWidget* parent = nullptr);

// Cancel (CmdCancel) and OK (CmdOK) at the right of a dialog's foot. OK is
// the default button (Enter presses it) when `okIsDefault`; else neither is.
QHBoxLayout* CancelOkRow(const char* cancelCaption, bool okIsDefault, QPushButton*& cancel, QPushButton*& ok);

// A modal dialog of the program with its name and caption; its title bar
// holds the close box only.
void SetUpModalDialog(QDialog* dialog, const char* name, const char* caption);

// Shows `dialog` modal and waits until it closes, as QDialog::exec does, and
// returns its result. QDialog::exec waits in a loop that only the dialog's
// hiding ends: a dialog closed while it was still being shown (its show
// handling lets events run, and one of them closes it, or a box shown then
// ends the program) would leave that loop waiting on a window nobody sees.
// Such a dialog returns here at once, with the result its closing gave.
int RunModal(QDialog& dialog);

}  // namespace trovalin
