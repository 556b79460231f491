/*
 * Keeps the whole text apart from what is shown and shortens it in the middle each time the text
 * is set or the label resizes, so the shown text always fits the label's current width.
 */
#include "shell/MiddleElidedLabel.h"

#include <algorithm>

namespace trovalin {

void MiddleElidedLabel::SetFullText(const QString& text) {
  qsizetype end = text.size();
  while (end > 0 && text.at(end - 1) == QLatin1Char(' ')) --end;
  full_ = text.left(end);
  setToolTip(full_);
  Elide();
}

QSize MiddleElidedLabel::minimumSizeHint() const {
  return {fontMetrics().averageCharWidth() * 12, QLabel::minimumSizeHint().height()};
}

QSize MiddleElidedLabel::sizeHint() const {
  return {fontMetrics().horizontalAdvance(full_), QLabel::sizeHint().height()};
}

void MiddleElidedLabel::resizeEvent(QResizeEvent* e) {
  QLabel::resizeEvent(e);
  Elide();
}

void MiddleElidedLabel::Elide() {
  setText(fontMetrics().elidedText(full_, Qt::ElideMiddle, std::max(0, contentsRect().width())));
}

}  // namespace trovalin
