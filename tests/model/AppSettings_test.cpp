/*
 * Tests how the program keeps its settings. SetDefaultAppSettings resets shared settings, units
 * and global tables. LoadAppSettings and ApplyStoredSettings fill them from the key/value pairs of
 * the Startup section of a SettingsStore. SaveAppSettings and WriteAppSettings write them back,
 * either every key or only the keys kept in any case. The tests cover round trips, independence
 * from the C library locale, rejection of bad values, old key names, the recent-files list, and
 * failed writes that must leave the old file as it was.
 */
#include "model/AppSettings.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>

#include "model/AppState.h"
#include "model/GlobalTables.h"
#include "model/Units.h"
#include "platform/TempFolder.h"
#include "support/ScopedLocale.h"
#include "support/SmallFileSystem.h"

namespace trovalin {
namespace {

using test::ReadText;
using test::TempFolder;

// All this state is process-wide. Each test therefore starts from defaults with '.' as the tables'
// decimal separator, and TearDown puts '.' back for whatever test runs next.
class AppSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitGlobalTables('.');
    SetDefaultAppSettings();
  }
  void TearDown() override { InitGlobalTables('.'); }

  // A store inside the fixture's temporary folder, at the relative path the program uses under its
  // config folder.
  SettingsStore Store() const { return SettingsStore(dir.File("Trovalin/Trovalin.ini")); }
  // Every path counts as an existing file unless listed as missing.
  std::function<bool(const std::string&)> ExistsExcept(std::set<std::string> missing = {}) {
    // Passed as the existence check to loading, so recent-file tests decide which paths count as
    // present.
    return [missing](const std::string& p) { return missing.count(p) == 0; };
  }
  // Keys of the Startup section in the order the store returns them.
  std::vector<std::string> KeysOfFile() const {
    std::vector<std::string> keys;
    for (const auto& p : Store().GetAllSettings("Startup")) keys.push_back(p.Key);
    return keys;
  }

  TempFolder dir;
};

// The keys of a full save, in the order they are written, with their defaults.
std::vector<SettingPair> DefaultFullSave() {
  // The save opens with SaveSettingsOnExit. Twenty calibration pairs follow, keyed from 0 and
  // named from 1, and then the remaining settings.
  std::vector<SettingPair> v = {{"SaveSettingsOnExit", "True"}};
  for (int i = 0; i < 20; ++i) {
    v.push_back({"PrnCfgName" + std::to_string(i), "Default Printer Calibration " + std::to_string(i + 1)});
    v.push_back({"PrnCfgVal" + std::to_string(i), "1"});
  }
  const std::vector<SettingPair> rest = {
      {"PrinterChoice", "0"},
      {"PrintBlueLines_In_BlackAndWhite", "False"},
      {"ExplorerDialog", "True"},
      {"Username", "unknown"},
      {"UserLevel", "0"},
      {"LengthUnits", "0"},
      {"FlowUnits", "0"},
      {"VelocityUnits", "0"},
      {"RatingGraphItem1", "1"},
      {"RatingGraphItem2", "0"},
      {"RatingGraphItem3", "0"},
      {"RatingGraphSyncAxes", "False"},
      {"RatingParametersToShow", "8223"},
      {"MeasuredParametersToShow", "65567"},
      {"WallGageTextSizeFactor", "86"},
      {"GageLabelsFont", "Arial"},
      {"GageNotesFont", "Arial"},
      {"ReportsFont", "Courier New"},
      {"ShowMinWSP", "True"},
      {"ShowMaxWSP", "True"},
  };
  v.insert(v.end(), rest.begin(), rest.end());
  return v;
}

// With no file the load keeps the defaults, so a full save must write exactly DefaultFullSave. The
// first 29 bytes, the header plus the first key, show the order holds in the file text as well as
// in the parsed pairs.
TEST_F(AppSettingsTest, FirstRunThenExitWritesEveryKeyWithItsDefaultInOrder) {
  LoadAppSettings(Store(), ExistsExcept());  // no file yet: defaults
  ASSERT_TRUE(SaveAppSettings(Settings().SaveSettingsOnExit, Store()));
  EXPECT_EQ(Store().GetAllSettings("Startup"), DefaultFullSave());
  EXPECT_EQ(ReadText(Store().Path()).substr(0, 29), "[Startup]\nSaveSettingsOnExit=");
}

