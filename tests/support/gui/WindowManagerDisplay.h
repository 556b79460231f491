#pragma once
// An X display of the test's own (Xvfb) with openbox managing it, for the
// window tests that only a real window manager can answer: mapping,
// stacking, the keyboard focus. The offscreen platform has none of these.
//
// A test program runs offscreen as every window test does; such a case
// starts the display and runs itself once more on it (the xcb platform,
// RunCaseUnderWindowManager), where OnWindowManagerDisplay() is true. Where Xvfb or
// openbox is missing the case says so and skips, and the run shows as
// skipped (scripts/install-deps installs both).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <string>

#include "support/gui/SkippedRun.h"

namespace trovalin::test {

inline constexpr const char* kOnDisplayVariable = "TROVALIN_TEST_ON_WINDOW_MANAGER";

// True in the run that RunCaseOnDisplay started.
inline bool OnWindowManagerDisplay() { return qEnvironmentVariableIsSet(kOnDisplayVariable); }

namespace display_detail {

// Reads one line from a descriptor, waiting at most `seconds` for it.
inline std::string ReadLine(int fd, int seconds) {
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

inline void Stop(pid_t& pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  int status = 0;
  ::waitpid(pid, &status, 0);
  pid = -1;
}

}  // namespace display_detail

// An X display of its own, with a screen of `screen` pixels, and openbox
// managing it; both stop with the object. `folder` holds openbox's home.
class DisplayWithWindowManager {
 public:
  DisplayWithWindowManager(const QString& folder, QSize screen = QSize(1280, 1024)) {
    using display_detail::ReadLine;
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
    const std::string size = std::to_string(screen.width()) + "x" + std::to_string(screen.height()) + "x24";
    xvfb_ = ::fork();
    if (xvfb_ == 0) {
      ::close(pipe[0]);
      ::execl(server.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", size.c_str(), "-nolisten", "tcp",
              static_cast<char*>(nullptr));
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
      // The window manager stands for the desktop's own: it keeps the system's
      // configuration and themes, which the tests' environment hides.
      ::unsetenv("XDG_CONFIG_DIRS");
      ::unsetenv("XDG_DATA_DIRS");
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
    display_detail::Stop(wm_);
    display_detail::Stop(xvfb_);
  }
  DisplayWithWindowManager(const DisplayWithWindowManager&) = delete;
  DisplayWithWindowManager& operator=(const DisplayWithWindowManager&) = delete;
  QString Display() const { return display_; }
  // Kills the X server under its clients, as a crash of the server does.
  void KillServer() {
    if (xvfb_ <= 0) return;
    ::kill(xvfb_, SIGKILL);
    int status = 0;
    ::waitpid(xvfb_, &status, 0);
    xvfb_ = -1;
  }
  // Why there is no display; empty when there is one.
  std::string Why() const { return why_; }
  bool Failed() const { return failed_; }
  bool Usable() const { return !display_.isEmpty() && !failed_; }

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

// Runs the current case once more on the display (the xcb platform), with
// `extra` added to its environment, and expects it to pass.
inline void RunCaseOnDisplay(const DisplayWithWindowManager& display,
                             const QProcessEnvironment& extra = QProcessEnvironment()) {
  QProcess self;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DISPLAY"), display.Display());
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.insert(QString::fromLatin1(kOnDisplayVariable), QStringLiteral("1"));
  env.remove(QStringLiteral("XAUTHORITY"));
  env.insert(extra);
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

// Starts a display of its own with a screen of `screen` pixels and runs the
// current case on it. Where the machine cannot start one, the case skips
// and says why, and a run of nothing but skipped cases shows as skipped.
inline void RunCaseUnderWindowManager(QSize screen = QSize(1280, 1024)) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  DisplayWithWindowManager display(folder.path(), screen);
  if (!display.Usable()) {
    ASSERT_FALSE(display.Failed()) << display.Why();
    EndSkippedRunAsSkipped();
    GTEST_SKIP() << display.Why();
  }
  RunCaseOnDisplay(display);
}

// How a case begins: true where this run of it is the one on the window
// manager's display, and the case goes on; elsewhere it runs the case on a
// display of its own (RunCaseUnderWindowManager) and is false: the case ends.
inline bool HereOnTheWindowManagersDisplay(QSize screen = QSize(1280, 1024)) {
  if (OnWindowManagerDisplay()) return true;
  RunCaseUnderWindowManager(screen);
  return false;
}

// The same on a display of each of the small, middling and large screens
// that windows must fit, until one skips.
inline void RunCaseUnderWindowManagerOnEveryScreen() {
  for (const QSize screen : {QSize(800, 600), QSize(1280, 800), QSize(1920, 1080)}) {
    SCOPED_TRACE(testing::Message() << screen.width() << "x" << screen.height());
    RunCaseUnderWindowManager(screen);
    if (::testing::Test::IsSkipped()) return;
  }
}

}  // namespace trovalin::test
