#include "shell/Startup.h"

#include <dlfcn.h>

#include <QApplication>
#include <QLabel>
#include <QDir>
#include <QLocale>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "hydraulics/Tailwater.h"
#include "model/AppState.h"
#include "model/CommandLine.h"
#include "model/Document.h"
#include "model/DocumentRules.h"
#include "model/FlumeFileIO.h"
#include "model/GlobalTables.h"
#include "model/UndoStack.h"
#include "model/Units.h"
#include "model/AppSettings.h"
#include "platform/FileFailure.h"
#include "platform/EndRequests.h"
#include "platform/HelpFile.h"
#include "model/Installation.h"
#include "platform/Settings.h"
#include "platform/ShellText.h"
#include "shell/DocumentCommands.h"
#include "shell/MDIForm1.h"
#include "ui/AfterHandler.h"
#include "ui/HelpCommands.h"
#include "ui/QtUserInterface.h"
#include "shell/SplashForm.h"
#include "ui/ErrorReporter.h"
#include "ui/LoadedWindows.h"
#include "platform/gui/HelpViewer.h"

#ifndef TROVALIN_QT_BUILD_VERSION
#error "the build names the Qt version the program is built for"
#endif
#ifndef TROVALIN_INSTALLED_DATA_FOLDER
#error "the build names the installed program's data folder, from the program's own"
#endif

namespace trovalin {

namespace {

struct Program {
  std::unique_ptr<QtUserInterface> host;
  std::unique_ptr<MDIForm1> main;
  std::string programFolder;
};

// Never destroyed by the exit handlers: a library that calls exit() (Qt's
// window system plugins do when the display goes) must not have the windows
// destroyed after their display, and no window outlives the application
// object otherwise (EndProgram releases them before it goes).
Program& TheProgram() {
  static Program* p = new Program;
  return *p;
}

// The settings of the session are held from the moment they are loaded until
// EndProgram: an end that does not pass through the main window writes them.
bool settingsHeld = false;

std::string CurrentFolder() { return WithTrailingSlash(QDir::currentPath().toStdString()); }

// The shared object that holds qVersion, as the system loader found it.
std::optional<std::string> LoadedQtCoreLibrary() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&qVersion), &info) != 0 && info.dli_fname != nullptr) {
    return std::string(info.dli_fname);
  }
  return std::nullopt;
}

// The installation file's version: the "Version" key of its [Installation]
// section.
std::optional<FileVersion> InstallationFileVersion(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  for (const SettingPair& p : IniDocument::Parse(text.str()).Pairs("Installation")) {
    if (p.Key == "Version") return ParseFileVersion(p.Value);
  }
  return std::nullopt;
}

// Every window but the main window, the last loaded first.
void UnloadOtherWindows(QWidget* main) {
  UnloadLoadedWindows([main](const QWidget* w) { return w == main; });
}

// The user ended the program in the error box of a failure during start-up:
// whatever is still up goes, and start-up stops.
bool EndedInTheErrorBox() {
  if (!ProgramExitRequested()) return false;
  Program& p = TheProgram();
  if (p.main && p.main->isVisible()) p.main->close();
  UnloadOtherWindows(nullptr);
  return true;
}

// The first step of every ordinary end: the settings are written (a wizard
// still open gives back the display choices its first step hid). A failure is
// told in a box, or on stderr where nobody is there to answer one.
void WriteSettingsAtTheEnd(bool inABox) {
  CallHook(DocWindows().GiveBackWizardDisplayChoices);
  const SettingsStore store = UserSettingsStore();
  if (const FileFailure f = WriteAppSettings(Settings().SaveSettingsOnExit, store)) {
    const std::string told = SettingsNotSavedMessage(store.Path(), f, true);
    if (inABox) {
      ReportFileError(FileAction::Save, told);
    } else {
      std::fprintf(stderr, "%s\n", told.c_str());
    }
  }
}

// Qt's window system plugins end the program with exit() when the connection
// to the display breaks ("The X11 connection broke"), from inside the event
// loop, with no event or signal before. This exit handler is the one place
// that runs then: no window can be asked any more, so the settings are
// written as at Exit and a changed flume is left as it is on disk. It runs
// before the destructors of the statics the settings use, which were all made
// before it was registered.
void EndedWithoutTheMainWindow() {
  if (!settingsHeld) return;
  settingsHeld = false;
  WriteSettingsAtTheEnd(false);
  std::string told = "Trovalin ends: the connection to its display is lost. The settings are written.";
  FlumeDocument& d = Document();
  if (d.FlumeOpen && (d.FlumeModified || FlumeChangedSinceSaved(d)))
    told += " The changes to " + d.CurrentFlumePath + " are not saved.";
  std::fprintf(stderr, "%s\n", told.c_str());
}

