#include "shell/DefSketchForm.h"

#include <QGridLayout>
#include <QPainter>
#include <QPushButton>
#include <algorithm>

#include "model/Document.h"
#include "shell/ShellPictures.h"
#include "ui/WindowInstance.h"
#include "ui/WindowPlacement.h"

namespace trovalin {

namespace {
// The pictures' own size in pixels (2 : 1, as the sketches are drawn).
constexpr int kPictureWidth = 720;
constexpr int kPictureHeight = 360;
}  // namespace

SketchPicture::SketchPicture(bool movableCrest, QWidget* parent) : QWidget(parent), movableCrest_(movableCrest) {
  // At least its own size; a larger window draws it larger, in proportion.
  setMinimumSize(sizeHint());
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QSize SketchPicture::sizeHint() const { return {kPictureWidth, kPictureHeight}; }

void SketchPicture::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The sketch keeps its 2 : 1 proportion, centred in the box.
  const double scale = std::min(width() / double(kPictureWidth), height() / double(kPictureHeight));
  const QSizeF size(kPictureWidth * scale, kPictureHeight * scale);
  const QRectF area(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
  if (movableCrest_) {
    DrawMovableCrestSketch(p, area);
  } else {
    DrawStationaryCrestSketch(p, area);
  }
  p.setPen(QPen(Qt::gray, 1));
  p.drawRect(area.adjusted(0, 0, -1, -1));
}

DefSketchForm* DefSketchForm::Instance() {
  return LoadedInstance<DefSketchForm>([] { return new DefSketchForm; });
}

DefSketchForm::DefSketchForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName("DefSketchForm");
  setWindowTitle("Flume Definition Sketch");
  setModal(true);

  // Both pictures stand in one place; the crest type shows one of them.
  Picture1[0] = new SketchPicture(false, this);
  Picture1[0]->setObjectName("Picture1_0");
  Picture1[1] = new SketchPicture(true, this);
  Picture1[1]->setObjectName("Picture1_1");
  Picture1[0]->hide();
  Picture1[1]->hide();

  Command1 = new QPushButton("&OK", this);
  Command1->setObjectName("Command1");
  Command1->setDefault(true);
  // "&OK" is the default and the cancel button: Enter and Esc both hide the window.
  connect(Command1, &QPushButton::clicked, this, &QDialog::accept);

  auto* layout = new QGridLayout(this);
  layout->addWidget(Picture1[0], 0, 0);
  layout->addWidget(Picture1[1], 0, 0);
  layout->addWidget(Command1, 1, 0, Qt::AlignRight);
  layout->setRowStretch(0, 1);
  // The place keeps the picture's room even when neither is shown.
  layout->setRowMinimumHeight(0, kPictureHeight);
  layout->setColumnMinimumWidth(0, kPictureWidth);
}

void DefSketchForm::Activate() {
  const int16_t crest = Document().CurrentFlume.CrestType;
  Picture1[0]->setVisible(crest == 1);
  Picture1[1]->setVisible(crest == 2);
  CenterForm(this);
}

void DefSketchForm::showEvent(QShowEvent* event) {
  Activate();
  QDialog::showEvent(event);
}

}  // namespace trovalin
