#include "editor/FlumeDimsRules.h"

#include <gtest/gtest.h>

#include "editor/SketchFixtures.h"
#include "hydraulics/EnergyLosses.h"
#include "hydraulics/Geometry.h"
#include "model/NumberFormat.h"
#include "model/UndoStack.h"

using namespace trovalin;
using namespace trovalin::sketchtest;

namespace {

// The default flume in metres, with every box primed with its shown text.
class FlumeDimsRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseTables();
    f = DefaultFlume();
    PrimeAll();
  }
  void PrimeAll(float lf = 1) {
    const float v[9] = {f.ChannelDepth, f.SillHeight, f.ApproachLength, f.ConvergingLength, f.ControlLength,
                        GetExpansionLength(f), f.DivergingSlope, f.BedDrop, f.SillRadius};
    for (int i = 0; i < 9; ++i) rules.Prime(i, FormatNumberTrimmed(i == 6 ? v[i] : v[i] * lf, "#####0.####"), lf);
    rules.Prime(9, f.Description.Trimmed(), lf);
  }
  FlumeRecord f;
  FlumeDimsRules rules;
};

TEST_F(FlumeDimsRulesTest, RefusedValuesComeBackSilently) {
  struct Case {
    int box;
    const char* typed;
    float FlumeRecord::*field;
    float expected;
    bool changed;
  } cases[] = {
      {0, "0.2", &FlumeRecord::ChannelDepth, 1.0f, false},    // below the sill
      {0, "0", &FlumeRecord::ChannelDepth, 1.0f, false},      // not positive
      {0, "abc", &FlumeRecord::ChannelDepth, 1.0f, false},    // reads as 0
      {0, "1.5", &FlumeRecord::ChannelDepth, 1.5f, true},
      {1, "1.2", &FlumeRecord::SillHeight, 0.3f, false},      // above the channel depth
      {1, "0", &FlumeRecord::SillHeight, 0.0f, true},         // a sill of 0 is allowed
      {2, "-1", &FlumeRecord::ApproachLength, 2.0f, false},
      {4, "0", &FlumeRecord::ControlLength, 2.0f, false},
      {7, "-0.1", &FlumeRecord::BedDrop, -0.1f, true},         // a rise is a bed drop too
      {8, "-0.5", &FlumeRecord::SillRadius, 0.1f, false},  // the default radius stays
  };
  for (const Case& c : cases) {
    SetUp();
    const DimsCommit r = rules.Commit(f, c.box, c.typed, 1);
    EXPECT_FLOAT_EQ(f.*c.field, c.expected) << c.box << " " << c.typed;
    EXPECT_EQ(r.Changed, c.changed) << c.box << " " << c.typed;
    EXPECT_EQ(r.UndoDue, c.changed) << c.box << " " << c.typed;
    // The box shows what is stored.
    EXPECT_EQ(r.Texts.at(c.box), FormatNumberTrimmed(c.expected, "#####0.####")) << c.box << " " << c.typed;
  }
}

TEST_F(FlumeDimsRulesTest, LeavingABoxUnchangedStoresNothing) {
  f.ControlLength = 0.0125f;  // shown rounded as 0.0125, but a 3-decimal unit would round it
  rules.Prime(4, "0.013", 1);
  const DimsCommit r = rules.Commit(f, 4, "0.013", 1);
  EXPECT_FALSE(r.Changed);
  EXPECT_TRUE(r.Texts.empty());
  EXPECT_FLOAT_EQ(f.ControlLength, 0.0125f);
  // Typing the value again once it was changed is a change.
  EXPECT_TRUE(rules.Commit(f, 4, "0.5", 1).Changed);
  EXPECT_FALSE(rules.Commit(f, 4, "0.5", 1).Changed);
}

