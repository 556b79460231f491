/*
 * Loads, applies and writes the program's user settings and keeps the recent-file list.
 * LoadAppSettings first resets everything through SetDefaultAppSettings, then ApplyStoredSettings
 * walks the stored key and value pairs in order. Each value is parsed leniently, so a value that
 * is unparsable or out of range leaves the default in place. Unit factors and the active printer
 * ratio are derived once at the end. WriteAppSettings starts from what the store already holds,
 * sets the keys it owns and writes the document back. The settings object, the units and the
 * global tables are shared singletons reached through Settings(), Units() and Tables().
 */
#include "model/AppSettings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include "model/AppState.h"
#include "model/GlobalTables.h"
#include "model/NumberFormat.h"
#include "model/Units.h"
#include "platform/ShellText.h"

namespace trovalin {

namespace {

// Highest column box of each window: the rating table has 16 (0..15), the
// measured-data comparison 19 (0..18). A mask with other bits is not ours.
constexpr int32_t kRatingMaskLimit = (1 << 16) - 1;
constexpr int32_t kMeasuredMaskLimit = (1 << 19) - 1;
// Index of the last quantity of the rating-graph lists (0 is "None").
constexpr int16_t kLastGraphItem = 14;
// Text sizes the screen calibration can sensibly reach.
constexpr int16_t kMinTextSizeFactor = 1;
constexpr int16_t kMaxTextSizeFactor = 999;

// Each char is cast to unsigned char because std::isspace is undefined for negative values other
// than EOF.
std::string Trimmed(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return std::string(s);
}

// Compares byte by byte with std::tolower, so only single-byte case differences are folded; a
// length mismatch fails at once.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// Whole decimal numbers only: "12", "-3", "+7". Anything else is unparsable.
template <typename T>
bool ParseWhole(std::string_view text, T& out) {
  std::string t = Trimmed(text);
  // std::from_chars rejects a leading plus sign, so one is removed here; "+-3" still fails
  // afterwards.
  if (!t.empty() && t.front() == '+') t.erase(0, 1);
  if (t.empty()) return false;
  long long v = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  // The whole text must be consumed, so "12.5" or "12abc" is refused rather than read as 12.
  if (ec != std::errc() || end != t.data() + t.size()) return false;
  // The value is parsed as long long and then checked against T, so "40000" for an int16_t field
  // is refused instead of wrapping.
  if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max()) return false;
  out = static_cast<T>(v);
  return true;
}

template <typename T>
void ReadWhole(std::string_view text, T& field, long long lo, long long hi) {
  // The field keeps its value unless the text parses into T and lies within lo..hi; for example,
  // "15" for a graph item limited to 14 leaves the default.
  T v{};
  if (ParseWhole(text, v) && v >= lo && v <= hi) field = v;
}

// Any text other than the accepted spellings leaves the field unchanged; "-1" counts as true.
void ReadBoolean(std::string_view text, bool& field) {
  const std::string t = Trimmed(text);
  if (EqualsNoCase(t, "True") || t == "-1" || t == "1") {
    field = true;
  } else if (EqualsNoCase(t, "False") || t == "0") {
    field = false;
  }
}

// Blank text keeps the current font name.
void ReadFont(std::string_view text, std::string& field) {
  const std::string t = Trimmed(text);
  if (!t.empty()) field = t;
}

// Older versions spelled the word "Gauge"; their keys are read as the new ones.
std::string NewKeySpelling(std::string key) {
  std::string lower = key;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::size_t at = lower.find("gauge");
  // Only the first "gauge" found, in any case, is replaced, and always by "Gage"; for example,
  // "WallGaugeTextSizeFactor" becomes "WallGageTextSizeFactor".
  if (at != std::string::npos) key.replace(at, 5, "Gage");
  return key;
}

// "PrnCfgName0".."PrnCfgName19", "RecentFile1".."RecentFile10": exact keys only.
bool IsNumberedKey(std::string_view key, std::string_view stem, int first, int last) {
  // The suffix is compared with std::to_string(i), so "RecentFile01" or "RecentFile11" matches
  // nothing.
  if (key.size() <= stem.size() || key.substr(0, stem.size()) != stem) return false;
  for (int i = first; i <= last; ++i) {
    if (key.substr(stem.size()) == std::to_string(i)) return true;
  }
  return false;
}

// Used when the caller passes an empty std::function as the existence check.
bool DefaultFileExists(const std::string& path) { return FileExists(path); }

}  // namespace

AppSettings& Settings() {
  // A function-local static, built on first use; every caller shares this one instance.
  static AppSettings settings;
  return settings;
}

