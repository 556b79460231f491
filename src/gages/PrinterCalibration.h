#pragma once
// The rules of the "Printer Calibration" and "Printer Setup" dialogs without
// the windows: the twenty named calibrations being edited, the ratio box and
// its limits, the ratio from a measured test line, and what OK, Cancel and the
// close box keep; the fonts and the settings the printer setup writes.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "model/AppSettings.h"

namespace trovalin {

// An accepted ratio lies strictly between 0.5 and 1.5.
bool IsAcceptableRatio(float ratio);

// The ratio that makes a test line of `nominal` m come out true when it was
// measured `measuredCm` centimetres long; nothing for a length of 0 or less
// (also a text that is not a number, which reads as 0).
std::optional<float> RatioFromMeasuredLength(float nominal, float measuredCm);

// The settings' calibrations read back safely: a choice outside 0..19 falls
// back to 0, and the active ratio is that of the choice when it is acceptable,
// else 1.
void RepairPrinterCalibrations();

class PrinterCalibrationController {
 public:
  std::array<std::string, kPrinterCalibrationCount> WorkingCalibrationNames;
  std::array<float, kPrinterCalibrationCount> WorkingCalibrationRatios{};
  int WorkingPrinterChoice = 0;

  // What the controls show.
  std::string RatioText;      // PrnCfgValTxt
  std::string NameText;       // the text of the combo box PrnCfgList
  bool SaveEnabled = false;   // "&Save Printer Calibration"

  // Fills the working state from the settings (each showing of the dialog).
  void LoadPrinterCalibrations();
  // A click on entry k of the list.
  void SelectCalibration(int k);
  // The ratio rule: the box's text committed.
  void CommitRatio(std::string_view text);
  // The name rule: the combo box's text becomes the selected entry's name.
  void CommitName(std::string_view text);
  // A key typed in the list or the ratio box (other than Enter).
  void KeyTyped() { SaveEnabled = true; }
  // "&Save Printer Calibration": the name, then the ratio.
  void Save();
  // The measured length answered for a test line of `nominal` m; an empty
  // answer changes nothing. False when no ratio could be taken from it.
  bool TakeMeasuredLength(float nominal, std::string_view answer);
  // "&OK": commits and copies the working state to the settings.
  void Ok();
  // "Canc&el" commits into the working state only; the settings stay.
  void Cancel();
  // True when the working state differs from the settings (the close box then asks).
  bool DiffersFromSettings() const;


 private:
  // Starts at 1, so a stored ratio outside the limits falls back to 1 and
  // never to a ratio that would shrink every gage to nothing.
  float rememberedRatio_ = 1;
};

// The printer setup: the three font names and the black-and-white choice.
struct PrinterSetupChoice {
  std::array<std::string, 3> FontLabels;  // gage labels, gage notes, reports
  bool BlackAndWhite = false;
};
PrinterSetupChoice CurrentPrinterSetup();
// True when a font name differs from the settings (the close box then asks;
// the black-and-white choice alone is not asked about).
bool FontsDifferFromSettings(const PrinterSetupChoice& choice);
// "&OK": the settings take the choice; the three font keys are written and
// the two older keys removed. False when the store could not be written.
bool ApplyPrinterSetup(const PrinterSetupChoice& choice, const SettingsStore& store);
bool ApplyPrinterSetup(const PrinterSetupChoice& choice);

// The screen calibration's OK: the text-size factor (kept in 1..500) is
// stored at once and the older key removed. False when the store failed.
inline constexpr int16_t kMinTextSizeFactor = 1;
inline constexpr int16_t kMaxTextSizeFactor = 500;
int16_t ClampTextSizeFactor(int size);
bool StoreTextSizeFactor(int size, const SettingsStore& store);
bool StoreTextSizeFactor(int size);

}  // namespace trovalin
