#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "hydraulics/Conditions.h"
#include "hydraulics/Geometry.h"
#include "hydraulics/RatingEngine.h"
#include "hydraulics/RatingFixtures.h"
#include "hydraulics/RatingTable.h"
#include "model/Document.h"
#include "model/FlumeRecord.h"
#include "support/ScriptedUserInterface.h"

using namespace trovalin;
using namespace trovalin::ratingtest;

namespace {

constexpr const char* kHeadRangeText = "Please specify valid head range and increments";
constexpr const char* kDischargeRangeText = "Please specify valid discharge range and increments";
constexpr const char* kZeroDataText =
    "Discharge limits and/or tailwater data values are zero.  Please review by selecting "
    "'Flume Properties & Canal Data' from the 'Flume & Canal' menu.";
constexpr const char* kSmartRangeText = "The SmartRange routine was unsuccessful due to fatal hydraulic errors.";

EngineContext Shown(test::ScriptedUserInterface& ui) {
  EngineContext ctx = Quiet();
  ctx.ReportErrors = true;
  ctx.Host = &ui;
  return ctx;
}

// The nearly frictionless flume with a rectangular throat of width `b` and
// complete design data: Qmin as given, Qmax 1 m3/s, the tailwater 0.1 m at Qmin.
FlumeRecord IdealRectangularFlume(float b, float qmin, float tailwaterAtQmax) {
  FlumeRecord f = FrictionlessFlume(Rectangle(b));
  f.Qmin = qmin;
  f.Qmax = 1;
  f.TailwaterAtQmin = 0.1f;
  f.TailwaterAtQmax = tailwaterAtQmax;
  return f;
}

std::vector<std::string> BusyCaptions(const test::ScriptedUserInterface& ui) {
  std::vector<std::string> captions;
  for (const auto& e : ui.events)
    if (e.kind == test::ShownEvent::Busy) captions.push_back(e.text);
  return captions;
}

bool AllComputedValuesZero(const RatingRow& r) {
  return r.FroudeNumber == 0 && r.RequiredHeadLoss == 0 && r.HeadToLengthRatio == 0 && r.UpstreamEnergyHead == 0 &&
         r.UpstreamDepth == 0 && r.UpstreamVelocity == 0 && r.DischargeCoefficient == 0 &&
         r.VelocityCoefficient == 0 && r.MaxTailwaterHead == 0 && r.ModularLimit == 0 && r.TailwaterDepth == 0 &&
         r.TailwaterHead == 0 && r.SubmergenceRatio == 0;
}

// A table computed quietly from scratch.
struct QuietTable {
  RatingRowList rows;
  ConditionFlags conditions{};
  QuietTable(const FlumeRecord& flume, int16_t kind, float min, float max, float increment) {
    Flag16 computed = kFalse;
    ComputeRatingTable(flume, kind, computed, min, max, increment, rows, conditions, Quiet());
  }
};

// ---------------------------------------------------------------- the list of values

TEST(RatingValuesTest, AccumulatesInSinglePrecisionUpToTheCap) {
  RatingValueList v;
  // 31 additions of 0.1f reach 2.9999993, the 32nd would reach 3; the cap
  // Int(1.9 + 30) = 31 keeps 31 rows.
  ASSERT_TRUE(ListRatingValues(0, 3, 0.1f, v));
  ASSERT_EQ(v.Count(), 31);
  EXPECT_EQ(v(1), 0.0f);
  EXPECT_EQ(v(31), 2.9999993f);
  EXPECT_FLOAT_EQ(v(11), 1.0f);

  ASSERT_TRUE(ListRatingValues(0.1f, 0.35f, 0.1f, v));
  ASSERT_EQ(v.Count(), 4);
  EXPECT_EQ(v(1), 0.1f);
  EXPECT_EQ(v(2), 0.2f);
  EXPECT_EQ(v(3), 0.1f + 0.1f + 0.1f);
  EXPECT_EQ(v(4), 0.35f);

  ASSERT_TRUE(ListRatingValues(0.5f, 1.5f, 0.25f, v));  // exact binary steps end on max
  EXPECT_EQ(v.Count(), 5);
  EXPECT_EQ(v(5), 1.5f);

  ASSERT_TRUE(ListRatingValues(-0.2f, 0.1f, 0.5f, v));  // one step past max: min and max
  ASSERT_EQ(v.Count(), 2);
  EXPECT_EQ(v(2), 0.1f);
}

TEST(RatingValuesTest, RefusesRangesThatNeverEndOrMakeNoTable) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* why;
    float min, max, increment;
  };
  const Case cases[] = {
      {"max equal to min", 0.2f, 0.2f, 0.1f},
      {"max below min", 0.5f, 0.2f, 0.1f},
      {"max of 0", -1, 0, 0.1f},
      {"zero increment", 0, 1, 0},
      {"negative increment", 0, 1, -0.1f},
      {"increment below the float spacing", 1e6f, 1e6f + 128, 0.01f},
      {"more than 100000 rows", 0, 1000, 0.001f},
      {"infinite max", 0, inf, 1},
      {"not a number", nan, 1, 0.1f},
  };
  for (const Case& c : cases) {
    RatingValueList v;
    v.Add(7);
    EXPECT_FALSE(ListRatingValues(c.min, c.max, c.increment, v)) << c.why;
    EXPECT_EQ(v.Count(), 0) << c.why;
  }
  // The largest table allowed still lists.
  RatingValueList v;
  EXPECT_TRUE(ListRatingValues(1, 100000, 1, v));
  EXPECT_EQ(v.Count(), 100000);
  EXPECT_EQ(v(100000), 100000.0f);
}

