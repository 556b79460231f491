/*
 * Tests CheckFlumeChanged, which compares an edited flume record with its saved copy. It reports
 * whether anything that counts has changed. It also sets the edited record's Revision to one above
 * the saved revision after a design change, and otherwise back to the saved revision. The first
 * test mutates every slot from test::FlumeFieldSlots in turn and checks the result against
 * ExpectedEffect, where tailwater data count only under the method MethodOfData maps them to. The
 * other tests cover edge cases: description blanks and letter case, blank lookup rows, measured
 * points, repeated checks and the limits of the 16-bit revision.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "model/ChangeDetection.h"
#include "model/Document.h"
#include "model/FlumeRecord.h"
#include "model/FlumeFields.h"

using namespace trovalin;
using trovalin::test::FieldKind;
using trovalin::test::FieldSlot;

namespace {

// What a change of each field does, written from the list of design and
// secondary fields (tailwater method data are handled on their own below).
enum class Effect { Design, Secondary, Ignored, TailwaterData };

// Sorts a field name into its class in a fixed order: ignored names, then design names and any
// "Sections(" name, then tailwater data. Any name in none of these groups falls through to
// Secondary.
Effect ExpectedEffect(const std::string& name) {
  static const std::set<std::string> kIgnored = {"Revision", "RecordLength"};
  static const std::set<std::string> kDesign = {
      "FlumeName",        "Description",     "LiningMaterial",   "HeadMeasurementMethod",
      "ApproachLength",   "ControlLength",   "ChannelDepth",     "DivergingSlope",
      "RoughnessHeight",  "CrestType",       "ConvergingLength", "SillHeight",
      "OperatingDepth",   "SillRadius",      "BedDrop",          "ExpansionStyle",
      "TailwaterAtQmax",  "TailwaterAtQmin", "Qmax",             "Qmin",
      "HeadUncertainty",  "TailwaterMethod"};
  if (kIgnored.count(name)) return Effect::Ignored;
  // rfind with a start position of 0 can only match at position 0, so this is a prefix test.
  if (kDesign.count(name) || name.rfind("Sections(", 0) == 0) return Effect::Design;
  if (name == "ManningN" || name == "BedSlope" || name.rfind("TailwaterPoint", 0) == 0 ||
      name.rfind("TailwaterTable(", 0) == 0)
    return Effect::TailwaterData;
  return Effect::Secondary;
}

// The tailwater method whose data hold the field, or -1.
int MethodOfData(const std::string& name) {
  // ManningN and BedSlope belong to method 0 and lookup table rows to method 4. Of the six point
  // pairs, index 0 goes to method 1, indices 1 and 2 to method 2, and 3 to 5 to method 3. For
  // example, TailwaterPointLevels(4) gives 3.
  if (name == "ManningN" || name == "BedSlope") return 0;
  if (name.rfind("TailwaterTable(", 0) == 0) return 4;
  for (int i = 0; i < 6; ++i) {
    if (name == "TailwaterPointLevels(" + std::to_string(i) + ")" ||
        name == "TailwaterPointFlows(" + std::to_string(i) + ")")
      return i == 0 ? 1 : (i <= 2 ? 2 : 3);
  }
  return -1;
}

// Gives the slot a different value of its own kind. Floats move by a quarter, integers by one with
// the 16-bit sum cast back to int16_t, and text becomes a string that names the field.
void Mutate(const FieldSlot& s, FlumeRecord& r) {
  switch (s.kind) {
    case FieldKind::F32: *s.f32(r) += 0.25f; break;
    case FieldKind::I16: *s.i16(r) = static_cast<int16_t>(*s.i16(r) + 1); break;
    case FieldKind::I32: *s.i32(r) += 1; break;
    case FieldKind::Text: s.setText(r, "changed " + s.name); break;
  }
}

// Starts from test::DistinctRecord and fixes the revision, so each test checks Revision against a
// known saved value.
FlumeRecord SavedWithRevision(int16_t revision) {
  FlumeRecord r = test::DistinctRecord();
  // Complete rows, so that a changed value is not hidden by a blank mark.
  for (auto& row : r.TailwaterTable) row.LevelBlank = row.DischargeBlank = kFalse;
  r.Revision = revision;
  return r;
}

// Adds the points in the given order, so two lists built from the same vector compare point by
// point.
MeasuredPointList Points(std::vector<MeasuredPoint> pts) {
  MeasuredPointList l;
  for (const auto& p : pts) l.Add(p);
  return l;
}

TEST(CheckFlumeChanged, EveryFieldHasTheEffectOfItsClass) {
  const auto slots = test::FlumeFieldSlots();
  const MeasuredPointList pts = EmptyMeasuredData();
  for (const auto& s : slots) {
    const Effect effect = ExpectedEffect(s.name);
    // Tailwater data fields are tried under methods 0 to 4; every other field is tried only under
    // method 0 because of the break below.
    for (int method = 0; method <= 4; ++method) {
      if (effect != Effect::TailwaterData && method > 0) break;  // the method matters only to its data
      SCOPED_TRACE(s.name + " with tailwater method " + std::to_string(method));
      FlumeRecord saved = SavedWithRevision(7);
      saved.TailwaterMethod = static_cast<int16_t>(method);
      FlumeRecord edited = saved;
      Mutate(s, edited);

      // The same empty point list is passed as both the edited and the saved points, so only the
      // record fields decide the result.
      const bool changed = CheckFlumeChanged(edited, saved, pts, pts);
      bool design = effect == Effect::Design;
      bool any = effect != Effect::Ignored;
      // Tailwater data count, both as a change and as a design change, only under their own
      // method. For example, ManningN changed under method 2 gives changed false and Revision 7.
      if (effect == Effect::TailwaterData) design = any = MethodOfData(s.name) == method;
      EXPECT_EQ(changed, any);
      // A secondary change reports true but leaves Revision at the saved 7; only a design change
      // lifts it to 8.
      EXPECT_EQ(edited.Revision, design ? 8 : 7);
    }
  }
}

// One scripted edit, with the expected result of CheckFlumeChanged and the expected step of
// Revision above the saved 3.
struct EditCase {
  const char* what;
  std::function<void(FlumeRecord&)> edit;
  bool changed;
  int revisionStep;  // 1 when the design changed
};

TEST(CheckFlumeChanged, EditsOfTheDesignAndOfSecondaryFields) {
  const std::vector<EditCase> cases = {
      {"nothing", [](FlumeRecord&) {}, false, 0},
      {"display units only", [](FlumeRecord& r) { r.LengthUnitCode = 2; r.DischargeUnitCode = 5; }, true, 0},
      {"rating table range only", [](FlumeRecord& r) { r.RatingHeadMax = 9; }, true, 0},
      {"wall gage settings", [](FlumeRecord& r) { r.WallGageLabelInterval[1] = 0; r.WallGageSlope = 0; }, true, 0},
      {"Manning's n while the method is 2", [](FlumeRecord& r) { r.TailwaterMethod = 2; r.ManningN = 0.5f; }, false, 0},
      {"description with trailing blanks", [](FlumeRecord& r) { r.Description = r.Description.Trimmed() + "   "; },
       false, 0},
      {"description with leading blanks", [](FlumeRecord& r) { r.Description = "  " + r.Description.Trimmed(); },
       false, 0},
      {"description in other letter case",
       [](FlumeRecord& r) {
         std::string t = r.Description.Trimmed();
         // The saved description is "Design of lateral 4", so this turns 'D' into 'd'. Letter case
         // counts as a design change, while added blanks around the text do not.
         t[0] = static_cast<char>(t[0] == 'D' ? 'd' : 'D');
         r.Description = t;
       },
       true, 1},
      {"value the shape does not use", [](FlumeRecord& r) { r.Sections[1].ShapeCode = 2; r.Sections[1].Z3 += 1; },
       true, 1},
      {"one empty cell in a lookup row with method 4",
       [](FlumeRecord& r) { r.TailwaterMethod = 4; r.TailwaterTable[5].LevelBlank = kTrue; }, true, 1},
      {"a dimension and the units", [](FlumeRecord& r) { r.SillHeight += 0.01f; r.LengthUnitCode = 1; }, true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from revision 3 and method 2. A case whose text mentions method 4 starts
    // with method 4 instead, so the method itself is not an edit and only the blank cell is.
    FlumeRecord saved = SavedWithRevision(3);
    saved.Description = "Design of lateral 4";
    saved.TailwaterMethod = 2;
    if (std::string(c.what).find("method 4") != std::string::npos) saved.TailwaterMethod = 4;
    FlumeRecord edited = saved;
    c.edit(edited);
    const MeasuredPointList pts = EmptyMeasuredData();
    // Secondary edits such as units or rating range report true with step 0. Manning's n under
    // method 2 is inactive data and reports false.
    EXPECT_EQ(CheckFlumeChanged(edited, saved, pts, pts), c.changed);
    EXPECT_EQ(edited.Revision, 3 + c.revisionStep);
  }
}

TEST(CheckFlumeChanged, SwitchingTheTailwaterMethodAndBackIsNoChange) {
  FlumeRecord saved = SavedWithRevision(4);
  saved.TailwaterMethod = 2;
  FlumeRecord edited = saved;
  edited.TailwaterMethod = 3;
  edited.TailwaterPointLevels[4] += 1;  // data of method 3, no longer active once switched back
  const MeasuredPointList pts = EmptyMeasuredData();
  EXPECT_TRUE(CheckFlumeChanged(edited, saved, pts, pts));
  EXPECT_EQ(edited.Revision, 5);
  // Back on method 2, the changed point is data of the inactive method 3. The check then finds
  // nothing and resets Revision from 5 to the saved 4.
  edited.TailwaterMethod = 2;
  EXPECT_FALSE(CheckFlumeChanged(edited, saved, pts, pts));
  EXPECT_EQ(edited.Revision, 4);
}

TEST(CheckFlumeChanged, LookupRowsCompareTheirBlankStateNotTheirFlags) {
  FlumeRecord saved = SavedWithRevision(2);
  saved.TailwaterMethod = 4;
  // Both blank marks are set, so row 9 is a blank row whatever its values.
  saved.TailwaterTable[9] = TailwaterTableRow{0.3f, 0.7f, kTrue, kTrue};
  const MeasuredPointList pts = EmptyMeasuredData();

  FlumeRecord edited = saved;
  edited.TailwaterTable[9].LevelBlank = kFalse;  // still blank: its discharge cell is empty
  EXPECT_FALSE(CheckFlumeChanged(edited, saved, pts, pts));
  edited.TailwaterTable[9].DischargeBlank = kFalse;  // now a complete row
  // With both marks cleared, the row turns from blank to complete. That is a design change, so
  // Revision goes from 2 to 3.
  EXPECT_TRUE(CheckFlumeChanged(edited, saved, pts, pts));
  EXPECT_EQ(edited.Revision, 3);
}

TEST(CheckFlumeChanged, MeasuredPointsAreASecondaryChange) {
  FlumeRecord saved = SavedWithRevision(6);
  const MeasuredPointList two = Points({{0.1f, 0.2f}, {0.3f, 0.4f}});
  struct Case {
    const char* what;
    MeasuredPointList edited;
    bool changed;
  };
  const std::vector<Case> cases = {
      {"same points", Points({{0.1f, 0.2f}, {0.3f, 0.4f}}), false},
      {"one more point", Points({{0.1f, 0.2f}, {0.3f, 0.4f}, {0, 0}}), true},
      {"one point fewer", Points({{0.1f, 0.2f}}), true},
      {"other head", Points({{0.1f, 0.2f}, {0.31f, 0.4f}}), true},
      {"other discharge", Points({{0.1f, 0.25f}, {0.3f, 0.4f}}), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FlumeRecord edited = saved;
    // The third argument is the edited point list and the fourth the saved one. A difference in
    // count, head or discharge reports a change but never moves Revision off 6.
    EXPECT_EQ(CheckFlumeChanged(edited, saved, c.edited, two), c.changed);
    EXPECT_EQ(edited.Revision, 6);
  }
  // The same list passed twice leaves the points out of the comparison.
  FlumeRecord edited = saved;
  EXPECT_FALSE(CheckFlumeChanged(edited, saved, two, two));
}

TEST(CheckFlumeChanged, RevisionFollowsTheReference) {
  const MeasuredPointList pts = EmptyMeasuredData();
  FlumeRecord saved = SavedWithRevision(10);
  FlumeRecord edited = saved;
  edited.ControlLength += 1;
  for (int i = 0; i < 3; ++i) {  // however often the check runs, one step above the saved copy
    EXPECT_TRUE(CheckFlumeChanged(edited, saved, pts, pts));
    // Revision is computed from the saved copy, not from the edited record's own value, so
    // repeated checks do not keep raising it.
    EXPECT_EQ(edited.Revision, 11);
  }
  edited.ControlLength -= 1;  // undone before saving
  EXPECT_FALSE(CheckFlumeChanged(edited, saved, pts, pts));
  EXPECT_EQ(edited.Revision, 10);
}

TEST(CheckFlumeChanged, RevisionLimits) {
  struct Case {
    int16_t saved;
    bool designChange;
    bool changed;
    int16_t revision;
  };
  // After a design change the expected revision is the saved one plus 1, except that -1 skips 0
  // and gives 1, and 32767 is held at the int16_t maximum. Without one it stays at the saved
  // value, unless that is 0.
  const std::vector<Case> cases = {
      {0, false, true, 1},          // a new flume always counts as changed
      {0, true, true, 1},
      {-1, true, true, 1},          // would come out as 0
      {-1, false, false, -1},
      {32766, true, true, 32767},
      {32767, true, true, 32767},   // stays at the top instead of wrapping
      {32767, false, false, 32767},
  };
  const MeasuredPointList pts = EmptyMeasuredData();
  for (const auto& c : cases) {
    SCOPED_TRACE("saved revision " + std::to_string(c.saved) + (c.designChange ? " with" : " without") +
                 " a design change");
    FlumeRecord saved = SavedWithRevision(c.saved);
    FlumeRecord edited = saved;
    // Doubling Qmax serves as the design change in every case.
    if (c.designChange) edited.Qmax *= 2;
    EXPECT_EQ(CheckFlumeChanged(edited, saved, pts, pts), c.changed);
    EXPECT_EQ(edited.Revision, c.revision);
  }
}

TEST(CheckFlumeChanged, NewFlumeAgainstItsSavedCopy) {
  FlumeRecord flume;  // as New leaves it: revision 0, saved copy identical
  const FlumeRecord saved = flume;
  const MeasuredPointList pts = EmptyMeasuredData();
  EXPECT_TRUE(CheckFlumeChanged(flume, saved, pts, pts));
  EXPECT_EQ(flume.Revision, 1);
  // Only the edited record is changed; the saved copy passed by const reference keeps revision 0.
  EXPECT_EQ(saved.Revision, 0);
}

}  // namespace
