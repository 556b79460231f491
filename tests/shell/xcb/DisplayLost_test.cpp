// The X server killed under the running program. Qt's window system plugin
// ends the program with exit() when its connection breaks: that is no crash
// (no window is destroyed after its display has gone), the settings of the
// session are written as at Exit, a flume that changed is left as it is on
// disk, and stderr says what happened.
#include <gtest/gtest.h>
#include <signal.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <string>

#include "platform/Settings.h"
#include "support/ChildProcess.h"
#include "support/FlumeFile.h"
#include "support/gui/SkippedRun.h"
#include "support/gui/WindowManagerDisplay.h"
#include "support/gui/Eventually.h"

namespace trovalin {
namespace {

QByteArray FileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

#ifdef TROVALIN_PROGRAM_PATH
TEST(DisplayLost, TheProgramEndsWithoutACrashAndWritesTheSettings) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  test::DisplayWithWindowManager display(folder.path());
  if (!display.Usable()) {
    ASSERT_FALSE(display.Failed()) << display.Why();
    test::EndSkippedRunAsSkipped();
    GTEST_SKIP() << display.Why();
  }
  const QString flume = folder.filePath("changed.flm");
  test::WriteFlume(flume.toStdString(), true);
  const QByteArray before = FileBytes(flume);
  ASSERT_FALSE(before.isEmpty());
  const QString config = folder.filePath("config");
  ASSERT_TRUE(QDir().mkpath(config));

  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "xcb");
  env.insert("DISPLAY", display.Display());
  env.remove("XAUTHORITY");
  env.insert("XDG_CONFIG_HOME", config);
  // A memory fault that a sanitizer reports ends the program by a signal, as
  // it does without one (a sanitizer's report alone ends it with status 1).
  env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":abort_on_error=1");
  program.setProcessEnvironment(env);
  program.start(TROVALIN_PROGRAM_PATH, {flume});
  ASSERT_TRUE(program.waitForStarted());
  // The program catches SIGTERM from the end of its start-up.
  const bool up = QTest::qWaitFor([&] { return test::CatchesSignal(program.processId(), SIGTERM); }, test::kEventuallyMs);
  display.KillServer();
  if (!up || !program.waitForFinished(60000)) {
    program.kill();
    program.waitForFinished();
    FAIL() << "the program did not " << (up ? "end without its display" : "start");
  }
  const std::string told = program.readAllStandardError().toStdString();
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << told;
  EXPECT_NE(told.find("Trovalin ends: the connection to its display is lost. The settings are written."),
            std::string::npos)
      << told;
  EXPECT_NE(told.find("The changes to " + flume.toStdString() + " are not saved."), std::string::npos) << told;
  // The flume opened heads the recent files.
  std::string recent = "(none)";
  for (const SettingPair& p : SettingsStore((config + "/Trovalin/Trovalin.ini").toStdString()).GetAllSettings("Startup"))
    if (p.Key == "RecentFile1") recent = p.Value;
  EXPECT_EQ(recent, flume.toStdString());
  EXPECT_EQ(FileBytes(flume), before);
}
#endif

}  // namespace
}  // namespace trovalin
