/*
 * Tests the arithmetic that fits a form designed for a 9600 by 7200 twip screen to the screen it
 * runs on. ComputeFitRatios yields a horizontal, a vertical and a font ratio, or no fit. The rect,
 * control and line scalers apply those ratios to a form and its contents, and CenterFormPosition
 * places the result. The stopwatch is checked against the monotonic clock it reads.
 */
#include "platform/FormMetrics.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/Stopwatch.h"

namespace trovalin {
namespace {

TEST(FormMetrics, RatiosOnScreensEqualLargerAndSmallerThanTheDesign) {
  struct Case {
    const char* what;
    double screenW, screenH;
    int16_t state;
    double mdiW, mdiH;
    bool enlarge, scaleText;
    bool fit;
    double x, y, f;
  };
  // Worked: 28800 by 16200 is 3 and 2.25 times the design, and halving the growth gives 2 and
  // 1.625. Shrinking, or growing in one direction only, takes the full ratio without the enlarge
  // flag. Maximized, the client area is measured against 9600 by 6300 at the full ratio, and the
  // screen size plays no part.
  const Case cases[] = {
      {"equal screen", 9600, 7200, 0, 0, 0, true, true, false, 1, 1, 1},
      {"larger, no enlarging", 14400, 10800, 0, 0, 0, false, true, false, 1, 1, 1},
      // 1.5 times as wide: half the growth, 1.25.
      {"larger, enlarge", 14400, 10800, 0, 0, 0, true, true, true, 1.25, 1.25, 1.25},
      {"larger, enlarge, fixed text", 14400, 10800, 0, 0, 0, true, false, true, 1.25, 1.25, 1},
      {"1920 x 1080 pixels", 28800, 16200, 0, 0, 0, true, true, true, 2.0, 1.625, 2.0},
      {"smaller", 7200, 5400, 0, 0, 0, false, false, true, 0.75, 0.75, 0.75},
      {"smaller, enlarge, text", 7200, 5400, 0, 0, 0, true, true, true, 0.75, 0.75, 0.75},
      {"wider only", 14400, 7200, 0, 0, 0, false, true, true, 1.5, 1, 1.5},
      {"narrower only, fixed text", 7200, 9000, 0, 0, 0, false, false, true, 0.75, 1.25, 0.75},
      // Maximized: the main window's client area decides; the text grows a third.
      {"maximized, larger client", 0, 0, 2, 19200, 12600, true, true, true, 2, 2, 4.0 / 3.0},
      {"maximized, equal client", 28800, 16200, 2, 9600, 6300, true, true, false, 1, 1, 1},
      {"maximized, smaller client", 0, 0, 2, 7200, 4725, false, true, true, 0.75, 0.75, 0.75},
      {"maximized, larger, no enlarge flag", 0, 0, 2, 14400, 9450, false, false, true, 1.5, 1.5, 1},
  };
  for (const Case& c : cases) {
    const FitRatios r = ComputeFitRatios(c.screenW, c.screenH, 9600, 7200, c.state, c.mdiW, c.mdiH, c.enlarge,
                                         c.scaleText);
    EXPECT_EQ(r.Fit, c.fit) << c.what;
    // Where nothing is fitted the ratios mean nothing and are not compared.
    if (!c.fit) continue;
    EXPECT_DOUBLE_EQ(r.X, c.x) << c.what;
    EXPECT_DOUBLE_EQ(r.Y, c.y) << c.what;
    EXPECT_DOUBLE_EQ(r.F, c.f) << c.what;
  }
}

TEST(FormMetrics, WindowPlaceAndSize) {
  // The place scales the rect's Left and Top, the size the two given sizes rather than the rect's:
  // 4836 × 1.25 = 6045 and 1704 × 0.75 = 1278.
  const TwipRect r = ScaleFormRect({1000, 600, 5000, 3000}, 4836, 1704, 1.25, 0.75);
  EXPECT_EQ(r, (TwipRect{1250, 450, 6045, 1278}));
}

// Menus and simple combos keep their rect. Drive lists and combos keep their 252-twip height.
// Shapes, images, spins and others scale fully, to 252 × 1.2 = 302.4 high. A one-line label grows
// by the font ratio to 1500 by 315, centred on its scaled centre. Parked controls keep their 75000
// offset unscaled: 1000 × 1.5 − 75000.
TEST(FormMetrics, ControlsScaleByTheirKind) {
  const TwipRect r{1000, 2000, 1200, 252};
  const double x = 1.5, y = 1.2, f = 1.25;
  struct Case {
    const char* what;
    ControlKind kind;
    TwipRect rect;
    bool scaleText;
    TwipRect expected;
    bool fontChanged;
  };
  // Centre of r: (1600, 2126) -> (2400, 2551.2).
  const Case cases[] = {
      {"menu", ControlKind::MenuOrTimer, r, true, r, false},
      {"simple combo", ControlKind::SimpleComboBox, r, true, r, false},
      {"drive list", ControlKind::DriveList, r, true, {1500, 2400, 1800, 252}, false},
      {"combo", ControlKind::ComboBox, r, true, {1500, 2400, 1800, 252}, true},
      {"label, one line", ControlKind::Label, r, true, {2400 - 750, 2551.2 - 157.5, 1500, 315}, true},
      {"text box, one line", ControlKind::TextBox, r, true, {2400 - 750, 2551.2 - 157.5, 1500, 315}, true},
      // Higher than 800 twips: the height follows the vertical ratio.
      {"label, 1092 high", ControlKind::Label, {1000, 2000, 1200, 1092}, true,
       {2400 - 750, (2000 + 546) * 1.2 - 1092 * 1.2 / 2, 1500, 1092 * 1.2}, true},
      {"label, fixed text", ControlKind::Label, r, false, {1500, 2400, 1200, 252}, true},
      {"shape", ControlKind::Shape, r, true, {1500, 2400, 1800, 302.4}, false},
      {"image", ControlKind::Image, r, true, {1500, 2400, 1800, 302.4}, false},
      {"spin", ControlKind::SpinButton, r, true, {1500, 2400, 1800, 302.4}, false},
      {"other", ControlKind::Other, r, true, {1500, 2400, 1800, 302.4}, true},
      // A control parked by its tab control stays parked, at its scaled place.
      {"parked", ControlKind::Other, {1000 - 75000, 2000, 1200, 252}, true, {1500 - 75000, 2400, 1800, 302.4},
       true},
      {"parked label", ControlKind::Label, {1000 - 75000, 2000, 1200, 252}, true,
       {2400 - 750 - 75000, 2551.2 - 157.5, 1500, 315}, true},
  };
  for (const Case& c : cases) {
    const ScaledControl s = ScaleControl(c.kind, c.rect, 8.25, 0, x, y, f, c.scaleText);
    EXPECT_NEAR(s.Rect.Left, c.expected.Left, 1e-9) << c.what;
    EXPECT_NEAR(s.Rect.Top, c.expected.Top, 1e-9) << c.what;
    EXPECT_NEAR(s.Rect.Width, c.expected.Width, 1e-9) << c.what;
    EXPECT_NEAR(s.Rect.Height, c.expected.Height, 1e-9) << c.what;
    EXPECT_EQ(s.FontChanged, c.fontChanged) << c.what;
    // Only a changed font has a size to check: 8.25 × 1.25 = 10.3125.
    if (c.fontChanged) {
      EXPECT_DOUBLE_EQ(s.FontSize, 8.25 * f) << c.what;
    }
  }
  // Tab control: whole points, the tab height in proportion.
  const ScaledControl tab = ScaleControl(ControlKind::TabControl, r, 8.25, 300, x, y, f, true);
  EXPECT_EQ(tab.FontSize, 10);  // whole part of 10.3125
  // The tab height follows the whole-point font, not the raw ratio.
  EXPECT_DOUBLE_EQ(tab.TabHeight, 300 * 10 / 8.25);
  EXPECT_EQ(tab.Rect, (TwipRect{1500, 2400, 1800, 302.4}));
}

TEST(FormMetrics, LinesScaleTheirEnds) {
  // X ends scale by 2, Y ends by 0.5, and a parked line keeps its 75000 offset as it is.
  EXPECT_EQ(ScaleLine({100, 200, 300, 400}, 2, 0.5), (TwipLine{200, 100, 600, 200}));
  const TwipLine parked = ScaleLine({100 - 75000, 200, 300 - 75000, 400}, 2, 0.5);
  EXPECT_EQ(parked, (TwipLine{200 - 75000, 100, 600 - 75000, 200}));
}

TEST(FormMetrics, CentringPlacesTheTopAtFourTenthsOfTheFreeHeight) {
  struct Case {
    double formW, formH, left, top;
  };
  // On a 9600 by 7200 screen a 4800-wide form sits at 2400. A form 6479 high leaves 721 free, so
  // its top is 288.4. At 6480, 0.9 of the screen, it is centred at 360. A larger form gets
  // negative coordinates.
  const Case cases[] = {
      {4800, 3600, 2400, 0.4 * 3600},    // half the screen height
      {4800, 6840, 2400, 180},           // 0.95 of the screen: centred
      {4800, 6480, 2400, 360},           // exactly 0.9: centred
      {4800, 6479, 2400, 0.4 * 721},     // just below 0.9
      {12000, 9000, -1200, -900},        // larger than the screen: centred
  };
  for (const Case& c : cases) {
    const TwipPoint p = CenterFormPosition(9600, 7200, c.formW, c.formH);
    EXPECT_DOUBLE_EQ(p.Left, c.left) << c.formH;
    EXPECT_DOUBLE_EQ(p.Top, c.top) << c.formH;
  }
}

TEST(FormMetrics, ScaleToReferenceKeepsTheProportion) {
  // The target is the design size times the growth, 4000 × 9000 / 6000 and 3000 × 6000 / 5000. The
  // second call already has that size, so nothing changes.
  bool changed = false;
  // The reference grew by 1.5 x 1.2: the control follows.
  TwipSize s = ScaleToReference(4000, 3000, 4000, 3000, 9000, 6000, 6000, 5000, changed);
  EXPECT_TRUE(changed);
  EXPECT_DOUBLE_EQ(s.Width, 6000);
  EXPECT_DOUBLE_EQ(s.Height, 3600);
  // Already in proportion: nothing to do.
  s = ScaleToReference(6000, 3600, 4000, 3000, 9000, 6000, 6000, 5000, changed);
  EXPECT_FALSE(changed);
  // A design size of 0 has no proportion; nothing divides by it.
  s = ScaleToReference(10, 20, 0, 3000, 9000, 6000, 6000, 5000, changed);
  EXPECT_FALSE(changed);
  EXPECT_EQ(s, (TwipSize{10, 20}));
}

TEST(Stopwatch, MeasuresOnTheMonotonicClock) {
  // The stopwatch's reading lies between two readings of the clock taken
  // around it, however long the machine takes in between; it counts whole
  // milliseconds.
  constexpr double kTick = 0.001;
  const double before = MonotonicSeconds();
  StartStopwatch("sample", 0);
  const double started = MonotonicSeconds();
  // Spins for 50 ms, so the reading spans many ticks.
  while (MonotonicSeconds() - started < 0.05) {
  }
  const double stopping = MonotonicSeconds();
  const double e = GetElapsedSeconds();
  const double after = MonotonicSeconds();
  // One tick of slack covers the cut to whole milliseconds.
  EXPECT_GE(e, stopping - started - kTick);
  EXPECT_LE(e, after - before + kTick);
  // Started again: it counts from the new start.
  StartStopwatch("again", 1);
  const double again = GetElapsedSeconds();
  // Had the restart kept the old start, the 50 ms spin would push the reading past this bound.
  EXPECT_LE(again, MonotonicSeconds() - after + kTick);
}

}  // namespace
}  // namespace trovalin
