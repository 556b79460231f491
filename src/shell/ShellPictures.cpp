/*
 * Draws the program's pictures with QPainter alone. Each drawing comes in two forms: a Draw
 * function that paints into a given rectangle of any painter, and a function that returns a
 * pixmap. The two definition sketches share SketchFrame's fixed 1000 x 500 frame, so their
 * coordinates are plain numbers. The about-box picture and the emblems instead scale with the
 * area: the picture by fractions of its width and height, the emblems by the smaller side. Each
 * Draw function saves and restores the painter, so the caller's pen, brush, font and transform
 * come back unchanged.
 */
#include "shell/ShellPictures.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>

namespace trovalin {

namespace {

const QColor kConcrete(188, 186, 180);
const QColor kConcreteEdge(90, 88, 84);
const QColor kWater(120, 170, 225);
const QColor kWaterEdge(20, 70, 160);
const QColor kSoil(214, 196, 160);
const QColor kDimension(150, 30, 30);

// The sketches are drawn in a frame of 1000 x 500 units, fitted into the area
// with the same scale both ways and centred.
class SketchFrame {
 public:
  // Scale s is the smaller of the two fits, so the whole frame is always visible and the spare
  // room is split evenly. Example: an 800 x 500 area gives s = min(0.8, 1.0) = 0.8, a drawing 800
  // x 400, shifted 0 across and (500 - 400) / 2 = 50 down. The frame must outlive every drawing
  // call, since the destructor's restore undoes the transform.
  SketchFrame(QPainter& p, const QRectF& area) : p_(p) {
    const double s = std::min(area.width() / 1000.0, area.height() / 500.0);
    p_.save();
    p_.translate(area.x() + (area.width() - 1000 * s) / 2, area.y() + (area.height() - 500 * s) / 2);
    p_.scale(s, s);
    p_.setRenderHint(QPainter::Antialiasing, true);
  }
  ~SketchFrame() { p_.restore(); }

