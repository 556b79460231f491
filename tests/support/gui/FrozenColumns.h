#pragma once
// The checks every result grid with fixed columns shares: scrolled to its far
// right, its fixed columns still show, pixel for pixel, what they showed
// before, while the grid's own first column has scrolled out of view; and
// each row of the fixed columns stands beside the same row of the grid, as
// high as it and high enough for the grid's and the cells' fonts.
#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <algorithm>

#include <gtest/gtest.h>

#include "ui/ResultGrid.h"
#include "support/gui/Eventually.h"

namespace trovalin::test {

// Row by row from the top, from the middle and from the end of the table.
inline void ExpectRowsInLine(ResultGridView* grid) {
  ASSERT_GT(grid->FrozenColumns(), 0);
  QTableView* frozen = grid->FrozenView();
  ASSERT_TRUE(frozen->isVisible());
  const int rows = grid->rowCount();
  if (rows == 0) return;
  const QModelIndex cell = grid->model()->index(0, grid->columnCount() - 1);
  const QVariant cellFont = cell.data(Qt::FontRole);
  const int needed = std::max(QFontMetrics(grid->font()).height(),
                              cellFont.isValid() ? QFontMetrics(cellFont.value<QFont>()).height() : 0);
  QScrollBar* down = grid->verticalScrollBar();
  const int keep = down->value();
  for (const int top : {0, rows / 2, rows - 1}) {
    grid->scrollTo(grid->model()->index(top, grid->columnCount() - 1), QAbstractItemView::PositionAtTop);
    QApplication::processEvents();
    ASSERT_EQ(frozen->verticalScrollBar()->value(), down->value());
    for (int r = std::max(0, top - 2); r < std::min(rows, top + 40); ++r) {
      const int y = grid->rowViewportPosition(r);
      if (y > grid->viewport()->height()) break;
      EXPECT_EQ(grid->rowHeight(r), frozen->rowHeight(r)) << "row " << r;
      EXPECT_GE(grid->rowHeight(r), needed) << "row " << r;
      // The same place on the screen.
      EXPECT_EQ(frozen->viewport()->mapTo(grid, QPoint(0, frozen->rowViewportPosition(r))).y(),
                grid->viewport()->mapTo(grid, QPoint(0, y)).y())
          << "row " << r;
    }
  }
  down->setValue(keep);
  QApplication::processEvents();
}

// A scroll bar that has just come into view takes its room from the grid's
// rows a moment later: the checks wait for that.
inline bool ScrollBarsSettled(const ResultGridView* grid) {
  const QScrollBar* across = grid->horizontalScrollBar();
  return !across->isVisible() ||
         grid->viewport()->geometry().bottom() < across->parentWidget()->geometry().top();
}

// Every heading shows whole in its section, across and down, also drawn bold
// as the headings of a selected row's columns are.
inline void ExpectHeadingsWhole(ResultGridView* grid) {
  QHeaderView* head = grid->horizontalHeader();
  QFont bold = head->font();
  bold.setBold(true);
  const QFontMetrics metrics(bold);
  const int margin = 2 * head->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, head);
  for (int c = 0; c < grid->columnCount(); ++c) {
    const QString text = grid->HeaderText(c);
    const QSize needed = metrics.size(0, text);
    EXPECT_LE(needed.width() + margin, head->sectionSize(c)) << "column " << c << ": " << text.toStdString();
    EXPECT_LE(needed.height(), head->height()) << "column " << c << ": " << text.toStdString();
  }
}

// Wherever the grid is scrolled sideways (step by step both ways, to its end,
// dragged), no column stands partly under the fixed ones with its heading cut.
inline void ExpectNoColumnHalfUnderTheFixedOnes(ResultGridView* grid) {
  QScrollBar* across = grid->horizontalScrollBar();
  int edge = 0;
  for (int c = 0; c < grid->FrozenColumns(); ++c) edge += grid->columnWidth(c);
  const auto check = [&](const char* how) {
    QApplication::processEvents();
    for (int c = grid->FrozenColumns(); c < grid->columnCount(); ++c) {
      const int x = grid->columnViewportPosition(c);
      EXPECT_FALSE(x < edge && x + grid->columnWidth(c) > edge)
          << how << " to " << across->value() << " of " << across->maximum() << ": column " << c << " ("
          << grid->HeaderText(c).simplified().toStdString() << ") starts " << edge - x << " px under the fixed columns";
    }
  };
  across->setValue(0);
  check("scrolled");
  for (int i = 0; i < 1000 && across->value() < across->maximum(); ++i) {
    across->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    check("stepped");
  }
  across->setValue(across->maximum());
  check("scrolled to the end");
  for (int i = 0; i < 1000 && across->value() > 0; ++i) {
    across->triggerAction(QAbstractSlider::SliderSingleStepSub);
    check("stepped back");
  }
  for (const int at : {across->maximum() / 3 + 7, across->maximum() / 2 + 1, across->maximum() - 1}) {
    across->setValue(at);
    check("dragged");
  }
  across->setValue(0);
  QApplication::processEvents();
}

inline void ExpectFixedColumnsStayInView(ResultGridView* grid, int columns) {
  ASSERT_EQ(grid->FrozenColumns(), columns);
  ASSERT_TRUE(grid->FrozenView()->isVisible());
  QScrollBar* across = grid->horizontalScrollBar();
  across->setValue(0);
  QApplication::processEvents();
  ASSERT_TRUE(QTest::qWaitFor([&] { return ScrollBarsSettled(grid); }, kEventuallyMs));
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
  ExpectRowsInLine(grid);
  ExpectNoColumnHalfUnderTheFixedOnes(grid);
}

}  // namespace trovalin::test