SettingsStore UserSettingsStore() { return SettingsStore(SettingsFilePath(kSettingsApp)); }

std::string BooleanSettingText(bool value) { return value ? "True" : "False"; }

std::string RatioSettingText(float ratio) { return FormatGeneral(ratio); }

// Callers apply stored pairs afterwards, so any key absent from the store keeps these values: unit
// code 0, the user "unknown", and ratio 1 with a numbered name for each printer calibration.
void SetDefaultAppSettings() {
  Settings() = AppSettings{};
  App().UserName = "unknown";
  DisplayUnits& u = Units();
  u.LengthUnit = 0;
  u.DischargeUnit = 0;
  u.VelocityUnit = 0;
  SetUnitFactors(u.LengthUnit, u.VelocityUnit, u.DischargeUnit);
  GlobalTables& t = Tables();
  for (int i = 0; i < kPrinterCalibrationCount; ++i) {
    t.PrinterCalibrationNames[i] = "Default Printer Calibration " + std::to_string(i + 1);
    t.PrinterCalibrationRatios[i] = 1;
  }
}

// Scalar keys that occur twice take the later value, whereas recent files and printer calibrations
// fill slots in the order they are read.
void ApplyStoredSettings(const std::vector<SettingPair>& pairs,
                         const std::function<bool(const std::string&)>& fileExists) {
  AppSettings& s = Settings();
  DisplayUnits& u = Units();
  GlobalTables& t = Tables();
  const auto exists = fileExists ? fileExists : DefaultFileExists;
  // nextRecent is the next free 1-based recent-file slot. calibration is the printer slot that the
  // next name and value fill.
  int nextRecent = 1;
  int calibration = 0;

  for (const SettingPair& pair : pairs) {
    const std::string key = NewKeySpelling(pair.Key);
    const std::string& v = pair.Value;
    if (key == "SaveSettingsOnExit") {
      ReadBoolean(v, s.SaveSettingsOnExit);
    } else if (key == "ExplorerDialog") {
      ReadBoolean(v, s.ExplorerDialogFlag);
    } else if (key == "PrintBlueLines_In_BlackAndWhite") {
      ReadBoolean(v, s.PrintBlueLines_In_BlackAndWhite);
    } else if (key == "Username") {
      App().UserName = v;
    } else if (key == "UserLevel") {
      ReadWhole(v, s.UserLevel, INT16_MIN, INT16_MAX);
    } else if (key == "LengthUnits") {
      int16_t code = 0;
      if (ParseWhole(v, code) && IsValidLengthUnit(code)) u.LengthUnit = code;
    } else if (key == "FlowUnits") {
      int16_t code = 0;
      if (ParseWhole(v, code) && IsValidDischargeUnit(code)) u.DischargeUnit = code;
    } else if (key == "VelocityUnits") {
      int16_t code = 0;
      if (ParseWhole(v, code) && IsValidVelocityUnit(code)) u.VelocityUnit = code;
    } else if (key == "RatingGraphItem1") {
      ReadWhole(v, s.RatingGraphItem1, 0, kLastGraphItem);
    } else if (key == "RatingGraphItem2") {
      ReadWhole(v, s.RatingGraphItem2, 0, kLastGraphItem);
    } else if (key == "RatingGraphItem3") {
      ReadWhole(v, s.RatingGraphItem3, 0, kLastGraphItem);
    } else if (key == "RatingGraphSyncAxes") {
      ReadBoolean(v, s.RatingGraphSyncAxes);
    } else if (key == "RatingParametersToShow") {
      // Bits 0..15 only, so the value must lie within 0..65535.
      ReadWhole(v, s.RatingColumnMask, 0, kRatingMaskLimit);
    } else if (key == "MeasuredParametersToShow") {
      ReadWhole(v, s.MeasuredColumnMask, 0, kMeasuredMaskLimit);
    } else if (IsNumberedKey(key, "RecentFile", 1, kRecentFileCount)) {
      // Entries fill the list in the order read, whatever their numbers. One
      // that an older version stored as it was typed is taken from here, and
      // held in full from now on.
      if (nextRecent <= kRecentFileCount && !v.empty() && exists(v)) s.RecentFiles[nextRecent++] = AbsolutePath(v);
    } else if (key == "WallGageTextSizeFactor") {
      ReadWhole(v, s.WallGageTextSizeFactor, kMinTextSizeFactor, kMaxTextSizeFactor);
    } else if (key == "GageLabelsFont") {
      ReadFont(v, s.GageLabelsFont);
    } else if (key == "GageNotesFont") {
      ReadFont(v, s.GageNotesFont);
    } else if (key == "ReportsFont") {
      ReadFont(v, s.ReportsFont);
    } else if (key == "ShowMinWSP") {
      ReadBoolean(v, s.ShowWSP[1]);
    } else if (key == "ShowMaxWSP") {
      ReadBoolean(v, s.ShowWSP[0]);
    } else if (IsNumberedKey(key, "PrnCfgName", 0, kPrinterCalibrationCount - 1)) {
      // Names and ratios pair up by their order in the store, not by number.
      if (calibration < kPrinterCalibrationCount) t.PrinterCalibrationNames[calibration] = v;
    } else if (IsNumberedKey(key, "PrnCfgVal", 0, kPrinterCalibrationCount - 1)) {
      if (calibration < kPrinterCalibrationCount) {
        // Written in the user's number format, which may have changed since:
        // a ratio has no thousands, so either separator is its decimal point.
        std::string text = v;
        std::replace(text.begin(), text.end(), ',', '.');
        double r = 0;
        // Only ratios the calibration dialog itself accepts (0.5 < r < 1.5).
        if (TryParseDouble(text, r) && r > 0.5 && r < 1.5) t.PrinterCalibrationRatios[calibration] = static_cast<float>(r);
        // The slot advances even when the ratio is refused, so the slot keeps its default ratio 1
        // and the next name and value pair goes to the next slot. Names never advance it: with
        // Name0, Name1, Val0 in that order, Name1 overwrites Name0.
        ++calibration;
      }
    } else if (key == "PrinterChoice") {
      // Bounding the choice keeps the ratio lookup below within the calibration table.
      ReadWhole(v, s.PrinterChoice, 0, kPrinterCalibrationCount - 1);
    } else if (key == "PrinterName") {
      s.PrinterName = v;
    }
  }
  // The rating graph needs one quantity on its left axis.
  if (s.RatingGraphItem1 == 0 && s.RatingGraphItem2 == 0) s.RatingGraphItem1 = 1;
  // Factors are computed once, after all three unit codes are read, because those keys can arrive
  // in any order.
  SetUnitFactors(u.LengthUnit, u.VelocityUnit, u.DischargeUnit);
  s.ActivePrinterRatio = t.PrinterCalibrationRatios[s.PrinterChoice];
}

