#pragma once
// Answers every message box that comes up with OK while it lives, keeping
// their texts and whether the window `over` was up while each showed.
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

namespace trovalin::test {

class MessageWatch {
 public:
  explicit MessageWatch(QWidget* over) : over_(over) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr || !box->isVisible()) return;
      texts << box->text();
      if (over_ == nullptr || !over_->isVisible()) shownWithoutWindow = true;
      if (QApplication::activePopupWidget() != nullptr) shownUnderAMenu = true;
      box->accept();
    });
    timer_.start(20);
  }
  QStringList texts;
  bool shownWithoutWindow = false;
  bool shownUnderAMenu = false;

 private:
  QPointer<QWidget> over_;
  QTimer timer_;
};

}  // namespace trovalin::test
