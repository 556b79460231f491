#include "ui/TextBoxWidth.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>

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

}  // namespace trovalin
