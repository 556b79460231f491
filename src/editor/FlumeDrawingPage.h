#pragma once
// The printable flume drawing: one sheet with the bottom profile on the first
// row, the three dimensioned sections on the second, the upstream and
// downstream end views on the third, and a title block above the profile.
// The sheet is laid out from the page's size alone, so the screen and the
// printer get the same arrangement at their own sizes.
#include <array>
#include <ctime>
#include <string>

#include "editor/SketchWindow.h"
#include "model/FlumeRecord.h"

namespace trovalin {

struct SheetRect {
  double Left = 0;
  double Top = 0;  // y downwards from the sheet's top
  double Width = 0;
  double Height = 0;
};

// Twips (or any unit: the arithmetic is proportional).
struct FlumeDrawingLayout {
  double Width = 0;   // the sheet's inner width W
  double Height = 0;  // its inner height H
  double MarginLeft = 0, MarginRight = 0, MarginTop = 0, Gap = 0, RowHeight = 0;
  SheetRect Profile;
  std::array<SheetRect, 5> Channels;  // approach, control, tailwater, upstream view, downstream view
};

// The sheet takes the page's width and height; on a screen lower than the
// page (screenHeight > 0) its height is cut to the screen, squeezing the rows.
FlumeDrawingLayout LayoutFlumeDrawingPage(double pageWidth, double pageHeight, double screenHeight = 0);

// The title block's texts.
struct FlumeDrawingTitles {
  std::string Title;     // first 60 characters of the description, trimmed, " - Revision " and the revision
  std::string FileName;  // the flume's path, trimmed
  std::string Date;      // date and time of the drawing
};
FlumeDrawingTitles BuildFlumeDrawingTitles(const FlumeRecord& flume, const std::string& path, std::time_t now);

// Draws everything on the drawing page's sketch window: the profile with its
// water surfaces, the three sections at one scale, both end views, and the
// titles of the six pictures. The expansion frame is hidden. A run-time
// failure of a drawing ends that drawing; the others are still drawn.
void DrawFlumeDrawingPage(SketchWindow& window, const FlumeRecord& flume);

}  // namespace trovalin
