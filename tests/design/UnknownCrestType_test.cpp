// A flume file may store a crest type that is neither 1 nor 2. The reader
// takes it as a stationary crest, so that the engine, the design checks, the
// evaluation, the reviews and the drawings all work on one stationary flume:
// the one the same file describes with crest type 1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "design/DesignEvaluation.h"
#include "design/DesignFixtures.h"
#include "design/DesignReview.h"
#include "design/DesignReviewReport.h"
#include "editor/ProfileSketch.h"
#include "editor/SketchFixtures.h"
#include "hydraulics/Conditions.h"
#include "hydraulics/RatingEngine.h"
#include "hydraulics/RatingTable.h"
#include "hydraulics/Tailwater.h"
#include "model/FlmFixtures.h"
#include "model/FlumeFile.h"
#include "rating/RatingEquation.h"
#include "support/ScriptedUserInterface.h"

namespace trovalin {
namespace {

// v3_new_codes stores crest type 0 at offset 372 of its version-3 record.
constexpr std::size_t kCrestTypeInFile = 2 + 372;

FlumeRecord Read(std::vector<uint8_t> bytes, int16_t crestType) {
  test::PutI16(bytes, kCrestTypeInFile, crestType);
  return DecodeFlumeFile(bytes, ComputeTailwaterDepth).Record;
}

class UnknownCrestTypeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    designtest::UseTables();
    bytes = test::ReadBytes(test::FlmFixturePath("v3_new_codes"));
    ASSERT_EQ(test::I16At(bytes, kCrestTypeInFile), 0);
    flume = Read(bytes, 0);
  }
  std::vector<uint8_t> bytes;
  FlumeRecord flume;
};

TEST_F(UnknownCrestTypeTest, ReadsAsTheSameFileWithAStationaryCrest) {
  EXPECT_EQ(flume.CrestType, StationaryCrest);
  for (int16_t code : {-1, 3, 32767}) {
    SCOPED_TRACE(code);
    EXPECT_TRUE(Read(bytes, code) == Read(bytes, StationaryCrest));
  }
  EXPECT_EQ(Read(bytes, MovableCrest).CrestType, MovableCrest);
}

// Water above the channel at the gage raises 14 wherever a stationary crest
// is checked, and the freeboard is the channel's depth above that water.
TEST_F(UnknownCrestTypeTest, ChecksAndEvaluatesAsAStationaryCrest) {
  const EngineContext quiet = designtest::SilentContext();
  // A head 2 cm above the bank: H1 >= h1 puts H1 + p1 above the channel too.
  const float over = flume.ChannelDepth - flume.SillHeight + 0.02f;
  EXPECT_TRUE(HtoQ(flume, over, quiet).Conditions[CondChannelDepthExceeded] != 0);
  const float below = 0.5f * (flume.ChannelDepth - flume.SillHeight);
  EXPECT_FALSE(HtoQ(flume, below, quiet).Conditions[CondChannelDepthExceeded] != 0);

  const DesignEvaluationResult r = EvaluateDesign(flume, quiet, 0);
  const float hQmax = QtoH(flume, flume.Qmax, quiet).HeadAtGage;
  EXPECT_EQ(r.Evaluation.HeadQmax, hQmax);
  // Stationary: bank minus water level at the gage, h1 + p1 above the bed.
  EXPECT_FLOAT_EQ(r.Evaluation.ActualFreeboard, flume.ChannelDepth - hQmax - flume.SillHeight);

  DesignEvaluation e;
  CriteriaPassFlags flags{};
  std::string comment;
  const std::string brief = BuildBriefDesignReview(flume, e, flags, comment, quiet);
  EXPECT_NE(brief.find("Freeboard @ Qmax = " + LengthText(flume.ChannelDepth - hQmax - flume.SillHeight)),
            std::string::npos)
      << brief;
  FlumeRecord reviewed = flume;
  const std::string report = BuildDesignReviewReport(reviewed, quiet, 0);
  EXPECT_NE(report.find("Structure Type:  Stationary Crest"), std::string::npos);
}

// The range proposed for a table keeps the water at the gage inside the
// channel, so its rows compute and an equation fits them.
TEST_F(UnknownCrestTypeTest, ProposedRangeStaysInTheChannelAndFits) {
  const EngineContext quiet = designtest::SilentContext();
  float min = 0, max = 0, inc = 0;
  ASSERT_TRUE(SmartRange(flume, min, max, inc, 0, 30, false, quiet));
  EXPECT_LE(max + flume.SillHeight, flume.ChannelDepth);
  RatingRowList rows;
  ConditionFlags conditions{};
  Flag16 computed = 0;
  ComputeRatingTable(flume, 0, computed, min, max, inc, rows, conditions, quiet);
  ASSERT_GT(rows.Count(), 6);
  for (const RatingRow& row : rows) EXPECT_EQ(row.FatalFlag, 0) << row.HeadAtGage;
  test::ScriptedUserInterface ui;
  bool done = false;
  float K1 = 0, K2 = 0, u = 0;
  double r2 = 0;
  ASSERT_TRUE(FitRatingEquation(rows, done, K1, K2, u, r2, false, ui));
  EXPECT_NE(K1, 0);
  EXPECT_NE(u, 0);
}

// The profile shows a sill, and the pool at the gage h1 above its top.
TEST_F(UnknownCrestTypeTest, DrawsASill) {
  SketchSurfaceSizes surfaces;
  SketchWindow dims = MakeFlumeDimsSketch(&sketchtest::Measurer(), surfaces, sketchtest::Sizes());
  dims.CurrentFlume = &flume;
  DrawFlumeProfile(dims, flume);
  const SketchScene& sc = dims.Scene(PicProfile);
  EXPECT_EQ(sc.Caption({Part::Label2, 1}), "Sill Height");
  EXPECT_FALSE(sc.Visible({Part::MovableCrestRadius, 0}));
  const ProfileStations st = ComputeProfileStations(flume, sc);
  for (int p = 0; p < 2; ++p) {
    SCOPED_TRACE(p);
    const HydraulicPoint point = QtoH(flume, p == 0 ? flume.Qmax : flume.Qmin, designtest::SilentContext());
    ASSERT_FALSE(HasFatalErrors(point.Conditions));
    EXPECT_FALSE(sc.Visible({Part::MovingCrest, p}));
    EXPECT_NEAR(sc.Line({Part::WaterLine, 11 * p}).Y1 - st.yS, point.HeadAtGage, 1e-4);
  }
}

}  // namespace
}  // namespace trovalin
