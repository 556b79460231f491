// Start-up and shut-down: the built program run as a subprocess with a flume
// on its command line, and the start-up routine run in this process where its
// messages can be answered.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QAction>
#include <QPushButton>
#include <QLineEdit>
#include <QLabel>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "hydraulics/Tailwater.h"
#include "model/AppState.h"
#include "model/Document.h"
#include "model/FlumeFileIO.h"
#include "model/GlobalTables.h"
#include "model/Units.h"
#include "model/ShellMessages.h"
#include "model/Installation.h"
#include "platform/ShellText.h"
#include "model/PathText.h"
#include "model/AppSettings.h"
#include "platform/Settings.h"
#include "shell/DocumentCommands.h"
#include "shell/MDIForm1.h"
#include "shell/Startup.h"
#include "platform/CheckedMath.h"
#include "shell/SplashForm.h"
#include "ui/ErrorReporter.h"
#include "support/ChildProcess.h"
#include "support/FlumeFile.h"
#include "support/SmallFileSystem.h"
#include "support/gui/ModalAnswerer.h"
#include "support/gui/Eventually.h"

using namespace trovalin;
using trovalin::test::ModalAnswerer;
using trovalin::test::WriteFlume;

namespace {

QByteArray FileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs the program on `flume` as a script does: it ends by itself as soon
// as start-up is done. False when it did not end within a minute.
bool RunScripted(const QString& flume, const QString& configFolder, QProcess& program) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("XDG_CONFIG_HOME", configFolder);
  env.insert(kQuitAfterStartupVariable, "1");
  program.setProcessEnvironment(env);
  program.start(TROVALIN_PROGRAM_PATH, {flume});
  if (program.waitForFinished(60000)) return true;
  program.kill();
  program.waitForFinished();
  return false;
}

// Points the settings store at a folder of the test's own for its lifetime.
class ConfigFolder {
 public:
  ConfigFolder() : old_(qgetenv("XDG_CONFIG_HOME")) { qputenv("XDG_CONFIG_HOME", dir_.path().toLocal8Bit()); }
  ~ConfigFolder() { qputenv("XDG_CONFIG_HOME", old_); }
  QString Path() const { return dir_.path(); }
  QString IniPath() const { return dir_.filePath("Trovalin/Trovalin.ini"); }

 private:
  QTemporaryDir dir_;
  QByteArray old_;
};

