/*
 * Paints a SketchScene's primitives with QPainter on screen, into an image or onto a printer,
 * fitting the scene's surface into the target at one uniform scale, centred. SketchView shows one
 * scene and lays real widgets over primitives chosen by PrimitiveKey. Scene changes reach it
 * through the scene's observer, and are gathered into one queued Sync. That Sync copies each
 * primitive's geometry, enabled state, caption, check value and visibility into its widget.
 * Resizing the view sets the scene's surface size and emits SurfaceResized so the sketch can be
 * laid out again. A primitive that has an attached widget is left for that widget to show.
 */
#include "editor/gui/SketchView.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <functional>

namespace trovalin {

namespace {

// Unpacks 0xRRGGBB and ignores the top byte: 0x00FF8000 gives red 255, green 128, blue 0.
QColor Rgb(uint32_t rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// The primary screen's vertical logical DPI, or 96 when there is no screen.
double ScreenDpi() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->logicalDotsPerInchY() : 96.0;
}

QString Displayed(const std::string& caption) { return QString::fromStdString(DisplayedCaption(caption)); }

// Where the surface goes in `target`: uniform scale, centred.
struct SurfaceMapping {
  double scale = 1;
  double dx = 0;
  double dy = 0;
};
// The scale is the smaller of the two ratios, so the whole surface fits, and the space left over
// is split evenly on both sides. A 600x340 surface in a 1200x1000 target gives scale min(2, 2.94)
// = 2, dx = 0 and dy = (1000 - 680) / 2 = 160.
SurfaceMapping MapSurface(const SketchScene& scene, const QRectF& target) {
  SurfaceMapping m;
  m.scale = std::min(target.width() / scene.SurfaceWidth(), target.height() / scene.SurfaceHeight());
  // A surface of zero width or height makes the ratio infinite or NaN, and written this way NaN
  // fails the test too. Either case falls back to scale 1.
  if (!(m.scale > 0) || !std::isfinite(m.scale)) m.scale = 1;
  m.dx = target.left() + (target.width() - scene.SurfaceWidth() * m.scale) / 2;
  m.dy = target.top() + (target.height() - scene.SurfaceHeight() * m.scale) / 2;
  return m;
}

// Lines are black when BlackLines is set, else the primitive's colour, and never thinner than 0.5.
QPen LinePen(const Primitive& p, const PaintOptions& options) {
  QPen pen(options.BlackLines ? QColor(Qt::black) : Rgb(p.Style.Color));
  pen.setWidthF(std::max(0.5f, p.Style.LineWidth));
  switch (p.Style.Dash) {
    case LineDash::Dash:
      pen.setStyle(Qt::DashLine);
      break;
    case LineDash::Dot:
      pen.setStyle(Qt::DotLine);
      break;
    case LineDash::Solid:
      pen.setStyle(Qt::SolidLine);
      break;
  }
  // Flat caps end a line exactly at its end points, without extending it by half the pen width.
  pen.setCapStyle(Qt::FlatCap);
  return pen;
}

// A disabled caption is drawn in grey. TextDontClip lets a caption run past its box rather than
// being cut off.
void PaintCaption(QPainter& painter, const QRectF& box, const Primitive& p, const QFont& base, int align) {
  painter.setFont(SketchFont(base, p.Style));
  painter.setPen(p.Enabled ? Rgb(p.Style.Color) : QColor(128, 128, 128));
  painter.drawText(box, align | Qt::TextDontClip | Qt::TextSingleLine, Displayed(p.Caption));
}

// A value box, check box, option or button drawn in place of its widget.
void PaintControlPlace(QPainter& painter, const Primitive& p, const QRectF& box, const QFont& base) {
  const double h = box.height();
  switch (p.Kind) {
    case PrimitiveKind::ValueBox:
      painter.setPen(QColor(160, 160, 160));
      painter.setBrush(Qt::white);
      painter.drawRect(box);
      PaintCaption(painter, box.adjusted(3, 0, -3, 0), p, base, Qt::AlignLeft | Qt::AlignVCenter);
      break;
    case PrimitiveKind::CheckBox:
    case PrimitiveKind::OptionButton: {
      // The mark is 60% of the box's height, but no more than 13 units.
      const double s = std::min(h * 0.6, 13.0);
      const QRectF mark(box.left() + 1, box.center().y() - s / 2, s, s);
      painter.setPen(QColor(96, 96, 96));
      // Value 2 is the grey state: it gets a grey fill here, and a grey tick below.
      painter.setBrush(p.Value == 2 ? QColor(200, 200, 200) : QColor(Qt::white));
      if (p.Kind == PrimitiveKind::CheckBox) {
        painter.drawRect(mark);
        if (p.Value != 0) {
          QPainterPath tick;
          // The tick's three points are fractions of the mark's side, so it scales with the mark.
          tick.moveTo(mark.left() + 0.2 * s, mark.top() + 0.5 * s);
          tick.lineTo(mark.left() + 0.42 * s, mark.top() + 0.75 * s);
          tick.lineTo(mark.left() + 0.8 * s, mark.top() + 0.25 * s);
          painter.setBrush(Qt::NoBrush);
          painter.setPen(QPen(p.Value == 2 ? QColor(128, 128, 128) : QColor(Qt::black), 1.5));
          painter.drawPath(tick);
        }
      } else {
        painter.drawEllipse(mark);
        if (p.Value != 0) {
          painter.setBrush(Qt::black);
          // Insetting by 30% of the side on each edge leaves an inner dot 40% as wide as the ring.
          painter.drawEllipse(mark.adjusted(0.3 * s, 0.3 * s, -0.3 * s, -0.3 * s));
        }
      }
      PaintCaption(painter, box.adjusted(s + 5, 0, 0, 0), p, base, Qt::AlignLeft | Qt::AlignVCenter);
      break;
    }
    case PrimitiveKind::Button:
      painter.setPen(QColor(128, 128, 128));
      painter.setBrush(QColor(225, 225, 225));
      painter.drawRoundedRect(box, 3, 3);
      PaintCaption(painter, box, p, base, Qt::AlignCenter);
      break;
    default:
      break;
  }
}

// After the translate and scale, every primitive coordinate is in surface units, and the clip
// keeps drawing inside the surface. Primitives are drawn in DrawingOrder, so a later one lies over
// an earlier one. `covered` names the keys that a window widget shows itself.
void PaintItems(QPainter& painter, const SketchScene& scene, const QFont& font, const QRectF& target,
                const PaintOptions& options, const std::function<bool(PrimitiveKey)>& covered) {
  const SurfaceMapping m = MapSurface(scene, target);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  painter.translate(m.dx, m.dy);
  painter.scale(m.scale, m.scale);
  painter.setClipRect(QRectF(0, 0, scene.SurfaceWidth(), scene.SurfaceHeight()));
  const QColor background = Rgb(scene.Background());
  for (PrimitiveKey key : scene.DrawingOrder()) {
    const Primitive& p = scene.Get(key);
    if (!p.Visible) continue;
    const QRectF box(p.Left, p.Top, p.Width, p.Height);
    switch (p.Kind) {
      case PrimitiveKind::Line:
        painter.setPen(LinePen(p, options));
        painter.drawLine(QPointF(p.X1, p.Y1), QPointF(p.X2, p.Y2));
        break;
      case PrimitiveKind::Circle:
      case PrimitiveKind::Ellipse:
        painter.setPen(LinePen(p, options));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(box);
        break;
      // A mask fills its box with the background, hiding whatever was drawn beneath it earlier in
      // the order.
      case PrimitiveKind::Mask:
        painter.fillRect(box, background);
        break;
      case PrimitiveKind::Text: {
        int align = Qt::AlignLeft | Qt::AlignTop;
        if (p.Style.Align == TextAlign::Right) align = Qt::AlignRight | Qt::AlignTop;
        if (p.Style.Align == TextAlign::Centre) align = Qt::AlignHCenter | Qt::AlignTop;
        // A caption shown by a label of the window is the label's to draw:
        // painted under it as well, the two would show doubled where their
        // fonts place the letters differently.
        if (covered(key)) break;
        if (p.Style.Opaque) painter.fillRect(box, background);
        PaintCaption(painter, box, p, font, align);
        if (p.Style.Border) {
          painter.setPen(QColor(128, 128, 128));
          painter.setBrush(Qt::NoBrush);
          painter.drawRect(box);
        }
        break;
      }
      // Frames draw nothing.
      case PrimitiveKind::Frame:
        break;
      default:
        // Control kinds are drawn only when PaintControlPlaces asks for them and no widget covers
        // the key. This lets an image or a print show the controls that have no widget there.
        if (options.PaintControlPlaces && !covered(key)) PaintControlPlace(painter, p, box, font);
        break;
    }
  }
  // Undoes the transform, the clip and the render hints for the caller's painter.
  painter.restore();
}

}  // namespace

// The base font's size in pixels is its pixel size, or else its point size times DPI / 72; 9 pt at
// 96 DPI gives 12 px. A positive style FontSize replaces it, and the result is rounded and at
// least 1. Bold applies if either the style or the base font asks for it.
QFont SketchFont(const QFont& base, const PrimitiveStyle& style) {
  QFont f = base;
  double pixels = base.pixelSize() > 0 ? base.pixelSize() : base.pointSizeF() * ScreenDpi() / 72.0;
  if (style.FontSize > 0) pixels = style.FontSize;
  f.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels))));
  f.setBold(style.Bold || base.bold());
  return f;
}