// Defaults come first, so a store with no section or missing keys still yields complete settings.
void LoadAppSettings(const SettingsStore& store, const std::function<bool(const std::string&)>& fileExists) {
  SetDefaultAppSettings();
  ApplyStoredSettings(store.GetAllSettings(kSettingsSection), fileExists);
}

void LoadAppSettings() { LoadAppSettings(UserSettingsStore()); }

// Returns a FileFailure that tests true on failure. The recent files, the printer entries and
// SaveSettingsOnExit are written whatever `all` is.
FileFailure WriteAppSettings(bool all, const SettingsStore& store) {
  AppSettings& s = Settings();
  const GlobalTables& t = Tables();
  const DisplayUnits& u = Units();
  const std::string section = kSettingsSection;

  IniDocument doc;
  // The read result is kept, and the document is still filled, but writing is skipped below when
  // this read failed.
  const FileFailure unreadable = store.Read(doc);

  doc.Set(section, "SaveSettingsOnExit", BooleanSettingText(s.SaveSettingsOnExit));
  for (int i = 1; i <= kRecentFileCount; ++i) {
    const std::string key = "RecentFile" + std::to_string(i);
    if (!s.RecentFiles[i].empty()) {
      doc.Set(section, key, s.RecentFiles[i]);
    } else {
      // Empty slots are deleted so that a shortened list does not leave old entries behind in the
      // store.
      doc.Delete(section, key);
    }
  }
  for (int i = 0; i < kPrinterCalibrationCount; ++i) {
    doc.Set(section, "PrnCfgName" + std::to_string(i), t.PrinterCalibrationNames[i]);
    doc.Set(section, "PrnCfgVal" + std::to_string(i), RatioSettingText(t.PrinterCalibrationRatios[i]));
  }
  doc.Set(section, "PrinterChoice", std::to_string(s.PrinterChoice));
  if (!s.PrinterName.empty()) {
    doc.Set(section, "PrinterName", s.PrinterName);
  } else {
    doc.Delete(section, "PrinterName");
  }

  // These defaults are stored in the live settings as well, even when `all` is false.
  if (s.GageLabelsFont.empty()) s.GageLabelsFont = "Arial";
  if (s.GageNotesFont.empty()) s.GageNotesFont = "Arial";
  if (s.ReportsFont.empty()) s.ReportsFont = "Courier New";

  if (all) {
    doc.Set(section, "PrintBlueLines_In_BlackAndWhite", BooleanSettingText(s.PrintBlueLines_In_BlackAndWhite));
    doc.Set(section, "ExplorerDialog", BooleanSettingText(s.ExplorerDialogFlag));
    doc.Set(section, "Username", App().UserName);
    doc.Set(section, "UserLevel", std::to_string(s.UserLevel));
    doc.Set(section, "LengthUnits", std::to_string(u.LengthUnit));
    doc.Set(section, "FlowUnits", std::to_string(u.DischargeUnit));
    doc.Set(section, "VelocityUnits", std::to_string(u.VelocityUnit));
    doc.Set(section, "RatingGraphItem1", std::to_string(s.RatingGraphItem1));
    doc.Set(section, "RatingGraphItem2", std::to_string(s.RatingGraphItem2));
    doc.Set(section, "RatingGraphItem3", std::to_string(s.RatingGraphItem3));
    doc.Set(section, "RatingGraphSyncAxes", BooleanSettingText(s.RatingGraphSyncAxes));
    doc.Set(section, "RatingParametersToShow", std::to_string(s.RatingColumnMask));
    doc.Set(section, "MeasuredParametersToShow", std::to_string(s.MeasuredColumnMask));
    doc.Set(section, "WallGageTextSizeFactor", std::to_string(s.WallGageTextSizeFactor));
    doc.Set(section, "GageLabelsFont", s.GageLabelsFont);
    doc.Set(section, "GageNotesFont", s.GageNotesFont);
    // The old spellings are mapped onto the Gage keys at the next load. Depending on their
    // position in the store, they could override the values written here.
    doc.Delete(section, "WallGaugeTextSizeFactor");
    doc.Delete(section, "GaugeLabelsFont");
    doc.Delete(section, "GaugeNotesFont");
    doc.Set(section, "ReportsFont", s.ReportsFont);
    doc.Set(section, "ShowMinWSP", BooleanSettingText(s.ShowWSP[1]));
    doc.Set(section, "ShowMaxWSP", BooleanSettingText(s.ShowWSP[0]));
  }
  // A store that exists but cannot be read is left alone rather than replaced.
  if (unreadable) return unreadable;
  return store.Write(doc);
}

