#include "program/ProgramState.h"

#include <tuple>

#include <gtest/gtest.h>

#include "editor/SketchWindow.h"
#include "model/AppSettings.h"
#include "model/AppState.h"
#include "model/CommandLine.h"
#include "model/Document.h"
#include "model/GlobalTables.h"
#include "model/Installation.h"
#include "model/UndoStack.h"
#include "model/Units.h"
#include "platform/HelpFile.h"
#include "printing/ReportFiles.h"

namespace trovalin {
namespace {

// What a run leaves behind in every piece of the state: a flume open with an
// undo level, a custom lining material, feet and cubic feet, a user, a recent
// file, a changed printer calibration, a read installation file, a command
// line, a help file, the wizard and the designs window open, a drawing and a
// print-to-disk answer under way, and a listener on the Undo items.
void LeaveARunBehind() {
  FlumeDocument& d = Document();
  d.CurrentFlume.FlumeName = "/home/eng/Canal 3.Flm";
  d.CurrentFlume.SillHeight = 0.3f;
  d.SavedFlume = d.CurrentFlume;
  d.CurrentFlumePath = "/home/eng/Canal 3.Flm";
  d.FlumeOpen = true;
  d.FlumeModified = true;
  d.DescriptionWarningShown = true;
  PushUndo(d.CurrentFlume, kUndoCaptionNewDesign);
  Undo().UndoEnabled = false;
  Undo().MenuChanged = [](const UndoMenuState&) {};
  Tables().LiningMaterials.push_back("Canvas");
  Tables().RoughnessHeights.push_back(0.01f);
  Tables().PrinterCalibrationRatios[3] = 1.25f;
  Tables().PrinterCalibrationNames[3] = "Plotter";
  Units().LengthUnit = 1;
  Units().DischargeUnit = 2;
  SetUnitFactors(1, 1, 2);
  Settings().RecentFiles[1] = "/home/eng/Canal 3.Flm";
  Settings().SaveSettingsOnExit = false;
  Settings().ActivePrinterRatio = 1.25f;
  App().UserName = "A. Field";
  App().VersionCaption = "Trovalin 1.06.0006";
  App().LastFolder = "/home/eng/";
  App().WizardActive = -1;
  App().DesignsWindowVisible = true;
  App().SupportContact = "the canal office";
  Installation().Credits[0] = "Someone else";
  CommandLine().CommandLineArgCount = 2;
  CommandLine().CommandLineArgs[1] = "Canal 3.Flm";
  HelpFilePath() = "/usr/share/Trovalin/Trovalin.Hlp";
  Sketches().DrawingInProgress = -1;
  PrintServices().OverwriteAnswered = true;
  PrintServices().OverwriteChoice = kAppendToFile;
}

// Every piece goes back as a fresh start leaves it, whatever the run before
// changed: the reset forgets none of them.
TEST(ProgramStateReset, PutsEveryPieceBackAsAFreshStartLeavesIt) {
  ResetProgramState('.');
  LeaveARunBehind();
  ResetProgramState(',');

  const FlumeDocument& d = Document();
  EXPECT_EQ(d.CurrentFlume, FlumeRecord{});
  EXPECT_EQ(d.SavedFlume, FlumeRecord{});
  EXPECT_TRUE(d.CurrentFlumePath.empty());
  EXPECT_FALSE(d.FlumeOpen);
  EXPECT_FALSE(d.FlumeModified);
  EXPECT_FALSE(d.DescriptionWarningShown);
  EXPECT_TRUE(TopUndoCaption().empty());
  EXPECT_EQ(CurrentUndoMenuState().Caption, kUndoCaptionEmpty);
  EXPECT_FALSE(CurrentUndoMenuState().Enabled);
  EXPECT_TRUE(Undo().UndoEnabled);
  EXPECT_FALSE(Undo().MenuChanged);

  // The tables as start-up fills them, with the separator given.
  EXPECT_EQ(Tables().DecimalSeparator, ',');
  ASSERT_EQ(Tables().LiningMaterials.size(), 7u);
  EXPECT_EQ(Tables().RoughnessHeights.size(), 7u);
  // The default settings: metric units with their factors, the default user
  // and printer calibrations.
  const DisplayUnits& u = Units();
  EXPECT_EQ(std::tie(u.LengthUnit, u.DischargeUnit, u.VelocityUnit), std::make_tuple(0, 0, 0));
  EXPECT_EQ(std::tie(u.LengthFactor, u.DischargeFactor, u.VelocityFactor), std::make_tuple(1.0f, 1.0f, 1.0f));
  EXPECT_EQ(Tables().PrinterCalibrationRatios[3], 1.0f);
  EXPECT_EQ(Tables().PrinterCalibrationNames[3], "Default Printer Calibration 4");
  EXPECT_TRUE(Settings().RecentFiles[1].empty());
  EXPECT_TRUE(Settings().SaveSettingsOnExit);
  EXPECT_EQ(Settings().ActivePrinterRatio, 1.0f);
  EXPECT_EQ(App().UserName, "unknown");

  // What start-up takes from outside is not there yet.
  EXPECT_TRUE(App().VersionCaption.empty());
  EXPECT_TRUE(App().LastFolder.empty());
  EXPECT_EQ(App().WizardActive, 0);
  EXPECT_FALSE(App().DesignsWindowVisible);
  EXPECT_EQ(CommandLine().CommandLineArgCount, 0);
  EXPECT_TRUE(CommandLine().CommandLineArgs[1].empty());
  EXPECT_TRUE(HelpFilePath().empty());
  EXPECT_EQ(Sketches().DrawingInProgress, 0);
  EXPECT_FALSE(PrintServices().OverwriteAnswered);
  EXPECT_EQ(PrintServices().OverwriteChoice, kOverwriteFile);
}

// The installation's built-in values stand until a file is read, the same
// after every reset.
TEST(ProgramStateReset, BringsBackTheInstallationsBuiltInValues) {
  ResetProgramState('.');
  const std::string contact = App().SupportContact;
  const std::string credit = Installation().Credits[0];
  EXPECT_FALSE(contact.empty());
  EXPECT_FALSE(credit.empty());
  LeaveARunBehind();
  ResetProgramState('.');
  EXPECT_EQ(App().SupportContact, contact);
  EXPECT_EQ(Installation().Credits[0], credit);
}

}  // namespace
}  // namespace trovalin
