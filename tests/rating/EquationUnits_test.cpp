// The rating equation is fitted in the display units, yet it describes one
// flume: fitted in feet or millimetres and converted back, it is the equation
// fitted in metres. With Q = K1 (h + K2)^u in metres, the same relation in a
// length unit of l per metre and a discharge unit of q per m3/s is
// Q' = q K1 l^-u (h' + l K2)^u: K2' = l K2, u' = u, K1' = q K1 / l^u.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "hydraulics/RatingFixtures.h"
#include "hydraulics/RatingTable.h"
#include "model/GlobalTables.h"
#include "model/Units.h"
#include "rating/RatingEquation.h"
#include "rating/RatingTestSupport.h"
#include "support/ScriptedUserInterface.h"

namespace trovalin {
namespace {

struct UnitChoice {
  const char* name;
  int16_t length, discharge;
};
const UnitChoice kUnits[] = {{"m, m3/s", 0, 0}, {"ft, cfs", 1, 2}, {"mm, L/s", 2, 1}, {"in, gpm", 3, 3},
                             {"cm, m3/s", 4, 0}};

// An equation fitted in the units in force, taken back to metres and m3/s.
struct MetricFit {
  double K1 = 0, K2 = 0, u = 0, r2 = 0;
};
MetricFit FitInUnits(const RatingRowList& rows, const UnitChoice& units) {
  ratingtest::UseTables('.', units.length, units.discharge);
  test::ScriptedUserInterface ui;
  bool done = false;
  float K1 = 0, K2 = 0, u = 0;
  double r2 = 0;
  EXPECT_TRUE(FitRatingEquation(rows, done, K1, K2, u, r2, false, ui));
  EXPECT_TRUE(ui.Messages().empty());
  const double l = Units().LengthFactor, q = Units().DischargeFactor;
  ratingtest::UseTables('.');
  return {K1 * std::pow(l, static_cast<double>(u)) / q, K2 / l, u, r2};
}

// Rows of an exact power law: the fit finds its offset in any unit.
TEST(EquationUnitsTest, AnExactPowerLawIsFoundInEveryUnit) {
  struct Law {
    double K1, K2, u;
  };
  // Offsets of about a millimetre, as real flumes fit, and one of centimetres.
  const Law laws[] = {{1.71, -0.0013, 1.524}, {0.92, 0.0021, 1.61}, {2.4, -0.012, 2.3}};
  for (const Law& law : laws) {
    RatingRowList rows;
    for (int i = 3; i <= 45; ++i) {
      const float h = static_cast<float>(i) / 100;
      rows.Add(ratingtest::Row(h, static_cast<float>(law.K1 * std::pow(h + law.K2, law.u))));
    }
    for (const UnitChoice& units : kUnits) {
      SCOPED_TRACE(std::string(units.name) + ", K2 " + std::to_string(law.K2));
      const MetricFit fit = FitInUnits(rows, units);
      // The search ends where 1 - r^2 changes by less than 1e-7 between its
      // trials, which near the minimum leaves K2 within a tenth of an offset
      // this small; K1 and u follow it.
      EXPECT_NEAR(fit.K2, law.K2, 0.1 * std::fabs(law.K2));
      EXPECT_NEAR(fit.u, law.u, 5e-3 * law.u);
      EXPECT_NEAR(fit.K1, law.K1, 1e-2 * law.K1);
      EXPECT_GT(fit.r2, 0.999999);
    }
  }
}

// A rectangular throat's computed table: one equation, whatever the units.
TEST(EquationUnitsTest, OneFlumeFitsOneEquationInEveryUnit) {
  FlumeRecord flume = ratingtest::DefaultFlume();
  flume.Sections[ApproachSection] = test::Rectangle(1);
  flume.Sections[ControlSection] = test::Rectangle(0.5f);
  flume.Sections[TailwaterSection] = test::Rectangle(1);
  flume.SillHeight = 0.15f;
  flume.ControlLength = 1;
  ratingtest::UseTables('.');
  float min = 0, max = 0, inc = 0;
  ASSERT_TRUE(SmartRange(flume, min, max, inc, 0, 30, false, ratingtest::Quiet()));
  RatingRowList rows;
  ConditionFlags conditions{};
  Flag16 computed = 0;
  ComputeRatingTable(flume, 0, computed, min, max, inc, rows, conditions, ratingtest::Quiet());
  ASSERT_GT(rows.Count(), 20);

  const MetricFit metres = FitInUnits(rows, kUnits[0]);
  EXPECT_LT(metres.K2, 0) << "a rectangular throat fits a small negative offset";
  for (const UnitChoice& units : kUnits) {
    SCOPED_TRACE(units.name);
    const MetricFit fit = FitInUnits(rows, units);
    EXPECT_NEAR(fit.K2, metres.K2, 2e-5);
    EXPECT_NEAR(fit.u, metres.u, 1e-3 * metres.u);
    EXPECT_NEAR(fit.r2, metres.r2, 1e-7);
    // The two equations give the same discharges to 0.05 % over the table.
    for (const RatingRow& r : rows) {
      const double h = r.HeadAtGage;
      const double q = fit.K1 * std::pow(h + fit.K2, fit.u), qm = metres.K1 * std::pow(h + metres.K2, metres.u);
      EXPECT_NEAR(q, qm, 5e-4 * qm) << h;
    }
  }
}

}  // namespace
}  // namespace trovalin
