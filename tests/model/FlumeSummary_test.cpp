// The open dialog's flume summary: texts in the units saved with the flume.
#include "model/FlumeSummary.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <optional>

#include "hydraulics/Tailwater.h"
#include "model/GlobalTables.h"
#include "model/Units.h"

namespace trovalin {
namespace {

// Every test starts from the '.' separator and unit codes 0, which are the factor-1 entries of
// each table. TearDown puts '.' back because some tests switch the global tables to ','.
class FlumeSummaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitGlobalTables('.');
    SetUnitFactors(0, 0, 0);
  }
  void TearDown() override { InitGlobalTables('.'); }
};

// A flume drawn in feet: a 3 ft rectangular approach, a 2 ft circle as the
// control, a V-shaped tailwater whose D1 is 1 ft, a 0.5 ft sill and 1 to 10 cfs.
FlumeRecord FeetFlume() {
  // The record stores metres and m³/s, while the unit codes say how to show it: length code 1 and
  // discharge code 2 use the feet and cfs factors, 3.2808399 and 35.314667. For example, 0.9144 m
  // × 3.2808399 = 3 ft.
  FlumeRecord f;
  f.FlumeName = "D:\\Flumes\\Feet.Flm";
  f.Revision = 4;
  f.Description = "Flume drawn in feet";
  f.LengthUnitCode = 1;
  f.DischargeUnitCode = 2;
  f.VelocityUnitCode = 1;
  f.Sections[0].ShapeCode = ShapeRectangular;
  f.Sections[0].BottomWidth = 0.9144f;
  f.Sections[1].ShapeCode = ShapeCircle;
  // For a circle, the key dimension is DiameterOrFocus: 0.6096 m × 3.2808399 = 2 ft.
  f.Sections[1].DiameterOrFocus = 0.6096f;
  f.Sections[1].BottomWidth = 9;  // not the circle's key dimension
  f.Sections[2].ShapeCode = ShapeVShaped;
  f.Sections[2].D1 = 0.3048f;
  f.SillHeight = 0.1524f;
  f.Qmin = 0.0283168f;  // 1 cfs
  // 0.283168 m³/s × 35.314667 ≈ 10 cfs, the upper end of the discharge line.
  f.Qmax = 0.283168f;
  return f;
}

// The display is switched to millimetres and litres, both through the code and through the
// factors. Every expected line is still in feet, so the summary takes its units from the record's
// codes and not from Units().
TEST_F(FlumeSummaryTest, FlumeSavedInFeetShowsFeetWhateverTheDisplayUnits) {
  Units().LengthUnit = 2;
  SetUnitFactors(2, 0, 1);  // the user looks at millimetres and litres
  const FlumeFileSummary s = SummarizeFlumeRecord(FeetFlume());
  ASSERT_EQ(s.Kind, FlumeFileSummary::Shown);
  // The path is 18 characters long and gets 42 spaces, so the name is padded to 60 characters.
  EXPECT_EQ(s.Lines[SummaryName], "FLUME NAME = D:\\Flumes\\Feet.Flm" + std::string(60 - 18, ' '));
  EXPECT_EQ(s.Lines[SummaryRevision], "Revision 4");
  EXPECT_EQ(s.Lines[SummaryDescription], "Flume drawn in feet");
  EXPECT_EQ(s.Lines[SummaryApproach], "Rectangular, 3 ft");
  EXPECT_EQ(s.Lines[SummaryControl], "Circle, 2 ft");
  EXPECT_EQ(s.Lines[SummaryTailwater], "VShaped, 1 ft");
  // 0.1524 m × 3.2808399 = 0.5 ft.
  EXPECT_EQ(s.Lines[SummarySill], "0.5 ft");
  EXPECT_EQ(s.Lines[SummaryDischarge], "1 - 10 cu. ft/s");
}

