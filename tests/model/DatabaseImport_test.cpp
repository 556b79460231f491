// Import of flumes from the predecessor's dBase tables, read from the tables
// that tests/fixtures/dbf/make_dbf.py writes. The expected values here are the
// generator's, typed again; the summary numbers are worked out by hand.
#include "model/DatabaseImport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "hydraulics/Tailwater.h"
#include "model/FlumeFile.h"
#include "model/GlobalTables.h"
#include "model/Units.h"
#include "program/ProgramState.h"

namespace trovalin {
namespace {

// Reads a fixture table by name from the dbf folder under TROVALIN_FIXTURES_DIR.
DbaseTable Table(const std::string& name) {
  return DbaseTable::ReadFile(std::string(TROVALIN_FIXTURES_DIR) + "/dbf/" + name);
}

// Resets program state with '.' before and after each test, so the ',' set by the separator test
// does not leak into others.
class DatabaseImportTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetProgramState('.'); }
  void TearDown() override { ResetProgramState('.'); }
};

constexpr int kLateral = 0;    // rectangular, stationary crest, FREETYP 2
constexpr int kMovable = 2;    // trapezoidal, movable crest, FREETYP 1, TSLOPE 0
constexpr int kDistinct = 3;   // every field a value of its own

// A table lacking a flume field makes CheckFlumeDatabase throw FlumeDatabaseError, with the
// field's name in the message. ListDatabaseFlumes refuses such a table too.
TEST_F(DatabaseImportTest, TablesWithoutEveryFlumeFieldAreNotFlumeDatabases) {
  EXPECT_NO_THROW(CheckFlumeDatabase(Table("flumes.dbf")));
  try {
    CheckFlumeDatabase(Table("missing_field.dbf"));
    // Reached only when no exception was thrown.
    ADD_FAILURE() << "a table without HEADLOSS passed";
  } catch (const FlumeDatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find("HEADLOSS"), std::string::npos) << e.what();
  }
  EXPECT_THROW(CheckFlumeDatabase(Table("rating_table.dbf")), FlumeDatabaseError);
  EXPECT_THROW(ListDatabaseFlumes(Table("rating_table.dbf")), FlumeDatabaseError);
}

TEST_F(DatabaseImportTest, ListsTheDescriptionsOfRecordsThatAreNotDeleted) {
  const auto list = ListDatabaseFlumes(Table("flumes.dbf"));
  // Index 1 is absent from the list. Record therefore keeps the table's own index rather than a
  // position in the list.
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].Record, 0);
  EXPECT_EQ(list[0].Description, "Rectangular flume on lateral 4");
  EXPECT_EQ(list[1].Record, 2);
  EXPECT_EQ(list[1].Description, "Movable crest in trapezoidal canal");
  EXPECT_EQ(list[2].Record, 3);
}

