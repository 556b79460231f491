/*
 * Shows the modal "File Exists" dialog: a custom-painted message naming the file, a hidden label
 * that carries the path, and three answer buttons. Ask stores the path, runs the dialog and reads
 * the answer from PrintServices().OverwriteChoice, which a button click writes together with
 * OverwriteAnswered. showEvent clears OverwriteAnswered and repaints the message from the hidden
 * label, so each showing starts unanswered. closeEvent and reject refuse to end the dialog until a
 * button has set that flag. The button index 0, 1 or 2 is the stored choice.
 */
#include "printing/gui/OverWriteForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "printing/ReportFiles.h"
#include "ui/WindowPlacement.h"
#include "ui/Dialogs.h"

namespace trovalin {

// The message area: redrawn from the path each time the dialog is shown.
class OverWriteMessage : public QWidget {
 public:
  explicit OverWriteMessage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("OverWriteMsgBox"));
    setAutoFillBackground(true);
  }
  void SetPath(const QString& path) {
    path_ = path;
    update();
  }
  // The lines as shown, the red one second.
  QStringList Lines() const {
    return {QString(),
            QStringLiteral("  ") + path_,
            QString(),
            QStringLiteral("  This file already exists.  You may:"),
            QString(),
            QStringLiteral("  * Append to the end of the existing file"),
            QString(),
            QStringLiteral("  * Overwrite the existing file"),
            QString(),
            QStringLiteral("  * Cancel this operation")};
  }
  QSize sizeHint() const override {
    const QFontMetrics fm(font());
    return QSize(fm.horizontalAdvance(Lines()[5]) + 16, fm.lineSpacing() * static_cast<int>(Lines().size()) + 8);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QFontMetrics fm(font());
    // y is a baseline: the first line's text starts 2 pixels below the top.
    int y = 2 + fm.ascent();
    const QStringList lines = Lines();
    for (int i = 0; i < lines.size(); ++i) {
      QString text = lines[i];
      if (i == 1) {
        // A long path is shortened in the middle rather than cut off.
        p.setPen(Qt::red);
        // The room for the path is the widget's width less twice the two-blank indent and the
        // 4-pixel x offset of drawText.
        text = QStringLiteral("  ") + fm.elidedText(path_, Qt::ElideMiddle, width() - fm.horizontalAdvance(text.left(2)) * 2 - 4);
      } else {
        p.setPen(palette().color(QPalette::WindowText));
      }
      p.drawText(4, y, text);
      y += fm.lineSpacing();
    }
  }

 private:
  QString path_;
};

namespace {
// At 15 twips a pixel, the design size is 466 by 225 pixels after integer division.
constexpr int kDesignWidth = 6996 / 15;  // twips to pixels
constexpr int kDesignHeight = 3384 / 15;
}  // namespace

OverWriteForm::OverWriteForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("OverWriteForm"));
  setWindowTitle(QStringLiteral("File Exists"));
  setModal(true);

  message_ = new OverWriteMessage(this);
  passToOverWrite_ = new QLabel(this);
  passToOverWrite_->setObjectName(QStringLiteral("PassToOverWrite"));
  // The label only holds the path between SetExistingFile and showEvent, which paints the message
  // from it.
  passToOverWrite_->hide();

  auto* buttons = new QHBoxLayout;
  const char* captions[] = {"&Append to Existing File", "&Overwrite Existing File", "&Cancel"};
  for (int i = 0; i < 3; ++i) {
    auto* b = new QPushButton(QString::fromLatin1(captions[i]), this);
    b->setObjectName(QStringLiteral("ResultBtn"));
    b->setProperty("Index", i);
    b->setAutoDefault(false);
    // i is captured by value, so each button reports its own index.
    connect(b, &QPushButton::clicked, this, [this, i] { ResultBtn_Click(i); });
    buttons->addWidget(b);
    buttons_[static_cast<std::size_t>(i)] = b;
  }
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(message_, 1);
  layout->addLayout(buttons);

  // The design size is a minimum; it grows to the layout's hint when the fonts need more.
  resize(QSize(kDesignWidth, kDesignHeight).expandedTo(layout->sizeHint()));
  FitFormToScreen(this, 0, 9600, 7200, 6996, 3384, false, true);
  FixFormSize(this);
  // Centring comes last, after FitFormToScreen and FixFormSize have settled the size it centres.
  CenterForm(this);
}

void OverWriteForm::SetExistingFile(const QString& path) {
  passToOverWrite_->setText(path);
  message_->SetPath(path);
}

int16_t OverWriteForm::Ask(const QString& path) {
  SetExistingFile(path);
  RunModal(*this);
  // The click handler writes this value before it ends the dialog, and nothing else can end it.
  return PrintServices().OverwriteChoice;
}

void OverWriteForm::showEvent(QShowEvent* event) {
  // Without this reset, an answer from an earlier showing would let Escape or the close box end
  // this one.
  PrintServices().OverwriteAnswered = false;
  message_->SetPath(passToOverWrite_->text());
  QDialog::showEvent(event);
}

void OverWriteForm::ResultBtn_Click(int index) {
  PrintServices().OverwriteAnswered = true;
  PrintServices().OverwriteChoice = static_cast<int16_t>(index);
  // The dialog's result is 1 to 3, never 0.
  done(index + 1);
}

void OverWriteForm::closeEvent(QCloseEvent* event) {
  if (!PrintServices().OverwriteAnswered) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void OverWriteForm::reject() {
  // Escape and the window manager's close end nothing: one of the three buttons must answer.
  if (PrintServices().OverwriteAnswered) QDialog::reject();
}

}  // namespace trovalin
