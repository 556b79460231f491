#include "support/gui/Eventually.h"
#include "ui/Topmost.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace trovalin {
namespace {

// The window system's window takes the layer where it stands: the window is
// never hidden on the way (a window manager may leave a window hidden and
// shown again at once unmapped), and keeps the focus it had. A window not
// yet shown is shown later in the layer asked for.
TEST(SetWindowTopmost, ModesSetAndClearTheFlagAndKeepTheWindowAsItIs) {
  struct HideCount : QObject {
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Hide) ++count;
      return false;
    }
    int count = 0;
  } hides;
  QWidget w;
  w.installEventFilter(&hides);
  w.setGeometry(40, 50, 200, 100);
  w.show();
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w, ::trovalin::test::kEventuallyMs));
  const QRect g = w.geometry();
  SetWindowTopmost(&w, -1);
  EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(w.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(w.geometry(), g);
  SetWindowTopmost(&w, 1);
  EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  SetWindowTopmost(&w, 0);
  EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_FALSE(w.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(w.geometry(), g);
  EXPECT_EQ(hides.count, 0);
  EXPECT_EQ(QApplication::activeWindow(), &w);

  QWidget later;
  SetWindowTopmost(&later, -1);
  EXPECT_FALSE(later.isVisible());
  later.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&later));
  EXPECT_TRUE(later.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
}

}  // namespace
}  // namespace trovalin