TEST_F(DatabaseImportTest, SummaryInChosenUnits) {
  const DbaseTable t = Table("flumes.dbf");
  // Metres and cubic metres per second: the table's own numbers.
  SummaryLines m = BuildDatabaseSummary(t, kMovable, {0, 0, 0});
  EXPECT_EQ(m[SummaryName], "FLUME NAME = Canal B movable crest");
  EXPECT_EQ(m[SummaryRevision], "Revision 7");
  EXPECT_EQ(m[SummaryDescription], "Movable crest in trapezoidal canal");
  EXPECT_EQ(m[SummaryApproach], "Simple Trapezoid, 0.6 m");
  EXPECT_EQ(m[SummaryControl], "Movable Crest, Simple Trapezoid, 0.9 m");
  EXPECT_EQ(m[SummarySill], "0.4 m");
  EXPECT_EQ(m[SummaryTailwater], "Simple Trapezoid, 0.6 m");
  EXPECT_EQ(m[SummaryDischarge], "0.1 - 1.25 cu. m/s");

  // Feet and cubic feet per second: 0.6 / 0.3048 = 1.9685, 0.9 / 0.3048 =
  // 2.95276, 0.4 / 0.3048 = 1.31234; 0.1 and 1.25 / 0.3048^3 = 3.53147, 44.1433.
  SummaryLines ft = BuildDatabaseSummary(t, kMovable, {1, 2, 1});
  EXPECT_EQ(ft[SummaryApproach], "Simple Trapezoid, 1.969 ft");
  EXPECT_EQ(ft[SummaryControl], "Movable Crest, Simple Trapezoid, 2.953 ft");
  EXPECT_EQ(ft[SummarySill], "1.312 ft");
  // Lengths in feet and discharges in cubic feet are shown to three decimals, so 44.1433 appears
  // as 44.143.
  EXPECT_EQ(ft[SummaryDischarge], "3.531 - 44.143 cu. ft/s");
  EXPECT_EQ(ft[SummaryName], m[SummaryName]);

  // Litres per second and millimetres on the stationary flume.
  SummaryLines mm = BuildDatabaseSummary(t, kLateral, {2, 1, 0});
  // Millimetres and litres per second come out as whole numbers here: 1000 mm, 250 mm and 50 -
  // 800.
  EXPECT_EQ(mm[SummaryControl], "Stationary Crest, Rectangular, 1000 mm");
  EXPECT_EQ(mm[SummarySill], "250 mm");
  EXPECT_EQ(mm[SummaryDischarge], "50 - 800 liters/s");

  // The key dimension follows the shape: D1 for 11 and 14, the bottom width for 7.
  SummaryLines d = BuildDatabaseSummary(t, kDistinct, {0, 0, 0});
  EXPECT_EQ(d[SummaryApproach], "Complex Trapezoid, 1.17 m");        // ABOTW, label 17
  EXPECT_EQ(d[SummaryControl], "Stationary Crest, Sill In Circle, 1.31 m");  // CCD1, label 31
  EXPECT_EQ(d[SummaryTailwater], "V-Shape In Rectangle, 1.39 m");    // TCD1, label 39
}

TEST_F(DatabaseImportTest, SummaryUsesTheUsersSeparatorButReadsTheTableWithAPoint) {
  // Only the output uses the comma. The table's numbers are still read as written, so the imported
  // lengths below stay 1.5 and 0.00015.
  InitGlobalTables(',');
  SummaryLines s = BuildDatabaseSummary(Table("flumes.dbf"), kLateral, {0, 0, 0});
  EXPECT_EQ(s[SummarySill], "0,25 m");
  EXPECT_EQ(s[SummaryDischarge], "0,05 - 0,8 cu. m/s");
  const FlumeRecord f = BuildImportedFlume(Table("flumes.dbf"), kLateral, {0, 0, 0});
  EXPECT_EQ(f.ApproachLength, 1.5f);
  EXPECT_EQ(f.RoughnessHeight, 0.00015f);
}

// Label i of the record holds 1 + i/100 for every number field but the codes.
float Label(int i) { return static_cast<float>(1.0 + i / 100.0); }

