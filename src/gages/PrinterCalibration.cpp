/*
 * Edits working copies of the named printer calibrations and copies them to the global tables and
 * settings only on OK. Every path that changes a ratio ends in CommitRatio. CommitRatio refuses a
 * ratio outside the limits by putting back the last accepted one and rounds the result to four
 * decimals, so the chosen entry's working ratio is acceptable once committed. The free functions
 * repair the stored choice and active ratio, and write the printer fonts and the text-size factor
 * to the settings store. They change the settings in memory before the store is loaded.
 */
#include "gages/PrinterCalibration.h"

#include <algorithm>
#include <cmath>

#include "model/GlobalTables.h"
#include "model/NumberFormat.h"

namespace trovalin {
namespace {

// Inclusive check: any choice outside the calibration list reads as entry 0.
int CheckedChoice(int choice) { return choice < 0 || choice >= kPrinterCalibrationCount ? 0 : choice; }

}  // namespace

bool IsAcceptableRatio(float ratio) { return ratio > 0.5f && ratio < 1.5f; }

std::optional<float> RatioFromMeasuredLength(float nominal, float measuredCm) {
  // The negated test also turns away a NaN length, which fails every comparison.
  if (!(measuredCm > 0)) return std::nullopt;
  // Nominal metres over measured metres: a 0.2 m test line measured 19 cm long gives 0.2 / 0.19,
  // about 1.0526. The limits are not checked here; CommitRatio applies them.
  const float ratio = nominal / (measuredCm / 100);
  // A length so small that the quotient overflows gives no ratio.
  if (!std::isfinite(ratio)) return std::nullopt;
  return ratio;
}

void RepairPrinterCalibrations() {
  AppSettings& s = Settings();
  // The checked choice is written back first, which keeps the table lookup below inside the list.
  s.PrinterChoice = static_cast<int16_t>(CheckedChoice(s.PrinterChoice));
  const float r = Tables().PrinterCalibrationRatios[s.PrinterChoice];
  s.ActivePrinterRatio = IsAcceptableRatio(r) ? r : 1.0f;
}

void PrinterCalibrationController::LoadPrinterCalibrations() {
  const GlobalTables& t = Tables();
  for (int i = 0; i < kPrinterCalibrationCount; ++i) {
    WorkingCalibrationNames[static_cast<std::size_t>(i)] = t.PrinterCalibrationNames[i];
    WorkingCalibrationRatios[static_cast<std::size_t>(i)] = t.PrinterCalibrationRatios[i];
  }
  WorkingPrinterChoice = CheckedChoice(Settings().PrinterChoice);
  // This commits the stored ratio of the choice, so an unacceptable stored ratio is replaced in
  // the working copy by the remembered one.
  SelectCalibration(WorkingPrinterChoice);
  RatioText = FormatNumber(WorkingCalibrationRatios[static_cast<std::size_t>(WorkingPrinterChoice)], "###0.0000");
}

void PrinterCalibrationController::SelectCalibration(int k) {
  // An index outside the list is ignored and leaves the selection as it was.
  if (k < 0 || k >= kPrinterCalibrationCount) return;
  WorkingPrinterChoice = k;
  NameText = WorkingCalibrationNames[static_cast<std::size_t>(k)];
  RatioText = FormatGeneral(WorkingCalibrationRatios[static_cast<std::size_t>(k)]);
  CommitRatio(RatioText);
}

void PrinterCalibrationController::CommitRatio(std::string_view text) {
  float r = ParseSingle(text);
  // With 1.02 last accepted, typing 1.7 puts back 1.0200.
  if (!IsAcceptableRatio(r)) r = rememberedRatio_;
  rememberedRatio_ = r;
  RatioText = FormatNumber(r, "###0.0000");
  // The working ratio keeps the four decimals the box shows.
  WorkingCalibrationRatios[static_cast<std::size_t>(WorkingPrinterChoice)] = ParseSingle(RatioText);
  // Committing greys the Save button; KeyTyped enables it again.
  SaveEnabled = false;
}

void PrinterCalibrationController::CommitName(std::string_view text) {
  WorkingCalibrationNames[static_cast<std::size_t>(WorkingPrinterChoice)] = std::string(text);
  // Reselecting shows the entry again and commits its working ratio, which overwrites RatioText.
  SelectCalibration(WorkingPrinterChoice);
  SaveEnabled = false;
}

void PrinterCalibrationController::Save() {
  // The box's text as typed: the selection that the name rule runs would
  // otherwise show the working ratio over it.
  const std::string typed = RatioText;
  CommitName(NameText);
  CommitRatio(typed);
}

bool PrinterCalibrationController::TakeMeasuredLength(float nominal, std::string_view answer) {
  // An empty answer counts as taken: the result is true and nothing changes.
  if (answer.empty()) return true;
  const std::optional<float> ratio = RatioFromMeasuredLength(nominal, ParseSingle(answer));
  if (!ratio) return false;
  RatioText = FormatGeneral(*ratio);
  // A ratio outside the limits still returns true, because CommitRatio puts back the remembered
  // one.
  CommitRatio(RatioText);
  return true;
}

void PrinterCalibrationController::Ok() {
  // Save commits the chosen entry first, so the active ratio set below is always one that
  // CommitRatio accepted.
  Save();
  GlobalTables& t = Tables();
  AppSettings& s = Settings();
  s.PrinterChoice = static_cast<int16_t>(WorkingPrinterChoice);
  for (int i = 0; i < kPrinterCalibrationCount; ++i) {
    t.PrinterCalibrationNames[i] = WorkingCalibrationNames[static_cast<std::size_t>(i)];
    t.PrinterCalibrationRatios[i] = WorkingCalibrationRatios[static_cast<std::size_t>(i)];
  }
  s.ActivePrinterRatio = t.PrinterCalibrationRatios[s.PrinterChoice];
}

// The commit stays in the working copies only, so DiffersFromSettings can then report the
// difference to the close box.
void PrinterCalibrationController::Cancel() { Save(); }

bool PrinterCalibrationController::DiffersFromSettings() const {
  const GlobalTables& t = Tables();
  // The comparisons are exact: another choice, or any edited name or ratio, counts as a
  // difference.
  if (WorkingPrinterChoice != Settings().PrinterChoice) return true;
  for (int i = 0; i < kPrinterCalibrationCount; ++i) {
    if (WorkingCalibrationNames[static_cast<std::size_t>(i)] != t.PrinterCalibrationNames[i] ||
        WorkingCalibrationRatios[static_cast<std::size_t>(i)] != t.PrinterCalibrationRatios[i]) {
      return true;
    }
  }
  return false;
}

PrinterSetupChoice CurrentPrinterSetup() {
  const AppSettings& s = Settings();
  return {{s.GageLabelsFont, s.GageNotesFont, s.ReportsFont}, s.PrintBlueLines_In_BlackAndWhite};
}

bool FontsDifferFromSettings(const PrinterSetupChoice& choice) {
  // Only the three font names are compared; BlackAndWhite is left out.
  return choice.FontLabels != CurrentPrinterSetup().FontLabels;
}

bool ApplyPrinterSetup(const PrinterSetupChoice& choice, const SettingsStore& store) {
  AppSettings& s = Settings();
  // The settings in memory take the choice before the store is loaded, so they keep it even when
  // this returns false. The black-and-white choice is set in memory only and is not written to the
  // store.
  s.GageLabelsFont = choice.FontLabels[0];
  s.GageNotesFont = choice.FontLabels[1];
  s.ReportsFont = choice.FontLabels[2];
  s.PrintBlueLines_In_BlackAndWhite = choice.BlackAndWhite;
  IniDocument doc;
  if (!store.Load(doc)) return false;
  doc.Set(kSettingsSection, "GageLabelsFont", s.GageLabelsFont);
  doc.Set(kSettingsSection, "GageNotesFont", s.GageNotesFont);
  // The keys under their older spelling are removed so that only the current keys remain.
  doc.Delete(kSettingsSection, "GaugeLabelsFont");
  doc.Delete(kSettingsSection, "GaugeNotesFont");
  doc.Set(kSettingsSection, "ReportsFont", s.ReportsFont);
  return store.Commit(doc);
}

bool ApplyPrinterSetup(const PrinterSetupChoice& choice) { return ApplyPrinterSetup(choice, UserSettingsStore()); }

int16_t ClampTextSizeFactor(int size) {
  // For example, 0 becomes 1 and 900 becomes 500.
  return static_cast<int16_t>(std::clamp(size, static_cast<int>(kMinTextSizeFactor), static_cast<int>(kMaxTextSizeFactor)));
}

bool StoreTextSizeFactor(int size, const SettingsStore& store) {
  AppSettings& s = Settings();
  // As with the printer setup, the setting in memory changes even when the store cannot be loaded
  // or committed.
  s.WallGageTextSizeFactor = ClampTextSizeFactor(size);
  IniDocument doc;
  if (!store.Load(doc)) return false;
  doc.Set(kSettingsSection, "WallGageTextSizeFactor", std::to_string(s.WallGageTextSizeFactor));
  doc.Delete(kSettingsSection, "WallGaugeTextSizeFactor");
  return store.Commit(doc);
}

bool StoreTextSizeFactor(int size) { return StoreTextSizeFactor(size, UserSettingsStore()); }

}  // namespace trovalin
