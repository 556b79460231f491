/*
 * Lays out and paints a GraphPicture with a QPainter. LayOutGraph measures the frame's title,
 * legend, axis labels and axis titles with the frame's fonts, and shrinks the plot rectangle
 * inward from the edges of the picture. RenderGraph then fills the background and draws the title,
 * axes, plot border and legend against that layout. Last, it draws each layer's series, clipped to
 * the plot. GraphLayout::Map turns data values into positions inside the plot, and RenderGraphInto
 * scales the whole drawing uniformly into a device rectangle; pen widths, marker sizes and padding
 * follow the logical height.
 */
#include "ui/GraphRenderer.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "model/NumberFormat.h"

namespace trovalin {

// Converts the kit's colour number through KitColorOf into an opaque RGB colour.
QColor ToQColor(int kitColour) {
  const KitColor c = KitColorOf(kitColour);
  return QColor(c.Red, c.Green, c.Blue);
}

namespace {

// Nominal point size of the kit's fonts, which GraphFont::SizePercent scales.
constexpr double kBasePointSize = 8.0;

// Face 0..2 picks a family from the table and any other value falls back to Arial; Style bit 1
// makes the font bold and bit 2 italic. The size is set in pixels at 96 per inch: 8 pt is 10.67 px
// at 100 percent, so 150 percent rounds to 16 px, and the size never drops below 1 px.
QFont KitFont(const GraphFont& f) {
  static const char* const kFaces[] = {"Times New Roman", "Courier New", "Arial"};
  QFont font(QString::fromLatin1(f.Face >= 0 && f.Face <= 2 ? kFaces[f.Face] : "Arial"));
  const double px = kBasePointSize * 96.0 / 72.0 * f.SizePercent / 100.0;
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(px))));
  font.setBold((f.Style & 1) != 0);
  font.setItalic((f.Style & 2) != 0);
  return font;
}

// Drops carriage returns before splitting on line feeds, so CR LF and LF texts give the same
// lines; an empty text gives no lines rather than one empty line, which lets the layout reserve no
// room for it.
QStringList Lines(const std::string& text) {
  if (text.empty()) return {};
  QString s = QString::fromStdString(text);
  s.remove(QLatin1Char('\r'));
  return s.split(QLatin1Char('\n'));
}

// Width of a block of lines: the widest line's advance, or 0 for no lines.
double BlockWidth(const QFontMetricsF& fm, const QStringList& lines) {
  double w = 0;
  for (const QString& l : lines) w = std::max(w, fm.horizontalAdvance(l));
  return w;
}

// Keeps the mapping defined for a zero or inverted range by treating its width as 1.
double Span(double lo, double hi) { return hi > lo ? hi - lo : 1.0; }

// The texts of an axis's major divisions.
QStringList AxisLabels(const GraphAxis& a) {
  // With no LabelFormat, the decimals come from CountDecimalsForStep over the range and division
  // count; for example, two decimals give the pattern "########0.00".
  std::string format = a.LabelFormat;
  if (format.empty()) {
    const int16_t d = CountDecimalsForStep(static_cast<float>(a.Minimum), static_cast<float>(a.Maximum),
                                           static_cast<int16_t>(a.Divisions));
    format = d > 0 ? "########0." + std::string(static_cast<std::size_t>(d), '0') : "#########0";
  }
  QStringList out;
  // Gives Divisions + 1 labels, one per major division including both ends: 0 to 1 in 4 divisions
  // gives 0, 0.25, 0.5, 0.75 and 1 before formatting.
  for (int i = 0; i <= a.Divisions; ++i) {
    const double v = a.Minimum + (a.Maximum - a.Minimum) * i / a.Divisions;
    out << QString::fromStdString(FormatNumber(v, format));
  }
  return out;
}

// The four fonts of a frame, built from its font slots once per layout and once per render.
struct Fonts {
  QFont title, axisTitle, label, legend;
  explicit Fonts(const GraphFrame& f)
      : title(KitFont(f.Fonts[kGraphFontTitle])),
        axisTitle(KitFont(f.Fonts[kGraphFontAxisTitles])),
        label(KitFont(f.Fonts[kGraphFontLabels])),
        legend(KitFont(f.Fonts[kGraphFontLegend])) {}
};

// Legend measures derived from the legend font's height; LayOutGraph and DrawLegend both use them,
// so they compute the same entry heights.
struct LegendGeometry {
  double sampleWidth = 0;
  double entryGap = 0;
  std::vector<QStringList> texts;
};

