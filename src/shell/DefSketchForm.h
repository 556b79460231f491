#pragma once
// The definition sketch of the open flume's type: a labelled side view of a
// stationary-crest flume (Picture1_0) or of a movable-crest flume
// (Picture1_1), chosen by CurrentFlume's crest type each time the window is
// shown. Shown modal: DefSketchForm::Instance()->exec().
#include <QDialog>
#include <QWidget>

#include "platform/RangeArray.h"

class QPushButton;

namespace trovalin {

// A picture box that holds one of the two sketches: at least the sketch's own
// size, and larger in proportion when its window grows.
class SketchPicture : public QWidget {
 public:
  SketchPicture(bool movableCrest, QWidget* parent);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool movableCrest_;
};

class DefSketchForm : public QDialog {
  Q_OBJECT

 public:
  static DefSketchForm* Instance();

  RangeArray<SketchPicture*, 0, 1> Picture1{};
  QPushButton* Command1;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  explicit DefSketchForm(QWidget* parent = nullptr);
  void Activate();
};

}  // namespace trovalin
