/*
 * Turns QPainter calls into a placeable Windows metafile held in memory as 16-bit words. WmfDevice
 * hands Qt its WmfPaintEngine, which keeps the pen, brush, font and transform from updateState.
 * Each draw call maps its points into twips, checks them against the painter's clip bounds and
 * appends records to words_. Pens, brushes and fonts are created only when a record needs them and
 * their parameters differ from the selected ones. Bytes() wraps the words in the two headers and
 * the closing record, so the file is complete only after the painter has ended.
 */
#include "platform/gui/WmfDevice.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/Cp1252.h"
#include "platform/AtomicFile.h"

namespace trovalin {
namespace {

// Record functions of the metafile format.
enum : uint16_t {
  kEof = 0x0000,
  kSetBkMode = 0x0102,
  kSetMapMode = 0x0103,
  kSetPolyFillMode = 0x0106,
  kSetTextAlign = 0x012E,
  kSelectObject = 0x012D,
  kDeleteObject = 0x01F0,
  kSetTextColor = 0x0209,
  kSetWindowOrg = 0x020B,
  kSetWindowExt = 0x020C,
  kLineTo = 0x0213,
  kMoveTo = 0x0214,
  kCreatePenIndirect = 0x02FA,
  kCreateFontIndirect = 0x02FB,
  kCreateBrushIndirect = 0x02FC,
  kPolygon = 0x0324,
  kPolyline = 0x0325,
  kEllipse = 0x0418,
  kRectangle = 0x041B,
  kExtTextOut = 0x0A32,
};

constexpr uint16_t kMapAnisotropic = 8;
constexpr uint16_t kTransparent = 1;
constexpr uint16_t kAlignBaseline = 24;

// Rounds to the nearest integer and pins it to the 16-bit range the records hold: NaN and
// infinities become 0, and 40000.4 becomes 32767.
int16_t Clamp16(double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<int16_t>(std::clamp(std::lround(v), -32768L, 32767L));
}

// Keeps the bit pattern, so -1 is written as 0xFFFF.
uint16_t W(int16_t v) { return static_cast<uint16_t>(v); }

// Liang-Barsky: clips the segment a-b to the rectangle; false when nothing is left.
bool ClipSegment(QPointF& a, QPointF& b, const QRectF& r) {
  // t0 and t1 bound the kept part of the segment, from a (t = 0) to b (t = 1); p says how the
  // segment crosses each edge and q how far a lies inside it, and p = 0 means parallel, wholly out
  // when q < 0. Example: a = (-10, 5), b = (10, 5) in (0, 0, 20, 20) gives t0 = 0.5 and t1 = 1, so
  // a becomes (0, 5).
  double t0 = 0, t1 = 1;
  const double dx = b.x() - a.x(), dy = b.y() - a.y();
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
    } else {
      const double t = q[i] / p[i];
      if (p[i] < 0) {
        if (t > t1) return false;
        t0 = std::max(t0, t);
      } else {
        if (t < t0) return false;
        t1 = std::min(t1, t);
      }
    }
  }
  // Both ends are measured from the unclipped start; without this copy b would be computed from
  // the already moved a.
  const QPointF start = a;
  a = QPointF(start.x() + t0 * dx, start.y() + t0 * dy);
  b = QPointF(start.x() + t1 * dx, start.y() + t1 * dy);
  return true;
}

}  // namespace

class WmfPaintEngine : public QPaintEngine {
 public:
  explicit WmfPaintEngine(const QSize& size) : QPaintEngine(QPaintEngine::AllFeatures), size_(size) {
    // units_ is lowered for large pictures so the longest side still fits in 16 bits: 800 pixels
    // keeps 15 (12000), 3000 pixels gives 32767 / 3000 = 10 (30000), and an empty size counts as
    // 1.
    const int longest = std::max({size.width(), size.height(), 1});
    units_ = std::clamp(32767 / longest, 1, WmfDevice::kUnitsPerPixel);
  }

  bool begin(QPaintDevice*) override {
    // Each begin starts a fresh recording, dropping records, object slots and remembered
    // selections.
    words_.clear();
    used_.clear();
    maxRecord_ = 0;
    pen_ = brush_ = font_ = -1;
    penKey_.clear();
    brushKey_.clear();
    fontKey_.clear();
    textColour_ = 0xFFFFFFFFu;
    Record(kSetMapMode, {kMapAnisotropic});
    Record(kSetWindowOrg, {0, 0});
    // Height comes before width, the parameter order these records use; MoveTo, LineTo, Rectangle,
    // Ellipse and ExtTextOut likewise give y before x.
    Record(kSetWindowExt, {W(Clamp16(size_.height() * units_)), W(Clamp16(size_.width() * units_))});
    Record(kSetBkMode, {kTransparent});
    Record(kSetTextAlign, {kAlignBaseline});
    // 0 matches neither mode Polygon is given (1 or 2), so the first polygon always records its
    // fill mode.
    fillMode_ = 0;
    return true;
  }

