/*
 * Keeps one QLineEdit laid over the current cell of a QTableWidget, so values are typed into that
 * box and not into the grid. LoadCellEditor copies the current item's text into the box, and
 * PositionCellEditor moves the box over the cell or hides it. GridCellEditor filters events of the
 * grid, its viewport and the box, and it repositions the box on scrolling and header resizing. It
 * also hands focus from the grid to the box and reports cell changes and key releases as signals
 * for the owner.
 */
#include "ui/GridCellEditor.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableWidget>

#include "ui/CommitBox.h"
#include "ui/EntryBoxes.h"

namespace trovalin {

void LoadCellEditor(QTableWidget* grid, QLineEdit* editBox) {
  if (grid == nullptr || editBox == nullptr) return;
  // Hidden while its text changes; PositionCellEditor shows it again only if the current cell is
  // in view.
  editBox->hide();
  const QTableWidgetItem* item = grid->currentItem();
  editBox->setText(item != nullptr ? item->text() : QString());
  PositionCellEditor(grid, editBox);
}

void PositionCellEditor(QTableWidget* grid, QLineEdit* editBox) {
  if (grid == nullptr || editBox == nullptr) return;
  const int row = grid->currentRow();
  const int column = grid->currentColumn();
  // With no current cell (row or column -1), the box is hidden.
  if (row < 0 || column < 0) {
    editBox->hide();
    return;
  }
  const QRect cell = grid->visualRect(grid->model()->index(row, column));
  const QRect visible = grid->viewport()->rect();
  // A cell scrolled up under the header (or down out of the grid) has no box.
  if (cell.isEmpty() || cell.top() < visible.top() || cell.top() >= visible.bottom()) {
    editBox->hide();
    return;
  }
  QWidget* container = editBox->parentWidget();
  const QPoint topLeft = grid->viewport()->mapTo(container, cell.topLeft());
  // The box is one unit larger than the cell on every side, so its frame lies over the cell's
  // border.
  editBox->setGeometry(topLeft.x() - 1, topLeft.y() - 1, cell.width() + 2, cell.height() + 2);
  editBox->show();
  editBox->raise();
}

// Parented to the grid so it is destroyed with it; the three QObject pointers are kept for
// comparing the watched object in eventFilter.
GridCellEditor::GridCellEditor(QTableWidget* grid, QLineEdit* editBox, bool numeric)
    : QObject(grid),
      grid_(grid),
      box_(editBox),
      gridObject_(grid),
      viewportObject_(grid->viewport()),
      boxObject_(editBox) {
  box_->setAlignment(Qt::AlignCenter);
  box_->setFrame(true);
  grid_->installEventFilter(this);
  grid_->viewport()->installEventFilter(this);
  box_->installEventFilter(this);
  // Whatever gives the box the focus (a click, a key move, the return from a
  // message about the value) leaves its whole text selected, so that what is
  // typed replaces it.
  SelectAllTextOnFocus(box_);
  entry_ = CommitBox::Attach(
      box_, [this] { return commit_ ? commit_() : CommitResult::Taken; }, EntryKeys{true, numeric, true});
  // Once the grid starts to be destroyed, eventFilter stops acting and the box stops committing
  // when it loses focus.
  connect(grid_, &QObject::destroyed, this, [this] {
    gridGoing_ = true;
    if (entry_ != nullptr) entry_->SetLeavingCommits(false);
  });
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row, int column, int, int) {
    // Changes made through SetCurrentCellQuietly, and moves to no cell, are not reported.
    if (quiet_ || row < 0 || column < 0) return;
    Q_EMIT CurrentCellChanged(row, column);
  });
  auto reposition = [this] { Reposition(); };
  connect(grid_->verticalScrollBar(), &QScrollBar::valueChanged, this, reposition);
  connect(grid_->horizontalScrollBar(), &QScrollBar::valueChanged, this, reposition);
  connect(grid_->horizontalHeader(), &QHeaderView::sectionResized, this, reposition);
  connect(grid_->verticalHeader(), &QHeaderView::sectionResized, this, reposition);
}

void GridCellEditor::SetCurrentCellQuietly(int row, int column) {
  // Restores the previous flag instead of clearing it, so a call made while already quiet stays
  // quiet.
  const bool was = quiet_;
  quiet_ = true;
  grid_->setCurrentCell(row, column, QItemSelectionModel::ClearAndSelect);
  quiet_ = was;
}

void GridCellEditor::Reposition() {
  // Scroll and resize signals may arrive while both widgets are hidden; the box is then left
  // alone.
  if (box_->isVisible() || grid_->isVisible()) PositionCellEditor(grid_, box_);
}

bool GridCellEditor::eventFilter(QObject* watched, QEvent* event) {
  if (gridGoing_) return false;
  const QEvent::Type type = event->type();
  if (watched == gridObject_ || watched == viewportObject_) {
    switch (type) {
      case QEvent::FocusIn:
      case QEvent::MouseButtonRelease:
      case QEvent::KeyRelease:
        // The grid passes the focus on: values are typed into the box only.
        PositionCellEditor(grid_, box_);
        if (box_->isVisible()) box_->setFocus(Qt::OtherFocusReason);
        break;
      case QEvent::MouseButtonPress:
      case QEvent::MouseMove:
      case QEvent::Wheel:
      case QEvent::Resize:
      case QEvent::Show:
        PositionCellEditor(grid_, box_);
        break;
      default:
        break;
    }
    return false;
  }
  if (watched != boxObject_) return false;
  switch (type) {
    case QEvent::FocusIn:
      Q_EMIT BoxFocused();
      break;
    case QEvent::MouseMove:
    case QEvent::Enter:
      PositionCellEditor(grid_, box_);
      break;
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      // Cell moves happen when the key is released.
      if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) return true;
      // Left and Right with Shift, Ctrl or Alt are also kept from the box; plain Left and Right
      // still move the text cursor.
      if ((key->key() == Qt::Key_Left || key->key() == Qt::Key_Right) &&
          (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
        return true;
      break;
    }
    case QEvent::KeyRelease: {
      bool handled = false;
      // A receiver sets handled to true to keep the release from reaching the box.
      Q_EMIT KeyReleased(static_cast<QKeyEvent*>(event), handled);
      return handled;
    }
    default:
      break;
  }
  return false;
}

}  // namespace trovalin