// Changes every setting a full save writes, saves with ',' as separator, resets to defaults and
// loads again. Each value must come back, and the unit factors must be recomputed from the loaded
// unit codes.
TEST_F(AppSettingsTest, ASecondRunReadsBackEveryChangedValue) {
  InitGlobalTables(',');  // the ratios are written in the user's number format
  SetDefaultAppSettings();
  AppSettings& s = Settings();
  s.ExplorerDialogFlag = false;
  s.PrintBlueLines_In_BlackAndWhite = true;
  App().UserName = "Ann Lee";
  s.UserLevel = -3;
  Units().LengthUnit = 1;
  Units().DischargeUnit = 10;
  Units().VelocityUnit = 1;
  s.RatingGraphItem1 = 0;
  s.RatingGraphItem2 = 14;
  s.RatingGraphItem3 = 7;
  s.RatingGraphSyncAxes = true;
  s.RatingColumnMask = 0;
  s.MeasuredColumnMask = 524287;
  s.WallGageTextSizeFactor = 120;
  s.GageLabelsFont = "Liberation Serif";
  s.GageNotesFont = "DejaVu Sans";
  s.ReportsFont = "Liberation Mono";
  s.ShowWSP[0] = false;
  s.ShowWSP[1] = true;
  s.PrinterChoice = 19;
  s.PrinterName = "Office_Laser";
  for (int i = 0; i < 20; ++i) {
    Tables().PrinterCalibrationNames[i] = "Plotter " + std::to_string(i);
    Tables().PrinterCalibrationRatios[i] = static_cast<float>(0.75 + 0.025 * i);  // four decimals, as the dialog keeps
  }
  s.RecentFiles[1] = "/data/b.flm";
  s.RecentFiles[2] = "/data/a b/c.Flm";
  ASSERT_TRUE(SaveAppSettings(true, Store()));
  // Ratio 1 is 0.75 + 0.025 = 0.775, written with a comma because the tables were initialised with
  // ','.
  EXPECT_NE(ReadText(Store().Path()).find("PrnCfgVal1=0,775\n"), std::string::npos);

  // Copies taken before SetDefaultAppSettings overwrites the shared state.
  const AppSettings before = s;
  const auto names = Tables().PrinterCalibrationNames;
  const auto ratios = Tables().PrinterCalibrationRatios;
  SetDefaultAppSettings();
  LoadAppSettings(Store(), ExistsExcept());

  const AppSettings& r = Settings();
  EXPECT_EQ(r.ExplorerDialogFlag, before.ExplorerDialogFlag);
  EXPECT_EQ(r.PrintBlueLines_In_BlackAndWhite, true);
  EXPECT_EQ(App().UserName, "Ann Lee");
  EXPECT_EQ(r.UserLevel, -3);
  EXPECT_EQ(Units().LengthUnit, 1);
  EXPECT_EQ(Units().DischargeUnit, 10);
  EXPECT_EQ(Units().VelocityUnit, 1);
  EXPECT_EQ(Units().LengthFactor, Tables().LengthFactors[1]);  // factors follow the codes
  EXPECT_EQ(Units().DischargeFactor, Tables().DischargeFactors[10]);
  EXPECT_EQ(r.RatingGraphItem1, 0);
  EXPECT_EQ(r.RatingGraphItem2, 14);
  EXPECT_EQ(r.RatingGraphItem3, 7);
  EXPECT_TRUE(r.RatingGraphSyncAxes);
  EXPECT_EQ(r.RatingColumnMask, 0);
  EXPECT_EQ(r.MeasuredColumnMask, 524287);
  EXPECT_EQ(r.WallGageTextSizeFactor, 120);
  EXPECT_EQ(r.GageLabelsFont, "Liberation Serif");
  EXPECT_EQ(r.GageNotesFont, "DejaVu Sans");
  EXPECT_EQ(r.ReportsFont, "Liberation Mono");
  EXPECT_FALSE(r.ShowWSP[0]);
  EXPECT_TRUE(r.ShowWSP[1]);
  EXPECT_EQ(r.PrinterChoice, 19);
  EXPECT_EQ(r.PrinterName, "Office_Laser");
  EXPECT_EQ(Tables().PrinterCalibrationNames, names);
  EXPECT_EQ(Tables().PrinterCalibrationRatios, ratios);
  // The active ratio is the calibration picked by PrinterChoice, here slot 19.
  EXPECT_EQ(r.ActivePrinterRatio, ratios[19]);
  EXPECT_EQ(r.RecentFiles, before.RecentFiles);
}

