/*
 * Tests of CheckSectionConsistency and of SectionEditor, which edits one of a flume's sections and
 * draws it on the sketch window's channel scene. The consistency check gets a section, a depth, a
 * flag for asking and an interface. When a compound shape fails, it asks with OK/Cancel and on
 * acceptance replaces the shape code with a simpler one. Editor tests call SetSectionToOpen and
 * then Activate before anything else. ReadSectionDimension and ShapeChosen change the Edited
 * section, while SwitchToSection, StoreEditedSection, Ok and CloseRequest store it. The checks
 * cover the Working record, the flume passed in, the scene captions and the recorded messages.
 */
#include <gtest/gtest.h>

#include <string>

#include "editor/SectionEditor.h"
#include "editor/SketchFixtures.h"
#include "hydraulics/Tailwater.h"
#include "model/Document.h"

using namespace trovalin;
using namespace trovalin::sketchtest;
using trovalin::test::ScriptedUserInterface;
using trovalin::test::Section;

namespace {

// The failure texts. Each is followed by the simplification line the test builds below.
const std::string kM1 = "The internal sill height, D1, is greater than the section depth.";
const std::string kM2 = "The internal sill height, D1, is zero.";
const std::string kM3 = "The internal sill height, D1, is greater than the diameter.";
const std::string kM4 = "The bottom width of the interior trapezoid is wider than the exterior circle.";
const std::string kM5 = "The bottom width of the interior trapezoid is wider than the exterior U-shaped section.";
const std::string kM6 = "The bottom width of the interior trapezoid is wider than the exterior parabola.";

// Each case gives a section, a depth, the expected failure text (empty when it passes) and the
// shape code expected after the check. A passing case keeps its own code.
TEST(SectionConsistency, EachFailingTestOffersItsSimplerShape) {
  // The shape names compared below come from Tables().
  UseTables();
  struct Case {
    const char* what;
    CrossSection s;
    float depth;
    std::string message;  // empty: passes
    int16_t simplified;
  } cases[] = {
      {"complex trapezoid, sill above the depth", Section(7, 1, 1, 0, 2, 1, 1, 1.2f, 0.2f), 1, kM1, 1},
      {"complex trapezoid that fits", Section(7, 1, 1, 0, 2, 1, 1, 0.2f, 0.2f), 1, "", 7},
      {"trapezoid in circle, no sill", Section(8, 0.4f, 1, 1, 0, 0, 0, 0), 1, kM2, 4},
      {"trapezoid in circle, sill above the diameter", Section(8, 0.4f, 1, 1, 0, 0, 0, 1.1f), 2, kM3, 4},
      {"trapezoid in circle, sill above the depth", Section(8, 0.4f, 1, 1, 0, 0, 0, 0.8f), 0.5f, kM1, 4},
      {"trapezoid in circle wider than the chord", Section(8, 0.81f, 1, 1, 0, 0, 0, 0.2f), 1, kM4, 11},
      // chord(0.2) of a 1 m circle is exactly 0.8: equal passes.
      {"trapezoid in circle as wide as the chord", Section(8, 0.8f, 1, 1, 0, 0, 0, 0.2f), 1, "", 8},
      {"trapezoid in U, no sill", Section(9, 0.4f, 1, 1, 0, 0, 0, -0.1f), 1, kM2, 5},
      {"trapezoid in U, sill above the depth", Section(9, 0.4f, 1, 1, 0, 0, 0, 1.5f), 1, kM1, 5},
      {"trapezoid in U below the centre, wider than the chord", Section(9, 0.81f, 1, 1, 0, 0, 0, 0.2f), 1, kM5, 12},
      {"trapezoid in U above the centre, wider than the diameter", Section(9, 1.1f, 1, 1, 0, 0, 0, 0.7f), 1, kM5, 12},
      {"trapezoid in U above the centre, within the diameter", Section(9, 0.9f, 1, 1, 0, 0, 0, 0.7f), 1, "", 9},
      {"trapezoid in parabola, no sill", Section(10, 0.4f, 1, 0.5f, 0, 0, 0, 0), 1, kM2, 6},
      {"trapezoid in parabola, sill above the depth", Section(10, 0.4f, 1, 0.5f, 0, 0, 0, 2), 1, kM1, 6},
      // 2 sqrt(2 x 0.5 x 0.25) = 1: equal is refused.
      {"trapezoid in parabola as wide as the parabola", Section(10, 1, 1, 0.5f, 0, 0, 0, 0.25f), 1, kM6, 13},
      {"trapezoid in parabola inside it", Section(10, 0.9f, 1, 0.5f, 0, 0, 0, 0.25f), 1, "", 10},
      {"sill in circle, no sill", Section(11, 0, 0, 1, 0, 0, 0, 0), 1, kM2, 4},
      {"sill in circle above the depth", Section(11, 0, 0, 1, 0, 0, 0, 0.9f), 0.5f, kM1, 4},
      {"sill in U, no sill", Section(12, 0, 0, 1, 0, 0, 0, 0), 1, kM2, 5},
      {"sill in U above the depth", Section(12, 0, 0, 1, 0, 0, 0, 1.2f), 1, kM1, 5},
      {"sill in parabola, no sill", Section(13, 0, 0, 1, 0, 0, 0, 0), 1, kM2, 6},
      {"sill in parabola above the depth", Section(13, 0, 0, 1, 0, 0, 0, 1.2f), 1, kM1, 6},
      {"V in rectangle above the depth", Section(14, 1, 1, 0, 0, 0, 0, 1.2f), 1, kM1, 2},
      {"simple shapes always pass", Section(4, 0, 0, 1, 0, 0, 0, 9), 0, "", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedUserInterface ui;
    CrossSection s = c.s;
    // With no answer scripted, the check returns true and simplifies even when it asks.
    EXPECT_TRUE(CheckSectionConsistency(s, c.depth, true, ui));
    EXPECT_EQ(s.ShapeCode, c.simplified);
    if (c.message.empty()) {
      EXPECT_TRUE(ui.Messages().empty());
      continue;
    }
    ASSERT_EQ(ui.Messages().size(), 1u);
    // The question is the failure text, a blank line and the name of the simpler shape taken from
    // Tables().ShapeNames.
    EXPECT_EQ(ui.Messages()[0], c.message + "\n\nThe cross section will be simplified to: " +
                                    Tables().ShapeNames[c.simplified]);
    EXPECT_EQ(ui.events[0].buttons, MessageButtons::OkCancel);
    EXPECT_EQ(ui.events[0].icon, MessageIcon::Information);
    // Cancel keeps the section as it was; asking nothing simplifies at once.
    ScriptedUserInterface cancel;
    cancel.Answer(MessageAnswer::Cancel);
    CrossSection kept = c.s;
    // Cancel makes the check return false.
    EXPECT_FALSE(CheckSectionConsistency(kept, c.depth, true, cancel));
    EXPECT_EQ(kept, c.s);
    ScriptedUserInterface silent;
    CrossSection quiet = c.s;
    // With asking off, the check simplifies at once and shows nothing.
    EXPECT_TRUE(CheckSectionConsistency(quiet, c.depth, false, silent));
    EXPECT_EQ(quiet.ShapeCode, c.simplified);
    EXPECT_TRUE(silent.Messages().empty());
    // Only the shape changes.
    quiet.ShapeCode = c.s.ShapeCode;
    EXPECT_EQ(quiet, c.s);
  }
}

// The sketch is pointed at the fixture's own current flume, so changes to current are what the
// sketch sees. Scene gives the channel picture the editor draws into.
class SectionEditorRules : public ::testing::Test {
 protected:
  void SetUp() override {
    UseTables();
    current = DefaultFlume();
    sketch = EditorSketch();
    sketch.CurrentFlume = &current;
  }
  SketchScene& Scene() { return sketch.Scene(PicChannel0); }

  FlumeRecord current;
  SketchWindow sketch;
  ScriptedUserInterface ui;
};

TEST_F(SectionEditorRules, ActivationLoadsTheNamedSection) {
  SectionEditor editor(sketch, ui);
  // Section texts other than "0", "1" and "2", like "3" or a non-number, are refused with the
  // internal error message and the editor is not activated.
  editor.SetSectionToOpen("3");
  EXPECT_FALSE(editor.Activate(current));
  editor.SetSectionToOpen("x");
  EXPECT_FALSE(editor.Activate(current));
  ASSERT_EQ(ui.Messages().size(), 2u);
  EXPECT_EQ(ui.Messages()[0], "Internal Error.  Wrong SectionID passed to this form.");
  editor.SetSectionToOpen("2");
  ASSERT_TRUE(editor.Activate(current));
  EXPECT_EQ(editor.SectionId(), 2);
  EXPECT_EQ(editor.WindowCaption(), "Tailwater Section Dimensions");
  EXPECT_EQ(Scene().Caption({Part::SectionLabel, 0}), "Tailwater Section (downstream from diverging transition)");
  // The tailwater section lists 7 shapes, opens on the first and focuses box 0.
  EXPECT_EQ(editor.ListShapes().size(), 7u);
  EXPECT_EQ(editor.ListIndex(), 0);
  EXPECT_EQ(editor.FirstFocusBox(), 0);
  // The sketch shows the section's bottom width in its box.
  EXPECT_EQ(Scene().Caption({Part::SecDimTxt, 0}), "1");
  ASSERT_TRUE(editor.SwitchToSection(1));
  // The control section lists 14 shapes.
  EXPECT_EQ(editor.ListShapes().size(), 14u);
  current.CrestType = MovableCrest;
  current.Sections[1] = test::Rectangle(1);
  editor.SetSectionToOpen("1");
  ASSERT_TRUE(editor.Activate(current));
  // With a movable crest and a rectangular control section, only shapes 2 and 14 are offered.
  EXPECT_EQ(editor.ListShapes(), (std::vector<int16_t>{2, 14}));
  EXPECT_EQ(editor.ListIndex(), 0);
}

TEST_F(SectionEditorRules, BoxesRefuseNegativesAndAZeroDiameter) {
  SectionEditor editor(sketch, ui);
  editor.SetSectionToOpen("0");
  ASSERT_TRUE(editor.Activate(current));
  // Box 0 is the bottom width; a negative value is refused and the box keeps "2.5".
  editor.ReadSectionDimension(0, "2.5");
  EXPECT_FLOAT_EQ(editor.Edited().BottomWidth, 2.5f);
  editor.ReadSectionDimension(0, "-1");
  EXPECT_FLOAT_EQ(editor.Edited().BottomWidth, 2.5f);
  EXPECT_EQ(Scene().Caption({Part::SecDimTxt, 0}), "2.5");
  editor.ReadSectionDimension(1, "1.5");
  EXPECT_FLOAT_EQ(editor.Edited().Z1, 1.5f);
  editor.ShapeChosen(3);  // circle
  // A zero diameter is refused and the diameter stays 1.
  editor.ReadSectionDimension(2, "0");
  EXPECT_FLOAT_EQ(editor.Edited().DiameterOrFocus, 1);
  // Lengths are typed in display units, slopes as they are.
  SetUnitFactors(4, 0, 0);
  Units().LengthUnit = 4;
  editor.ReadSectionDimension(2, "80");
  EXPECT_FLOAT_EQ(editor.Edited().DiameterOrFocus, 0.8f);
  EXPECT_EQ(Scene().Caption({Part::SecDimTxt, 2}), "80");
  // Rectangular with no bottom width gets one display unit.
  editor.ReadSectionDimension(0, "0");
  editor.ShapeChosen(1);
  EXPECT_FLOAT_EQ(editor.Edited().BottomWidth, 0.01f);
  // UseTables is called again after the units were changed above.
  UseTables();
}

TEST_F(SectionEditorRules, StoringTheApproachSetsTheGageSlopes) {
  SectionEditor editor(sketch, ui);
  editor.SetSectionToOpen("0");
  ASSERT_TRUE(editor.Activate(current));
  editor.ShapeChosen(2);  // V-shaped
  editor.ReadSectionDimension(1, "2");
  // Leaving the approach stores it and takes both gage slopes from its side slope of 2.
  ASSERT_TRUE(editor.SwitchToSection(1));
  EXPECT_FLOAT_EQ(editor.Working().WallGageSlope, 2);
  EXPECT_FLOAT_EQ(editor.Working().DitchGageSlope, 2);
  EXPECT_EQ(editor.Working().Sections[0].ShapeCode, ShapeVShaped);
  ASSERT_TRUE(editor.SwitchToSection(0));
  editor.ShapeChosen(1);  // rectangular
  // Storing the approach as rectangular sets the wall gage slope to 0.
  ASSERT_TRUE(editor.StoreEditedSection());
  EXPECT_FLOAT_EQ(editor.Working().WallGageSlope, 0);
}

TEST_F(SectionEditorRules, RefusedSectionKeepsTheEditorWhereItIs) {
  SectionEditor editor(sketch, ui);
  editor.SetSectionToOpen("1");
  ASSERT_TRUE(editor.Activate(current));
  editor.ShapeChosen(7);  // trapezoid in circle
  // A sill height of 0 makes the shape fail the consistency check.
  editor.ReadSectionDimension(6, "0");
  ui.Answer(MessageAnswer::Cancel);
  // Cancelling the simplification refuses the switch: the editor stays on section 1 with its
  // shape.
  EXPECT_FALSE(editor.SwitchToSection(0));
  EXPECT_EQ(editor.SectionId(), 1);
  EXPECT_EQ(editor.Edited().ShapeCode, ShapeTrapezoidInCircle);
  FlumeRecord before = current;
  ui.Answer(MessageAnswer::Cancel);
  // Cancel at OK leaves the flume passed in untouched.
  EXPECT_FALSE(editor.Ok(current));
  EXPECT_EQ(current, before);
  // OK to the simplification stores a circle with the old diameter.
  ui.Answer(MessageAnswer::Ok);
  // OK to the simplification stores a circle with the old diameter.
  ASSERT_TRUE(editor.Ok(current));
  EXPECT_EQ(current.Sections[1].ShapeCode, ShapeCircle);
  EXPECT_FLOAT_EQ(current.Sections[1].DiameterOrFocus, 1);
}

// The section a later activation opens on is the one the editor stands on:
// a switch moves it, a refused switch leaves it, and a wrong text stays wrong.
TEST_F(SectionEditorRules, ActivationOpensOnTheSectionLastStoodOn) {
  SectionEditor editor(sketch, ui);
  // The editor opens on "0" unless told otherwise.
  EXPECT_EQ(editor.SectionToOpen(), "0");
  editor.SetSectionToOpen("1");
  ASSERT_TRUE(editor.Activate(current));
  ASSERT_TRUE(editor.SwitchToSection(2));
  EXPECT_EQ(editor.SectionToOpen(), "2");
  ASSERT_TRUE(editor.Activate(current));
  EXPECT_EQ(editor.SectionId(), 2);
  ASSERT_TRUE(editor.SwitchToSection(1));
  editor.ShapeChosen(7);  // trapezoid in circle
  editor.ReadSectionDimension(6, "0");
  ui.Answer(MessageAnswer::Cancel);
  // A refused switch replaces even a newly set text with the section it stays on, "1".
  editor.SetSectionToOpen("0");
  EXPECT_FALSE(editor.SwitchToSection(0));
  EXPECT_EQ(editor.SectionToOpen(), "1");
  editor.SetSectionToOpen("x");
  // A wrong text is refused but kept, and the section stood on does not change.
  EXPECT_FALSE(editor.Activate(current));
  EXPECT_EQ(editor.SectionToOpen(), "x");
  EXPECT_EQ(editor.SectionId(), 1);
}

TEST_F(SectionEditorRules, CopyingASection) {
  SectionEditor editor(sketch, ui);
  current.Sections[0] = test::Trapezoid(2, 1);
  editor.SetSectionToOpen("1");
  ASSERT_TRUE(editor.Activate(current));
  // A section cannot be copied onto itself; the approach can be copied onto the control section.
  EXPECT_FALSE(editor.CopyEnabled(1));
  EXPECT_TRUE(editor.CopyEnabled(0));
  // A copied trapezoid narrower than the approach at the sill (2.6): asked, Yes spans it.
  ui.Answer(MessageAnswer::Yes);
  // The copied trapezoid is narrower than the approach at the sill. Yes to the one question widens
  // its bottom to 2.6.
  editor.CopySectionFrom(0);
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0], "Make control section sill span the channel width?");
  EXPECT_NEAR(editor.Edited().BottomWidth, 2.6f, 1e-5);
  // A compound control shape cannot be copied onto the approach, whose list lacks it.
  editor.ShapeChosen(10);  // sill in circle
  editor.ReadSectionDimension(6, "0.2");
  ASSERT_TRUE(editor.SwitchToSection(0));
  // Standing on the approach, the control section's compound shape cannot be copied, but the
  // tailwater section can.
  EXPECT_FALSE(editor.CopyEnabled(1));
  EXPECT_TRUE(editor.CopyEnabled(2));
}

