#pragma once
// Ends a program at the first paint of its main window: the time from its
// start to then is what a user waits before the program shows. The moment is
// told by a byte written to the file descriptor named in TROVALIN_FIRST_PAINT_FD,
// and the program ends at once, without its shut-down. A program that
// includes this header does so from the moment its application object is
// made, before anything of its own runs.
#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>
#include <QObject>
#include <cstdlib>
#include <unistd.h>

namespace trovalin::bench {

class FirstPaintWatch : public QObject {
 public:
  explicit FirstPaintWatch(int fd) : fd_(fd) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && qobject_cast<QMainWindow*>(watched) != nullptr) {
      const char painted = '1';
      if (::write(fd_, &painted, 1) != 1) std::_Exit(2);
      std::_Exit(0);
    }
    return false;
  }

 private:
  int fd_;
};

inline void WatchForTheFirstPaint() {
  const char* fd = std::getenv("TROVALIN_FIRST_PAINT_FD");
  if (fd == nullptr || *fd == '\0') return;
  qApp->installEventFilter(new FirstPaintWatch(std::atoi(fd)));
}

Q_COREAPP_STARTUP_FUNCTION(WatchForTheFirstPaint)

}  // namespace trovalin::bench
