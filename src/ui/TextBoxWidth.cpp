#include "ui/TextBoxWidth.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>

namespace trovalin {

namespace {

// QLineEdit keeps this much blank room on each side of its text, inside the
// rectangle the style gives the text, and the cursor needs one pixel more.
constexpr int kLineEditMargin = 2;

class FitWidthFilter : public QObject {
 public:
  FitWidthFilter(QLineEdit* box, QString sample) : QObject(box), box_(box), sample_(std::move(sample)) {
    connect(box, &QLineEdit::textChanged, this, [this] { Fit(); });
    box->installEventFilter(this);
    Fit();
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) Fit();
    return false;
  }

 private:
  void Fit() {
    box_->setFixedWidth(std::max(TextBoxWidthFor(box_, sample_), TextBoxWidthFor(box_, box_->text())));
  }
  QLineEdit* box_;
  QString sample_;
};

}  // namespace

int TextBoxWidthFor(const QLineEdit* box, const QString& text) {
  // What the style takes of a box's width for its frame, measured on a probe.
  QStyleOptionFrame option;
  option.initFrom(box);
  option.rect = QRect(0, 0, 200, std::max(box->height(), box->fontMetrics().height() + 8));
  option.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
  option.midLineWidth = 0;
  option.state |= QStyle::State_Sunken;
  option.features = QStyleOptionFrame::None;
  const QRect contents = box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box);
  const int frame = option.rect.width() - contents.width();
  const QMargins textMargins = box->textMargins();
  const QMargins own = box->contentsMargins();
  return box->fontMetrics().horizontalAdvance(text) + 2 * kLineEditMargin + 1 + frame + textMargins.left() +
         textMargins.right() + own.left() + own.right();
}

void FitTextBoxWidth(QLineEdit* box, const QString& sample) {
  if (box != nullptr) new FitWidthFilter(box, sample);
}

namespace {

// What a plain-text box adds to the height of its lines: its frame, and the
// document's margin above the first line (the lines below run on to the
// foot of the box).
int BoxChrome(const QPlainTextEdit* box) {
  return 2 * box->frameWidth() + static_cast<int>(box->document()->documentMargin());
}

// The height of a line as the box lays its lines out (which need not be the
// font's line spacing).
qreal BoxLineHeight(const QPlainTextEdit* box) {
  QTextLayout layout(QStringLiteral("8"), box->font());
  layout.beginLayout();
  QTextLine line = layout.createLine();
  line.setLineWidth(1000);
  layout.endLayout();
  return std::max<qreal>(1, line.height());
}

}  // namespace

int TextBoxHeightFor(const QPlainTextEdit* box, const QString& text, int width, bool scrollBar) {
  const int margins = 2 * box->frameWidth() + 2 * static_cast<int>(box->document()->documentMargin());
  const int bar = scrollBar ? box->verticalScrollBar()->sizeHint().width() : 0;
  const int room = std::max(1, width - margins - bar);
  QTextOption option;
  option.setWrapMode(box->wordWrapMode());
  int lines = 0;
  for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
    QTextLayout layout(paragraph, box->font());
    layout.setTextOption(option);
    layout.beginLayout();
    int n = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(room);
      ++n;
    }
    layout.endLayout();
    lines += std::max(1, n);
  }
  // The margin below the last line too, and a pixel: a box that shows all of
  // its text so scrolls no further.
  return static_cast<int>(std::ceil(lines * BoxLineHeight(box))) + BoxChrome(box) +
         static_cast<int>(box->document()->documentMargin()) + 1;
}

int WholeLinesHeight(const QPlainTextEdit* box, int height) {
  const qreal line = BoxLineHeight(box);
  const int chrome = BoxChrome(box);
  const int lines = std::max(1, static_cast<int>(std::floor((height - chrome) / line)));
  return chrome + static_cast<int>(std::ceil(lines * line));
}

}  // namespace trovalin