 private:
  QPainter& p_;
};

// Sizes are pixel sizes in the frame's units, so text scales with the sketch; the fractional part
// of size is dropped.
void SetTextFont(QPainter& p, double size, bool bold = false, bool italic = false) {
  QFont f;
  f.setFamilies({"Arial", "Liberation Sans"});
  f.setPixelSize(static_cast<int>(size));
  f.setBold(bold);
  f.setItalic(italic);
  p.setFont(f);
}

// Writes text in a 300 x 40 box around the point: centred on x by default, starting at x for
// AlignLeft, ending at x for AlignRight. Only the horizontal bits of align are kept, and the text
// is always centred vertically on y.
void Text(QPainter& p, double x, double y, const QString& text, Qt::Alignment align = Qt::AlignCenter) {
  const QRectF box(x - 150, y - 20, 300, 40);
  QRectF r = box;
  if (align & Qt::AlignLeft) r = QRectF(x, y - 20, 300, 40);
  if (align & Qt::AlignRight) r = QRectF(x - 300, y - 20, 300, 40);
  p.drawText(r, static_cast<int>((align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter), text);
}

// Fills a triangle whose point is at tip, aimed away from from. The two back corners lie 9 units
// back along the line and 0.45 x 9 = 4.05 units to either side. Example: tip (100, 0) from (0, 0)
// gives corners (91, 4.05) and (91, -4.05). When both points coincide there is no direction, so
// nothing is drawn.
void Arrowhead(QPainter& p, QPointF tip, QPointF from) {
  const double dx = tip.x() - from.x(), dy = tip.y() - from.y();
  const double len = std::hypot(dx, dy);
  if (len <= 0) return;
  const double ux = dx / len, uy = dy / len;
  const double size = 9;
  QPolygonF head;
  head << tip << QPointF(tip.x() - ux * size - uy * size * 0.45, tip.y() - uy * size + ux * size * 0.45)
       << QPointF(tip.x() - ux * size + uy * size * 0.45, tip.y() - uy * size - ux * size * 0.45);
  p.drawPolygon(head);
}

// A dimension with arrows at both ends and its caption beside the middle.
void Dimension(QPainter& p, QPointF a, QPointF b, const QString& caption, QPointF captionAt) {
  // Saving first keeps the dimension's colour, pen and caption font from reaching the caller's
  // later drawing.
  p.save();
  p.setPen(QPen(kDimension, 1.6));
  p.setBrush(kDimension);
  p.drawLine(a, b);
  // Each arrowhead aims away from the other end, so both point outward to the measured ends.
  Arrowhead(p, a, b);
  Arrowhead(p, b, a);
  SetTextFont(p, 19, true);
  Text(p, captionAt.x(), captionAt.y(), caption);
  p.restore();
}

void DashedLevel(QPainter& p, double x1, double x2, double y) {
  p.save();
  p.setPen(QPen(kDimension, 1.2, Qt::DashLine));
  p.drawLine(QPointF(x1, y), QPointF(x2, y));
  p.restore();
}

void Tick(QPainter& p, double x, double y1, double y2) {
  p.save();
  p.setPen(QPen(kDimension, 1.2));
  p.drawLine(QPointF(x, y1), QPointF(x, y2));
  p.restore();
}

// Draws a staff 14 wide from top down to bed, with nine marks from bed (i = 0) to top (i = 8).
// Even marks reach 4 past the centre and odd ones stop at it. A 32-wide line shows the water
// level, and the caption stands 16 above the staff. Example: bed 380, top 165 puts the marks 215 /
// 8 = 26.875 apart. Smaller y is higher on screen.
void Gage(QPainter& p, double x, double bed, double top, double water) {
  p.save();
  p.setPen(QPen(Qt::black, 1.5));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(x - 7, top, 14, bed - top));
  for (int i = 0; i <= 8; ++i) {
    const double y = bed - (bed - top) * i / 8.0;
    p.drawLine(QPointF(x - 7, y), QPointF(x + (i % 2 == 0 ? 4 : 0), y));
  }
  p.setPen(QPen(kWaterEdge, 1.5));
  p.drawLine(QPointF(x - 16, water), QPointF(x + 16, water));
  SetTextFont(p, 18, true);
  p.setPen(Qt::black);
  Text(p, x, top - 16, "Gage");
  p.restore();
}

// Edge pen is 2 wide; passing the fill colour as the edge, as the water does, hides the outline.
void Fill(QPainter& p, const QPolygonF& shape, const QColor& fill, const QColor& edge) {
  p.save();
  p.setPen(QPen(edge, 2));
  p.setBrush(fill);
  p.drawPolygon(shape);
  p.restore();
}

void Title(QPainter& p, const QString& text) {
  p.save();
  p.setPen(Qt::black);
  SetTextFont(p, 24, true);
  // The title sits in a band along the top of the frame, from x 20 to 980 and y 8 to 42.
  p.drawText(QRectF(20, 8, 960, 34), Qt::AlignLeft | Qt::AlignVCenter, text);
  p.restore();
}

}  // namespace

void DrawStationaryCrestSketch(QPainter& p, const QRectF& area) {
  SketchFrame frame(p, area);
  // Painting the whole frame white clears the area's margins' middle part only; what lies outside
  // the frame is left as the caller had it.
  p.fillRect(QRectF(0, 0, 1000, 500), Qt::white);
  Title(p, "Stationary-crest flume (side view)");

  // Levels: approach bed 380, sill top 300, tailwater bed 400, upstream water
  // 200, tailwater 285.
  const double bedA = 380, sill = 300, bedT = 400, water = 200, tail = 285;
  const double x0 = 40, xG = 150, xE = 420, xC = 560, xT = 720, xR = 880, xN = 980;

  // The first eight points trace the water surface from left to right, and the rest come back
  // along the bed and over the sill. The polygon is filled first, then its surface alone is
  // redrawn with the darker edge by taking mid(0, 8).
  QPolygonF waterBody;
  waterBody << QPointF(x0, water) << QPointF(470, water + 4) << QPointF(560, 232) << QPointF(640, 258)
            << QPointF(720, 268) << QPointF(790, 300) << QPointF(820, tail) << QPointF(xN, tail)
            << QPointF(xN, bedT) << QPointF(xR, bedT) << QPointF(xT, sill) << QPointF(xC, sill) << QPointF(xE, bedA)
            << QPointF(x0, bedA);
  Fill(p, waterBody, kWater, kWater);
  p.setPen(QPen(kWaterEdge, 2));
  p.drawPolyline(waterBody.mid(0, 8));

  // The concrete is drawn after the water on the same bed points, so its edge lies over the
  // water's lower boundary.
  QPolygonF ground;
  ground << QPointF(x0, bedA) << QPointF(xE, bedA) << QPointF(xC, sill) << QPointF(xT, sill) << QPointF(xR, bedT)
         << QPointF(xN, bedT) << QPointF(xN, 425) << QPointF(x0, 425);
  Fill(p, ground, kConcrete, kConcreteEdge);

  Gage(p, xG, bedA, 165, water);

  // Lengths along the flume, named as the dimensions window names them.
  for (double x : {xG, xE, xC, xT, xR}) Tick(p, x, 430, 470);
  Dimension(p, {xG, 455}, {xE, 455}, "Approach", {(xG + xE) / 2, 482});
  Dimension(p, {xE, 455}, {xC, 455}, "Converge", {(xE + xC) / 2, 482});
  Dimension(p, {xC, 455}, {xT, 455}, "Control", {(xC + xT) / 2, 482});
  Dimension(p, {xT, 455}, {xR, 455}, "Expansion", {(xT + xR) / 2, 482});

  // Heights.
  DashedLevel(p, x0, xE + 20, 140);
  // The heights, each as a vertical dimension. Channel depth runs from the approach bed up to the
  // dashed level at 140. h1 runs from the sill level to the upstream water, sill height from the
  // approach bed to the sill, and y1 from the approach bed to the water. Bed drop runs between the
  // two beds, and y2 from the tailwater bed to the tailwater.
  Dimension(p, {400, bedA}, {400, 140}, "Channel Depth", {400, 122});
  DashedLevel(p, 60, xC, sill);
  Dimension(p, {95, sill}, {95, water}, "h1", {122, 250});
  Dimension(p, {300, bedA}, {300, sill}, "Sill Height", {232, 340});
  Dimension(p, {60, bedA}, {60, water}, "y1", {30, 290});
  DashedLevel(p, xR - 40, xN, bedA);
  Dimension(p, {935, bedA}, {935, bedT}, "Bed Drop", {935, 440});
  Dimension(p, {900, bedT}, {900, tail}, "y2", {872, 342});
  p.setPen(Qt::black);
  SetTextFont(p, 16, false, true);
  Text(p, 640, 215, "critical depth in the throat");
  Text(p, 900, 262, "tailwater");
}

// Uses the same frame and order as the stationary sketch. The water is drawn first, then the soil,
// then the gate over both, so the gate hides the soil where it stands in its slot.
void DrawMovableCrestSketch(QPainter& p, const QRectF& area) {
  SketchFrame frame(p, area);
  p.fillRect(QRectF(0, 0, 1000, 500), Qt::white);
  Title(p, "Movable-crest flume (side view)");

  const double bedA = 380, crest = 300, bedT = 400, water = 200, tail = 300;
  const double x0 = 40, xG = 150, xE = 560, xT = 720, xN = 980, radius = 40;

  // The first eight points again form the surface. The bed part runs round the gate's nose through
  // two points that roughly follow its arc.
  QPolygonF waterBody;
  waterBody << QPointF(x0, water) << QPointF(480, water + 5) << QPointF(xE + 10, 236) << QPointF(650, 262)
            << QPointF(xT, 272) << QPointF(xT + 40, tail + 40) << QPointF(800, tail) << QPointF(xN, tail)
            << QPointF(xN, bedT) << QPointF(xT, bedT) << QPointF(xT, crest) << QPointF(xE + radius, crest)
            << QPointF(xE + radius * 0.3, crest + radius * 0.3) << QPointF(xE, crest + radius)
            << QPointF(xE, bedA) << QPointF(x0, bedA);
  Fill(p, waterBody, kWater, kWater);
  p.setPen(QPen(kWaterEdge, 2));
  p.drawPolyline(waterBody.mid(0, 8));

  // Channel bed with the gate slot, and the gate with its rounded nose.
  QPolygonF ground;
  ground << QPointF(x0, bedA) << QPointF(xT, bedA) << QPointF(xT, bedT) << QPointF(xN, bedT) << QPointF(xN, 428)
         << QPointF(x0, 428);
  Fill(p, ground, kSoil, kConcreteEdge);
  QPainterPath gate;
  // The path starts at y 420, below the approach bed at 380, so the gate reaches into the slot
  // under the channel bed.
  gate.moveTo(xE, 420);
  gate.lineTo(xE, crest + radius);
  // Qt counts arc angles counter-clockwise from three o'clock. Starting at 180 and sweeping -90
  // goes from the left end of the circle up to its top: the rounded upstream corner of the crest.
  gate.arcTo(QRectF(xE, crest, 2 * radius, 2 * radius), 180, -90);
  gate.lineTo(xT, crest);
  gate.lineTo(xT, 420);
  gate.closeSubpath();
  p.save();
  p.setPen(QPen(kConcreteEdge, 2));
  p.setBrush(QColor(150, 160, 172));
  p.drawPath(gate);
  p.restore();

  Gage(p, xG, bedA, 165, water);

  for (double x : {xG, xE, xT}) Tick(p, x, 445, 480);
  Dimension(p, {xG, 465}, {xE, 465}, "Approach", {(xG + xE) / 2, 488});
  Dimension(p, {xE, 465}, {xT, 465}, "Control", {(xE + xT) / 2, 488});

  DashedLevel(p, 60, xE, crest);
  Dimension(p, {95, crest}, {95, water}, "h1", {122, 250});
  Dimension(p, {300, bedA}, {300, water}, "Operating Depth", {300, 180});
  // The nose radius, from the centre of its arc.
  p.save();
  p.setPen(QPen(kDimension, 1.6));
  p.setBrush(kDimension);
  // The radius line runs from the arc's centre to the point at 45 degrees up and to the left.
  // Example: radius 40 gives 40 x cos(pi/4) = 28.28, so the point is 28.28 left of and above the
  // centre, on the arc. It has one arrowhead, at the arc.
  const QPointF centre(xE + radius, crest + radius);
  const QPointF onArc(centre.x() - radius * std::cos(M_PI / 4), centre.y() - radius * std::sin(M_PI / 4));
  p.drawLine(centre, onArc);
  Arrowhead(p, onArc, centre);
  SetTextFont(p, 19, true);
  Text(p, xE + 100, crest + 55, "Radius");
  p.restore();
  DashedLevel(p, xT - 10, xN, bedA);
  Dimension(p, {935, bedA}, {935, bedT}, "Bed Drop", {935, 440});
  Dimension(p, {900, bedT}, {900, tail}, "y2", {872, 350});
  p.setPen(Qt::black);
  SetTextFont(p, 16, false, true);
  Text(p, 900, 280, "tailwater");
}

// Does not use SketchFrame. Positions are fractions of the area's width and height through at, so
// the picture stretches to any shape. Example: in 344 x 150, at(0.5, 0.3) is (172, 45).
void DrawFlumePicture(QPainter& p, const QRectF& area) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.translate(area.topLeft());
  const double w = area.width(), h = area.height();
  const auto at = [&](double fx, double fy) { return QPointF(fx * w, fy * h); };
  QLinearGradient sky(0, 0, 0, h);
  sky.setColorAt(0, QColor(190, 218, 244));
  sky.setColorAt(1, QColor(236, 244, 252));
  p.fillRect(QRectF(0, 0, w, h), sky);