TEST_F(DatabaseImportTest, EveryFieldOfTheRecordLandsInItsPlace) {
  // The distinct record gives each number field its own value, Label(i) = 1 + i/100, so a field
  // read from the wrong column fails. For example, Qmax is label 43, that is 1.43.
  const FlumeRecord f = BuildImportedFlume(Table("flumes.dbf"), kDistinct, {1, 3, 1});
  using Get = std::function<float(const FlumeRecord&)>;
  const struct {
    int label;
    const char* field;
    Get get;
  } numbers[] = {
      {3, "ApproachLength", [](auto& r) { return r.ApproachLength; }},
      {4, "ControlLength", [](auto& r) { return r.ControlLength; }},
      {5, "ChannelDepth", [](auto& r) { return r.ChannelDepth; }},
      {6, "DivergingSlope", [](auto& r) { return r.DivergingSlope; }},
      {8, "RoughnessHeight", [](auto& r) { return r.RoughnessHeight; }},
      {10, "ConvergingLength", [](auto& r) { return r.ConvergingLength; }},
      {11, "SillHeight", [](auto& r) { return r.SillHeight; }},
      {12, "SillRadius", [](auto& r) { return r.SillRadius; }},
      {41, "TailwaterAtQmax", [](auto& r) { return r.TailwaterAtQmax; }},
      {42, "TailwaterAtQmin", [](auto& r) { return r.TailwaterAtQmin; }},
      {43, "Qmax", [](auto& r) { return r.Qmax; }},
      {44, "Qmin", [](auto& r) { return r.Qmin; }},
      {45, "RequiredFreeboard(2)", [](auto& r) { return r.RequiredFreeboard[2]; }},
      {48, "HeadUncertainty", [](auto& r) { return r.HeadUncertainty; }},
      {49, "AllowableUncertaintyAtQmax", [](auto& r) { return r.AllowableUncertaintyAtQmax; }},
      {50, "AllowableUncertaintyAtQmin", [](auto& r) { return r.AllowableUncertaintyAtQmin; }},
  };
  for (const auto& n : numbers) EXPECT_EQ(n.get(f), Label(n.label)) << n.field;
  EXPECT_EQ(f.BedDrop, -0.125f);
  // BedDrop and RequiredFreeboard(1) are checked against fixed values rather than labels.
  EXPECT_EQ(f.RequiredFreeboard[1], 0.0f);

  // Sections: labels 17..24 approach, 25..32 control, 33..40 tailwater, each
  // BottomWidth, Z1, DiameterOrFocus, OuterWidth, Z2, Z3, D1, D2.
  const int16_t shapes[] = {7, 11, 14};
  for (int s = 0; s < 3; ++s) {
    const CrossSection& x = f.Sections[static_cast<std::size_t>(s)];
    // Section s takes the eight labels starting at 17 + 8s, so the control section (s = 1) reads
    // labels 25 to 32.
    const int base = 17 + 8 * s;
    EXPECT_EQ(x.ShapeCode, shapes[s]) << s;
    const float values[] = {x.BottomWidth, x.Z1, x.DiameterOrFocus, x.OuterWidth, x.Z2, x.Z3, x.D1, x.D2};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(values[k], Label(base + k)) << "section " << s << " value " << k;
  }

  EXPECT_EQ(f.FlumeName.Trimmed(), "Distinct field flume");
  // Padded() gives the name at the record's fixed width of 60 characters.
  EXPECT_EQ(f.FlumeName.Padded().size(), 60u);
  EXPECT_EQ(f.Revision, 12);
  // The accented letter and degree sign of the description must come through the import unchanged.
  EXPECT_EQ(f.Description.Trimmed(), "Every field differs \u00e9\u00b0");
  EXPECT_EQ(f.LiningMaterial.Trimmed(), "Rough stone");
  EXPECT_EQ(f.HeadMeasurementMethod.Trimmed(), "Point gage");
  EXPECT_EQ(f.CrestType, StationaryCrest);
  EXPECT_EQ(f.FreeboardCriterion, 2);
  EXPECT_EQ(f.ContractionMethod, 3);
  EXPECT_EQ(f.DesignStrategy, 5);
}

