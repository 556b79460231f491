#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gages/GageFixtures.h"
#include "gages/WallGageController.h"
#include "hydraulics/RatingTable.h"
#include "model/NumberFormat.h"
#include "support/ScriptedUserInterface.h"

using namespace trovalin;
using trovalin::gagetest::S;

namespace {

class WallGageControllerTest : public ::testing::TestWithParam<char> {
 protected:
  void SetUp() override { flume = gagetest::DefaultFlume(GetParam()); }
  void TearDown() override {
    InitGlobalTables('.');
    SetUnitFactors(0, 0, 0);
  }

  // A window opened on the flume: loaded and shown.
  WallGageController& Open() {
    c = std::make_unique<WallGageController>(flume);
    c->Context = [] {
      EngineContext ctx = MakeEngineContext();
      return ctx;
    };
    c->RefreshGagePreview = [this](int g) { refreshes.push_back(g); };
    c->Load();
    c->Activate();
    return *c;
  }

  FlumeRecord flume;
  std::unique_ptr<WallGageController> c;
  std::vector<int> refreshes;
};

TEST_P(WallGageControllerTest, CountDecimalPlacesCountsAfterTheFirstSeparator) {
  EXPECT_EQ(CountDecimalPlaces(S("0.125")), 3);
  EXPECT_EQ(CountDecimalPlaces("2"), 0);
  EXPECT_EQ(CountDecimalPlaces(S("2.")), 0);
  EXPECT_EQ(CountDecimalPlaces(S("1.5.25")), 4);
  EXPECT_EQ(CountDecimalPlaces(""), 0);
}

TEST_P(WallGageControllerTest, ZeroRangesGetASilentSmartRangeOfThirtyIntervals) {
  test::ScriptedUserInterface ui;
  // The proposal the engine makes for this flume, independently of the window.
  float hMin = 0, hMax = 0, hInc = 0, qMin = 0, qMax = 0, qInc = 0;
  ASSERT_TRUE(SmartRange(flume, hMin, hMax, hInc, 0, 30, false, MakeEngineContext()));
  ASSERT_TRUE(SmartRange(flume, qMin, qMax, qInc, 1, 30, false, MakeEngineContext()));

  WallGageController& w = Open();
  EXPECT_TRUE(ui.Messages().empty());
  EXPECT_EQ(w.View.HTxt[0], FormatNumberTrimmed(hMin, "###0.###"));
  EXPECT_EQ(w.View.HTxt[1], FormatNumberTrimmed(hMax, "###0.###"));
  EXPECT_EQ(w.View.HTxt[2], FormatNumberTrimmed(hInc, "###0.###"));
  EXPECT_EQ(w.View.QTxt[2], FormatNumberTrimmed(qInc, "###0.###"));
  // Stored in the flume as the boxes show them.
  EXPECT_FLOAT_EQ(flume.WallGageHeadMin, ParseSingle(w.View.HTxt[0]));
  EXPECT_FLOAT_EQ(flume.WallGageHeadIncrement, ParseSingle(w.View.HTxt[2]));
  EXPECT_FLOAT_EQ(flume.WallGageDischargeMax, ParseSingle(w.View.QTxt[1]));
  EXPECT_FLOAT_EQ(w.State.GageHeadMax, flume.WallGageHeadMax);
  EXPECT_EQ(w.View.HUnits, "meters");
  EXPECT_EQ(w.View.DecimalsTxt[0], std::to_string(flume.WallGageDecimals[0]));
}

TEST_P(WallGageControllerTest, RangeEntriesRefuseZeroNegativeAndALevelAboveTheChannel) {
  flume.WallGageHeadMin = 0.05f;
  flume.WallGageHeadMax = 0.5f;
  flume.WallGageHeadIncrement = 0.01f;
  WallGageController& w = Open();
  w.CommitHeadBox(1, S("0.5"));  // the first commit stores the shown value
  w.State.HeadTableValid = kTrue;

  struct Case {
    const char* typed;
    bool message;
  };
  // Sill 0.3 m in a 1 m channel: a head above 0.7 m tops the channel.
  const Case cases[] = {{"0", false}, {"-1", false}, {"abc", false}, {"0.71", true}};
  for (const Case& k : cases) {
    test::ScriptedUserInterface ui;
    w.CommitHeadBox(1, S(k.typed));
    EXPECT_EQ(w.View.HTxt[1], S("0.5")) << k.typed;
    EXPECT_FLOAT_EQ(flume.WallGageHeadMax, 0.5f) << k.typed;
    ASSERT_EQ(ui.Messages().size(), k.message ? 1u : 0u) << k.typed;
    if (k.message) {
      EXPECT_EQ(ui.Messages()[0],
                "The head you tried to enter produces a water level that exceeds the upstream channel depth.");
    }
  }
  // 0.7 m just reaches the channel's top and is taken.
  w.CommitHeadBox(1, S("0.7"));
  EXPECT_FLOAT_EQ(flume.WallGageHeadMax, 0.7f);
  EXPECT_EQ(w.State.HeadTableValid, kFalse);

  // The discharge maximum has no channel test.
  test::ScriptedUserInterface ui;
  w.CommitDischargeBox(1, "50");
  EXPECT_TRUE(ui.Messages().empty());
  EXPECT_FLOAT_EQ(flume.WallGageDischargeMax, 50.0f);
}

TEST_P(WallGageControllerTest, CommittingTheSameValueAgainLeavesTheTableValid) {
  flume.WallGageHeadMin = 0.05f;
  flume.WallGageHeadMax = 0.5f;
  flume.WallGageHeadIncrement = 0.005f;
  WallGageController& w = Open();
  // Decimals follow the typed minimum and increment on activation.
  EXPECT_EQ(flume.WallGageDecimals[0], 3);
  EXPECT_EQ(w.View.HTxt[2], S("0.005"));
  for (int i = 0; i < 3; ++i) w.CommitHeadBox(i, w.View.HTxt[i]);
  w.State.HeadTableValid = kTrue;
  for (int i = 0; i < 3; ++i) w.CommitHeadBox(i, w.View.HTxt[i]);
  EXPECT_EQ(w.State.HeadTableValid, kTrue);
  w.CommitHeadBox(2, S("0.01"));
  EXPECT_EQ(w.State.HeadTableValid, kFalse);
  EXPECT_EQ(flume.WallGageDecimals[0], 2);
}

// Entering and leaving a box commits the text it shows: text the rules wrote
// there stores nothing, though it shows the value rounded.
TEST_P(WallGageControllerTest, PassingThroughABoxStoresNothing) {
  SetUnitFactors(1, 0, 0);  // feet: 0.04 m is shown as 0.1312336
  flume.WallGageHeadMin = 0.04f;
  flume.WallGageHeadMax = 0.5f;
  flume.WallGageHeadIncrement = 0.0125f;
  flume.WallGageDischargeMin = 0.01f;
  flume.WallGageDischargeMax = 0.25f;
  flume.WallGageDischargeIncrement = 0.02f;
  flume.WallGageSlope = 2.12345f;
  flume.WallGageLabelSizeFactor = {1.2345f, 1};
  const FlumeRecord stored = flume;
  WallGageController& w = Open();
  // The value typed comes back as the rules show it: its text is the rules' own now.
  w.CommitDischargeBox(2, S("0.0125"));
  ASSERT_EQ(w.View.QTxt[2], S("0.013"));
  // Every box committed as a click into it and out again commits it, twice
  // (the range, decimals and label-size boxes commit on entering as well).
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < 3; ++i) {
      w.CommitHeadBox(i, w.View.HTxt[i]);
      w.CommitHeadBox(i, w.View.HTxt[i]);
      w.CommitDischargeBox(i, w.View.QTxt[i]);
      w.CommitDischargeBox(i, w.View.QTxt[i]);
    }
    w.CommitSlopeBox(w.View.GageZTxt);
    for (int g = 0; g < 2; ++g) {
      w.CommitDecimalsBox(g, w.View.DecimalsTxt[g]);
      w.CommitLabelSizeBox(g, w.View.LabelSizeTxt[g]);
      w.CommitLabelSizeBox(g, w.View.LabelSizeTxt[g]);
    }
    // Each return from one of the window's dialogs activates it again.
    w.Activate();
  }
  EXPECT_EQ(flume.WallGageHeadMin, stored.WallGageHeadMin);
  EXPECT_EQ(flume.WallGageHeadMax, stored.WallGageHeadMax);
  EXPECT_EQ(flume.WallGageHeadIncrement, stored.WallGageHeadIncrement);
  EXPECT_EQ(flume.WallGageDischargeMin, stored.WallGageDischargeMin);
  EXPECT_EQ(flume.WallGageDischargeMax, stored.WallGageDischargeMax);
  EXPECT_EQ(flume.WallGageDischargeIncrement, 0.0125f);
  EXPECT_EQ(flume.WallGageSlope, stored.WallGageSlope);
  EXPECT_EQ(flume.WallGageLabelSizeFactor, stored.WallGageLabelSizeFactor);
  EXPECT_EQ(w.View.GageZTxt, S("2.123"));
  // What the user types is taken, also where it reads as what the box shows.
  w.CommitHeadBox(2, S("0.013"));
  EXPECT_FLOAT_EQ(flume.WallGageHeadIncrement, ParseSingle(S("0.013")) / Units().LengthFactor);
}