// The window system puts the C library in the user's locale; a German user's
// calibrations must survive every exit unchanged, with either separator.
TEST_F(AppSettingsTest, AFileWrittenInACommaLocaleReadsBackUnchanged) {
  // For each separator, saving under the C locale and under a comma locale must give the same
  // bytes, so the output depends only on the separator given to InitGlobalTables. Loading that
  // file and saving again must then reproduce it exactly.
  for (const char separator : {'.', ','}) {
    SCOPED_TRACE(std::string("separator ") + separator);
    InitGlobalTables(separator);
    SetDefaultAppSettings();
    for (int i = 0; i < 20; ++i) Tables().PrinterCalibrationRatios[i] = static_cast<float>(0.9 + 0.0125 * i);
    Tables().PrinterCalibrationRatios[7] = 1.2345f;
    Settings().PrinterChoice = 7;
    Units().DischargeUnit = 3;
    const auto ratios = Tables().PrinterCalibrationRatios;

    std::string plain;
    {
      test::ScopedLocale c("C");
      ASSERT_TRUE(SaveAppSettings(true, Store()));
      plain = ReadText(Store().Path());
    }
    test::ScopedLocale comma(test::kCommaLocale);
    // Without that locale installed the comparison would prove nothing, so the test stops here.
    ASSERT_TRUE(comma.WritesComma()) << test::kCommaLocale << " is missing: scripts/install-deps generates it";
    ASSERT_TRUE(SaveAppSettings(true, Store()));
    const std::string written = ReadText(Store().Path());
    EXPECT_EQ(written, plain);
    const std::string ratio7 = separator == ',' ? "PrnCfgVal7=1,2345\n" : "PrnCfgVal7=1.2345\n";
    EXPECT_NE(written.find(ratio7), std::string::npos) << written;

    SetDefaultAppSettings();
    LoadAppSettings(Store(), ExistsExcept());
    EXPECT_EQ(Tables().PrinterCalibrationRatios, ratios);
    EXPECT_EQ(Settings().ActivePrinterRatio, 1.2345f);
    EXPECT_EQ(Units().DischargeUnit, 3);
    ASSERT_TRUE(SaveAppSettings(Settings().SaveSettingsOnExit, Store()));  // the next exit
    EXPECT_EQ(ReadText(Store().Path()), written);
  }
}