TEST_F(FlumeDimsRulesTest, RedrawsFollowTheBox) {
  struct Case {
    int box;
    const char* typed;
    DimsRedraw redraw;
  } cases[] = {
      {0, "1.2", DimsRedraw::Everything},         {7, "0.1", DimsRedraw::Everything},
      {1, "0.25", DimsRedraw::ProfileControlEnds}, {2, "2.5", DimsRedraw::Profile},
      {3, "1", DimsRedraw::Profile},              {4, "2.2", DimsRedraw::Profile},
      {5, "1.2", DimsRedraw::ProfileAndEndViews}, {6, "4", DimsRedraw::ProfileAndEndViews},
      {8, "0.2", DimsRedraw::Profile},
  };
  for (const Case& c : cases) {
    SetUp();
    EXPECT_EQ(rules.Commit(f, c.box, c.typed, 1).Redraw, c.redraw) << c.box;
  }
  f.CrestType = MovableCrest;
  EXPECT_EQ(rules.Commit(f, 1, "0.7", 1).Redraw, DimsRedraw::Profile);
  EXPECT_FLOAT_EQ(f.OperatingDepth, 0.7f);
  EXPECT_EQ(DimensionTip(1, f), " Operating depth in approach channel   ");
}

TEST_F(FlumeDimsRulesTest, ExpansionLengthAndSlopeFollowEachOther) {
  // Gradual ramp of slope 6 from a 0.3 sill: 1.8 m; a 0.2 bed drop makes it 3 m.
  DimsCommit r = rules.Commit(f, 7, "0.2", 1);
  EXPECT_EQ(r.Texts.at(5), "3");
  EXPECT_FLOAT_EQ(GetExpansionLength(f), 3.0f);
  // A 2.5 m ramp over 0.5 m is a slope of 5.
  r = rules.Commit(f, 5, "2.5", 1);
  EXPECT_FLOAT_EQ(f.DivergingSlope, 5.0f);
  EXPECT_EQ(r.Texts.at(6), "5");
  // A truncated ramp is half as long for the same slope.
  f.ExpansionStyle = 2;
  r = rules.Commit(f, 5, "1", 1);
  EXPECT_FLOAT_EQ(f.DivergingSlope, 4.0f);
  r = rules.Commit(f, 6, "6", 1);
  EXPECT_EQ(r.Texts.at(5), "1.5");
}

TEST_F(FlumeDimsRulesTest, ExpansionOptionsRememberTheSlope) {
  rules.SelectExpansionStyle(f, 0);
  EXPECT_EQ(f.ExpansionStyle, 0);
  EXPECT_FLOAT_EQ(f.DivergingSlope, 0);
  EXPECT_FLOAT_EQ(GetExpansionLength(f), 0);
  rules.SelectExpansionStyle(f, 1);
  EXPECT_EQ(f.ExpansionStyle, 1);
  EXPECT_FLOAT_EQ(f.DivergingSlope, 6);
  rules.SelectExpansionStyle(f, 2);
  EXPECT_FLOAT_EQ(f.DivergingSlope, 6);
}

TEST_F(FlumeDimsRulesTest, SillThatSpansTheChannelKeepsSpanningIt) {
  // A rectangular control as wide as the trapezoidal approach at the sill top.
  int16_t error = 0;
  f.Sections[ControlSection] = test::Section(2, ComputeTopWidth(0.3f, f.Sections[ApproachSection], error), 0, 0);
  rules.Commit(f, 1, "0.4", 1);
  EXPECT_NEAR(f.Sections[ControlSection].BottomWidth, ComputeTopWidth(0.4f, f.Sections[ApproachSection], error),
              1e-6);
  // A narrower control keeps its width.
  SetUp();
  f.Sections[ControlSection] = test::Section(2, 1.5f, 0, 0);
  rules.Commit(f, 1, "0.4", 1);
  EXPECT_FLOAT_EQ(f.Sections[ControlSection].BottomWidth, 1.5f);
}

