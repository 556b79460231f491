#pragma once
// The graph control of the graph windows: shows a GraphPicture at its size,
// saves it as a metafile, hands out an image of it, and knows the drawing
// routine of the window that owns it (so a graph can be redrawn by name for a
// printout). Its members stand for the control's numbered properties: the
// stand-in text (40), the action code (21), the file name (51) and the
// drawing switch (93).
//
// A window's drawing member fills it pass by pass:
//   graph->SetDrawingDone(0);
//   GraphKit kit;
//   kit.GSUseView(graph->View());
//   ... the kit's calls of the pass ...
//   graph->SetDrawingDone(1);
// and registers itself once, so that a printout can redraw the graph by name:
//   graph->SetDrawingMember([this](bool forced, bool printing) { GraphRatingData(forced, printing); });
#include <QByteArray>
#include <QImage>
#include <QWidget>
#include <functional>
#include <string>
#include <string_view>

#include "platform/GraphKit.h"

namespace trovalin {

class GraphWidget : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kShowStandInText = 1;
  static constexpr int kSaveMetafile = 6;

  explicit GraphWidget(QWidget* parent = nullptr);

  // What the kit draws into (GraphKit::GSUseView).
  GraphPicture& View() { return picture_; }
  const GraphPicture& Picture() const { return picture_; }

  // A text shown in place of the graph once the action kShowStandInText is
  // given; an empty text shows the graph again at once.
  void SetStandInText(std::string_view text);
  // kShowStandInText shows the stand-in text; kSaveMetafile writes the picture
  // as a metafile under FileName() (throws PlatformError with the file error).
  void SetAction(int code);
  void SetFileName(std::string_view path) { fileName_ = std::string(path); }
  const std::string& FileName() const { return fileName_; }
  // 0 while a drawing pass is being built (no repaint), 1 when it is done.
  void SetDrawingDone(int done);

  // The picture as drawn at the control's present size.
  QImage ToImage() const;
  QByteArray ToMetafile() const;

  // The owning window's drawing routine, called with (forced, printing).
  void SetDrawingMember(std::function<void(bool, bool)> member) { member_ = std::move(member); }
  void CallDrawingMember(bool forced, bool printing) const;

 Q_SIGNALS:
  // A mouse button was released over the graph (1 left, 2 right, 4 middle).
  void MouseUp(int button, QPoint position);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  GraphPicture picture_;
  std::string pendingText_;
  std::string fileName_;
  std::function<void(bool, bool)> member_;
};

}  // namespace trovalin
