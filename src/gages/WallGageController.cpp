/*
 * Drives the wall gage window's options for the head gage (g 0) and the discharge gage (g 1):
 * range, decimals, slope, label size, tick interval, mounting, label kind and reference. Each
 * commit compares the new value with a remembered value in force. An unchanged value only
 * reformats its box, and a refused value puts the remembered one back. An accepted value goes to
 * both the working State and the FlumeRecord, and then clears the table, grid or preview flags it
 * affects. Ranges are kept in internal units and shown multiplied by the length or discharge
 * factor.
 */
#include "gages/WallGageController.h"

#include <cmath>

#include "hydraulics/RatingTable.h"
#include "model/GlobalTables.h"
#include "model/NumberFormat.h"
#include "model/Units.h"
#include "platform/UserInterface.h"

namespace trovalin {

// Index k of this list is the tick-interval choice stored in WallGageLabelInterval and shown by
// TickIntervalIndex.
const std::array<const char*, kTickIntervalCount> kTickIntervalCaptions{
    "Label every tick mark", "Label every other tick", "Label every 4th tick", "Label every 5th tick",
    "Label every 10th tick"};

namespace {

// Inclusive limits of a label-size factor; the constructor repairs and TakeLabelSize refuses
// anything outside them.
constexpr float kMinLabelSize = 0.25f;
constexpr float kMaxLabelSize = 4.0f;

// Inclusive bounds: a code outside lo..hi becomes the fallback.
int CheckedCode(int code, int lo, int hi, int fallback) { return code < lo || code > hi ? fallback : code; }

// Gage 0 is shown in length units; any other gage is shown in discharge units.
float FactorOf(int g) { return g == 0 ? Units().LengthFactor : Units().DischargeFactor; }

std::string UnitName(int g) {
  const GlobalTables& t = Tables();
  const DisplayUnits& u = Units();
  // A unit code missing from its name table shows as an empty name.
  if (g == 0) return t.LengthUnitNames.Contains(u.LengthUnit) ? t.LengthUnitNames[u.LengthUnit] : "";
  return t.DischargeUnitNames.Contains(u.DischargeUnit) ? t.DischargeUnitNames[u.DischargeUnit] : "";
}

}  // namespace

// Counts every character after the first decimal separator: "0.125" gives 3 and "12" gives 0. The
// count is capped so it fits an int16_t.
int16_t CountDecimalPlaces(std::string_view text) {
  const std::size_t at = text.find(Tables().DecimalSeparator);
  if (at == std::string_view::npos) return 0;
  const std::size_t after = text.size() - at - 1;
  return static_cast<int16_t>(after > 32767 ? 32767 : after);
}

float GageSlopeFromApproach(const CrossSection& approach, float current) {
  // Shapes with sloped sides give their side slope (Z1, or Z3 for the complex trapezoid),
  // vertical-walled shapes give 0, and any other code keeps the current slope.
  switch (approach.ShapeCode) {
    case ShapeSimpleTrapezoid:
    case ShapeVShaped:
      return approach.Z1;
    case ShapeRectangular:
    case ShapeCircle:
    case ShapeUShaped:
    case ShapeParabola:
      return 0;
    case ShapeComplexTrapezoid:
      return approach.Z3;
    default:
      return current;
  }
}

WallGageController::WallGageController(FlumeRecord& flume) : flume_(flume) {
  // A damaged file may hold a factor the box would never accept; the box then
  // starts from the ordinary size.
  for (float& f : flume_.WallGageLabelSizeFactor) {
    // The negated test also catches a NaN factor.
    if (!(f >= kMinLabelSize && f <= kMaxLabelSize)) f = 1;
  }
  // The remembered sizes start from the repaired factors, so committing an unchanged size later
  // stores nothing.
  for (int g = 0; g < 2; ++g) rememberedLabelSize_[g] = flume_.WallGageLabelSizeFactor[g];
}

ConditionFlags WallGageState::GageTableWarnings() const {
  ConditionFlags merged{};
  // Flags 1 to 24 are merged. A flag is raised when either ticked gage raised it, and flag 0 stays
  // value-initialised.
  for (int i = 1; i <= 24; ++i) {
    const bool raised = (GageTicked[0] && HeadGageWarnings[i] != 0) || (GageTicked[1] && DischargeGageWarnings[i] != 0);
    merged[i] = raised ? kTrue : kFalse;
  }
  return merged;
}

void WallGageController::Load() {
  // Stored codes out of range fall back to 0. The mounting is passed as option 2*g + m, which
  // ClickMounting decodes.
  for (int g = 0; g < 2; ++g) ClickTickInterval(g, CheckedCode(flume_.WallGageLabelInterval[g], 0, 4, 0));
  for (int g = 0; g < 2; ++g) ClickMounting(2 * g + CheckedCode(flume_.WallGageMounting[g], 0, 1, 0));
}

void WallGageController::Activate() {
  // The slope: the stored one, else that of the approach channel's side.
  if (flume_.WallGageSlope != 0) {
    State.GageSlope = flume_.WallGageSlope;
  } else {
    // A slope of 0 in the record means none is stored.
    State.GageSlope = GageSlopeFromApproach(flume_.Sections[ApproachSection], State.GageSlope);
  }
  // The slope and the label sizes in force are committed as they are, not as
  // their boxes show them rounded: opening the window stores nothing typed.
  TakeSlope(State.GageSlope);

  // The constructor has already put each factor inside the limits, so TakeLabelSize keeps it.
  for (int g = 0; g < 2; ++g) TakeLabelSize(g, flume_.WallGageLabelSizeFactor[g]);
  // This is needed because TakeSlope leaves the captions alone when the slope equals the
  // remembered one.
  UpdateSlopeCaptions();

  ClickLabelKind(CheckedCode(flume_.WallGageHeadLabelKind, 0, 1, 0));

  const bool movable = flume_.CrestType == MovableCrest;
  // A movable crest forces the sill reference before the stored code is checked.
  if (movable) flume_.WallGageReference = 0;
  flume_.WallGageReference = static_cast<int16_t>(CheckedCode(flume_.WallGageReference, 0, 1, 0));
  View.ReferenceBottomEnabled = !movable;
  State.GageReference = flume_.WallGageReference;
  ClickReference(State.GageReference);
  View.ReferenceSelected = State.GageReference;

  View.HUnits = UnitName(0);
  View.QUnits = UnitName(1);

  for (int g = 0; g < 2; ++g) {
    const float mn = g == 0 ? flume_.WallGageHeadMin : flume_.WallGageDischargeMin;
    const float mx = g == 0 ? flume_.WallGageHeadMax : flume_.WallGageDischargeMax;
    const float inc = g == 0 ? flume_.WallGageHeadIncrement : flume_.WallGageDischargeIncrement;
    // All three values at zero means the record holds no range, so a smart range is proposed
    // without a message.
    if (mn == 0 && mx == 0 && inc == 0) {
      ApplyGageSmartRange(g, false);
      continue;
    }
    // working points at the first of three consecutive floats: min, max and increment.
    float* working = g == 0 ? &State.GageHeadMin : &State.GageDischargeMin;
    const float stored[3] = {mn, mx, inc};
    auto& boxes = g == 0 ? View.HTxt : View.QTxt;
    const float factor = FactorOf(g);
    for (int i = 0; i < 3; ++i) {
      working[i] = stored[i];
      // A refused entry puts back the value in force, never 0.
      rememberedRange_[g][i] = stored[i];
      boxes[i] = FormatGeneral(stored[i] * factor);
    }
    TakeDecimalsFromBoxes(g);
    // The smart-range branch sets this box inside ApplyGageSmartRange instead.
    View.LabelSizeTxt[g] = FormatNumberTrimmed(flume_.WallGageLabelSizeFactor[g], "##0.000");
  }
}

void WallGageController::CommitHeadBox(int i, std::string_view text) {
  // Text equal to what the box already shows commits nothing, so leaving a box unedited keeps the
  // table valid.
  if (i >= 0 && i <= 2 && text == View.HTxt[i]) return;
  CommitRangeBox(0, i, text);
}

void WallGageController::CommitDischargeBox(int i, std::string_view text) {
  if (i >= 0 && i <= 2 && text == View.QTxt[i]) return;
  CommitRangeBox(1, i, text);
}

void WallGageController::CommitRangeBox(int g, int i, std::string_view text) {
  if (i < 0 || i > 2) return;
  const float factor = FactorOf(g);
  auto& box = g == 0 ? View.HTxt[i] : View.QTxt[i];
  float& remembered = rememberedRange_[g][i];
  // Typed text is in display units; with a factor of 2, typing 1.5 gives 0.75.
  float v = ParseSingle(text) / factor;
  // When the value in force is entered again, only its box is reformatted and the table stays
  // valid.
  if (v == remembered) {
    box = FormatNumberTrimmed(v * factor, "###0.###");
    return;
  }
  (g == 0 ? State.HeadTableValid : State.DischargeTableValid) = kFalse;
  // Only a value typed is held against the channel: the one put back is the
  // value in force, which a channel lowered since may no longer hold.
  if (v <= 0) {
    // A value of 0 or less is refused and the value in force is put back.
    v = remembered;
  } else if (g == 0 && i == 1 && v + flume_.SillHeight > flume_.ChannelDepth) {
    Host().Message("The head you tried to enter produces a water level that exceeds the upstream channel depth.", "",
                   MessageIcon::Information, MessageButtons::Ok, 1);
    v = remembered;
  }
  remembered = v;
  float* working = g == 0 ? &State.GageHeadMin : &State.GageDischargeMin;
  // The three record fields follow one another as the three working values do.
  float* fields[3] = {g == 0 ? &flume_.WallGageHeadMin : &flume_.WallGageDischargeMin,
                      g == 0 ? &flume_.WallGageHeadMax : &flume_.WallGageDischargeMax,
                      g == 0 ? &flume_.WallGageHeadIncrement : &flume_.WallGageDischargeIncrement};
  working[i] = v;
  *fields[i] = v;
  box = FormatNumberTrimmed(v * factor, "###0.###");
  // Only the minimum and the increment set the label decimals; the maximum does not.
  if (i == 0 || i == 2) TakeDecimalsFromBoxes(g);
}

void WallGageController::TakeDecimalsFromBoxes(int g) {
  const auto& boxes = g == 0 ? View.HTxt : View.QTxt;
  // The larger count wins: "0.05" and "0.125" give 3.
  SetGageDecimals(g, MaxInteger(CountDecimalPlaces(boxes[0]), CountDecimalPlaces(boxes[2])));
}

void WallGageController::SetGageDecimals(int g, int16_t decimals) {
  // The count is kept within 0..kMaxGageDecimals.
  if (decimals < 0) decimals = 0;
  if (decimals > kMaxGageDecimals) decimals = kMaxGageDecimals;
  // The preview must show the labels the print will have.
  if (flume_.WallGageDecimals[g] != decimals) State.GagePreviewValid[g] = kFalse;
  flume_.WallGageDecimals[g] = decimals;
  View.DecimalsTxt[g] = std::to_string(decimals);
  // The box's value in force, which a commit of the box then meets or changes.
  rememberedDecimals_[g] = decimals;
}

void WallGageController::CommitSlopeBox(std::string_view text) {
  if (text == View.GageZTxt) return;
  TakeSlope(ParseSingle(text));
}

void WallGageController::TakeSlope(float z) {
  // The box shows the slope in force, never text that reads as another number.
  if (z == rememberedSlope_) {
    View.GageZTxt = FormatNumberTrimmed(z, "###0.###");
    return;
  }
  // A changed slope affects both gages, so both grids and both previews are redone.
  State.HeadGridFilled = kFalse;
  State.DischargeGridFilled = kFalse;
  State.GagePreviewValid = {kFalse, kFalse};
  // A negative slope is refused; 0 is accepted.
  if (z < 0) z = rememberedSlope_;
  rememberedSlope_ = z;
  State.GageSlope = z;
  flume_.WallGageSlope = z;
  View.GageZTxt = FormatNumberTrimmed(z, "###0.###");
  UpdateSlopeCaptions();
}

void WallGageController::UpdateSlopeCaptions() {
  // The caption is built from the box text, so callers set GageZTxt first. Both gages share the
  // same caption.
  const std::string caption = "Gage on " + View.GageZTxt + ":1 slope";
  View.SlopeOnCaption = {caption, caption};
}

void WallGageController::CommitDecimalsBox(int g, std::string_view text) {
  if (text == View.DecimalsTxt[g]) return;
  TakeDecimals(g, text);
}

void WallGageController::TakeDecimals(int g, std::string_view text) {
  // Fractions are dropped and the count is clamped: "2.7" gives 2 and "-1" gives 0.
  const double parsed = std::floor(static_cast<double>(ParseSingle(text)));
  int16_t d = static_cast<int16_t>(parsed < 0 ? 0 : parsed > kMaxGageDecimals ? kMaxGageDecimals : parsed);
  // The box always shows the clamped count, even when nothing else changes.
  View.DecimalsTxt[g] = std::to_string(d);
  if (rememberedDecimals_[g] == d) return;
  flume_.WallGageDecimals[g] = d;
  Invalidate(g);
  rememberedDecimals_[g] = d;
}

void WallGageController::DecimalsSpin(int g, int direction) {
  const double value = ParseSingle(View.DecimalsTxt[g]);
  // Stepping down at 0 or below does nothing.
  if (direction < 0 && !(value > 0)) return;
  // Stepping up past the maximum is clamped by TakeDecimals.
  const double next = std::floor(value + (direction < 0 ? -1 : 1));
  View.DecimalsTxt[g] = FormatNumber(next, "0");
  TakeDecimals(g, View.DecimalsTxt[g]);
}

void WallGageController::CommitLabelSizeBox(int g, std::string_view text) {
  if (text == View.LabelSizeTxt[g]) return;
  TakeLabelSize(g, ParseSingle(text));
}

void WallGageController::TakeLabelSize(int g, float f) {
  // A size out of range puts back the size in force: at 4.000, a spin up to 4.05 leaves 4.000.
  if (f < kMinLabelSize || f > kMaxLabelSize) f = rememberedLabelSize_[g];
  View.LabelSizeTxt[g] = FormatNumberTrimmed(f, "##0.000");
  if (f == rememberedLabelSize_[g]) return;
  flume_.WallGageLabelSizeFactor[g] = f;
  Invalidate(g);
  rememberedLabelSize_[g] = f;
}

void WallGageController::LabelSizeSpin(int g, int direction) {
  const float next = ParseSingle(View.LabelSizeTxt[g]) + (direction < 0 ? -0.05f : 0.05f);
  TakeLabelSize(g, ParseSingle(FormatGeneral(next)));
}

void WallGageController::ClickTickInterval(int g, int index) {
  const int k = CheckedCode(index, 0, kTickIntervalCount - 1, 0);
  View.TickIntervalIndex[g] = k;
  if (rememberedInterval_[g] == k) return;
  flume_.WallGageLabelInterval[g] = static_cast<int16_t>(k);
  // The ticks per label for the new interval come from kTickIntervalChoices at the same index.
  State.TicksPerLabel[g] = kTickIntervalChoices[static_cast<std::size_t>(k)];
  int16_t& first = flume_.WallGageFirstLabelTick[g];
  // The first labelled tick must lie in 0 up to ticks per label less 1; otherwise it restarts at
  // 0.
  if (first >= State.TicksPerLabel[g] || first < 0) first = 0;
  // When every tick is labelled, there is no first tick to choose.
  View.FirstLabelEnabled[g] = k != 0;
  Invalidate(g);
  rememberedInterval_[g] = k;
}

void WallGageController::FirstLabelSpin(int g, int direction) {
  const int s = State.TicksPerLabel[g];
  // The stored tick is checked first and then stepped with wrap-around: with 4 ticks per label, 3
  // up gives 0 and 0 down gives 3.
  int v = CheckedCode(flume_.WallGageFirstLabelTick[g], 0, s - 1, 0) + (direction < 0 ? -1 : 1);
  if (v >= s) v = 0;
  if (v < 0) v = s - 1;
  flume_.WallGageFirstLabelTick[g] = static_cast<int16_t>(v);
  Invalidate(g);
}

void WallGageController::ClickMounting(int option) {
  if (option < 0 || option > 3) return;
  // Option 3 decodes to gage 1 with mounting 1, and option 0 to gage 0 with mounting 0.
  const int g = option / 2;
  const int m = option - 2 * g;
  View.MountingSelected[g] = m;
  if (rememberedMounting_[g] == m) return;
  // Mounting 0 is the one SlopeForGage puts on the slope.
  flume_.WallGageMounting[g] = static_cast<int16_t>(m);
  Invalidate(g);
  rememberedMounting_[g] = m;
}

void WallGageController::ClickLabelKind(int kind) {
  if (kind < 0 || kind > 1) return;
  View.LabelKindSelected = kind;
  if (rememberedLabelKind_ == kind) return;
  flume_.WallGageHeadLabelKind = static_cast<int16_t>(kind);
  // Label kind 1 forces the head gage to label every tick from tick 0, and its interval choice is
  // then disabled.
  if (kind == 1) {
    flume_.WallGageFirstLabelTick[0] = 0;
    ClickTickInterval(0, 0);
  }
  View.TickIntervalEnabled0 = kind == 0;
  Invalidate(0);
  rememberedLabelKind_ = kind;
}

void WallGageController::ClickReference(int option) {
  if (option < 0 || option > 1) return;
  // The zero of a movable crest's gage moves with the crest: only the sill can carry it.
  if (option == 1 && flume_.CrestType == MovableCrest) option = 0;
  View.ReferenceSelected = option;
  // The forced option is the one compared, so asking a movable crest for 1 changes nothing while 0
  // is in force.
  if (option == rememberedReference_) return;
  State.GageReference = static_cast<int16_t>(option);
  flume_.WallGageReference = static_cast<int16_t>(option);
  // A new reference changes both gages' grids and previews.
  State.HeadGridFilled = kFalse;
  State.DischargeGridFilled = kFalse;
  State.GagePreviewValid = {kFalse, kFalse};
  rememberedReference_ = option;
}

void WallGageController::ClickGageCheck(int g, bool ticked) {
  // Ticking or unticking a gage only asks for its grid to be filled again.
  State.GageTicked[g] = ticked;
  (g == 0 ? State.HeadGridFilled : State.DischargeGridFilled) = kFalse;
}

bool WallGageController::ApplyGageSmartRange(int g, bool showMessage) {
  float* working = g == 0 ? &State.GageHeadMin : &State.GageDischargeMin;
  // SmartRange works on copies, so a refusal leaves the working range and the boxes as they were.
  float mn = working[0], mx = working[1], inc = working[2];
  if (!SmartRange(flume_, mn, mx, inc, static_cast<int16_t>(g), 30, showMessage, Context())) return false;
  working[0] = mn;
  working[1] = mx;
  working[2] = inc;
  // Min and max are shown with the three-decimal pattern, and the increment with the four-decimal
  // pattern.
  ShowRange(g, "####0.000", "####0.0000");
  TakeDecimalsFromBoxes(g);
  View.LabelSizeTxt[g] = FormatNumberTrimmed(flume_.WallGageLabelSizeFactor[g], "##0.000");
  auto& boxes = g == 0 ? View.HTxt : View.QTxt;
  // Each shown box is committed, so its rounded text becomes the remembered, working and record
  // value, and the table is invalidated.
  for (int i = 0; i < 3; ++i) CommitRangeBox(g, i, std::string(boxes[i]));
  return true;
}

void WallGageController::ShowRange(int g, const char* minMaxPattern, const char* incrementPattern) {
  const float* working = g == 0 ? &State.GageHeadMin : &State.GageDischargeMin;
  auto& boxes = g == 0 ? View.HTxt : View.QTxt;
  const float factor = FactorOf(g);
  boxes[0] = FormatNumberTrimmed(working[0] * factor, minMaxPattern);
  boxes[1] = FormatNumberTrimmed(working[1] * factor, minMaxPattern);
  boxes[2] = FormatNumberTrimmed(working[2] * factor, incrementPattern);
}

void WallGageController::EnterPlotsTab() {
  // A zero slope leaves no sloped mounting: both slope options are disabled, and options 1 and 3
  // give both gages mounting 1.
  const bool sloped = State.GageSlope != 0;
  View.SlopeOptionEnabled = {sloped, sloped};
  if (!sloped) {
    ClickMounting(1);
    ClickMounting(3);
  }
}

void WallGageController::Close() {
  State.HeadTableValid = kFalse;
  State.DischargeTableValid = kFalse;
}

float WallGageController::SlopeForGage(int g) const {
  // Mounting 0 puts the gage on the slope; any other mounting gives a slope of 0.
  return flume_.WallGageMounting[g] == 0 ? State.GageSlope : 0.0f;
}

void WallGageController::Invalidate(int g) {
  State.GagePreviewValid[g] = kFalse;
  // The refresh callback is optional; without it, only the flag changes.
  if (RefreshGagePreview) RefreshGagePreview(g);
}

}  // namespace trovalin