// Measures the caption as it is displayed, in the same font that painting uses, with both width
// and height rounded up.
TextSize QtTextMeasurer::Measure(std::string_view caption, const PrimitiveStyle& style) const {
  const QFontMetricsF fm(SketchFont(font_, style));
  const QString text = QString::fromStdString(DisplayedCaption(caption));
  return {static_cast<float>(std::ceil(fm.horizontalAdvance(text))), static_cast<float>(std::ceil(fm.height()))};
}

void PaintScene(QPainter& painter, const SketchScene& scene, const QFont& font, const QRectF& target,
                const PaintOptions& options) {
  // Off screen there are no widgets, so nothing counts as covered.
  PaintItems(painter, scene, font, target, options, [](PrimitiveKey) { return false; });
}

QImage RenderSceneToImage(const SketchScene& scene, const QFont& font, QSize size, const PaintOptions& options) {
  // An empty size means the surface's own size, rounded up to whole pixels.
  if (size.isEmpty())
    size = QSize(static_cast<int>(std::ceil(scene.SurfaceWidth())), static_cast<int>(std::ceil(scene.SurfaceHeight())));
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  // The background is filled first because painting only draws primitives over it.
  image.fill(Rgb(scene.Background()));
  QPainter painter(&image);
  PaintScene(painter, scene, font, QRectF(QPointF(0, 0), QSizeF(size)), options);
  return image;
}

