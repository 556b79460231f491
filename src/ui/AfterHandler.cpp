#include "ui/AfterHandler.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

namespace trovalin {

namespace {

int CurrentLoopLevel() { return QThread::currentThread()->loopLevel(); }

// One piece of deferred work, carried out once.
struct Pending {
  std::function<void()> action;
  int loopLevel;          // the loop it waits for
  bool posted = false;    // a deferred delete carries it
  bool waiting = false;   // it waits in WaitingWork()
};
using PendingPtr = std::shared_ptr<Pending>;

void Carry(const PendingPtr& work) {
  if (!work->action) return;
  std::function<void()> action = std::move(work->action);
  work->action = nullptr;
  try {
    action();
  } catch (const std::exception&) {
    // The action reports its own failures; none may escape the event loop.
  }
}

void Post(const PendingPtr& work);

// Work whose deferred delete came while a dialog opened by its handler (or
// one opened after it) still ran its own event loop. Qt compares the depth of
// event handlers with the depth of event loops as one number, so a deep
// handler's deferred delete also comes inside a loop that an outer handler of
// the same event starts. Such work waits for the loop it was posted from.
std::vector<PendingPtr>& WaitingWork() {
  static std::vector<PendingPtr> waiting;
  return waiting;
}

// Watches the loops turn. A loop about to wait for more events has no handler
// of its own on the stack: the work waiting for it is done there. A pass of
// events that a handler asks for inside such a loop hands the work to Qt's
// deferred delete again, which waits for that handler to return.
class LoopWatcher : public QObject {
 public:
  static void Watch() {
    static QPointer<LoopWatcher> watcher;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(QCoreApplication::instance()->thread());
    if (dispatcher == nullptr || (watcher != nullptr && watcher->parent() == dispatcher)) return;
    watcher = new LoopWatcher(dispatcher);
  }

 private:
  explicit LoopWatcher(QAbstractEventDispatcher* dispatcher) : QObject(dispatcher) {
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [] { LoopTurns(true); });
    connect(dispatcher, &QAbstractEventDispatcher::awake, this, [] { LoopTurns(false); });
  }
  static void LoopTurns(bool idle) {
    std::vector<PendingPtr>& waiting = WaitingWork();
    if (waiting.empty()) return;
    const int level = CurrentLoopLevel();
    std::vector<PendingPtr> due;
    for (const PendingPtr& work : waiting) {
      if (work->action && work->loopLevel >= level) due.push_back(work);
    }
    if (idle) {
      waiting.erase(std::remove_if(waiting.begin(), waiting.end(),
                                   [level](const PendingPtr& w) { return !w->action || w->loopLevel >= level; }),
                    waiting.end());
      for (const PendingPtr& work : due) {
        work->waiting = false;
        Carry(work);
      }
    } else {
      for (const PendingPtr& work : due) Post(work);
    }
  }
};

// Qt deletes a deferred-delete object once the handler that asked for it has
// returned; its destructor carries the work out, unless that comes inside a
// loop started after the post, where the work waits for its own loop.
class DeferredAction : public QObject {
 public:
  explicit DeferredAction(PendingPtr work) : work_(std::move(work)) { work_->posted = true; }
  ~DeferredAction() override {
    work_->posted = false;
    if (!work_->action) return;
    if (CurrentLoopLevel() <= work_->loopLevel || QCoreApplication::instance() == nullptr) {
      Carry(work_);
      return;
    }
    if (!work_->waiting) {
      work_->waiting = true;
      WaitingWork().push_back(work_);
    }
    LoopWatcher::Watch();
  }

 private:
  PendingPtr work_;
};

void Post(const PendingPtr& work) {
  if (work->posted) return;
  (new DeferredAction(work))->deleteLater();
}

}  // namespace

void RunAfterHandlerReturns(std::function<void()> action) {
  auto work = std::make_shared<Pending>();
  work->action = std::move(action);
  // Before the event loop starts, the first loop to run is the one to wait for.
  work->loopLevel = std::max(1, CurrentLoopLevel());
  Post(work);
}

void DeleteAfterHandlerReturns(QObject* object) {
  if (object == nullptr) return;
  QPointer<QObject> target(object);
  RunAfterHandlerReturns([target] { delete target.data(); });
}

void UnloadWindow(QWidget* window) {
  if (window == nullptr) return;
  window->hide();
  DeleteAfterHandlerReturns(window);
}

}  // namespace trovalin
