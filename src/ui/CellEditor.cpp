/*
 * Keeps one line-edit box over a table's current cell: LoadCellEditor fills it with the cell's
 * text, then PositionCellEditor finds the cell's rectangle in the viewport, hides the box when
 * there is no cell or it is out of view, and otherwise shows it there.
 */
#include "ui/CellEditor.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>

namespace trovalin {

void LoadCellEditor(QTableWidget* grid, QLineEdit* box) {
  if (grid == nullptr || box == nullptr) return;
  box->hide();
  const QTableWidgetItem* item = grid->currentItem();
  box->setText(item != nullptr ? item->text() : QString());
  PositionCellEditor(grid, box);
}

void PositionCellEditor(QTableWidget* grid, QLineEdit* box) {
  if (grid == nullptr || box == nullptr) return;
  const int row = grid->currentRow();
  const int column = grid->currentColumn();
  if (row < 0 || column < 0) {
    box->hide();
    return;
  }
  const QRect cell(grid->columnViewportPosition(column), grid->rowViewportPosition(row), grid->columnWidth(column),
                   grid->rowHeight(row));
  const QRect view = grid->viewport()->rect();
  // A cell scrolled above the first visible row (or out of view) has no editor.
  if (cell.top() < 0 || !view.intersects(cell) || cell.bottom() > view.bottom() + cell.height() / 2) {
    box->hide();
    return;
  }
  // The box lives in the grid's parent, so viewport coordinates are mapped into that widget.
  const QPoint topLeft = grid->viewport()->mapTo(grid->parentWidget(), cell.topLeft());
  // A cell at (10,20) sized 80×18 gives the box (9,19) sized 82×20.
  box->setGeometry(topLeft.x() - 1, topLeft.y() - 1, cell.width() + 2, cell.height() + 2);
  box->show();
  box->raise();
}

}  // namespace trovalin
