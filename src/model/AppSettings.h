#pragma once
// The user's choices that outlive the program: section "Startup" of the
// application "Trovalin" in the settings store.
//
// Where the values live while the program runs:
//   - most of them in Settings() below (the menu check marks among them: the
//     main window shows them and writes them back when they are clicked);
//   - the user's name in App().UserName (model/AppState.h);
//   - the unit codes and factors in Units() (model/Units.h);
//   - the printer calibrations in Tables().PrinterCalibrationNames/Ratios.
//
// Use:
//   start-up:   LoadAppSettings();           then show Settings().RecentFiles
//   open/save:  UpdateRecentFiles(path, Settings().RecentFiles) -> true when the
//               list changed; then the main window lists it again
//   exit:       SaveAppSettings(Settings().SaveSettingsOnExit);
//   menu item "&Save Current Settings as Defaults": SaveAppSettings(true).
// Each routine also has a form that takes the store, for tests and tools.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/RangeArray.h"
#include "platform/Settings.h"

namespace trovalin {

inline constexpr const char* kSettingsApp = "Trovalin";
inline constexpr const char* kSettingsSection = "Startup";
inline constexpr int kRecentFileCount = 10;
inline constexpr int kPrinterCalibrationCount = 20;

using RecentFileList = RangeArray<std::string, 1, 10>;  // most recent first, empties at the end

// The printer name that stands for "Print to PDF file" (a print queue's name
// has no blanks).
inline constexpr const char* kPdfFilePrinter = "Print to PDF file";

struct AppSettings {
  bool SaveSettingsOnExit = true;        // check mark of mnuSaveSettingsOnExit
  bool ExplorerDialogFlag = true;        // mnuExplorerDialog(0) checked; (1) shows the opposite
  bool PrintBlueLines_In_BlackAndWhite = false;
  int16_t UserLevel = 0;
  int16_t RatingGraphItem1 = 1;
  int16_t RatingGraphItem2 = 0;
  int16_t RatingGraphItem3 = 0;
  bool RatingGraphSyncAxes = false;
  int32_t RatingColumnMask = 8223;
  int32_t MeasuredColumnMask = 65567;
  RecentFileList RecentFiles;
  int16_t WallGageTextSizeFactor = 86;   // points
  std::string GageLabelsFont = "Arial";
  std::string GageNotesFont = "Arial";
  std::string ReportsFont = "Courier New";
  // Check marks of mnuShowWSP: 0 the maximum profile, 1 the minimum profile.
  RangeArray<bool, 0, 1> ShowWSP{};
  int16_t PrinterChoice = 0;             // 0..19
  float ActivePrinterRatio = 1;          // PrinterCalibrationRatios(PrinterChoice)
  // The printer chosen in the printer dialog (a print queue's name, or
  // kPdfFilePrinter); empty for the system's default printer. Stored under
  // "PrinterName" with the printer choice, at every save.
  std::string PrinterName;

  AppSettings() { ShowWSP.Fill(true); }
};

AppSettings& Settings();

// The store the program uses: <config>/Trovalin/Trovalin.ini.
SettingsStore UserSettingsStore();

// Sets every default: Settings(), App().UserName, the unit codes (and their
// factors) and the twenty printer calibrations.
void SetDefaultAppSettings();

// Every default, then the stored values of section "Startup" applied in the
// order read; then the unit factors and ActivePrinterRatio. A value that cannot
// be converted to its type or lies outside its table keeps its default. Paths
// of recent files are kept only when `fileExists` says so (FileExists by default).
void LoadAppSettings();
void LoadAppSettings(const SettingsStore& store,
                     const std::function<bool(const std::string&)>& fileExists = {});
// The part of the load that applies pairs already read (no defaults set).
void ApplyStoredSettings(const std::vector<SettingPair>& pairs,
                         const std::function<bool(const std::string&)>& fileExists);

// Writes the settings: always the check mark "SaveSettingsOnExit", the recent
// files (an empty entry deletes its key), the printer calibrations, the
// printer choice and the printer's name; the rest only when `all` is true. Empty font names become
// their defaults in memory first. One atomic write. False when it failed.
bool SaveAppSettings(bool all);
bool SaveAppSettings(bool all, const SettingsStore& store);
// The same, with the reason of a failure (FileFailure of platform/FileFailure.h).
FileFailure WriteAppSettings(bool all, const SettingsStore& store);

// What the user is told when the settings file could not be written: its
// name, the reason, and that the file was left as it was; `atExit` for the
// save as the program ends, whose changes are then lost.
std::string SettingsNotSavedMessage(const std::string& path, const FileFailure& failure, bool atExit);

// Puts `newFile` at the top of the list: nothing when it is empty or already
// first (compared without regard to case); an entry further down that names it
// moves up, else the tenth entry is dropped. True when the list changed.
bool UpdateRecentFiles(std::string_view newFile, RecentFileList& files);

// What the File menu shows for recent file i (1..10): "&1 path" .. "&9 path",
// "1&0 path"; empty when entry i is empty (the item is then hidden).
std::string RecentFileCaption(int i, std::string_view path);
// The separator after the list is shown exactly when entry 1 is not empty.
bool RecentFileSeparatorVisible(const RecentFileList& files);

// The user's name as the "User &Name" item takes it: an empty answer (or
// Cancel, given as an empty text) keeps the old name.
void ApplyUserNameAnswer(std::string_view answer);

// Settings texts: True/False for booleans, the decimal separator in the ratios.
std::string BooleanSettingText(bool value);
std::string RatioSettingText(float ratio);

}  // namespace trovalin