  // A cut along the canal: banks, the flume's concrete, and the water running
  // from the approach over the crest into the tailwater channel.
  QPolygonF bank;
  // The bank slopes slightly from 0.30 of the height on the left to 0.34 on the right. The grass
  // strip from 0.27 to 0.33 covers its top edge.
  bank << at(0, 0.30) << at(1, 0.34) << at(1, 1) << at(0, 1);
  Fill(p, bank, kSoil, kSoil);
  p.fillRect(QRectF(0, 0.27 * h, w, 0.06 * h), QColor(120, 170, 90));

  QPolygonF water;
  // The first seven points are the surface, which later gets its own edge line. The rest trace the
  // bed back along the same points the concrete uses.
  water << at(0, 0.42) << at(0.34, 0.43) << at(0.46, 0.52) << at(0.60, 0.57) << at(0.70, 0.64) << at(0.78, 0.60)
        << at(1, 0.60) << at(1, 0.86) << at(0.84, 0.86) << at(0.62, 0.66) << at(0.44, 0.66) << at(0.30, 0.80)
        << at(0, 0.80);
  QLinearGradient deep(0, 0.4 * h, 0, 0.86 * h);
  deep.setColorAt(0, QColor(110, 165, 225));
  deep.setColorAt(1, QColor(40, 100, 180));
  p.setPen(Qt::NoPen);
  p.setBrush(deep);
  p.drawPolygon(water);
  p.setPen(QPen(kWaterEdge, 1.5));
  p.drawPolyline(water.mid(0, 7));