TEST_F(SectionEditorRules, TheShownTextReadBackKeepsTheValueBehindIt) {
  current.Sections[0].BottomWidth = 1.234567f;
  SectionEditor editor(sketch, ui);
  editor.SetSectionToOpen("0");
  ASSERT_TRUE(editor.Activate(current));
  // The box shows the width rounded to 4 decimals.
  ASSERT_EQ(Scene().Caption({Part::SecDimTxt, 0}), "1.2346");
  editor.ReadSectionDimension(0, "1.2346");  // the focus passed through the box
  // Reading back exactly the shown text keeps the exact value, so moving the focus through the box
  // does not round it.
  EXPECT_EQ(editor.Edited().BottomWidth, 1.234567f);
  editor.ReadSectionDimension(0, "1.2345");  // typed
  EXPECT_FLOAT_EQ(editor.Edited().BottomWidth, 1.2345f);
  // The exact value typed in full is stored, yet still shown rounded.
  editor.ReadSectionDimension(0, "1.234567");
  EXPECT_FLOAT_EQ(editor.Edited().BottomWidth, 1.234567f);
  EXPECT_EQ(Scene().Caption({Part::SecDimTxt, 0}), "1.2346");
}

TEST_F(SectionEditorRules, MatchWidthTakesTheApproachWidthAtTheSill) {
  SectionEditor editor(sketch, ui);
  editor.SetSectionToOpen("1");
  ASSERT_TRUE(editor.Activate(current));
  // A width of 1.2 differs from the approach at the sill, so the match-width button shows.
  // MatchWidth takes 1.6 and hides the button.
  editor.ReadSectionDimension(0, "1.2");
  EXPECT_TRUE(Scene().Visible({Part::CmdMatchWidth, 0}));
  editor.MatchWidth();
  EXPECT_FLOAT_EQ(editor.Edited().BottomWidth, 1.6f);
  EXPECT_EQ(Scene().Caption({Part::SecDimTxt, 0}), "1.6");
  EXPECT_FALSE(Scene().Visible({Part::CmdMatchWidth, 0}));
}

