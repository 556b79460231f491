/*
 * Tests the printer calibration controller and the settings helpers beside it, running each test
 * once with '.' and once with ',' as the decimal separator. SetUp resets the program state to the
 * parameter's separator and makes a temporary folder named by process id. That folder holds the
 * settings file that Store() opens. TearDown deletes the folder and resets to '.'. S() turns
 * expected texts written with dots into the separator in force.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "gages/PrinterCalibration.h"
#include "model/GlobalTables.h"
#include "model/NumberFormat.h"
#include "model/AppSettings.h"
#include "platform/Settings.h"
#include "program/ProgramState.h"

using namespace trovalin;

namespace {

class PrinterCalibrationTest : public ::testing::TestWithParam<char> {
 protected:
  void SetUp() override {
    // The whole program state is reset here, so values a test writes into Tables() or Settings()
    // never reach the next test.
    ResetProgramState(GetParam());
    dir_ = std::filesystem::temp_directory_path() / ("gages-cal-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    std::filesystem::remove_all(dir_);
    // Resetting to '.' means whatever runs after this suite starts from the dot separator,
    // whichever parameter ran last.
    ResetProgramState('.');
  }
  // Every '.' is replaced, so with ',' the text "1.0081" becomes "1,0081"; text with no dot comes
  // back unchanged.
  std::string S(std::string t) const {
    for (char& c : t)
      if (c == '.') c = GetParam();
    return t;
  }
  // Each call builds a new store on the same file, so a later Store() reads what an earlier one
  // wrote.
  SettingsStore Store() const { return SettingsStore((dir_ / "Trovalin.ini").string()); }
  std::filesystem::path dir_;
};

TEST_P(PrinterCalibrationTest, TheRatioComesFromTheMeasuredLength) {
  PrinterCalibrationController c;
  c.LoadPrinterCalibrations();
  EXPECT_EQ(c.RatioText, S("1.0000"));
  // 25 cm printed 24.8 cm long: 0.25 / 0.248.
  ASSERT_TRUE(c.TakeMeasuredLength(0.25f, S("24.8")));
  // 0.25 / 0.248 = 1.008064..., shown with four decimals as 1.0081.
  EXPECT_EQ(c.RatioText, S("1.0081"));
  EXPECT_FLOAT_EQ(c.WorkingCalibrationRatios[0], 1.0081f);
  ASSERT_TRUE(c.TakeMeasuredLength(0.25f, "25"));
  EXPECT_EQ(c.RatioText, S("1.0000"));
  // A known committed ratio lets the refusals below be checked against 1.0081.
  c.CommitRatio(S("1.0081"));
  // 50 cm gives 0.5, refused like 0.5 and 1.5 typed; 0 and a non-number give no ratio.
  for (const char* answer : {"50"}) {
    ASSERT_TRUE(c.TakeMeasuredLength(0.25f, answer));
    EXPECT_EQ(c.RatioText, S("1.0081")) << answer;
  }
  // Zero, text that is not a number and a negative length all make the call return false and leave
  // the ratio alone.
  for (const char* answer : {"0", "abc", "-3"}) {
    EXPECT_FALSE(c.TakeMeasuredLength(0.25f, answer)) << answer;
    EXPECT_EQ(c.RatioText, S("1.0081")) << answer;
  }
  EXPECT_TRUE(c.TakeMeasuredLength(0.25f, ""));  // empty answer: nothing happens
  for (const char* typed : {"0.5", "1.5", "0"}) {
    c.CommitRatio(S(typed));
    EXPECT_EQ(c.RatioText, S("1.0081")) << typed;
  }
  // Both limits themselves, 0.5 and 1.5, are refused, while 1.49999 lies inside them and is
  // accepted, then rounded to 1.5000 for display.
  c.CommitRatio(S("1.49999"));
  EXPECT_EQ(c.RatioText, S("1.5000"));  // accepted, then shown with four decimals
  EXPECT_FALSE(RatioFromMeasuredLength(0.25f, 0).has_value());
}

TEST_P(PrinterCalibrationTest, AStoredRatioOutsideTheLimitsFallsBackToOne) {
  // Ratios 0 and 7 lie outside the limits. Loading sets the selected entry 3 to 1, and entry 4
  // becomes 1 once it is selected.
  Tables().PrinterCalibrationRatios[3] = 0;
  Tables().PrinterCalibrationRatios[4] = 7;
  Settings().PrinterChoice = 3;
  PrinterCalibrationController c;
  c.LoadPrinterCalibrations();
  EXPECT_EQ(c.RatioText, S("1.0000"));
  EXPECT_FLOAT_EQ(c.WorkingCalibrationRatios[3], 1);
  c.SelectCalibration(4);
  EXPECT_FLOAT_EQ(c.WorkingCalibrationRatios[4], 1);

  // A choice of 25 is reset to 0. Choice 4, whose stored ratio is 7, gives an active ratio of 1. A
  // choice of -1 loads as working choice 0.
  Settings().PrinterChoice = 25;
  RepairPrinterCalibrations();
  EXPECT_EQ(Settings().PrinterChoice, 0);
  Settings().PrinterChoice = 4;
  RepairPrinterCalibrations();
  EXPECT_FLOAT_EQ(Settings().ActivePrinterRatio, 1);
  Settings().PrinterChoice = -1;
  c.LoadPrinterCalibrations();
  EXPECT_EQ(c.WorkingPrinterChoice, 0);
}

TEST_P(PrinterCalibrationTest, OkKeepsTheWorkingStateAndCancelDropsIt) {
  PrinterCalibrationController c;
  c.LoadPrinterCalibrations();
  c.SelectCalibration(2);
  c.CommitName("Office laser, A4");
  c.CommitRatio(S("1.02"));
  EXPECT_TRUE(c.DiffersFromSettings());
  // After Cancel, the settings and tables still hold their defaults. Entry 2 keeps the default
  // name numbered 3, since names count from 1.
  c.Cancel();
  EXPECT_EQ(Settings().PrinterChoice, 0);
  EXPECT_EQ(Tables().PrinterCalibrationNames[2], "Default Printer Calibration 3");
  EXPECT_FLOAT_EQ(Settings().ActivePrinterRatio, 1);
  c.LoadPrinterCalibrations();  // the next showing
  EXPECT_FALSE(c.DiffersFromSettings());
  EXPECT_EQ(c.NameText, "Default Printer Calibration 1");

  c.SelectCalibration(2);
  // Setting the texts directly and then calling KeyTyped stands for typing into the boxes, which
  // enables Save.
  c.NameText = "Office laser, A4";
  c.RatioText = S("1.02");
  c.KeyTyped();
  EXPECT_TRUE(c.SaveEnabled);
  c.Ok();
  EXPECT_FALSE(c.SaveEnabled);
  EXPECT_EQ(Settings().PrinterChoice, 2);
  EXPECT_EQ(Tables().PrinterCalibrationNames[2], "Office laser, A4");
  EXPECT_FLOAT_EQ(Tables().PrinterCalibrationRatios[2], 1.02f);
  EXPECT_FLOAT_EQ(Settings().ActivePrinterRatio, 1.02f);
  // As the settings file shows them at the next exit.
  ASSERT_TRUE(SaveAppSettings(false, Store()));
  IniDocument doc;
  ASSERT_TRUE(Store().Load(doc));
  bool name = false, ratio = false, choice = false;
  for (const SettingPair& p : doc.Pairs("Startup")) {
    name = name || (p.Key == "PrnCfgName2" && p.Value == "Office laser, A4");
    ratio = ratio || (p.Key == "PrnCfgVal2" && p.Value == S("1.02"));
    choice = choice || (p.Key == "PrinterChoice" && p.Value == "2");
  }
  EXPECT_TRUE(name && ratio && choice);
}

TEST_P(PrinterCalibrationTest, SetupOkWritesTheThreeFontsAndRemovesTheOldKeys) {
  // GaugeLabelsFont must be gone after ApplyPrinterSetup, while Username stays and the three new
  // font keys follow it.
  ASSERT_TRUE(Store().SaveSetting("Startup", "GaugeLabelsFont", "Times"));
  ASSERT_TRUE(Store().SaveSetting("Startup", "Username", "Ann"));
  PrinterSetupChoice choice = CurrentPrinterSetup();
  EXPECT_EQ(choice.FontLabels[2], "Courier New");
  EXPECT_FALSE(FontsDifferFromSettings(choice));
  choice.BlackAndWhite = true;
  EXPECT_FALSE(FontsDifferFromSettings(choice));  // black and white alone is not asked about
  choice.FontLabels = {"Liberation Sans", "Liberation Serif", "Liberation Mono"};
  EXPECT_TRUE(FontsDifferFromSettings(choice));
  ASSERT_TRUE(ApplyPrinterSetup(choice, Store()));
  EXPECT_EQ(Settings().ReportsFont, "Liberation Mono");
  EXPECT_TRUE(Settings().PrintBlueLines_In_BlackAndWhite);
  const std::vector<SettingPair> pairs = Store().GetAllSettings("Startup");
  EXPECT_EQ(pairs, (std::vector<SettingPair>{{"Username", "Ann"},
                                             {"GageLabelsFont", "Liberation Sans"},
                                             {"GageNotesFont", "Liberation Serif"},
                                             {"ReportsFont", "Liberation Mono"}}));
  // Again, with the old keys gone already: no error.
  EXPECT_TRUE(ApplyPrinterSetup(choice, Store()));
}

TEST_P(PrinterCalibrationTest, TheScreenTextSizeIsStoredAtOnceWithinItsLimits) {
  // The key spelled "Gauge" is replaced by the one spelled "Gage". Factors are clamped to 1..500,
  // so -4 is stored as 1.
  ASSERT_TRUE(Store().SaveSetting("Startup", "WallGaugeTextSizeFactor", "90"));
  ASSERT_TRUE(StoreTextSizeFactor(88, Store()));
  EXPECT_EQ(Settings().WallGageTextSizeFactor, 88);
  EXPECT_EQ(Store().GetAllSettings("Startup"), (std::vector<SettingPair>{{"WallGageTextSizeFactor", "88"}}));
  EXPECT_EQ(ClampTextSizeFactor(0), 1);
  EXPECT_EQ(ClampTextSizeFactor(9000), 500);
  ASSERT_TRUE(StoreTextSizeFactor(-4, Store()));
  EXPECT_EQ(Settings().WallGageTextSizeFactor, 1);
}

INSTANTIATE_TEST_SUITE_P(Separators, PrinterCalibrationTest, ::testing::Values('.', ','));

}  // namespace