// Every numeric and boolean key gets the same bad text, and each must keep its default rather than
// a partial parse: 3.5 must not become 3, nor TrueX true. A second pass sets one key at a time to
// a number that parses but lies outside the accepted range.
TEST_F(AppSettingsTest, GarbageInEveryKeyGivesTheDefaults) {
  const char* garbage[] = {"", "banana", "1e999", "99999999999", "-99999999999", "3.5", "0x10", "TrueX", "∞"};
  const char* numericKeys[] = {"UserLevel", "LengthUnits", "FlowUnits", "VelocityUnits", "RatingGraphItem1",
                               "RatingGraphItem2", "RatingGraphItem3", "RatingParametersToShow",
                               "MeasuredParametersToShow", "WallGageTextSizeFactor", "PrinterChoice"};
  const char* booleanKeys[] = {"SaveSettingsOnExit", "ExplorerDialog", "PrintBlueLines_In_BlackAndWhite",
                               "RatingGraphSyncAxes", "ShowMinWSP", "ShowMaxWSP"};
  // Numbers that parse but index nothing, or lie outside what the windows accept.
  const std::vector<std::pair<std::string, std::string>> outOfRange = {
      {"LengthUnits", "5"},           {"LengthUnits", "-1"},      {"FlowUnits", "11"},
      {"VelocityUnits", "2"},         {"PrinterChoice", "20"},    {"PrinterChoice", "-1"},
      {"RatingGraphItem1", "15"},     {"RatingGraphItem3", "-1"}, {"RatingParametersToShow", "-1"},
      {"RatingParametersToShow", "65536"}, {"MeasuredParametersToShow", "524288"},
      {"WallGageTextSizeFactor", "0"}, {"WallGageTextSizeFactor", "-86"},
      {"PrnCfgVal0", "0.5"},          {"PrnCfgVal0", "1.5"},      {"PrnCfgVal0", "-1"},
      {"PrnCfgVal0", "nan"},          {"PrnCfgVal0", "inf"},      {"GageLabelsFont", ""},
      {"ReportsFont", "   "},
  };

  // A default-constructed AppSettings supplies the expected booleans; the other fields are checked
  // against literal defaults.
  const AppSettings defaults;
  auto expectDefaults = [&](const std::string& what) {
    const AppSettings& s = Settings();
    EXPECT_EQ(s.SaveSettingsOnExit, defaults.SaveSettingsOnExit) << what;
    EXPECT_EQ(s.ExplorerDialogFlag, defaults.ExplorerDialogFlag) << what;
    EXPECT_EQ(s.PrintBlueLines_In_BlackAndWhite, defaults.PrintBlueLines_In_BlackAndWhite) << what;
    EXPECT_EQ(s.UserLevel, 0) << what;
    EXPECT_EQ(Units().LengthUnit, 0) << what;
    EXPECT_EQ(Units().DischargeUnit, 0) << what;
    EXPECT_EQ(Units().VelocityUnit, 0) << what;
    EXPECT_EQ(Units().LengthFactor, 1) << what;
    EXPECT_EQ(s.RatingGraphItem1, 1) << what;
    EXPECT_EQ(s.RatingGraphItem2, 0) << what;
    EXPECT_EQ(s.RatingGraphItem3, 0) << what;
    EXPECT_EQ(s.RatingGraphSyncAxes, false) << what;
    EXPECT_EQ(s.RatingColumnMask, 8223) << what;
    EXPECT_EQ(s.MeasuredColumnMask, 65567) << what;
    EXPECT_EQ(s.WallGageTextSizeFactor, 86) << what;
    EXPECT_EQ(s.GageLabelsFont, "Arial") << what;
    EXPECT_EQ(s.ReportsFont, "Courier New") << what;
    EXPECT_TRUE(s.ShowWSP[0]) << what;
    EXPECT_TRUE(s.ShowWSP[1]) << what;
    EXPECT_EQ(s.PrinterChoice, 0) << what;
    EXPECT_EQ(Tables().PrinterCalibrationRatios[0], 1.0f) << what;
    EXPECT_EQ(s.ActivePrinterRatio, 1.0f) << what;
  };

  for (const char* g : garbage) {
    std::vector<SettingPair> pairs;
    for (const char* k : numericKeys) pairs.push_back({k, g});
    for (const char* k : booleanKeys) pairs.push_back({k, g});
    // A calibration name comes first so the value has a slot to fill, as the pairing test below
    // shows.
    pairs.push_back({"PrnCfgName0", "x"});
    pairs.push_back({"PrnCfgVal0", g});
    SetDefaultAppSettings();
    ApplyStoredSettings(pairs, ExistsExcept());
    expectDefaults(std::string("garbage '") + g + "'");
  }
  for (const auto& [k, v] : outOfRange) {
    SetDefaultAppSettings();
    std::vector<SettingPair> pairs = {{k, v}};
    if (k == "PrnCfgVal0") pairs.insert(pairs.begin(), {"PrnCfgName0", "x"});
    ApplyStoredSettings(pairs, ExistsExcept());
    expectDefaults(k + "=" + v);
  }
}

