#pragma once
// The editing rules of the tailwater lookup table (tailwater method 4): a grid
// of 20 rows of discharge and level with one floating edit box over the
// current cell. The window shows what this editor holds and passes on the
// user's typing, cell moves, keys and the Erase Row command.
//
// The editor shows a sorted working copy of the flume's table and writes it
// into the flume only when an entry or an erase really changes it, so that
// looking through the grid never alters the record. An entry is rounded to
// the shown three decimals before it is tested for a duplicate discharge, so
// that a stored row can never be blanked later as a silent duplicate.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "hydraulics/Tailwater.h"
#include "model/FlumeRecord.h"
#include "platform/UserInterface.h"

namespace trovalin {

constexpr int kLookupRows = 20;       // data rows 1..20; grid row 0 is the header
constexpr int kLookupGridRows = 21;
constexpr int kLookupDischargeColumn = 0;
constexpr int kLookupLevelColumn = 1;

extern const char* const kDuplicateDischargeMessage;
extern const char* const kEraseLastPointsMessage;

// The two cells of one row, joined by a tab: "---" for a blank cell, else the
// value in display units with at most three decimals.
std::string FormatLookupRow(const TailwaterTableRow& row);
// "Discharge" CR LF and the discharge unit's name; "Tailwater Level" CR LF
// "y2, " and the length unit's name.
std::string LookupHeaderText(int column);

// Blanks row `row` unless both its cells are blank already, or it is complete
// and at most two rows of the table are complete (then the user is told).
// True when the row was blanked.
bool EraseLookupRow(TailwaterLookupTable& table, int row, UserInterface& ui);

// Key codes of the cell editor's moves.
enum class CellKey { Up, Down, Left, Right, Other };

class TailwaterTableEditor {
 public:
  TailwaterTableEditor(FlumeRecord& flume, UserInterface& ui);

  // Told after an entry completed a row or an erase blanked one: the
  // tailwater levels at Qmin and Qmax are to be recomputed.
  std::function<void()> LevelsChanged;

  // Every show: the grid takes the flume's table, sorted (in the working copy
  // only), the current cell is kept and its text loaded into the box.
  void Fill();

  // Grid row 0 holds the headers; rows 1..20 the table.
  std::string CellText(int gridRow, int column) const;
  int CurrentRow() const { return currentRow_; }
  int CurrentColumn() const { return currentColumn_; }

  // The edit box.
  const std::string& BoxText() const { return boxText_; }
  void SetBoxText(std::string_view text) { boxText_ = text; }
  // The box gets the focus: its value then is what a refused entry falls back to.
  void BoxFocused();
  // Enter in the box, or the box loses the focus.
  void Commit();

  // The user made another cell current (click, keys): the cell being edited
  // is committed and the new one loaded. Rows 1..20, columns 0..1.
  void MoveTo(int gridRow, int column);

  // Erase Row on the cell being edited.
  void Erase();

  // A key released in the box. True when the key was one of the four moves
  // (the caller then drops it), whether or not the cell moved.
  bool Key(CellKey key, bool shiftCtrlOrAlt);

  // The row of the cell being edited (the dialog's CellRow), and the value a
  // refused entry falls back to (CellOldValue): what the cell held when it got
  // the focus or was last committed.
  int CellRow() const { return cellRow_; }
  float CellOldValue() const { return cellOldValue_; }

  const TailwaterLookupTable& Table() const { return table_; }

 private:
  void LoadCellEditor();
  bool IsDuplicateDischarge(int row, float shown) const;

  FlumeRecord& flume_;
  UserInterface& ui_;
  TailwaterLookupTable table_;
  int currentRow_ = 1;
  int currentColumn_ = 0;
  int cellRow_ = 1;
  int cellColumn_ = 0;
  float cellOldValue_ = 0;
  std::string boxText_;
  std::string writtenText_;  // what the program last put into the box
};

}  // namespace trovalin
