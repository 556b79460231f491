#include <QApplication>
#include <QDir>

#include "model/AppState.h"
#include "model/Document.h"
#include "model/GlobalTables.h"
#include "model/UserInterface.h"
#include "model/Units.h"
#include "platform/AppSettings.h"
#include "platform/HelpFile.h"
#include "shell/MDIForm1.h"
#include "shell/QtUserInterface.h"

using namespace trovalin;

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Trovalin");
  static QtUserInterface ui;
  SetHost(&ui);

  App().LastFolder = QDir::currentPath().toStdString();
  FindHelpFile(DefaultHelpFolders(QCoreApplication::applicationDirPath().toStdString(), App().LastFolder), Host());
  InitGlobalTables('.');
  SetUnitFactors(0, 0, 0);
  RegisterProgramWindows();

  MDIForm1 mainWindow;
  mainWindow.MDIForm_Load();
  mainWindow.LoadAppSettings();
  mainWindow.ListRecentFiles(Settings().RecentFiles);
  mainWindow.SetFlumeOpenState(false, false);
  return app.exec();
}
