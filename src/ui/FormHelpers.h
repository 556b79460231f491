#pragma once
// Helpers that almost every window calls: fitting a window laid out for the
// design screen (9600 x 7200 twips) to the real screen, centring it, keeping a
// control in proportion to another, selecting a text box's text on focus, the
// status button of a long operation, keeping a window above the others, and
// the one loaded instance of a window class.
//
// Windows lay their controls out with Qt layouts, so that a longer text or a
// larger font never clips and a window can be resized. The design's twip
// sizes give a window its starting size only: a load handler resizes the
// window to its design size, fits it to the screen and centres it
// (SizeToDesign, or the three steps it takes where a window differs),
//   resize(TwipsToPixels(0, 0, designWidth, designHeight).size());
//   FitFormToScreen(this, 0, 9600, 7200, designWidth, designHeight, enlarge, scaleText);
//   CenterForm(this);
// or calls PlaceDialog (ui/DialogPlacement.h), which does the same and keeps
// the room the layout needs. Controls inside a layout keep the layout's
// geometry; only their fonts are scaled. PlaceInTwips is for the few drawn
// pictures (splash, about box) whose parts stand at fixed places. A control's
// kind is found from its class (QLabel, QLineEdit, QComboBox, QTabWidget, ...)
// or from the dynamic property "trovalinKind" ("Line", "DriveList", "Shape",
// "Image", "SpinButton", "DataBoundList", "SimpleComboBox", "MenuOrTimer",
// "Other") where the class alone cannot tell.
#include <cstdint>
#include <functional>

#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QString>

class QAbstractButton;
class QDialog;
class QEvent;
class QFont;
class QHBoxLayout;
class QKeyEvent;
class QLineEdit;
class QPaintDevice;
class QPushButton;
class QTabWidget;
class QWidget;