TEST_F(SectionEditorRules, OkRecomputesTheTailwaterUnderManning) {
  // OK recomputes both tailwater depths with ComputeTailwaterDepth under method 0 only; under
  // method 2 the entered depths stay.
  for (int16_t method : {0, 2}) {
    current = DefaultFlume();
    current.TailwaterMethod = method;
    current.TailwaterAtQmax = 0.123f;
    current.TailwaterAtQmin = 0.045f;
    SectionEditor editor(sketch, ui);
    editor.SetSectionToOpen("2");
    ASSERT_TRUE(editor.Activate(current));
    editor.ReadSectionDimension(0, "3");
    // The expected record is the working record with the new width, as OK stores it.
    FlumeRecord expected = editor.Working();
    expected.Sections[2].BottomWidth = 3;
    ASSERT_TRUE(editor.Ok(current));
    EXPECT_FLOAT_EQ(current.Sections[2].BottomWidth, 3);
    if (method == 0) {
      EXPECT_FLOAT_EQ(current.TailwaterAtQmax, ComputeTailwaterDepth(expected, expected.Qmax));
      EXPECT_FLOAT_EQ(current.TailwaterAtQmin, ComputeTailwaterDepth(expected, expected.Qmin));
      EXPECT_NE(current.TailwaterAtQmax, 0.123f);
    } else {
      EXPECT_FLOAT_EQ(current.TailwaterAtQmax, 0.123f);
      EXPECT_FLOAT_EQ(current.TailwaterAtQmin, 0.045f);
    }
  }
}

