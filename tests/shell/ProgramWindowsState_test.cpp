#include "shell/ProgramWindowsState.h"

#include <QWidget>

#include <gtest/gtest.h>

#include "model/Document.h"
#include "model/GlobalTables.h"
#include "shell/DocumentCommands.h"
#include "shell/LoadDBForm.h"
#include "shell/MDIForm1.h"
#include "shell/Startup.h"
#include "ui/CommandRegistry.h"
#include "ui/WindowHooks.h"

namespace trovalin {
namespace {

// True when a main window made now would have the command `name`.
bool GivenCommand(const QString& name) {
  QWidget window;
  CommandRegistry r(&window);
  AddGivenMainWindowCommands(r);
  return r.Has(name);
}

// After a run of the whole program, with every window registered behind its
// hook and the shell's records filled, the reset leaves the windows layer as
// a fresh start does before anything registers, and the core with it.
TEST(ProgramWindowsStateReset, EmptiesEveryHookAndTheShellsRecords) {
  ResetProgramWindowsState('.');
  RegisterProgramWindows();
  ASSERT_TRUE(Openers().RatingForm);
  ASSERT_TRUE(Commands().mnuNew_Click);
  ASSERT_TRUE(DocWindows().UpdateAllViews);
  ASSERT_TRUE(ImportCommandHooks().CloseFlume);
  ASSERT_TRUE(GivenCommand("mnuRatingTables"));
  QWidget window;
  MainWindow().Window = &window;
  MainWindow().SetCaption = [](const std::string&) {};
  OpenStep().ChosenFlumePath = "/home/eng/Canal 3.Flm";
  OpenStep().OpenCancelled = true;
  Startup().StartupDone = true;
  Startup().WindowsDirectory = "/usr/share/";
  Document().FlumeOpen = true;

  ResetProgramWindowsState(',');

  EXPECT_FALSE(Openers().RatingForm);
  EXPECT_FALSE(Commands().mnuNew_Click);
  EXPECT_FALSE(DocWindows().UpdateAllViews);
  EXPECT_FALSE(ImportCommandHooks().CloseFlume);
  EXPECT_FALSE(GivenCommand("mnuRatingTables"));
  EXPECT_EQ(MainWindow().Window, nullptr);
  EXPECT_FALSE(MainWindow().SetCaption);
  EXPECT_TRUE(OpenStep().ChosenFlumePath.empty());
  EXPECT_FALSE(OpenStep().OpenCancelled);
  EXPECT_FALSE(Startup().StartupDone);
  EXPECT_TRUE(Startup().WindowsDirectory.empty());
  // The core's part comes with it.
  EXPECT_FALSE(Document().FlumeOpen);
  EXPECT_EQ(Tables().DecimalSeparator, ',');
  ResetProgramWindowsState('.');
}

}  // namespace
}  // namespace trovalin