  QPolygonF concrete;
  concrete << at(0, 0.80) << at(0.30, 0.80) << at(0.44, 0.66) << at(0.62, 0.66) << at(0.84, 0.86) << at(1, 0.86)
           << at(1, 0.93) << at(0, 0.93);
  Fill(p, concrete, kConcrete, kConcreteEdge);

  // Ripples where the flow accelerates over the crest.
  p.setPen(QPen(QColor(255, 255, 255, 190), 1.2));
  // Four short white strokes, each 0.035 of the width further right and 0.012 of the height lower
  // than the one before, starting at (0.47, 0.57).
  for (int i = 0; i < 4; ++i) {
    const double x = 0.47 + 0.035 * i, y = 0.57 + 0.012 * i;
    p.drawLine(at(x, y), at(x + 0.025, y + 0.006));
  }
  // The staff gage in the approach channel.
  p.setPen(QPen(Qt::black, 1.2));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(0.14 * w, 0.22 * h, 0.022 * w, 0.58 * h));
  // The staff runs from 0.22 to 0.80 of the height; 0.58 / 10 = 0.058 divides it into ten, and
  // marks 1 to 9 stand at the inner divisions.
  for (int i = 1; i < 10; ++i) p.drawLine(at(0.14, 0.22 + 0.058 * i), at(0.152, 0.22 + 0.058 * i));
  p.restore();
}