#ifdef TROVALIN_PROGRAM_PATH
TEST(StartupProgram, AFlumeOnTheCommandLineOpensAndHeadsTheRecentFiles) {
  QTemporaryDir base;
  ASSERT_TRUE(QDir(base.path()).mkpath("my  flumes dir"));
  const QString flume = base.filePath("my  flumes dir/a.FLM");
  WriteFlume(flume.toStdString());
  const QString other = base.filePath("b.flm");
  WriteFlume(other.toStdString());

  QTemporaryDir config;
  QDir(config.path()).mkpath("Trovalin");
  {
    QFile ini(config.filePath("Trovalin/Trovalin.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(("[Startup]\nRecentFile1=" + other.toStdString() + "\nSaveSettingsOnExit=False\n").c_str());
  }

  QProcess program;
  ASSERT_TRUE(RunScripted(flume, config.path(), program)) << "the program did not end by itself";
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();

  std::vector<SettingPair> pairs = SettingsStore(config.filePath("Trovalin/Trovalin.ini").toStdString())
                                       .GetAllSettings("Startup");
  auto value = [&](const std::string& key) {
    for (const SettingPair& p : pairs)
      if (p.Key == key) return p.Value;
    return std::string("(none)");
  };
  // Only a flume that opened is listed; the one listed before moves down.
  EXPECT_EQ(value("RecentFile1"), flume.toStdString());
  EXPECT_EQ(value("RecentFile2"), other.toStdString());
  EXPECT_EQ(value("SaveSettingsOnExit"), "False");
}

// Nobody answers the save question of a scripted run: it is answered No.
TEST(StartupProgram, AScriptedRunEndsWithoutSavingAFlumeThatChangedOnOpening) {
  QTemporaryDir base;
  const QString flume = base.filePath("changed.Flm");
  WriteFlume(flume.toStdString(), true);
  const QByteArray before = FileBytes(flume);
  ASSERT_FALSE(before.isEmpty());
  QTemporaryDir config;
  QProcess program;
  ASSERT_TRUE(RunScripted(flume, config.path(), program)) << "the program waited for an answer";
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
  EXPECT_EQ(FileBytes(flume), before);
  EXPECT_EQ(QDir(base.path()).entryList(QDir::Files), QStringList{"changed.Flm"});
}

// A system shut-down, kill or a service stop (SIGTERM), or the terminal that
// goes (SIGHUP), end the program as Exit does: the settings of the session are
// written (the flume opened heads the recent files) and the status is 0.
TEST(StartupProgram, SigtermAndSighupEndTheProgramAsExitDoes) {
  QTemporaryDir base;
  const QString flume = base.filePath("kept.flm");
  WriteFlume(flume.toStdString());
  for (const int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGHUP");
    QTemporaryDir config;
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", config.path());
    program.setProcessEnvironment(env);
    program.start(TROVALIN_PROGRAM_PATH, {flume});
    ASSERT_TRUE(program.waitForStarted());
    // The program catches the signals from the end of its start-up.
    const bool caught = QTest::qWaitFor([&] { return test::CatchesSignal(program.processId(), SIGTERM); }, test::kEventuallyMs);
    if (caught) ::kill(static_cast<pid_t>(program.processId()), signal);
    if (!caught || !program.waitForFinished(60000)) {
      program.kill();
      program.waitForFinished();
      FAIL() << "the program did not end by the signal";
    }
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    const std::vector<SettingPair> pairs =
        SettingsStore(config.filePath("Trovalin/Trovalin.ini").toStdString()).GetAllSettings("Startup");
    std::string recent = "(none)";
    for (const SettingPair& p : pairs)
      if (p.Key == "RecentFile1") recent = p.Value;
    EXPECT_EQ(recent, flume.toStdString());
  }
}
#endif

// Yes to the save question, noting whether the settings file was there when
// it came; Ok to the message of the save that fails (the file is titled: Yes
// saves to it).
void AnswerYesAndOkToTheFailedSave(ModalAnswerer& answerer, const QString& ini, bool& settingsWrittenFirst) {
  answerer.Act([&settingsWrittenFirst, ini](QWidget* w) {
    settingsWrittenFirst = QFile::exists(ini);
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    box->button(QMessageBox::Yes)->click();
  });
  answerer.Act([](QWidget* w) {
    if (auto* box = qobject_cast<QMessageBox*>(w)) box->button(QMessageBox::Ok)->click();
  });
}

class StartupInProcess : public ::testing::Test {
 protected:
  void TearDown() override {
    Document().FlumeOpen = false;
    EndProgram();
    InitGlobalTables('.');
  }
  // The program's folder with the installation file of the given version
  // (none: no file).
  QString ProgramFolder(const char* version) {
    QFile help(programDir.filePath("Trovalin.Hlp"));
    EXPECT_TRUE(help.open(QIODevice::WriteOnly));
    help.write("<html><body><h2><a name=\"1\"></a>Contents</h2><p>Help.</p></body></html>");
    if (version != nullptr) {
      QFile conf(programDir.filePath("Trovalin.conf"));
      EXPECT_TRUE(conf.open(QIODevice::WriteOnly));
      conf.write((std::string("[Installation]\nVersion=") + version + "\n").c_str());
    }
    return programDir.path();
  }
  QTemporaryDir programDir;
  ConfigFolder config;
};

TEST_F(StartupInProcess, AMissingRequiredFileEndsTheStartWritingNoSettings) {
  const std::string folder = ProgramFolder(nullptr).toStdString();
  ModalAnswerer answerer;
  answerer.AnswerMessage(QMessageBox::Ok);
  EXPECT_NE(StartProgram({}, folder), 0);
  ASSERT_EQ(answerer.texts.size(), 1);
  EXPECT_EQ(answerer.titles[0], "Trovalin error");
  EXPECT_EQ(answerer.texts[0].toStdString(),
            MissingRequiredFileMessage("Trovalin.conf", RequiredFileFolders(folder)));
  EXPECT_EQ(MainForm(), nullptr);
  EXPECT_FALSE(QFile::exists(config.IniPath()));
}

TEST_F(StartupInProcess, AnOutOfDateInstallationFileEndsTheStart) {
  const std::string folder = ProgramFolder("1.5.0.9").toStdString();
  ModalAnswerer answerer;
  answerer.AnswerMessage(QMessageBox::Ok);
  EXPECT_NE(StartProgram({}, folder), 0);
  ASSERT_EQ(answerer.texts.size(), 1);
  EXPECT_EQ(answerer.texts[0].toStdString(),
            "The library file " + folder + "/Trovalin.conf appears to be out of date.\n"
            "The file on this computer is version 1.05.9.\n"
            "Trovalin requires version 1.06.6.\n\n"
            "You may need to reinstall Trovalin.");
  EXPECT_FALSE(QFile::exists(config.IniPath()));
}

TEST_F(StartupInProcess, TheQtRuntimeIsFoundAndRecentEnough) {
  std::vector<RequiredFile> files = RequiredLibraries();
  ASSERT_FALSE(files.empty());
  const RequiredFile& qt = files.front();
  std::optional<std::string> path = qt.Locate();
  ASSERT_TRUE(path.has_value());
  EXPECT_NE(path->find("libQt6Core"), std::string::npos) << *path;
  EXPECT_EQ(ParseFileVersion(TROVALIN_QT_BUILD_VERSION), qt.Minimum);
  EXPECT_TRUE(VersionAtLeast(*qt.ReadVersion(*path), qt.Minimum));
}

TEST_F(StartupInProcess, ShutDownWritesSettingsBeforeAskingAndAFailedSaveKeepsTheProgram) {
  QTemporaryDir flumes;
  const std::string flume = flumes.filePath("c.flm").toStdString();
  WriteFlume(flume);
  const std::string folder = ProgramFolder("1.6.0.6").toStdString();

  ASSERT_EQ(StartProgram({flume}, folder), 0);
  ASSERT_NE(MainForm(), nullptr);
  EXPECT_TRUE(Startup().StartupDone);
  EXPECT_TRUE(Document().FlumeOpen);
  EXPECT_EQ(App().VersionCaption, "Trovalin32 - Version 1.06.0006 ");
  EXPECT_EQ(Settings().RecentFiles[1], flume);
  // The maximized dimensions window adds its own caption, as MDI frames do.
  EXPECT_EQ(MainForm()->windowTitle().toStdString(),
            "Trovalin32 - " + Document().CurrentFlume.FlumeName.Trimmed() + " - [Flume Dimensions]");
  MainForm()->resize(900, 600);
  test::SaveScreenshot(MainForm(), "startup_flume_open");

  // A changed flume: the settings are already written when the question comes.
  Document().CurrentFlume.SillHeight += 0.05f;
  bool settingsWrittenFirst = false;
  {
    ModalAnswerer answerer;
    AnswerYesAndOkToTheFailedSave(answerer, config.IniPath(), settingsWrittenFirst);
    QFile::remove(QString::fromStdString(flume));
    QDir().mkpath(QString::fromStdString(flume));  // a folder in place of the file: the save fails
    EXPECT_FALSE(MainForm()->close());
    EXPECT_EQ(answerer.texts.size(), 2);
    EXPECT_EQ(answerer.texts.value(0).toStdString(), "Save " + flume + "?");
  }
  EXPECT_TRUE(settingsWrittenFirst);
  EXPECT_TRUE(Document().FlumeOpen);
  EXPECT_NE(MainForm(), nullptr);

  // No: the program closes without saving.
  ModalAnswerer answerer;
  answerer.AnswerMessage(QMessageBox::No);
  EXPECT_TRUE(MainForm()->close());
  EXPECT_FALSE(Document().FlumeOpen);
}

// The settings are written before any window closes: a wizard still open
// gives back first the profiles its first step hid, so they are not stored
// as the user's choice.
TEST_F(StartupInProcess, ExitWithTheWizardOpenKeepsTheProfilesTheUserHad) {
  QTemporaryDir flumes;
  const std::string flume = flumes.filePath("w.flm").toStdString();
  WriteFlume(flume);
  ASSERT_EQ(StartProgram({flume}, ProgramFolder("1.6.0.6").toStdString()), 0);
  ASSERT_NE(MainForm(), nullptr);
  Settings().SaveSettingsOnExit = true;
  ASSERT_TRUE(Settings().ShowWSP(0) && Settings().ShowWSP(1));
  MainForm()->Item("mnuWizard")->trigger();
  ASSERT_FALSE(Settings().ShowWSP(0));
  ASSERT_FALSE(Settings().ShowWSP(1));

  ModalAnswerer answerer;
  answerer.AnswerMessage(QMessageBox::No);  // should a question come, nothing is saved
  EXPECT_TRUE(MainForm()->close());
  const std::vector<SettingPair> pairs = SettingsStore(config.IniPath().toStdString()).GetAllSettings("Startup");
  auto value = [&](const std::string& key) {
    for (const SettingPair& p : pairs)
      if (p.Key == key) return p.Value;
    return std::string("(none)");
  };
  EXPECT_EQ(value("ShowMaxWSP"), "True");
  EXPECT_EQ(value("ShowMinWSP"), "True");
}

// Settings that cannot be written as the program ends are told with the
// file's name and the reason; the old file stays as it was and the program
// ends all the same. The full disk is a small file system, which only the
// superuser may mount.
TEST_F(StartupInProcess, SettingsThatCannotBeWrittenAtExitAreToldAndTheProgramEnds) {
  const std::string folder = ProgramFolder("1.6.0.6").toStdString();
  const std::string ini = config.IniPath().toStdString();
  const std::string settings = config.Path().toStdString() + "/Trovalin";
  const QByteArray old = "[Startup]\nSaveSettingsOnExit=True\nLengthUnits=0\n";
  const struct {
    const char* what;
    bool needsRoot;
    std::function<void()> spoil;
    std::string reason;
  } cases[] = {
      {"a folder where the file should be", false,
       [&] {
         QFile::remove(config.IniPath());
         QDir().mkpath(config.IniPath());
       },
       std::strerror(EISDIR)},
      {"a full disk", true,
       [&] {
         QFile filler(QString::fromStdString(settings + "/filler"));
         ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
         const QByteArray block(4096, 'x');
         while (filler.write(block) == block.size() && filler.flush()) {
         }
       },
       std::strerror(ENOSPC)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needsRoot && ::geteuid() != 0) continue;
    QDir(QString::fromStdString(settings)).removeRecursively();
    QDir().mkpath(QString::fromStdString(settings));
    std::unique_ptr<test::SmallFileSystem> disk;
    if (c.needsRoot) {
      disk = std::make_unique<test::SmallFileSystem>(settings, 64);
      ASSERT_TRUE(disk->Mounted());
    }
    {
      QFile f(config.IniPath());
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(old);
    }
    ASSERT_EQ(StartProgram({}, folder), 0);
    ASSERT_NE(MainForm(), nullptr);
    c.spoil();
    Units().LengthUnit = 1;  // a change of this session, which cannot be kept

    ModalAnswerer answerer;
    answerer.AnswerMessage(QMessageBox::Ok, "SettingsNotSavedAtExit");
    EXPECT_TRUE(MainForm()->close());
    ASSERT_EQ(answerer.texts.size(), 1);
    EXPECT_EQ(answerer.titles[0], "Trovalin");
    EXPECT_EQ(answerer.texts[0].toStdString(),
              "File cannot be saved due to the following error:\n\nThe settings file " + ini +
                  " could not be written: " + c.reason +
                  ".\n\nNothing in it was changed: the settings of this session are lost, and Trovalin starts next "
                  "time with the settings saved before.");
    if (QFileInfo(config.IniPath()).isFile()) {
      EXPECT_EQ(FileBytes(config.IniPath()), old);
    }
    EndProgram();
  }
}

// SIGTERM, SIGHUP and the session manager's end of the session take the way
// of Exit: the settings are written first, a changed flume brings the save
// question, a save that fails after Yes keeps the program running (and the
// session manager is told to cancel the logout), No ends it with the flume
// not saved.
TEST_F(StartupInProcess, TheDesktopsEndsAskAsExitAsks) {
  const std::string folder = ProgramFolder("1.6.0.6").toStdString();
  const auto bySignal = [](int signal) {
    return [signal] {
      ::kill(::getpid(), signal);
      return true;
    };
  };
  const struct {
    const char* what;
    std::function<bool()> end;  // false: the end is to be cancelled
    bool answerWhenRefused;     // a signal cannot be answered
  } cases[] = {
      {"SIGTERM", bySignal(SIGTERM), true},
      {"SIGHUP", bySignal(SIGHUP), true},
      {"the end of the session", [] { return EndOfSession(true); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QFile::remove(config.IniPath());
    QTemporaryDir flumes;
    const std::string flume = flumes.filePath("c.flm").toStdString();
    WriteFlume(flume);
    ASSERT_EQ(StartProgram({flume}, folder), 0);
    ASSERT_NE(MainForm(), nullptr);
    Document().CurrentFlume.SillHeight += 0.05f;
    QFile::remove(QString::fromStdString(flume));
    QDir().mkpath(QString::fromStdString(flume));  // a folder in place of the file: the save fails
    {
      bool settingsWrittenFirst = false;
      ModalAnswerer answerer;
      AnswerYesAndOkToTheFailedSave(answerer, config.IniPath(), settingsWrittenFirst);
      EXPECT_EQ(c.end(), c.answerWhenRefused);
      ASSERT_TRUE(QTest::qWaitFor([&] { return answerer.Pending() == 0 && answerer.texts.size() == 2; }, test::kEventuallyMs));
      EXPECT_EQ(answerer.texts.value(0).toStdString(), "Save " + flume + "?");
      EXPECT_TRUE(settingsWrittenFirst);
      ASSERT_NE(MainForm(), nullptr);
      EXPECT_TRUE(MainForm()->isVisible());
      EXPECT_TRUE(Document().FlumeOpen);
    }
    QDir().rmdir(QString::fromStdString(flume));
    ModalAnswerer answerer;
    answerer.AnswerMessage(QMessageBox::No);
    EXPECT_TRUE(c.end());
    ASSERT_TRUE(QTest::qWaitFor([] { return !MainForm()->isVisible(); }, test::kEventuallyMs));
    EXPECT_EQ(answerer.texts.size(), 1);
    EXPECT_FALSE(Document().FlumeOpen);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(flume)));
    std::string recent = "(none)";
    for (const SettingPair& p : SettingsStore(config.IniPath().toStdString()).GetAllSettings("Startup"))
      if (p.Key == "RecentFile1") recent = p.Value;
    EXPECT_EQ(recent, flume);
    EndProgram();
  }

  // A session manager that lets nobody be asked: the settings are written,
  // the changed flume stays open and unsaved, and the program runs on.
  QFile::remove(config.IniPath());
  QTemporaryDir flumes;
  const std::string flume = flumes.filePath("d.flm").toStdString();
  WriteFlume(flume);
  const QByteArray before = FileBytes(QString::fromStdString(flume));
  ASSERT_EQ(StartProgram({flume}, folder), 0);
  Document().CurrentFlume.SillHeight += 0.05f;
  ModalAnswerer answerer;
  EXPECT_TRUE(EndOfSession(false));
  EXPECT_TRUE(answerer.texts.isEmpty());
  EXPECT_TRUE(QFile::exists(config.IniPath()));
  EXPECT_TRUE(Document().FlumeOpen);
  EXPECT_TRUE(MainForm()->isVisible());
  EXPECT_EQ(FileBytes(QString::fromStdString(flume)), before);
}

TEST_F(StartupInProcess, TheMainWindowRefusesToCloseBeforeStartupIsDone) {
  Startup().StartupDone = false;
  EXPECT_FALSE(QueryUnloadMainForm());
  EXPECT_FALSE(QFile::exists(config.IniPath()));
}

// A failure trapped while the program starts: Cancel in the error box ends the
// program even though start-up is not done, and no event loop follows.
TEST_F(StartupInProcess, CancelInTheErrorBoxDuringStartupEndsTheProgram) {
  const std::string folder = ProgramFolder("1.6.0.6").toStdString();
  QString boxText;
  ModalAnswerer answerer;
  answerer.Act([&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    boxText = box->text();
    box->button(QMessageBox::Cancel)->click();
  });
  // The failure comes while the splash window is up and start-up goes on.
  QTimer::singleShot(0, [] { ReportTrappedError("Form_Load", PlatformError(5, "Invalid procedure call")); });
  EXPECT_EQ(StartProgram({}, folder), 0);
  EXPECT_EQ(answerer.Pending(), 0);
  EXPECT_TRUE(boxText.startsWith("The following error was trapped by the Form_Load error handler:"));
  EXPECT_TRUE(ProgramExitRequested());
  EXPECT_FALSE(Startup().StartupDone);
  ASSERT_NE(MainForm(), nullptr);
  EXPECT_FALSE(MainForm()->isVisible());
  EXPECT_FALSE(SplashForm::Instance()->isVisible());
  ClearProgramExitRequest();
}

// Makes `folder` the current folder for its lifetime, as the shell a user
// starts the program from does.
class CurrentFolder {
 public:
  explicit CurrentFolder(const QString& folder) : old_(QDir::currentPath()) { EXPECT_TRUE(QDir::setCurrent(folder)); }
  ~CurrentFolder() { QDir::setCurrent(old_); }

 private:
  QString old_;
};

// A flume named on the command line from the current folder ("trovalin
// canal.flm", as scripts/run canal.flm passes it) is held by its full path:
// the caption, the recent files in the settings file and the start folder of
// the file dialogs show it, so File > 1, chosen later in a program started
// from another folder with a canal.flm of its own, opens the first one.
TEST_F(StartupInProcess, AFlumeNamedFromTheCurrentFolderIsHeldByItsFullPath) {
  QTemporaryDir base;
  ASSERT_TRUE(QDir(base.path()).mkpath("a/sub"));
  ASSERT_TRUE(QDir(base.path()).mkpath("b/sub"));
  WriteFlume(base.filePath("a/canal.flm").toStdString(), false, "The canal of folder a");
  WriteFlume(base.filePath("b/canal.flm").toStdString(), false, "The canal of folder b");
  const std::string folder = ProgramFolder("1.6.0.6").toStdString();

  std::string full;
  {
    CurrentFolder inA(base.filePath("a"));
    full = QDir::current().absoluteFilePath("canal.flm").toStdString();
    ASSERT_EQ(StartProgram({"./sub/../canal.flm"}, folder), 0);
    ASSERT_TRUE(Document().FlumeOpen);
    EXPECT_EQ(Document().CurrentFlumePath, full);
    EXPECT_EQ(Document().CurrentFlume.Description.Trimmed(), "The canal of folder a");
    EXPECT_EQ(Document().CurrentFlume.FlumeName.Trimmed(), AbbreviatePath(full, 60));
    EXPECT_EQ(MainForm()->windowTitle().toStdString(),
              "Trovalin32 - " + AbbreviatePath(full, 60) + " - [Flume Dimensions]");
    EXPECT_EQ(App().LastFolder, ExtractDirectory(full));
    EXPECT_EQ(Settings().RecentFiles[1], full);
    ModalAnswerer answerer;
    answerer.AnswerMessage(QMessageBox::No);  // should a question come, nothing is saved
    ASSERT_TRUE(MainForm()->close());
    EndProgram();
  }
  const std::vector<SettingPair> pairs = SettingsStore(config.IniPath().toStdString()).GetAllSettings("Startup");
  std::string stored = "(none)";
  for (const SettingPair& p : pairs)
    if (p.Key == "RecentFile1") stored = p.Value;
  EXPECT_EQ(stored, full);

  CurrentFolder inB(base.filePath("b"));
  ASSERT_EQ(StartProgram({}, folder), 0);
  // The window system activates the splash in its own time.
  ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }, test::kEventuallyMs));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);  // the splash goes
  QAction* first = MainForm()->Item("mnuRecent_1");
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(first->text().toStdString(), "&1 " + full);
  first->trigger();
  ASSERT_TRUE(Document().FlumeOpen);
  EXPECT_EQ(Document().CurrentFlumePath, full);
  EXPECT_EQ(Document().CurrentFlume.Description.Trimmed(), "The canal of folder a");
}

