#pragma once
// The check every result grid with fixed columns shares: scrolled to its far
// right, its fixed columns still show, pixel for pixel, what they showed
// before, while the grid's own first column has scrolled out of view.
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>

#include <gtest/gtest.h>

#include "ui/ResultGrid.h"

namespace trovalin::test {

inline void ExpectFixedColumnsStayInView(ResultGridView* grid, int columns) {
  ASSERT_EQ(grid->FrozenColumns(), columns);
  ASSERT_TRUE(grid->FrozenView()->isVisible());
  QScrollBar* across = grid->horizontalScrollBar();
  across->setValue(0);
  QApplication::processEvents();
  int width = 0;
  for (int c = 0; c < columns; ++c) width += grid->columnWidth(c);
  const QRect port = grid->viewport()->geometry();
  const QRect fixed(port.left(), 0, width, port.bottom());
  const QImage before = grid->grab(fixed).toImage();
  ASSERT_GT(across->maximum(), width) << "the table must be wider than the grid";
  across->setValue(across->maximum());
  QApplication::processEvents();
  EXPECT_LT(grid->columnViewportPosition(columns - 1) + grid->columnWidth(columns - 1), 0);
  EXPECT_EQ(grid->grab(fixed).toImage(), before);
  across->setValue(0);
  QApplication::processEvents();
}

}  // namespace trovalin::test
