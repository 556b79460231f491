#pragma once
// The one renderer of sketch scenes. SketchView shows a scene in a window:
// it paints the lines, outlines, masks and texts with QPainter in the scene's
// drawing order, and lays the window's real value boxes, check boxes, option
// buttons and buttons over the places the scene gives them. PaintScene draws
// the same scene into any painter (an image, a printer page, a PDF), with
// those places drawn as plain boxes and captions, so every destination shows
// one drawing.
//
// Surface units are pixels at the widget's font metrics (QtTextMeasurer); a
// view keeps its scene's surface the size of the widget and tells its owner
// when that size changes, so the owner can fit and draw again.
#include <QFont>
#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <map>

#include "editor/SketchScene.h"
#include "ui/HelpCommands.h"

class QPainter;
class QPrinter;

namespace trovalin {

// Text sizes from Qt font metrics, in pixels: a caption's advance width and
// the font's line height. Bold and sized texts use the matching font.
class QtTextMeasurer : public TextMeasurer {
 public:
  explicit QtTextMeasurer(const QFont& font) : font_(font) {}
  TextSize Measure(std::string_view caption, const PrimitiveStyle& style) const override;

 private:
  QFont font_;
};

// The font a primitive of `style` is drawn in, sized in pixels so that a
// painter's scaling scales it with the drawing.
QFont SketchFont(const QFont& base, const PrimitiveStyle& style);

struct PaintOptions {
  // Draw the places of value boxes, check boxes, options and buttons as
  // plain boxes with their captions (no real widget covers them).
  bool PaintControlPlaces = true;
  // Every line and outline black (printing in black and white).
  bool BlackLines = false;
};

// Paints the scene's surface (0, 0, surface width, surface height) scaled
// uniformly into `target`, centred.
void PaintScene(QPainter& painter, const SketchScene& scene, const QFont& font, const QRectF& target,
                const PaintOptions& options = {});
// The scene as an image of `size` pixels (the surface size when empty), on its background.
QImage RenderSceneToImage(const SketchScene& scene, const QFont& font, QSize size = {},
                          const PaintOptions& options = {});
// The scene on one page of the printer, fitted into the page's printable area.
void PrintScene(QPrinter& printer, const SketchScene& scene, const QFont& font, const PaintOptions& options = {});

class SketchView : public QWidget, public WhatsThisAreas {
  Q_OBJECT

 public:
  // The view does not own the scene; it must outlive neither the scene nor its widgets.
  explicit SketchView(SketchScene* scene, QWidget* parent = nullptr);
  ~SketchView() override;

  SketchScene* Scene() const { return scene_; }
  // A real control of the window laid over the scene's place `key`: moved,
  // sized, shown and enabled as the place is; the scene's caption reaches a
  // line edit, label or button's text, its value a check box or option.
  void Attach(PrimitiveKey key, QWidget* widget);
  QWidget* Attached(PrimitiveKey key) const;
  // Where the part `key` is shown in the view, from the scene as it stands
  // (an attached widget is moved there by the next Sync).
  QRect PlaceOf(PrimitiveKey key) const;
  // Brings the widgets in line with the scene and repaints (runs by itself,
  // once, after the scene changed).
  void Sync();
  // The what's-this number of a part the view paints itself (a caption, a
  // frame): a drop on that part, while it is shown, gives its number.
  void SetWhatsThisNumber(PrimitiveKey key, int32_t number);
  int32_t WhatsThisNumberAt(const QPoint& local) const override;

  QSize sizeHint() const override { return {320, 180}; }
  QSize minimumSizeHint() const override { return {80, 50}; }

 Q_SIGNALS:
  // The surface took the widget's new size; the owner fits and draws again.
  void SurfaceResized();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void SceneChanged();

  SketchScene* scene_;
  struct AttachedWidget {
    QPointer<QWidget> widget;
    uint32_t captionSerial = 0;
    bool captionSynced = false;
  };
  std::map<PrimitiveKey, AttachedWidget> widgets_;
  std::map<PrimitiveKey, int32_t> whatsThis_;
  bool syncPending_ = false;
};

}  // namespace trovalin