// From the moment the settings are loaded, an exit() of a library writes them.
void HoldTheSettings() {
  static const bool registered = [] {
    (void)Settings();
    (void)Document();
    (void)DocWindows();
    (void)UserSettingsStore();
    return std::atexit(EndedWithoutTheMainWindow) == 0;
  }();
  (void)registered;
  settingsHeld = true;
}

void EndAsExitEnds() {
  // A second signal while the save question of the first is up asks nothing more.
  static bool ending = false;
  if (ending) return;
  ending = true;
  if (MDIForm1* m = MainForm()) m->close();
  ending = false;
}

// From the end of start-up SIGTERM and SIGHUP end the program as Exit does,
// and the session manager's end of the session asks as Exit asks. (Until
// then the main window would refuse to close, and a signal ends the program
// at once, before anything of the session exists to be kept.)
void WatchTheDesktopsEnds(MDIForm1* main) {
  if (const int fd = CatchEndRequests(); fd >= 0) {
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, main);
    QObject::connect(notifier, &QSocketNotifier::activated, main, [] {
      if (TakeEndRequests().empty()) return;
      // Once the handler running now has returned, in the loop that runs
      // now: a dialog that is up goes with the other windows.
      RunAfterHandlerReturns(EndAsExitEnds);
    });
  }
  QObject::connect(qApp, &QGuiApplication::commitDataRequest, main, [](QSessionManager& manager) {
    const bool mayAsk = manager.allowsInteraction();
    if (!EndOfSession(mayAsk)) manager.cancel();
    if (mayAsk) manager.release();
  });
}

}  // namespace

StartupState& Startup() {
  static StartupState state;
  return state;
}

void GetWindowsDirectories() {
  HelpFolders folders = DefaultHelpFolders(std::string(), std::string());
  Startup().WindowsDirectory = WithTrailingSlash(folders.WindowsDirectory);
  Startup().SystemDirectory = WithTrailingSlash(folders.SystemDirectory);
}

LibraryFolders RequiredFileFolders(const std::string& programFolder) {
  return {WithTrailingSlash(programFolder), Startup().SystemDirectory, Startup().WindowsDirectory};
}

std::vector<RequiredFile> RequiredLibraries() {
  std::vector<RequiredFile> files;

  RequiredFile qt;
  qt.Name = "libQt6Core.so.6";
  qt.Minimum = ParseFileVersion(TROVALIN_QT_BUILD_VERSION).value_or(FileVersion{6, 0, 0, 0});
  qt.Locate = [] { return LoadedQtCoreLibrary(); };
  qt.ReadVersion = [](const std::string&) { return ParseFileVersion(qVersion()); };
  files.push_back(qt);

  RequiredFile config;
  config.Name = kInstallationConfigName;
  config.Minimum = kInstallationVersion;
  config.ReadVersion = InstallationFileVersion;
  files.push_back(config);
  return files;
}