TEST_F(DatabaseImportTest, FieldsTheTableLacksGetTheirFixedValues) {
  const FlumeRecord f = BuildImportedFlume(Table("flumes.dbf"), kDistinct, {4, 9, 0});
  // The whole record, written out from the list of fixed values.
  FlumeRecord e = f;  // the fields of the table, checked in the test above
  // For this stationary-crest flume the operating depth is 0.8 times the channel depth (label 5,
  // 1.05), about 0.84.
  e.OperatingDepth = static_cast<float>(0.8 * Label(5));
  // The import's length and discharge codes, {4, 9, 0}, are stored in the record.
  e.LengthUnitCode = 4;
  e.DischargeUnitCode = 9;
  e.VelocityUnitCode = 0;
  e.ExpansionStyle = 1;
  e.ManningN = 0;
  e.BedSlope = 0;
  // The tailwater points and lookup rows are filled from the design tailwater levels and flows.
  // Rows 1 and 2 hold the Qmin and Qmax pairs, and rows 3 to 20 get zero values with both blank
  // marks set to -1.
  const float hmin = Label(42), hmax = Label(41), qmin = Label(44), qmax = Label(43);
  e.TailwaterPointLevels = {0, hmin, hmax, 0, hmin, hmax};
  e.TailwaterPointFlows = {0, qmin, qmax, 0, qmin, qmax};
  e.TailwaterTable[1] = {hmin, qmin, 0, 0};
  e.TailwaterTable[2] = {hmax, qmax, 0, 0};
  for (int row = 3; row <= 20; ++row) e.TailwaterTable[row] = {0, 0, -1, -1};
  // Imported flumes start with tailwater method 2.
  e.TailwaterMethod = 2;
  // Every output range, increment and gage slope starts at zero.
  for (float* v : {&e.EquationHeadMin, &e.EquationHeadMax, &e.EquationHeadIncrement, &e.RatingHeadMin,
                   &e.RatingHeadMax, &e.RatingHeadIncrement, &e.RatingDischargeMin, &e.RatingDischargeMax,
                   &e.RatingDischargeIncrement, &e.WallGageHeadMin, &e.WallGageHeadMax, &e.WallGageHeadIncrement,
                   &e.WallGageDischargeMin, &e.WallGageDischargeMax, &e.WallGageDischargeIncrement,
                   &e.WallGageSlope, &e.DitchColumnIncrement, &e.DitchGageSlope, &e.EquationDischargeMin,
                   &e.EquationDischargeMax, &e.EquationDischargeIncrement}) {
    *v = 0;
  }
  e.RatingTableKind = 0;
  e.WallGageReference = 0;
  e.WallGageMounting = {0, 0};
  e.WallGageLabelInterval = {0, 0};
  e.WallGageDecimals = {0, 0};
  e.WallGageFirstLabelTick = {0, 0};
  e.WallGageHeadLabelKind = 0;
  e.WallGageLabelSizeFactor = {1, 1};
  e.ShowSlopeDistances = 0;
  e.HoldK2Zero = 0;
  e.EvaluationIncrement = 1;
  e.EvaluationIncrementUnit = -1;
  e.EquationRangeType = 0;
  e.TotalizingInterval = 1;
  e.TotalizingIntervalUnit = 0;
  e.TotalizingDuration = 1;
  e.TotalizingDurationUnit = 0;
  // Since e began as a copy of f, the record comparison checks exactly the fixed values set above;
  // the table's fields were checked in the previous test.
  EXPECT_TRUE(f == e);
  // The same, field by field, for a readable failure.
  EXPECT_EQ(f.OperatingDepth, e.OperatingDepth);
  EXPECT_EQ(f.TailwaterTable, e.TailwaterTable);
  EXPECT_EQ(f.EquationRangeType, 0);
  EXPECT_EQ(f.WallGageLabelSizeFactor[0], 1.0f);
  EXPECT_EQ(f.WallGageLabelSizeFactor[1], 1.0f);
  EXPECT_EQ(f.TotalizingInterval, 1.0f);
  EXPECT_EQ(f.TotalizingDuration, 1.0f);
  EXPECT_EQ(f.RecordLength, 0);  // the flume file writer sets it
}

