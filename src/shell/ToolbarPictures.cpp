/*
 * Paints the toolbar button pictures and the window icon with QPainter at run time. ToolbarPicture
 * checks the index, takes its size from ToolbarPictureSize, fills a transparent pixmap and hands
 * an antialiased painter to DrawPicture. DrawPicture's switch draws one picture per index in pixel
 * coordinates of an 18 by 18 canvas, and only picture 14 scales to the size it is given. Helpers
 * for a page, text lines, a channel section, axes, a rating curve and a flume profile are shared
 * between pictures, and ProgramIcon reuses FlumeProfile. All colours come from the constants at
 * the top or are given inline.
 */
#include "shell/ToolbarPictures.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>

namespace trovalin {

namespace {

// Colours shared by the pictures: ink for outlines, paper for sheets, two blues for water lines
// and water fill, grey for the sill block and yellow for the folder.
const QColor kInk(30, 30, 30);
const QColor kPaper(255, 255, 255);
const QColor kWater(40, 110, 220);
const QColor kWaterFill(120, 170, 240);
const QColor kConcrete(150, 150, 150);
const QColor kFolder(235, 190, 60);

// Miter joins and flat caps keep corners sharp and make each line stop at its end points instead
// of running past them by half the pen width, which shows at these few-pixel sizes; the width
// defaults to one pixel.
QPen Pen(const QColor& c, double w = 1.0) {
  QPen p(c, w);
  p.setJoinStyle(Qt::MiterJoin);
  p.setCapStyle(Qt::FlatCap);
  return p;
}

// Draws a sheet with its top-right corner cut off 4 pixels along each edge, then fills that cut
// with a grey triangle as the folded corner; it leaves the pen set to ink and the brush to grey.
void Page(QPainter& p, QRectF r) {
  const double fold = 4;
  QPolygonF page;
  page << r.topLeft() << QPointF(r.right() - fold, r.top()) << QPointF(r.right(), r.top() + fold) << r.bottomRight()
       << r.bottomLeft();
  p.setPen(Pen(kInk));
  p.setBrush(kPaper);
  p.drawPolygon(page);
  QPolygonF corner;
  corner << QPointF(r.right() - fold, r.top()) << QPointF(r.right() - fold, r.top() + fold)
         << QPointF(r.right(), r.top() + fold);
  p.setBrush(QColor(210, 210, 210));
  p.drawPolygon(corner);
}

// Draws n horizontal lines from x0, step apart from y0; every third line (i = 2, 5, ...) stops at
// 60 percent of the width like the end of a paragraph, so with x0 = 5 and x1 = 13 those lines end
// at 5 + 8 * 0.6 = 9.8.
void TextLines(QPainter& p, double x0, double x1, double y0, double step, int n) {
  p.setPen(Pen(QColor(90, 90, 90)));
  for (int i = 0; i < n; ++i) {
    const double right = (i % 3 == 2) ? x0 + (x1 - x0) * 0.6 : x1;
    p.drawLine(QPointF(x0, y0 + i * step), QPointF(right, y0 + i * step));
  }
}

// A trapezoidal channel section holding water.
void ChannelSection(QPainter& p, QRectF r, double waterFraction) {
  // The banks slope in by 28 percent of the width on each side, so the bed spans the middle 44
  // percent.
  const double inset = r.width() * 0.28;
  QPolygonF bank;
  bank << r.topLeft() << QPointF(r.left() + inset, r.bottom()) << QPointF(r.right() - inset, r.bottom())
       << r.topRight();
  // t comes out equal to waterFraction, and the water's top corners sit on the banks by moving up
  // from the bed corners in proportion; for picture 6 (15 by 12 box at 1.5, 3.5, fraction 0.6) the
  // surface lies at y = 15.5 - 7.2 = 8.3 and starts at x = 1.5 + 4.2 * 0.4 = 3.18.
  const double wy = r.bottom() - r.height() * waterFraction;
  const double t = (r.bottom() - wy) / r.height();
  QPolygonF water;
  water << QPointF(r.left() + inset * (1 - t), wy) << QPointF(r.left() + inset, r.bottom())
        << QPointF(r.right() - inset, r.bottom()) << QPointF(r.right() - inset * (1 - t), wy);
  // The fill is drawn without outline first, then the surface line, then the banks last so their
  // heavier stroke is not covered by water.
  p.setPen(Qt::NoPen);
  p.setBrush(kWaterFill);
  p.drawPolygon(water);
  p.setPen(Pen(kWater));
  p.drawLine(water[0], water[3]);
  p.setPen(Pen(kInk, 1.4));
  p.setBrush(Qt::NoBrush);
  // drawPolyline leaves the top open, so the banks end at the rectangle's top corners without a
  // lid.
  p.drawPolyline(bank);
}

// Only the left and bottom edges of r are drawn, the vertical axis first.
void Axes(QPainter& p, QRectF r) {
  p.setPen(Pen(kInk));
  p.drawLine(QPointF(r.left(), r.top()), QPointF(r.left(), r.bottom()));
  p.drawLine(QPointF(r.left(), r.bottom()), QPointF(r.right(), r.bottom()));
}

// Head rising with discharge: h ~ Q^(2/3) drawn over the box.
QPainterPath RatingCurve(QRectF r) {
  QPainterPath path;
  // Twenty-one points with q from 0 to 1 in steps of 0.05 and h = q^0.6, scaled into r; the first
  // is a moveTo, so the path runs from the box's bottom-left to its top-right corner, and at q =
  // 0.5 h is about 0.66, so it rises steeply and then flattens.
  for (int i = 0; i <= 20; ++i) {
    const double q = i / 20.0;
    const double h = std::pow(q, 0.6);
    const QPointF pt(r.left() + q * r.width(), r.bottom() - h * r.height());
    if (i == 0) {
      path.moveTo(pt);
    } else {
      path.lineTo(pt);
    }
  }
  return path;
}

// The long-throated flume in profile: approach bed, ramp, sill, drop.
void FlumeProfile(QPainter& p, QRectF r, bool dimensions) {
  // y grows downward, so the sill, 32 percent of the height above the bed, has the smaller y, and
  // the tail lies slightly below the approach bed; with dimensions the bed is lifted 4 pixels
  // instead of 1 and the drop is 2 pixels instead of 0.5.
  const double x = r.left();
  const double w = r.width();
  const double bed = r.bottom() - (dimensions ? 4 : 1);
  const double sill = bed - r.height() * 0.32;
  const double tail = bed + (dimensions ? 2 : 0.5);
  // Breakpoints as fractions of the width: flat approach to 30 percent, ramp up to 45, level sill
  // to 65, drop to 85, then the tail to the right edge.
  const double xr0 = x + w * 0.30;
  const double xr1 = x + w * 0.45;
  const double xs1 = x + w * 0.65;
  const double xd1 = x + w * 0.85;
  QPolygonF bottom;
  bottom << QPointF(x, bed) << QPointF(xr0, bed) << QPointF(xr1, sill) << QPointF(xs1, sill) << QPointF(xd1, tail)
         << QPointF(x + w, tail);
  // Two points one pixel below r close the grey body under the bottom line.
  QPolygonF solid = bottom;
  solid << QPointF(x + w, r.bottom() + 1) << QPointF(x, r.bottom() + 1);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(200, 200, 200));
  p.drawPolygon(solid);