LegendGeometry LegendOf(const GraphFrame& f, const QFontMetricsF& fm) {
  LegendGeometry g;
  // The line sample is 2.6 line heights wide and entries are separated by 0.6 line heights.
  g.sampleWidth = fm.height() * 2.6;
  g.entryGap = fm.height() * 0.6;
  for (const std::string& t : f.LegendTexts) g.texts.push_back(Lines(t));
  return g;
}

// Patterns 1..4 map to solid, dash, dot and dash-dot lines; every other value draws no line.
Qt::PenStyle PenStyleOf(int pattern) {
  switch (pattern) {
    case 1:
      return Qt::SolidLine;
    case 2:
      return Qt::DashLine;
    case 3:
      return Qt::DotLine;
    case 4:
      return Qt::DashDotLine;
    default:
      return Qt::NoPen;
  }
}

// Pen width grows by one unit per 450 of logical height (900 high gives 2) and is never thinner
// than 1.
double LineWidth(const QSizeF& size) { return std::max(1.0, size.height() / 450.0); }

// Symbol 0 or below draws nothing. Symbols 8..11 are the filled forms of 4..7 (square, triangle
// up, diamond, triangle down); 1, 2 and 3 are a plus, a cross and an eight-armed star; every other
// symbol is a circle, filled only for 13.
void DrawMarker(QPainter& p, const QPointF& c, int symbol, double size, const QColor& colour, double penWidth) {
  if (symbol <= 0) return;
  const double r = size / 2;
  QPen pen(colour, penWidth);
  // Mitred joins keep the corners of squares, diamonds and triangles sharp.
  pen.setJoinStyle(Qt::MiterJoin);
  p.setPen(pen);
  const bool filled = (symbol >= 8 && symbol <= 11) || symbol == 13;
  p.setBrush(filled ? QBrush(colour) : QBrush(Qt::NoBrush));
  switch (symbol) {
    case 1:
      p.drawLine(QPointF(c.x() - r, c.y()), QPointF(c.x() + r, c.y()));
      p.drawLine(QPointF(c.x(), c.y() - r), QPointF(c.x(), c.y() + r));
      break;
    case 2:
      p.drawLine(QPointF(c.x() - r, c.y() - r), QPointF(c.x() + r, c.y() + r));
      p.drawLine(QPointF(c.x() - r, c.y() + r), QPointF(c.x() + r, c.y() - r));
      break;
    case 3:
      p.drawLine(QPointF(c.x() - r, c.y()), QPointF(c.x() + r, c.y()));
      p.drawLine(QPointF(c.x() - r * 0.7, c.y() - r * 0.7), QPointF(c.x() + r * 0.7, c.y() + r * 0.7));
      p.drawLine(QPointF(c.x() - r * 0.7, c.y() + r * 0.7), QPointF(c.x() + r * 0.7, c.y() - r * 0.7));
      p.drawLine(QPointF(c.x(), c.y() - r), QPointF(c.x(), c.y() + r));
      break;
    case 4:
    case 8:
      // Squares and circles use 0.85 of the radius, while triangles and diamonds reach the full
      // radius.
      p.drawRect(QRectF(c.x() - r * 0.85, c.y() - r * 0.85, r * 1.7, r * 1.7));
      break;
    case 5:
    case 9:
      p.drawPolygon(QPolygonF({QPointF(c.x(), c.y() - r), QPointF(c.x() + r, c.y() + r * 0.8),
                               QPointF(c.x() - r, c.y() + r * 0.8)}));
      break;
    case 6:
    case 10:
      p.drawPolygon(QPolygonF(
          {QPointF(c.x(), c.y() - r), QPointF(c.x() + r, c.y()), QPointF(c.x(), c.y() + r), QPointF(c.x() - r, c.y())}));
      break;
    case 7:
    case 11:
      p.drawPolygon(QPolygonF({QPointF(c.x(), c.y() + r), QPointF(c.x() + r, c.y() - r * 0.8),
                               QPointF(c.x() - r, c.y() - r * 0.8)}));
      break;
    default:
      p.drawEllipse(c, r * 0.85, r * 0.85);
      break;
  }
}

