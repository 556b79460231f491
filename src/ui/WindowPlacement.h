#pragma once
// Where a window stands and how large it is: fitting a window laid out for the
// design screen (9600 x 7200 twips) to the real screen, centring it, placing it
// by its frame (an estimate until the window manager has framed it), keeping
// every window of the program whole on its screen, the starting place of the
// units, open and import dialogs, and keeping a control in proportion to
// another. It does not make dialogs or run them (ui/Dialogs.h).
//
// Windows lay their controls out with Qt layouts, so that a longer text or a
// larger font never clips and a window can be resized. The design's twip
// sizes give a window its starting size only: a load handler resizes the
// window to its design size, fits it to the screen and centres it
// (SizeToDesign, or the three steps it takes where a window differs),
//   resize(TwipsToPixels(0, 0, designWidth, designHeight).size());
//   FitFormToScreen(this, 0, 9600, 7200, designWidth, designHeight, enlarge, scaleText);
//   CenterForm(this);
// or calls PlaceDialog, which does the same and keeps the room the layout
// needs. Controls inside a layout keep the layout's geometry; only their fonts
// are scaled. PlaceInTwips is for the few drawn pictures (splash, about box)
// whose parts stand at fixed places. A control's kind is found from its class
// (QLabel, QLineEdit, QComboBox, QTabWidget, ...) or from the dynamic property
// "trovalinKind" ("Line", "DriveList", "Shape", "Image", "SpinButton",
// "DataBoundList", "SimpleComboBox", "MenuOrTimer", "Other") where the class
// alone cannot tell.
#include <cstdint>
#include <functional>

#include <QMargins>
#include <QRect>
#include <QSize>

class QFont;
class QPaintDevice;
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

// When the control's size relative to its design size differs from the
// reference's, the control takes the reference's proportion (keeping its place).
void ScaleControlToContainer(QWidget* control, float designWidth, float designHeight, const QWidget* reference,
                             float referenceDesignWidth, float referenceDesignHeight);

// Where the units, open and import dialogs stand when they load: their design
// size (in twips of the 9600 x 7200 design screen) fitted to this screen, then
// centred, or beside the wizard while it is open.
void PlaceDialog(QWidget* dialog, int designWidthTwips, int designHeightTwips, bool enlarge, bool besideWizard);
// Beside the wizard: a tenth of the free width from the screen's left edge,
// the top at 0.4 of the free height, by the dialog's frame.
void PlaceBesideWizard(QWidget* dialog);

}  // namespace trovalin
