// Help called from a modal dialog, on a real X display with a window manager:
// a display of the test's own (Xvfb) with openbox on it, started for this
// program and stopped afterwards. The offscreen platform has no stacking and
// no window manager, so only here can it be seen that the help window comes
// up over the dialog, gets the focus and takes input while the dialog waits.
//
// The test program runs offscreen as every window test does; the case starts
// the display and runs itself once more on it (the xcb platform). Where Xvfb
// or openbox is missing the case says so and skips, and the run shows as
// skipped (scripts/install-deps installs both).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <filesystem>
#include <string>

#include "model/AppSettings.h"
#include "model/Document.h"
#include "model/GlobalTables.h"
#include "platform/HelpFile.h"
#include "platform/gui/HelpViewer.h"
#include "shell/MDIForm1.h"
#include "support/NewFlume.h"
#include "support/gui/SkippedRun.h"
#include "ui/AfterHandler.h"
#include "ui/QtUserInterface.h"
#include "ui/WindowHooks.h"

namespace trovalin {
namespace {

constexpr const char* kOnDisplayVariable = "TROVALIN_TEST_ON_WINDOW_MANAGER";

// Reads one line from a descriptor, waiting at most `seconds` for it.
std::string ReadLine(int fd, int seconds) {
  std::string line;
  pollfd p{fd, POLLIN, 0};
  while (line.find('\n') == std::string::npos) {
    if (::poll(&p, 1, seconds * 1000) <= 0) return {};
    char buffer[64];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) return {};
    line.append(buffer, static_cast<std::size_t>(n));
  }
  return line.substr(0, line.find('\n'));
}

void Stop(pid_t& pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  int status = 0;
  ::waitpid(pid, &status, 0);
  pid = -1;
}

// An X display of its own with openbox managing it.
class DisplayWithWindowManager {
 public:
  explicit DisplayWithWindowManager(const QString& folder) {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (xvfb.isEmpty() || openbox.isEmpty()) {
      why_ = "Xvfb and openbox are needed (scripts/install-deps installs xvfb and openbox)";
      return;
    }
    // Xvfb names its display on the pipe once it takes connections.
    int pipe[2];
    if (::pipe(pipe) != 0) {
      Fail("no pipe");
      return;
    }
    const std::string server = xvfb.toStdString(), fd = std::to_string(pipe[1]);
    xvfb_ = ::fork();
    if (xvfb_ == 0) {
      ::close(pipe[0]);
      ::execl(server.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten",
              "tcp", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(pipe[1]);
    const std::string number = ReadLine(pipe[0], 60);
    ::close(pipe[0]);
    if (number.empty()) {
      Fail("Xvfb did not come up");
      return;
    }
    display_ = QStringLiteral(":") + QString::fromStdString(number);

    // openbox runs its start-up command once it manages the screen.
    const std::string ready = (folder + QStringLiteral("/ready")).toStdString();
    if (::mkfifo(ready.c_str(), 0600) != 0) {
      Fail("no fifo");
      return;
    }
    const int readyFd = ::open(ready.c_str(), O_RDWR | O_CLOEXEC);
    if (readyFd < 0) {
      Fail("fifo not open");
      return;
    }
    const std::string manager = openbox.toStdString(), home = folder.toStdString();
    const std::string startup = "sh -c 'echo up > " + ready + "'";
    const std::string displayName = display_.toStdString();
    wm_ = ::fork();
    if (wm_ == 0) {
      ::setenv("DISPLAY", displayName.c_str(), 1);
      ::setenv("HOME", home.c_str(), 1);
      ::setenv("XDG_CONFIG_HOME", home.c_str(), 1);
      ::execl(manager.c_str(), "openbox", "--sm-disable", "--startup", startup.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    const bool up = ReadLine(readyFd, 60) == "up";
    ::close(readyFd);
    if (!up) {
      Fail("openbox did not come up");
      return;
    }
  }
  ~DisplayWithWindowManager() {
    Stop(wm_);
    Stop(xvfb_);
  }
  QString Display() const { return display_; }
  // Why there is no display; empty when there is one.
  std::string Why() const { return why_; }
  bool Failed() const { return failed_; }

 private:
  void Fail(const char* why) {
    why_ = why;
    failed_ = true;
  }
  pid_t xvfb_ = -1, wm_ = -1;
  QString display_;
  std::string why_;
  bool failed_ = false;
};

// The windows of the display from the bottom up, as the window manager stacks them.
QList<WId> Stacking() {
  QProcess xprop;
  xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
  xprop.waitForFinished();
  const QString out = QString::fromLocal8Bit(xprop.readAllStandardOutput());
  QList<WId> ids;
  for (const QString& word : out.mid(out.indexOf('#') + 1).split(',', Qt::SkipEmptyParts)) {
    bool ok = false;
    const WId id = word.trimmed().toULongLong(&ok, 16);
    if (ok) ids << id;
  }
  return ids;
}

// Above the other window in the window manager's stacking order.
bool Above(QWidget* upper, QWidget* lower) {
  const QList<WId> ids = Stacking();
  const qsizetype u = ids.indexOf(upper->winId()), l = ids.indexOf(lower->winId());
  return u >= 0 && l >= 0 && u > l;
}

// Whether a modal window of the program holds the window's input back.
class BlockedWatch : public QObject {
 public:
  bool blocked = false;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::WindowBlocked) blocked = true;
    if (e->type() == QEvent::WindowUnblocked) blocked = false;
    return false;
  }
};

std::string ShippedHelpFile() {
  return (std::filesystem::path(TROVALIN_FIXTURES_DIR) / ".." / ".." / "resources" / "runtime" / kHelpFileName)
      .lexically_normal()
      .string();
}

// What the case checks on the display.
void HelpOverThePropertyDialog() {
  QtUserInterface ui;
  SetHost(&ui);
  Openers() = WindowOpeners{};
  Commands() = ShellCommands{};
  DocWindows() = DocumentWindows{};
  Settings() = AppSettings{};
  RegisterProgramWindows();
  HelpFilePath() = ShippedHelpFile();
  FlumeDocument& d = Document();
  d.CurrentFlume = test::NewFlume();
  d.SavedFlume = d.CurrentFlume;
  d.MeasuredData = EmptyMeasuredData();
  d.DescriptionWarningShown = true;
  {
    MDIForm1 main;
    main.MDIForm_Load();
    main.SetFlumeOpenState(true, false);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));

    // The help window called first from the dialog, then already open
    // (from the Help menu) when the dialog calls it.
    for (const bool openBefore : {false, true}) {
      SCOPED_TRACE(openBefore ? "open before" : "opened by the dialog");
      QPointer<QWidget> dialog;
      QPointer<HelpViewer> viewer = HelpViewer::Instance();
      BlockedWatch watch;
      viewer->installEventFilter(&watch);
      if (openBefore) {
        main.Item(QStringLiteral("mnuHelpContents"))->trigger();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer));
        main.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    }
    bool overTheDialog = false, active = false, searchTaken = false, dialogWaits = false;
    QTimer::singleShot(0, &main, [&] {
      dialog = QApplication::activeModalWidget();
      ASSERT_NE(dialog, nullptr);
      ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
      dialog->findChild<QTabWidget*>(QStringLiteral("SSTab1"))->setCurrentIndex(1);
      auto* explain = dialog->findChild<QPushButton*>(QStringLiteral("Command1"));
      ASSERT_NE(explain, nullptr);
      QTest::mouseClick(explain, Qt::LeftButton);
      ASSERT_EQ(HelpViewer::Existing(), viewer);
      EXPECT_EQ(viewer->CurrentTopicNumber(), 20);
      ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer));
      active = QTest::qWaitFor([&] { return QApplication::activeWindow() == viewer; });
      overTheDialog = QTest::qWaitFor([&] { return Above(viewer, dialog); });
      // Its own buttons answer while the dialog is up.
      QTest::mouseClick(viewer->findChild<QPushButton*>(QStringLiteral("HelpSearchBtn")), Qt::LeftButton);
      searchTaken = viewer->findChild<QTabWidget*>(QStringLiteral("HelpTabs"))->currentIndex() == 1;
      dialogWaits = dialog->isVisible() && QApplication::activeModalWidget() == dialog;
      EXPECT_FALSE(watch.blocked) << "the dialog holds back the help window's input";
      QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
    });
    main.Item(QStringLiteral("mnuEditData"))->trigger();
    EXPECT_TRUE(active) << "the help window did not get the focus";
    EXPECT_TRUE(overTheDialog) << "the help window stands under the dialog";
    EXPECT_TRUE(searchTaken) << "the help window took no click";
    EXPECT_TRUE(dialogWaits) << "the dialog did not stay open";
    // The dialog closed, the help window is still there to read, and usable.
    ASSERT_FALSE(viewer.isNull());
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return Above(viewer, &main); })) << "the help window went under the main window";
    EXPECT_FALSE(watch.blocked);
    viewer->removeEventFilter(&watch);
    UnloadWindow(HelpViewer::Release());
    QApplication::processEvents();
    }
    Document().FlumeOpen = false;
  }
  QApplication::processEvents();
  Openers() = WindowOpeners{};
  Commands() = ShellCommands{};
  DocWindows() = DocumentWindows{};
  SetHost(nullptr);
}

