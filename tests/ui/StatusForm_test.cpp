#include "ui/StatusForm.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "model/GlobalTables.h"
#include "support/gui/LayoutFaults.h"
#include "support/gui/ModalAnswerer.h"

namespace trovalin {
namespace {

// Lets events run for the given time.
void Wait(int ms) { QTest::qWait(ms); }

TEST(StatusForm, AWaitedMessageReturnsAfterItsTime) {
  StatusForm* f = StatusForm::Instance();
  bool seenVisible = false;
  QString seenText, seenTime;
  QTimer::singleShot(150, [&] {
    seenVisible = f->isVisible();
    seenText = f->StatusLabel->text();
    seenTime = f->DisplayTime->text();
    test::SaveScreenshot(f, "StatusForm");
  });
  QElapsedTimer clock;
  clock.start();
  f->ShowMessage("Flume Saved", 0.5, true);
  const qint64 ms = clock.elapsed();
  EXPECT_GE(ms, 480);
  EXPECT_LT(ms, 1500);
  EXPECT_TRUE(seenVisible);
  EXPECT_EQ(seenText, "Flume Saved");
  EXPECT_EQ(seenTime, "0.5");
  EXPECT_FALSE(f->isVisible());
  EXPECT_FALSE(f->Timer1->isActive());
  EXPECT_EQ(f->windowTitle(), "Trovalin Status");
  EXPECT_FALSE(f->DisplayTime->isVisible());
}

TEST(StatusForm, AClickReturnsAtOnce) {
  StatusForm* f = StatusForm::Instance();
  QTimer::singleShot(100, [f] { QTest::mouseClick(f, Qt::LeftButton, {}, QPoint(10, 10)); });
  QElapsedTimer clock;
  clock.start();
  f->ShowMessage("Operation canceled", 5, true);
  EXPECT_LT(clock.elapsed(), 1000);
  EXPECT_FALSE(f->isVisible());
}

TEST(StatusForm, TheTimerOfAnEarlierMessageNeverHidesANewerOne) {
  StatusForm* f = StatusForm::Instance();
  f->ShowMessage("Loading flume", 0.3, false);
  EXPECT_TRUE(f->isVisible());
  Wait(150);
  f->ShowMessage("Second message", 0.8, false);
  Wait(350);  // past the first message's time
  EXPECT_TRUE(f->isVisible());
  EXPECT_EQ(f->StatusLabel->text(), "Second message");
  Wait(700);
  EXPECT_FALSE(f->isVisible());
}

TEST(StatusForm, HidingEarlyIsHarmlessAndEscDoesNothing) {
  StatusForm* f = StatusForm::Instance();
  f->ShowMessage("Loading flume", 5, false);
  Wait(50);
  QTest::keyClick(f, Qt::Key_Escape);
  EXPECT_TRUE(f->isVisible());
  f->HideMessage();
  EXPECT_FALSE(f->isVisible());
  f->HideMessage();  // already hidden
  EXPECT_FALSE(f->isVisible());
  // A window shown without waiting may be asked to wait next.
  f->ShowMessage("Loading flume", 5, false);
  QElapsedTimer clock;
  clock.start();
  f->ShowMessage("Flume Saved", 0.2, true);
  EXPECT_LT(clock.elapsed(), 1000);
  EXPECT_FALSE(f->isVisible());
}

TEST(StatusForm, DisplayTimeUsesTheDecimalSeparator) {
  InitGlobalTables(',');
  StatusForm* f = StatusForm::Instance();
  QElapsedTimer clock;
  clock.start();
  f->ShowMessage("Operation canceled", 0.25, true);
  EXPECT_EQ(f->DisplayTime->text(), "0,25");
  EXPECT_GE(clock.elapsed(), 230);  // read back with the separator: not 0 s
  EXPECT_LT(clock.elapsed(), 1200);
  InitGlobalTables('.');
}

TEST(StatusForm, IsFittedAndCentredOnTheScreen) {
  StatusForm* f = StatusForm::Instance();
  f->ShowMessage("Loading flume", 5, false);
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // The design is 4836 x 1704 twips for a 9600 x 7200 screen; on a larger
  // screen it grows by half the extra ratio.
  double x = screen.width() * 15.0 / 9600, y = screen.height() * 15.0 / 7200;
  if (x > 1 && y > 1) {
    x = (x - 1) / 2 + 1;
    y = (y - 1) / 2 + 1;
  }
  EXPECT_NEAR(f->width(), 4836 * x / 15, 1.0);
  EXPECT_NEAR(f->height(), 1704 * y / 15, 1.0);
  EXPECT_NEAR(f->x(), screen.x() + (screen.width() - f->frameGeometry().width()) / 2.0, 1.0);
  EXPECT_NEAR(f->y(), screen.y() + 0.4 * (screen.height() - f->frameGeometry().height()), 1.0);
  // The message has room inside the window.
  EXPECT_TRUE(f->rect().contains(f->StatusLabel->geometry()));
  for (const char* message : {"Loading flume", "Flume Saved", "Operation canceled"}) {
    f->ShowMessage(message, 5, false);
    EXPECT_EQ(test::LayoutFaults(f).join("\n").toStdString(), "") << message;
  }
  f->HideMessage();
}

}  // namespace
}  // namespace trovalin