// A maximum that the channel no longer holds (its depth was lowered later)
// stays stored until the user types another.
TEST_P(WallGageControllerTest, TheStoredMaximumStaysWhenTheChannelNoLongerHoldsIt) {
  flume.WallGageHeadMin = 0.05f;
  flume.WallGageHeadMax = 0.6f;
  flume.WallGageHeadIncrement = 0.01f;
  flume.ChannelDepth = 0.8f;  // sill 0.3 m: the maximum's level is 0.9 m
  WallGageController& w = Open();
  {
    test::ScriptedUserInterface ui;
    w.CommitHeadBox(1, w.View.HTxt[1]);  // a click into the box
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_FLOAT_EQ(flume.WallGageHeadMax, 0.6f);
  }
  test::ScriptedUserInterface ui;
  w.CommitHeadBox(1, S("0.75"));
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_FLOAT_EQ(flume.WallGageHeadMax, 0.6f);
  EXPECT_FLOAT_EQ(w.State.GageHeadMax, 0.6f);
  EXPECT_EQ(w.View.HTxt[1], S("0.6"));
  // Zero is refused silently, the maximum in force put back unquestioned.
  w.CommitHeadBox(1, "0");
  EXPECT_FLOAT_EQ(flume.WallGageHeadMax, 0.6f);
  EXPECT_EQ(ui.Messages().size(), 1u);
}