TEST_F(DatabaseImportTest, CrestFreeboardAndExpansionRules) {
  const DbaseTable t = Table("flumes.dbf");
  const FlumeRecord lateral = BuildImportedFlume(t, kLateral, {0, 0, 0});
  EXPECT_EQ(lateral.CrestType, StationaryCrest);
  EXPECT_EQ(lateral.OperatingDepth, static_cast<float>(0.8 * 1.2f));  // 0.8 x CHANDEP
  // With FREETYP 2, FREEPERC goes into RequiredFreeboard[2] and [1] stays zero; the movable flume
  // below shows FREETYP 1 doing the reverse.
  EXPECT_EQ(lateral.RequiredFreeboard[1], 0.0f);                     // FREETYP 2, FREEPERC 20
  EXPECT_EQ(lateral.RequiredFreeboard[2], 20.0f);
  EXPECT_EQ(lateral.ExpansionStyle, 1);                              // TSLOPE 6
  EXPECT_EQ(lateral.Revision, 3);

  // For a movable crest, the operating depth comes from HSILL1 instead of the channel depth.
  const FlumeRecord movable = BuildImportedFlume(t, kMovable, {0, 0, 0});
  EXPECT_EQ(movable.CrestType, MovableCrest);
  EXPECT_EQ(movable.OperatingDepth, 0.4f);              // HSILL1
  EXPECT_EQ(movable.RequiredFreeboard[1], 0.1f);        // FREETYP 1, FREEPERC 0.1
  EXPECT_EQ(movable.RequiredFreeboard[2], 0.0f);
  EXPECT_EQ(movable.FreeboardCriterion, 1);
  EXPECT_EQ(movable.ExpansionStyle, 0);                 // TSLOPE 0
  EXPECT_EQ(movable.Revision, 7);
}

TEST_F(DatabaseImportTest, RecordsWithBadCodesOrNumbersAreRefused) {
  const DbaseTable t = Table("bad_records.dbf");
  const struct {
    int record;
    bool summaryOk;  // the summary reads only the fields it shows
    bool importOk;
    const char* words;
  } cases[] = {
      {0, false, false, "ASHAPE"},   // shape 15
      {1, false, false, "CSHAPE"},   // shape 0
      {2, true, false, "FREETYP"},   // 3
      {3, true, false, "CONTRACT"},  // 5
      {4, true, false, "HEADLOSS"},  // 8
      {5, false, false, "QMAX"},     // "12,5"
      {6, true, false, "HMAX"},      // "************"
      {7, true, false, "DGAUGE"},    // 1e39 is no 32-bit float
      {8, false, false, "VERSION"},  // 99999 is no 16-bit integer
      {9, true, true, ""},           // blank heights read as 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record);
    // The summary reads only the fields it shows, so records with faults elsewhere still
    // summarise. The import reads every field and must refuse every record but 9, naming the bad
    // field in the message.
    if (c.summaryOk) {
      EXPECT_NO_THROW(BuildDatabaseSummary(t, c.record, {0, 0, 0}));
    } else {
      EXPECT_THROW(BuildDatabaseSummary(t, c.record, {0, 0, 0}), FlumeDatabaseError);
    }
    if (c.importOk) {
      EXPECT_NO_THROW(BuildImportedFlume(t, c.record, {0, 0, 0}));
    } else {
      try {
        BuildImportedFlume(t, c.record, {0, 0, 0});
        ADD_FAILURE() << "imported";
      } catch (const FlumeDatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find(c.words), std::string::npos) << e.what();
      }
    }
  }
  // Record 9's blank heights import as 0, both in the field and in lookup row 2, which is built
  // from it.
  const FlumeRecord blank = BuildImportedFlume(t, 9, {0, 0, 0});
  EXPECT_EQ(blank.TailwaterAtQmax, 0.0f);
  EXPECT_EQ(blank.TailwaterTable[2].TailwaterLevel, 0.0f);
  // A 64-character name is cut to the record's 60.
  EXPECT_EQ(blank.FlumeName.Padded(), "Long name " + std::string(50, 'x'));

  // Units outside the dialog's choices are refused as well.
  const DbaseTable good = Table("flumes.dbf");
  // Codes outside the accepted ranges: length 5, discharge 10 or -1, and velocity 2. Both the
  // import and the summary refuse them.
  for (const ImportUnits& u : {ImportUnits{5, 0, 0}, ImportUnits{0, 10, 0}, ImportUnits{0, -1, 0}, ImportUnits{0, 0, 2}}) {
    EXPECT_THROW(BuildImportedFlume(good, kLateral, u), FlumeDatabaseError);
    EXPECT_THROW(BuildDatabaseSummary(good, kLateral, u), FlumeDatabaseError);
  }
}

