#pragma once
// The floating cell editor of the program's entry grids: one line-edit box that
// stands over the grid's current cell, so a cell is typed into like a text box
// (the measured points, the tailwater lookup table). The box is a sibling of
// the grid, in the grid's parent.
class QLineEdit;
class QTableWidget;

namespace trovalin {

// Hides the box, gives it the text of the grid's current cell and places it
// over that cell (PositionCellEditor).
void LoadCellEditor(QTableWidget* grid, QLineEdit* box);

// Shows the box over the current cell, one pixel larger each way, when the
// cell lies below the header and inside the grid's view; hides it otherwise
// (a cell scrolled out of view, no current cell).
void PositionCellEditor(QTableWidget* grid, QLineEdit* box);

}  // namespace trovalin