namespace trovalin {

// Geometry from twips of the design layout (15 twips to a pixel).
void PlaceInTwips(QWidget* w, double left, double top, double width, double height);
QRect TwipsToPixels(double left, double top, double width, double height);

// The screen's usable area, in pixels, for a window (its own screen, else the
// primary one).
QRect AvailableScreenArea(const QWidget* w);

// Scales the window and its controls from the design screen to this screen.
// state: 0 normal, 2 maximized (a maximized child of the main window is fitted
// to the main window's client area).
void FitFormToScreen(QWidget* form, int16_t state, int16_t designScreenWidth, int16_t designScreenHeight,
                     int16_t formDesignWidth, int16_t formDesignHeight, bool enlarge, bool scaleText);

// Centred across; the top at 0.4 of the free height when the window is lower
// than 0.9 of the screen, else centred vertically. The window is placed by its
// frame (FrameMargins), and one larger than the room its screen has for it
// (RoomInsideFrame) is first made that large; its size is otherwise unchanged.
// Placed again with its own frame once that is known (PlaceByFrame).
void CenterForm(QWidget* form);

// The frame the window system draws around a window (caption and borders).
// A window manager frames a window only once it is mapped: till then, and for
// a window not yet shown, it is the largest frame a window of the program has
// had on the screen so far, or a generous guess while there has been none.
// A frameless window (and a child widget) has none.
QMargins FrameMargins(const QWidget* window);
// True when FrameMargins gives the window's own frame, not a guess.
bool FrameKnown(const QWidget* window);
// The largest size the inside of a window may have so that the window, frame
// included, stands whole in the available area of its screen.
QSize RoomInsideFrame(const QWidget* window);
// The window's place and size with its frame.
QRect OuterGeometry(const QWidget* window);
// Makes the window no larger than RoomInsideFrame and moves it, frame
// included, wholly into its screen's available area (as little as it takes).
// A maximized or full-screen window is the window system's to place.
void KeepInsideScreen(QWidget* window);

// Runs `place`, which sizes and places the window by FrameMargins, and runs
// it once more when the window, first shown after, turns out to have another
// frame than the one it was placed with. A later call for the same window
// takes the place of an earlier one.
void PlaceByFrame(QWidget* window, std::function<void()> place);

// Installed once on the application: each time a window of the program is
// shown, once the window manager has framed it, the window stands whole on
// the screen (KeepInsideScreen), after it was placed again with its own frame
// where PlaceByFrame asked for it.
void KeepWindowsOnScreen();

// A window with a fixed border keeps the size it was fitted to (at least the
// room its layout needs), so it can be neither stretched into empty space nor
// squeezed until its texts are cut.
void FixFormSize(QWidget* form);

// The least height of capitals and digits in pixels that a text drawn for
// reading keeps on the screen, however small a window's scaled fonts or a
// picture's fitted text would make it.
inline constexpr double kLeastTextHeight = 7;
// The least point size at which `font` draws its capitals and digits
// kLeastTextHeight pixels high on `device`.
double LeastReadablePointSize(const QFont& font, QPaintDevice* device);
// Raises the widget's font to that size where it is smaller.
void KeepTextReadable(QWidget* w);

// The tab control claims the width of all its tabs' captions, whole: the
// window holding it is never made so narrow that they are cut or scrolled.
void KeepTabCaptionsWhole(QTabWidget* tabs);

// A window's starting size: its design size (twips) fitted to this screen,
// enlarged and with its text scaled, and centred.
void SizeToDesign(QWidget* form, int16_t designWidth, int16_t designHeight);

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

// When the control's size relative to its design size differs from the
// reference's, the control takes the reference's proportion (keeping its place).
void ScaleControlToContainer(QWidget* control, float designWidth, float designHeight, const QWidget* reference,
                             float referenceDesignWidth, float referenceDesignHeight);

// Selects the whole text of a text box (QLineEdit, QTextEdit, QPlainTextEdit,
// the edit of an editable combo or spin box); other controls are left alone.
void SelectAllText(QWidget* control);
// Makes the control select its whole text each time it gets the focus (also by
// a mouse click, whose own cursor placing would otherwise undo the selection).
void SelectAllTextOnFocus(QWidget* control);

// True for a focus-out that leaves a box, the moment a box commits its value.
// Qt takes the focus from the box for a moment while it opens a menu or a
// pop-up over it, and gives it back when that closes: that is no leaving. A
// commit then could report a failure in a message box, which closes the menu
// Qt is still opening (its menu bar then reads the menu it has just lost).
bool FocusLeavesBox(const QEvent* event);
// True for a focus-in that enters a box; the focus coming back when such a
// menu or pop-up closes is no entering either.
bool FocusEntersBox(const QEvent* event);

// The key filter of every number box, to be called with each key press the
// box receives. Digits, "+", "-" and the editing and moving keys pass as they
// are, and so does every key held with Ctrl or Meta (commands, not typing);
// a key held with Alt that comes here is typing (no access key took it). Both separator keys, "," and ".", type the decimal separator, in
// whichever locale. Any other character is refused with a beep, as Qt's
// validators refuse, so that a stray key never turns into another number in
// silence. True when the key was dealt with here (refused, or typed as the
// separator) and must go no further. `minus` false refuses "-" too.
bool FilterNumberBoxKey(QLineEdit* box, const QKeyEvent* key, bool minus = true);
// The sound a refused key makes (QApplication::beep unless replaced; an
// empty function restores it).
void SetRefusedKeySound(std::function<void()> sound);

// Hourglass pointer, the button shows the text in front of its window's other
// controls, and pending events run once so the screen shows it before the work.
void ShowStatusButton(QAbstractButton* button, const QString& text);
// The button hides and the pointer returns to normal.
void HideStatusButton(QAbstractButton* button);
// The hourglass alone (used by the status button and the busy indicator).
void SetBusyPointer(bool busy);
bool BusyPointerShown();

// -1: stays above every normal window; 0: back among the normal windows; any
// other mode: raised to the top of the normal windows. The window is neither
// hidden nor activated by it (a shown window stays mapped, and the focus
// stays where it is); place and size kept.
void SetWindowTopmost(QWidget* window, int16_t mode);

}  // namespace trovalin