// ---------------------------------------------------------------- whole tables

TEST(RatingTableTest, ComputedTableIsLeftAlone) {
  test::ScriptedUserInterface ui;
  RatingRowList rows(3);
  rows(2).Discharge = 4;
  ConditionFlags conditions{};
  conditions[5] = kTrue;
  Flag16 computed = kTrue;
  ComputeRatingTable(CompleteFlume(), HeadRatingTable, computed, 0.1f, 0.5f, 0.1f, rows, conditions, Shown(ui));
  EXPECT_EQ(rows.Count(), 3);
  EXPECT_EQ(rows(2).Discharge, 4);
  EXPECT_EQ(conditions[5], kTrue);
  EXPECT_TRUE(ui.events.empty());
}

TEST(RatingTableTest, InvalidRangeShowsItsMessageAndLeavesTheTableNotComputed) {
  struct Case {
    int16_t kind;
    float min, max, increment;
    const char* message;
  };
  const Case cases[] = {
      {HeadRatingTable, 0.3f, 0.3f, 0.1f, kHeadRangeText},
      {HeadRatingTable, 0.1f, 0.5f, 0, kHeadRangeText},
      {HeadRatingTable, 0.1f, 0.5f, -0.05f, kHeadRangeText},
      {DischargeRatingTable, 0, 0, 0.1f, kDischargeRangeText},
      {DischargeRatingTable, 0.1f, 1e7f, 1e-3f, kDischargeRangeText},
  };
  for (const Case& c : cases) {
    test::ScriptedUserInterface ui;
    RatingRowList rows(2);
    rows(1).HeadAtGage = 9;
    ConditionFlags conditions{};
    conditions[3] = kTrue;
    Flag16 computed = kFalse;
    ComputeRatingTable(CompleteFlume(), c.kind, computed, c.min, c.max, c.increment, rows, conditions, Shown(ui));
    // The old rows stay, but no window may show them as this range's table.
    EXPECT_EQ(computed, kFalse);
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{c.message});
    EXPECT_EQ(rows.Count(), 2);
    EXPECT_EQ(rows(1).HeadAtGage, 9);
    EXPECT_EQ(conditions[3], kTrue);
  }
}

