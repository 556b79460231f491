/*
 * Tests of the rules behind the flume property dialogs, driven through PropertiesRules with a
 * ScriptedUserInterface that records every message and returns the scripted answers. Each test
 * opens a flume so that the document's saved, current and edit copies are equal, builds
 * PropertiesRules for one of the two variants and calls Fill before anything else. It then types
 * into boxes, picks from lists or changes tabs, and checks three things: the edit copy, the box
 * texts and display fields, and the recorded messages. CommitAllText1 plays the part of pressing
 * OK, and the global tables and separator are reset by InitGlobalTables where a test changes them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "editor/ManningList.h"
#include "editor/PropertiesFixtures.h"
#include "editor/PropertiesRules.h"
#include "hydraulics/Tailwater.h"
#include "model/AppState.h"
#include "model/Document.h"
#include "model/FlmFixtures.h"
#include "model/FlumeFileIO.h"
#include "model/GlobalTables.h"
#include "model/NumberFormat.h"
#include "model/Units.h"
#include "program/ProgramState.h"
#include "support/ScriptedUserInterface.h"

using namespace trovalin;
using namespace trovalin::test;
namespace p = trovalin::prop;

namespace {

// Each test starts from PlainFlume with '.' as the separator. TearDown resets again, so a
// separator or unit change made by one test does not reach the next.
class PropertiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // '.' is the same separator character the separator tests pass to InitGlobalTables.
    ResetProgramState('.');
    Open(PlainFlume());
  }
  void TearDown() override { ResetProgramState('.'); }
  // The flume as just opened: saved, current and the dialog's copy alike.
  void Open(const FlumeRecord& f) {
    // All three copies are made equal, so that comparing EditFlume with CurrentFlume, or with the
    // fixture, shows any change the dialog made.
    FlumeDocument& d = Document();
    d.CurrentFlume = f;
    d.SavedFlume = f;
    d.EditFlume = f;
    d.MeasuredData = EmptyMeasuredData();
    // Cleared so that a placeholder description may raise its warning once, as
    // DescriptionWarningOncePerFile expects.
    d.DescriptionWarningShown = false;
  }
  // Types into a box and leaves it.
  static void Type(PropertiesRules& r, int box, const std::string& text) {
    // WithDecimalSeparator turns the '.' in the literals into the current separator, so the same
    // texts work under either separator. Commit is what leaving the box triggers.
    r.SetText(box, WithDecimalSeparator(text));
    r.Commit(box);
  }
  // Returned by reference so tests can also change the dialog's copy directly, as an undo would.
  static FlumeRecord& Edit() { return Document().EditFlume; }
  ScriptedUserInterface ui;
};

// Every box the dialog has loses the focus once, the lists are left, and OK
// commits the Text1 boxes again.
void VisitEveryBoxAndPressOk(PropertiesRules& r) {
  // HasBox skips the boxes the reduced variant lacks, so the same walk serves both variants.
  for (int box = 0; box < p::kBoxCount; ++box)
    if (r.HasBox(box)) r.Commit(box);
  r.LeaveMaterial();
  // Only the full dialog has the head-measurement device list.
  if (r.IsFullDialog()) r.LeaveSensor();
  // The lookup grid has 20 rows of 2 columns. Each cell is moved to, focused and committed without
  // typing.
  for (int row = 1; row <= 20; ++row)
    for (int column = 0; column < 2; ++column) {
      r.Lookup().MoveTo(row, column);
      r.Lookup().BoxFocused();
      r.Lookup().Commit();
    }
  r.CommitAllText1();
}

// Every fixture file, in both variants, must come through a fill, a full walk and OK unchanged. A
// second fill and walk must leave it unchanged as well, so merely looking never rewrites a value
// or a name.
TEST_F(PropertiesTest, OpeningAndOkLeavesEveryFixtureUnchanged) {
  for (const std::string& name : VersionFlmFixtureNames()) {
    for (PropertiesVariant variant : {PropertiesVariant::FlumeData, PropertiesVariant::Properties}) {
      SCOPED_TRACE(name);
      // Tables are set up again for each pass, so list entries added while one fixture was shown
      // do not carry into the next.
      InitGlobalTables('.');
      ASSERT_EQ(LoadFlumeFile(FlmFixturePath(name), ComputeTailwaterDepth, ui), FlumeLoadResult::Loaded);
      FlumeDocument& d = Document();
      // The dialog edits a copy that starts equal to the loaded record.
      d.EditFlume = d.CurrentFlume;
      // Marked as already shown, so fixtures with placeholder descriptions raise no warning during
      // the walk.
      d.DescriptionWarningShown = true;
      PropertiesRules r(variant, d, ui);
      r.Fill();
      VisitEveryBoxAndPressOk(r);
      EXPECT_EQ(d.EditFlume, d.CurrentFlume);
      // A second show of the same dialog leaves it unchanged as well.
      r.Fill();
      VisitEveryBoxAndPressOk(r);
      EXPECT_EQ(d.EditFlume, d.CurrentFlume);
    }
  }
}

TEST_F(PropertiesTest, FillShowsRoundedTextsButKeepsExactValues) {
  // 0.0123 m3/s shows as 0.012; "Glass" in feet shows as 0.0000164 ft, which
  // read back would no longer be the table's height and would turn custom.
  FlumeRecord f = PlainFlume();
  f.LiningMaterial = "Glass";
  f.RoughnessHeight = 0.000005f;
  Open(f);
  // Switches the display units so that the roughness box shows the rounded 0.0000164 from the
  // comment above.
  SetUnitFactors(1, 1, 0);
  PropertiesRules r(PropertiesVariant::FlumeData, Document(), ui);
  r.Fill();
  EXPECT_EQ(r.Text(p::Text1(2)), "0.012");
  EXPECT_EQ(r.Text(p::Text1(1)), "0.0000164");
  EXPECT_EQ(r.Display().MaterialText, "Glass");
  // Seven entries means the list holds the built-ins only and no custom entry was added.
  EXPECT_EQ(r.Display().Materials.size(), 7u);
  VisitEveryBoxAndPressOk(r);
  // The rounded texts read back on OK must not replace the exact stored values.
  EXPECT_EQ(Edit(), f);
  EXPECT_EQ(Tables().LiningMaterials.size(), 7u);
}

// Each case types one text into one box of a freshly opened dialog. A refused entry leaves the
// stored value as it was and puts the stored value's formatted text back in the box; for example
// "0" and "-1" in the maximum flow box both show "0.012" again. A null field means only the shown
// text is checked.
TEST_F(PropertiesTest, LimitsOfTheValueBoxes) {
  struct Case {
    int box;
    const char* typed;
    float stored;       // in SI units
    const char* shown;  // the box afterwards
    float FlumeRecord::*field;
  };
  const Case cases[] = {
      {p::Text1(2), "0", 0.0123f, "0.012", &FlumeRecord::Qmax},
      {p::Text1(2), "-1", 0.0123f, "0.012", &FlumeRecord::Qmax},
      {p::Text1(2), "0.25", 0.25f, "0.25", &FlumeRecord::Qmax},
      {p::Text1(3), "abc", 0.002f, "0.002", &FlumeRecord::Qmin},
      {p::Text1(1), "0", 0.00015f, "0.00015", &FlumeRecord::RoughnessHeight},
      {p::Text1(6), "0", 0.001f, "0.001", &FlumeRecord::HeadUncertainty},
      {p::Text1(7), "2.5", 2.5f, "2.5", &FlumeRecord::AllowableUncertaintyAtQmin},
      {p::Text1(9), "0", 0.0f, "0", nullptr},
      {p::kNValue, "0", 0.015f, "0.015", &FlumeRecord::ManningN},
      {p::kNValue, "0.02", 0.02f, "0.02", &FlumeRecord::ManningN},
      {p::kGrad, "-0.1", 0.0005f, "0.0005", &FlumeRecord::BedSlope},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.box) + " <- " + c.typed);
    Open(PlainFlume());
    PropertiesRules r(PropertiesVariant::FlumeData, Document(), ui);
    r.Fill();
    Type(r, c.box, c.typed);
    if (c.field) {
      // The stored value is compared exactly, in SI units.
      EXPECT_EQ(Edit().*c.field, c.stored);
    }
    EXPECT_EQ(r.Text(c.box), c.shown);
  }
  // None of these refusals raises a message.
  EXPECT_TRUE(ui.Messages().empty());

  // Freeboard: 0 is a distance but not a percentage.
  Open(PlainFlume());
  PropertiesRules r(PropertiesVariant::FlumeData, Document(), ui);
  r.Fill();
  // The freeboard distance, RequiredFreeboard[1], accepts zero.
  Type(r, p::Text1(9), "0");
  EXPECT_EQ(Edit().RequiredFreeboard[1], 0);
  // The percentage, RequiredFreeboard[2], refuses zero, keeps 20 and shows it again.
  Type(r, p::Text1(10), "0");
  EXPECT_EQ(Edit().RequiredFreeboard[2], 20);
  EXPECT_EQ(r.Text(p::Text1(10)), "20");
}

TEST_F(PropertiesTest, TailwaterPointsAcceptZeroOnlyForTheOffsetCurve) {
  // The rules are built before the points are set; Fill, called after, shows the changed values.
  PropertiesRules r(PropertiesVariant::Properties, Document(), ui);
  Edit().TailwaterPointFlows[1] = 0.4f;
  Edit().TailwaterPointFlows[4] = 0.4f;
  Edit().TailwaterPointLevels[2] = 0.3f;
  // The current copy follows the edit copy, so the opened record still has all copies equal.
  Document().CurrentFlume = Edit();
  r.Fill();
  // The first flow point refuses zero and its box reverts to 0.4, while the fourth point accepts
  // zero.
  Type(r, p::QText(1), "0");
  EXPECT_EQ(Edit().TailwaterPointFlows[1], 0.4f);
  EXPECT_EQ(r.Text(p::QText(1)), "0.4");
  Type(r, p::QText(4), "0");
  EXPECT_EQ(Edit().TailwaterPointFlows[4], 0);
  // A level point refuses zero just as the first flow point does.
  Type(r, p::HText(2), "0");
  EXPECT_EQ(Edit().TailwaterPointLevels[2], 0.3f);
  EXPECT_EQ(r.Text(p::HText(2)), "0.3");
}

TEST_F(PropertiesTest, AllowableUncertaintyMessageWithEitherSeparator) {
  for (char sep : {'.', ','}) {
    SCOPED_TRACE(sep);
    // Sets the separator the message and the box texts must use. TearDown puts '.' back.
    InitGlobalTables(sep);
    Open(PlainFlume());
    // A fresh interface per pass, so the message count starts at zero.
    ScriptedUserInterface host;
    PropertiesRules r(PropertiesVariant::FlumeData, Document(), host);
    r.Fill();
    // 1.9 is refused with one message that names the limit using the current separator; the box
    // and the value go back to 8.
    Type(r, p::Text1(7), "1.9");
    ASSERT_EQ(host.Messages().size(), 1u);
    EXPECT_EQ(host.Messages()[0], std::string("The allowable measurement uncertainty must be greater than 1") +
                                      sep + "9 percent.");
    EXPECT_EQ(r.Text(p::Text1(7)), "8");
    EXPECT_EQ(Edit().AllowableUncertaintyAtQmin, 8);
    // 1.91 lies just above the limit and is stored.
    Type(r, p::Text1(8), "1.91");
    EXPECT_EQ(Edit().AllowableUncertaintyAtQmax, 1.91f);
    EXPECT_EQ(r.Text(p::Text1(8)), WithDecimalSeparator("1.91"));
  }
}

// A roughness of 0.02 asks kLargeRoughnessQuestion. No keeps the old height, name and text. Yes
// stores the height and appends " [custom]" to the material name. It also adds that name as an
// eighth list entry and raises the revision from 3 to 4, with the revision caption following.
TEST_F(PropertiesTest, RoughnessQuestionAndCustomMaterial) {
  for (MessageAnswer answer : {MessageAnswer::No, MessageAnswer::Yes}) {
    InitGlobalTables('.');
    Open(PlainFlume());
    ScriptedUserInterface host;
    host.Answer(answer);
    PropertiesRules r(PropertiesVariant::FlumeData, Document(), host);
    r.Fill();
    Type(r, p::Text1(1), "0.02");
    ASSERT_EQ(host.Messages().size(), 1u);
    EXPECT_EQ(host.Messages()[0], kLargeRoughnessQuestion);
    if (answer == MessageAnswer::No) {
      EXPECT_EQ(Edit().RoughnessHeight, 0.00015f);
      EXPECT_EQ(Edit().LiningMaterial.Trimmed(), "Concrete - smooth");
      EXPECT_EQ(r.Text(p::Text1(1)), "0.00015");
    } else {
      EXPECT_EQ(Edit().RoughnessHeight, 0.02f);
      EXPECT_EQ(Edit().LiningMaterial.Trimmed(), "Concrete - smooth [custom]");
      ASSERT_EQ(r.Display().Materials.size(), 8u);
      EXPECT_EQ(TrimBlanks(r.Display().Materials[7]), "Concrete - smooth [custom]");
      EXPECT_EQ(Edit().Revision, 4) << "a design change raises the revision";
      EXPECT_EQ(r.Display().Revision, "Revision 4");
    }
  }
}

// The typed height keeps the built-in name only within the tolerance. 0.000150001 differs by 1e-9
// m, below 1.5e-8, and stays "Concrete - smooth". 0.00016 differs by 1e-5 m and becomes custom.
TEST_F(PropertiesTest, MaterialMatchingTolerance) {
  struct Case {
    float height;
    const char* name;  // the record's name after the roughness was entered
  };
  // 0.01 % of 0.00015 m is 1.5e-8 m.
  const Case cases[] = {{0.00015f, "Concrete - smooth"},
                        {0.000150001f, "Concrete - smooth"},
                        {0.00016f, "Concrete - smooth [custom]"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InitGlobalTables('.');
    FlumeRecord f = PlainFlume();
    f.RoughnessHeight = 0.0002f;  // the entry below is a real change
    f.LiningMaterial = "Concrete - smooth";
    Open(f);
    PropertiesRules r(PropertiesVariant::Properties, Document(), ui);
    r.Fill();
    // The format prints up to nine decimals, so the typed text carries each height in full.
    Type(r, p::Text1(1), FormatNumber(c.height, "0.#########"));
    EXPECT_EQ(Edit().LiningMaterial.Trimmed(), c.name);
  }
  // Retyping the last accepted value, in another spelling, changes nothing.
  InitGlobalTables('.');
  Open(PlainFlume());
  PropertiesRules r(PropertiesVariant::Properties, Document(), ui);
  r.Fill();
  // Same value as stored, different text: the record is unchanged and the box keeps the text as
  // typed.
  Type(r, p::Text1(1), "0.000150");
  EXPECT_EQ(Edit(), PlainFlume());
  EXPECT_EQ(r.Text(p::Text1(1)), "0.000150");
}

TEST_F(PropertiesTest, TheListsShowTheNamesTheRecordHolds) {
  // A built-in name with a value of its own, as an older file or an import
  // brings it: shown as stored, and OK keeps it so; the first entry of the
  // user's makes it custom, and the record holds what the list then shows.
  struct Case {
    PropertiesVariant variant;
    bool material;  // else the head-measurement device
  };
  for (const Case& c : {Case{PropertiesVariant::Properties, true}, Case{PropertiesVariant::FlumeData, true},
                        Case{PropertiesVariant::FlumeData, false}}) {
    SCOPED_TRACE(c.material ? "material" : "device");
    InitGlobalTables('.');
    FlumeRecord f = PlainFlume();
    // Differs from the table height, so a name that matched by height alone would be turned custom
    // here.
    f.RoughnessHeight = 0.00016f;                   // "Concrete - smooth" is 0.00015 m
    f.HeadMeasurementMethod = "Point gage in stilling well";
    f.HeadUncertainty = 0.0003f;                    // the table's is 0.0001 m
    Open(f);
    PropertiesRules r(c.variant, Document(), ui);
    r.Fill();
    // Held by reference and read again after each step, so the checks see the list text as it is
    // at that time.
    const std::string& shown = c.material ? r.Display().MaterialText : r.Display().SensorText;
    // Re-reads the stored name each time, since the edit copy changes under the test.
    const auto stored = [&] {
      return c.material ? Edit().LiningMaterial.Trimmed() : Edit().HeadMeasurementMethod.Trimmed();
    };
    EXPECT_EQ(TrimBlanks(shown), stored());
    VisitEveryBoxAndPressOk(r);
    EXPECT_EQ(Edit(), f) << "looking and OK rename nothing";
    EXPECT_EQ(TrimBlanks(shown), stored());
    // A real new value for the material's height or the device's uncertainty makes the name
    // custom. After OK, the list shows the same custom name the record holds.
    Type(r, c.material ? p::Text1(1) : p::Text1(6), c.material ? "0.00017" : "0.0004");
    r.CommitAllText1();
    EXPECT_EQ(TrimBlanks(shown), stored());
    EXPECT_EQ(stored(), c.material ? "Concrete - smooth [custom]" : "Point gage in stilling well [custom]");
  }
}

TEST_F(PropertiesTest, MaterialListTypingAndPicking) {
  PropertiesRules r(PropertiesVariant::Properties, Document(), ui);
  r.Fill();
  ASSERT_EQ(r.Display().Materials.size(), 7u);
  // A name of our own becomes entry 8 when the list is left, padded to 30.
  r.TypeMaterial("Brick");
  EXPECT_EQ(Edit().LiningMaterial.Trimmed(), "Brick");
  r.LeaveMaterial();
  ASSERT_EQ(r.Display().Materials.size(), 8u);
  // 5 letters plus 25 blanks make the padded width of 30.
  EXPECT_EQ(r.Display().Materials[7], "Brick" + std::string(25, ' '));
  EXPECT_EQ(r.Display().MaterialText, r.Display().Materials[7]);
  // The new entry takes the height the record held, 0.00015, into the tables.
  EXPECT_EQ(Tables().RoughnessHeights[7], 0.00015f);

  // Picking a built-in entry takes its height, exactly.
  SetUnitFactors(1, 1, 0);
  // The pick stores the table's exact height, although the box shows only its rounded text.
  r.PickMaterial("Glass");
  EXPECT_EQ(Edit().RoughnessHeight, 0.000005f);
  EXPECT_EQ(Edit().LiningMaterial.Trimmed(), "Glass");
  EXPECT_EQ(r.Text(p::Text1(1)), "0.0000164");
  // OK and leaving the list must not read the rounded box text back over the exact height.
  r.CommitAllText1();  // OK
  r.LeaveMaterial();
  EXPECT_EQ(Edit().RoughnessHeight, 0.000005f);
  EXPECT_EQ(Edit().LiningMaterial.Trimmed(), "Glass");
  // An emptied list goes back to the stored name.
  r.PickMaterial("");
  EXPECT_EQ(r.Display().MaterialText, "Glass");
}

TEST_F(PropertiesTest, DeviceListFollowsTheSameRules) {
  PropertiesRules r(PropertiesVariant::FlumeData, Document(), ui);
  r.Fill();
  // Ten built-in devices.
  ASSERT_EQ(r.Display().Sensors.size(), 10u);
  r.PickSensor("Point gage in stilling well");
  EXPECT_EQ(Edit().HeadUncertainty, 0.0001f);
  EXPECT_EQ(r.Text(p::Text1(6)), "0.0001");
  // A new uncertainty after a built-in pick makes the device name custom and adds an eleventh
  // entry.
  Type(r, p::Text1(6), "0.0002");
  EXPECT_EQ(Edit().HeadMeasurementMethod.Trimmed(), "Point gage in stilling well [custom]");
  ASSERT_EQ(r.Display().Sensors.size(), 11u);
  r.TypeSensor("Radar sensor");
  r.LeaveSensor();
  // Index 10, the slot the custom entry took, now holds the typed name, and its table error is the
  // current 0.0002.
  EXPECT_EQ(TrimBlanks(r.Display().Sensors[10]), "Radar sensor");
  EXPECT_EQ(Tables().GageErrors[10], 0.0002f);
}

// Picking a movable crest sets crest type and contraction method 4. A simple trapezoid control
// section becomes rectangular with its bottom width kept; a V in a rectangle or a rectangle keeps
// its shape. The sections flag of the preview is true only when the shape changed.
TEST_F(PropertiesTest, MovableCrestMakesTheControlSectionRectangular) {
  struct Case {
    int16_t shape;
    int16_t shapeAfter;
    bool redrawn;
  };
  const Case cases[] = {{ShapeSimpleTrapezoid, ShapeRectangular, true},
                        {ShapeVInRectangle, ShapeVInRectangle, false},
                        {ShapeRectangular, ShapeRectangular, false}};
  for (const Case& c : cases) {
    FlumeRecord f = PlainFlume();
    f.Sections[ControlSection].ShapeCode = c.shape;
    Open(f);
    PropertiesRules r(PropertiesVariant::Properties, Document(), ui);
    int previews = 0;
    bool sectionsChanged = false;
    // Counts the preview calls and keeps the last sections flag; the preview must get the edit
    // copy itself, not a copy of it.
    r.CrestPreview = [&](const FlumeRecord& shown, bool sections) {
      ++previews;
      sectionsChanged = sections;
      EXPECT_EQ(&shown, &Document().EditFlume);
    };
    r.Fill();
    // Fill alone shows no preview.
    EXPECT_EQ(previews, 0);
    r.PickCrest(MovableCrest);
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(sectionsChanged, c.redrawn);
    EXPECT_EQ(Edit().CrestType, MovableCrest);
    EXPECT_EQ(Edit().ContractionMethod, 4);
    EXPECT_EQ(Edit().Sections[ControlSection].ShapeCode, c.shapeAfter);
    EXPECT_EQ(Edit().Sections[ControlSection].BottomWidth, 0.5f);
    // Only the dialog's copy changes; the current flume stays as opened.
    EXPECT_EQ(Document().CurrentFlume, f);
  }
}

// With method 2 and no measurements, both tailwater levels are shown red and the first shows
// "0.000".
TEST_F(PropertiesTest, MethodChoiceRecomputesTheTailwaterLevels) {
  FlumeRecord f = PlainFlume();
  f.TailwaterMethod = 2;  // both measurements zero: no level, as in a new flume
  Open(f);
  PropertiesRules r(PropertiesVariant::Properties, Document(), ui);
  r.Fill();
  EXPECT_TRUE(r.Display().TailwaterRed[0]);
  EXPECT_TRUE(r.Display().TailwaterRed[1]);
  EXPECT_EQ(r.Display().TailwaterLevels[0], "0.000");

  // Method 0 with n = 0.015 and S = 0.0005 in a 0.5 m wide channel with 1:1
  // sides: Manning's equation carries 0.0123 m3/s at about 0.0553 m.
  r.PickMethod(0);
  EXPECT_EQ(Edit().TailwaterMethod, 0);
  // The test recomputes the flow from the depth y. It uses area y(0.5 + y) and wetted perimeter
  // 0.5 + 2y√2 (√(1 + 1²) for 1:1 sides), and the result must be within 1e-4 of 0.0123.
  const double y = Edit().TailwaterAtQmax;
  const double area = y * (0.5 + y);
  const double perimeter = 0.5 + 2 * y * std::sqrt(2.0);
  EXPECT_NEAR(area * std::pow(area / perimeter, 2.0 / 3) * std::sqrt(0.0005) / 0.015, 0.0123, 0.0123 * 1e-4);
  EXPECT_FALSE(r.Display().TailwaterRed[0]);
  EXPECT_EQ(r.Display().TailwaterLevels[0], FormatNumber(y, "#####0.000"));
  // The smaller minimum flow, 0.002, must give a shallower depth.
  EXPECT_LT(Edit().TailwaterAtQmin, Edit().TailwaterAtQmax);

  // A changed maximum flow recomputes its level.
  Type(r, p::Text1(2), "0.05");
  EXPECT_GT(Edit().TailwaterAtQmax, y);
}

TEST_F(PropertiesTest, ManningPickWritesAndStoresN) {
  for (char sep : {'.', ','}) {
    SCOPED_TRACE(sep);
    InitGlobalTables(sep);
    Open(PlainFlume());
    PropertiesRules r(PropertiesVariant::FlumeData, Document(), ui);
    r.Fill();
    const std::vector<ManningListItem> items = ManningNItems();
    // An entry with a value stores its n, writes it with the current separator and shows the
    // entry's text as the detail.
    r.PickManningItem(items[59]);  // same, highest flow stage
    EXPECT_EQ(Edit().ManningN, 0.11f);
    EXPECT_EQ(r.Text(p::kNValue), std::string("0") + sep + "11");
    EXPECT_EQ(r.Display().Detail, items[59].Text);
    // A heading has no value: n stays 0.11 and the detail is cleared.
    r.PickManningItem(items[13]);  // the head "Concrete"
    EXPECT_EQ(Edit().ManningN, 0.11f);
    EXPECT_TRUE(r.Display().Detail.empty());
  }
}

TEST_F(PropertiesTest, TotalizingIntervalMayNotExceedTheDuration) {
  PropertiesRules r(PropertiesVariant::FlumeData, Document(), ui);
  r.Fill();  // 15 minutes in 2 hours
  // 150 minutes exceeds the 2-hour duration and is refused; the box shows 15 again.
  Type(r, p::kInterval, "150");
  EXPECT_EQ(Edit().TotalizingInterval, 15);
  EXPECT_EQ(r.Text(p::kInterval), "15");
  // The interval is kept to two decimals: 30.123 is stored and shown as 30.12.
  Type(r, p::kInterval, "30.123");
  EXPECT_EQ(Edit().TotalizingInterval, 30.12f);
  EXPECT_EQ(r.Text(p::kInterval), "30.12");
  Type(r, p::kDuration, "0.25");  // 15 minutes: shorter than the interval
  EXPECT_EQ(Edit().TotalizingDuration, 2);
  Type(r, p::kDuration, "0.5");  // 30 minutes: still shorter than 30.12
  EXPECT_EQ(Edit().TotalizingDuration, 2);
  Type(r, p::kDuration, "0.6");
  EXPECT_EQ(Edit().TotalizingDuration, 0.6f);

  // A unit that would make the duration shorter than the interval is put back.
  r.PickDurationUnit(1);  // 0.6 minutes
  EXPECT_EQ(r.Display().DurationUnit, 2);
  EXPECT_EQ(Edit().TotalizingDurationUnit, 2);
  r.PickIntervalUnit(0);  // 30 seconds is fine
  EXPECT_EQ(Edit().TotalizingIntervalUnit, 0);
  r.PickIntervalUnit(3);  // 30 days is not
  EXPECT_EQ(Edit().TotalizingIntervalUnit, 0);
  // None of the refusals in this test raises a message.
  EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(PropertiesTest, FreeboardOptionEnablesItsBox) {
  PropertiesRules r(PropertiesVariant::FlumeData, Document(), ui);
  r.Fill();
  // Criterion 2 enables the percentage box Text1(10) and disables the distance box Text1(9);
  // picking 1 swaps them.
  EXPECT_FALSE(r.BoxEnabled(p::Text1(9)));
  EXPECT_TRUE(r.BoxEnabled(p::Text1(10)));
  r.PickFreeboard(1);
  EXPECT_EQ(Edit().FreeboardCriterion, 1);
  EXPECT_TRUE(r.BoxEnabled(p::Text1(9)));
  EXPECT_FALSE(r.BoxEnabled(p::Text1(10)));
  EXPECT_EQ(Edit().Revision, 3) << "a secondary change keeps the revision";
}

// While WizardActive is -1, both tab changes return tab 1 and one wizard message is shown in all.
// With 0, the change returns 3, and RememberTab keeps it as the text "3".
TEST_F(PropertiesTest, WizardRestrictsTheTabs) {
  App().WizardActive = -1;
  PropertiesRules r(PropertiesVariant::FlumeData, Document(), ui);
  r.SetActiveTab("1");
  r.Fill();
  EXPECT_EQ(r.ChangeTab(1, 0), 1);
  EXPECT_EQ(r.ChangeTab(0, 1), 1);
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0], kWizardTabMessage);
  App().WizardActive = 0;
  EXPECT_EQ(r.ChangeTab(3, 1), 3);
  r.RememberTab();
  EXPECT_EQ(r.ActiveTab(), "3");
  // A text that is not a number gives tab 0.
  EXPECT_EQ(PropertiesRules::TabFromText("x"), 0);
  EXPECT_EQ(PropertiesRules::TabFromText("2"), 2);
}

TEST_F(PropertiesTest, DescriptionWarningOncePerFile) {
  const char* placeholders[] = {"", "New flume with default dimensions", "Copy of Main canal"};
  // Each placeholder description raises the warning once over two fills, and it changes nothing in
  // the record.
  for (const char* text : placeholders) {
    SCOPED_TRACE(text);
    FlumeRecord f = PlainFlume();
    f.Description = text;
    Open(f);
    ScriptedUserInterface host;
    PropertiesRules r(PropertiesVariant::Properties, Document(), host);
    r.Fill();
    r.Fill();
    EXPECT_EQ(host.Messages(), std::vector<std::string>{kDescriptionWarning});
    EXPECT_EQ(Edit(), f);
  }
  // While the wizard is active, even an empty description raises no warning.
  Open(PlainFlume());
  Edit().Description = "";
  App().WizardActive = -1;
  PropertiesRules r(PropertiesVariant::Properties, Document(), ui);
  r.Fill();
  EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(PropertiesTest, EscapeAsksOnlyAfterAChange) {
  PropertiesRules r(PropertiesVariant::Properties, Document(), ui);
  r.Fill();
  // Escape needs no question when nothing was changed.
  EXPECT_TRUE(r.ConfirmEscape());
  EXPECT_TRUE(ui.Messages().empty());
  // After a change, escape asks kAbandonChangesQuestion each time: No keeps the dialog open, and
  // Yes lets it go.
  Type(r, p::Text1(0), "Lateral 7");
  ui.Answer(MessageAnswer::No);
  EXPECT_FALSE(r.ConfirmEscape());
  ui.Answer(MessageAnswer::Yes);
  EXPECT_TRUE(r.ConfirmEscape());
  EXPECT_EQ(ui.Messages(), (std::vector<std::string>{kAbandonChangesQuestion, kAbandonChangesQuestion}));
  // The question is shown under the title "Trovalin".
  EXPECT_EQ(ui.events.back().title, "Trovalin");
}

// After the record is restored and refilled, retyping the same "30" and "20" must count as changes
// again. The rules may not compare new texts with those accepted before the refill.
TEST_F(PropertiesTest, RefillAfterUndoFollowsTheRestoredRecord) {
  PropertiesRules r(PropertiesVariant::FlumeData, Document(), ui);
  r.Fill();
  Type(r, p::Text1(10), "30");
  Type(r, p::kInterval, "20");
  EXPECT_EQ(Edit().RequiredFreeboard[2], 30);
  // Undo brings back the record as it was; the next show starts from it.
  Document().EditFlume = PlainFlume();
  r.Fill();
  EXPECT_EQ(r.Text(p::Text1(10)), "20");
  Type(r, p::Text1(10), "30");
  Type(r, p::kInterval, "20");
  EXPECT_EQ(Edit().RequiredFreeboard[2], 30);
  EXPECT_EQ(Edit().TotalizingInterval, 20);
}

TEST_F(PropertiesTest, TheReducedDialogHasOnlyItsBoxes) {
  PropertiesRules r(PropertiesVariant::Properties, Document(), ui);
  // The reduced variant has only Text1(0) to Text1(3) and no interval box, and two tabs against
  // the full dialog's four.
  for (int i : {0, 1, 2, 3}) EXPECT_TRUE(r.HasBox(p::Text1(i)));
  for (int i : {4, 5, 6, 7, 8, 9, 10}) EXPECT_FALSE(r.HasBox(p::Text1(i)));
  EXPECT_FALSE(r.HasBox(p::kInterval));
  EXPECT_EQ(PropertiesTabCaptions(PropertiesVariant::Properties).size(), 2u);
  EXPECT_EQ(PropertiesTabCaptions(PropertiesVariant::FlumeData).size(), 4u);
  // The reduced twin shows a committed roughness with one decimal less.
  r.Fill();
  Type(r, p::Text1(1), "0.00012345678");
  EXPECT_EQ(r.Text(p::Text1(1)), "0.000123");
}

}  // namespace