// Draws the lines between neighbouring included points and the markers of a series.
void DrawSeries(QPainter& p, const GraphLayout& lay, const GraphSeries& s, double symbolSize, double lineWidth) {
  const QColor colour = ToQColor(s.Color);
  const Qt::PenStyle style = PenStyleOf(s.Pattern);
  const std::size_t n = s.Points.size();
  // Lines are drawn as runs: each excluded point ends the current run, and only runs of two or
  // more points become polylines.
  if (style != Qt::NoPen) {
    QPen pen(colour, lineWidth, style, Qt::FlatCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    QPolygonF run;
    const auto flush = [&] {
      if (run.size() >= 2) p.drawPolyline(run);
      run.clear();
    };
    for (std::size_t j = 0; j < n; ++j) {
      const GraphPoint& pt = s.Points[j];
      if (!pt.Included) {
        flush();
        continue;
      }
      // A series bound to the right axis is mapped with the right-hand range.
      run << lay.Map(pt.X, pt.Y, s.RightAxis);
    }
    flush();
    // A point with no included neighbour would leave no trace of a line series.
    if (s.Symbol == 0) {
      p.setPen(Qt::NoPen);
      p.setBrush(colour);
      for (std::size_t j = 0; j < n; ++j) {
        // Only for series without a symbol: each included point whose neighbours are excluded or
        // missing gets a filled dot with a radius of 1.6 line widths.
        const bool before = j > 0 && s.Points[j - 1].Included;
        const bool after = j + 1 < n && s.Points[j + 1].Included;
        if (s.Points[j].Included && !before && !after) {
          p.drawEllipse(lay.Map(s.Points[j].X, s.Points[j].Y, s.RightAxis), lineWidth * 1.6, lineWidth * 1.6);
        }
      }
    }
  }
  // Markers come after the lines so they sit on top; they are drawn at included points only,
  // whether or not the series has a line pattern.
  if (s.Symbol != 0) {
    for (const GraphPoint& pt : s.Points) {
      if (pt.Included) DrawMarker(p, lay.Map(pt.X, pt.Y, s.RightAxis), s.Symbol, symbolSize, colour, lineWidth);
    }
  }
}

// Each line is centred on centreTop.x, the first line's top is at centreTop.y, and baselines step
// by the font's line spacing.
void DrawTextBlock(QPainter& p, const QFont& font, const QStringList& lines, const QPointF& centreTop) {
  const QFontMetricsF fm(font);
  p.setFont(font);
  double y = centreTop.y() + fm.ascent();
  for (const QString& l : lines) {
    p.drawText(QPointF(centreTop.x() - fm.horizontalAdvance(l) / 2, y), l);
    y += fm.lineSpacing();
  }
}

}  // namespace

// A linear map with y growing upward. With Plot.left 50, width 400 and X from 0 to 10, x = 5 lands
// at 250. Values outside the range map outside Plot, where RenderGraph's clip trims them.
QPointF GraphLayout::Map(double x, double y, bool rightAxis) const {
  const double lo = rightAxis ? YRMin : YMin;
  const double hi = rightAxis ? YRMax : YMax;
  return QPointF(Plot.left() + (x - XMin) / Span(XMin, XMax) * Plot.width(),
                 Plot.bottom() - (y - lo) / Span(lo, hi) * Plot.height());
}

