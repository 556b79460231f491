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
  int loopLevel = 1;  // the loop whose turn it waits for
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

// Work waiting for its loop to turn. Qt's deferred delete alone will not do:
// it waits for the handler that asked for it by comparing the depth of event
// handlers with the depth of event loops as one number, and so also comes
// inside a dialog that an outer handler of the same event opens, or in a pass
// of events that an outer handler asks for while it computes. Either would
// delete a window under a handler that still uses it.
std::vector<PendingPtr>& WaitingWork() {
  static std::vector<PendingPtr> waiting;
  return waiting;
}

// Watches the loops turn. A loop about to wait for more events has no handler
// of its own on the stack: the work waiting for that loop, or for one it runs
// inside, is done there.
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
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [] { LoopTurns(); });
  }
  static void LoopTurns() {
    std::vector<PendingPtr>& waiting = WaitingWork();
    if (waiting.empty()) return;
    const int level = CurrentLoopLevel();
    // Taken out first: the work may post more.
    const auto due = std::stable_partition(waiting.begin(), waiting.end(),
                                           [level](const PendingPtr& w) { return w->loopLevel < level; });
    const std::vector<PendingPtr> now(due, waiting.end());
    waiting.erase(due, waiting.end());
    for (const PendingPtr& work : now) Carry(work);
  }
};

// Carries work posted while no loop runs, or by code that then leaves every
// loop (a test between two loops): an explicit pass of deferred deletes there
// does it. Inside a loop the work waits for its turn alone.
class DeferredAction : public QObject {
 public:
  explicit DeferredAction(PendingPtr work) : work_(std::move(work)) {}
  ~DeferredAction() override {
    if (CurrentLoopLevel() == 0) Carry(work_);
  }

 private:
  PendingPtr work_;
};

// Defers `action` until a loop at `loopLevel` or further out turns.
void Defer(std::function<void()> action, int loopLevel) {
  auto work = std::make_shared<Pending>();
  work->action = std::move(action);
  if (QCoreApplication::instance() == nullptr) {
    Carry(work);
    return;
  }
  work->loopLevel = loopLevel;
  WaitingWork().push_back(work);
  LoopWatcher::Watch();
  (new DeferredAction(work))->deleteLater();
}

}  // namespace

void RunAfterHandlerReturns(std::function<void()> action) {
  // Before the event loop starts, the first loop to run is the one to wait for.
  Defer(std::move(action), std::max(1, CurrentLoopLevel()));
}

void DeleteAfterHandlerReturns(QObject* object) {
  if (object == nullptr) return;
  QPointer<QObject> target(object);
  // Only the outermost loop has no handler of any window under it. A nested
  // loop is a dialog's, and the handler that opened it may belong to the
  // object, or the dialog itself may be the object's child on that handler's
  // stack (a message box over the window): deleting the object there would
  // delete what the handler still uses.
  Defer([target] { delete target.data(); }, 1);
}

void UnloadWindow(QWidget* window) {
  if (window == nullptr) return;
  window->hide();
  DeleteAfterHandlerReturns(window);
}

}  // namespace trovalin