// Booleans accept True or False in any case and with spaces, and also -1, 1 or 0. Integers accept
// a leading plus and spaces and go down to -32768. Ratios are read with either decimal separator,
// whatever the tables' separator is.
TEST_F(AppSettingsTest, ReadsBooleansAndNumbersInTheFormsTheyMayTake) {
  const std::vector<std::pair<std::string, bool>> booleans = {
      {"True", true}, {"true", true}, {" TRUE ", true}, {"-1", true}, {"1", true},
      {"False", false}, {"false", false}, {"0", false}};
  for (const auto& [text, value] : booleans) {
    SetDefaultAppSettings();
    ApplyStoredSettings({{"RatingGraphSyncAxes", text}, {"ExplorerDialog", text}}, ExistsExcept());
    EXPECT_EQ(Settings().RatingGraphSyncAxes, value) << text;
    EXPECT_EQ(Settings().ExplorerDialogFlag, value) << text;
  }
  SetDefaultAppSettings();
  ApplyStoredSettings({{"UserLevel", "-32768"}, {"WallGageTextSizeFactor", " +90 "}, {"PrnCfgName0", "n"},
                       {"PrnCfgVal0", "1,25"}, {"PrinterChoice", "0"}},
                      ExistsExcept());
  EXPECT_EQ(Settings().UserLevel, -32768);
  EXPECT_EQ(Settings().WallGageTextSizeFactor, 90);
  EXPECT_EQ(Tables().PrinterCalibrationRatios[0], 1.25f);  // either separator is read
  EXPECT_EQ(Settings().ActivePrinterRatio, 1.25f);
}

// Item 1 and item 2 cannot both be 0; loading then sets item 1 to 1 and leaves item 2 at 0.
TEST_F(AppSettingsTest, BothLeftGraphQuantitiesNoneFallsBackToTheFirst) {
  ApplyStoredSettings({{"RatingGraphItem1", "0"}, {"RatingGraphItem2", "0"}}, ExistsExcept());
  EXPECT_EQ(Settings().RatingGraphItem1, 1);
  EXPECT_EQ(Settings().RatingGraphItem2, 0);
}

// Keys spelled with "Gauge", in any letter case, are read into the Gage settings. A partial save
// leaves those keys in place. A full save removes every key containing "auge" and writes the value
// under the new name.
TEST_F(AppSettingsTest, OldGaugeKeysAreReadAndReplacedByAFullSave) {
  dir.Write("Trovalin/Trovalin.ini",
            "[Startup]\nWallGaugeTextSizeFactor=90\nGAUGELabelsFont=Liberation Serif\ngaugeNotesFont=DejaVu Sans\n");
  LoadAppSettings(Store(), ExistsExcept());
  EXPECT_EQ(Settings().WallGageTextSizeFactor, 90);
  EXPECT_EQ(Settings().GageLabelsFont, "Liberation Serif");
  EXPECT_EQ(Settings().GageNotesFont, "DejaVu Sans");

  ASSERT_TRUE(SaveAppSettings(false, Store()));  // a partial save leaves the old keys
  auto keys = KeysOfFile();
  EXPECT_NE(std::find(keys.begin(), keys.end(), "WallGaugeTextSizeFactor"), keys.end());

  ASSERT_TRUE(SaveAppSettings(true, Store()));
  keys = KeysOfFile();
  for (const auto& k : keys) EXPECT_EQ(k.find("auge"), std::string::npos) << k;
  const auto pairs = Store().GetAllSettings("Startup");
  const auto factor = std::find_if(pairs.begin(), pairs.end(),
                                   [](const SettingPair& p) { return p.Key == "WallGageTextSizeFactor"; });
  ASSERT_NE(factor, pairs.end());
  EXPECT_EQ(factor->Value, "90");
}

// Names and values fill slots in the order they appear, whatever number their key carries.
// PrnCfgName7 fills slot 0 and PrnCfgVal3 gives it its ratio, while PrnCfgName20 fills nothing.
// Untouched slots keep their defaults, and PrinterChoice 1 takes the second pair's ratio.
TEST_F(AppSettingsTest, CalibrationsPairUpByTheirOrderInTheStore) {
  ApplyStoredSettings({{"PrnCfgName7", "first"}, {"PrnCfgVal3", "1.1"}, {"PrnCfgName0", "second"},
                       {"PrnCfgVal0", "0.9"}, {"PrnCfgName20", "not a slot"}, {"PrinterChoice", "1"}},
                      ExistsExcept());
  EXPECT_EQ(Tables().PrinterCalibrationNames[0], "first");
  EXPECT_EQ(Tables().PrinterCalibrationRatios[0], 1.1f);
  EXPECT_EQ(Tables().PrinterCalibrationNames[1], "second");
  EXPECT_EQ(Tables().PrinterCalibrationRatios[1], 0.9f);
  EXPECT_EQ(Tables().PrinterCalibrationNames[2], "Default Printer Calibration 3");
  EXPECT_EQ(Settings().ActivePrinterRatio, 0.9f);

  // More pairs than slots: the extra ones are ignored, nothing overruns.
  std::vector<SettingPair> many;
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 20; ++i) {
      many.push_back({"PrnCfgName" + std::to_string(i), "r" + std::to_string(round) + "-" + std::to_string(i)});
      many.push_back({"PrnCfgVal" + std::to_string(i), "1.2"});
    }
  }
  SetDefaultAppSettings();
  ApplyStoredSettings(many, ExistsExcept());
  // Forty pairs for twenty slots: only the first round lands.
  EXPECT_EQ(Tables().PrinterCalibrationNames[19], "r0-19");
}

