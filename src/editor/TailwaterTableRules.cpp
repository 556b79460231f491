#include "editor/TailwaterTableRules.h"

#include "model/GlobalTables.h"
#include "model/NumberFormat.h"
#include "model/Units.h"

namespace trovalin {

const char* const kDuplicateDischargeMessage =
    "You cannot enter two different tailwater levels for the same flow rate.  Please enter a unique discharge.";
const char* const kEraseLastPointsMessage =
    "This row cannot be erased because at least two points are required in the lookup table.";

namespace {

constexpr const char* kCellFormat = "###0.###";

bool IsComplete(const TailwaterTableRow& r) { return r.LevelBlank == kFalse && r.DischargeBlank == kFalse; }

std::string CellNumber(float shown) { return FormatNumberTrimmed(shown, kCellFormat); }

std::string DischargeCell(const TailwaterTableRow& r) {
  if (r.DischargeBlank != kFalse) return Tables().MissingValueText;
  return CellNumber(r.Discharge * Units().DischargeFactor);
}

std::string LevelCell(const TailwaterTableRow& r) {
  if (r.LevelBlank != kFalse) return Tables().MissingValueText;
  return CellNumber(r.TailwaterLevel * Units().LengthFactor);
}

}  // namespace

std::string FormatLookupRow(const TailwaterTableRow& row) { return DischargeCell(row) + "\t" + LevelCell(row); }

std::string LookupHeaderText(int column) {
  const GlobalTables& t = Tables();
  if (column == kLookupDischargeColumn) return "Discharge\r\n" + t.DischargeUnitNames[Units().DischargeUnit];
  return "Tailwater Level\r\ny2, " + t.LengthUnitNames[Units().LengthUnit];
}

bool EraseLookupRow(TailwaterLookupTable& table, int row, UserInterface& ui) {
  if (row < 1 || row > kLookupRows) return false;
  TailwaterTableRow& r = table[row];
  if (r.LevelBlank != kFalse && r.DischargeBlank != kFalse) return false;
  if (IsComplete(r)) {
    int complete = 0;
    for (int i = 1; i <= kLookupRows; ++i)
      if (IsComplete(table[i])) ++complete;
    if (complete <= 2) {
      ui.Message(kEraseLastPointsMessage, "", MessageIcon::None, MessageButtons::Ok);
      return false;
    }
  }
  r.LevelBlank = kTrue;
  r.DischargeBlank = kTrue;
  return true;
}

TailwaterTableEditor::TailwaterTableEditor(FlumeRecord& flume, UserInterface& ui) : flume_(flume), ui_(ui) {}

void TailwaterTableEditor::Fill() {
  table_ = flume_.TailwaterTable;
  SortLookupTable(table_);
  LoadCellEditor();
  cellRow_ = currentRow_;
  cellColumn_ = currentColumn_;
}

std::string TailwaterTableEditor::CellText(int gridRow, int column) const {
  if (gridRow == 0) return LookupHeaderText(column);
  if (gridRow < 1 || gridRow > kLookupRows) return {};
  return column == kLookupDischargeColumn ? DischargeCell(table_[gridRow]) : LevelCell(table_[gridRow]);
}

void TailwaterTableEditor::LoadCellEditor() {
  boxText_ = CellText(currentRow_, currentColumn_);
  writtenText_ = boxText_;
}

void TailwaterTableEditor::BoxFocused() {
  cellOldValue_ = ParseSingle(boxText_);
  cellRow_ = currentRow_;
  cellColumn_ = currentColumn_;
}

// Another row "has" a discharge when its discharge cell is filled; a
// discharge-only row counts too, or completing it later would give two rows
// of one discharge. Compared as shown, so values that look alike are alike.
bool TailwaterTableEditor::IsDuplicateDischarge(int row, float shown) const {
  const std::string text = CellNumber(shown);
  for (int i = 1; i <= kLookupRows; ++i) {
    if (i == row || table_[i].DischargeBlank != kFalse) continue;
    if (DischargeCell(table_[i]) == text) return true;
  }
  return false;
}

void TailwaterTableEditor::Commit() {
  const int row = cellRow_;
  const int column = cellColumn_;
  if (row < 1 || row > kLookupRows) return;
  if (boxText_ == Tables().MissingValueText) return;
  // Moving the focus through a cell is no entry.
  if (boxText_ == writtenText_) return;

  float v = ParseSingle(CellNumber(ParseSingle(boxText_)));
  if (v < 0) v = cellOldValue_;
  if (column == kLookupDischargeColumn && IsDuplicateDischarge(row, v)) {
    ui_.Message(kDuplicateDischargeMessage, "", MessageIcon::None, MessageButtons::Ok);
    if (table_[row].DischargeBlank != kFalse) {
      boxText_ = Tables().MissingValueText;
      writtenText_ = boxText_;
      return;
    }
    v = cellOldValue_;
  }
  boxText_ = CellNumber(v);
  v = ParseSingle(boxText_);
  cellOldValue_ = v;
  // An entry that comes back to what the cell showed changes nothing.
  if (boxText_ == CellText(row, column)) {
    writtenText_ = boxText_;
    return;
  }

  const int rememberedRow = currentRow_;
  const int rememberedColumn = currentColumn_;
  TailwaterTableRow& r = table_[row];
  if (column == kLookupDischargeColumn) {
    r.Discharge = v / Units().DischargeFactor;
    r.DischargeBlank = kFalse;
  } else {
    r.TailwaterLevel = v / Units().LengthFactor;
    r.LevelBlank = kFalse;
  }
  const bool complete = IsComplete(r);
  // The cell the user is moving to (or the edited one) follows its data.
  int16_t follow = static_cast<int16_t>(rememberedRow);
  SortLookupTable(table_, follow);
  flume_.TailwaterTable = table_;
  if (complete && LevelsChanged) LevelsChanged();

  currentColumn_ = rememberedColumn;
  currentRow_ = follow;
  if (follow != rememberedRow) cellRow_ = follow;
  LoadCellEditor();
}

void TailwaterTableEditor::MoveTo(int gridRow, int column) {
  if (gridRow < 1 || gridRow > kLookupRows || column < 0 || column > 1) return;
  if (gridRow == currentRow_ && column == currentColumn_) return;
  // The commit sees the new cell as current, so it can follow that cell's data.
  currentRow_ = gridRow;
  currentColumn_ = column;
  Commit();
  LoadCellEditor();
  cellRow_ = currentRow_;
  cellColumn_ = currentColumn_;
  // A refused entry in the new cell falls back to what it shows now.
  cellOldValue_ = ParseSingle(boxText_);
}

void TailwaterTableEditor::Erase() {
  if (!EraseLookupRow(table_, cellRow_, ui_)) return;
  // The current cell stays where it is; the erased row moves down out of it.
  SortLookupTable(table_);
  flume_.TailwaterTable = table_;
  if (LevelsChanged) LevelsChanged();
  LoadCellEditor();
}

bool TailwaterTableEditor::Key(CellKey key, bool shiftCtrlOrAlt) {
  switch (key) {
    case CellKey::Up:
      if (currentRow_ > 1) MoveTo(currentRow_ - 1, currentColumn_);
      return true;
    case CellKey::Down:
      if (currentRow_ < kLookupGridRows - 1) MoveTo(currentRow_ + 1, currentColumn_);
      return true;
    case CellKey::Left:
      if (!shiftCtrlOrAlt) return false;
      if (currentColumn_ == kLookupLevelColumn) MoveTo(currentRow_, kLookupDischargeColumn);
      return true;
    case CellKey::Right:
      if (!shiftCtrlOrAlt) return false;
      if (currentColumn_ == kLookupDischargeColumn) MoveTo(currentRow_, kLookupLevelColumn);
      return true;
    case CellKey::Other:
      return false;
  }
  return false;
}

}  // namespace trovalin