void PrintScene(QPrinter& printer, const SketchScene& scene, const QFont& font, const PaintOptions& options) {
  QPainter painter(&printer);
  // A painter that could not begin on the printer draws nothing.
  if (!painter.isActive()) return;
  const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
  // Only the page's size is used; the target starts at the painter's origin.
  PaintScene(painter, scene, font, QRectF(QPointF(0, 0), page.size()), options);
}

SketchView::SketchView(SketchScene* scene, QWidget* parent) : QWidget(parent), scene_(scene) {
  setAutoFillBackground(false);
  // The paint event fills the whole rectangle itself, so Qt need not clear it first.
  setAttribute(Qt::WA_OpaquePaintEvent, true);
  if (scene_ != nullptr) scene_->SetObserver([this] { SceneChanged(); });
}

SketchView::~SketchView() {
  // Removes the observer so the scene does not call into a destroyed view.
  if (scene_ != nullptr) scene_->SetObserver(nullptr);
}

// Reparents the widget into the view and names it from its key when it has no name. A new entry
// starts with its caption unsynced, so the scheduled Sync writes the caption into it.
void SketchView::Attach(PrimitiveKey key, QWidget* widget) {
  if (widget == nullptr) return;
  widget->setParent(this);
  if (widget->objectName().isEmpty()) widget->setObjectName(QString::fromStdString(ObjectNameOf(key)));
  widgets_[key] = AttachedWidget{widget, 0, false};
  SceneChanged();
}

QWidget* SketchView::Attached(PrimitiveKey key) const {
  auto it = widgets_.find(key);
  // Null for a key with no entry, or for an entry whose pointer is null.
  return it == widgets_.end() ? nullptr : it->second.widget.data();
}

// While a Sync is queued, further changes add nothing; Sync clears the flag. The queued call runs
// after the current event has finished.
void SketchView::SceneChanged() {
  if (syncPending_) return;
  syncPending_ = true;
  QMetaObject::invokeMethod(this, [this] { Sync(); }, Qt::QueuedConnection);
}

