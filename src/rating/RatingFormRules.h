#pragma once
// The rules of the Rating Tables window without the window: its form-level
// state, the table type, the range boxes with their commit rules, Smart Range,
// the column boxes, when the standard table is computed, and the ditchrider's
// increment and gage slope taken at each activation. The window holds one of
// these, writes what the user types into it and shows the texts it keeps.
#include <cstdint>
#include <functional>
#include <string>

#include "hydraulics/EngineContext.h"
#include "hydraulics/HydraulicPoint.h"
#include "model/FlumeRecord.h"
#include "platform/RangeArray.h"
#include "rating/DitchTable.h"
#include "rating/RatingTable.h"

namespace trovalin {

// The entry boxes whose texts the rules keep.
enum RatingBox : int { kRangeMinBox = 0, kRangeMaxBox, kRangeIncrementBox, kDitchMinBox, kDitchMaxBox, kRatingBoxCount };

class RatingFormRules {
 public:
  // `flume` is the record the window works on (CurrentFlume); it must outlive this.
  RatingFormRules(FlumeRecord& flume, EngineContext ctx);

  FlumeRecord& Flume() { return flume_; }
  const EngineContext& Context() const { return ctx_; }

  // Load: the range copies, the table type, Smart Range for a range stored as
  // 0, 0, 0 (silently), and the column boxes from the mask (0 keeps the design).
  void Load(int32_t columnMask);
  // Activate: the table-type click for the stored kind, the ditchrider's
  // increment and range boxes, and the gage slope of the approach section.
  void Activate();

  // The table-type option (0 H-Q, 1 Q-H).
  void TableTypeClick(int16_t kind);
  int16_t Kind() const { return kind_; }

  // The texts of the boxes as they stand (typed or written by the program).
  const std::string& BoxText(RatingBox box) const { return text_[box]; }
  // A change of a box's text (typing): H-Q tables copy the range ends between
  // the range boxes and the ditchrider's boxes.
  void SetBoxText(RatingBox box, const std::string& text);
  // The commit of a box (focus in, focus out, Enter).
  void CommitBox(RatingBox box);
  const std::string& RangeLabel() const { return rangeLabel_; }

  void ValidateRangeMinimum(int16_t kind, const std::string& text, RatingBox box = kRatingBoxCount);
  void ValidateRangeMaximum(int16_t kind, const std::string& text, RatingBox box = kRatingBoxCount);
  void ValidateRangeIncrement(int16_t kind);
  // Smart Range of 30 intervals for the kind; true when it found a range.
  bool ApplySmartRange(int16_t kind, bool showMessage);

  // Column boxes 0..15 (2 greyed always-on ones).
  const RatingColumnBoxes& Boxes() const { return boxes_; }
  // Ticks or unticks box i (2..14); true when the "may not fit" notice is due.
  bool ColumnClick(int box, bool ticked);
  // Select All (true) or Clear All (false); true when the notice is due.
  bool SelectAllColumns(bool tick);
  int32_t ColumnMask() const { return GetSelectedColumnMask(boxes_); }

  // Makes RatingRows current for the kind and range; false when the range was
  // refused (the window then goes back to page 0).
  bool UpdateRatingTable();
  // The close of the window: the table and the ditchrider's table go stale.
  void Close();

  // The view the standard table's outputs read.
  RatingTableView TableView() const;

  // Form-level state.
  float HeadRangeMin = 0, HeadRangeMax = 0, HeadRangeIncrement = 0;
  float DischargeRangeMin = 0, DischargeRangeMax = 0, DischargeRangeIncrement = 0;
  bool StandardTableComputed = false;
  bool GridFilled = false;
  bool GraphDrawn = false;
  RatingRowList RatingRows;
  ConditionFlags TableConditions{};
  std::string StandardDischargeFormat = "##0.00";

  // The ditchrider's table, its increment and gage slope as the activation sets
  // them; ZText is what the Z box shows.
  DitchTableData Ditch;
  std::string ZText;
  std::string DitchUnitName;

  // Page 3 is showing: an accepted change of the head range recomputes the
  // ditchrider's table at once through this hook.
  bool DitchPageShowing = false;
  std::function<void()> RecomputeDitchTable;

 private:
  void ShowBox(RatingBox box, const std::string& text);
  void ShowHeadEnd(bool minimum);
  float Factor(int16_t kind) const;
  float& RangeMin(int16_t kind) { return kind == 0 ? HeadRangeMin : DischargeRangeMin; }
  float& RangeMax(int16_t kind) { return kind == 0 ? HeadRangeMax : DischargeRangeMax; }
  float& RangeIncrement(int16_t kind) { return kind == 0 ? HeadRangeIncrement : DischargeRangeIncrement; }
  bool TextUnchanged(RatingBox box, const std::string& text) const;

  FlumeRecord& flume_;
  EngineContext ctx_;
  int16_t kind_ = 0;
  int16_t previousKind_ = 0;
  RangeArray<bool, 0, 1> minPrimed_{}, maxPrimed_{};
  RangeArray<float, 0, 1> lastMin_{}, lastMax_{}, lastIncrement_{};
  RangeArray<std::string, 0, kRatingBoxCount - 1> text_;
  RangeArray<std::string, 0, kRatingBoxCount - 1> shown_;
  std::string rangeLabel_ = "Discharge or Head";
  RatingColumnBoxes boxes_ = DefaultRatingColumnBoxes();
};

// The ditchrider's column increment of an activation: the stored one, or a
// 200th of the head range when none is stored, reduced to the power of ten in
// display units at or below it (one display unit for an empty range), in m.
float ReduceDitchIncrement(float stored, float headMin, float headMax, float lengthFactor);
// The power of ten in display units that an increment in metres stands for
// (0 for one that is not positive or out of all reason).
int DitchIncrementExponent(float increment, float lengthFactor);
// The increment in metres of 10^exponent display units, as its box text reads back.
float DitchIncrementOfExponent(int exponent, float lengthFactor);
// The exact text of a power-of-ten increment in display units ("0.001", "10"),
// so no increment is ever shown as "0".
std::string FormatDitchIncrement(float shown);
// The text of a rating table's increment (`value` in m or m³/s, `factor` to
// display units): `pattern` where its decimals read back as the increment in
// force, else as many more decimals as it takes (at most nine significant
// figures, the precision the increment has), so the box never shows a
// rounded increment while the table steps by the true one.
std::string FormatRangeIncrement(float value, float factor, const char* pattern);
// The gage slope of the approach section: Z1 of a simple trapezoid or a V, Z3
// of a complex trapezoid, 0 for every other shape.
float GageSlopeOf(const FlumeRecord& flume);

}  // namespace trovalin