TEST(RatingTableTest, HeadTableOfANearlyIdealFlumeFollowsTheWeirFormula) {
  test::ScriptedUserInterface ui;
  FlumeRecord flume = IdealRectangularFlume(1.2f, 0.1f, 0.3f);
  RatingRowList rows;
  ConditionFlags conditions{};
  conditions[1] = kTrue;  // cleared by the table
  Flag16 computed = kFalse;
  ComputeRatingTable(flume, HeadRatingTable, computed, 0.1f, 0.6f, 0.05f, rows, conditions, Shown(ui));
  EXPECT_EQ(computed, kTrue);
  ASSERT_EQ(rows.Count(), 11);
  EXPECT_TRUE(ui.Messages().empty());
  for (int i = 1; i <= rows.Count(); ++i) {
    const RatingRow& r = rows(i);
    SCOPED_TRACE(r.HeadAtGage);
    const double h = r.HeadAtGage;
    EXPECT_NEAR(r.Discharge / (1.7045 * 1.2 * std::pow(h, 1.5)), 1.0, 3e-4);
    EXPECT_NEAR(r.DischargeCoefficient, 1.0, 3e-4);
    EXPECT_FLOAT_EQ(r.UpstreamDepth, r.HeadAtGage + 1);
    EXPECT_FLOAT_EQ(r.HeadToLengthRatio, r.UpstreamEnergyHead / 1e-5f);
    EXPECT_FLOAT_EQ(r.TailwaterHead, r.TailwaterDepth - 1);
    EXPECT_FLOAT_EQ(r.MaxTailwaterHead, HtoQ(flume, r.HeadAtGage, Quiet()).MaxTailwaterDepth - 1);
    EXPECT_GT(r.ModularLimit, 0.5f);
    EXPECT_EQ(r.WarningFlag, kTrue);  // a throat this short is far too short for its heads
    EXPECT_EQ(r.FatalFlag, kFalse);
    ExpectFinite(r);
  }
  EXPECT_FLOAT_EQ(rows(1).HeadAtGage, 0.1f);
  EXPECT_EQ(rows(11).HeadAtGage, 0.6f);
  // The table's conditions are those of its rows, and only those.
  for (int code = 1; code <= 24; ++code) {
    bool anyRow = false;
    for (const RatingRow& r : rows) anyRow = anyRow || r.Conditions[code] != 0;
    EXPECT_EQ(conditions[code] != 0, anyRow) << code;
  }
  EXPECT_EQ(conditions[CondHeadLengthRatioHigh], kTrue);
}

TEST(RatingTableTest, ProgressCaptionCountsThePointsAndZeroDataIsToldOnce) {
  test::ScriptedUserInterface ui;
  FlumeRecord flume = DefaultFlume();  // no tailwater levels yet
  RatingRowList rows;
  ConditionFlags conditions{};
  Flag16 computed = kFalse;
  ComputeRatingTable(flume, DischargeRatingTable, computed, 0.1f, 0.4f, 0.1f, rows, conditions, Shown(ui));
  ASSERT_EQ(rows.Count(), 4);
  EXPECT_EQ(ui.Messages(), std::vector<std::string>{kZeroDataText});
  EXPECT_EQ(BusyCaptions(ui), (std::vector<std::string>{"Computing...1 of 4", "Computing...2 of 4",
                                                        "Computing...3 of 4", "Computing...4 of 4"}));
  EXPECT_EQ(ui.events.back().kind, test::ShownEvent::BusyEnd);
  EXPECT_FALSE(ui.IsBusy());
  // The data message comes before any point is computed.
  EXPECT_EQ(ui.events.front().kind, test::ShownEvent::Message);
}

TEST(RatingTableTest, BlockedRowsKeepTheirHeadFlagsAndConditionsOnly) {
  test::ScriptedUserInterface ui;
  const FlumeRecord flume = CompleteFlume();  // 1 m deep channel over a 0.3 m sill
  RatingRowList rows;
  ConditionFlags conditions{};
  Flag16 computed = kFalse;
  ComputeRatingTable(flume, HeadRatingTable, computed, 0.2f, 0.9f, 0.1f, rows, conditions, Shown(ui));
  ASSERT_EQ(rows.Count(), 8);
  int blocked = 0;
  for (int i = 1; i <= rows.Count(); ++i) {
    const RatingRow& r = rows(i);
    SCOPED_TRACE(r.HeadAtGage);
    EXPECT_FLOAT_EQ(r.HeadAtGage, 0.2f + 0.1f * (i - 1));
    if (r.HeadAtGage + flume.SillHeight > flume.ChannelDepth) {
      ++blocked;
      EXPECT_EQ(r.Discharge, 0);
      EXPECT_TRUE(AllComputedValuesZero(r));
      EXPECT_EQ(r.Conditions[CondChannelDepthExceeded], kTrue);
      EXPECT_EQ(r.FatalFlag, kTrue);
    } else {
      EXPECT_GT(r.Discharge, 0);
      EXPECT_FLOAT_EQ(r.UpstreamDepth, r.HeadAtGage + flume.SillHeight);
      EXPECT_GE(r.DischargeCoefficient, 0.9f);
      EXPECT_LE(r.DischargeCoefficient, 1.0f);
    }
    EXPECT_EQ(r.FatalFlag != 0, HasFatalErrors(r.Conditions));
    EXPECT_EQ(r.WarningFlag != 0, HasWarnings(r.Conditions));
  }
  EXPECT_EQ(blocked, 2);  // 0.8 and 0.9 m overtop the channel
  EXPECT_EQ(conditions[CondChannelDepthExceeded], kTrue);
}

