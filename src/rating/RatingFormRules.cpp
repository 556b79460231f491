/*
 * Keeps the Rating Tables window's rules apart from the window itself. The class holds its own
 * copy of both ranges and writes every accepted change into the flume record as well. Each box has
 * two texts: the one typed (`text_`) and the one the program last wrote (`shown_`). Per table
 * kind, `lastMin_`, `lastMax_` and `lastIncrement_` remember the accepted values, and the primed
 * flags make the first commit of a kind only record its value. `Load` runs before `Activate`;
 * commits go through `CommitBox`. Any accepted change clears `StandardTableComputed` or
 * `Ditch.DitchTableComputed`, and `UpdateRatingTable` rebuilds the standard table while its flag
 * is false. The free functions give the ditchrider's power-of-ten increment and the increment
 * texts that read back exactly.
 */
#include "rating/RatingFormRules.h"

#include <cmath>
#include <limits>

#include "hydraulics/RatingTable.h"
#include "model/ChangeDetection.h"
#include "model/Document.h"
#include "model/GlobalTables.h"
#include "model/NumberFormat.h"
#include "model/Units.h"
#include "platform/UserInterface.h"

namespace trovalin {

namespace {
// Exponents of the increments a table can be shown with; beyond them a stored
// value is damaged and gives one display unit.
constexpr int kLowestDitchExponent = -12;
// A damaged stored increment gets an exponent outside -12..12, which is treated as exponent 0.
constexpr int kHighestDitchExponent = 12;
}  // namespace

// Converts the increment to display units and takes the floor of its log10. Example with factor 1:
// 0.05 gives log10 -1.301, floor -2, so 0.01.
int DitchIncrementExponent(float increment, float lengthFactor) {
  const double shown = static_cast<double>(increment) * lengthFactor;
  // Zero, negative, NaN and infinite increments all give exponent 0, that is one display unit.
  if (!(shown > 0) || !std::isfinite(shown)) return 0;
  // A power of ten stored in metres comes back from single precision a few
  // units in the last place off; that is still the power it was.
  const double exponent = std::floor(std::log10(shown) + 1e-5);
  if (exponent < kLowestDitchExponent || exponent > kHighestDitchExponent) return 0;
  return static_cast<int>(exponent);
}

// Formats 10^exponent as its box text, parses that text and converts it back to metres, so the
// stored value is exactly what the box shows.
float DitchIncrementOfExponent(int exponent, float lengthFactor) {
  return ParseSingle(FormatDitchIncrement(static_cast<float>(std::pow(10.0, exponent)))) / lengthFactor;
}

// Example with factor 1: a stored 0 and a head range of 0.1 to 0.5 give 0.4 / 200 = 0.002. Its
// log10 is -2.699, floor -3, so the increment becomes 0.001.
float ReduceDitchIncrement(float stored, float headMin, float headMax, float lengthFactor) {
  float increment = stored;
  if (increment == 0) increment = (headMax - headMin) / 200;
  return DitchIncrementOfExponent(DitchIncrementExponent(increment, lengthFactor), lengthFactor);
}

// The exponent is log10 rounded to the nearest integer, clamped between -12 and 38. Values of one
// or more get whole-number text.
std::string FormatDitchIncrement(float shown) {
  if (!(shown > 0) || !std::isfinite(shown)) return "0";
  const double power = std::log10(static_cast<double>(shown));
  const int exponent = power < kLowestDitchExponent ? kLowestDitchExponent
                       : power > 38                 ? 38
                                                    : static_cast<int>(std::lround(power));
  if (exponent >= 0) return FormatNumber(shown, "0");
  // A power of ten below one: exactly as many decimals as it needs.
  const int decimals = -exponent;
  // Example: 0.001 gives exponent -3, pattern "0.000" and text "0.001".
  return FormatNumberTrimmed(shown, "0." + std::string(static_cast<std::size_t>(decimals), '0'));
}

// Formats with `pattern` first; if the text does not parse back to `value`, it adds one decimal at
// a time.
std::string FormatRangeIncrement(float value, float factor, const char* pattern) {
  const float shown = value * factor;
  std::string text = FormatNumberTrimmed(shown, pattern);
  // For a value that is not positive or finite, or a factor that is not positive, the first text
  // is returned untried.
  if (!(shown > 0) || !std::isfinite(shown) || !(factor > 0)) return text;
  const auto readsBack = [&](const std::string& t) {
    const float back = ParseSingle(t) / factor;
    // A unit factor can leave the last place or two of the round trip off.
    return std::fabs(back - value) <= 2 * std::numeric_limits<float>::epsilon() * value;
  };
  std::string wider(pattern);
  // A pattern with no decimal point gets one, so that the added '#' characters extend the
  // decimals.
  if (wider.find('.') == std::string::npos) wider += '.';
  const std::size_t point = wider.find('.');
  // Counts the digits before the point; this is negative for values below 0.1. Example: 0.00125
  // gives floor(-2.9) + 1 = -2.
  const int leading = static_cast<int>(std::floor(std::log10(static_cast<double>(shown)))) + 1;
  // The loop stops once the text reads back, or once decimals plus leading digits reach 9.
  // Example: 0.00125 under "###0.####" rounds to four decimals, fails to read back, and is
  // accepted at five decimals as "0.00125".
  for (int decimals = static_cast<int>(wider.size() - point - 1); !readsBack(text) && decimals + leading < 9;
       ++decimals) {
    wider += '#';
    text = FormatNumberTrimmed(shown, wider);
  }
  return text;
}

float GageSlopeOf(const FlumeRecord& flume) {
  const CrossSection& approach = flume.Sections[ApproachSection];
  switch (approach.ShapeCode) {
    case ShapeSimpleTrapezoid:
    case ShapeVShaped:
      return approach.Z1;
    case ShapeComplexTrapezoid:
      return approach.Z3;
    default:
      return 0;
  }
}

RatingFormRules::RatingFormRules(FlumeRecord& flume, EngineContext ctx) : flume_(flume), ctx_(std::move(ctx)) {}

namespace {
// Uses the context's host when one is set, else the global `Host()`.
UserInterface& UiOf(const EngineContext& ctx) { return ctx.Host != nullptr ? *ctx.Host : Host(); }
std::string Shown(float value, const char* pattern) { return FormatNumberTrimmed(value, pattern); }
}  // namespace

// Head tables use the length factor; any other kind uses the discharge factor.
float RatingFormRules::Factor(int16_t kind) const {
  return kind == HeadRatingTable ? Units().LengthFactor : Units().DischargeFactor;
}

// Writes both texts, so committing this same text later is seen as program-written and stores
// nothing.
void RatingFormRules::ShowBox(RatingBox box, const std::string& text) {
  text_[box] = text;
  shown_[box] = text;
}

// Typing changes only `text_`, so the text no longer matches `shown_` and the next commit
// validates it.
void RatingFormRules::SetBoxText(RatingBox box, const std::string& text) {
  text_[box] = text;
  if (kind_ != HeadRatingTable) return;
  // In a head table the range ends and the ditchrider's ends are one range.
  switch (box) {
    case kRangeMinBox: text_[kDitchMinBox] = text; break;
    case kRangeMaxBox: text_[kDitchMaxBox] = text; break;
    case kDitchMinBox: text_[kRangeMinBox] = text; break;
    case kDitchMaxBox: text_[kRangeMaxBox] = text; break;
    default: break;
  }
}

bool RatingFormRules::TextUnchanged(RatingBox box, const std::string& text) const {
  // A box outside the range, such as the default `kRatingBoxCount` of a direct validator call,
  // never counts as unchanged, so such a call always validates.
  return box >= 0 && box < kRatingBoxCount && text == shown_[box];
}

// Shows the stored head end in display units with three decimals. In an H-Q table it writes both
// the ditchrider's box and the range box, keeping the two in step.
void RatingFormRules::ShowHeadEnd(bool minimum) {
  const std::string text = Shown((minimum ? HeadRangeMin : HeadRangeMax) * Units().LengthFactor, "###0.###");
  ShowBox(minimum ? kDitchMinBox : kDitchMaxBox, text);
  if (kind_ == HeadRatingTable) ShowBox(minimum ? kRangeMinBox : kRangeMaxBox, text);
}

void RatingFormRules::Load(int32_t columnMask) {
  HeadRangeMin = flume_.RatingHeadMin;
  HeadRangeMax = flume_.RatingHeadMax;
  HeadRangeIncrement = flume_.RatingHeadIncrement;
  DischargeRangeMin = flume_.RatingDischargeMin;
  DischargeRangeMax = flume_.RatingDischargeMax;
  DischargeRangeIncrement = flume_.RatingDischargeIncrement;
  // Any stored kind other than the discharge table is read as a head table.
  kind_ = flume_.RatingTableKind == DischargeRatingTable ? DischargeRatingTable : HeadRatingTable;
  // No box accepts a negative or endless value: a stored one is damage and
  // falls back as a range never chosen does, to the Smart Range proposal.
  for (int16_t kind : {HeadRatingTable, DischargeRatingTable}) {
    float& min = RangeMin(kind);
    float& max = RangeMax(kind);
    float& increment = RangeIncrement(kind);
    if (!(min >= 0 && max >= 0 && increment >= 0) || !std::isfinite(min) || !std::isfinite(max) ||
        !std::isfinite(increment)) {
      // All three values are zeroed together, so the zero test below sends that kind to Smart
      // Range.
      min = max = increment = 0;
    }
  }
  // An increment refused before any was accepted falls back to the stored one, not to 0.
  lastIncrement_[0] = HeadRangeIncrement;
  lastIncrement_[1] = DischargeRangeIncrement;
  // Runs silently with no message. If Smart Range finds nothing, the range stays at 0, 0, 0.
  if (HeadRangeMin == 0 && HeadRangeMax == 0 && HeadRangeIncrement == 0) ApplySmartRange(HeadRatingTable, false);
  if (DischargeRangeMin == 0 && DischargeRangeMax == 0 && DischargeRangeIncrement == 0) {
    ApplySmartRange(DischargeRatingTable, false);
  }
  // A non-zero mask first restores the default boxes, then ticks each set bit from 2 to 14; the
  // other bits are ignored. Example: mask 12 ticks boxes 2 and 3. The "may not fit" notice
  // returned by `ColumnClick` is dropped here.
  if (columnMask != 0) {
    boxes_ = DefaultRatingColumnBoxes();
    for (int i = 2; i <= 14; ++i) {
      if ((columnMask & (int32_t{1} << i)) != 0) ColumnClick(i, true);
    }
  }
}

void RatingFormRules::Activate() {
  // Runs first so the kind, the caption and the range boxes are current before the ditchrider's
  // values are set.
  TableTypeClick(flume_.RatingTableKind == DischargeRatingTable ? DischargeRatingTable : HeadRatingTable);
  const float lf = Units().LengthFactor;
  const float increment = ReduceDitchIncrement(flume_.DitchColumnIncrement, HeadRangeMin, HeadRangeMax, lf);
  // The old values are kept to decide, at the end, whether the ditchrider's table must go stale.
  const float oldIncrement = Ditch.DitchIncrement, oldSlope = Ditch.DitchSlope;
  const bool oldSlopeDistances = Ditch.ShowSlopeDistances;
  Ditch.IncrementText = FormatDitchIncrement(increment * lf);
  // The increment is taken back from its own text, so the table steps by exactly what the box
  // shows; the flume record stores that value.
  Ditch.DitchIncrement = ParseSingle(Ditch.IncrementText) / lf;
  flume_.DitchColumnIncrement = Ditch.DitchIncrement;
  Ditch.HeadingCaption = "Discharges in " + Tables().DischargeUnitNames[Units().DischargeUnit];
  DitchUnitName = Tables().LengthUnitNames[Units().LengthUnit];
  ShowBox(kDitchMinBox, Shown(HeadRangeMin * lf, "###0.####"));
  ShowBox(kDitchMaxBox, Shown(HeadRangeMax * lf, "###0.####"));
  // The slope always comes from the approach section, replacing any stored ditchrider slope.
  Ditch.DitchSlope = GageSlopeOf(flume_);
  flume_.DitchGageSlope = Ditch.DitchSlope;
  // The remembered slope is the one in force, so typing 0 over a slope of 1.5 sets 0.
  Ditch.LastAcceptedSlope = Ditch.DitchSlope;
  ZText = Shown(Ditch.DitchSlope, "####0.###");
  Ditch.ShowSlopeDistances = flume_.ShowSlopeDistances != kFalse;
  // A table laid out for another increment or slope is no longer the one shown.
  if (Ditch.DitchIncrement != oldIncrement || Ditch.DitchSlope != oldSlope ||
      Ditch.ShowSlopeDistances != oldSlopeDistances) {
    Ditch.DitchTableComputed = false;
  }
}

void RatingFormRules::TableTypeClick(int16_t kind) {
  // Kinds other than 0 and 1 are ignored.
  if (kind != HeadRatingTable && kind != DischargeRatingTable) return;
  kind_ = kind;
  const std::string caption = kind == HeadRatingTable
                                  ? "Head in " + Tables().LengthUnitNames[Units().LengthUnit] + "."
                                  : "Discharge in " + Tables().DischargeUnitNames[Units().DischargeUnit] + ".";
  // The default label never equals a caption, so the first click always goes through. Re-clicking
  // the same kind returns early only when the unit name is unchanged too, so a changed unit
  // redraws the boxes.
  if (kind == previousKind_ && rangeLabel_ == caption) return;
  rangeLabel_ = caption;
  previousKind_ = kind;
  StandardTableComputed = false;
  flume_.RatingTableKind = kind;
  const float lf = Units().LengthFactor;
  ShowBox(kDitchMinBox, Shown(HeadRangeMin * lf, "###0.####"));
  ShowBox(kDitchMaxBox, Shown(HeadRangeMax * lf, "###0.####"));
  const float f = Factor(kind);
  ShowBox(kRangeMinBox, Shown(RangeMin(kind) * f, "###0.####"));
  ShowBox(kRangeMaxBox, Shown(RangeMax(kind) * f, "###0.####"));
  ShowBox(kRangeIncrementBox, FormatRangeIncrement(RangeIncrement(kind), f, "###0.####"));
}

// The ditchrider's boxes always validate as head values, whatever the table kind; the range boxes
// use the current kind.
void RatingFormRules::CommitBox(RatingBox box) {
  switch (box) {
    case kRangeMinBox: ValidateRangeMinimum(kind_, text_[box], box); break;
    case kRangeMaxBox: ValidateRangeMaximum(kind_, text_[box], box); break;
    case kRangeIncrementBox: ValidateRangeIncrement(kind_); break;
    case kDitchMinBox: ValidateRangeMinimum(HeadRatingTable, text_[box], box); break;
    case kDitchMaxBox: ValidateRangeMaximum(HeadRatingTable, text_[box], box); break;
    default: break;
  }
}

void RatingFormRules::ValidateRangeMinimum(int16_t kind, const std::string& text, RatingBox box) {
  if (kind != HeadRatingTable && kind != DischargeRatingTable) return;
  float value = ParseSingle(text) / Factor(kind);
  // The first commit of a kind, such as the focus-in, only records the parsed value as the last
  // accepted one. `ApplySmartRange` primes this too.
  if (!minPrimed_[kind]) {
    minPrimed_[kind] = true;
    lastMin_[kind] = value;
    return;
  }
  // What the program itself wrote, committed again, stores nothing (no rounding creeps in).
  if (TextUnchanged(box, text)) return;
  const float last = lastMin_[kind];
  // A value that is not positive, or not below the current maximum, falls back to the last
  // accepted one. Example: with a maximum of 0.5, typing 0.6 keeps the old minimum.
  if (value <= 0 || value >= RangeMax(kind)) value = last;
  // Only a real change marks both tables stale and writes the value into the copy and the flume
  // record.
  if (value != last) {
    StandardTableComputed = false;
    Ditch.DitchTableComputed = false;
    lastMin_[kind] = value;
    if (kind == HeadRatingTable) {
      HeadRangeMin = value;
      flume_.RatingHeadMin = value;
    } else {
      DischargeRangeMin = value;
      flume_.RatingDischargeMin = value;
    }
  }
  // The box is redrawn even when the value was refused, which puts the accepted text back. A
  // change of the head range also recomputes the ditchrider's table when page 3 is showing and the
  // hook is set.
  if (kind == HeadRatingTable) {
    ShowHeadEnd(true);
    if (value != last && DitchPageShowing && RecomputeDitchTable) RecomputeDitchTable();
  } else {
    ShowBox(kRangeMinBox, Shown(DischargeRangeMin * Units().DischargeFactor, "###0.###"));
  }
}

void RatingFormRules::ValidateRangeMaximum(int16_t kind, const std::string& text, RatingBox box) {
  if (kind != HeadRatingTable && kind != DischargeRatingTable) return;
  float value = ParseSingle(text) / Factor(kind);
  if (!maxPrimed_[kind]) {
    maxPrimed_[kind] = true;
    lastMax_[kind] = value;
    return;
  }
  if (TextUnchanged(box, text)) return;
  const float last = lastMax_[kind];
  // A value that is not positive, or not above the current minimum, falls back to the last
  // accepted one.
  if (value <= 0 || value <= RangeMin(kind)) value = last;
  if (kind == HeadRatingTable && value != last) {
    // Works in metres: the new head plus the sill height must not exceed the channel depth.
    // Example: sill 0.2, depth 1.0, head 0.9 gives 1.1, which is refused with the message.
    const float level = value + flume_.SillHeight;
    if (level > flume_.ChannelDepth) {
      UiOf(ctx_).Message("The head you tried to enter produces a water level that exceeds the upstream channel depth.",
                         "", MessageIcon::Information);
      value = last;
    }
  }
  if (value != last) {
    StandardTableComputed = false;
    Ditch.DitchTableComputed = false;
    lastMax_[kind] = value;
    if (kind == HeadRatingTable) {
      HeadRangeMax = value;
      flume_.RatingHeadMax = value;
    } else {
      DischargeRangeMax = value;
      flume_.RatingDischargeMax = value;
    }
  }
  if (kind == HeadRatingTable) {
    ShowHeadEnd(false);
    if (value != last && DitchPageShowing && RecomputeDitchTable) RecomputeDitchTable();
  } else {
    ShowBox(kRangeMaxBox, Shown(DischargeRangeMax * Units().DischargeFactor, "###0.###"));
  }
}

// This has no priming step; its last value comes from `Load` or Smart Range.
void RatingFormRules::ValidateRangeIncrement(int16_t kind) {
  if (kind != HeadRatingTable && kind != DischargeRatingTable) return;
  const std::string& text = text_[kRangeIncrementBox];
  if (TextUnchanged(kRangeIncrementBox, text)) return;
  float value = ParseSingle(text) / Factor(kind);
  const float last = lastIncrement_[kind];
  // Retyping the increment in force changes nothing, not even the computed flag.
  if (value == last) return;
  // The flag is cleared before the range test, so a refused value also marks the standard table
  // stale.
  StandardTableComputed = false;
  const float span = RangeMax(kind) - RangeMin(kind);
  // Must be positive and no larger than the span. Example: a span of 0.4 refuses 0.5 and keeps the
  // last increment.
  if (value <= 0 || value > span) value = last;
  // The table steps by what the box shows, read back, to the last place.
  const std::string shown = FormatRangeIncrement(value, Factor(kind), "###0.###");
  // An accepted value is replaced by what its shown text reads back as. The ditchrider's table is
  // left as it is, since its increment is separate.
  if (value != last) value = ParseSingle(shown) / Factor(kind);
  lastIncrement_[kind] = value;
  RangeIncrement(kind) = value;
  if (kind == HeadRatingTable) {
    flume_.RatingHeadIncrement = value;
  } else {
    flume_.RatingDischargeIncrement = value;
  }
  ShowBox(kRangeIncrementBox, shown);
}

bool RatingFormRules::ApplySmartRange(int16_t kind, bool showMessage) {
  if (kind != HeadRatingTable && kind != DischargeRatingTable) return false;
  float min = RangeMin(kind), max = RangeMax(kind), increment = RangeIncrement(kind);
  // Works on copies, with 30 intervals, so a failed search leaves the range, the flags and the
  // boxes untouched.
  if (!SmartRange(flume_, min, max, increment, kind, 30, showMessage, ctx_)) return false;
  RangeMin(kind) = min;
  RangeMax(kind) = max;
  RangeIncrement(kind) = increment;
  // The validators remember the new range, so typing the old value again is a change.
  minPrimed_[kind] = true;
  maxPrimed_[kind] = true;
  lastMin_[kind] = min;
  lastMax_[kind] = max;
  lastIncrement_[kind] = increment;
  if (kind == HeadRatingTable) {
    flume_.RatingHeadMin = min;
    flume_.RatingHeadMax = max;
    flume_.RatingHeadIncrement = increment;
  } else {
    flume_.RatingDischargeMin = min;
    flume_.RatingDischargeMax = max;
    flume_.RatingDischargeIncrement = increment;
  }
  const float f = Factor(kind);
  // The range boxes are redrawn only for the kind on show. The ditchrider's boxes follow every new
  // head range.
  if (kind == kind_) {
    ShowBox(kRangeMinBox, Shown(min * f, "####0.000"));
    ShowBox(kRangeMaxBox, Shown(max * f, "####0.000"));
    ShowBox(kRangeIncrementBox, FormatRangeIncrement(increment, f, "####0.0000"));
  }
  if (kind == HeadRatingTable) {
    ShowBox(kDitchMinBox, Shown(min * f, "####0.000"));
    ShowBox(kDitchMaxBox, Shown(max * f, "####0.000"));
  }
  StandardTableComputed = false;
  Ditch.DitchTableComputed = false;
  return true;
}

bool RatingFormRules::ColumnClick(int box, bool ticked) {
  // Only boxes 2 to 14 can change; the greyed boxes stay as they are.
  if (box < 2 || box > 14) return false;
  boxes_[box] = ticked ? 1 : 0;
  GridFilled = false;
  GraphDrawn = false;
  // The notice is due only when ticking, and only once more than 11 columns are selected.
  return ticked && CountSelectedColumns(boxes_) > 11;
}

bool RatingFormRules::SelectAllColumns(bool tick) {
  bool notice = false;
  for (int i = 2; i <= 14; ++i) {
    // The notice is ORed after the call, so every box that needs a change is still clicked once
    // the notice is already due.
    if ((boxes_[i] > 0) != tick) notice = ColumnClick(i, tick) || notice;
  }
  return notice;
}

bool RatingFormRules::UpdateRatingTable() {
  FlumeDocument& doc = Document();
  // The change check against the saved document runs on every call, before the early return.
  CheckFlumeChanged(flume_, doc.SavedFlume, doc.MeasuredData, doc.MeasuredData);
  if (StandardTableComputed) return true;
  GridFilled = false;
  GraphDrawn = false;
  const float min = RangeMin(kind_), max = RangeMax(kind_), increment = RangeIncrement(kind_);
  // A refused range leaves no table to show, whatever flag the engine hands back.
  RatingValueList values;
  const bool valid = ListRatingValues(min, max, increment, values);
  Flag16 computed = kFalse;
  ComputeRatingTable(flume_, kind_, computed, min, max, increment, RatingRows, TableConditions, ctx_);
  // The table counts as computed only when the range lists validly and the engine reports `kTrue`.
  StandardTableComputed = valid && computed == kTrue;
  return StandardTableComputed;
}

void RatingFormRules::Close() {
  StandardTableComputed = false;
  Ditch.DitchTableComputed = false;
}

// The view points at this object's rows and conditions, so it is valid only while this object
// lives.
RatingTableView RatingFormRules::TableView() const {
  RatingTableView v;
  v.Kind = kind_;
  v.Rows = &RatingRows;
  v.Conditions = &TableConditions;
  v.Boxes = boxes_;
  v.DischargeFormat = StandardDischargeFormat;
  return v;
}

}  // namespace trovalin