// Draws inside the area less a 2-pixel margin. Every size is a fraction of s, the smaller side of
// that rectangle, and is taken around its centre, so a wide or tall area still gets a round or
// square emblem in its middle. Pen widths scale too.
void DrawSponsorEmblem(QPainter& p, const QRectF& area, Sponsor sponsor) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  const QRectF r = area.adjusted(2, 2, -2, -2);
  const QPointF c = r.center();
  const double s = std::min(r.width(), r.height());
  switch (sponsor) {
    case Sponsor::Vesk: {  // a drop in a ring
      p.setPen(QPen(QColor(0, 70, 140), s * 0.06));
      p.setBrush(QColor(225, 238, 250));
      p.drawEllipse(c, s * 0.46, s * 0.46);
      QPainterPath drop;
      // The drop's point is 0.32 s above the centre. Two mirrored cubic curves meet at its bottom,
      // 0.3 s below.
      drop.moveTo(c.x(), c.y() - s * 0.32);
      drop.cubicTo(c.x() + s * 0.28, c.y() + s * 0.02, c.x() + s * 0.2, c.y() + s * 0.3, c.x(), c.y() + s * 0.3);
      drop.cubicTo(c.x() - s * 0.2, c.y() + s * 0.3, c.x() - s * 0.28, c.y() + s * 0.02, c.x(), c.y() - s * 0.32);
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(30, 120, 200));
      p.drawPath(drop);
      break;
    }
    case Sponsor::Qir: {  // field furrows and a canal
      p.setPen(QPen(QColor(60, 110, 40), s * 0.05));
      p.setBrush(QColor(236, 244, 220));
      p.drawRoundedRect(QRectF(c.x() - s * 0.46, c.y() - s * 0.46, s * 0.92, s * 0.92), s * 0.12, s * 0.12);
      p.setPen(QPen(QColor(90, 140, 50), s * 0.05));
      // Four furrows 0.14 s apart, on the left side of the square; the thick line at +0.25 s is
      // the canal.
      for (int i = 0; i < 4; ++i) {
        const double y = c.y() - s * 0.28 + i * s * 0.14;
        p.drawLine(QPointF(c.x() - s * 0.34, y), QPointF(c.x() + s * 0.1, y));
      }
      p.setPen(QPen(QColor(30, 120, 200), s * 0.1));
      p.drawLine(QPointF(c.x() + s * 0.25, c.y() - s * 0.36), QPointF(c.x() + s * 0.25, c.y() + s * 0.36));
      break;
    }
    case Sponsor::Yelt: {  // waves under a crest
      p.setPen(QPen(QColor(120, 60, 20), s * 0.05));
      p.setBrush(QColor(250, 240, 222));
      QPolygonF hex;
      for (int i = 0; i < 6; ++i) {
        // The corners lie at 30 degrees plus multiples of 60 on a circle of 0.47 s. With y
        // pointing down, the 90 and 270 degree corners are at the bottom and top.
        const double a = M_PI / 3 * i + M_PI / 6;
        hex << QPointF(c.x() + s * 0.47 * std::cos(a), c.y() + s * 0.47 * std::sin(a));
      }
      p.drawPolygon(hex);
      p.setPen(QPen(QColor(30, 120, 200), s * 0.06));
      p.setBrush(Qt::NoBrush);
      // Two waves 0.15 s apart below the centre, each made of two S-shaped cubic halves from -0.3
      // s to +0.3 s. The bar at -0.15 s above them is the crest.
      for (int k = 0; k < 2; ++k) {
        QPainterPath wave;
        const double y = c.y() + s * (0.05 + 0.15 * k);
        wave.moveTo(c.x() - s * 0.3, y);
        wave.cubicTo(c.x() - s * 0.15, y - s * 0.1, c.x() - s * 0.05, y + s * 0.1, c.x() + s * 0.05, y);
        wave.cubicTo(c.x() + s * 0.15, y - s * 0.1, c.x() + s * 0.25, y + s * 0.1, c.x() + s * 0.3, y);
        p.drawPath(wave);
      }
      p.setPen(QPen(QColor(120, 60, 20), s * 0.07));
      p.drawLine(QPointF(c.x() - s * 0.25, c.y() - s * 0.15), QPointF(c.x() + s * 0.25, c.y() - s * 0.15));
      break;
    }
  }
  p.restore();
}

// The pixmap is filled white first. The painter finishes when it goes out of scope as the function
// returns.
QPixmap FlumePicture(int width, int height) {
  QPixmap pm(width, height);
  pm.fill(Qt::white);
  QPainter p(&pm);
  DrawFlumePicture(p, QRectF(0, 0, width, height));
  return pm;
}

QPixmap SponsorEmblem(int size, Sponsor sponsor) {
  QPixmap pm(size, size);
  // A transparent start leaves the corners outside the emblem's shape see-through.
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  DrawSponsorEmblem(p, QRectF(0, 0, size, size), sponsor);
  return pm;
}

}  // namespace trovalin
