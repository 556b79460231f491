#pragma once
// A window unloaded while a message box stands over it: the box is the
// window's child, as the program's boxes over the active window are, and may
// be on the stack of a handler of the window. The window must stay until the
// box has closed and its handler has returned.
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace trovalin::test {

struct UnderABox {
  bool keptAsItUnloads = false;
  bool keptWhileTheBoxWaits = false;
  bool keptUntilTheHandlerReturns = false;
};

// Runs `unload` inside the loop of a box over `window`, lets that loop turn
// twice and closes the box, all from a loop of its own that it leaves once
// the box's handler has returned.
inline UnderABox UnloadUnderABoxOver(QWidget* window, const std::function<void()>& unload) {
  QPointer<QWidget> kept(window);
  UnderABox seen;
  QEventLoop program;
  QTimer::singleShot(0, [&] {
    QPointer<QMessageBox> box =
        new QMessageBox(QMessageBox::Information, "Trovalin", "A question.", QMessageBox::Ok, window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QTimer::singleShot(0, box, [&] {
      unload();
      seen.keptAsItUnloads = !kept.isNull();
      QTimer::singleShot(0, box, [&] {
        QTimer::singleShot(0, box, [&] {
          seen.keptWhileTheBoxWaits = !kept.isNull();
          box->accept();
        });
      });
    });
    box->exec();
    seen.keptUntilTheHandlerReturns = !kept.isNull();
    QTimer::singleShot(0, &program, [&] { program.quit(); });
  });
  program.exec();
  return seen;
}

}  // namespace trovalin::test