// Length code 0 has factor 1 and discharge code 1 has factor 1000, so 0.05 and 1.5 m³/s read as 50
// and 1500 liters/s. Switching to ',' after the record is built still changes every decimal in the
// summary.
TEST_F(FlumeSummaryTest, FlumeSavedInMetresShowsMetres) {
  FlumeRecord f = FeetFlume();
  f.LengthUnitCode = 0;
  f.DischargeUnitCode = 1;
  f.Qmin = 0.05f;
  f.Qmax = 1.5f;
  InitGlobalTables(',');
  const FlumeFileSummary s = SummarizeFlumeRecord(f);
  ASSERT_EQ(s.Kind, FlumeFileSummary::Shown);
  EXPECT_EQ(s.Lines[SummaryApproach], "Rectangular, 0,914 m");
  // 0.6096 shows as 0,61, so trailing zeros after the separator are dropped.
  EXPECT_EQ(s.Lines[SummaryControl], "Circle, 0,61 m");
  EXPECT_EQ(s.Lines[SummarySill], "0,152 m");
  EXPECT_EQ(s.Lines[SummaryDischarge], "50 - 1500 liters/s");
}

// The reader keeps shape codes it does not know; their sections have no name
// and no key dimension, and the rest of the summary stands.
TEST_F(FlumeSummaryTest, AShapeOutsideTheTableShowsItsSectionAsMissing) {
  // Each case puts one section's shape code outside the named shapes and records which summary
  // line should change.
  const struct {
    const char* what;
    void (*change)(FlumeRecord&);
    int line;
  } cases[] = {
      {"approach shape 0", [](FlumeRecord& f) { f.Sections[0].ShapeCode = 0; }, SummaryApproach},
      {"control shape 15", [](FlumeRecord& f) { f.Sections[1].ShapeCode = 15; }, SummaryControl},
      {"tailwater shape -3", [](FlumeRecord& f) { f.Sections[2].ShapeCode = -3; }, SummaryTailwater},
  };
  // The unchanged flume gives the reference lines that every untouched line must still equal.
  const FlumeFileSummary usual = SummarizeFlumeRecord(FeetFlume());
  for (const auto& c : cases) {
    FlumeRecord f = FeetFlume();
    c.change(f);
    const FlumeFileSummary s = SummarizeFlumeRecord(f);
    ASSERT_EQ(s.Kind, FlumeFileSummary::Shown) << c.what;
    // The whole line becomes "---", with no shape name and no unit suffix, while every other line
    // keeps its usual text.
    for (int line = 0; line < static_cast<int>(s.Lines.size()); ++line)
      EXPECT_EQ(s.Lines[line], line == c.line ? "---" : usual.Lines[line]) << c.what << ", line " << line;
  }
}

// The length table has five entries (0–4) and the discharge table has eleven (0–10). Codes beyond
// either end, down to the int16 minimum, make the whole file invalid and not just one line.
TEST_F(FlumeSummaryTest, UnitCodesThatIndexNothingMakeTheFileNotValid) {
  const struct {
    const char* what;
    void (*damage)(FlumeRecord&);
  } cases[] = {
      {"length unit 5", [](FlumeRecord& f) { f.LengthUnitCode = 5; }},
      {"length unit -1", [](FlumeRecord& f) { f.LengthUnitCode = -1; }},
      {"discharge unit 11", [](FlumeRecord& f) { f.DischargeUnitCode = 11; }},
      {"discharge unit -32768", [](FlumeRecord& f) { f.DischargeUnitCode = -32768; }},
  };
  for (const auto& c : cases) {
    FlumeRecord f = FeetFlume();
    c.damage(f);
    const FlumeFileSummary s = SummarizeFlumeRecord(f);
    // A NotValid summary puts its message in the description line and leaves the name line empty.
    EXPECT_EQ(s.Kind, FlumeFileSummary::NotValid) << c.what;
    EXPECT_EQ(s.Lines[SummaryDescription], "Not a valid flume file") << c.what;
    EXPECT_EQ(s.Lines[SummaryName], "") << c.what;
  }
  // Discharge unit 10 (megaliters per day) exists in the file's table.
  FlumeRecord f = FeetFlume();
  // 10 is the last index of the discharge table, so this is the boundary that must still be shown.
  f.DischargeUnitCode = 10;
  EXPECT_EQ(SummarizeFlumeRecord(f).Kind, FlumeFileSummary::Shown);
}