  bool end() override {
    // Deletes the objects still selected so none is left alive at the end of the file.
    for (int* h : {&pen_, &brush_, &font_}) {
      if (*h >= 0) Delete(*h);
      *h = -1;
    }
    return true;
  }

  // Only remembers the state; objects are written when a draw call needs them.
  void updateState(const QPaintEngineState& state) override {
    const auto flags = state.state();
    if (flags & DirtyPen) qpen_ = state.pen();
    if (flags & DirtyBrush) qbrush_ = state.brush();
    if (flags & DirtyFont) qfont_ = state.font();
    if (flags & DirtyTransform) world_ = state.transform();
  }

  void drawLines(const QLineF* lines, int count) override {
    if (!UsePen()) return;
    for (int i = 0; i < count; ++i) {
      QPointF a = ToDevice(lines[i].p1()), b = ToDevice(lines[i].p2());
      if (!Clip(a, b)) continue;
      Record(kMoveTo, {W(Clamp16(a.y())), W(Clamp16(a.x()))});
      Record(kLineTo, {W(Clamp16(b.y())), W(Clamp16(b.x()))});
    }
  }

  void drawPoints(const QPointF* points, int count) override {
    for (int i = 0; i < count; ++i) {
      // A point becomes a line half a unit long in painter coordinates, so it takes the pen and
      // clipping of drawLines.
      const QLineF dot(points[i], points[i] + QPointF(0.5, 0));
      drawLines(&dot, 1);
    }
  }

