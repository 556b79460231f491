/*
 * Tests the Flume Wizard's step logic with all of its effects passed in as commands.
 * WizardSteps::Run maps a step number to the dialog commands of that step and brackets them with
 * topmost 0 and topmost -1. A WizardSteps object tracks the current step, the ticked steps and the
 * button states as Next, Back and Finish are called. Showing and Leaving hide the water-surface
 * boxes at step 1 and later restore them. Free functions give the layout, texts, docking and
 * placement of each step. A Recorder turns every command call into one log string, so each test
 * compares the whole call sequence.
 */
#include "design/WizardSteps.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace trovalin {
namespace {

// Commands that write down what the wizard asked for, in order.
struct Recorder {
  // One entry per command call, in call order, so the tests compare complete sequences rather than
  // single calls.
  std::vector<std::string> log;
  // Value SaveAs returns; false by default, so a save fails unless a test sets this to true.
  bool saveResult = false;
  // Each lambda captures this, so the Recorder must outlive the commands it returns.
  // ShowWSPChkValue is left empty here; the Leaving test supplies it itself.
  WizardStepCommands Commands() {
    WizardStepCommands c;
    c.UserName = [this] { log.push_back("username"); };
    c.Units = [this] { log.push_back("units"); };
    c.SetPropertiesTab = [this](const std::string& t) { log.push_back("props-tab " + t); };
    c.PropertiesDialog = [this] { log.push_back("props"); };
    c.SetFlumeDataTab = [this](const std::string& t) { log.push_back("data-tab " + t); };
    c.FlumeDataDialog = [this] { log.push_back("data"); };
    c.EditSection = [this](int s) { log.push_back("section " + std::to_string(s)); };
    c.SaveAs = [this] {
      log.push_back("saveas");
      return saveResult;
    };
    c.SetTopmost = [this](int16_t m) { log.push_back("topmost " + std::to_string(m)); };
    c.SetShowWSPChk = [this](int i, int v) { log.push_back("wsp " + std::to_string(i) + "=" + std::to_string(v)); };
    c.Unload = [this] { log.push_back("unload"); };
    return c;
  }
};

using Log = std::vector<std::string>;

// Steps 1 to 8 return false, so the wizard stays open. Step 4 has no dialog and logs nothing.
// Every other step logs topmost 0, its dialog, then topmost -1. Numbers outside 1 to 9 log nothing
// and have an empty caption.
TEST(WizardSteps, EachStepRunsItsDialogOutOfTheTopmostLayer) {
  struct Case {
    int step;
    const char* caption;
    Log expected;
  };
  const std::vector<Case> cases = {
      {1, "Confirm user name", {"topmost 0", "username", "topmost -1"}},
      {2, "Choose units system", {"topmost 0", "units", "topmost -1"}},
      {3, "Select crest type and material", {"topmost 0", "props-tab 0", "props", "topmost -1"}},
      {4, "Edit bottom profile", {}},
      {5, "Edit canal and flume cross sections", {"topmost 0", "section 0", "topmost -1"}},
      {6, "Discharge range & tailwater levels", {"topmost 0", "props-tab 1", "props", "topmost -1"}},
      {7, "Select water level measurement device", {"topmost 0", "data-tab 2", "data", "topmost -1"}},
      {8, "Define freeboard requirements", {"topmost 0", "data-tab 3", "data", "topmost -1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    Recorder r;
    EXPECT_FALSE(WizardSteps::Run(c.step, r.Commands()));
    EXPECT_EQ(r.log, c.expected);
    EXPECT_EQ(WizardChecklistCaption(c.step), c.caption);
  }
  // Step 9 has a caption but is run in the save test, because its result depends on SaveAs.
  EXPECT_EQ(WizardChecklistCaption(9), "Save flume design");
  Recorder outside;
  // Step numbers 0 and 10, just outside the range, must neither log nor return true.
  EXPECT_FALSE(WizardSteps::Run(0, outside.Commands()));
  EXPECT_FALSE(WizardSteps::Run(10, outside.Commands()));
  EXPECT_TRUE(outside.log.empty());
  EXPECT_EQ(WizardChecklistCaption(10), "");
}

// A failed save puts topmost -1 back and returns false. A successful save skips topmost -1, ticks
// both water-surface boxes, unloads the wizard and returns true.
TEST(WizardSteps, SaveAtStepNineClosesOnlyOnSuccess) {
  Recorder failed;
  EXPECT_FALSE(WizardSteps::Run(9, failed.Commands()));
  EXPECT_EQ(failed.log, (Log{"topmost 0", "saveas", "topmost -1"}));

  Recorder saved;
  saved.saveResult = true;
  EXPECT_TRUE(WizardSteps::Run(9, saved.Commands()));
  EXPECT_EQ(saved.log, (Log{"topmost 0", "saveas", "wsp 0=1", "wsp 1=1", "unload"}));
}

// Default commands are all empty. The wizard must still walk, stop and show steps without calling
// any of them, and it reaches nothing it could save.
TEST(WizardSteps, MissingCommandsLeaveTheirStepsEmpty) {
  const WizardStepCommands none;
  WizardSteps w;
  // Twelve calls are more than the eight steps before 9, so the extra calls check that Next at
  // step 9 neither moves nor ticks.
  for (int i = 0; i < 12; ++i) w.Next(none);
  EXPECT_EQ(w.Step(), 9);
  EXPECT_FALSE(w.Finish(none));  // no Save As: the flume is not saved
  EXPECT_EQ(w.Step(), 9);
  w.Showing(1, none);
  w.Leaving(none);
}

// Walks through the steps with Next and Back, checking the ticks and the four button states at
// each step.
TEST(WizardSteps, WalkWithNextAndBack) {
  Recorder r;
  WizardStepCommands c = r.Commands();
  WizardSteps w;
  EXPECT_EQ(w.Step(), 1);
  EXPECT_TRUE(w.CancelEnabled());
  EXPECT_FALSE(w.BackEnabled());
  EXPECT_TRUE(w.NextEnabled());
  EXPECT_FALSE(w.FinishEnabled());
  // At step 1 the step stays 1 and Back remains disabled.
  w.Back();  // nothing before step 1
  EXPECT_EQ(w.Step(), 1);

  // A cancelled dialog counts as done all the same: the recorder's dialogs
  // do nothing, just as a cancelled one.
  for (int expected = 2; expected <= 6; ++expected) {
    // Each Next ticks the step being left and moves one step on, so step 6 is reached with steps 1
    // to 5 ticked.
    w.Next(c);
    EXPECT_EQ(w.Step(), expected);
    EXPECT_TRUE(w.Checked(expected - 1));
    EXPECT_FALSE(w.Checked(expected));
    EXPECT_TRUE(w.BackEnabled());
    EXPECT_TRUE(w.NextEnabled());
    EXPECT_FALSE(w.FinishEnabled());
  }
  // Back from 6 to 5 unticks 5 and leaves 6 unticked.
  w.Back();
  EXPECT_EQ(w.Step(), 5);
  EXPECT_FALSE(w.Checked(5));
  EXPECT_FALSE(w.Checked(6));
  EXPECT_TRUE(w.Checked(4));

  // From step 5, four Nexts pass 5, 6, 7 and 8, ticking them again and landing on 9.
  for (int i = 0; i < 4; ++i) w.Next(c);
  EXPECT_EQ(w.Step(), 9);
  for (int s = 1; s <= 8; ++s) EXPECT_TRUE(w.Checked(s)) << s;
  EXPECT_FALSE(w.NextEnabled());
  EXPECT_TRUE(w.FinishEnabled());
  EXPECT_TRUE(w.BackEnabled());

  // Next at 9 (disabled in the window) saves and does not tick; a failed
  // save leaves the wizard at step 9.
  r.log.clear();
  // Step 9 only saves. It logs the same sequence as Run(9) with a failed save.
  w.Next(c);
  EXPECT_EQ(w.Step(), 9);
  EXPECT_FALSE(w.Checked(9));
  EXPECT_EQ(r.log, (Log{"topmost 0", "saveas", "topmost -1"}));

  r.saveResult = true;
  // A new wizard still at step 1 shows that Finish needs no walk through the earlier steps.
  WizardSteps fresh;
  EXPECT_TRUE(fresh.Finish(c));  // Finish jumps to step 9 from anywhere
  EXPECT_EQ(fresh.Step(), 9);
}

// Only step 1 touches the boxes, unticking box 1 before box 0; every other step logs nothing.
TEST(WizardSteps, ShowingStepOneUnticksTheWaterSurfaceBoxes) {
  for (int step = 1; step <= 9; ++step) {
    Recorder r;
    WizardSteps w;
    w.Showing(step, r.Commands());
    EXPECT_EQ(r.log, step == 1 ? (Log{"wsp 1=0", "wsp 0=0"}) : Log{}) << step;
  }
}

// Leaving the wizard ticks again the boxes that step 1 unticked, and only those.
TEST(WizardSteps, LeavingTicksAgainWhatStepOneUnticked) {
  struct Case {
    std::array<int, 2> before;  // the boxes as the user left them: 0 max, 1 min
    Log leaving;
  };
  // Each case's leaving log re-ticks only the boxes that were non-zero. A value of 2 counts as on.
  const Case cases[] = {{{1, 1}, {"wsp 0=1", "wsp 1=1"}},
                        {{0, 1}, {"wsp 1=1"}},
                        {{2, 0}, {"wsp 0=1"}},  // on, though not drawable
                        {{0, 0}, {}}};
  // Step 1 is shown twice, and at the second showing the boxes already read 0. Only the values
  // from the first showing may be restored. The second Leaving checks that they are restored once.
  for (const Case& k : cases) {
    Recorder r;
    std::array<int, 2> boxes = k.before;
    WizardStepCommands c = r.Commands();
    // Captures boxes by reference, so the reassignment below is what the wizard reads next.
    c.ShowWSPChkValue = [&boxes](int i) { return boxes[static_cast<std::size_t>(i)]; };
    WizardSteps w;
    w.Showing(1, c);
    // Stands for the boxes after step 1 has unticked them.
    boxes = {0, 0};
    w.Showing(2, c);
    w.Back();
    w.Showing(1, c);  // shown again: what the user had is still what comes back
    r.log.clear();
    w.Leaving(c);
    EXPECT_EQ(r.log, k.leaving) << k.before[0] << k.before[1];
    r.log.clear();
    w.Leaving(c);
    EXPECT_TRUE(r.log.empty());
  }
}

// WizardStepLayout returns an optional value: Compact for step 4, Full for steps 3 and 5, and no
// value for the rest.
TEST(WizardSteps, LayoutOfEachStep) {
  for (int step = 1; step <= 9; ++step) {
    const auto mode = WizardStepLayout(step);
    if (step == 4) {
      EXPECT_EQ(mode, WizardLayoutMode::Compact);
    } else if (step == 3 || step == 5) {
      EXPECT_EQ(mode, WizardLayoutMode::Full);
    } else {
      EXPECT_FALSE(mode.has_value()) << step;
    }
  }
}

TEST(WizardSteps, TextsOfTheSteps) {
  EXPECT_EQ(WizardStepTitle(1), "Instructions:  Step 1");
  EXPECT_EQ(WizardStepTitle(9), "Instructions:  Step 9");
  EXPECT_EQ(WizardHint(1), "Click the 'Next >' button to begin.");
  EXPECT_EQ(WizardHint(3),
            "Click the 'Next >' button to proceed.  After you have\r\n"
            "entered the flume description and selected the crest\r\n"
            "type and material, close the 'Flume & Canal Properties\r\n"
            "Window' by clicking the 'OK' button.");
  EXPECT_EQ(WizardHint(4), "");
  EXPECT_EQ(WizardHint(9), "Click the 'Finish' button to exit the Flume Wizard and\r\nsave this flume.");
  EXPECT_EQ(WizardInstruction(2), "Next, you must select the system of units to be used\r\nfor this flume.\r\n");
  EXPECT_EQ(WizardInstruction(4),
            "You may now edit the bottom profile of the flume, using\r\n"
            "the drawing shown on the upper half of the screen.\r\n"
            "\r\n"
            "When you have finished editing the bottom profile,\r\n"
            "click the 'Next >' button to proceed to step 5.\r\n");
  // Paragraph counts and openings of the longer texts.
  struct Opening {
    int step;
    const char* first;
    int paragraphs;
  };
  for (const Opening& o : {Opening{1, "The Flume Wizard will guide you through the entry of", 2},
                           Opening{3, "The third step is to select the flume crest type (stationary", 1},
                           Opening{5, "In step 5 you will edit the cross section shape and", 1},
                           Opening{6, "In step 6 you will define the discharge range for the", 3},
                           Opening{7, "Next, you will select the type of device used to measure", 1},
                           Opening{9, "You have now entered all data needed to analyze this", 3}}) {
    SCOPED_TRACE(o.step);
    // A reference is taken because WizardInstruction and WizardHint return const string
    // references; the loop below uses their addresses.
    const std::string& text = WizardInstruction(o.step);
    // rfind with position 0 can only match at the start, so this is a prefix test.
    EXPECT_EQ(text.rfind(o.first, 0), 0u);
    int paragraphs = 0;
    // Counts blank-line separators. Restarting the search 4 characters on means overlapping
    // matches are never counted.
    for (std::size_t at = text.find("\r\n\r\n"); at != std::string::npos; at = text.find("\r\n\r\n", at + 4)) ++paragraphs;
    // The last paragraph ends with the text's final line break.
    EXPECT_EQ(paragraphs + 1, o.paragraphs);
  }
  EXPECT_NE(WizardInstruction(1).find("user name"), std::string::npos);
  EXPECT_NE(WizardInstruction(6).find("'Explain"), std::string::npos);
  EXPECT_NE(WizardInstruction(9).find("\r\nDESIGN MENU\r\n  * "), std::string::npos);
  EXPECT_NE(WizardInstruction(9).find("\r\nREPORTS/GRAPHS MENU\r\n  * "), std::string::npos);
  EXPECT_NE(WizardInstruction(9).find("\r\n      - wall gages\r\n"), std::string::npos);
  // Every text breaks its lines with CR LF only.
  for (int step = 1; step <= 9; ++step) {
    for (const std::string* t : {&WizardInstruction(step), &WizardHint(step)}) {
      for (std::size_t i = 0; i < t->size(); ++i) {
        if ((*t)[i] == '\n') {
          EXPECT_TRUE(i > 0 && (*t)[i - 1] == '\r') << step;
        }
        if ((*t)[i] == '\r') {
          EXPECT_TRUE(i + 1 < t->size() && (*t)[i + 1] == '\n') << step;
        }
      }
    }
  }
  EXPECT_EQ(WizardInstruction(0), "");
  EXPECT_EQ(WizardHint(10), "");
}

// Places the compact wizard window relative to the section tabs, clamping its top to the profile
// picture's bottom.
TEST(WizardSteps, CompactWindowDocksOnTheSectionTabs) {
  WizardDockInput in;
  in.TabScreenTop = 500;
  in.TabHeight = 300;
  in.TabLeft = 20;
  in.DimsScreenLeft = 10;
  // A window 504 x 236.8 is centred on the tabs' height and stands 1.5 tab
  // lefts into the dimensions window.
  const ControlPlacement w = DockWizardOnSectionTabs(in, 504, 236.8);
  // Worked numbers: Left = DimsScreenLeft 10 + 1.5 × TabLeft 20 = 40, and Top = 500 + 63.2 / 2 =
  // 531.6.
  EXPECT_DOUBLE_EQ(w.Width, 504);
  EXPECT_DOUBLE_EQ(w.Height, 236.8);
  EXPECT_DOUBLE_EQ(w.Top, 500 + (300 - 236.8) / 2);
  EXPECT_DOUBLE_EQ(w.Left, 40);
  // A window taller than the tabs stands above their top by half the excess.
  EXPECT_DOUBLE_EQ(DockWizardOnSectionTabs(in, 504, 400).Top, 450);
  // ... but never over the profile picture above the tabs.
  in.ProfileScreenBottom = 470;
  // The bottom at 470 lies below 450, so the top is clamped to 470. The shorter window's top of
  // 531.6 is already below 470 and stays.
  EXPECT_DOUBLE_EQ(DockWizardOnSectionTabs(in, 504, 400).Top, 470);
  EXPECT_DOUBLE_EQ(DockWizardOnSectionTabs(in, 504, 236.8).Top, 500 + (300 - 236.8) / 2);
}

// Builds a ControlPlacement from left, top, width and height, in that order.
ControlPlacement Rect(double left, double top, double width, double height) {
  ControlPlacement r;
  r.Left = left;
  r.Top = top;
  r.Width = width;
  r.Height = height;
  return r;
}
// Strict overlap test: rectangles that only share an edge do not meet.
bool Meet(const ControlPlacement& a, const ControlPlacement& b) {
  return a.Left < b.Left + b.Width && b.Left < a.Left + a.Width && a.Top < b.Top + b.Height &&
         b.Top < a.Top + a.Height;
}
// Containment test with inclusive edges, so a rectangle equal to outer is inside.
bool Inside(const ControlPlacement& outer, const ControlPlacement& r) {
  return r.Left >= outer.Left && r.Top >= outer.Top && r.Left + r.Width <= outer.Left + outer.Width &&
         r.Top + r.Height <= outer.Top + outer.Height;
}

// The dialogs of the steps on an 800 x 600 screen beside the wizard at the
// right (its frame 410 x 560 at 372, 30; the instructions under its heading),
// and on a large screen, where nothing has to move.
TEST(WizardSteps, StepDialogsLeaveTheInstructionsInView) {
  const ControlPlacement screen = Rect(0, 0, 800, 600), wizard = Rect(372, 30, 410, 560);
  struct Case {
    const char* what;
    ControlPlacement area, dialog;
    double minWidth, minHeight;
    ControlPlacement instructions;
    bool dialogMoves, shrinks, wizardMoves;
  } cases[] = {
      {"units dialog over two lines of instructions", screen, Rect(32, 66, 483, 410), 483, 410,
       Rect(382, 52, 392, 60), true, false, false},
      {"properties dialog as high as the screen", screen, Rect(12, 8, 685, 590), 560, 420,
       Rect(382, 52, 392, 130), true, true, true},
      {"section editor", screen, Rect(92, 48, 615, 465), 540, 400, Rect(382, 52, 392, 110), true, true, false},
      {"dialog clear of the instructions stays", screen, Rect(10, 300, 300, 200), 300, 200,
       Rect(382, 52, 392, 130), false, false, false},
      {"large screen", Rect(0, 0, 1920, 1050), Rect(100, 200, 900, 700), 700, 500, Rect(1400, 100, 480, 250),
       false, false, false},
  };
  // For each case, checks that the arranged dialog stays clear of the instructions and inside the
  // area, and that it keeps its minimum size. It also checks whether the dialog moves, shrinks and
  // the wizard moves, as each case expects.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StepDialogRoom room;
    room.Area = c.area;
    room.Dialog = c.dialog;
    room.MinWidth = c.minWidth;
    room.MinHeight = c.minHeight;
    room.Wizard = wizard;
    room.Instructions = c.instructions;
    const StepDialogPlaces to = ArrangeStepDialog(room);
    ASSERT_TRUE(to.Clear);
    // Where the instructions now stand: they move with the wizard.
    const ControlPlacement shown = Rect(c.instructions.Left + to.WizardLeft - wizard.Left,
                                        c.instructions.Top + to.WizardTop - wizard.Top, c.instructions.Width,
                                        c.instructions.Height);
    EXPECT_FALSE(Meet(to.Dialog, shown));
    EXPECT_TRUE(Inside(c.area, to.Dialog));
    EXPECT_TRUE(Inside(c.area, shown));
    EXPECT_GE(to.WizardTop, c.area.Top);  // its title bar stays on the screen
    // A move means only a change of Left or Top; a change of size is checked separately on the
    // next line.
    EXPECT_EQ(to.Dialog.Left != c.dialog.Left || to.Dialog.Top != c.dialog.Top, c.dialogMoves) << to.Dialog.Left << "," << to.Dialog.Top << " " << to.Dialog.Width << "x" << to.Dialog.Height << " wizard " << to.WizardLeft << "," << to.WizardTop;
    EXPECT_EQ(to.Dialog.Width < c.dialog.Width || to.Dialog.Height < c.dialog.Height, c.shrinks);
    EXPECT_GE(to.Dialog.Width, c.minWidth);
    EXPECT_GE(to.Dialog.Height, c.minHeight);
    EXPECT_EQ(to.WizardLeft != wizard.Left || to.WizardTop != wizard.Top, c.wizardMoves);
  }
  // With no room anywhere both stay as they are.
  StepDialogRoom full;
  full.Area = screen;
  full.Dialog = Rect(0, 0, 800, 600);
  full.MinWidth = 800;
  full.MinHeight = 600;
  full.Wizard = wizard;
  full.Instructions = Rect(382, 52, 392, 130);
  const StepDialogPlaces none = ArrangeStepDialog(full);
  EXPECT_FALSE(none.Clear);
  EXPECT_EQ(none.Dialog, full.Dialog);
  EXPECT_EQ(none.WizardLeft, wizard.Left);
  EXPECT_EQ(none.WizardTop, wizard.Top);
}

TEST(WizardSteps, LoadPlacementNearTheRightEdge) {
  const ControlPlacement p = WizardLoadPlacement(1920, 1080, 302, 413);
  // Worked numbers: Left = 1618 / 1.05 ≈ 1540.95, and Top = 0.4 × 667 = 266.8.
  EXPECT_DOUBLE_EQ(p.Left, (1920 - 302) / 1.05);
  EXPECT_DOUBLE_EQ(p.Top, 0.4 * (1080 - 413));
  // A screen smaller than the window keeps it on the screen's corner.
  const ControlPlacement small = WizardLoadPlacement(200, 300, 302, 413);
  EXPECT_DOUBLE_EQ(small.Left, 0);
  EXPECT_DOUBLE_EQ(small.Top, 0);
}

}  // namespace
}  // namespace trovalin