TEST_P(WallGageControllerTest, ActivationThatChangesTheDecimalsMarksThePreviewStale) {
  flume.WallGageHeadMin = 0.05f;
  flume.WallGageHeadMax = 0.5f;
  flume.WallGageHeadIncrement = 0.05f;
  WallGageController& w = Open();
  EXPECT_EQ(flume.WallGageDecimals[0], 2);
  w.State.GagePreviewValid = {kTrue, kTrue};
  flume.WallGageHeadIncrement = 0.001f;  // changed elsewhere while the window was hidden
  w.Activate();
  EXPECT_EQ(flume.WallGageDecimals[0], 3);
  EXPECT_EQ(w.State.GagePreviewValid[0], kFalse);
  EXPECT_EQ(w.State.GagePreviewValid[1], kTrue);
}

struct SlopeCase {
  int16_t shape;
  float expected;
};

TEST_P(WallGageControllerTest, TheSlopeComesFromTheApproachSectionAndIsStored) {
  const SlopeCase cases[] = {{ShapeSimpleTrapezoid, 1.5f}, {ShapeVShaped, 1.5f},   {ShapeComplexTrapezoid, 2.5f},
                             {ShapeRectangular, 0},        {ShapeParabola, 0},     {ShapeTrapezoidInCircle, 0}};
  for (const SlopeCase& k : cases) {
    flume = gagetest::DefaultFlume(GetParam());
    flume.Sections[ApproachSection].ShapeCode = k.shape;
    flume.Sections[ApproachSection].Z1 = 1.5f;
    flume.Sections[ApproachSection].Z3 = 2.5f;
    WallGageController& w = Open();
    EXPECT_FLOAT_EQ(w.State.GageSlope, k.expected) << k.shape;
    EXPECT_FLOAT_EQ(flume.WallGageSlope, k.expected) << k.shape;
    EXPECT_EQ(w.View.GageZTxt, FormatNumberTrimmed(k.expected, "###0.###"));
    EXPECT_EQ(w.View.SlopeOnCaption[0], "Gage on " + w.View.GageZTxt + ":1 slope");
  }
  // A stored slope wins over the section; a negative one typed is refused.
  flume = gagetest::DefaultFlume(GetParam());
  flume.WallGageSlope = 2;
  WallGageController& w = Open();
  EXPECT_FLOAT_EQ(w.State.GageSlope, 2);
  w.CommitSlopeBox("-1");
  EXPECT_FLOAT_EQ(flume.WallGageSlope, 2);
  EXPECT_EQ(w.View.GageZTxt, "2");
  // Text that reads as the slope in force shows that slope again.
  w.CommitSlopeBox(gagetest::S("2.000"));
  EXPECT_EQ(w.View.GageZTxt, "2");
  w.CommitSlopeBox("0");
  // Unreadable text reads as 0, the slope now in force: the box shows 0, not the text.
  w.CommitSlopeBox("-");
  EXPECT_EQ(w.View.GageZTxt, "0");
  w.CommitSlopeBox(gagetest::S("."));
  EXPECT_EQ(w.View.GageZTxt, "0");
  w.EnterPlotsTab();
  EXPECT_FALSE(w.View.SlopeOptionEnabled[0]);
  EXPECT_EQ(flume.WallGageMounting[0], 1);
  EXPECT_EQ(flume.WallGageMounting[1], 1);
}

