#pragma once
// A label for a path or a flume name: a long text is shortened in the middle
// to the room the layout gives it, so both its start and its file name stay in
// view; the whole text is its tooltip.
#include <QLabel>
#include <QString>

namespace trovalin {

class MiddleElidedLabel : public QLabel {
 public:
  using QLabel::QLabel;
  // Trailing blanks (the padding of a fixed-width name) are no part of the text.
  void SetFullText(const QString& text);
  QString FullText() const { return full_; }
  QSize minimumSizeHint() const override;
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void Elide();
  QString full_;
};

}  // namespace trovalin