// Padding is 2 percent of the shorter side, at least 4. Gap and tick lengths follow the label
// font's height by the same factors DrawAxis uses, so the labels and titles it draws fit the room
// kept here.
GraphLayout LayOutGraph(const GraphPicture& picture, const QSizeF& size) {
  GraphLayout lay;
  const GraphFrame& f = picture.Frame;
  const Fonts fonts(f);
  const QFontMetricsF fmTitle(fonts.title), fmAxis(fonts.axisTitle), fmLabel(fonts.label),
      fmLegend(fonts.legend);
  const double pad = std::max(4.0, 0.02 * std::min(size.width(), size.height()));
  const double gap = fmLabel.height() * 0.35;
  const double tick = fmLabel.height() * 0.45;

  lay.XMin = f.X.Minimum;
  lay.XMax = f.X.Maximum;
  lay.YMin = f.Y.Minimum;
  lay.YMax = f.Y.Maximum;
  lay.YRMin = f.YRight.Minimum;
  lay.YRMax = f.YRight.Maximum;
  lay.HasRightAxis = f.YRight.Defined;

  double top = pad;
  if (!f.Title.empty()) {
    lay.TitleAnchor = QPointF(size.width() / 2, top);
    top += fmTitle.lineSpacing() * Lines(f.Title).size() + gap;
  }
  top += fmLabel.height() / 2;  // room for the top label of the Y axis

  double right = size.width() - pad;
  // The legend sits at the right edge, level with the plot top. Each entry is at least one line
  // tall, and the width covers the sample, the widest text and the gaps around them.
  if (!f.LegendTexts.empty()) {
    const LegendGeometry g = LegendOf(f, fmLegend);
    double w = 0, h = 0;
    for (const QStringList& t : g.texts) {
      w = std::max(w, BlockWidth(fmLegend, t));
      h += std::max<qsizetype>(1, t.size()) * fmLegend.lineSpacing() + g.entryGap;
    }
    const double legendWidth = g.sampleWidth + 3 * gap + w + 2 * gap;
    lay.Legend = QRectF(right - legendWidth, top, legendWidth, h + g.entryGap);
    right -= legendWidth + pad;
  }
  // Room for the right axis: tick, gap and widest label, plus two gaps and the title when the
  // title has any text.
  if (lay.HasRightAxis) {
    const double labels = BlockWidth(fmLabel, AxisLabels(f.YRight));
    const double title = BlockWidth(fmAxis, Lines(f.YRight.Title));
    right -= tick + gap + labels + (title > 0 ? gap * 2 + title : 0);
  }
  const double yLabels = BlockWidth(fmLabel, AxisLabels(f.Y));
  const double yTitle = BlockWidth(fmAxis, Lines(f.Y.Title));
  // Room is reserved in the order DrawAxis places things outward from the plot: tick, gap, labels,
  // two gaps, title. This room is taken whether or not the Y axis is defined.
  const double left = pad + (yTitle > 0 ? yTitle + gap * 2 : 0) + yLabels + gap + tick;

  const qsizetype xTitleLines = Lines(f.X.Title).size();
  // Below the plot come tick, gap and one label row, then the X title lines with a gap before them
  // if there are any.
  const double bottom = size.height() - pad - xTitleLines * fmAxis.lineSpacing() -
                        (xTitleLines > 0 ? gap : 0) - fmLabel.height() - gap - tick;
  // The plot stays at least 1 unit wide and high even when the reserved room exceeds the size.
  lay.Plot = QRectF(QPointF(left, top), QPointF(std::max(left + 1, right), std::max(top + 1, bottom)));
  return lay;
}

