#include "shell/DefSketchForm.h"

#include <QPainter>
#include <QPushButton>

#include "model/Document.h"
#include "ui/FormHelpers.h"
#include "shell/ShellPictures.h"

namespace trovalin {

namespace {
// The pictures' own size in pixels (2 : 1, as the sketches are drawn).
constexpr int kPictureWidth = 720;
constexpr int kPictureHeight = 360;
constexpr int kMargin = 12;
}  // namespace

SketchPicture::SketchPicture(bool movableCrest, QWidget* parent) : QWidget(parent), movableCrest_(movableCrest) {
  setFixedSize(sizeHint());
}

QSize SketchPicture::sizeHint() const { return {kPictureWidth, kPictureHeight}; }

void SketchPicture::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRectF area = rect();
  if (movableCrest_) {
    DrawMovableCrestSketch(p, area);
  } else {
    DrawStationaryCrestSketch(p, area);
  }
  p.setPen(QPen(Qt::gray, 1));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

DefSketchForm* DefSketchForm::Instance() {
  static DefSketchForm* form = new DefSketchForm;
  return form;
}

DefSketchForm::DefSketchForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName("DefSketchForm");
  setWindowTitle("Flume Definition Sketch");
  setModal(true);

  Picture1[0] = new SketchPicture(false, this);
  Picture1[0]->setObjectName("Picture1(0)");
  Picture1[0]->move(kMargin, kMargin);
  Picture1[1] = new SketchPicture(true, this);
  Picture1[1]->setObjectName("Picture1(1)");
  Picture1[1]->move(kMargin + kPictureWidth + kMargin, kMargin);  // its place in the layout
  Picture1[0]->hide();
  Picture1[1]->hide();

  Command1 = new QPushButton("&OK", this);
  Command1->setObjectName("Command1");
  Command1->setDefault(true);
  Command1->resize(96, 28);
  Command1->move(kMargin + kPictureWidth - Command1->width(), kMargin + kPictureHeight + kMargin);
  // "&OK" is the default and the cancel button: Enter and Esc both hide the window.
  connect(Command1, &QPushButton::clicked, this, &QDialog::accept);

  setFixedSize(kMargin + kPictureWidth + kMargin, kMargin + kPictureHeight + kMargin + 28 + kMargin);
}

void DefSketchForm::Activate() {
  CenterForm(this);
  Picture1[1]->move(Picture1[0]->pos());
  const int16_t crest = Document().CurrentFlume.CrestType;
  Picture1[0]->setVisible(crest == 1);
  Picture1[1]->setVisible(crest == 2);
}

void DefSketchForm::showEvent(QShowEvent* event) {
  Activate();
  QDialog::showEvent(event);
}

}  // namespace trovalin
