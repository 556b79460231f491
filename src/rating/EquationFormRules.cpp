/*
 * Carries the Equation window's range rules. Each of the three boxes (minimum, maximum, increment)
 * exists as a display text, a working copy per range type, an accepted value and the flume's
 * stored value. BoxCheck is the path that moves an entered value into all of them. Activate picks
 * the range type and fills texts and copies from the flume or from a Smart Range proposal. A
 * changed range, type or hold-K2 choice clears EquationTableComputed, so the next
 * ComputeEquationTable recomputes EquationRows, which FitEquation fits and View exposes.
 */
#include "rating/EquationFormRules.h"

#include <charconv>

#include "hydraulics/RatingTable.h"
#include "model/ChangeDetection.h"
#include "model/Document.h"
#include "model/GlobalTables.h"
#include "model/NumberFormat.h"
#include "model/Units.h"
#include "platform/UserInterface.h"

namespace trovalin {

// std::to_chars gives the shortest text that reads back to the same float; '.' is then replaced by
// the program's decimal separator.
std::string PlainNumberText(float value) {
  char buf[32];
  const auto res = std::to_chars(buf, buf + sizeof buf, value);
  std::string s(buf, res.ptr);
  for (char& c : s) {
    if (c == '.') c = Tables().DecimalSeparator;
  }
  return s;
}

EquationFormRules::EquationFormRules(FlumeRecord& flume, EngineContext ctx) : flume_(flume), ctx_(std::move(ctx)) {}

// Turns stored values into the units shown in the boxes: the length factor for a head range (type
// 0), the discharge factor otherwise.
float EquationFormRules::Factor() const {
  return FitRangeType == 0 ? Units().LengthFactor : Units().DischargeFactor;
}

// j is 0 minimum, 1 maximum, 2 increment and is not checked, so it must be 0..2; any type but 0
// selects the discharge range.
float& EquationFormRules::Copy(int j, int16_t type) {
  float* head[] = {&FitHeadMin, &FitHeadMax, &FitHeadIncrement};
  float* discharge[] = {&FitDischargeMin, &FitDischargeMax, &FitDischargeIncrement};
  return type == 0 ? *head[j] : *discharge[j];
}

float& EquationFormRules::Stored(int j, int16_t type) {
  float* head[] = {&flume_.EquationHeadMin, &flume_.EquationHeadMax, &flume_.EquationHeadIncrement};
  float* discharge[] = {&flume_.EquationDischargeMin, &flume_.EquationDischargeMax,
                        &flume_.EquationDischargeIncrement};
  return type == 0 ? *head[j] : *discharge[j];
}

// The boxes are rewritten from the new type's working copies and each is run through BoxCheck,
// which stores a value only where it differs from the accepted one.
void EquationFormRules::RangeTypeClick(int16_t type) {
  if (type != 0 && type != 1) return;
  EquationTableComputed = false;
  FitRangeType = type;
  unitName_ = type == 0 ? Tables().LengthUnitNames[Units().LengthUnit]
                        : Tables().DischargeUnitNames[Units().DischargeUnit];
  flume_.EquationRangeType = type;
  for (int j = 0; j < 3; ++j) {
    text_[j] = PlainNumberText(Copy(j, type) * Factor());
    BoxCheck(j, text_[j]);
  }
}

void EquationFormRules::BoxCheck(int j, const std::string& text) {
  const float factor = Factor();
  const int16_t type = FitRangeType;
  float v = ParseSingle(text) / factor;
  float& accepted = AcceptedRangeValues[j][type];
  // A value of 0 or below is refused silently by taking back this box's last accepted value for
  // the type.
  if (v <= 0) v = accepted;
  // Only the head maximum meets this check. With sill height 0.10 and channel depth 0.50, a
  // maximum of 0.45 gives 0.55 > 0.50, so the message shows and the old maximum stays.
  if (j == 1 && type == 0 && v + flume_.SillHeight > flume_.ChannelDepth) {
    Host().Message("The head you tried to enter produces a water level that exceeds the upstream channel depth.", "",
                   MessageIcon::Information);
    v = accepted;
  }
  // A real change is written to the accepted value, the working copy and the flume together, and
  // it makes the table stale.
  if (v != accepted) {
    EquationTableComputed = false;
    accepted = v;
    Copy(j, type) = v;
    Stored(j, type) = v;
  }
  // The box shows at most three decimals, and shown_ keeps exactly that text so CommitBox can tell
  // it from a new entry.
  text_[j] = FormatNumberTrimmed(v * factor, "###0.###");
  shown_[j] = text_[j];
}

void EquationFormRules::CommitBox(int j, const std::string& text) {
  if (j < 0 || j > 2) return;
  // The text the program wrote, committed again, stores nothing: no rounding creeps in.
  if (text == shown_[j]) return;
  BoxCheck(j, text);
}

bool EquationFormRules::ApplySmartEquationRange(bool showMessage) {
  float min = Copy(0, FitRangeType), max = Copy(1, FitRangeType), inc = Copy(2, FitRangeType);
  // When Smart Range refuses, nothing is changed.
  if (!SmartRange(flume_, min, max, inc, FitRangeType, 20, showMessage, ctx_)) return false;
  Copy(0, FitRangeType) = min;
  Copy(1, FitRangeType) = max;
  Copy(2, FitRangeType) = inc;
  // Each proposal goes back through BoxCheck as rounded text (four decimals for the increment), so
  // what is accepted is the value read back from that text, still subject to the channel-depth
  // check.
  const float f = Factor();
  BoxCheck(0, FormatNumberTrimmed(min * f, "####0.000"));
  BoxCheck(1, FormatNumberTrimmed(max * f, "####0.000"));
  BoxCheck(2, FormatNumberTrimmed(inc * f, "####0.0000"));
  return true;
}

void EquationFormRules::Activate() {
  FitRangeType = flume_.EquationRangeType == 1 ? 1 : 0;
  RangeTypeClick(FitRangeType);
  const int16_t type = FitRangeType;
  const float a = Stored(0, type), b = Stored(1, type), c = Stored(2, type);
  // The flume's range is used only when all three values are nonzero and the minimum differs from
  // the maximum; otherwise Smart Range proposes one without a message.
  if (a != 0 && b != 0 && c != 0 && a != b) {
    for (int j = 0; j < 3; ++j) {
      Copy(j, type) = Stored(j, type);
      // The value in use is the accepted one, so a refused entry brings it back.
      AcceptedRangeValues[j][type] = Copy(j, type);
      text_[j] = FormatNumberTrimmed(Copy(j, type) * Factor(), "###0.####");
      shown_[j] = text_[j];
    }
  } else {
    ApplySmartEquationRange(false);
  }
  // The other type's copies come from the flume too, so a later RangeTypeClick shows that type's
  // stored range.
  const int16_t other = type == 0 ? 1 : 0;
  for (int j = 0; j < 3; ++j) Copy(j, other) = Stored(j, other);
  HoldK2Zero = flume_.HoldK2Zero != kFalse;
  EquationTableComputed = false;
}

void EquationFormRules::HoldK2Click(bool ticked) {
  EquationTableComputed = false;
  HoldK2Zero = ticked;
  flume_.HoldK2Zero = ticked ? kTrue : kFalse;
}

bool EquationFormRules::ComputeEquationTable() {
  FlumeDocument& doc = Document();
  // The flume's change check runs on every call, even when the table is already current.
  CheckFlumeChanged(flume_, doc.SavedFlume, doc.MeasuredData, doc.MeasuredData);
  if (EquationTableComputed) return true;
  // A new table invalidates the grid, graph and fit built from the old one.
  EquationGridFilled = false;
  EquationGraphDrawn = false;
  EquationFitDone = false;
  const float min = Copy(0, FitRangeType), max = Copy(1, FitRangeType), inc = Copy(2, FitRangeType);
  RatingValueList values;
  const bool valid = ListRatingValues(min, max, inc, values);
  Flag16 computed = kFalse;
  ComputeRatingTable(flume_, FitRangeType == 0 ? HeadRatingTable : DischargeRatingTable, computed, min, max, inc,
                     EquationRows, EquationTableConditions, ctx_);
  // A result counts only when the range listed validly and the engine reported success; otherwise
  // the next call computes again.
  EquationTableComputed = valid && computed == kTrue;
  return EquationTableComputed;
}

bool EquationFormRules::FitEquation(UserInterface& ui) {
  return FitRatingEquation(EquationRows, EquationFitDone, Fit.K1, Fit.K2, Fit.u, Fit.R2, HoldK2Zero, ui);
}

// Rows and conditions are passed as pointers into this object, so the view needs this object alive
// and shows later recomputations.
EquationView EquationFormRules::View(const std::string& comment) const {
  EquationView v;
  v.Rows = &EquationRows;
  v.Conditions = &EquationTableConditions;
  v.Fit = Fit;
  v.DischargeFormat = EquationDischargeFormat;
  v.HoldK2Zero = HoldK2Zero;
  v.Comment = comment;
  return v;
}

}  // namespace trovalin