namespace {

// Draws the grid, ticks and labels of one axis, each only when its Style bit is set. The lambda at
// turns a fraction 0..1 along the axis into an x for the X axis, or a y counted up from the plot
// bottom for the Y axes.
void DrawAxis(QPainter& p, const GraphLayout& lay, const GraphAxis& a, int which, const Fonts& fonts,
              const QColor& axisColour, const QColor& textColour, double lineWidth) {
  const QRectF& r = lay.Plot;
  const QFontMetricsF fm(fonts.label);
  const double tick = fm.height() * 0.45;
  const double gap = fm.height() * 0.35;
  const int k = a.Divisions;
  const bool horizontal = which == kGraphAxisX;
  const auto at = [&](double t) {  // t in 0..1 along the axis
    return horizontal ? r.left() + t * r.width() : r.bottom() - t * r.height();
  };

  // Grid lines at the interior divisions.
  const Qt::PenStyle gridStyle = PenStyleOf(a.GridPattern);
  // The right axis never draws a grid, and grid lines go only at interior divisions because the
  // plot border covers the ends.
  if ((a.Style & kAxisGridBit) != 0 && gridStyle != Qt::NoPen && which != kGraphAxisYRight) {
    p.setPen(QPen(ToQColor(7), lineWidth * 0.8, gridStyle, Qt::FlatCap));
    for (int i = 1; i < k; ++i) {
      const double v = at(static_cast<double>(i) / k);
      if (horizontal) {
        p.drawLine(QPointF(v, r.top()), QPointF(v, r.bottom()));
      } else {
        p.drawLine(QPointF(r.left(), v), QPointF(r.right(), v));
      }
    }
  }

  p.setPen(QPen(axisColour, lineWidth, Qt::SolidLine, Qt::FlatCap));
  // Ticks point outwards from the plot.
  const double base = horizontal ? r.bottom() : (which == kGraphAxisY ? r.left() : r.right());
  // Y ticks point left and right-axis ticks point right; X ticks grow by +len in y, which is
  // downward from the bottom edge.
  const double out = (which == kGraphAxisY) ? -1 : 1;
  const auto tickLine = [&](double pos, double len) {
    if (horizontal) {
      p.drawLine(QPointF(pos, base), QPointF(pos, base + len));
    } else {
      p.drawLine(QPointF(base, pos), QPointF(base + out * len, pos));
    }
  };
  if ((a.Style & kAxisTicksBit) != 0) {
    for (int i = 0; i <= k; ++i) tickLine(at(static_cast<double>(i) / k), tick);
    // Minor ticks split each division evenly at half length: MinorTicks 1 puts one at the
    // midpoint, and 3 puts one at each quarter point.
    if (a.MinorTicks > 0) {
      for (int i = 0; i < k; ++i) {
        for (int m = 1; m <= a.MinorTicks; ++m) {
          tickLine(at((i + static_cast<double>(m) / (a.MinorTicks + 1)) / k), tick * 0.5);
        }
      }
    }
  }

  // Labels, thinned out where neighbours would overlap.
  if ((a.Style & kAxisLabelsBit) != 0) {
    const QStringList labels = AxisLabels(a);
    // Labels are thinned by a whole step. With 400 units across 10 divisions the room is 40; a
    // need of 90 (widest label plus two gaps) makes every 3, so labels 0, 3, 6 and 9 are drawn and
    // the end label 10 is not. Vertical axes need 1.1 line heights per label.
    const double room = (horizontal ? r.width() : r.height()) / k;
    const double need = horizontal ? BlockWidth(fm, labels) + gap * 2 : fm.height() * 1.1;
    const int every = std::max(1, static_cast<int>(std::ceil(need / std::max(room, 1e-6))));
    p.setPen(textColour);
    p.setFont(fonts.label);
    for (int i = 0; i <= k; i += every) {
      const QString& s = labels[i];
      const double pos = at(static_cast<double>(i) / k);
      const double w = fm.horizontalAdvance(s);
      if (horizontal) {
        p.drawText(QPointF(pos - w / 2, base + tick + gap + fm.ascent()), s);
      } else if (which == kGraphAxisY) {
        // Left-axis labels end a tick and a gap from the axis and are centred vertically on their
        // division; right-axis labels start the same distance away on the other side.
        p.drawText(QPointF(base - tick - gap - w, pos - fm.height() / 2 + fm.ascent()), s);
      } else {
        p.drawText(QPointF(base + tick + gap, pos - fm.height() / 2 + fm.ascent()), s);
      }
    }
  }

  // The title: under the X axis, beside the Y axes (lines written across).
  const QStringList title = Lines(a.Title);
  if (!title.isEmpty()) {
    p.setPen(textColour);
    const QFontMetricsF ft(fonts.axisTitle);
    const double h = title.size() * ft.lineSpacing();
    if (horizontal) {
      // The X title goes one label row below the labels. A Y title is centred vertically on the
      // plot and horizontally beyond the widest axis label, matching the room LayOutGraph kept.
      DrawTextBlock(p, fonts.axisTitle, title, QPointF(r.center().x(), base + tick + gap + fm.height() + gap));
    } else {
      const double w = BlockWidth(ft, title);
      const double labelsWidth = BlockWidth(fm, AxisLabels(a));
      const double x = which == kGraphAxisY ? base - tick - gap - labelsWidth - gap * 2 - w / 2
                                            : base + tick + gap + labelsWidth + gap * 2 + w / 2;
      DrawTextBlock(p, fonts.axisTitle, title, QPointF(x, r.center().y() - h / 2));
    }
  }
}

// Entries are paired with LegendSeries by index, and an entry without a series shows only its
// text. The sample is the series' line pattern with its marker in the middle. Entry heights follow
// the same rule as in LayOutGraph, so the entries fill the box.
void DrawLegend(QPainter& p, const GraphLayout& lay, const GraphFrame& f, const Fonts& fonts,
                const QColor& axisColour, const QColor& textColour, double lineWidth, double symbolSize) {
  if (lay.Legend.isEmpty()) return;
  const QFontMetricsF fm(fonts.legend);
  const LegendGeometry g = LegendOf(f, fm);
  const double gap = QFontMetricsF(fonts.label).height() * 0.35;
  p.setPen(QPen(axisColour, lineWidth * 0.8));
  p.setBrush(Qt::NoBrush);
  p.drawRect(lay.Legend);
  double y = lay.Legend.top() + g.entryGap;
  for (std::size_t i = 0; i < g.texts.size(); ++i) {
    const qsizetype lines = std::max<qsizetype>(1, g.texts[i].size());
    // The sample is centred vertically on the entry's text block.
    const double midY = y + fm.lineSpacing() * lines / 2;
    const double x0 = lay.Legend.left() + gap * 1.5;
    if (i < f.LegendSeries.size()) {
      const GraphSeries& s = f.LegendSeries[i];
      const QColor colour = ToQColor(s.Color);
      const Qt::PenStyle style = PenStyleOf(s.Pattern);
      if (style != Qt::NoPen) {
        p.setPen(QPen(colour, lineWidth, style, Qt::FlatCap));
        p.drawLine(QPointF(x0, midY), QPointF(x0 + g.sampleWidth, midY));
      }
      DrawMarker(p, QPointF(x0 + g.sampleWidth / 2, midY), s.Symbol, symbolSize, colour, lineWidth);
    }
    p.setPen(textColour);
    p.setFont(fonts.legend);
    double ty = y + fm.ascent();
    for (const QString& l : g.texts[i]) {
      p.drawText(QPointF(x0 + g.sampleWidth + gap * 1.5, ty), l);
      ty += fm.lineSpacing();
    }
    y += lines * fm.lineSpacing() + g.entryGap;
  }
}

}  // namespace

