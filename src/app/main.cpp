#include <QApplication>
#include <string>
#include <vector>

#include "shell/Startup.h"
#include "ui/AccessKeys.h"
#include "ui/WindowPlacement.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Trovalin");
  // The installed desktop entry: its name and icon go with the windows.
  QApplication::setDesktopFileName("trovalin");
  trovalin::InstallCommandFocus();
  trovalin::KeepWindowsOnScreen();
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return trovalin::Main(arguments);
}