// Recent files are packed into slots 1 onward in read order. Missing files, empty values and key
// numbers above 10 are dropped. A relative path is made absolute against the current directory
// with ".." resolved.
TEST_F(AppSettingsTest, RecentFilesKeepOnlyExistingFilesInTheOrderRead) {
  ApplyStoredSettings({{"RecentFile1", "/a.flm"},
                       {"RecentFile2", "/deleted.flm"},
                       {"RecentFile3", "/c.flm"},
                       {"RecentFile7", "/d.flm"},
                       {"RecentFile11", "/not-a-key.flm"},
                       {"RecentFile5", ""},
                       // as an older version stored a name typed on the command line
                       {"RecentFile8", "flumes/../e.flm"}},
                      ExistsExcept({"/deleted.flm"}));
  const RecentFileList& f = Settings().RecentFiles;
  EXPECT_EQ(f[1], "/a.flm");
  EXPECT_EQ(f[2], "/c.flm");
  EXPECT_EQ(f[3], "/d.flm");
  EXPECT_EQ(f[4], (std::filesystem::current_path() / "e.flm").string());
  for (int i = 5; i <= 10; ++i) EXPECT_EQ(f[i], "") << i;
}

// A later save with three recent files must delete RecentFile4 to RecentFile10 left by the earlier
// save, rather than leave them behind.
TEST_F(AppSettingsTest, RecentFilesSaveTheirKeysAndDeleteTheEmptyOnes) {
  for (int i = 1; i <= 10; ++i) Settings().RecentFiles[i] = "/f" + std::to_string(i) + ".flm";
  ASSERT_TRUE(SaveAppSettings(false, Store()));
  Settings().RecentFiles.Fill("");
  Settings().RecentFiles[1] = "/x.flm";
  Settings().RecentFiles[2] = "/y.flm";
  Settings().RecentFiles[3] = "/z.flm";
  ASSERT_TRUE(SaveAppSettings(false, Store()));
  std::vector<std::string> recent;
  for (const auto& p : Store().GetAllSettings("Startup")) {
    if (p.Key.rfind("RecentFile", 0) == 0) recent.push_back(p.Key + "=" + p.Value);
  }
  EXPECT_EQ(recent, (std::vector<std::string>{"RecentFile1=/x.flm", "RecentFile2=/y.flm", "RecentFile3=/z.flm"}));
}

TEST_F(AppSettingsTest, APartialSaveWritesOnlyTheAlwaysKeys) {
  // With "Save Settings On Exit" unchecked a changed user name is lost at exit,
  // but a newly opened file is still remembered.
  Settings().SaveSettingsOnExit = false;
  App().UserName = "Changed";
  UpdateRecentFiles("/new.flm", Settings().RecentFiles);
  Settings().GageNotesFont = "";
  // The printer chosen in the printer dialog is kept with the printer choice.
  Settings().PrinterName = kPdfFilePrinter;
  ASSERT_TRUE(SaveAppSettings(Settings().SaveSettingsOnExit, Store()));
  EXPECT_EQ(Settings().GageNotesFont, "Arial");  // fixed in memory even so

  // A partial save into an empty store writes SaveSettingsOnExit, the recent files, the
  // calibrations, the printer choice and the printer name, in that order. The user name and fonts
  // are not written.
  std::vector<SettingPair> expected = {{"SaveSettingsOnExit", "False"}, {"RecentFile1", "/new.flm"}};
  for (int i = 0; i < 20; ++i) {
    expected.push_back({"PrnCfgName" + std::to_string(i), "Default Printer Calibration " + std::to_string(i + 1)});
    expected.push_back({"PrnCfgVal" + std::to_string(i), "1"});
  }
  expected.push_back({"PrinterChoice", "0"});
  expected.push_back({"PrinterName", "Print to PDF file"});
  EXPECT_EQ(Store().GetAllSettings("Startup"), expected);

  SetDefaultAppSettings();
  LoadAppSettings(Store(), ExistsExcept());
  // The user name was never written, so reloading gives back the default.
  EXPECT_EQ(App().UserName, "unknown");
  EXPECT_EQ(Settings().RecentFiles[1], "/new.flm");
  EXPECT_FALSE(Settings().SaveSettingsOnExit);
}