TEST(RatingTableTest, RowsAboveTheBrimOfAMovableCrestAreFatalAndSayWhy) {
  // The gate holds the water 0.2 m above the channel's brim: every point is
  // computed without a condition of its own, yet none is a result.
  FlumeRecord flume = CompleteFlume();
  flume.CrestType = MovableCrest;
  flume.ChannelDepth = 1.0f;
  flume.OperatingDepth = 1.2f;
  flume.SillRadius = 0.2f;
  for (int16_t kind : {HeadRatingTable, DischargeRatingTable}) {
    SCOPED_TRACE(kind);
    const QuietTable table(flume, kind, 0.1f, 0.4f, 0.1f);
    const RatingRowList& rows = table.rows;
    ASSERT_EQ(rows.Count(), 4);
    for (int i = 1; i <= rows.Count(); ++i) {
      const RatingRow& r = rows(i);
      const float value = 0.1f * i;
      EXPECT_FLOAT_EQ(kind == HeadRatingTable ? r.HeadAtGage : r.Discharge, value);
      EXPECT_EQ(kind == HeadRatingTable ? r.Discharge : r.HeadAtGage, 0);
      EXPECT_TRUE(AllComputedValuesZero(r));
      EXPECT_EQ(r.FatalFlag, kTrue);
      EXPECT_EQ(r.Conditions[CondChannelDepthExceeded], kTrue);
      std::string text, heading;
      int16_t lines = 0;
      BuildWarningText(static_cast<int16_t>(i), rows, table.conditions, text, heading, lines, Quiet());
      EXPECT_EQ(heading, "Warning messages for this row");
      EXPECT_NE(text.find("14 - "), std::string::npos) << text;
    }
    EXPECT_EQ(table.conditions[CondChannelDepthExceeded], kTrue);
  }
  // Lowered below the brim, the same gate gives results again.
  flume.OperatingDepth = 0.95f;
  const QuietTable lowered(flume, HeadRatingTable, 0.1f, 0.4f, 0.1f);
  ASSERT_EQ(lowered.rows.Count(), 4);
  EXPECT_GT(lowered.rows(1).Discharge, 0);
  EXPECT_EQ(lowered.rows(1).Conditions[CondChannelDepthExceeded], kFalse);
}

TEST(RatingTableTest, ThroatOfAlmostNoLengthGivesNoInfiniteRatio) {
  // The smallest positive float as control length: H1 / L lies beyond the
  // float range, so the rows are failed solutions that keep their value.
  FlumeRecord flume = CompleteFlume();
  flume.ControlLength = std::numeric_limits<float>::denorm_min();
  for (int16_t kind : {HeadRatingTable, DischargeRatingTable}) {
    SCOPED_TRACE(kind);
    const QuietTable table(flume, kind, 0.1f, 0.5f, 0.1f);
    const RatingRowList& rows = table.rows;
    ASSERT_EQ(rows.Count(), 5);
    for (int i = 1; i <= rows.Count(); ++i) {
      const RatingRow& r = rows(i);
      ExpectFinite(r);
      EXPECT_FLOAT_EQ(kind == HeadRatingTable ? r.HeadAtGage : r.Discharge, 0.1f * i);
      EXPECT_EQ(r.Conditions[CondSolutionFailed], kTrue);
      EXPECT_EQ(r.FatalFlag, kTrue);
      EXPECT_TRUE(AllComputedValuesZero(r));
    }
    EXPECT_EQ(table.conditions[CondSolutionFailed], kTrue);
  }
  // A short throat whose ratio a float holds keeps its values.
  flume.ControlLength = 1e-30f;
  const QuietTable shortThroat(flume, HeadRatingTable, 0.1f, 0.2f, 0.1f);
  ASSERT_EQ(shortThroat.rows.Count(), 2);
  const RatingRow& first = shortThroat.rows(1);
  EXPECT_EQ(first.Conditions[CondSolutionFailed], kFalse);
  EXPECT_NEAR(first.HeadToLengthRatio, first.UpstreamEnergyHead / 1e-30, 1e24);
}

