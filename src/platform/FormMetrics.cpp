/*
 * Fits a window laid out for the design screen to the screen it runs on. ComputeFitRatios works
 * out the horizontal, vertical and font ratios once per window. ScaleFormRect, ScaleControl and
 * ScaleLine then apply those ratios to the window and to each of its controls. A control parked
 * far to the left is shifted into range before scaling and shifted back after, so it stays parked.
 * CenterFormPosition and ScaleToReference stand alone, and no function keeps any state.
 */
#include "platform/FormMetrics.h"

#include <cmath>

namespace trovalin {

namespace {
constexpr double kParkedBelow = -50000;
// Added before scaling and taken off after, so a parked left of -60000 at x 0.8 becomes
// (15000*0.8)-75000 = -63000, still below -50000 and still parked.
constexpr double kParkShift = 75000;
// Labels and text boxes higher than this are multi-line and follow the
// vertical ratio; lower ones are one line of text and follow the font.
constexpr double kOneLineHeightLimit = 800;
}  // namespace

// Example: a 19200x14400 screen against a 9600x7200 design gives 2 and 2. A normal window with
// enlarge set keeps only half the surplus, 1.5 each, and F is 1.5 only when scaleText is set, else
// 1.
FitRatios ComputeFitRatios(double screenWidth, double screenHeight, double designScreenWidth,
                           double designScreenHeight, int16_t state, double mdiClientWidth,
                           double mdiClientHeight, bool enlarge, bool scaleText) {
  FitRatios r;
  r.X = screenWidth / designScreenWidth;
  r.Y = screenHeight / designScreenHeight;
  // A maximized window ignores the screen and uses the main window's client area instead:
  // 12000x7875 against 9600x6300 gives 1.25 for both ratios.
  if (state == WindowMaximized) {
    r.X = mdiClientWidth / kDesignMdiClientWidth;
    r.Y = mdiClientHeight / kDesignMdiClientHeight;
  }
  // An exact 1:1 fit returns with Fit still false, so the window and its controls are left alone.
  if (r.X == 1 && r.Y == 1) return r;
  const bool larger = r.X > 1 && r.Y > 1;
  // Larger means both ratios above 1, so a screen wider but shorter than the design is still
  // fitted. Growth without enlarge is refused for every state but maximized, again with Fit false.
  if (larger && state != WindowMaximized && !enlarge) {
    r.X = r.Y = 1;
    return r;
  }
  if (larger && state == WindowNormal) {
    // A window grows by half the extra room only.
    r.X = (r.X - 1) / 2 + 1;
    r.Y = (r.Y - 1) / 2 + 1;
  }
  // When shrinking, fonts always follow X so the text still fits; when growing, they follow X only
  // with scaleText.
  r.F = (scaleText || r.X < 1) ? r.X : 1;
  // A maximized window keeps a third of its font growth: F 1.6 becomes 1.2.
  if (state == WindowMaximized && r.F > 1) r.F = (r.F - 1) / 3 + 1;
  r.Fit = true;
  return r;
}

// Left and top scale from the current place, but width and height scale from the design size, not
// the current one.
TwipRect ScaleFormRect(const TwipRect& current, double designWidth, double designHeight, double x, double y) {
  return TwipRect{current.Left * x, current.Top * y, designWidth * x, designHeight * y};
}

ScaledControl ScaleControl(ControlKind kind, const TwipRect& rect, double fontSize, double tabHeight,
                           double x, double y, double f, bool scaleText) {
  ScaledControl out{rect, fontSize, false, tabHeight};
  // Menus, timers and simple combo boxes come back exactly as given. A line's rect is turned into
  // its two end points for ScaleLine and back again.
  if (kind == ControlKind::MenuOrTimer || kind == ControlKind::SimpleComboBox) return out;
  if (kind == ControlKind::Line) {
    const TwipLine l = ScaleLine({rect.Left, rect.Top, rect.Left + rect.Width, rect.Top + rect.Height}, x, y);
    out.Rect = TwipRect{l.X1, l.Y1, l.X2 - l.X1, l.Y2 - l.Y1};
    return out;
  }
  TwipRect r = rect;
  const bool parked = r.Left < kParkedBelow;
  if (parked) r.Left += kParkShift;

  switch (kind) {
    case ControlKind::DriveList:
      // Drive lists and drop-down combo boxes scale their place and width but keep their height.
      r = TwipRect{r.Left * x, r.Top * y, r.Width * x, r.Height};
      break;
    case ControlKind::ComboBox:
      r = TwipRect{r.Left * x, r.Top * y, r.Width * x, r.Height};
      out.FontSize = fontSize * f;
      out.FontChanged = true;
      break;
    case ControlKind::Label:
    case ControlKind::TextBox:
      // With scaleText, the box scales about its centre: the centre moves by x and y, the width by
      // f, and the height by y or f. Example: left 100, width 1000, x 2, f 1.5 gives centre 1200,
      // width 1500, left 450.
      if (scaleText) {
        const double cx = (r.Left + r.Width / 2) * x;
        const double cy = (r.Top + r.Height / 2) * y;
        const double w = r.Width * f;
        const double h = r.Height > kOneLineHeightLimit ? r.Height * y : r.Height * f;
        r = TwipRect{cx - w / 2, cy - h / 2, w, h};
      } else {
        r = TwipRect{r.Left * x, r.Top * y, r.Width, r.Height};
      }
      out.FontSize = fontSize * f;
      out.FontChanged = true;
      break;
    case ControlKind::TabControl: {
      r = TwipRect{r.Left * x, r.Top * y, r.Width * x, r.Height * y};
      // The font is floored to whole points, and the tab height follows the real font ratio: 8 pt
      // at f 1.3 gives 10 pt, so a tab height of 300 becomes 375. A font size of 0 leaves the tab
      // height unchanged.
      const double newSize = std::floor(f * fontSize);
      if (fontSize > 0) out.TabHeight = tabHeight * newSize / fontSize;
      out.FontSize = newSize;
      out.FontChanged = true;
      break;
    }
    case ControlKind::Shape:
    case ControlKind::Image:
    case ControlKind::SpinButton:
    case ControlKind::DataBoundList:
      // These take both ratios in full but keep their font.
      r = TwipRect{r.Left * x, r.Top * y, r.Width * x, r.Height * y};
      break;
    default:
      r = TwipRect{r.Left * x, r.Top * y, r.Width * x, r.Height * y};
      out.FontSize = fontSize * f;
      out.FontChanged = true;
      break;
  }
  if (parked) r.Left -= kParkShift;
  out.Rect = r;
  return out;
}

// Only X1 decides parking, and then both X ends shift so the line keeps its shape; the Y ends
// never shift.
TwipLine ScaleLine(const TwipLine& line, double x, double y) {
  TwipLine l = line;
  const bool parked = l.X1 < kParkedBelow;
  if (parked) {
    l.X1 += kParkShift;
    l.X2 += kParkShift;
  }
  l = TwipLine{l.X1 * x, l.Y1 * y, l.X2 * x, l.Y2 * y};
  if (parked) {
    l.X1 -= kParkShift;
    l.X2 -= kParkShift;
  }
  return l;
}

TwipPoint CenterFormPosition(double screenWidth, double screenHeight, double formWidth, double formHeight) {
  TwipPoint p;
  p.Left = (screenWidth - formWidth) / 2;
  // Example: screen height 14400, form 7200; 7200 < 12960, so the top is 0.4*7200 = 2880 rather
  // than the centred 3600. A form larger than the screen gets a negative left or top.
  p.Top = formHeight < 0.9 * screenHeight ? 0.4 * (screenHeight - formHeight) : (screenHeight - formHeight) / 2;
  return p;
}

TwipSize ScaleToReference(double width, double height, double designWidth, double designHeight,
                          double refWidth, double refHeight, double refDesignWidth, double refDesignHeight,
                          bool& changed) {
  changed = false;
  // A zero or negative design size on either side gives the size back as it is, with changed
  // false.
  if (designWidth <= 0 || designHeight <= 0 || refDesignWidth <= 0 || refDesignHeight <= 0) {
    return TwipSize{width, height};  // no proportion to keep
  }
  const double cw = width / designWidth, rw = refWidth / refDesignWidth;
  const double ch = height / designHeight, rh = refHeight / refDesignHeight;
  if (cw == rw && ch == rh) return TwipSize{width, height};
  changed = true;
  // Both sides take the reference's ratios even when only one differed: design 4000x2000 with
  // reference ratios 1.2 and 1.1 gives 4800x2200.
  return TwipSize{rw * designWidth, rh * designHeight};
}

}  // namespace trovalin
