#pragma once
// The whole program started as a user starts it on a flume, in folders of its
// own, and what answers and closes its boxes meanwhile.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <QUrl>
#include <QWindow>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/Document.h"
#include "model/GlobalTables.h"
#include "shell/MDIForm1.h"
#include "shell/SplashForm.h"
#include "shell/Startup.h"
#include "ui/WindowHooks.h"

namespace trovalin::test {

// An environment variable set for the lifetime of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const QByteArray& value)
      : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
    qputenv(name, value);
  }
  ~ScopedEnv() {
    if (had_) qputenv(name_, old_);
    else qunsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  bool had_;
  QByteArray old_;
};

// Closes a dialog or menu as its Escape or close box does; one that refuses
// (a dialog that checks its boxes first) is hidden at the third try, which
// ends its event loop all the same.
inline void CloseWindow(QWidget* w, int tries = 0) {
  if (tries >= 2) {
    w->hide();
  } else if (auto* d = qobject_cast<QDialog*>(w)) {
    d->reject();
  } else {
    w->close();
  }
}

// Answers every modal box with OK (or closes it), noting its text.
class OkToEveryBox {
 public:
  OkToEveryBox() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* w = QApplication::activeModalWidget();
      if (w == nullptr || !w->isVisible()) return;
      auto* box = qobject_cast<QMessageBox*>(w);
      texts << (box != nullptr ? box->text() : QString(w->metaObject()->className()));
      tries_ = w == last_ ? tries_ + 1 : 0;
      last_ = w;
      if (box != nullptr && box->button(QMessageBox::Ok) != nullptr) box->button(QMessageBox::Ok)->click();
      else CloseWindow(w, tries_);
    });
    timer_.start(0);
  }
  QStringList texts;

 private:
  QTimer timer_;
  QPointer<QWidget> last_;
  int tries_ = 0;
};

// The program as a user starts it on a flume: its folder with the
// installation file and a help file, the flume alone in a folder that is
// also the current one (the file dialogs open there), and a home folder of
// its own. Everything the program writes lands under one temporary folder;
// no printer is reachable.
class ProgramOnAFlume {
 public:
  ProgramOnAFlume()
      : home_("HOME", QFile::encodeName(Sub("home"))),
        cups_("CUPS_SERVER", QFile::encodeName(top_.filePath("no-cups.sock"))),
        oldFolder_(QDir::currentPath()) {
    QDir(top_.path()).mkpath("program");
    QFile conf(Sub("program") + "/Trovalin.conf");
    EXPECT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write("[Installation]\nVersion=1.6.0.6\n");
    conf.close();
    QFile help(Sub("program") + "/Trovalin.Hlp");
    EXPECT_TRUE(help.open(QIODevice::WriteOnly));
    help.write("<html><body><h2><a name=\"1\"></a>Contents</h2><p>Help.</p></body></html>");
    help.close();
    flume_ = Sub("work") + "/doc.flm";
    QDir::setCurrent(Sub("work"));
    // The last window closing must not end the test's own event loop.
    QApplication::setQuitOnLastWindowClosed(false);
    // The About box's addresses would go to the desktop's browser.
    SplashForm::SetUrlOpener([](const QUrl&) {});
  }
  ~ProgramOnAFlume() {
    Stop();
    SplashForm::SetUrlOpener([](const QUrl& url) { QDesktopServices::openUrl(url); });
    QApplication::setQuitOnLastWindowClosed(true);
    QDir::setCurrent(oldFolder_);
    InitGlobalTables('.');
  }
  ProgramOnAFlume(const ProgramOnAFlume&) = delete;
  ProgramOnAFlume& operator=(const ProgramOnAFlume&) = delete;

