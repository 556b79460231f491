#pragma once
// What the user does in a window of the program on the window manager's
// display: types into a box, works in a modal window the command brought up,
// and where the keyboard then is.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMetaObject>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "shell/xcb/XServerFacts.h"
#include "support/gui/Eventually.h"
#include "support/gui/ModalAnswerer.h"

namespace trovalin::test {

// Key syms of the keys typed.
constexpr uint32_t kEscape = 0xff1b, kTab = 0xff09;

// Clicks into the box and types the text over its whole text, as the user
// does; the focus stays in the box.
inline void TypeInto(QLineEdit* box, const QString& text) {
  box->setFocus(Qt::MouseFocusReason);
  QApplication::processEvents();
  box->selectAll();
  QTest::keyClicks(box, text);
}

// Runs `drive` once the modal window that `open` brings up is on the screen
// with the keyboard; `drive` closes it. The answers `drive` leaves waiting
// are for the windows that come over it, never for it. False when none came
// up.
inline bool InModalWindow(ModalAnswerer& answer, XServerFacts& x, const std::function<void()>& open,
                          const std::function<void(QDialog*)>& drive) {
  bool came = false;
  answer.Act([&](QWidget* w) {
    came = true;
    auto* d = qobject_cast<QDialog*>(w);
    answer.PassOver(w);
    QTimer::singleShot(0, w, [&, d] {
      if (d == nullptr) return;
      EXPECT_TRUE(QTest::qWaitForWindowActive(d, kEventuallyMs));
      EXPECT_TRUE(x.WindowManagerCaughtUp());
      drive(d);
      if (d->isVisible()) QMetaObject::invokeMethod(d, "reject", Qt::QueuedConnection);
    });
  });
  open();
  return came;
}

// The program has the keyboard where `window` keeps its focus: Qt's view and
// the X server's.
inline bool KeyboardIn(XServerFacts& x, QWidget* window) {
  return QTest::qWaitFor(
      [&] {
        QWidget* focus = QApplication::focusWidget();
        return QApplication::activeWindow() == window && focus != nullptr && focus->window() == window &&
               x.InputFocus() == window->winId();
      },
      kEventuallyMs);
}

}  // namespace trovalin::test