// The installation's values come from the Trovalin.conf that the check of the
// required files found, wherever it found it: one in the user's data folder
// fills the error box's contact and the about box's links and credits.
TEST_F(StartupInProcess, TheInstallationsValuesComeFromTheFileTheCheckFound) {
  const std::string folder = ProgramFolder(nullptr).toStdString();  // none beside the program
  QTemporaryDir dataHome;
  ASSERT_TRUE(QDir(dataHome.path()).mkpath("Trovalin"));
  {
    QFile conf(dataHome.filePath("Trovalin/Trovalin.conf"));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write("[Support]\nContact=The canal authority\nContact=help@canal.example.net\n"
               "WebAddress=https://canal.example.net/get/\n"
               "[About]\nLink1Text=canal.example.net\nLink1Address=https://canal.example.net/\n"
               "Credit2=Site calibration by the canal authority\n"
               "[Installation]\nVersion=1.6.0.6\n");
  }
  const QByteArray oldDataHome = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
  const int status = StartProgram({"no flume"}, folder);
  qputenv("XDG_DATA_HOME", oldDataHome);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(App().SupportContact, "The canal authority\nhelp@canal.example.net");
  EXPECT_EQ(App().ProductWebAddress, "https://canal.example.net/get/");

  // The about box is made of these; its Details box and the error box name the contact.
  EXPECT_EQ(Installation().Links[1].Text, "canal.example.net");
  EXPECT_EQ(Installation().Links[1].Address, "https://canal.example.net/");
  EXPECT_EQ(Installation().Links[0].Text, "trovalin.example.org");  // left out of the file: built in
  EXPECT_EQ(Installation().Credits[2], "Site calibration by the canal authority");
  QStringList shown;
  {
    ModalAnswerer answerer;
    answerer.Act([&](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      ASSERT_NE(box, nullptr);
      shown << box->text();
      box->button(QMessageBox::Ok)->click();
    });
    ReportTrappedError("CmdPrint_Click", 5, "Invalid procedure call");
  }
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown[0].contains("please contact The canal authority\nhelp@canal.example.net"))
      << shown[0].toStdString();
  const std::string details = AboutDetailsMessage();
  EXPECT_NE(details.find("The canal authority\nhelp@canal.example.net"), std::string::npos) << details;
  EXPECT_NE(details.find("https://canal.example.net/get/"), std::string::npos) << details;
}

// The start-up splash stands over the main window and has the focus: the
// user's first key, wherever the program sends it, closes it.
TEST_F(StartupInProcess, TheSplashStaysAboveTheMainWindowAndAKeyClosesIt) {
  const std::string folder = ProgramFolder("1.6.0.6").toStdString();
  ASSERT_EQ(StartProgram({}, folder), 0);
  SplashForm* splash = SplashForm::Instance();
  ASSERT_TRUE(splash->isVisible());
  ASSERT_NE(splash->windowHandle(), nullptr);
  EXPECT_EQ(splash->windowHandle()->transientParent(), MainForm()->windowHandle());
  // The window system activates it in its own time.
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == splash; }, test::kEventuallyMs));
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  EXPECT_EQ(focus->window(), splash);
  QTest::keyClick(focus, Qt::Key_X);
  EXPECT_FALSE(splash->isVisible());
}

}  // namespace
