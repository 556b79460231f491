// The result grid on the offscreen platform: rows formatted only when they
// are painted or read, the cells' look, and the frozen columns that stay in
// view when the grid scrolls sideways, with the selection, the keys, the
// mouse and the pop-up menu working over them as over the rest of the grid.
#include "ui/ResultGrid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <memory>
#include <set>
#include <string>

#include "support/gui/FrozenColumns.h"
#include "support/gui/ModalAnswerer.h"

namespace trovalin {
namespace {

// A grid of `rows` rows and `columns` columns whose cells read "r<row>c<column>";
// `asked` collects the rows whose text was asked for.
struct Fixture {
  Fixture(int rows, int columns, int frozen) : grid(new ResultGridView) {
    QStringList heads;
    for (int c = 0; c < columns; ++c) heads << QString("Head\nline %1").arg(c);
    ResultGridLook look;
    look.leadingColumns = frozen;
    look.leadingBrush = QBrush(Qt::lightGray);
    look.font = QFont("Courier New", 11);
    grid->Model()->Reset(heads, rows, [this, columns](int r) {
      asked->insert(r);
      std::string text;
      for (int c = 0; c < columns; ++c) text += (c ? "\t" : "") + ("r" + std::to_string(r) + "c" + std::to_string(c));
      return text;
    }, look);
    grid->verticalHeader()->hide();
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int c = 0; c < columns; ++c) grid->setColumnWidth(c, 90);
    grid->horizontalHeader()->setMinimumHeight(40);
    grid->SetFrozenColumns(frozen);
    grid->resize(420, 300);
    grid->show();
    QApplication::processEvents();
  }
  ~Fixture() { delete grid; }
  std::shared_ptr<std::set<int>> asked = std::make_shared<std::set<int>>();
  ResultGridView* grid;
};

TEST(ResultGridTest, FormatsOnlyTheRowsItPaintsOrIsAskedFor) {
  Fixture f(10000, 5, 1);
  ResultGridView* g = f.grid;
  EXPECT_EQ(g->rowCount(), 10000);
  EXPECT_EQ(g->columnCount(), 5);
  g->repaint();
  ASSERT_FALSE(f.asked->empty());
  // The rows in view and no more than a screenful besides.
  EXPECT_LT(f.asked->size(), 40u);
  EXPECT_EQ(*f.asked->begin(), 1);
  // Reading a cell asks for its row; the row numbers are 1-based.
  EXPECT_EQ(g->CellText(9998, 3), "r9999c3");
  EXPECT_TRUE(f.asked->count(9999));
  EXPECT_EQ(g->CellText(10000, 0), "");  // past the end: nothing, and no row asked for
  EXPECT_FALSE(f.asked->count(10001));
  EXPECT_EQ(g->CellText(0, 5), "");
  EXPECT_EQ(g->HeaderText(2), "Head\nline 2");
  // Scrolled to the end: the last rows are asked for when they are painted.
  g->scrollToBottom();
  g->repaint();
  EXPECT_TRUE(f.asked->count(10000));
  EXPECT_LT(f.asked->size(), 80u);
}

TEST(ResultGridTest, CellsCarryTheLookOfTheirColumns) {
  Fixture f(3, 4, 2);
  QAbstractItemModel* m = f.grid->model();
  const QModelIndex lead = m->index(1, 1), other = m->index(1, 2);
  EXPECT_EQ(lead.data().toString(), "r2c1");
  EXPECT_EQ(lead.data(Qt::TextAlignmentRole).toInt(), static_cast<int>(Qt::AlignCenter));
  EXPECT_EQ(other.data(Qt::TextAlignmentRole).toInt(), static_cast<int>(Qt::AlignRight | Qt::AlignVCenter));
  EXPECT_EQ(lead.data(Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::lightGray));
  EXPECT_FALSE(other.data(Qt::BackgroundRole).isValid());
  EXPECT_EQ(other.data(Qt::FontRole).value<QFont>().family(), "Courier New");
  EXPECT_EQ(m->flags(other), Qt::ItemIsSelectable | Qt::ItemIsEnabled);  // never editable
  // Every row is as high as the next, whatever its font.
  EXPECT_EQ(f.grid->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
  // A missing cell is empty, and a row with extra cells shows only the header's columns.
  f.grid->Model()->Reset({"a", "b", "c"}, 2, [](int r) { return r == 1 ? std::string("x") : std::string("1\t2\t3\t4"); },
                         ResultGridLook{});
  EXPECT_EQ(f.grid->CellText(0, 0), "x");
  EXPECT_EQ(f.grid->CellText(0, 2), "");
  EXPECT_EQ(f.grid->CellText(1, 2), "3");
  EXPECT_EQ(f.grid->CellText(1, 3), "");
}

// The pixels of a rectangle of the grid as it is painted.
QImage Region(QWidget* w, const QRect& r) { return w->grab(r).toImage(); }

TEST(ResultGridTest, FrozenColumnsStayInViewWhenTheGridScrollsSideways) {
  Fixture f(200, 8, 1);
  ResultGridView* g = f.grid;
  QTableView* frozen = g->FrozenView();
  ASSERT_NE(frozen, nullptr);
  EXPECT_TRUE(frozen->isVisible());
  EXPECT_EQ(frozen->model(), g->model());
  EXPECT_EQ(frozen->selectionModel(), g->selectionModel());
  // Its later columns begin where it ends.
  EXPECT_EQ(frozen->columnViewportPosition(1), frozen->viewport()->width());
  // It lies exactly over the grid's first column, header included.
  const QRect port = g->viewport()->geometry();
  EXPECT_EQ(frozen->geometry().left(), port.left());
  EXPECT_EQ(frozen->geometry().top(), port.top() - g->horizontalHeader()->height());
  EXPECT_EQ(frozen->geometry().width(), g->columnWidth(0));
  EXPECT_EQ(frozen->horizontalHeader()->height(), g->horizontalHeader()->height());
  EXPECT_EQ(frozen->geometry().bottom(), port.bottom());

  const QRect keyColumn(port.left(), 0, g->columnWidth(0), port.bottom());
  const QImage before = Region(g, keyColumn);
  test::SaveScreenshot(g, "ResultGrid_frozen_left");
  g->horizontalScrollBar()->setValue(g->horizontalScrollBar()->maximum());
  QApplication::processEvents();
  ASSERT_GT(g->horizontalScrollBar()->value(), g->columnWidth(0));
  // The grid's own first column has scrolled away; the frozen one shows what it showed.
  EXPECT_LT(g->columnViewportPosition(0) + g->columnWidth(0), 0);
  EXPECT_EQ(Region(g, keyColumn), before);
  test::SaveScreenshot(g, "ResultGrid_frozen_right");

  // Rows scroll together, either way.
  g->verticalScrollBar()->setValue(50);
  EXPECT_EQ(frozen->verticalScrollBar()->value(), 50);
  frozen->verticalScrollBar()->setValue(20);
  EXPECT_EQ(g->verticalScrollBar()->value(), 20);

  // A column widened in the grid is as wide in the frozen view.
  g->setColumnWidth(0, 120);
  QApplication::processEvents();
  EXPECT_EQ(frozen->columnWidth(0), 120);
  EXPECT_EQ(frozen->geometry().width(), 120);
}

TEST(ResultGridTest, KeysMouseAndMenuWorkOverTheFrozenColumns) {
  Fixture f(200, 8, 1);
  ResultGridView* g = f.grid;
  QTableView* frozen = g->FrozenView();
  int changes = 0, lastRow = -1, lastColumn = -1;
  QObject::connect(g, &ResultGridView::currentCellChanged, [&](int r, int c, int, int) {
    ++changes;
    lastRow = r;
    lastColumn = c;
  });
  g->setFocus();
  g->setCurrentCell(0, 1);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(lastColumn, 1);
  // To the last column and back: no cell stops under the frozen column.
  for (int i = 0; i < 7; ++i) QTest::keyClick(g, Qt::Key_Right);
  EXPECT_EQ(g->currentColumn(), 7);
  EXPECT_GT(g->horizontalScrollBar()->value(), 0);
  EXPECT_EQ(frozen->horizontalScrollBar()->value(), 0);
  for (int i = 0; i < 6; ++i) {
    QTest::keyClick(g, Qt::Key_Left);
    EXPECT_GE(g->visualRect(g->currentIndex()).left(), g->columnWidth(0)) << g->currentColumn();
  }
  EXPECT_EQ(g->currentColumn(), 1);
  // Down through the frozen column: its rows are scrolled to, the sideways position kept.
  g->horizontalScrollBar()->setValue(g->horizontalScrollBar()->maximum());
  const int across = g->horizontalScrollBar()->value();
  g->setCurrentCell(0, 0);
  for (int i = 0; i < 60; ++i) QTest::keyClick(g, Qt::Key_Down);
  EXPECT_EQ(g->currentRow(), 60);
  EXPECT_EQ(g->horizontalScrollBar()->value(), across);
  EXPECT_TRUE(frozen->viewport()->rect().contains(frozen->visualRect(g->currentIndex()).center()));

  // A click on a frozen cell makes it the grid's current cell and gives the grid the focus.
  g->clearFocus();
  frozen->verticalScrollBar()->setValue(0);
  const QRect cell = frozen->visualRect(g->model()->index(3, 0));
  QTest::mouseClick(frozen->viewport(), Qt::LeftButton, {}, cell.center());
  EXPECT_EQ(lastRow, 3);
  EXPECT_EQ(lastColumn, 0);
  EXPECT_TRUE(g->selectionModel()->isSelected(g->model()->index(3, 0)));
  EXPECT_TRUE(g->hasFocus());

  // The right button over a frozen cell asks for the grid's pop-up menu, at
  // the grid's own coordinates.
  g->setContextMenuPolicy(Qt::CustomContextMenu);
  QPoint asked(-1, -1);
  QObject::connect(g, &QWidget::customContextMenuRequested, [&](const QPoint& at) { asked = at; });
  const QPoint at = cell.center();
  QContextMenuEvent menu(QContextMenuEvent::Mouse, at, frozen->viewport()->mapToGlobal(at));
  QApplication::sendEvent(frozen->viewport(), &menu);
  EXPECT_EQ(asked, g->viewport()->mapFromGlobal(frozen->viewport()->mapToGlobal(at)));
}

TEST(ResultGridTest, NoFrozenColumnsLeaveThePlainGrid) {
  Fixture f(20, 8, 0);
  EXPECT_FALSE(f.grid->FrozenView()->isVisible());
  EXPECT_EQ(f.grid->horizontalScrollMode(), QAbstractItemView::ScrollPerItem);
  // Frozen, then not again.
  f.grid->SetFrozenColumns(2);
  EXPECT_TRUE(f.grid->FrozenView()->isVisible());
  EXPECT_EQ(f.grid->FrozenView()->geometry().width(), 180);
  f.grid->SetFrozenColumns(0);
  EXPECT_FALSE(f.grid->FrozenView()->isVisible());
  // A new table keeps the frozen columns, as wide as the grid's.
  f.grid->SetFrozenColumns(1);
  f.grid->Model()->Reset({"a", "b", "c"}, 5, [](int) { return std::string("1\t2\t3"); }, ResultGridLook{});
  EXPECT_TRUE(f.grid->FrozenView()->isVisible());
  f.grid->setColumnWidth(0, 70);
  EXPECT_EQ(f.grid->FrozenView()->columnWidth(0), 70);
  EXPECT_EQ(f.grid->FrozenView()->geometry().width(), 70);
}

// Windows scale their fonts to the screen: the grid's font (the window's) and
// the cells' own font both grow, before the grid is filled or after.
TEST(ResultGridTest, FrozenRowsStayInLineAtEveryFontSize) {
  struct Case {
    double gridPoints;  // the grid's font; the cells' font is given in the look
    double cellPoints;  // 0: the grid's own font
    bool changedAfterFilling;
  };
  const Case cases[] = {{9, 9, false},   {12, 12, false}, {18, 18, false}, {18, 0, false}, {27, 27, false},
                        {9, 18, false},  {18, 9, false},  {18, 18, true},  {27, 0, true},  {36, 36, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.gridPoints << " pt grid, " << c.cellPoints << " pt cells"
                                    << (c.changedAfterFilling ? ", changed after filling" : ""));
    ResultGridView grid;
    QFont font = grid.font();
    font.setPointSizeF(c.changedAfterFilling ? 9 : c.gridPoints);
    grid.setFont(font);
    ResultGridLook look;
    look.leadingColumns = 1;
    if (c.cellPoints > 0) look.font = QFont("Courier New", static_cast<int>(c.cellPoints));
    grid.Model()->Reset({"Head", "Q1", "Q2", "Q3", "Q4", "Q5", "Q6"}, 300,
                        [](int r) { return std::to_string(r) + "\t1.5\t2.5\t3.5\t4.5\t5.5\t6.5"; }, look);
    for (int col = 0; col < 7; ++col) grid.setColumnWidth(col, 150);
    grid.SetFrozenColumns(1);
    grid.resize(600, 500);
    grid.show();
    QApplication::processEvents();
    if (c.changedAfterFilling) {
      font.setPointSizeF(c.gridPoints);
      grid.setFont(font);
      QApplication::processEvents();
    }
    EXPECT_GE(grid.RowHeight(), QFontMetrics(grid.font()).height());
    test::ExpectRowsInLine(&grid);
    // The 14th row beside the 14th row, and the last beside the last.
    for (const int row : {13, 299}) {
      grid.scrollTo(grid.model()->index(row, 3));
      QApplication::processEvents();
      const QRect inGrid = grid.visualRect(grid.model()->index(row, 3));
      const QRect inFrozen = grid.FrozenView()->visualRect(grid.model()->index(row, 0));
      EXPECT_EQ(grid.FrozenView()->viewport()->mapTo(&grid, inFrozen.topLeft()).y(),
                grid.viewport()->mapTo(&grid, inGrid.topLeft()).y()) << "row " << row;
      EXPECT_EQ(inFrozen.height(), inGrid.height()) << "row " << row;
    }
  }
}

}  // namespace
}  // namespace trovalin