// Leaves the painter's state as it found it. A non-empty StandInText replaces the graph with that
// text, centred and word-wrapped in a fixed font. A picture without a frame, or narrower or lower
// than 2, shows only the background.
void RenderGraph(QPainter& p, const GraphPicture& picture, const QSizeF& size) {
  p.save();
  const QRectF all(QPointF(0, 0), size);
  p.fillRect(all, ToQColor(picture.Background));
  if (!picture.StandInText.empty()) {
    const QFont font = KitFont(GraphFont{2, 1, 133});
    p.setFont(font);
    p.setPen(ToQColor(0));
    p.drawText(all, Qt::AlignCenter | Qt::TextWordWrap, QString::fromStdString(picture.StandInText));
    p.restore();
    return;
  }
  if (!picture.HasFrame || size.width() < 2 || size.height() < 2) {
    p.restore();
    return;
  }
  const GraphFrame& f = picture.Frame;
  const GraphLayout lay = LayOutGraph(picture, size);
  const Fonts fonts(f);
  const double lw = LineWidth(size);
  const QColor axisColour = ToQColor(f.AxisColor);
  const QColor textColour = ToQColor(f.TextColor);

  if (!f.Title.empty()) {
    p.setPen(textColour);
    DrawTextBlock(p, fonts.title, Lines(f.Title), lay.TitleAnchor);
  }
  if (f.X.Defined) DrawAxis(p, lay, f.X, kGraphAxisX, fonts, axisColour, textColour, lw);
  if (f.Y.Defined) DrawAxis(p, lay, f.Y, kGraphAxisY, fonts, axisColour, textColour, lw);
  if (f.YRight.Defined) DrawAxis(p, lay, f.YRight, kGraphAxisYRight, fonts, axisColour, textColour, lw);
  p.setPen(QPen(axisColour, lw));
  p.setBrush(Qt::NoBrush);
  p.drawRect(lay.Plot);
  // Symbol sizes are given per 800 units of height: SymbolSize 20 at a height of 400 gives 10.
  const double frameSymbol = f.SymbolSize * size.height() / 800.0;
  DrawLegend(p, lay, f, fonts, axisColour, textColour, lw, frameSymbol);

  p.save();
  const double margin = frameSymbol;
  // The clip reaches one marker size beyond the plot so markers on the edge are drawn whole, while
  // lines are still cut near the border.
  p.setClipRect(lay.Plot.adjusted(-margin, -margin, margin, margin));
  for (const GraphLayer& layer : picture.Layers) {
    const double symbol = layer.SymbolSize * size.height() / 800.0;
    for (const GraphSeries& s : layer.Series) DrawSeries(p, lay, s, symbol, lw * 1.25);
  }
  p.restore();
  p.restore();
}

// Does nothing for an empty logical size. The scale is the smaller ratio so the whole picture
// fits: 400 x 300 into 800 x 900 gives scale 2, an 800 x 600 drawing moved 150 down from the
// target top to centre it.
void RenderGraphInto(QPainter& p, const GraphPicture& picture, const QSizeF& logicalSize, const QRectF& target) {
  if (logicalSize.width() <= 0 || logicalSize.height() <= 0) return;
  const double scale = std::min(target.width() / logicalSize.width(), target.height() / logicalSize.height());
  p.save();
  p.translate(target.center().x() - logicalSize.width() * scale / 2,
              target.center().y() - logicalSize.height() * scale / 2);
  p.scale(scale, scale);
  RenderGraph(p, picture, logicalSize);
  p.restore();
}

}  // namespace trovalin