int StartProgram(const std::vector<std::string>& arguments, const std::string& programFolder) {
  Program& p = TheProgram();
  ReportFileSizeLimitAsError();  // a full disk quota is a message, not the end
  p.programFolder = WithTrailingSlash(programFolder);
  if (!p.host) p.host = std::make_unique<QtUserInterface>();
  // A second start in one process (tests) begins afresh.
  p.main.reset();
  SetHost(p.host.get());
  ClearProgramExitRequest();
  StartupState& s = Startup();
  s.StartupDone = false;

  // 1, 2: caption and start folder.
  App().VersionCaption = MakeVersionTitle(kProgramVersion, "");
  App().LastFolder = CurrentFolder();
  // 3, 4: folders and required files; a failure ends the program here.
  GetWindowsDirectories();
  const LibraryFolders requiredFolders = RequiredFileFolders(p.programFolder);
  const auto exists = [](const std::string& f) { return FileExists(f); };
  if (!CheckRequiredLibraries(RequiredLibraries(), requiredFolders, exists, Host())) {
    UnloadOtherWindows(nullptr);
    return 1;
  }
  // The installation's values are those of the file the check found.
  LoadInstallationConfig(FindLibraryFile(kInstallationConfigName, requiredFolders, exists).value_or(""));
  RegisterProgramWindows();
  // 5: help file.
  HelpFolders helpFolders = DefaultHelpFolders(p.programFolder, CurrentFolder());
  FindHelpFile(helpFolders, Host());
  // 6: tables, with the user's decimal separator.
  QString point = QLocale::system().decimalPoint();
  InitGlobalTables(point.size() == 1 && point.at(0).unicode() < 128 ? point.at(0).toLatin1() : '.');
  // 7: undo, printer ratio and the default units.
  Undo().UndoEnabled = true;
  Settings().ActivePrinterRatio = 1;
  Units().LengthUnit = 0;
  Units().DischargeUnit = 0;
  Units().VelocityUnit = 0;
  SetUnitFactors(0, 0, 0);
  // 8: the main window.
  p.main = std::make_unique<MDIForm1>();
  LinkDocumentCommands();
  p.main->MDIForm_Load();
  // 9, 10: settings and recent files.
  p.main->LoadAppSettings();
  HoldTheSettings();
  p.main->ListRecentFiles(Settings().RecentFiles);
  // 11: the command line.
  const std::string line = CommandLineFromArguments(arguments);
  Document().CurrentFlumePath = GetCommandLineFlumeFile(line);
  // 12-14: the splash window, shown only when the command line is empty.
  AboutMode = false;
  SplashForm* splash = SplashForm::Instance();
  splash->VersionLabel->setText(QString::fromStdString(App().VersionCaption));
  if (line.empty()) {
    splash->ShowSplash();
    QApplication::processEvents();
  }
  if (EndedInTheErrorBox()) return 0;
  // 15: the flume of the command line, or the no-flume state.
  if (!Document().CurrentFlumePath.empty()) {
    bool ok = LoadFlumeFile(Document().CurrentFlumePath, ComputeTailwaterDepth, Host()) == FlumeLoadResult::Loaded;
    if (ok) p.main->mnuDims_Click();
    SetFlumeOpenState(ok, true);
  } else {
    SetFlumeOpenState(false, false);
  }
  if (EndedInTheErrorBox()) return 0;
  // 16.
  s.StartupDone = true;
  WatchTheDesktopsEnds(p.main.get());

  if (const char* quit = std::getenv(kQuitAfterStartupVariable); quit != nullptr && *quit != '\0') {
    QTimer::singleShot(0, p.main.get(), [] {
      Startup().ScriptedQuit = true;
      if (MDIForm1* m = MainForm()) m->close();
    });
  }
  return 0;
}

bool QueryUnloadMainForm() {
  // Before start-up is done only the error box's exit may close the window.
  if (!Startup().StartupDone && !ProgramExitRequested()) return false;
  // The settings are written before any window is asked, so a wizard still
  // open would store the profiles its first step hid as the user's choice.
  // A run that ends by itself has nobody to answer a box.
  WriteSettingsAtTheEnd(!Startup().ScriptedQuit);
  // The dimensions window's closing runs Close with its save question; a
  // flume that could not be saved after Yes keeps the program running.
  if (!mnuClose_Click()) return false;
  UnloadWindow(ReleaseHelpViewer());
  UnloadOtherWindows(MainForm());
  return true;
}

void LinkDocumentCommands() {
  Commands().QueryUnload = [] { return QueryUnloadMainForm(); };
}

bool EndOfSession(bool mayAsk) {
  MDIForm1* main = MainForm();
  if (main == nullptr || !Startup().StartupDone) return true;
  if (!mayAsk) {
    // Nobody may be asked: the settings are written and the flume stays as
    // it is, until the end that the manager sends next.
    WriteSettingsAtTheEnd(false);
    return true;
  }
  return main->close();
}

void EndProgram() {
  Program& p = TheProgram();
  settingsHeld = false;
  Commands().QueryUnload = nullptr;
  MainWindow() = MainWindowLink{};
  Undo().MenuChanged = nullptr;
  p.main.reset();  // and with it the watch on the signals' pipe
  ReleaseEndRequests();
  SetHost(nullptr);
  p.host.reset();
  Startup().StartupDone = false;
  Startup().ScriptedQuit = false;
}

int Main(const std::vector<std::string>& arguments) {
  int status = StartProgram(arguments, ProgramFilesFolder(QCoreApplication::applicationDirPath().toStdString(),
                                                         TROVALIN_INSTALLED_DATA_FOLDER));
  // No event loop for a program the user ended during start-up.
  if (status == 0 && !ProgramExitRequested()) status = QApplication::exec();
  EndProgram();
  return status;
}

}  // namespace trovalin
