#include "ui/BusyPointer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QPushButton>
#include <QWidget>
#include <stdexcept>

namespace trovalin {
namespace {

TEST(StatusButton, ShowsTheTextInFrontAndTheHourglass) {
  QWidget w;
  auto* button = new QPushButton("", &w);
  auto* later = new QPushButton("later", &w);
  button->hide();
  w.show();
  ShowStatusButton(button, "Saving...");
  EXPECT_TRUE(button->isVisible());
  EXPECT_EQ(button->text(), "Saving...");
  EXPECT_EQ(w.children().last(), button);
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  HideStatusButton(button);
  EXPECT_FALSE(button->isVisible());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  (void)later;
}


// However the work is left, by its end or by a failure, the button hides and
// the pointer is normal again; a text given on the way shows in front.
TEST(StatusButton, ShownForAsLongAsItsScopeLasts) {
  QWidget w;
  auto* button = new QPushButton("", &w);
  button->hide();
  w.show();
  try {
    StatusButtonShown status(button, "Printing...");
    EXPECT_TRUE(button->isVisible());
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    status.Show("Printing page 2...");
    EXPECT_EQ(button->text(), "Printing page 2...");
    EXPECT_TRUE(button->isVisible());
    throw std::runtime_error("the printer is gone");
  } catch (const std::runtime_error&) {
    EXPECT_FALSE(button->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  }
  {
    // One that shows only once a file is chosen, and none is.
    const StatusButtonShown status(button);
    EXPECT_FALSE(button->isVisible());
  }
  EXPECT_FALSE(button->isVisible());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace trovalin