  void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
    QPolygonF device;
    for (int i = 0; i < count; ++i) device << ToDevice(points[i]);
    if (mode == PolylineMode) {
      Polyline(device);
    } else {
      Polygon(device, mode == WindingMode ? 2 : 1);
    }
  }

  void drawRects(const QRectF* rects, int count) override {
    for (int i = 0; i < count; ++i) {
      // A rotated or sheared transform would turn the rectangle into a shape kRectangle cannot
      // hold, so it goes through drawPath as polygons.
      if (!AxisAligned()) {
        QPainterPath p;
        p.addRect(rects[i]);
        drawPath(p);
        continue;
      }
      const QRectF d = Transform().mapRect(rects[i]).normalized();
      // Visible() compares the bounds grown by one unit with the clip bounds: a shape wholly
      // outside is dropped, one partly outside is written whole.
      if (!Visible(d)) continue;
      SelectPenAndBrush();
      // The edges go bottom, right, top, left.
      Record(kRectangle, {W(Clamp16(d.bottom())), W(Clamp16(d.right())), W(Clamp16(d.top())), W(Clamp16(d.left()))});
    }
  }

  void drawEllipse(const QRectF& r) override {
    if (!AxisAligned()) {
      QPainterPath p;
      p.addEllipse(r);
      drawPath(p);
      return;
    }
    const QRectF d = Transform().mapRect(r).normalized();
    if (!Visible(d)) return;
    SelectPenAndBrush();
    Record(kEllipse, {W(Clamp16(d.bottom())), W(Clamp16(d.right())), W(Clamp16(d.top())), W(Clamp16(d.left()))});
  }

  void drawPath(const QPainterPath& path) override {
    // Each subpath comes back already in twips, with curves as straight segments; with a brush it
    // is filled and outlined, without one it is an open polyline.
    const QList<QPolygonF> parts = path.toSubpathPolygons(Transform());
    const bool fill = qbrush_.style() != Qt::NoBrush;
    for (const QPolygonF& poly : parts) {
      if (fill) {
        Polygon(poly, path.fillRule() == Qt::WindingFill ? 2 : 1);
      } else {
        Polyline(poly);
      }
    }
  }

  void drawTextItem(const QPointF& p, const QTextItem& item) override {
    const std::string bytes = Utf8ToCp1252(item.text().toStdString());
    if (bytes.empty()) return;
    const QPointF d = ToDevice(p);
    SelectFont(item.font());
    const QColor c = qpen_.color();
    // Red, green and blue fill the low three bytes, so no reference can equal the starting
    // 0xFFFFFFFF: the first text always sets its colour, later text only when it changes.
    const uint32_t ref = static_cast<uint32_t>(c.red()) | (static_cast<uint32_t>(c.green()) << 8) |
                         (static_cast<uint32_t>(c.blue()) << 16);
    if (ref != textColour_) {
      Record(kSetTextColor, {static_cast<uint16_t>(ref & 0xFFFF), static_cast<uint16_t>(ref >> 16)});
      textColour_ = ref;
    }
    // y, x, the byte count and zero options, then the bytes packed two per word; text is not
    // clipped.
    std::vector<uint16_t> params = {W(Clamp16(d.y())), W(Clamp16(d.x())), static_cast<uint16_t>(bytes.size()), 0};
    AppendBytes(params, bytes);
    Record(kExtTextOut, params);
  }

  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}

  Type type() const override { return QPaintEngine::User; }

  // Little-endian throughout. The placeable header gives the bounds in twips and 96 * units_ units
  // per inch (1440 at 15), so players size the picture back to its pixels.
  QByteArray Bytes() const {
    QByteArray out;
    const auto put16 = [&](uint16_t v) {
      out.append(static_cast<char>(v & 0xFF));
      out.append(static_cast<char>(v >> 8));
    };
    const auto put32 = [&](uint32_t v) {
      put16(static_cast<uint16_t>(v & 0xFFFF));
      put16(static_cast<uint16_t>(v >> 16));
    };
    // Placeable header: key, handle, bounds, units per inch, reserved, checksum.
    const uint16_t header[10] = {static_cast<uint16_t>(WmfDevice::kPlaceableKey & 0xFFFF),
                                 static_cast<uint16_t>(WmfDevice::kPlaceableKey >> 16),
                                 0,
                                 0,
                                 0,
                                 W(Clamp16(size_.width() * units_)),
                                 W(Clamp16(size_.height() * units_)),
                                 static_cast<uint16_t>(96 * units_),
                                 0,
                                 0};
    // The checksum is the XOR of the ten words before it.
    uint16_t sum = 0;
    for (uint16_t h : header) {
      put16(h);
      sum ^= h;
    }
    put16(sum);
    // Counted in words: nine for this header, the recorded words and three for the closing record,
    // so 100 recorded words give 112.
    const std::size_t recordsWithEof = words_.size() + 3;
    const uint32_t totalWords = static_cast<uint32_t>(9 + recordsWithEof);
    put16(1);       // in memory
    put16(9);       // header words
    put16(0x0300);  // version
    put32(totalWords);
    // The slot table's size is the most objects alive at once, written as at least 1.
    put16(static_cast<uint16_t>(std::max<std::size_t>(used_.size(), 1)));
    put32(std::max<uint32_t>(maxRecord_, 3));
    put16(0);
    for (uint16_t w : words_) put16(w);
    put32(3);
    put16(kEof);
    return out;
  }

 private:
  QTransform Transform() const { return world_ * QTransform::fromScale(units_, units_); }
  QPointF ToDevice(const QPointF& p) const { return Transform().map(p); }
  bool AxisAligned() const { return world_.m12() == 0 && world_.m21() == 0; }
  // The square root of the area scale, the mean of the two axis scales: with no world transform
  // and 15 units per pixel, a 2-pixel pen is 30 units wide.
  double Scale() const {
    const QTransform t = Transform();
    return std::sqrt(std::fabs(t.determinant()));
  }

  // Gives the bounding rectangle of the painter's clip in twips, or false when there is no clip;
  // clips of other shapes act as their bounding rectangle.
  bool ClipRect(QRectF& r) const {
    const QPainter* p = painter();
    if (p == nullptr || !p->hasClipping()) return false;
    r = (p->transform() * QTransform::fromScale(units_, units_)).mapRect(p->clipBoundingRect());
    return true;
  }
  bool Clip(QPointF& a, QPointF& b) const {
    QRectF r;
    return !ClipRect(r) || ClipSegment(a, b, r);
  }
  bool Visible(const QRectF& d) const {
    QRectF r;
    return !ClipRect(r) || r.intersects(d.adjusted(-1, -1, 1, 1));
  }

  void Record(uint16_t function, const std::vector<uint16_t>& params) {
    // The size counts the two size words and the function word: a MoveTo with two parameters is 5
    // words.
    const uint32_t size = static_cast<uint32_t>(3 + params.size());
    words_.push_back(static_cast<uint16_t>(size & 0xFFFF));
    words_.push_back(static_cast<uint16_t>(size >> 16));
    words_.push_back(function);
    words_.insert(words_.end(), params.begin(), params.end());
    maxRecord_ = std::max(maxRecord_, size);
  }

  static void AppendBytes(std::vector<uint16_t>& params, const std::string& bytes) {
    // The first byte goes in the low half; an odd count is padded with a zero byte, so "abc" takes
    // two words.
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
      const auto lo = static_cast<unsigned char>(bytes[i]);
      const auto hi = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0u;
      params.push_back(static_cast<uint16_t>(lo | (hi << 8)));
    }
  }

  // Objects take the lowest free slot of the table, as a player assigns them.
  int Create(uint16_t function, const std::vector<uint16_t>& params) {
    Record(function, params);
    auto it = std::find(used_.begin(), used_.end(), false);
    if (it == used_.end()) {
      used_.push_back(true);
      return static_cast<int>(used_.size()) - 1;
    }
    *it = true;
    return static_cast<int>(it - used_.begin());
  }
  void Select(int h) { Record(kSelectObject, {static_cast<uint16_t>(h)}); }
  void Delete(int h) {
    Record(kDeleteObject, {static_cast<uint16_t>(h)});
    used_[static_cast<std::size_t>(h)] = false;
  }
  // Creates and selects a new object when its description changed; the old one goes.
  void Replace(int& handle, std::vector<uint16_t>& key, uint16_t function, const std::vector<uint16_t>& params) {
    // Unchanged parameters keep the selected object and write nothing.
    if (handle >= 0 && key == params) return;
    // Creating and selecting before deleting means the new object never takes the old slot and the
    // old one is no longer selected when it goes: with the pen in slot 0 and the brush in 1, a new
    // pen takes slot 2 and frees 0.
    const int fresh = Create(function, params);
    Select(fresh);
    if (handle >= 0) Delete(handle);
    handle = fresh;
    key = params;
  }

  static std::vector<uint16_t> ColourRef(const QColor& c) {
    // Red in the low byte and green in the high byte of the first word, blue in the second.
    return {static_cast<uint16_t>(c.red() | (c.green() << 8)), static_cast<uint16_t>(c.blue())};
  }

  bool UsePen() {
    SelectPen();
    return qpen_.style() != Qt::NoPen;
  }
  void SelectPen() {
    // Styles not listed, such as SolidLine and custom dash patterns, are recorded as style 0.
    uint16_t style;
    switch (qpen_.style()) {
      case Qt::NoPen:
        style = 5;
        break;
      case Qt::DashLine:
        style = 1;
        break;
      case Qt::DotLine:
        style = 2;
        break;
      case Qt::DashDotLine:
        style = 3;
        break;
      case Qt::DashDotDotLine:
        style = 4;
        break;
      default:
        style = 0;
        break;
    }
    // Players draw patterned pens wider than one unit as solid lines.
    const double width = qpen_.isCosmetic() ? 0 : qpen_.widthF() * Scale();
    const int16_t w = style == 0 ? Clamp16(width) : 1;
    std::vector<uint16_t> params = {style, W(w), 0};
    const auto colour = ColourRef(qpen_.color());
    params.insert(params.end(), colour.begin(), colour.end());
    Replace(pen_, penKey_, kCreatePenIndirect, params);
  }
  void SelectBrush() {
    const bool none = qbrush_.style() == Qt::NoBrush;
    // Any brush but NoBrush is written as style 0 with its colour, whatever its pattern; the last
    // word stays 0.
    std::vector<uint16_t> params = {static_cast<uint16_t>(none ? 1 : 0)};
    const auto colour = ColourRef(qbrush_.color());
    params.insert(params.end(), colour.begin(), colour.end());
    params.push_back(0);
    Replace(brush_, brushKey_, kCreateBrushIndirect, params);
  }
  void SelectPenAndBrush() {
    SelectPen();
    SelectBrush();
  }
  void SelectFont(const QFont& f) {
    // Points become pixels at 96 per inch, so 12 points is 16 pixels.
    const double pixels = f.pixelSize() > 0 ? f.pixelSize() : f.pointSizeF() * 96.0 / 72.0;
    const QTransform t = Transform();
    // The length of the mapped vertical unit, so the height follows vertical scaling and rotation:
    // 16 pixels at 15 units per pixel give 240.
    const double vertical = std::hypot(t.m21(), t.m22());
    // The height is negative, which asks for the character height rather than the cell height; the
    // weight is 700 for bold, else 400.
    std::vector<uint16_t> params = {W(Clamp16(-pixels * vertical)), 0, 0, 0,
                                    static_cast<uint16_t>(f.bold() ? 700 : 400)};
    std::string tail;
    tail += static_cast<char>(f.italic() ? 1 : 0);
    tail += static_cast<char>(f.underline() ? 1 : 0);
    tail += static_cast<char>(f.strikeOut() ? 1 : 0);
    tail += static_cast<char>(0);  // ANSI character set
    tail += static_cast<char>(0);  // default precision
    tail += static_cast<char>(0);
    tail += static_cast<char>(0);  // default quality
    tail += static_cast<char>(0);  // default pitch and family
    // At most 31 bytes of the name in a 32-byte field, so it always ends with a zero byte.
    std::string face = Utf8ToCp1252(f.family().toStdString()).substr(0, 31);
    face.resize(32, '\0');
    tail += face;
    AppendBytes(params, tail);
    Replace(font_, fontKey_, kCreateFontIndirect, params);
  }

  // Clipping can cut the line into pieces; run holds one connected piece, and flush writes it as
  // one record when it has at least two points.
  void Polyline(const QPolygonF& device) {
    if (device.size() < 2 || !UsePen()) return;
    QRectF clip;
    const bool clipped = ClipRect(clip);
    QPolygonF run;
    const auto flush = [&] {
      if (run.size() >= 2) {
        std::vector<uint16_t> params = {static_cast<uint16_t>(run.size())};
        for (const QPointF& p : run) {
          params.push_back(W(Clamp16(p.x())));
          params.push_back(W(Clamp16(p.y())));
        }
        Record(kPolyline, params);
      }
      run.clear();
    };
    for (qsizetype i = 0; i + 1 < device.size(); ++i) {
      QPointF a = device[i], b = device[i + 1];
      if (clipped && !ClipSegment(a, b, clip)) {
        flush();
        continue;
      }
      // A segment that does not start where the run ends begins a new run.
      if (run.isEmpty() || run.back() != a) {
        flush();
        run << a;
      }
      run << b;
      // A clipped end leaves the clip, so the next segment cannot continue this run.
      if (b != device[i + 1]) flush();
    }
    flush();
  }

  void Polygon(const QPolygonF& device, uint16_t fillMode) {
    // Polygons are not clipped point by point: one wholly outside the clip bounds is dropped, any
    // other is written whole.
    if (device.size() < 3 || !Visible(device.boundingRect())) return;
    SelectPenAndBrush();
    if (fillMode != fillMode_) {
      Record(kSetPolyFillMode, {fillMode});
      fillMode_ = fillMode;
    }
    // The point count, then x before y for each point.
    std::vector<uint16_t> params = {static_cast<uint16_t>(device.size())};
    for (const QPointF& p : device) {
      params.push_back(W(Clamp16(p.x())));
      params.push_back(W(Clamp16(p.y())));
    }
    Record(kPolygon, params);
  }

  QSize size_;
  int units_ = WmfDevice::kUnitsPerPixel;
  std::vector<uint16_t> words_;
  std::vector<bool> used_;
  uint32_t maxRecord_ = 0;
  QPen qpen_;
  QBrush qbrush_;
  QFont qfont_;
  QTransform world_;
  int pen_ = -1, brush_ = -1, font_ = -1;
  std::vector<uint16_t> penKey_, brushKey_, fontKey_;
  uint32_t textColour_ = 0xFFFFFFFFu;
  uint16_t fillMode_ = 0;
};

