/*
 * A timer polls the active modal widget every 20 ms and hands each new, visible one to the oldest
 * queued answer, after recording a message box's text and title. last_ holds the widget just
 * answered so later polls skip it. A hide filter installed on it clears last_, so the same dialog
 * shown again is answered again. Screenshots go to the folder the environment names, or nowhere.
 */
#include "support/gui/ModalAnswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QInputDialog>
#include <QLineEdit>

#include <gtest/gtest.h>
#include <QPixmap>
#include <QTimer>

namespace trovalin::test {
namespace {

class HideWatcher : public QObject {
 public:
  explicit HideWatcher(std::function<void(QObject*)> hidden) : hidden_(std::move(hidden)) {}
  // Returning false lets the hide event still reach the widget; the filter only watches.
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::Hide) hidden_(watched);
    return false;
  }

 private:
  std::function<void(QObject*)> hidden_;
};

}  // namespace

ModalAnswerer::ModalAnswerer()
    : timer_(new QTimer), hideWatcher_(new HideWatcher([this](QObject* w) {
        if (w == last_) last_ = nullptr;
      })) {
  QObject::connect(timer_, &QTimer::timeout, [this] { Poll(); });
  timer_->start(20);
}

ModalAnswerer::~ModalAnswerer() {
  timer_->stop();
  delete timer_;
  delete hideWatcher_;
}

void ModalAnswerer::AnswerMessage(QMessageBox::StandardButton button, const QString& picture) {
  actions_.push_back([button, picture](QWidget* w) {
    if (auto* box = qobject_cast<QMessageBox*>(w)) {
      if (!picture.isEmpty()) SaveScreenshot(box, picture);
      // A box without that button still leaves its loop through done, with the button's value as
      // result.
      if (QAbstractButton* b = box->button(button)) {
        b->click();
        return;
      }
      box->done(button);
    } else if (auto* d = qobject_cast<QDialog*>(w)) {
      d->reject();
    }
  });
}

void ModalAnswerer::AnswerInput(const char* typed, InputSeen& seen) {
  // `seen` is captured by reference, so it must outlive the answer's use.
  actions_.push_back([typed, &seen](QWidget* w) {
    auto* d = qobject_cast<QInputDialog*>(w);
    if (d == nullptr) {
      ADD_FAILURE() << "expected an input box";
      return;
    }
    auto* edit = d->findChild<QLineEdit*>();
    seen = {d->labelText(), d->windowTitle(), d->textValue(), d->pos(), d->frameGeometry(),
            edit != nullptr ? edit->width() : 0};
    if (typed == nullptr) {
      d->reject();
    } else {
      d->setTextValue(typed);
      d->accept();
    }
  });
}

void ModalAnswerer::Act(std::function<void(QWidget*)> action) { actions_.push_back(std::move(action)); }

void ModalAnswerer::Poll() {
  QWidget* w = QApplication::activeModalWidget();
  // With no answer queued, the widget is not marked as seen, so a later queued answer still
  // reaches it.
  if (w == nullptr || w == last_ || w == passOver_ || actions_.empty()) {
    if (w == nullptr) last_ = nullptr;
    return;
  }
  // A widget not yet shown is tried again on the next tick.
  if (!w->isVisible()) return;
  last_ = w;
  w->installEventFilter(hideWatcher_);
  if (auto* box = qobject_cast<QMessageBox*>(w)) {
    texts << box->text();
    titles << box->windowTitle();
  }
  // The answer leaves the queue before it runs, so a modal widget it opens gets the next answer.
  auto action = actions_.front();
  actions_.erase(actions_.begin());
  action(w);
}

QString ShotsFolder() { return qEnvironmentVariable("TROVALIN_TEST_SHOTS"); }

namespace {
QString KeptPath(const QString& name) {
  // An unset folder gives an empty path, and callers then save nothing.
  if (ShotsFolder().isEmpty()) return {};
  QDir dir(ShotsFolder());
  dir.mkpath(".");
  return dir.filePath(name + ".png");
}
}  // namespace

QString SaveScreenshot(QWidget* w, const QString& name) {
  const QPixmap picture = w->grab();
  const QString path = KeptPath(name);
  if (!path.isEmpty()) picture.save(path);
  return path;
}

void KeepPicture(const QImage& picture, const QString& name) {
  const QString path = KeptPath(name);
  if (!path.isEmpty()) picture.save(path);
}

}  // namespace trovalin::test