// A changed section asks "Keep modifications?" once on closing. Yes stores the 1.7 width and
// accepts, No closes without storing, and Cancel refuses the close.
TEST_F(SectionEditorRules, CloseBoxAsksToKeepModifications) {
  const MeasuredPointList points = EmptyMeasuredData();
  current.Revision = 4;
  struct Case {
    MessageAnswer answer;
    SectionEditor::CloseResult result;
    bool changed;
  } cases[] = {
      {MessageAnswer::Yes, SectionEditor::CloseResult::Accepted, true},
      {MessageAnswer::No, SectionEditor::CloseResult::Closed, false},
      {MessageAnswer::Cancel, SectionEditor::CloseResult::Refused, false},
  };
  for (const Case& c : cases) {
    // Each case edits a fresh copy of the same flume.
    FlumeRecord flume = current;
    ScriptedUserInterface host;
    SectionEditor editor(sketch, host);
    editor.SetSectionToOpen("0");
    ASSERT_TRUE(editor.Activate(flume));
    editor.ReadSectionDimension(0, "1.7");
    host.Answer(c.answer);
    EXPECT_EQ(editor.CloseRequest(flume, points), c.result);
    EXPECT_EQ(host.Messages(), std::vector<std::string>{"Keep modifications?"});
    EXPECT_EQ(flume.Sections[0].BottomWidth == 1.7f, c.changed);
    if (!c.changed) {
      EXPECT_EQ(flume, current);
    }
  }
  // Without a change the editor closes silently. (Storing the approach sets
  // the gage slopes from its walls, so the tailwater section is the one left alone.)
  ScriptedUserInterface host;
  SectionEditor editor(sketch, host);
  FlumeRecord flume = current;
  editor.SetSectionToOpen("2");
  ASSERT_TRUE(editor.Activate(flume));
  EXPECT_EQ(editor.CloseRequest(flume, points), SectionEditor::CloseResult::Closed);
  EXPECT_TRUE(host.Messages().empty());
}