TEST(RatingTableTest, DischargeTableOfANearlyIdealFlumeGivesTheWeirHeads) {
  test::ScriptedUserInterface ui;
  FlumeRecord flume = IdealRectangularFlume(0.8f, 0.05f, 0.3f);
  RatingRowList rows;
  ConditionFlags conditions{};
  Flag16 computed = kFalse;
  ComputeRatingTable(flume, DischargeRatingTable, computed, 0.05f, 1.0f, 0.05f, rows, conditions, Shown(ui));
  ASSERT_EQ(rows.Count(), 20);
  for (const RatingRow& r : rows) {
    SCOPED_TRACE(r.Discharge);
    const CriticalState s = RectangleFromHead(0.8, std::pow(r.Discharge / (1.7045 * 0.8), 2.0 / 3.0));
    EXPECT_NEAR(r.HeadAtGage / s.H, 1.0, 3e-4);
    // Cd compares with critical flow at the head without loss and alpha 1: ideal here.
    EXPECT_NEAR(r.DischargeCoefficient, 1.0, 3e-4);
    ExpectFinite(r);
  }
  EXPECT_FLOAT_EQ(rows(1).Discharge, 0.05f);
  EXPECT_EQ(rows(20).Discharge, 1.0f);
}

// A wide U-shaped throat behind an approach of a sill in a circle: at 0.5 m3/s
// the frictionless first pass finds the approach area too small for critical
// flow, so there is no ideal discharge to compare with. The row is still a
// result, its Cd 0 (shown as "---").
TEST(RatingTableTest, ADischargeRowWithoutAnIdealDischargeKeepsItsValuesWithCdZero) {
  FlumeRecord flume = CompleteFlume();
  flume.Sections[ControlSection] =
      test::Section(ShapeUShaped, 2.83302f, 2.39445f, 2.31185f, 3.97842f, 3.16649f, 1.05019f, 0.3102f, 0.366904f);
  flume.Sections[ApproachSection] =
      test::Section(ShapeSillInCircle, 0.596981f, 2.56036f, 1.32102f, 1.94702f, 1.23728f, 0.302486f, 0.937347f, 0.938348f);
  flume.SillHeight = 0.104011f;
  flume.ControlLength = 4.541f;
  flume.ChannelDepth = 3.10652f;
  RatingValueList discharges;
  discharges.Add(0.5f);
  RatingRowList rows;
  ConditionFlags conditions{};
  ComputeDischargeRatingRows(flume, discharges, rows, conditions, Quiet());
  ASSERT_EQ(rows.Count(), 1);
  const RatingRow& r = rows(1);
  EXPECT_EQ(r.FatalFlag, kFalse);
  EXPECT_EQ(r.Conditions[CondSolutionFailed], kFalse);
  EXPECT_GT(r.HeadAtGage, 0.3f);
  EXPECT_GT(r.UpstreamEnergyHead, r.HeadAtGage);
  EXPECT_EQ(r.DischargeCoefficient, 0.0f);
}

TEST(RatingTableTest, DischargeTableOfTheDefaultFlumeHasRealisticCoefficients) {
  test::ScriptedUserInterface ui;
  RatingRowList rows;
  ConditionFlags conditions{};
  Flag16 computed = kFalse;
  const FlumeRecord flume = CompleteFlume();
  ComputeRatingTable(flume, DischargeRatingTable, computed, 0.1f, 2.0f, 0.1f, rows, conditions, Shown(ui));
  ASSERT_EQ(rows.Count(), 20);
  int blocked = 0;
  for (const RatingRow& r : rows) {
    SCOPED_TRACE(r.Discharge);
    if (r.HeadAtGage == 0) {
      // A blocked row of a discharge table keeps its discharge and flags only.
      EXPECT_TRUE(AllComputedValuesZero(r));
      EXPECT_EQ(r.FatalFlag, kTrue);
      EXPECT_GT(r.Discharge, 0);
      ++blocked;
      continue;
    }
    EXPECT_GT(r.DischargeCoefficient, 0.9f);
    EXPECT_LT(r.DischargeCoefficient, 1.0f);
    // The head of the row gives back its discharge.
    EXPECT_NEAR(HtoQ(flume, r.HeadAtGage, Quiet()).Discharge / r.Discharge, 1.0, 5e-4);
  }
  EXPECT_GT(blocked, 0);  // the largest discharges overtop the 1 m channel
  EXPECT_LT(blocked, 8);
}