// A non-finite number becomes the missing-value text, but its unit suffix stays, unlike an unknown
// shape, which blanks the whole line.
TEST_F(FlumeSummaryTest, NumbersThatAreNotFiniteShowAsMissing) {
  FlumeRecord f = FeetFlume();
  f.SillHeight = std::numeric_limits<float>::infinity();
  f.Qmax = std::numeric_limits<float>::quiet_NaN();
  const FlumeFileSummary s = SummarizeFlumeRecord(f);
  EXPECT_EQ(s.Lines[SummarySill], "--- ft");
  EXPECT_EQ(s.Lines[SummaryDischarge], "1 - --- cu. ft/s");
}

// Fixture files are found under the folder given at build time by TROVALIN_FIXTURES_DIR.
std::string SummaryFixture(const std::string& name) {
  return std::string(TROVALIN_FIXTURES_DIR) + "/flm-summary/" + name;
}

// Files are read from disk, and ComputeTailwaterDepth is passed in for the reader to call. The
// display is set to length code 4 and discharge code 3 first, so any unit leaking from Units()
// would show.
TEST_F(FlumeSummaryTest, FilesAreSummarizedInTheirOwnUnits) {
  Units().LengthUnit = 4;
  SetUnitFactors(4, 0, 3);  // whatever the user looks at now
  const FlumeFileSummary feet = ReadFlumeFileSummary(SummaryFixture("feet.Flm"), ComputeTailwaterDepth);
  ASSERT_EQ(feet.Kind, FlumeFileSummary::Shown);
  // Lines are ordered name, revision, description, approach, control, sill, tailwater, discharge,
  // so the sill comes before the tailwater here.
  const SummaryLines feetLines = {"FLUME NAME = C:\\Flumes\\Feet.Flm" + std::string(60 - 18, ' '),
                                  "Revision 4",
                                  "Flume drawn in feet",
                                  "Rectangular, 3 ft",
                                  "Circle, 2 ft",
                                  "0.5 ft",
                                  "VShaped, 1 ft",
                                  "1 - 10 cu. ft/s"};
  EXPECT_EQ(feet.Lines, feetLines);

  // "Metres.Flm" is 10 characters long, so 50 spaces pad it to 60, the same width as the feet
  // name.
  const SummaryLines metresLines = {"FLUME NAME = Metres.Flm" + std::string(60 - 10, ' '),
                                    "Revision 11",
                                    "Flume drawn in metres",
                                    "Simple Trapezoid, 1.2 m",
                                    "Complex Trapezoid, 0.8 m",
                                    "0.25 m",
                                    "Sill In Circle, 0.35 m",
                                    "50 - 1500 liters/s"};
  const FlumeFileSummary metres = ReadFlumeFileSummary(SummaryFixture("metres.flm"), ComputeTailwaterDepth);
  ASSERT_EQ(metres.Kind, FlumeFileSummary::Shown);
  EXPECT_EQ(metres.Lines, metresLines);
  // A newer version is read with today's layout and still summarized.
  const FlumeFileSummary newer = ReadFlumeFileSummary(SummaryFixture("newer.Flm"), ComputeTailwaterDepth);
  ASSERT_EQ(newer.Kind, FlumeFileSummary::Shown);
  EXPECT_EQ(newer.Lines, metresLines);
  // The display units were not touched.
  EXPECT_EQ(Units().LengthUnit, 4);
  EXPECT_EQ(Units().LengthFactor, 100.0f);
}