  // Water: deep in the approach, drawn down over the sill, low downstream.
  const double up = r.top() + r.height() * (dimensions ? 0.22 : 0.12);
  // up is the upstream surface; the surface stays level to the ramp's top, curves down to 40
  // percent of the way from sill up towards up, then runs at 35 percent of the way from tail to
  // up. For the icon (r at 2, 6, 28 by 22, no dimensions) bed is 27, sill about 19.96, up 8.64, so
  // the water at the sill's end sits near y 15.43.
  QPainterPath surface;
  surface.moveTo(x, up);
  surface.lineTo(xr1, up + 0.5);
  surface.cubicTo(QPointF(xr1 + w * 0.12, up + 1), QPointF(xs1 - w * 0.05, sill - (sill - up) * 0.45),
                  QPointF(xs1, sill - (sill - up) * 0.4));
  surface.lineTo(xd1, tail - (tail - up) * 0.35);
  surface.lineTo(x + w, tail - (tail - up) * 0.35);
  // The surface followed by the bottom points in reverse order closes the water area without the
  // outline crossing itself.
  QPainterPath water = surface;
  for (int i = bottom.size() - 1; i >= 0; --i) water.lineTo(bottom[i]);
  water.closeSubpath();
  p.setBrush(kWaterFill);
  p.drawPath(water);
  // Painting order is solid, water fill, surface line, then the bottom outline last so the water
  // never covers it.
  p.setBrush(Qt::NoBrush);
  p.setPen(Pen(kWater, 1.2));
  p.drawPath(surface);
  p.setPen(Pen(kInk, 1.3));
  p.drawPolyline(bottom);

