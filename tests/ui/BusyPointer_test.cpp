#include "ui/BusyPointer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QPushButton>
#include <QWidget>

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

}  // namespace
}  // namespace trovalin
