#pragma once
// The floating cell editor: one text box laid over the current cell of a grid,
// the only place where the grid's values are typed. Any QTableWidget with a
// text box in the same container can use it (the tailwater lookup table, the
// measured-data grid). The grid's header is its horizontal header; the box is
// hidden while the current cell is scrolled out of sight, and placed again
// after any scrolling or pointer event over the grid or the box.
#include <QObject>
#include <QLineEdit>
#include <QPointer>
#include <QTableWidget>
#include <functional>

#include "ui/CommitBox.h"

class QKeyEvent;
class QLineEdit;
class QTableWidget;

namespace trovalin {

// Hides the box, copies the grid's current cell text into it, then places it.
void LoadCellEditor(QTableWidget* grid, QLineEdit* editBox);

// Places the box over the grid's current cell, 2 pixels larger in each
// direction, or hides it when that cell lies outside the grid's visible rows
// (under or above the header).
void PositionCellEditor(QTableWidget* grid, QLineEdit* editBox);

// The wiring between a grid and its box. The owner decides what a commit and
// a key move do; this keeps the box on its cell and passes the focus on. The
// box is an entry box (ui/CommitBox) that commits through SetCommit's routine.
class GridCellEditor : public QObject {
  Q_OBJECT
 public:
  // With `numeric` the box lets through only what a number needs.
  GridCellEditor(QTableWidget* grid, QLineEdit* editBox, bool numeric);

  QTableWidget* Grid() const { return grid_; }
  QLineEdit* EditBox() const { return box_; }

  // Makes (row, column) current with the selection on that cell alone,
  // without telling the owner (a move made by the program itself).
  void SetCurrentCellQuietly(int row, int column);
  // What Enter in the box and the box's leaving commit (ui/CommitBox).
  void SetCommit(std::function<CommitResult()> commit) { commit_ = std::move(commit); }
  bool Quiet() const { return quiet_; }

 Q_SIGNALS:
  // The user made another cell current (click or keys); not sent for the
  // program's own moves.
  void CurrentCellChanged(int row, int column);
  // The box got the focus.
  void BoxFocused();
  // A key released in the box; set `handled` to drop it.
  void KeyReleased(QKeyEvent* event, bool& handled);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Reposition();

  QPointer<QTableWidget> grid_;
  QPointer<QLineEdit> box_;
  // Who an event is for is told by address alone: a grid or box that is being
  // destroyed still sends events, and is no longer of its own class then.
  const QObject* gridObject_;
  const QObject* viewportObject_;
  const QObject* boxObject_;
  std::function<CommitResult()> commit_;
  QPointer<CommitBox> entry_;
  bool quiet_ = false;
  // The grid is being destroyed: its children's last events (the box losing
  // the focus) are no commits, and the grid is no longer a table to look at.
  bool gridGoing_ = false;
};

}  // namespace trovalin
