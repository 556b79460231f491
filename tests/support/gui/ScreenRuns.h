#pragma once
// Runs tests of this test program again on a screen of another size: a child
// process on the offscreen platform with one screen of that size, so windows
// fit themselves and scale their fonts to it as they would on that screen.
// The child knows its run by TROVALIN_TEST_SCREEN ("1920x1080"), which the
// tests that only make sense there look for.
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace trovalin::test {

// The screen of a run started by RunOnScreen, or an empty size in a plain run.
inline QSize RunScreen() {
  const QStringList parts = qEnvironmentVariable("TROVALIN_TEST_SCREEN").split(QLatin1Char('x'));
  return parts.size() == 2 ? QSize(parts[0].toInt(), parts[1].toInt()) : QSize();
}

// Runs the tests `filter` picks on a `screen`-sized screen and expects all
// `count` of them to pass. A `dpi` above 96 scales the fonts up as a user's
// setting does (144: by 1.5).
inline void RunOnScreen(const QSize& screen, const QString& filter, int count, int dpi = 96) {
  SCOPED_TRACE(testing::Message() << screen.width() << "x" << screen.height() << " at " << dpi << " dpi");
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString config = dir.filePath("screen.json");
  QFile file(config);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QStringLiteral(R"({"screens": [{"name": "test", "x": 0, "y": 0, "width": %1, "height": %2,
                 "logicalDpi": %3, "logicalBaseDpi": 96, "dpr": 1}]})")
                 .arg(screen.width())
                 .arg(screen.height())
                 .arg(dpi)
                 .toUtf8());
  file.close();
  QProcess run;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + config);
  env.insert("TROVALIN_TEST_SCREEN", QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height()));
  run.setProcessEnvironment(env);
  run.setProcessChannelMode(QProcess::MergedChannels);
  run.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=" + filter});
  ASSERT_TRUE(run.waitForFinished(300000));
  const QString out = QString::fromLocal8Bit(run.readAll());
  EXPECT_EQ(run.exitCode(), 0) << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] %1 test").arg(count))) << out.toStdString();
}

}  // namespace trovalin::test