// When the settings path is a directory, loading keeps the defaults and saving fails rather than
// replacing the directory.
TEST_F(AppSettingsTest, AStoreThatCannotBeReadIsNotOverwritten) {
  std::filesystem::create_directories(Store().Path());  // a folder where the file should be
  LoadAppSettings(Store(), ExistsExcept());
  EXPECT_EQ(App().UserName, "unknown");
  EXPECT_FALSE(SaveAppSettings(true, Store()));
  EXPECT_TRUE(std::filesystem::is_directory(Store().Path()));
}

// A save that fails says why in the system's words, and the old file stays
// byte for byte, with no temporary file beside it. The disks are small file
// systems, which only the superuser may mount.
TEST_F(AppSettingsTest, AFailedSaveGivesTheReasonAndKeepsTheOldFile) {
  // The file as it stands before each spoil; after the failed save it must read exactly this.
  const std::string old = "[Startup]\nUsername=Ann\nLengthUnits=1\n";
  // spoil breaks the folder after the old file is in place, and reason is the strerror text
  // WriteAppSettings must report.
  const struct {
    const char* what;
    bool needsRoot;
    std::function<void(const std::string& folder)> spoil;  // the folder of the settings file
    std::string reason;
  } cases[] = {
      {"a folder where the file should be", false,
       [](const std::string& folder) {
         std::filesystem::remove(folder + "/Trovalin.ini");
         std::filesystem::create_directories(folder + "/Trovalin.ini");
       },
       std::strerror(EISDIR)},
      {"a full disk", true,
       [](const std::string& folder) {
         const int fd = ::open((folder + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
         const std::string block(4096, 'x');
         while (fd >= 0 && ::write(fd, block.data(), block.size()) > 0) {
         }
         ::close(fd);
       },
       std::strerror(ENOSPC)},
      {"a read-only disk", true,
       [](const std::string& folder) { ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr); },
       std::strerror(EROFS)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Cases that mount a small file system need root and are skipped otherwise.
    if (c.needsRoot && ::geteuid() != 0) continue;
    TempFolder config;
    const std::string folder = config.File("Trovalin");
    std::unique_ptr<test::SmallFileSystem> disk;
    if (c.needsRoot) {
      // The settings folder becomes a small file system, size argument 64, so it can be filled or
      // remounted read-only.
      disk = std::make_unique<test::SmallFileSystem>(folder, 64);
      ASSERT_TRUE(disk->Mounted());
    }
    const std::string path = config.Write("Trovalin/Trovalin.ini", old);
    c.spoil(folder);
    // The folder listing before the save; an equal listing afterwards shows no temporary or
    // partial file was left.
    std::vector<std::string> before;
    for (const auto& e : std::filesystem::directory_iterator(folder)) before.push_back(e.path().filename());

    App().UserName = "Bo";
    // WriteAppSettings returns a FileFailure that tests true on failure and carries the system's
    // error text; SaveAppSettings gives only a bool.
    const FileFailure f = WriteAppSettings(true, SettingsStore(path));
    EXPECT_TRUE(f);
    EXPECT_EQ(f.Text, c.reason);
    EXPECT_FALSE(SaveAppSettings(true, SettingsStore(path)));
    // In the directory case there is no regular file to compare.
    if (std::filesystem::is_regular_file(path)) {
      EXPECT_EQ(ReadText(path), old);
    }
    std::vector<std::string> after;
    for (const auto& e : std::filesystem::directory_iterator(folder)) after.push_back(e.path().filename());
    EXPECT_EQ(after, before);
  }
}

// With no store argument, the functions use Trovalin/Trovalin.ini under XDG_CONFIG_HOME. The
// variable is restored or unset afterwards so later tests see the real environment.
TEST_F(AppSettingsTest, TheProgramsStoreIsTrovalinIniUnderTheConfigFolder) {
  const char* old = std::getenv("XDG_CONFIG_HOME");
  const std::string saved = old ? old : "";
  setenv("XDG_CONFIG_HOME", dir.Path().c_str(), 1);
  App().UserName = "Ann";
  ASSERT_TRUE(SaveAppSettings(true));
  EXPECT_NE(ReadText(dir.File("Trovalin/Trovalin.ini")).find("\nUsername=Ann\n"), std::string::npos);
  App().UserName = "someone else";
  LoadAppSettings();
  EXPECT_EQ(App().UserName, "Ann");
  if (old) setenv("XDG_CONFIG_HOME", saved.c_str(), 1); else unsetenv("XDG_CONFIG_HOME");
}

// UpdateRecentFiles puts a path in slot 1 and shifts the entries that were above its old place
// down by one. An empty path, or one already first, changes nothing and returns false. A new path
// on a full list pushes out the tenth, and paths are compared with case significant.
TEST(RecentFiles, UpdateMovesANewPathToTheTop) {
  auto list = [](std::initializer_list<const char*> paths) {
    RecentFileList l;
    int i = 1;
    for (const char* p : paths) l[i++] = p;
    return l;
  };
  const RecentFileList ten = list({"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8", "/9", "/10"});
  struct Case {
    const char* what;
    RecentFileList before;
    std::string added;
    RecentFileList after;
    bool changed;
  };
  const Case cases[] = {
      {"empty path", ten, "", ten, false},
      {"already first", ten, "/1", ten, false},
      {"fourth moves up", ten, "/4", list({"/4", "/1", "/2", "/3", "/5", "/6", "/7", "/8", "/9", "/10"}), true},
      {"tenth moves up", ten, "/10", list({"/10", "/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8", "/9"}), true},
      {"eleventh drops the tenth", ten, "/new",
       list({"/new", "/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8", "/9"}), true},
      {"into an empty list", list({}), "/a", list({"/a"}), true},
      {"into a short list", list({"/a", "/b"}), "/c", list({"/c", "/a", "/b"}), true},
      {"second of a short list", list({"/a", "/b", "/c"}), "/b", list({"/b", "/a", "/c"}), true},
      // Another spelling of case is another file on this system.
      {"other case is another file", list({"/d/Flume.flm"}), "/d/flume.flm", list({"/d/flume.flm", "/d/Flume.flm"}),
       true},
  };
  for (const Case& c : cases) {
    RecentFileList l = c.before;
    EXPECT_EQ(UpdateRecentFiles(c.added, l), c.changed) << c.what;
    EXPECT_EQ(l, c.after) << c.what;
  }
}

// Captions put an ampersand before the access digit: before the number for 1 to 9, and before the
// 0 of 10. An empty path gives no caption, and the separator shows once slot 1 holds a path.
TEST(RecentFiles, MenuCaptionsCarryTheirAccessDigit) {
  EXPECT_EQ(RecentFileCaption(1, "/a/b.flm"), "&1 /a/b.flm");
  EXPECT_EQ(RecentFileCaption(9, "/x.flm"), "&9 /x.flm");
  EXPECT_EQ(RecentFileCaption(10, "/x.flm"), "1&0 /x.flm");
  EXPECT_EQ(RecentFileCaption(3, ""), "");
  RecentFileList l;
  EXPECT_FALSE(RecentFileSeparatorVisible(l));
  l[1] = "/x.flm";
  EXPECT_TRUE(RecentFileSeparatorVisible(l));
}

// An empty answer leaves the user name as it was; any other answer replaces it.
TEST(UserName, AnEmptyAnswerKeepsTheOldName) {
  App().UserName = "Ann";
  ApplyUserNameAnswer("");
  EXPECT_EQ(App().UserName, "Ann");
  ApplyUserNameAnswer("Bo");
  EXPECT_EQ(App().UserName, "Bo");
}

}  // namespace
}  // namespace trovalin
