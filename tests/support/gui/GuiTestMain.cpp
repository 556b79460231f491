// Entry of every window test program: a real QApplication on the offscreen
// platform, with settings in a temporary folder so a test never touches the
// user's own.
#include <QApplication>
#include <QString>
#include <QTemporaryDir>
#include <cstdlib>

#include <gtest/gtest.h>

#include "shell/ProgramWindowsState.h"
#include "support/gui/SkippedRun.h"
#include "ui/AccessKeys.h"
#include "ui/WindowPlacement.h"

namespace trovalin::test {
namespace {
bool& SkippedRunAsSkipped() {
  static bool asked = false;
  return asked;
}
}  // namespace
void EndSkippedRunAsSkipped() { SkippedRunAsSkipped() = true; }
bool EndsSkippedRunAsSkipped() { return SkippedRunAsSkipped(); }

namespace {
// The offscreen platform tells of every window request it cannot carry out
// (raise, keyboard grabs, size hints); those notices say nothing about the
// program, and every other message still comes through.
QtMessageHandler& QtHandler() {
  static QtMessageHandler handler = nullptr;
  return handler;
}
void DropPlatformNotices(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtWarningMsg && message.startsWith("This plugin does not support")) return;
  QtHandler()(type, context, message);
}
}  // namespace
}  // namespace trovalin::test

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QTemporaryDir config;
  setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
  trovalin::test::QtHandler() = qInstallMessageHandler(trovalin::test::DropPlatformNotices);
  QApplication app(argc, argv);
  QApplication::setApplicationName("Trovalin");
  trovalin::InstallCommandFocus();
  trovalin::KeepWindowsOnScreen();
  trovalin::ResetProgramWindowsState('.');
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  const ::testing::UnitTest& run = *::testing::UnitTest::GetInstance();
  if (result == 0 && trovalin::test::EndsSkippedRunAsSkipped() && run.test_to_run_count() > 0 &&
      run.skipped_test_count() == run.test_to_run_count()) {
    return trovalin::test::kSkippedRunExitCode;
  }
  return result;
}