void SketchView::Sync() {
  // Sync can also be called directly, as in resizeEvent. A Sync already queued then still runs,
  // and copies the same state again.
  syncPending_ = false;
  if (scene_ == nullptr) return;
  for (auto& [key, entry] : widgets_) {
    QWidget* w = entry.widget.data();
    if (w == nullptr || !scene_->Has(key)) continue;
    const Primitive& p = scene_->Get(key);
    const QRect geometry = PlaceOf(key);
    // Geometry is set only when it differs, to avoid needless moves and resizes.
    if (w->geometry() != geometry) w->setGeometry(geometry);
    w->setEnabled(p.Enabled);
    // Only a caption the scene changed reaches the widget: what the user is
    // typing stays until a drawing writes the box again.
    if (!entry.captionSynced || entry.captionSerial != p.CaptionSerial) {
      const QString text = QString::fromStdString(p.Caption);
      if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        // Writing a box again with the text it has would take away the
        // selection a box gets with the focus, so the next key would be added
        // to the old value instead of replacing it.
        if (edit->text() != text) {
          const bool wholeSelected = edit->hasFocus() && edit->selectedText() == edit->text();
          edit->setText(text);
          if (wholeSelected) edit->selectAll();
          // A text longer than its box shows its beginning.
          if (!edit->hasFocus()) edit->setCursorPosition(0);
        }
      } else if (auto* label = qobject_cast<QLabel*>(w))
        label->setText(text);
      else if (auto* button = qobject_cast<QAbstractButton*>(w); button != nullptr && !p.Caption.empty())
        button->setText(text);
      // The serial is recorded so the same caption is not written again on the next Sync.
      entry.captionSerial = p.CaptionSerial;
      entry.captionSynced = true;
    }
    if (auto* check = qobject_cast<QCheckBox*>(w)) {
      // The grey state is shown, never offered to the user's clicks.
      if (p.Value == 2) {
        // Tristate is switched on only while the grey state is shown, and switched off again for
        // checked or unchecked, so a click never lands in the grey state.
        check->setTristate(true);
        check->setCheckState(Qt::PartiallyChecked);
      } else {
        const Qt::CheckState state = p.Value != 0 ? Qt::Checked : Qt::Unchecked;
        if (check->checkState() != state) check->setCheckState(state);
        check->setTristate(false);
      }
    } else if (auto* radio = qobject_cast<QRadioButton*>(w)) {
      if (radio->isChecked() != (p.Value != 0)) radio->setChecked(p.Value != 0);
    }
    // isVisibleTo(this) compares the widget's own visibility within the view, not whether the view
    // itself is shown.
    if (w->isVisibleTo(this) != p.Visible) w->setVisible(p.Visible);
  }
  // Repaints the captions and lines the scene draws itself.
  update();
}

// Maps a primitive's box into widget pixels with rounding, keeping width and height at least 1.
// With scale 2, dx 0 and dy 160, a box at (10, 20) sized 50 x 0.2 becomes (20, 200) sized 100 x 1.
// A missing scene or key gives an empty rectangle.
QRect SketchView::PlaceOf(PrimitiveKey key) const {
  if (scene_ == nullptr || !scene_->Has(key)) return {};
  const SurfaceMapping m = MapSurface(*scene_, QRectF(rect()));
  const Primitive& p = scene_->Get(key);
  return QRect(static_cast<int>(std::lround(m.dx + p.Left * m.scale)),
               static_cast<int>(std::lround(m.dy + p.Top * m.scale)),
               std::max(1, static_cast<int>(std::lround(p.Width * m.scale))),
               std::max(1, static_cast<int>(std::lround(p.Height * m.scale))));
}

void SketchView::SetWhatsThisNumber(PrimitiveKey key, int32_t number) { whatsThis_[key] = number; }

int32_t SketchView::WhatsThisNumberAt(const QPoint& local) const {
  if (scene_ == nullptr || whatsThis_.empty()) return 0;
  const SurfaceMapping m = MapSurface(*scene_, QRectF(rect()));
  // Undoes the surface mapping to get surface coordinates.
  const QPointF at((local.x() - m.dx) / m.scale, (local.y() - m.dy) / m.scale);
  // The part painted last lies on top.
  const std::vector<PrimitiveKey>& order = scene_->DrawingOrder();
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    const auto found = whatsThis_.find(*it);
    if (found == whatsThis_.end()) continue;
    const Primitive& p = scene_->Get(*it);
    if (p.Visible && QRectF(p.Left, p.Top, p.Width, p.Height).contains(at)) return found->second;
  }
  // 0 when no visible numbered primitive lies under the point.
  return 0;
}

void SketchView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), scene_ != nullptr ? Rgb(scene_->Background()) : palette().color(QPalette::Base));
  if (scene_ == nullptr) return;
  PaintItems(painter, *scene_, font(), QRectF(rect()), PaintOptions{},
             [this](PrimitiveKey key) { return Attached(key) != nullptr; });
}

void SketchView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // A zero width or height is never passed to the scene as its surface size.
  if (scene_ != nullptr && width() > 0 && height() > 0) {
    scene_->SetSurfaceSize(static_cast<float>(width()), static_cast<float>(height()));
    Q_EMIT SurfaceResized();
  }
  Sync();
}

}  // namespace trovalin
