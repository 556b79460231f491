#pragma once
// An object whose handler runs a given action on any event sent to it: a
// chain of them puts the action as many handlers deep as there are links.
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <functional>
#include <utility>

namespace trovalin::test {

class HandlerLevel : public QObject {
 public:
  explicit HandlerLevel(std::function<void()> action) : action_(std::move(action)) {}
  bool event(QEvent*) override {
    action_();
    return true;
  }

 private:
  std::function<void()> action_;
};

// Sends `target` an event, so that its handler runs one level deeper.
inline void SendTo(QObject* target) {
  QEvent e(QEvent::User);
  QCoreApplication::sendEvent(target, &e);
}

}  // namespace trovalin::test
