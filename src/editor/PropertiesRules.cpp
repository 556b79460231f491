/*
 * Keeps the text boxes of the flume properties dialog in step with the edited copy of the flume
 * (`doc_.EditFlume`). `Fill` writes each record value into its box and records two things per box:
 * the text it wrote (`Written`) and the record's own unscaled value (`Remembered`). Commits parse
 * a box's text back into record units and revert values out of range to `Remembered`. They then
 * rewrite the box and refresh the tailwater labels and the revision label. The material and
 * gage-device lists share one set of rules through `EntryList`. `Fill` must run before any commit,
 * because each commit compares against what `Fill` stored.
 */
#include "editor/PropertiesRules.h"

#include <cmath>

#include "hydraulics/Tailwater.h"
#include "model/AppState.h"
#include "model/ChangeDetection.h"
#include "model/FixedText.h"
#include "model/GlobalTables.h"
#include "model/NumberFormat.h"
#include "model/Units.h"

namespace trovalin {

const char* const kLargeRoughnessQuestion =
    "That is an exceptionally large roughness height!  Are you sure you want to use that value?";
const char* const kWizardTabMessage =
    "Access to the other tabs on this form is restricted while the Flume Wizard is being used.";
const char* const kDescriptionWarning =
    "You should consider revising the flume description shown at the top of this form.";
const char* const kAbandonChangesQuestion = "Abandon changes?";

// The separator comes from the global tables, so the limit reads as 1.9 in the user's own number
// format; it is the same bound that `CommitText1` refuses for boxes 7 and 8.
std::string AllowableUncertaintyMessage() {
  return std::string("The allowable measurement uncertainty must be greater than 1") + Tables().DecimalSeparator +
         "9 percent.";
}

std::string PropertiesCaption(PropertiesVariant variant) {
  return variant == PropertiesVariant::FlumeData ? "Flume Properties, Canal Data, & Design Requirements"
                                                 : "Flume Properties & Canal Data";
}

// Both variants get the first two tabs; only `FlumeData` adds the head-measurement and freeboard
// tabs.
std::vector<std::string> PropertiesTabCaptions(PropertiesVariant variant) {
  std::vector<std::string> tabs = {"Fl&ume Crest", "&Discharge && Tailwater"};
  if (variant == PropertiesVariant::FlumeData) {
    tabs.push_back("&Head Measurement");
    tabs.push_back("&Freeboard Requirement");
  }
  return tabs;
}

namespace {

using namespace prop;

constexpr int kBuiltInMaterials = 7;  // entries 0..6; the custom one is 7
constexpr int kBuiltInDevices = 10;   // entries 0..9; the custom one is 10
// Format of the two tailwater level labels, after scaling to the display length unit.
constexpr const char* kLevelFormat = "#####0.000";

// Record values are multiplied by these factors for display and divided by them when a box is
// parsed back.
float LengthFactor() { return Units().LengthFactor; }
float DischargeFactor() { return Units().DischargeFactor; }

// Makes a name table one entry longer than its built-in entries (at most) and
// puts the custom entry there.
void SetCustomEntry(std::vector<std::string>& names, std::vector<float>& values, int builtIn,
                    const std::string& name, float value) {
  // Grows a table only when it is too short; a longer table keeps its extra entries. With builtIn
  // 7, the table has at least 8 entries and the custom entry sits at index 7.
  if (static_cast<int>(names.size()) < builtIn + 1) names.resize(builtIn + 1);
  if (static_cast<int>(values.size()) < builtIn + 1) values.resize(builtIn + 1);
  names[builtIn] = name;
  values[builtIn] = value;
}

std::vector<std::string> ListEntries(const std::vector<std::string>& names, int builtIn) {
  // Shows at most the built-in entries plus the custom slot: a 12-entry material table lists only
  // its first 8.
  const std::size_t count = std::min<std::size_t>(names.size(), builtIn + 1);
  return {names.begin(), names.begin() + static_cast<std::ptrdiff_t>(count)};
}

// A number in another box's text, for the interval and duration tests; text
// that is no number counts as 0.
double TextAsNumber(const std::string& text) {
  double v = 0;
  if (!TryParseDouble(text, v)) return 0;
  return v;
}

}  // namespace

// Only built-in entries with the same trimmed name are checked. An equal value counts as a match.
// A value off by more than 0.01% relative returns false at once with "name [custom]". For example,
// table 0.002 against 0.003 differs by 50%. A value within that tolerance but not equal neither
// matches nor stops the search. When nothing matches, the padded name comes back unchanged.
bool MatchTableEntry(const std::string& paddedName, float value, const std::vector<std::string>& names,
                     const std::vector<float>& values, int builtIn, std::string& customName) {
  const std::string name = TrimBlanks(paddedName);
  bool matched = false;
  // Bounded by builtIn and both table sizes, so the custom slot is never compared and a short
  // table is never overrun.
  const int count = std::min<int>(builtIn, static_cast<int>(std::min(names.size(), values.size())));
  for (int i = 0; i < count; ++i) {
    if (TrimBlanks(names[i]) != name) continue;
    if (values[i] == value) {
      matched = true;
      continue;
    }
    if (values[i] != 0 && std::fabs((value - values[i]) / values[i]) > 0.0001) {
      customName = TrimBlanks(names[i]) + " [custom]";
      return false;
    }
  }
  if (matched) return true;
  customName = paddedName;
  return false;
}

PropertiesRules::PropertiesRules(PropertiesVariant variant, FlumeDocument& doc, UserInterface& ui)
    : variant_(variant), doc_(doc), ui_(ui), lookup_(doc.EditFlume, ui) {
  // The lookup reports level changes through this callback, so the tailwater depths and their
  // labels are recomputed from the edited flume each time.
  lookup_.LevelsChanged = [this] { UpdateTailwaterLabels(); };
}

// Boxes 4 and 5 never exist. The short dialog has only boxes 0..3 of the first group and no
// interval or duration box. The n, slope and tailwater-point boxes exist in both variants. `Text`
// and `SetText` go through this test, so an absent box reads empty and ignores writes.
bool PropertiesRules::HasBox(int box) const {
  if (box < 0 || box >= kBoxCount) return false;
  if (box < kText1Count) {
    if (box == 4 || box == 5) return false;
    return IsFullDialog() || box <= 3;
  }
  if (box == kInterval || box == kDuration) return IsFullDialog();
  return true;
}

const std::string& PropertiesRules::Text(int box) const {
  static const std::string none;
  return HasBox(box) ? boxes_[box].Text : none;
}

void PropertiesRules::SetText(int box, std::string_view text) {
  if (HasBox(box)) boxes_[box].Text = text;
}

bool PropertiesRules::BoxEnabled(int box) const {
  // Box 9 is enabled only under freeboard criterion 1 and box 10 only under criterion 2; any other
  // box is enabled when it exists.
  if (box == Text1(9)) return display_.FreeboardCriterion == 1;
  if (box == Text1(10)) return display_.FreeboardCriterion == 2;
  return HasBox(box);
}

// Setting `Written` as well makes a later commit of the same text return early, because it sees no
// user edit.
void PropertiesRules::Write(int box, const std::string& text) {
  boxes_[box].Text = text;
  boxes_[box].Written = text;
}

void PropertiesRules::WriteValue(int box, float shown, std::string_view format) {
  Write(box, FormatNumberTrimmed(shown, format));
}

void PropertiesRules::UpdateRevisionLabel() {
  // Runs on the edited copy itself rather than on a probe, so any revision this sets stays with
  // the copy.
  CheckFlumeChanged(doc_.EditFlume, doc_.SavedFlume, doc_.MeasuredData, doc_.MeasuredData);
  display_.Revision = "Revision " + std::to_string(doc_.EditFlume.Revision);
}

void PropertiesRules::ShowTailwaterLevels() {
  const FlumeRecord& f = doc_.EditFlume;
  // Index 0 is the level at Qmax and index 1 the level at Qmin; a level of exactly zero is flagged
  // red.
  const float levels[2] = {f.TailwaterAtQmax, f.TailwaterAtQmin};
  for (int i = 0; i < 2; ++i) {
    display_.TailwaterLevels[i] = FormatNumber(levels[i] * LengthFactor(), kLevelFormat);
    display_.TailwaterRed[i] = levels[i] == 0;
  }
}

// Both depths are recomputed from the current Qmin and Qmax before they are shown, so any change
// to flows, method or points passes through here.
void PropertiesRules::UpdateTailwaterLabels() {
  FlumeRecord& f = doc_.EditFlume;
  f.TailwaterAtQmin = ComputeTailwaterDepth(f, f.Qmin, ui_);
  f.TailwaterAtQmax = ComputeTailwaterDepth(f, f.Qmax, ui_);
  ShowTailwaterLevels();
}

// ---- Filling ---------------------------------------------------------------

// The material list of tab 0 and the device list of tab 2 follow one set of
// rules on their own table, record fields and box.
struct PropertiesRules::EntryList {
  // The reference members bind to the global tables, the edited record and the display. An
  // `EntryList` is therefore built fresh for each call and used only within it.
  std::vector<std::string>& Names;
  std::vector<float>& Values;
  int BuiltIn;
  std::size_t Width;       // of the record's name field
  // A copy taken when the list is built; it does not follow later `SetRecordName` calls on the
  // same list.
  std::string RecordName;  // padded, as stored
  std::function<void(std::string_view)> SetRecordName;
  float& RecordValue;
  std::vector<std::string>& Shown;
  std::string& Text;
  // The text last written to the list box; `LeaveEntry` re-matches only when the shown text
  // differs from it.
  std::string& Written;
  // The box that shows the entry's value: box 1 for roughness height, box 6 for head uncertainty.
  int ValueBox;
};

PropertiesRules::EntryList PropertiesRules::MaterialList() {
  FlumeRecord& f = doc_.EditFlume;
  GlobalTables& t = Tables();
  return {t.LiningMaterials, t.RoughnessHeights, kBuiltInMaterials, f.LiningMaterial.width, f.LiningMaterial.Padded(),
          [&f](std::string_view name) { f.LiningMaterial = name; }, f.RoughnessHeight, display_.Materials,
          display_.MaterialText, materialWritten_, Text1(1)};
}

PropertiesRules::EntryList PropertiesRules::SensorList() {
  FlumeRecord& f = doc_.EditFlume;
  GlobalTables& t = Tables();
  return {t.GageDevices, t.GageErrors, kBuiltInDevices, f.HeadMeasurementMethod.width, f.HeadMeasurementMethod.Padded(),
          [&f](std::string_view name) { f.HeadMeasurementMethod = name; }, f.HeadUncertainty, display_.Sensors,
          display_.SensorText, sensorWritten_, Text1(6)};
}

// The list shows the matched entry or the custom one. With `store` the record
// takes the custom name. The fill stores nothing, so that looking at a flume
// never renames its material or device; and as the list always shows the
// name the record holds, a built-in name whose value differs from the
// table's is shown plain, and takes " [custom]" only with an entry of the
// user's that the record then keeps.
void PropertiesRules::MatchEntry(const EntryList& list, bool store) {
  std::string custom;
  const bool matched =
      MatchTableEntry(list.RecordName, list.RecordValue, list.Names, list.Values, list.BuiltIn, custom);
  // For example, a fill of built-in "Concrete" at a changed value gets back "Concrete [custom]",
  // which differs from the record name, so plain "Concrete" is shown. A name that matches no
  // built-in entry comes back unchanged. Even on a fill, it then goes on into the custom slot.
  if (matched || (!store && custom != list.RecordName)) {
    list.Text = TrimBlanks(list.RecordName);
    list.Written = list.Text;
    return;
  }
  // The whole fixed-width field, trailing blanks included.
  const std::string name = FitToWidth(custom, list.Width);
  if (store) list.SetRecordName(name);
  // The custom slot carries the record's current value, so picking it later restores that value.
  SetCustomEntry(list.Names, list.Values, list.BuiltIn, name, list.RecordValue);
  list.Shown = ListEntries(list.Names, list.BuiltIn);
  list.Text = name;
  list.Written = name;
}

void PropertiesRules::FillList(const EntryList& list) {
  // The shown list is refreshed here because `MatchEntry` refreshes it only on its custom path.
  list.Shown = ListEntries(list.Names, list.BuiltIn);
  MatchEntry(list, false);
}

void PropertiesRules::TypeEntry(const EntryList& list, std::string_view text) {
  // Each keystroke stores the name in the record, but `Written` is left alone. When the list is
  // left, `LeaveEntry` therefore sees the change and re-matches with storing on.
  list.Text = text;
  list.SetRecordName(text);
  UpdateRevisionLabel();
}

void PropertiesRules::PickEntry(const EntryList& list, std::string_view text) {
  // An empty pick restores the record's own trimmed name and changes nothing else.
  if (text.empty()) {
    list.Text = TrimBlanks(list.RecordName);
    return;
  }
  // The search covers the whole table, the custom slot included, and compares names exactly. A
  // name not found changes nothing.
  for (std::size_t i = 0; i < list.Names.size() && i < list.Values.size(); ++i) {
    if (list.Names[i] != text) continue;
    list.Text = std::string(text);
    list.RecordValue = list.Values[i];
    list.SetRecordName(list.Names[i]);
    UpdateRevisionLabel();
    // The box and its remembered value follow the table's own value.
    WriteValue(list.ValueBox, list.Values[i] * LengthFactor(), "###0.#######");
    // This stores the unscaled record value. A later commit of the box then finds `v ==
    // Remembered` and returns without asking the roughness question again.
    boxes_[list.ValueBox].Remembered = list.RecordValue;
    return;
  }
}

void PropertiesRules::LeaveEntry(const EntryList& list) {
  // With storing on, a typed built-in name whose value now differs is saved under "name [custom]".
  if (list.Text != list.Written) MatchEntry(list, true);
}

void PropertiesRules::Fill() {
  const GlobalTables& t = Tables();
  const DisplayUnits& u = Units();
  FlumeRecord& f = doc_.EditFlume;

  FillList(MaterialList());
  // The device list exists only in the full dialog.
  if (IsFullDialog()) FillList(SensorList());

  // The label shows the revision the copy would carry; the copy itself takes
  // it with the first real change.
  FlumeRecord probe = f;
  CheckFlumeChanged(probe, doc_.SavedFlume, doc_.MeasuredData, doc_.MeasuredData);
  display_.Revision = "Revision " + std::to_string(probe.Revision);
  Write(Text1(0), f.Description.Trimmed());

  WriteValue(Text1(1), f.RoughnessHeight * LengthFactor(), "#####0.#######");
  WriteValue(Text1(2), f.Qmax * DischargeFactor(), "#####0.000");
  WriteValue(Text1(3), f.Qmin * DischargeFactor(), "#####0.000");
  // The stored levels are shown as they are; they are recomputed only when an input changes.
  ShowTailwaterLevels();
  display_.Method = f.TailwaterMethod;

  WriteValue(kNValue, f.ManningN, "#####0.0000");
  WriteValue(kGrad, f.BedSlope, "#####0.000000");
  for (int i = 0; i < 6; ++i) {
    WriteValue(HText(i), f.TailwaterPointLevels[i] * LengthFactor(), "#####0.000");
    WriteValue(QText(i), f.TailwaterPointFlows[i] * DischargeFactor(), "###########0.000");
  }

  if (IsFullDialog()) {
    WriteValue(Text1(6), f.HeadUncertainty * LengthFactor(), "#####0.#######");
    WriteValue(Text1(7), f.AllowableUncertaintyAtQmin, t.DefaultNumberFormat);
    WriteValue(Text1(8), f.AllowableUncertaintyAtQmax, t.DefaultNumberFormat);
    WriteValue(kInterval, f.TotalizingInterval, "#####0.##");
    display_.IntervalUnit = f.TotalizingIntervalUnit;
    WriteValue(kDuration, f.TotalizingDuration, "#####0.##");
    display_.DurationUnit = f.TotalizingDurationUnit;
    // Freeboard 1 is a length and is scaled; freeboard 2 is shown unscaled, matching
    // `CommitText1`, which scales box 9 but not box 10.
    WriteValue(Text1(9), f.RequiredFreeboard[1] * LengthFactor(), t.DefaultNumberFormat);
    WriteValue(Text1(10), f.RequiredFreeboard[2], t.DefaultNumberFormat);
    display_.FreeboardCriterion = f.FreeboardCriterion;
  }
  display_.CrestType = f.CrestType;

  display_.LengthUnitName = t.LengthUnitNames[u.LengthUnit];
  display_.DischargeUnitName = t.DischargeUnitNames[u.DischargeUnit];
  // The slope is shown as length over length in the current unit, for example "m/m".
  display_.GradUnits = t.LengthUnitAbbrevs[u.LengthUnit] + "/" + t.LengthUnitAbbrevs[u.LengthUnit];

  lookup_.Fill();

  // Every box remembers the record's own value, not its rounded display.
  boxes_[Text1(1)].Remembered = f.RoughnessHeight;
  boxes_[Text1(2)].Remembered = f.Qmax;
  boxes_[Text1(3)].Remembered = f.Qmin;
  boxes_[Text1(6)].Remembered = f.HeadUncertainty;
  boxes_[Text1(7)].Remembered = f.AllowableUncertaintyAtQmin;
  boxes_[Text1(8)].Remembered = f.AllowableUncertaintyAtQmax;
  boxes_[Text1(9)].Remembered = f.RequiredFreeboard[1];
  boxes_[Text1(10)].Remembered = f.RequiredFreeboard[2];
  boxes_[kNValue].Remembered = f.ManningN;
  boxes_[kGrad].Remembered = f.BedSlope;
  for (int i = 0; i < 6; ++i) {
    boxes_[QText(i)].Remembered = f.TailwaterPointFlows[i];
    boxes_[HText(i)].Remembered = f.TailwaterPointLevels[i];
  }
  boxes_[kInterval].Remembered = f.TotalizingInterval;
  boxes_[kDuration].Remembered = f.TotalizingDuration;

  display_.Detail.clear();
  const std::string description = f.Description.Trimmed();
  // A description counts as a placeholder when it is empty, equals the default text, or starts
  // with "Copy of" (`rfind` at position 0 tests only the prefix).
  const bool placeholder = description.empty() || description == "New flume with default dimensions" ||
                           description.rfind("Copy of", 0) == 0;
  // The warning appears once per document and never while the wizard is running.
  if (placeholder && !doc_.DescriptionWarningShown && App().WizardActive == 0) {
    ui_.Message(kDescriptionWarning, "", MessageIcon::None, MessageButtons::Ok);
    doc_.DescriptionWarningShown = true;
  }
}

// ---- Commits ---------------------------------------------------------------

void PropertiesRules::Commit(int box) {
  // Absent boxes are ignored. Box numbers below `kText1Count` belong to the first group, so the
  // description must be tested before that range.
  if (!HasBox(box)) return;
  if (box == Text1(0)) {
    CommitDescription();
  } else if (box < kText1Count) {
    CommitText1(box);
  } else if (box == kInterval || box == kDuration) {
    CommitTotalizing(box);
  } else {
    CommitTailwaterInput(box, false);
  }
}

void PropertiesRules::CommitAllText1() {
  // Goes through `Commit`, so absent boxes are skipped and any questions appear in box order.
  for (int i = 0; i < kText1Count; ++i) Commit(Text1(i));
}

void PropertiesRules::CommitDescription() {
  ValueBox& b = boxes_[Text1(0)];
  FlumeRecord& f = doc_.EditFlume;
  // Trimmed texts are compared, so adding only blanks is no change; the untrimmed text is stored.
  if (TrimBlanks(b.Text) == f.Description.Trimmed()) return;
  f.Description = b.Text;
  b.Written = b.Text;
  UpdateRevisionLabel();
}

void PropertiesRules::CommitText1(int index) {
  ValueBox& b = boxes_[index];
  // Two early returns: the text is as last written, or it parses to the value already remembered.
  // For example, typing "2.50" over "2.5" changes nothing.
  if (b.Text == b.Written) return;
  FlumeRecord& f = doc_.EditFlume;
  const bool full = IsFullDialog();

  float factor = 1;
  if (index == 1 || index == 6 || index == 9) factor = LengthFactor();
  if (index == 2 || index == 3) factor = DischargeFactor();
  // Converts back to record units; with a length factor of 1000, a typed 2 is stored as 0.002.
  float v = ParseSingle(b.Text) / factor;
  if (v == b.Remembered) return;

  const char* format = "#####0.####";
  switch (index) {
    case 1:
      if (v <= 0) v = b.Remembered;
      // A new value above 0.01 in record units needs a Yes; answering No keeps the remembered
      // value.
      if (v > 0.01 && v != b.Remembered &&
          ui_.Message(kLargeRoughnessQuestion, "", MessageIcon::Question, MessageButtons::YesNo) !=
              MessageAnswer::Yes)
        v = b.Remembered;
      f.RoughnessHeight = v;
      // With storing on, the material name follows the new height and may become "name [custom]".
      MatchEntry(MaterialList(), true);
      format = full ? "#####0.#######" : "#####0.######";
      break;
    case 2:
    case 3:
      if (v <= 0) v = b.Remembered;
      (index == 2 ? f.Qmax : f.Qmin) = v;
      format = "##########0.###";
      break;
    case 6:
      if (v <= 0) v = b.Remembered;
      f.HeadUncertainty = v;
      MatchEntry(SensorList(), true);
      format = "#####0.########";
      break;
    case 7:
    case 8: {
      // Values up to and including 1.9 are refused, matching the bound in
      // `AllowableUncertaintyMessage`.
      const bool refused = v <= 1.9;
      if (refused) v = b.Remembered;
      (index == 7 ? f.AllowableUncertaintyAtQmin : f.AllowableUncertaintyAtQmax) = v;
      if (refused) {
        // The box shows the remembered value before the message explains why.
        WriteValue(index, v, format);
        ui_.Message(AllowableUncertaintyMessage(), "", MessageIcon::None, MessageButtons::Ok);
      }
      break;
    }
    case 9:
      // Freeboard 1 accepts zero; freeboard 2 must be positive.
      if (v < 0) v = b.Remembered;
      f.RequiredFreeboard[1] = v;
      break;
    case 10:
      if (v <= 0) v = b.Remembered;
      f.RequiredFreeboard[2] = v;
      break;
    default:
      // Any other index leaves the record, the box and `Remembered` untouched.
      return;
  }
  b.Remembered = v;
  WriteValue(index, v * factor, format);
  // Qmin and Qmax drive the tailwater depths, so the depths are recomputed.
  if (index == 2 || index == 3) UpdateTailwaterLabels();
  UpdateRevisionLabel();
}

// The n, slope and tailwater-point boxes of the method pages.
void PropertiesRules::CommitTailwaterInput(int box, bool force) {
  ValueBox& b = boxes_[box];
  // `force` lets `PickManningItem` commit text it placed in the box without going through
  // `Written`. There is no `Remembered` test here, so every edit recomputes the tailwater.
  if (!force && b.Text == b.Written) return;
  FlumeRecord& f = doc_.EditFlume;
  float factor = 1;
  bool zeroAccepted = false;
  const char* format = "";
  float* field = nullptr;
  if (box == kNValue) {
    field = &f.ManningN;
    format = "##0.0000";
  } else if (box == kGrad) {
    field = &f.BedSlope;
    format = "###0.000000";
  } else if (box >= QText(0) && box <= QText(5)) {
    const int i = box - QText(0);
    field = &f.TailwaterPointFlows[i];
    factor = DischargeFactor();
    // Flow points 3..5 accept zero; points 0..2 must be positive. For example, 0 in point 4 is
    // kept, while 0 in point 1 reverts.
    zeroAccepted = i >= 3;
    format = "#########0.000";
  } else if (box >= HText(0) && box <= HText(5)) {
    field = &f.TailwaterPointLevels[box - HText(0)];
    factor = LengthFactor();
    format = "#####0.000";
  } else {
    // Any box that is not n, slope or a tailwater point is left alone.
    return;
  }
  float v = ParseSingle(b.Text) / factor;
  if (zeroAccepted ? v < 0 : v <= 0) v = b.Remembered;
  b.Remembered = v;
  WriteValue(box, v * factor, format);
  *field = v;
  UpdateTailwaterLabels();
  UpdateRevisionLabel();
}

void PropertiesRules::CommitTotalizing(int box) {
  ValueBox& b = boxes_[box];
  if (b.Text == b.Written) return;
  FlumeRecord& f = doc_.EditFlume;
  const auto& seconds = Tables().TimeUnitSeconds;
  const bool interval = box == kInterval;
  // Rounds the typed number to two decimals through the display format, so 1.234 is compared and
  // stored as 1.23.
  float t = ParseSingle(FormatNumberTrimmed(ParseSingle(b.Text), "#####0.##"));
  if (t == b.Remembered) return;
  if (t <= 0) t = b.Remembered;
  const int ownUnit = interval ? display_.IntervalUnit : display_.DurationUnit;
  const int otherUnit = interval ? display_.DurationUnit : display_.IntervalUnit;
  // Both spans are compared in seconds, each with its own unit. The other span is read from its
  // box text, and text that is no number counts as 0. An interval then always reverts, and a
  // duration is always accepted.
  const double own = static_cast<double>(t) * seconds[ownUnit];
  const double other = TextAsNumber(boxes_[interval ? kDuration : kInterval].Text) * seconds[otherUnit];
  // The interval may not exceed the duration.
  if (interval ? own > other : own < other) t = b.Remembered;
  (interval ? f.TotalizingInterval : f.TotalizingDuration) = t;
  b.Remembered = t;
  WriteValue(box, t, "#####0.##");
  UpdateRevisionLabel();
}

// ---- Lists and options -----------------------------------------------------

void PropertiesRules::TypeMaterial(std::string_view text) { TypeEntry(MaterialList(), text); }
// Each call builds a fresh list, so `RecordName` reflects the record as it stands now.
void PropertiesRules::PickMaterial(std::string_view text) { PickEntry(MaterialList(), text); }
void PropertiesRules::LeaveMaterial() { LeaveEntry(MaterialList()); }
void PropertiesRules::TypeSensor(std::string_view text) { TypeEntry(SensorList(), text); }
void PropertiesRules::PickSensor(std::string_view text) { PickEntry(SensorList(), text); }
void PropertiesRules::LeaveSensor() { LeaveEntry(SensorList()); }

void PropertiesRules::PickCrest(int crestType) {
  // Only the stationary and movable crest types are accepted; any other value changes nothing.
  if (crestType != StationaryCrest && crestType != MovableCrest) return;
  FlumeRecord& f = doc_.EditFlume;
  display_.CrestType = crestType;
  f.CrestType = static_cast<int16_t>(crestType);
  if (crestType == MovableCrest) f.ContractionMethod = 4;
  UpdateRevisionLabel();
  bool sectionsChanged = false;
  int16_t& shape = f.Sections[ControlSection].ShapeCode;
  // A movable crest keeps a rectangular or V-in-rectangle control section and forces any other
  // shape to rectangular. The preview is told whether the shape changed.
  if (crestType == MovableCrest && shape != ShapeRectangular && shape != ShapeVInRectangle) {
    shape = ShapeRectangular;
    sectionsChanged = true;
  }
  if (CrestPreview) CrestPreview(f, sectionsChanged);
}

void PropertiesRules::PickMethod(int method) {
  if (method < 0 || method > 4) return;
  display_.Method = method;
  doc_.EditFlume.TailwaterMethod = static_cast<int16_t>(method);
  // The method selects how the depths are computed, so they are recomputed at once.
  UpdateTailwaterLabels();
  UpdateRevisionLabel();
}

void PropertiesRules::PickFreeboard(int criterion) {
  if (criterion != 1 && criterion != 2) return;
  display_.FreeboardCriterion = criterion;
  doc_.EditFlume.FreeboardCriterion = static_cast<int16_t>(criterion);
  UpdateRevisionLabel();
}

void PropertiesRules::PickIntervalUnit(int unit) {
  if (unit < 0 || unit > 3) return;
  FlumeRecord& f = doc_.EditFlume;
  const auto& seconds = Tables().TimeUnitSeconds;
  // A unit that would make the interval, in seconds, longer than the duration is refused and the
  // old unit kept. The display is set either way, so the choice snaps back. Unlike
  // `CommitTotalizing`, this reads the record values, not the box texts.
  if (static_cast<double>(f.TotalizingInterval) * seconds[unit] >
      static_cast<double>(f.TotalizingDuration) * seconds[f.TotalizingDurationUnit])
    unit = f.TotalizingIntervalUnit;
  display_.IntervalUnit = unit;
  f.TotalizingIntervalUnit = static_cast<int16_t>(unit);
}

void PropertiesRules::PickDurationUnit(int unit) {
  if (unit < 0 || unit > 3) return;
  FlumeRecord& f = doc_.EditFlume;
  const auto& seconds = Tables().TimeUnitSeconds;
  // The same test from the duration side: a unit that would make the duration shorter than the
  // interval is refused.
  if (static_cast<double>(f.TotalizingInterval) * seconds[f.TotalizingIntervalUnit] >
      static_cast<double>(f.TotalizingDuration) * seconds[unit])
    unit = f.TotalizingDurationUnit;
  display_.DurationUnit = unit;
  f.TotalizingDurationUnit = static_cast<int16_t>(unit);
}

void PropertiesRules::PickManningItem(const ManningListItem& item) {
  // An item with non-positive item data only clears the detail text.
  if (item.ItemData <= 0) {
    display_.Detail.clear();
    return;
  }
  // The picked n goes straight into the box text and is committed with `force`, since `Written`
  // was never set for it.
  boxes_[kNValue].Text = ManningPickText(item.ItemData);
  CommitTailwaterInput(kNValue, true);
  display_.Detail = item.Text;
}

// ---- Tabs and closing ------------------------------------------------------

int PropertiesRules::TabFromText(std::string_view activeTab) {
  double v = 0;
  // Text that is no number, or lies outside 0..3, gives tab 0; a fraction is truncated, so "2.7"
  // gives 2.
  if (!TryParseDouble(activeTab, v) || v < 0 || v > 3) return 0;
  return static_cast<int>(v);
}

int PropertiesRules::ChangeTab(int newTab, int previousTab) {
  const int tabs = IsFullDialog() ? 4 : 2;
  if (newTab < 0 || newTab >= tabs) newTab = 0;
  // While the wizard runs, only the tab named by `activeTab_` or the previous tab may be opened;
  // any other choice shows the message and stays put.
  if (App().WizardActive != 0 && newTab != TabFromText(activeTab_) && newTab != previousTab) {
    ui_.Message(kWizardTabMessage, "", MessageIcon::None, MessageButtons::Ok);
    newTab = previousTab;
  }
  currentTab_ = newTab;
  return newTab;
}

// The detail text is shown only on the discharge tab with tailwater method 0.
bool PropertiesRules::DetailVisible() const { return currentTab_ == kDischargeTab && display_.Method == 0; }

bool PropertiesRules::ConfirmEscape() {
  // An equal record needs no question; otherwise the change test decides, compared against the
  // current flume rather than the saved one.
  if (doc_.EditFlume == doc_.CurrentFlume) return true;
  // The comparison is made on a copy, so the revision of the edited copy stays
  // the one its own changes gave it.
  FlumeRecord probe = doc_.EditFlume;
  if (!CheckFlumeChanged(probe, doc_.CurrentFlume, doc_.MeasuredData, doc_.MeasuredData)) return true;
  return ui_.Message(kAbandonChangesQuestion, "Trovalin", MessageIcon::Question, MessageButtons::YesNo, 2) ==
         MessageAnswer::Yes;
}

}  // namespace trovalin
