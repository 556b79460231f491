// A file may hold codes outside their tables (a later version may add some);
// the engine works on such a flume as on any other: an unknown tailwater
// method gives no tailwater, an unknown expansion style no expansion loss, an
// unknown shape a section of no size, and nothing reaches a table or a value
// that is not finite.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "hydraulics/RatingEngine.h"
#include "hydraulics/RatingFixtures.h"
#include "hydraulics/RatingTable.h"
#include "hydraulics/Tailwater.h"
#include "model/FlmFixtures.h"
#include "model/FlumeFile.h"

namespace trovalin {
namespace {

using ratingtest::DefaultFlume;
using ratingtest::ExpectFinite;
using ratingtest::Quiet;
using test::FlmFixturePath;
using test::KeptCodeFixture;
using test::KeptCodeFixtures;
using test::ReadBytes;

TEST(FileCodes, FlumesWithCodesOutsideTheirTablesRateWithoutFailing) {
  DefaultFlume();  // the tables
  const EngineContext quiet = Quiet();
  for (const KeptCodeFixture& k : KeptCodeFixtures()) {
    SCOPED_TRACE(std::string(k.fixture) + ", " + k.field);
    FlumeRecord flume = DecodeFlumeFile(ReadBytes(FlmFixturePath(k.fixture)), ComputeTailwaterDepth).Record;
    SilentUserInterface silent;
    const float y2 = ComputeTailwaterDepth(flume, flume.Qmax, silent);
    EXPECT_TRUE(std::isfinite(y2));
    if (std::string(k.field) == "TailwaterMethod") {
      EXPECT_EQ(y2, 0) << "an unknown method gives no tailwater";
    }

    for (float Q = 0.05f; Q <= 1.0f; Q += 0.19f) {
      HydraulicPoint p;
      EXPECT_NO_THROW(p = QtoH(flume, Q, quiet)) << "Q " << Q;
      ExpectFinite(p);
    }

    // HtoQ leaves a failure to its caller; the table takes it as a failed row.
    RatingValueList heads, discharges;
    ASSERT_TRUE(ListRatingValues(0.02f, 0.6f, 0.02f, heads));
    ASSERT_TRUE(ListRatingValues(0.05f, 1.0f, 0.05f, discharges));
    RatingRowList rows;
    ConditionFlags conditions{};
    EXPECT_NO_THROW(ComputeHeadRatingRows(flume, heads, rows, conditions, quiet));
    ASSERT_EQ(rows.Count(), heads.Count());
    for (const RatingRow& r : rows) ExpectFinite(r);
    RatingRowList byDischarge;
    EXPECT_NO_THROW(ComputeDischargeRatingRows(flume, discharges, byDischarge, conditions, quiet));
    ASSERT_EQ(byDischarge.Count(), discharges.Count());
    for (const RatingRow& r : byDischarge) ExpectFinite(r);
  }
}

}  // namespace
}  // namespace trovalin
