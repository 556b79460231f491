#include <QApplication>
#include <QDir>

#include "model/Document.h"
#include "model/GlobalTables.h"
#include "model/UserInterface.h"
#include "model/Units.h"
#include "platform/HelpFile.h"
#include "shell/MDIForm1.h"

using namespace trovalin;

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Trovalin");

  FindHelpFile(DefaultHelpFolders(QCoreApplication::applicationDirPath().toStdString(), QDir::currentPath().toStdString()),
               Host());
  InitGlobalTables('.');
  SetUnitFactors(0, 0, 0);

  MDIForm1 mainWindow;
  mainWindow.MDIForm_Load();
  mainWindow.SetFlumeOpenState(false, false);
  return app.exec();
}