  // Starts on the flume as it was first, whatever the last run saved over it.
  bool Start() {
    Stop();
    QFile::remove(flume_);
    if (!QFile::copy(QString(TROVALIN_FIXTURES_DIR) + "/flm/v8_all_fields.flm", flume_)) return false;
    QFile::setPermissions(flume_, QFile::ReadOwner | QFile::WriteOwner);
    if (StartProgram({flume_.toStdString()}, Sub("program").toStdString()) != 0 || MainForm() == nullptr) return false;
    running_ = true;
    return true;
  }
  // Starts as Start does, with the main window the active one; the main
  // window, or null when the program did not start.
  MDIForm1* StartInFront() {
    if (!Start()) return nullptr;
    MDIForm1* main = MainForm();
    main->activateWindow();
    QApplication::setActiveWindow(main);
    return main;
  }
  // Ends as the program ends, after its window has closed: the flume closes
  // with its windows first, asking nothing, and a box that comes up then (a
  // value committed as its box loses the focus) is answered. Destroying the
  // window while a box of it still held an edit would commit that value from
  // inside the window's destruction.
  void Stop() {
    if (!running_) return;
    running_ = false;
    if (MDIForm1* main = MainForm(); main != nullptr && main->isVisible()) {
      OkToEveryBox answers;
      Startup().ScriptedQuit = true;
      main->close();
    }
    Document().FlumeOpen = false;
    EndProgram();
  }
  // Ended by the user (Exit, the close box, Cancel in the error box).
  bool Ended() const { return MainForm() == nullptr || !MainForm()->isVisible(); }

 private:
  QString Sub(const char* name) {
    QDir(top_.path()).mkpath(name);
    return top_.filePath(name);
  }
  QTemporaryDir top_;
  ScopedEnv home_;
  ScopedEnv cups_;
  QString oldFolder_;
  QString flume_;
  bool running_ = false;
};

// A key pressed and let go, as the window system gives it to the window
// (shortcuts first), without the event pass that QTest adds after it.
inline void PressKey(QWindow* window, Qt::Key key, Qt::KeyboardModifiers modifiers) {
  QPointer<QWindow> w(window);
  qt_handleKeyEvent(window, QEvent::KeyPress, key, modifiers);
  if (w != nullptr) qt_handleKeyEvent(w, QEvent::KeyRelease, key, key == Qt::Key_Alt ? Qt::NoModifier : modifiers);
}

// A command of the main window that opens one of the program's windows.
struct WindowCommand {
  std::string name;
  std::function<void(MDIForm1&)> open;
  bool closesFlume = false;  // the flume open before may be closed after
};

// Every window the program opens with a flume open, by its command: those
// that close the flume (a new flume, another one opened or imported) last.
inline const std::vector<WindowCommand>& WindowCommands() {
  static const std::vector<WindowCommand> commands = [] {
    std::vector<WindowCommand> c;
    for (const char* item :
         {"mnuEditData", "mnuFlumeCanalData", "mnuUnits", "mnuUserName", "mnuRatingTables", "mnuEquation",
          "mnuMeasured", "mnuWallGage", "mnuFlumeDataReport", "mnuPrintSetup", "mnuCalibratePrinter",
          "mnuCalibrateScreen", "mnuDesignsForm", "mnuDesignReview", "mnuSketch", "mnuHelpAbout",
          "mnuPrintFlumeDrawing", "mnuHelpContents", "mnuWizard"}) {
      c.push_back({item, [item](MDIForm1& main) {
                     QAction* command = main.Item(item);
                     EXPECT_NE(command, nullptr) << item;
                     if (command != nullptr) command->trigger();
                   }});
    }
    c.push_back({"the section editor", [](MDIForm1&) { CallHook(Openers().CmdEditSection_Click, 1); }});
    for (const char* item : {"mnuSaveAs", "mnuNew", "mnuOpen", "mnuConvert"}) {
      c.push_back({item, [item](MDIForm1& main) {
                     QAction* command = main.Item(item);
                     EXPECT_NE(command, nullptr) << item;
                     if (command != nullptr) command->trigger();
                   },
                   true});
    }
    return c;
  }();
  return commands;
}

}  // namespace trovalin::test