// Three outcomes are told apart. NotValid covers unreadable or non-flume content, Hidden covers no
// file at all (missing, empty path or a folder), and Shown covers badshape.Flm, because an unknown
// shape only blanks its own section.
TEST_F(FlumeSummaryTest, FilesThatAreNotFlumesOrNotThereAreToldApart) {
  const struct {
    const char* file;
    FlumeFileSummary::State kind;
  } cases[] = {
      {"version0.Flm", FlumeFileSummary::NotValid},  {"negative.Flm", FlumeFileSummary::NotValid},
      {"cut.Flm", FlumeFileSummary::NotValid},       {"badshape.Flm", FlumeFileSummary::Shown},
      {"empty.Flm", FlumeFileSummary::NotValid},     {"readme.txt", FlumeFileSummary::NotValid},
      {"no-such.Flm", FlumeFileSummary::Hidden},     {"", FlumeFileSummary::Hidden},
  };
  for (const auto& c : cases) {
    const FlumeFileSummary s = ReadFlumeFileSummary(SummaryFixture(c.file), ComputeTailwaterDepth);
    EXPECT_EQ(s.Kind, c.kind) << c.file;
    // Only NotValid results carry the invalid-file message.
    if (c.kind == FlumeFileSummary::NotValid) {
      EXPECT_EQ(s.Lines[SummaryDescription], "Not a valid flume file") << c.file;
    }
  }
  // A tailwater shape of 15 opens; only its section has nothing to show.
  const FlumeFileSummary bad = ReadFlumeFileSummary(SummaryFixture("badshape.Flm"), ComputeTailwaterDepth);
  EXPECT_EQ(bad.Lines[SummaryTailwater], "---");
  EXPECT_EQ(bad.Lines[SummaryApproach], "Rectangular, 3 ft");
  EXPECT_EQ(ReadFlumeFileSummary("", ComputeTailwaterDepth).Kind, FlumeFileSummary::Hidden);
  // A directory path is treated like a missing file, not like a damaged one.
  EXPECT_EQ(ReadFlumeFileSummary(std::string(TROVALIN_FIXTURES_DIR), ComputeTailwaterDepth).Kind, FlumeFileSummary::Hidden);  // a folder
}

// The shape code picks the field. Codes 1, 2 and 7–10 use the bottom width, 4–6 use the diameter,
// and 3 and 11–14 use D1. Codes 0 and 15 and negative codes give no value.
TEST(SectionKeyDimension, FollowsTheShapeAndKeepsSevenDigits) {
  const float bw = 1.25f, dia = 2.5f, d1 = 0.375f;
  const struct {
    int shape;
    std::optional<float> key;
  } cases[] = {
      {0, std::nullopt}, {1, bw},  {2, bw},  {3, d1},  {4, dia},  {5, dia},  {6, dia},  {7, bw},
      {8, bw},           {9, bw},  {10, bw}, {11, d1}, {12, d1},  {13, d1},  {14, d1},  {15, std::nullopt},
      {-1, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(SectionKeyDimension(c.shape, bw, dia, d1), c.key) << c.shape;
  // Through its short text: 0.123456789 reads back as 0.1234568.
  EXPECT_EQ(SectionKeyDimension(2, 0.123456789f, 0, 0), 0.1234568f);
  EXPECT_EQ(SectionKeyDimension(2, 1234567.0f, 0, 0), 1234567.0f);
}

// The text form follows the same shape grouping. It returns an empty string for unknown codes,
// including the int16 maximum, and uses the separator of the current tables.
TEST(SectionKeyDimension, KeyDimensionOfEachShape) {
  InitGlobalTables('.');
  const float width = 1.25f, diameter = 0.6f, d1 = 0.15f;
  for (int shape : {1, 2, 7, 8, 9, 10}) {
    EXPECT_EQ(GetSectionKeyDimension(static_cast<int16_t>(shape), width, diameter, d1), "1.25") << shape;
  }
  for (int shape : {4, 5, 6}) {
    EXPECT_EQ(GetSectionKeyDimension(static_cast<int16_t>(shape), width, diameter, d1), "0.6") << shape;
  }
  for (int shape : {3, 11, 12, 13, 14}) {
    EXPECT_EQ(GetSectionKeyDimension(static_cast<int16_t>(shape), width, diameter, d1), "0.15") << shape;
  }
  for (int shape : {0, 15, -1, 32767}) {
    EXPECT_EQ(GetSectionKeyDimension(static_cast<int16_t>(shape), width, diameter, d1), "") << shape;
  }
  // This plain TEST has no fixture TearDown, so it restores '.' itself.
  InitGlobalTables(',');
  EXPECT_EQ(GetSectionKeyDimension(1, width, diameter, d1), "1,25");
  InitGlobalTables('.');
}

}  // namespace
}  // namespace trovalin