TEST(RatingTableTest, HeadRowsOfMeasuredHeadsFailingPointsCountAsFailedSolutions) {
  // The measured-data window hands its own heads; one of them meets a flume
  // whose arithmetic cannot be done (an approach without width).
  test::ScriptedUserInterface ui;
  FlumeRecord flume = CompleteFlume();
  flume.Sections[ApproachSection] = Rectangle(0);
  RatingValueList heads;
  heads.Add(0.2f);
  heads.Add(0.4f);
  RatingRowList rows(1);  // shorter than the heads: grown
  ConditionFlags conditions{};
  ComputeHeadRatingRows(flume, heads, rows, conditions, Shown(ui));
  ASSERT_EQ(rows.Count(), 2);
  for (const RatingRow& r : rows) {
    EXPECT_EQ(r.Conditions[CondSolutionFailed], kTrue);
    EXPECT_EQ(r.FatalFlag, kTrue);
    EXPECT_TRUE(AllComputedValuesZero(r));
  }
  EXPECT_EQ(rows(2).HeadAtGage, 0.4f);
  EXPECT_EQ(conditions[CondSolutionFailed], kTrue);
}

TEST(RatingTableTest, CurrentFlumeIsTheDefaultSubject) {
  Document().CurrentFlume = IdealRectangularFlume(1, 0.1f, 0.2f);
  RatingRowList rows;
  ConditionFlags conditions{};
  Flag16 computed = kFalse;
  ComputeRatingTable(HeadRatingTable, computed, 0.3f, 0.3f + 0.3f, 0.3f, rows, conditions);
  ASSERT_EQ(rows.Count(), 2);
  EXPECT_NEAR(rows(2).Discharge / (1.7045 * std::pow(0.6, 1.5)), 1.0, 3e-4);
  Document().CurrentFlume = FlumeRecord{};
}

// ---------------------------------------------------------------- SmartRange

// A default flume with a 1 m throat in a channel deep enough for every head
// up to H1/L = 0.7.
FlumeRecord MetreThroatFlume() {
  FlumeRecord f = CompleteFlume();
  f.ControlLength = 1;
  f.ChannelDepth = 3;
  return f;
}

TEST(SmartRangeTest, HeadRangeOfAMetreThroatInMetres) {
  // Step Int(100 x 0.63 / 30) = 2 hundredths; 0.06 is raised to the first
  // multiple at or above 0.07, and 0.72 lowered to 0.70.
  test::ScriptedUserInterface ui;
  float min = 0, max = 0, increment = 0;
  EXPECT_TRUE(SmartRange(MetreThroatFlume(), min, max, increment, 0, 30, true, Shown(ui)));
  EXPECT_FLOAT_EQ(min, 0.08f);
  EXPECT_FLOAT_EQ(max, 0.70f);
  EXPECT_FLOAT_EQ(increment, 0.02f);
  EXPECT_TRUE(ui.Messages().empty());
}

TEST(SmartRangeTest, HeadRangeInFeetIsRoundedInFeet) {
  // In feet the heads 0.07 and 0.7 m are 0.2297 and 2.2966 ft; Int(100 x
  // 2.0669 / 30) = 6 hundredths rounds nicely to 0.05 ft; 0.20 ft is raised to
  // 0.25 ft and 2.30 ft lowered to 2.25 ft.
  test::ScriptedUserInterface ui;
  EngineContext ctx = Shown(ui);
  ctx.LengthFactor = 3.2808399f;
  float min = 0, max = 0, increment = 0;
  EXPECT_TRUE(SmartRange(MetreThroatFlume(), min, max, increment, 0, 30, true, ctx));
  EXPECT_NEAR(min * ctx.LengthFactor, 0.25, 1e-5);
  EXPECT_NEAR(max * ctx.LengthFactor, 2.25, 1e-5);
  EXPECT_NEAR(increment * ctx.LengthFactor, 0.05, 1e-6);
}

TEST(SmartRangeTest, DischargeRangeEndsAtTheFirstDischargesInsideTheHeadLimits) {
  const FlumeRecord flume = MetreThroatFlume();
  for (float dischargeFactor : {1.0f, 35.314667f}) {  // m3/s and ft3/s
    SCOPED_TRACE(dischargeFactor);
    test::ScriptedUserInterface ui;
    EngineContext ctx = Shown(ui);
    ctx.DischargeFactor = dischargeFactor;
    float min = 0, max = 0, increment = 0;
    ASSERT_TRUE(SmartRange(flume, min, max, increment, 1, 30, true, ctx));
    // A nice step of about a thirtieth of the range, in display units.
    const double step = increment * dischargeFactor;
    const double mantissa = step / std::pow(10.0, std::floor(std::log10(step) + 1e-9));
    EXPECT_TRUE(std::fabs(mantissa - 1) < 1e-4 || std::fabs(mantissa - 2) < 1e-4 || std::fabs(mantissa - 5) < 1e-4)
        << step;
    const double intervals = (max - min) / increment;
    EXPECT_GT(intervals, 12);
    EXPECT_LT(intervals, 70);
    // Ends on multiples of the step, the first ones whose heads lie inside 0.07 .. 0.7 m.
    EXPECT_NEAR(std::remainder(min * dischargeFactor, step), 0, 1e-3 * step);
    EXPECT_NEAR(std::remainder(max * dischargeFactor, step), 0, 1e-3 * step);
    const EngineContext quiet = Quiet();
    EXPECT_GE(QtoH(flume, min, quiet).HeadAtGage, 0.07f);
    EXPECT_LT(QtoH(flume, min - increment, quiet).HeadAtGage, 0.07f);
    EXPECT_LE(QtoH(flume, max, quiet).HeadAtGage, 0.7f);
    EXPECT_GT(QtoH(flume, max + increment, quiet).HeadAtGage, 0.7f);
  }
}

