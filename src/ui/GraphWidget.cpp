/*
 * Shows a GraphPicture in a widget and draws it through RenderGraph for painting, images and
 * metafiles, always at the widget's present size. Drawing code fills picture_ through View. It
 * turns repaints off with SetDrawingDone(0) during a pass and back on with SetDrawingDone(1),
 * which also requests a repaint. Text given to SetStandInText waits in pendingText_ until
 * SetAction receives kShowStandInText.
 */
#include "ui/GraphWidget.h"

#include <QMouseEvent>
#include <QPainter>

#include "ui/GraphRenderer.h"
#include "platform/gui/WmfDevice.h"

namespace trovalin {

GraphWidget::GraphWidget(QWidget* parent) : QWidget(parent) {
  // RenderGraph fills the whole area with the background, so Qt need not clear it first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(120, 90);
}

void GraphWidget::SetStandInText(std::string_view text) {
  pendingText_ = std::string(text);
  // Clearing the text takes effect at once only when a text is being shown.
  if (pendingText_.empty() && !picture_.StandInText.empty()) {
    picture_.StandInText.clear();
    update();
  }
}

void GraphWidget::SetAction(int code) {
  if (code == kShowStandInText) {
    picture_.StandInText = pendingText_;
    update();
  } else if (code == kSaveMetafile) {
    // The inner scope ends the painter before the device is saved.
    WmfDevice device(size());
    {
      QPainter p(&device);
      RenderGraph(p, picture_, QSizeF(size()));
    }
    device.Save(fileName_);
  }
}

void GraphWidget::SetDrawingDone(int done) {
  setUpdatesEnabled(done != 0);
  if (done != 0) update();
}

QImage GraphWidget::ToImage() const {
  if (width() <= 0 || height() <= 0) return {};
  // Filled white first; RenderGraph then paints the picture's own background over it.
  QImage image(size(), QImage::Format_RGB32);
  if (image.isNull()) return image;
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  RenderGraph(p, picture_, QSizeF(size()));
  return image;
}

QByteArray GraphWidget::ToMetafile() const {
  WmfDevice device(size());
  {
    QPainter p(&device);
    RenderGraph(p, picture_, QSizeF(size()));
  }
  return device.Bytes();
}

void GraphWidget::CallDrawingMember(bool forced, bool printing) const {
  if (member_) member_(forced, printing);
}

void GraphWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  RenderGraph(p, picture_, QSizeF(size()));
}

void GraphWidget::mouseReleaseEvent(QMouseEvent* event) {
  // Buttons other than left, right and middle report 0.
  int button = 0;
  switch (event->button()) {
    case Qt::LeftButton:
      button = 1;
      break;
    case Qt::RightButton:
      button = 2;
      break;
    case Qt::MiddleButton:
      button = 4;
      break;
    default:
      break;
  }
  Q_EMIT MouseUp(button, event->position().toPoint());
  QWidget::mouseReleaseEvent(event);
}

}  // namespace trovalin
