// Entry of every window test program: a real QApplication on the offscreen
// platform, with settings in a temporary folder so a test never touches the
// user's own.
#include <QApplication>
#include <QTemporaryDir>
#include <cstdlib>

#include <gtest/gtest.h>

#include "model/GlobalTables.h"
#include "model/Units.h"

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QTemporaryDir config;
  setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
  QApplication app(argc, argv);
  QApplication::setApplicationName("Trovalin");
  trovalin::InitGlobalTables('.');
  trovalin::SetUnitFactors(0, 0, 0);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
