#include "ui/AfterHandler.h"

#include <QObject>
#include <QWidget>
#include <exception>
#include <utility>

namespace trovalin {

namespace {

// Qt deletes a deferred-delete object only when the loop level that asked for it
// is reached again; its destructor carries the work out.
class DeferredAction : public QObject {
 public:
  explicit DeferredAction(std::function<void()> action) : action_(std::move(action)) {}
  ~DeferredAction() override {
    if (!action_) return;
    try {
      action_();
    } catch (const std::exception&) {
      // The action reports its own failures; none may escape a destructor.
    }
  }

 private:
  std::function<void()> action_;
};

}  // namespace

void RunAfterHandlerReturns(std::function<void()> action) {
  (new DeferredAction(std::move(action)))->deleteLater();
}

}  // namespace trovalin

namespace trovalin {

void UnloadWindow(QWidget* window) {
  if (window == nullptr) return;
  window->hide();
  window->deleteLater();
}

}  // namespace trovalin
