// A bare Qt main window, the yardstick of the program's start-up: the least
// that any Qt program built with the same Qt takes to show a window.
#include <QApplication>
#include <QMainWindow>

#include "FirstPaint.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.show();
  return QApplication::exec();
}