TEST_P(WallGageControllerTest, TheFirstLabelledTickWrapsWithinItsInterval) {
  WallGageController& w = Open();
  w.ClickTickInterval(0, 3);  // every 5th tick
  std::vector<int> up, down;
  for (int i = 0; i < 5; ++i) {
    w.FirstLabelSpin(0, +1);
    up.push_back(flume.WallGageFirstLabelTick[0]);
  }
  EXPECT_EQ(up, (std::vector<int>{1, 2, 3, 4, 0}));
  for (int i = 0; i < 2; ++i) {
    w.FirstLabelSpin(0, -1);
    down.push_back(flume.WallGageFirstLabelTick[0]);
  }
  EXPECT_EQ(down, (std::vector<int>{4, 3}));

  // From every 10th tick at 7 to every 4th: reset; at 3: kept.
  w.ClickTickInterval(0, 4);
  flume.WallGageFirstLabelTick[0] = 7;
  w.ClickTickInterval(0, 2);
  EXPECT_EQ(flume.WallGageFirstLabelTick[0], 0);
  w.ClickTickInterval(0, 4);
  flume.WallGageFirstLabelTick[0] = 3;
  w.ClickTickInterval(0, 2);
  EXPECT_EQ(flume.WallGageFirstLabelTick[0], 3);
  EXPECT_EQ(w.State.TicksPerLabel[0], 4);
  EXPECT_TRUE(w.View.FirstLabelEnabled[0]);
  w.ClickTickInterval(0, 0);
  EXPECT_FALSE(w.View.FirstLabelEnabled[0]);
}

TEST_P(WallGageControllerTest, LabelSizeStaysBetweenAQuarterAndFour) {
  WallGageController& w = Open();
  w.CommitLabelSizeBox(1, "4");
  w.LabelSizeSpin(1, +1);
  EXPECT_EQ(w.View.LabelSizeTxt[1], "4");
  EXPECT_FLOAT_EQ(flume.WallGageLabelSizeFactor[1], 4);
  w.CommitLabelSizeBox(1, S("0.25"));
  w.LabelSizeSpin(1, -1);
  EXPECT_EQ(w.View.LabelSizeTxt[1], S("0.25"));
  w.CommitLabelSizeBox(1, "5");
  EXPECT_EQ(w.View.LabelSizeTxt[1], S("0.25"));
  w.LabelSizeSpin(1, +1);
  EXPECT_EQ(w.View.LabelSizeTxt[1], S("0.3"));
  EXPECT_FLOAT_EQ(flume.WallGageLabelSizeFactor[1], 0.3f);
}

TEST_P(WallGageControllerTest, DecimalsAreKeptBetweenZeroAndNine) {
  WallGageController& w = Open();
  w.CommitDecimalsBox(0, "12");
  EXPECT_EQ(flume.WallGageDecimals[0], kMaxGageDecimals);
  EXPECT_EQ(w.View.DecimalsTxt[0], "9");
  w.DecimalsSpin(0, +1);
  EXPECT_EQ(flume.WallGageDecimals[0], 9);
  w.CommitDecimalsBox(0, "0");
  w.DecimalsSpin(0, -1);  // the down spin stops at 0
  EXPECT_EQ(w.View.DecimalsTxt[0], "0");
  w.DecimalsSpin(0, +1);
  EXPECT_EQ(flume.WallGageDecimals[0], 1);
  refreshes.clear();
  w.CommitDecimalsBox(0, "1");
  EXPECT_TRUE(refreshes.empty());  // unchanged: no redraw
}

