#pragma once
// Watches for an event loop that waits on a hidden dialog: should a loop
// nested inside the one the watch was made in turn while the dialog is
// hidden, the watch notes it and ends that loop (showing and hiding a dialog
// ends its exec), so that the test goes on and fails instead of waiting for
// good.
#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <functional>
#include <utility>

namespace trovalin::test {

class HiddenDialogWatch {
 public:
  // `dialog` finds the dialog each time (null while there is none).
  explicit HiddenDialogWatch(std::function<QDialog*()> dialog)
      : dialog_(std::move(dialog)), level_(QThread::currentThread()->loopLevel()) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QPointer<QDialog> d = dialog_();
      if (d.isNull() || d->isVisible() || QThread::currentThread()->loopLevel() <= level_) return;
      waited_ = true;
      d->show();
      if (!d.isNull()) d->hide();
    });
    timer_.start(0);
  }
  bool Waited() const { return waited_; }

 private:
  std::function<QDialog*()> dialog_;
  int level_;
  bool waited_ = false;
  QTimer timer_;
};

}  // namespace trovalin::test
