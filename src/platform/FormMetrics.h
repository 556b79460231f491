#pragma once
// The arithmetic of fitting a window laid out for the design screen to the
// screen it runs on, of centring it, and of keeping one control in proportion
// to another. Measures are twips (1/1440 inch; 15 twips make a pixel at 96 dpi),
// font sizes points. The window layer (ui/WindowPlacement.h) applies the results.
#include <cstdint>

namespace trovalin {

inline constexpr int kTwipsPerPixel = 15;
inline constexpr double kDesignScreenWidth = 9600;
inline constexpr double kDesignScreenHeight = 7200;
// A maximized child of the main window was laid out for this client area.
inline constexpr double kDesignMdiClientWidth = 9600;
inline constexpr double kDesignMdiClientHeight = 6300;

enum WindowStateCode : int16_t { WindowNormal = 0, WindowMaximized = 2 };

struct TwipRect {
  double Left = 0;
  double Top = 0;
  double Width = 0;
  double Height = 0;
  bool operator==(const TwipRect&) const = default;
};

// How a control is scaled: see ScaleControl.
enum class ControlKind {
  MenuOrTimer,     // untouched
  Line,            // use ScaleLine
  DriveList,
  ComboBox,        // drop-down styles
  SimpleComboBox,  // the always-open style: untouched
  Label,
  TextBox,
  TabControl,
  Shape,
  Image,
  SpinButton,
  DataBoundList,
  Other,           // buttons, frames, lists, grids, picture boxes ...
};

struct FitRatios {
  bool Fit = false;  // false: the window and its controls stay as they are
  double X = 1;      // horizontal ratio
  double Y = 1;      // vertical ratio (for controls, replaced after the window's resize)
  double F = 1;      // font ratio
};

// Steps of the fit up to the font ratio. For a maximized window (state 2) the
// ratios come from the main window's client area instead of the screen.
FitRatios ComputeFitRatios(double screenWidth, double screenHeight, double designScreenWidth,
                           double designScreenHeight, int16_t state, double mdiClientWidth,
                           double mdiClientHeight, bool enlarge, bool scaleText);

// A normal window's new place and size: left and top times x and y, its design
// size times x and y.
TwipRect ScaleFormRect(const TwipRect& current, double designWidth, double designHeight, double x, double y);

struct ScaledControl {
  TwipRect Rect;
  double FontSize = 0;   // unchanged when FontChanged is false
  bool FontChanged = false;
  double TabHeight = 0;  // tab controls only
};

// One control's place, size and font after the fit. A control parked far to the
// left (left below -50000, as a tab control hides the controls of its other
// tabs) is scaled as if it stood 75000 twips further right, and parked again.
ScaledControl ScaleControl(ControlKind kind, const TwipRect& rect, double fontSize, double tabHeight,
                           double x, double y, double f, bool scaleText);

struct TwipLine {
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  bool operator==(const TwipLine&) const = default;
};
TwipLine ScaleLine(const TwipLine& line, double x, double y);

struct TwipPoint {
  double Left = 0;
  double Top = 0;
  bool operator==(const TwipPoint&) const = default;
};
// Horizontally centred; a window lower than 0.9 of the screen has its top at
// 0.4 of the free height, a taller one is centred vertically.
TwipPoint CenterFormPosition(double screenWidth, double screenHeight, double formWidth, double formHeight);

struct TwipSize {
  double Width = 0;
  double Height = 0;
  bool operator==(const TwipSize&) const = default;
};
// The control's new size when its proportion to its design size differs from
// the reference's (in width or height); `changed` false when they agree.
TwipSize ScaleToReference(double width, double height, double designWidth, double designHeight,
                          double refWidth, double refHeight, double refDesignWidth, double refDesignHeight,
                          bool& changed);

}  // namespace trovalin