  if (dimensions) {
    // Gage well upstream and a length dimension along the throat.
    p.setPen(Pen(kInk));
    // The gage well line stands at 10 percent of the width, from 3 pixels above the water surface
    // down to the bed.
    p.drawLine(QPointF(x + w * 0.1, up - 3), QPointF(x + w * 0.1, bed));
    // The length dimension spans the sill from xr1 to xs1 just below r's top, with end ticks 1.5
    // pixels each way.
    const double dy = r.top() + 1.5;
    p.drawLine(QPointF(xr1, dy), QPointF(xs1, dy));
    p.drawLine(QPointF(xr1, dy - 1.5), QPointF(xr1, dy + 1.5));
    p.drawLine(QPointF(xs1, dy - 1.5), QPointF(xs1, dy + 1.5));
    QFont f("Arial");
    f.setPixelSize(7);
    f.setItalic(true);
    p.setFont(f);
    // Labels in a 7-pixel italic font: L right of the dimension, h beside the top of the gage
    // line.
    p.drawText(QRectF(xs1 + 2, r.top() - 2, 12, 9), Qt::AlignLeft | Qt::AlignVCenter, "L");
    p.drawText(QRectF(x + w * 0.1 + 2, up - 8, 10, 9), Qt::AlignLeft | Qt::AlignVCenter, "h");
  }
}

// Every case except 14 uses fixed coordinates for an 18 by 18 canvas and ignores s, and an index
// without a case draws nothing; each case sets the pen and brush it needs, since state left by
// earlier steps carries over.
void DrawPicture(QPainter& p, int index, QSizeF s) {
  const double W = s.width();
  const double H = s.height();
  switch (index) {
    case 0: {  // new flume: an empty sheet with a spark
      Page(p, QRectF(3.5, 1.5, 11, 15));
      p.setPen(Pen(QColor(230, 160, 0), 1.2));
      p.drawLine(QPointF(13, 10), QPointF(17, 10));
      p.drawLine(QPointF(15, 8), QPointF(15, 12));
      p.drawLine(QPointF(13.6, 8.6), QPointF(16.4, 11.4));
      p.drawLine(QPointF(16.4, 8.6), QPointF(13.6, 11.4));
      break;
    }
    case 1: {  // open: a folder opening
      p.setPen(Pen(kInk));
      p.setBrush(kFolder.darker(115));
      QPolygonF back;
      back << QPointF(1.5, 4.5) << QPointF(6, 4.5) << QPointF(7.5, 6) << QPointF(14.5, 6) << QPointF(14.5, 15.5)
           << QPointF(1.5, 15.5);
      p.drawPolygon(back);
      p.setBrush(kFolder);
      QPolygonF front;
      front << QPointF(4, 8.5) << QPointF(17, 8.5) << QPointF(14.5, 15.5) << QPointF(1.5, 15.5);
      p.drawPolygon(front);
      p.setPen(Pen(kInk, 1.2));
      p.drawLine(QPointF(11, 1.5), QPointF(15, 1.5));
      p.drawLine(QPointF(15, 1.5), QPointF(15, 4.5));
      p.drawLine(QPointF(13.5, 3.2), QPointF(15, 4.7));
      p.drawLine(QPointF(16.5, 3.2), QPointF(15, 4.7));
      break;
    }
    case 2: {  // save: a diskette
      p.setPen(Pen(kInk));
      p.setBrush(QColor(50, 80, 160));
      p.drawRect(QRectF(2.5, 2.5, 13, 13));
      p.setBrush(kPaper);
      p.drawRect(QRectF(4.5, 2.5, 9, 6));
      p.setBrush(QColor(190, 190, 190));
      p.drawRect(QRectF(5.5, 11, 7, 4.5));
      p.setBrush(kInk);
      p.drawRect(QRectF(10, 12, 1.5, 2.5));
      break;
    }
    case 3: {  // print: a printer with a sheet
      p.setPen(Pen(kInk));
      p.setBrush(kPaper);
      p.drawRect(QRectF(5.5, 1.5, 7, 6));
      p.setBrush(QColor(180, 180, 180));
      p.drawRect(QRectF(1.5, 7.5, 15, 6));
      p.setBrush(kPaper);
      p.drawRect(QRectF(4.5, 11.5, 9, 5));
      p.setPen(Pen(QColor(100, 100, 100)));
      p.drawLine(QPointF(6, 13.5), QPointF(12, 13.5));
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(40, 180, 60));
      p.drawRect(QRectF(13.5, 9, 1.5, 1.5));
      break;
    }
    case 4: {  // wizard: a wand with sparks
      p.setPen(Pen(kInk, 2.2));
      p.drawLine(QPointF(3, 16), QPointF(12, 7));
      // The white stroke over the upper end of the black wand marks its tip; each spark is a plus
      // sign 3.6 pixels across.
      p.setPen(Pen(kPaper, 2.2));
      p.drawLine(QPointF(11, 8), QPointF(12.5, 6.5));
      p.setPen(Pen(QColor(230, 160, 0), 1.2));
      for (const QPointF c : {QPointF(14.5, 4), QPointF(9, 3), QPointF(15.5, 10)}) {
        p.drawLine(c + QPointF(-1.8, 0), c + QPointF(1.8, 0));
        p.drawLine(c + QPointF(0, -1.8), c + QPointF(0, 1.8));
      }
      break;
    }
    case 5: {  // dimensions: a dimension line over a profile
      p.setPen(Pen(kInk));
      p.drawLine(QPointF(2, 5), QPointF(16, 5));
      p.setBrush(kInk);
      // Filled arrowheads point outward at both ends, with extension lines at x 1.5 and 16.5; the
      // grey shape below is a profile with a raised hump.
      p.drawPolygon(QPolygonF({QPointF(2, 5), QPointF(5, 3.5), QPointF(5, 6.5)}));
      p.drawPolygon(QPolygonF({QPointF(16, 5), QPointF(13, 3.5), QPointF(13, 6.5)}));
      p.drawLine(QPointF(1.5, 2), QPointF(1.5, 9));
      p.drawLine(QPointF(16.5, 2), QPointF(16.5, 9));
      p.setBrush(QColor(200, 200, 200));
      p.drawPolygon(QPolygonF({QPointF(1.5, 16.5), QPointF(1.5, 14), QPointF(6, 14), QPointF(8, 11), QPointF(12, 11),
                               QPointF(14, 14), QPointF(16.5, 14), QPointF(16.5, 16.5)}));
      break;
    }
    case 6:  // cross-sections: a trapezoidal channel with water
      ChannelSection(p, QRectF(1.5, 3.5, 15, 12), 0.6);
      break;
    case 7: {  // properties: a data sheet with ticks
      Page(p, QRectF(2.5, 1.5, 13, 15));
      p.setPen(Pen(QColor(0, 130, 0), 1.2));
      for (int i = 0; i < 3; ++i) {
        const double y = 6 + i * 3.5;
        p.drawLine(QPointF(4.5, y), QPointF(5.5, y + 1));
        p.drawLine(QPointF(5.5, y + 1), QPointF(7, y - 1));
      }
      TextLines(p, 8.5, 13, 6, 3.5, 3);
      break;
    }
    case 8: {  // alternative designs: a section whose sill is raised or lowered
      ChannelSection(p, QRectF(0.5, 2.5, 13, 14), 0.55);
      p.setPen(Pen(kInk));
      p.setBrush(kConcrete);
      // The grey block stands on the section's bed, which runs from x 4.14 to 9.86 at y 16.5, as
      // the sill; the red double arrow beside it shows it moving up or down.
      p.drawRect(QRectF(4.2, 13, 5.6, 3.5));
      p.setPen(Pen(QColor(200, 40, 40), 1.3));
      p.drawLine(QPointF(15.5, 3), QPointF(15.5, 15));
      p.setBrush(QColor(200, 40, 40));
      p.setPen(Qt::NoPen);
      p.drawPolygon(QPolygonF({QPointF(15.5, 1), QPointF(13.3, 4.5), QPointF(17.7, 4.5)}));
      p.drawPolygon(QPolygonF({QPointF(15.5, 17), QPointF(13.3, 13.5), QPointF(17.7, 13.5)}));
      break;
    }
    case 9: {  // report: a written sheet
      Page(p, QRectF(3, 1.5, 12, 15));
      TextLines(p, 5, 13, 5, 2.5, 5);
      break;
    }
    case 10: {  // rating tables and curves: a small table and the curve
      p.setPen(Pen(kInk));
      p.setBrush(kPaper);
      p.drawRect(QRectF(1.5, 1.5, 8, 15));
      p.setPen(Pen(QColor(120, 120, 120)));
      // Row lines at y 4.5, 7.5, 10.5 and 13.5 and a column line at x 5.5 split the table into two
      // columns.
      for (int i = 1; i < 5; ++i) p.drawLine(QPointF(1.5, 1.5 + i * 3), QPointF(9.5, 1.5 + i * 3));
      p.drawLine(QPointF(5.5, 1.5), QPointF(5.5, 16.5));
      Axes(p, QRectF(11.5, 4, 5.5, 12.5));
      p.setPen(Pen(kWater, 1.3));
      // The curve's box starts one pixel below the axes' top, so the curve ends inside the axes.
      p.drawPath(RatingCurve(QRectF(11.5, 5, 5.5, 11.5)));
      break;
    }
    case 11: {  // measured data: the curve with measured points
      Axes(p, QRectF(2.5, 2, 14, 14.5));
      p.setPen(Pen(kWater, 1.2));
      p.setBrush(Qt::NoBrush);
      p.drawPath(RatingCurve(QRectF(2.5, 3, 14, 13.5)));
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(200, 40, 40));
      // Measured points are drawn as red dots scattered near the curve.
      for (const QPointF c : {QPointF(5, 9.5), QPointF(8, 7.5), QPointF(11, 5.2), QPointF(14.5, 4.2)}) {
        p.drawEllipse(c, 1.4, 1.4);
      }
      break;
    }
    case 12: {  // rating equation: a fitted curve and its letter
      QFont f("Times New Roman");
      f.setPixelSize(11);
      f.setItalic(true);
      f.setBold(true);
      p.setFont(f);
      p.setPen(QColor(20, 60, 170));
      // The letter is drawn before the axes, in the top-left corner above the curve.
      p.drawText(QRectF(2.5, 0, 9, 10), Qt::AlignLeft | Qt::AlignVCenter, "Q");
      Axes(p, QRectF(1.5, 2, 15.5, 14.5));
      QPainterPath curve;
      curve.moveTo(2, 16.5);
      curve.cubicTo(QPointF(9, 16), QPointF(14, 11), QPointF(17, 3));
      p.setPen(Pen(kWater, 1.4));
      p.setBrush(Qt::NoBrush);
      p.drawPath(curve);
      break;
    }
    case 13: {  // wall gage: a staff with marks
      p.setPen(Pen(kInk));
      p.setBrush(kPaper);
      p.drawRect(QRectF(5.5, 0.5, 7, 17));
      // Nine marks 1.8 pixels apart from y 2 to 16.4, alternating long (4.5) and short (2.5),
      // starting with a long one.
      for (int i = 0; i < 9; ++i) {
        const double y = 2 + i * 1.8;
        const double len = (i % 2 == 0) ? 4.5 : 2.5;
        p.drawLine(QPointF(5.5, y), QPointF(5.5 + len, y));
      }
      p.setPen(Qt::NoPen);
      // The water fill has alpha 150, so the staff and its marks show through below the surface
      // line at y 11.
      p.setBrush(QColor(kWaterFill.red(), kWaterFill.green(), kWaterFill.blue(), 150));
      p.drawRect(QRectF(1, 11, 16, 6.5));
      p.setPen(Pen(kWater));
      p.drawLine(QPointF(1, 11), QPointF(17, 11));
      break;
    }
    case 14:  // definition sketch: the flume in profile with its dimensions
      // With the 80 by 18 size from ToolbarPictureSize the profile fills a 78 by 15 box from (1,
      // 3).
      FlumeProfile(p, QRectF(1, 3, W - 2, H - 3), true);
      break;
    case 15: {  // what's this: a pointer with a question mark
      QPolygonF arrow;
      arrow << QPointF(2, 2) << QPointF(2, 14) << QPointF(5, 11) << QPointF(7.5, 16) << QPointF(9.5, 15)
            << QPointF(7, 10) << QPointF(11, 10);
      p.setPen(Pen(kInk));
      p.setBrush(kPaper);
      p.drawPolygon(arrow);
      QFont f("Arial");
      f.setPixelSize(12);
      f.setBold(true);
      p.setFont(f);
      p.setPen(QColor(20, 60, 170));
      // The question mark is centred in a box to the right of the pointer's head.
      p.drawText(QRectF(10, 1, 8, 13), Qt::AlignCenter, "?");
      break;
    }
    default:
      break;
  }
}

}  // namespace