TEST_F(FlumeDimsRulesTest, DescriptionIsTrimmedAndOnlyAChangeIsUndone) {
  DimsCommit r = rules.Commit(f, 9, "  " + f.Description.Trimmed() + "  ", 1);
  EXPECT_FALSE(r.UndoDue);
  r = rules.Commit(f, 9, "  Lateral 7, km 3  ", 1);
  EXPECT_TRUE(r.UndoDue);
  EXPECT_EQ(f.Description.Trimmed(), "Lateral 7, km 3");
  EXPECT_EQ(r.Texts.at(9), "Lateral 7, km 3");
}

TEST_F(FlumeDimsRulesTest, DisplayUnitsAndCommaSeparator) {
  UseTables(',');
  f = DefaultFlume();
  rules = FlumeDimsRules();
  const float feet = 3.2808399f;
  PrimeAll(feet);
  const DimsCommit r = rules.Commit(f, 2, "10,5", feet);
  EXPECT_NEAR(f.ApproachLength, 10.5f / feet, 1e-6);
  EXPECT_EQ(r.Texts.at(2), "10,5");
  UseTables('.');
}

TEST_F(FlumeDimsRulesTest, AValueWhoseConsequencesAreNotFiniteIsRefused) {
  const float feet = 3.2808399f;
  struct Case {
    int box;
    const char* typed;
    float lengthFactor;
    bool accepted;
  } cases[] = {
      {5, "2e38", 1, false},     // slope 2e38 / 0.3 m
      {5, "1e30", 1, true},      // slope 3.3e30, still a number
      {6, "3e38", 1, false},     // expansion length 0.3 x 3e38 is finite, the ramp's drawing extent is not
      {6, "1e30", 1, true},
      {2, "3.4e38", 1, false},   // the profile's width extent 1.7 x 3.4e38
      {0, "3e38", 1, false},     // the height extent 1.4 x 3e38, the sections' heights
      {7, "-3e38", 1, false},
      {8, "1e39", 1, false},     // too large for a single: not read as 0
      {2, "1e38", feet, false},  // 3e37 m: the drawing's extent is out of bounds
      {2, "3e38", 0.3048f, false},  // in a unit of 3.28 m: 9.8e38 m, not read as 0
      {2, "1e30", feet, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.box) + " " + c.typed);
    SetUp();
    PrimeAll(c.lengthFactor);
    const FlumeRecord before = f;
    const std::string shown = FormatNumberTrimmed(c.box == 6 ? f.DivergingSlope
                                                             : (c.box == 5 ? GetExpansionLength(f) : 0) * c.lengthFactor,
                                                  "#####0.####");
    const DimsCommit r = rules.Commit(f, c.box, c.typed, c.lengthFactor);
    EXPECT_EQ(r.Changed, c.accepted);
    if (!c.accepted) {
      EXPECT_TRUE(f == before);
      EXPECT_FALSE(r.UndoDue);
      EXPECT_EQ(r.Redraw, DimsRedraw::Nothing);
      ASSERT_EQ(r.Texts.size(), 1u);  // only the box itself, back to its value
      if (c.box == 5 || c.box == 6) {
        EXPECT_EQ(r.Texts.at(c.box), shown);
      }
    }
  }
  // A flume whose drawing was out of bounds when it came may be mended box by box.
  f = DefaultFlume();
  f.ApproachLength = 3e38f;
  f.ConvergingLength = 3e38f;
  rules = FlumeDimsRules();
  PrimeAll();
  EXPECT_TRUE(rules.Commit(f, 2, "2", 1).Changed);
  EXPECT_FLOAT_EQ(f.ApproachLength, 2);
}

TEST(FlumeDimsUndo, ARunOfProfileEditsMakesOneEntry) {
  EXPECT_TRUE(ProfileUndoDue("&Undo Change to Flume Properties && Canal Data", true));
  EXPECT_FALSE(ProfileUndoDue(kUndoCaptionBottomProfile, true));
  EXPECT_FALSE(ProfileUndoDue("", false));
}

}  // namespace