TEST(SmartRangeTest, AShortThroatStepsByAtLeastOneHundredth) {
  // A 5 cm throat: heads 0.0035 to 0.035 m give Int(100 x 0.0315 / 30) = 0
  // hundredths, and the step is one hundredth rather than none.
  FlumeRecord flume = MetreThroatFlume();
  flume.ControlLength = 0.05f;
  float min = 0, max = 0, increment = 0;
  SmartRange(flume, min, max, increment, 0, 30, false, Quiet());
  EXPECT_FLOAT_EQ(increment, 0.01f);
  EXPECT_TRUE(std::isfinite(min) && std::isfinite(max)) << min << " " << max;
}

TEST(SmartRangeTest, FatalFlumeFailsWithTheMessageWhenAskedTo) {
  FlumeRecord flume = MetreThroatFlume();
  flume.CrestType = MovableCrest;
  flume.SillRadius = 0.5f;
  flume.OperatingDepth = 0.6f;  // below 1.5 radii: every point is fatal
  struct Case {
    int16_t kind;
    bool showMessage;
    bool writes;
  };
  const Case cases[] = {{0, true, true}, {0, false, true}, {1, true, false}, {1, false, false}, {2, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " message " << c.showMessage);
    test::ScriptedUserInterface ui;
    float min = -1, max = -1, increment = -1;
    EXPECT_FALSE(SmartRange(flume, min, max, increment, c.kind, 30, c.showMessage, Shown(ui)));
    if (c.showMessage) {
      ASSERT_EQ(ui.Messages(), std::vector<std::string>{kSmartRangeText});
      EXPECT_EQ(ui.events[0].icon, MessageIcon::Information);
    } else {
      EXPECT_TRUE(ui.events.empty());
    }
    if (c.writes) {
      EXPECT_GT(min, max);  // the ends passed each other
      EXPECT_FLOAT_EQ(increment, 0.02f);
    } else {
      EXPECT_EQ(min, -1);
      EXPECT_EQ(max, -1);
      EXPECT_EQ(increment, -1);
    }
  }
  // No intervals, no step: a failure, not a division by zero.
  float min = 0, max = 0, increment = 0;
  EXPECT_FALSE(SmartRange(MetreThroatFlume(), min, max, increment, 0, 0, false, Quiet()));
}

// ---------------------------------------------------------------- AutoAdjustLengths

// A nearly ideal flume with a 1 m rectangular throat on a 0.5 m sill in a 3 m
// wide approach, whose design discharges have the energy heads H1min, H1max.
FlumeRecord LengthFlume(double H1min, double H1max) {
  FlumeRecord f = FrictionlessFlume(Rectangle(1));
  f.SillHeight = 0.5f;
  f.Sections[ApproachSection] = Rectangle(3);
  f.Qmin = static_cast<float>(RectangleFromHead(1, H1min).Q);
  f.Qmax = static_cast<float>(RectangleFromHead(1, H1max).Q);
  return f;
}

