#include "ui/StatusForm.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "model/GlobalTables.h"
#include "support/gui/LayoutFaults.h"
#include "support/gui/ModalAnswerer.h"

namespace trovalin {
namespace {

TEST(StatusForm, AWaitedMessageReturnsWhenItsTimerHidesIt) {
  StatusForm* f = StatusForm::Instance();
  bool seenVisible = false;
  QString seenText, seenTime;
  QTimer::singleShot(0, [&] {
    seenVisible = f->isVisible();
    seenText = f->StatusLabel->text();
    seenTime = f->DisplayTime->text();
  });
  QSignalSpy fired(f->Timer1, &QTimer::timeout);
  f->ShowMessage("Flume Saved", 0.5, true);
  // It returned because its own half-second timer ran out, and that timer is
  // precise: a coarse one may run out up to 5 % early.
  EXPECT_EQ(fired.count(), 1);
  EXPECT_EQ(f->Timer1->interval(), 500);
  EXPECT_EQ(f->Timer1->timerType(), Qt::PreciseTimer);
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
  QTimer::singleShot(0, [f] { QTest::mouseClick(f, Qt::LeftButton, {}, QPoint(10, 10)); });
  QSignalSpy fired(f->Timer1, &QTimer::timeout);
  f->ShowMessage("Operation canceled", 5, true);
  EXPECT_EQ(fired.count(), 0);  // the click, not the five seconds, ended it
  EXPECT_FALSE(f->Timer1->isActive());
  EXPECT_FALSE(f->isVisible());
}

TEST(StatusForm, TheTimerOfAnEarlierMessageNeverHidesANewerOne) {
  StatusForm* f = StatusForm::Instance();
  f->ShowMessage("Loading flume", 0.3, false);
  EXPECT_TRUE(f->isVisible());
  const int earlier = f->Timer1->interval();
  EXPECT_EQ(earlier, 300);
  f->ShowMessage("Second message", 600, false);  // longer than any test runs
  QTest::qWait(2 * earlier);  // events run past the earlier message's time
  EXPECT_TRUE(f->isVisible());
  EXPECT_EQ(f->StatusLabel->text(), "Second message");
  EXPECT_TRUE(f->Timer1->isActive());
  f->HideMessage();
  EXPECT_FALSE(f->isVisible());
}

TEST(StatusForm, HidingEarlyIsHarmlessAndEscDoesNothing) {
  StatusForm* f = StatusForm::Instance();
  f->ShowMessage("Loading flume", 5, false);
  QTest::keyClick(f, Qt::Key_Escape);
  EXPECT_TRUE(f->isVisible());
  f->HideMessage();
  EXPECT_FALSE(f->isVisible());
  f->HideMessage();  // already hidden
  EXPECT_FALSE(f->isVisible());
  // A window shown without waiting may be asked to wait next: the waiting
  // showing ends by its own time, not the earlier five seconds.
  f->ShowMessage("Loading flume", 5, false);
  QSignalSpy fired(f->Timer1, &QTimer::timeout);
  f->ShowMessage("Flume Saved", 0.2, true);
  EXPECT_EQ(fired.count(), 1);
  EXPECT_EQ(f->Timer1->interval(), 200);
  EXPECT_FALSE(f->isVisible());
}

TEST(StatusForm, DisplayTimeUsesTheDecimalSeparator) {
  InitGlobalTables(',');
  StatusForm* f = StatusForm::Instance();
  QSignalSpy fired(f->Timer1, &QTimer::timeout);
  f->ShowMessage("Operation canceled", 0.25, true);
  EXPECT_EQ(f->DisplayTime->text(), "0,25");
  EXPECT_EQ(f->Timer1->interval(), 250);  // read back with the separator: not 0 s
  EXPECT_EQ(fired.count(), 1);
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