// Negates the failure, so the result is true when the write succeeded.
bool SaveAppSettings(bool all, const SettingsStore& store) { return !WriteAppSettings(all, store); }

bool SaveAppSettings(bool all) { return SaveAppSettings(all, UserSettingsStore()); }

// atExit only selects the closing sentence; both variants report the path and the failure text.
std::string SettingsNotSavedMessage(const std::string& path, const FileFailure& failure, bool atExit) {
  return "The settings file " + path + " could not be written: " + failure.Text + ".\n\n" +
         (atExit ? "Nothing in it was changed: the settings of this session are lost, and Trovalin starts next "
                   "time with the settings saved before."
                 : "Nothing in it was changed: Trovalin starts next time with the settings saved before.");
}

bool UpdateRecentFiles(std::string_view newFile, RecentFileList& files) {
  // Paths are compared exactly: on this system two spellings that differ only
  // in case are two different files.
  if (newFile.empty() || files[1] == newFile) return false;
  // n is the existing position of the path, or the last slot when the path is not in the list.
  // Shifting down from n overwrites that old copy or drops the last entry. For example, A,B,C with
  // C added becomes C,A,B.
  int n = kRecentFileCount;
  for (int i = 1; i <= kRecentFileCount; ++i) {
    if (files[i] == newFile) {
      n = i;
      break;
    }
  }
  for (int i = n; i >= 2; --i) files[i] = files[i - 1];
  files[1] = std::string(newFile);
  return true;
}

std::string RecentFileCaption(int i, std::string_view path) {
  if (path.empty() || i < 1 || i > kRecentFileCount) return {};
  // Slot 10 takes 0 as its access key ("1&0"), because a two-digit "&10" would mark only the 1.
  if (i == 10) return "1&0 " + std::string(path);
  return "&" + std::to_string(i) + " " + std::string(path);
}

// Once a list holds any entry, its first slot is never empty, so this shows whether the list has
// entries at all.
bool RecentFileSeparatorVisible(const RecentFileList& files) { return !files[1].empty(); }

void ApplyUserNameAnswer(std::string_view answer) {
  // An empty answer keeps the previous user name.
  if (!answer.empty()) App().UserName = std::string(answer);
}

}  // namespace trovalin