TEST_P(WallGageControllerTest, FlowLabelsForceEveryTickAndDisableTheInterval) {
  WallGageController& w = Open();
  w.ClickTickInterval(0, 2);
  w.FirstLabelSpin(0, +1);
  w.ClickLabelKind(1);
  EXPECT_EQ(flume.WallGageHeadLabelKind, 1);
  EXPECT_EQ(flume.WallGageLabelInterval[0], 0);
  EXPECT_EQ(w.View.TickIntervalIndex[0], 0);
  EXPECT_EQ(flume.WallGageFirstLabelTick[0], 0);
  EXPECT_FALSE(w.View.TickIntervalEnabled0);
  EXPECT_FALSE(w.View.FirstLabelEnabled[0]);
  w.ClickLabelKind(0);
  EXPECT_TRUE(w.View.TickIntervalEnabled0);
}

TEST_P(WallGageControllerTest, AMovableCrestForcesTheSillReference) {
  flume.CrestType = MovableCrest;
  flume.WallGageReference = 1;
  WallGageController& w = Open();
  EXPECT_EQ(flume.WallGageReference, 0);
  EXPECT_EQ(w.State.GageReference, 0);
  EXPECT_FALSE(w.View.ReferenceBottomEnabled);
  w.ClickReference(1);
  EXPECT_EQ(flume.WallGageReference, 0);

  flume.CrestType = StationaryCrest;
  w.Activate();
  EXPECT_TRUE(w.View.ReferenceBottomEnabled);
  w.State.HeadGridFilled = kTrue;
  w.State.GagePreviewValid = {kTrue, kTrue};
  w.ClickReference(1);
  EXPECT_EQ(flume.WallGageReference, 1);
  EXPECT_EQ(w.State.HeadGridFilled, kFalse);
  EXPECT_EQ(w.State.GagePreviewValid[1], kFalse);
}

TEST_P(WallGageControllerTest, StoredCodesOutsideTheirListsFallBackToTheirDefaults) {
  flume.WallGageLabelInterval = {7, -2};
  flume.WallGageMounting = {5, -1};
  flume.WallGageFirstLabelTick = {9, -3};
  flume.WallGageHeadLabelKind = 3;
  flume.WallGageReference = 2;
  flume.WallGageLabelSizeFactor = {0, 99};
  WallGageController& w = Open();
  EXPECT_EQ(flume.WallGageLabelInterval[0], 0);
  EXPECT_EQ(flume.WallGageLabelInterval[1], 0);
  EXPECT_EQ(w.State.TicksPerLabel[0], 1);
  EXPECT_EQ(flume.WallGageMounting[0], 0);
  EXPECT_EQ(flume.WallGageMounting[1], 0);
  EXPECT_EQ(flume.WallGageFirstLabelTick[0], 0);
  EXPECT_EQ(flume.WallGageFirstLabelTick[1], 0);
  EXPECT_EQ(w.View.LabelKindSelected, 0);
  EXPECT_EQ(flume.WallGageReference, 0);
  EXPECT_EQ(w.View.LabelSizeTxt[0], "1");
  EXPECT_FLOAT_EQ(flume.WallGageLabelSizeFactor[1], 1);
}

TEST_P(WallGageControllerTest, CloseMakesBothTablesComputeAgain) {
  WallGageController& w = Open();
  w.State.HeadTableValid = w.State.DischargeTableValid = kTrue;
  w.Close();
  EXPECT_EQ(w.State.HeadTableValid, kFalse);
  EXPECT_EQ(w.State.DischargeTableValid, kFalse);
}

TEST_P(WallGageControllerTest, AFailingSmartRangeChangesNothingAndTellsOnlyWhenAsked) {
  // A channel that the sill nearly fills: every head tops it, every end point is fatal.
  flume.ChannelDepth = 0.31f;
  WallGageController& w = Open();
  const float before = flume.WallGageHeadMax;
  test::ScriptedUserInterface ui;
  ASSERT_FALSE(w.ApplyGageSmartRange(0, true));
  EXPECT_EQ(ui.Messages(),
            (std::vector<std::string>{"The SmartRange routine was unsuccessful due to fatal hydraulic errors."}));
  EXPECT_FLOAT_EQ(flume.WallGageHeadMax, before);
  EXPECT_TRUE(w.View.HTxt[1].empty());
}

INSTANTIATE_TEST_SUITE_P(Separators, WallGageControllerTest, ::testing::Values('.', ','));

}  // namespace