TEST_F(DatabaseImportTest, EveryImportedFlumeIsAValidFlumeFileRecord) {
  // Written as a flume file and read back, each flume of the table comes back
  // whole: no code of the import lies outside what the reader accepts.
  const DbaseTable t = Table("flumes.dbf");
  for (const DatabaseFlumeEntry& e : ListDatabaseFlumes(t)) {
    FlumeRecord f = BuildImportedFlume(t, e.Record, {3, 9, 1});
    // The import leaves RecordLength at 0. It is set to the file's record length here so that the
    // record read back can compare equal.
    f.RecordLength = kFlumeRecordLength;
    const FlumeFileContents back = DecodeFlumeFile(EncodeFlumeFile(f, EmptyMeasuredData()), ComputeTailwaterDepth);
    EXPECT_EQ(back.ReadResult, kFlumeFileRead) << e.Description;
    // The record read back must equal the imported one in every field; a mismatch names the
    // flume's description.
    EXPECT_TRUE(back.Record == f) << e.Description;
  }
}

TEST(ProposedFlumeFileName, IsAPlainFileName) {
  const struct {
    const char* name;
    const char* file;
  } cases[] = {
      {"Lateral 4 flume", "Lateral 4 flume.Flm"},
      {"   padded name      ", "padded name.Flm"},
      {"../../etc/passwd", "etcpasswd.Flm"},
      {"C:\\Flumes\\North", "C:FlumesNorth.Flm"},
      {"/tmp/x", "tmpx.Flm"},
      {".../.", "Untitled.Flm"},
      {"a.b", "a.b.Flm"},
      {"", "Untitled.Flm"},
      {"      ", "Untitled.Flm"},
      {"/ \\ ..", "Untitled.Flm"},
  };
  for (const auto& c : cases) EXPECT_EQ(ProposedFlumeFileName(c.name), c.file) << c.name;
}

TEST_F(DatabaseImportTest, AnImportBecomesANewUnsavedDocumentInItsUnits) {
  FlumeDocument doc;
  doc.MeasuredData.Add({0.1f, 0.2f});
  doc.MeasuredData.Add({0.3f, 0.4f});
  const FlumeRecord f = BuildImportedFlume(Table("flumes.dbf"), kMovable, {1, 2, 1});
  // The record becomes both the current and the saved flume, and the path is named after the
  // flume. The two measured points are replaced in both lists by a single empty point.
  InstallImportedFlume(doc, f);
  EXPECT_TRUE(doc.CurrentFlume == f);
  EXPECT_TRUE(doc.SavedFlume == f);
  EXPECT_EQ(doc.CurrentFlumePath, "Canal B movable crest.Flm");
  ASSERT_EQ(doc.MeasuredData.Count(), 1);
  EXPECT_EQ(doc.MeasuredData(1), MeasuredPoint{});
  ASSERT_EQ(doc.SavedMeasuredData.Count(), 1);
  // The document is marked untitled and modified, even though its current and saved flumes are
  // equal.
  EXPECT_TRUE(doc.FlumeUntitled);
  EXPECT_TRUE(doc.FlumeModified);
  // The program's units switch to the import's codes {1, 2, 1}, and their factors come from the
  // global tables.
  EXPECT_EQ(Units().LengthUnit, 1);
  EXPECT_EQ(Units().DischargeUnit, 2);
  EXPECT_EQ(Units().VelocityUnit, 1);
  EXPECT_EQ(Units().LengthFactor, Tables().LengthFactors[1]);
  EXPECT_EQ(Units().DischargeFactor, Tables().DischargeFactors[2]);
  EXPECT_EQ(Units().VelocityFactor, Tables().VelocityFactors[1]);
}

}  // namespace
}  // namespace trovalin
