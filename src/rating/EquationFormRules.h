#pragma once
// The rules of the Equation window without the window: the range type and its
// three boxes, Smart Range, the hold-K2 choice, when the table is computed and
// fitted, and the views its outputs read.
#include <cstdint>
#include <string>

#include "hydraulics/EngineContext.h"
#include "hydraulics/HydraulicPoint.h"
#include "model/FlumeRecord.h"
#include "platform/RangeArray.h"
#include "rating/RatingEquation.h"

namespace trovalin {

class EquationFormRules {
 public:
  EquationFormRules(FlumeRecord& flume, EngineContext ctx);

  FlumeRecord& Flume() { return flume_; }
  const EngineContext& Context() const { return ctx_; }

  // The activation: the stored range type, the range of the flume (or a Smart
  // Range proposal), the hold-K2 box.
  void Activate();
  void RangeTypeClick(int16_t type);
  // The commit of box j (0 minimum, 1 maximum, 2 increment) as typed.
  void CommitBox(int j, const std::string& text);
  const std::string& BoxText(int j) const { return text_[j]; }
  const std::string& UnitName() const { return unitName_; }
  bool ApplySmartEquationRange(bool showMessage);
  void HoldK2Click(bool ticked);
  void CommentChanged() { EquationGridFilled = false; }

  // The table of the range; false (the window goes back to its first tab) when refused.
  bool ComputeEquationTable();
  // The fit of the table (the message when it is too short).
  bool FitEquation(UserInterface& ui);
  void Close() { EquationTableComputed = false; }

  EquationView View(const std::string& comment) const;

  int16_t FitRangeType = 0;
  float FitHeadMin = 0, FitHeadMax = 0, FitHeadIncrement = 0;
  float FitDischargeMin = 0, FitDischargeMax = 0, FitDischargeIncrement = 0;
  RangeArray<RangeArray<float, 0, 1>, 0, 2> AcceptedRangeValues{};
  RatingRowList EquationRows;
  ConditionFlags EquationTableConditions{};
  bool EquationTableComputed = false;
  bool EquationGridFilled = false;
  bool EquationGraphDrawn = false;
  bool EquationFitDone = false;
  bool HoldK2Zero = false;
  EquationFit Fit;
  std::string EquationDischargeFormat = "##0.00";

 private:
  void BoxCheck(int j, const std::string& text);
  float Factor() const;
  float& Copy(int j, int16_t type);
  float& Stored(int j, int16_t type);

  FlumeRecord& flume_;
  EngineContext ctx_;
  RangeArray<std::string, 0, 2> text_;
  RangeArray<std::string, 0, 2> shown_;
  std::string unitName_;
};

// A single-precision value as a plain number text that reads back exactly.
std::string PlainNumberText(float value);

}  // namespace trovalin
