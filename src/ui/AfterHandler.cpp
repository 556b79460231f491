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

// Work whose deferred delete has come, waiting for its loop to turn. Qt's
// deferred delete waits for the handler that asked for it by comparing the
// depth of event handlers with the depth of event loops as one number: it also
// comes inside a dialog that an outer handler of the same event opens, or in a
// pass of events that an outer handler asks for while it computes. Either
// would delete a window under a handler that still uses it.
std::vector<PendingPtr>& WaitingWork() {
  static std::vector<PendingPtr> waiting;
  return waiting;
}

// Watches the loops turn. A loop about to wait for more events has no handler
// of its own on the stack: the work waiting for that loop, or for one it
// runs inside, is done there. With no loop running (before the program's
// loop starts) nothing waits for a turn: the work is done at the next pass.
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
  static void LoopTurns(bool turning) {
    std::vector<PendingPtr>& waiting = WaitingWork();
    if (waiting.empty()) return;
    const int level = CurrentLoopLevel();
    if (!turning && level > 0) return;
    std::vector<PendingPtr> due;
    for (const PendingPtr& work : waiting) {
      if (work->loopLevel >= level) due.push_back(work);
    }
    waiting.erase(std::remove_if(waiting.begin(), waiting.end(),
                                 [level](const PendingPtr& w) { return w->loopLevel >= level; }),
                  waiting.end());
    for (const PendingPtr& work : due) {
      work->waiting = false;
      Carry(work);
    }
  }
};

// Qt deletes a deferred-delete object once (by its measure) the handler that
// asked for it has returned; the work then waits for its loop's turn. With no
// loop running there is no turn to wait for.
class DeferredAction : public QObject {
 public:
  explicit DeferredAction(PendingPtr work) : work_(std::move(work)) { work_->posted = true; }
  ~DeferredAction() override {
    work_->posted = false;
    if (!work_->action) return;
    const int level = CurrentLoopLevel();
    if (level == 0 || QCoreApplication::instance() == nullptr) {
      Carry(work_);
      return;
    }
    // A loop left since the post takes its place: work posted in a dialog
    // that has closed waits for the loop the dialog ran in.
    work_->loopLevel = std::min(work_->loopLevel, level);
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