// Any index other than 14, including ones without a picture, gets 18 by 18.
QSize ToolbarPictureSize(int index) { return index == 14 ? QSize(80, 18) : QSize(18, 18); }

QPixmap ToolbarPicture(int index) {
  // Indexes outside 0..15 return a null pixmap without drawing.
  if (index < 0 || index > 15) return QPixmap();
  const QSize size = ToolbarPictureSize(index);
  QPixmap pm(size);
  // The transparent fill leaves everything outside the strokes clear, so the button background
  // shows through.
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  DrawPicture(p, index, QSizeF(size));
  return pm;
}

QIcon ProgramIcon() {
  QIcon icon;
  // One pixmap per size; the drawing is written for 32 units, so the painter scales by 0.5 for 16
  // and 1.5 for 48, and QIcon chooses among the added pixmaps by size.
  for (int side : {16, 32, 48}) {
    QPixmap pm(side, side);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.scale(side / 32.0, side / 32.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(235, 240, 250));
    p.drawRoundedRect(QRectF(0.5, 0.5, 31, 31), 5, 5);
    // The rounded light background goes first, then the flume without dimension marks.
    FlumeProfile(p, QRectF(2, 6, 28, 22), false);
    icon.addPixmap(pm);
  }
  return icon;
}

}  // namespace trovalin