WmfDevice::WmfDevice(const QSize& pixels) : size_(pixels), engine_(std::make_unique<WmfPaintEngine>(pixels)) {}

WmfDevice::~WmfDevice() = default;

QPaintEngine* WmfDevice::paintEngine() const { return engine_.get(); }

QByteArray WmfDevice::Bytes() const { return engine_->Bytes(); }

void WmfDevice::Save(const std::string& path) const {
  const QByteArray bytes = Bytes();
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
  if (FileFailure f = ReplaceFileContents(path, std::span<const uint8_t>(data, static_cast<std::size_t>(bytes.size())))) {
    ThrowFileFailure(f);
  }
}

// 96 dots per inch and a ratio of 1 keep the painter's layout in the pixels the engine scales;
// millimetres follow from that, 960 pixels giving 254.
int WmfDevice::metric(PaintDeviceMetric metric) const {
  switch (metric) {
    case PdmWidth:
      return size_.width();
    case PdmHeight:
      return size_.height();
    case PdmWidthMM:
      return static_cast<int>(std::lround(size_.width() * 25.4 / 96));
    case PdmHeightMM:
      return static_cast<int>(std::lround(size_.height() * 25.4 / 96));
    case PdmNumColors:
      return 0xFFFFFF;
    case PdmDepth:
      return 24;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
      return 96;
    case PdmDevicePixelRatio:
      return 1;
    case PdmDevicePixelRatioScaled:
      return static_cast<int>(devicePixelRatioFScale());
    default:
      return 0;
  }
}

}  // namespace trovalin