TEST(AutoAdjustLengthsTest, ControlLengthPutsTheMeanHeadAtAThirdOfIt) {
  // (0.1 + 0.3) / 2 / 0.385 = 0.5195, two digits: 0.52 m.
  FlumeRecord flume = LengthFlume(0.1, 0.3);
  AutoAdjustLengths(flume, Quiet());
  EXPECT_FLOAT_EQ(flume.ControlLength, 0.52f);

  // (0.1 + 0.333) / 2 / 0.385 = 0.5623 -> 0.56 m; the largest contraction is
  // the side one, (3 - 1) / 2 = 1 m, so the converging length is 3 m; the
  // approach length is H1max = 0.333 m rounded up to the step: 0.34 m.
  flume = LengthFlume(0.1, 0.333);
  AutoAdjustLengths(flume, Quiet());
  EXPECT_FLOAT_EQ(flume.ControlLength, 0.56f);
  EXPECT_FLOAT_EQ(flume.ConvergingLength, 3.0f);
  EXPECT_FLOAT_EQ(flume.ApproachLength, 0.34f);

  // In feet: 0.5195 m = 1.704 ft -> 1.7 ft.
  EngineContext feet = Quiet();
  feet.LengthFactor = 3.2808399f;
  flume = LengthFlume(0.1, 0.3);
  AutoAdjustLengths(flume, feet);
  EXPECT_NEAR(flume.ControlLength * feet.LengthFactor, 1.7, 1e-5);
}

TEST(AutoAdjustLengthsTest, ThroatWithoutSillIsAtLeastAsLongAsItIsWide) {
  FlumeRecord flume = LengthFlume(0.1, 0.3);
  flume.SillHeight = 0;
  AutoAdjustLengths(flume, Quiet());
  EXPECT_FLOAT_EQ(flume.ControlLength, 1.0f);
}

TEST(AutoAdjustLengthsTest, WithoutDischargesOnlyTheTransitionsAreSet) {
  // Default flume, Qmin 0: L stays 2 m (step 0.1 m); the contractions at the
  // sill are all 0.3 m, so Lb = 0.9 m; the approach length is one step.
  FlumeRecord flume = DefaultFlume();
  flume.Qmin = 0;
  flume.ConvergingLength = 5;
  flume.ApproachLength = 7;
  AutoAdjustLengths(flume, Quiet());
  EXPECT_FLOAT_EQ(flume.ControlLength, 2.0f);
  EXPECT_FLOAT_EQ(flume.ConvergingLength, 0.9f);
  EXPECT_FLOAT_EQ(flume.ApproachLength, 0.1f);

  flume = DefaultFlume();
  flume.Qmax = 0;
  flume.CrestType = MovableCrest;
  flume.SillHeight = 0.4f;
  AutoAdjustLengths(flume, Quiet());
  EXPECT_FLOAT_EQ(flume.SillRadius, 0.44f);
  EXPECT_FLOAT_EQ(flume.ConvergingLength, 0.9f);  // untouched
}

TEST(AutoAdjustLengthsTest, BrokenFlumeEndsQuietly) {
  test::ScriptedUserInterface ui;
  FlumeRecord flume = DefaultFlume();
  flume.Sections[ApproachSection] = Rectangle(0);
  EngineContext ctx = Shown(ui);
  ctx.ReportErrors = false;
  AutoAdjustLengths(flume, ctx);
  EXPECT_TRUE(ui.events.empty());
  EXPECT_TRUE(std::isfinite(flume.ControlLength));
  EXPECT_TRUE(std::isfinite(flume.ApproachLength));
  EXPECT_TRUE(std::isfinite(flume.ConvergingLength));
}

// ---------------------------------------------------------------- sweep

TEST(RatingTableSweepTest, RandomFlumesGiveFiniteRowsWithConsistentFlags) {
  std::mt19937 rng(7031);
  for (int shape = kFirstShape; shape <= kLastShape; ++shape) {
    for (int n = 0; n < 12; ++n) {
      const FlumeRecord flume = RandomFlume(rng, shape);
      for (int16_t kind : {HeadRatingTable, DischargeRatingTable}) {
        SCOPED_TRACE(testing::Message() << "shape " << shape << " flume " << n << " kind " << kind);
        const float max = kind == HeadRatingTable ? Uniform(rng, 0.05f, 2) : Uniform(rng, 0.05f, 5);
        RatingRowList rows;
        ConditionFlags conditions{};
        Flag16 computed = kFalse;
        ComputeRatingTable(flume, kind, computed, max / 10, max, max / 10, rows, conditions, Quiet());
        EXPECT_EQ(computed, kTrue);
        ASSERT_EQ(rows.Count(), 10);
        for (const RatingRow& r : rows) {
          ExpectFinite(r);
          EXPECT_EQ(r.FatalFlag != 0, HasFatalErrors(r.Conditions));
          EXPECT_EQ(r.WarningFlag != 0, HasWarnings(r.Conditions));
          for (int code = 1; code <= 24; ++code) {
            if (r.Conditions[code] != 0) {
              EXPECT_NE(conditions[code], 0);
            }
          }
        }
      }
    }
  }
}

}  // namespace