TEST(HelpUnderAWindowManager, HelpFromAModalDialogStandsOverItAndTakesInput) {
  if (qEnvironmentVariableIsSet(kOnDisplayVariable)) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    HelpOverThePropertyDialog();
    return;
  }
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  DisplayWithWindowManager display(folder.path());
  if (display.Display().isEmpty() || display.Failed()) {
    ASSERT_FALSE(display.Failed()) << display.Why();
    test::EndSkippedRunAsSkipped();
    GTEST_SKIP() << display.Why();
  }
  QProcess self;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DISPLAY"), display.Display());
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.insert(QString::fromLatin1(kOnDisplayVariable), QStringLiteral("1"));
  env.remove(QStringLiteral("XAUTHORITY"));
  self.setProcessEnvironment(env);
  self.setProcessChannelMode(QProcess::ForwardedChannels);
  const ::testing::TestInfo* me = ::testing::UnitTest::GetInstance()->current_test_info();
  self.start(QStringLiteral("/proc/self/exe"),
             {QStringLiteral("--gtest_filter=%1.%2").arg(me->test_suite_name(), me->name())});
  ASSERT_TRUE(self.waitForStarted());
  ASSERT_TRUE(self.waitForFinished(-1));
  EXPECT_EQ(self.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(self.exitCode(), 0) << "the run on the display failed (its report is above)";
}

}  // namespace
}  // namespace trovalin