// A bed drop of 1.5 must not push the tailwater walls out of the frame.
TEST_F(SectionEditorRules, TailwaterBelowABedDropFitsItsPicture) {
  current.BedDrop = 1.5f;
  SectionEditor editor(sketch, ui);
  editor.SetSectionToOpen("2");
  ASSERT_TRUE(editor.Activate(current));
  const SketchScene& sc = Scene();
  // The wall top (2.5 above the tailwater bed) stays inside the frame.
  EXPECT_GE(sc.Frame().Top, sc.Line({Part::RightSlopeLine, 0}).Y2);
  EXPECT_LE(sc.FrameBottom(), 0);
}

// Hint texts depend on both the box and the shape code, padded with blanks on each side.
TEST(SectionHints, TextsByBoxAndShape) {
  EXPECT_EQ(SectionHintText(0, 1), " Bottom width   ");
  EXPECT_EQ(SectionHintText(0, 7), " Inner bottom width   ");
  EXPECT_EQ(SectionHintText(1, 7), " Lower slope Z factor, Z1   ");
  EXPECT_EQ(SectionHintText(2, 10), " Distance from focus to directrix, 2f   ");
  EXPECT_EQ(SectionHintText(2, 4), " Diameter   ");
  EXPECT_EQ(SectionHintText(7, 7), " Inner Channel Depth, D2   ");
}

}  // namespace
