/*
 * Imports flumes from a dBase table whose fields are named in kFlumeDatabaseFields.
 * CheckFlumeDatabase checks the layout, and ListDatabaseFlumes offers the live records by
 * description. BuildDatabaseSummary previews one record, and BuildImportedFlume turns it into a
 * FlumeRecord, filling what the table lacks with fixed values. InstallImportedFlume makes that
 * record the document's flume and sets the display units from it, and each bad field or unit code
 * is thrown as a FlumeDatabaseError.
 */
#include "model/DatabaseImport.h"

#include <cmath>

#include "platform/CheckedMath.h"
#include "model/GlobalTables.h"
#include "model/Units.h"

namespace trovalin {

const std::array<const char*, 53> kFlumeDatabaseFields = {
    "FLMNR",   "VERSION", "DESCRIPT", "DGAUGE",  "LCONTROL", "CHANDEP",  "TSLOPE",  "LTYPE",    "ROUGHNESS",
    "MOVESTAT", "ALENGTH", "HSILL1",  "RADIUS",  "BLDROP",   "ASHAPE",   "CSHAPE",  "TSHAPE",   "ABOTW",
    "AZSLOPE", "ADIA",    "AOUTBOT",  "ACZ2",    "ACZ3",     "ACD1",     "ACD2",    "CBOTW",    "CZSLOPE",
    "CDIA",    "COUTBOT", "CCZ2",     "CCZ3",    "CCD1",     "CCD2",     "TBOTW",   "TZSLOPE",  "TDIA",
    "TOUTBOT", "TCZ2",    "TCZ3",     "TCD1",    "TCD2",     "HMAX",     "HMIN",    "QMAX",     "QMIN",
    "FREEPERC", "FREETYP", "GAUGETYP", "GAUGEPREC", "ERRPRCT", "ERPRMIN", "CONTRACT", "HEADLOSS",
};

namespace {

// Reads the fields of one record by name, as texts and as numbers.
class RecordReader {
 public:
  RecordReader(const DbaseTable& table, int record) : table_(table), record_(record) {}

  // A missing field throws here as well, so a record can be read even when CheckFlumeDatabase has
  // not run.
  std::string Text(const char* name) const {
    const int field = table_.FieldIndex(name);
    if (field < 0) throw FlumeDatabaseError(std::string("the table has no field ") + name);
    return table_.FieldText(record_, field);
  }

  double Number(const char* name) const {
    const std::string text = Text(name);
    double v = 0;
    // The error quotes the field's text, for example QMAX "abc" is not a number.
    if (!ParseDbaseNumber(text, v)) throw FlumeDatabaseError(std::string(name) + " \"" + text + "\" is not a number");
    return v;
  }

  float Single(const char* name) const {
    const double v = Number(name);
    try {
      return checked::ToSingle(v);
    } catch (const PlatformError&) {
      throw FlumeDatabaseError(std::string(name) + " is too large");
    }
  }

  // Whole numbers are rounded to the nearest, halves to even, as the
  // predecessor's number conversion did.
  int16_t Whole(const char* name) const {
    // nearbyint uses the current rounding mode, ties to even by default: 2.5 gives 2 and 3.5 gives
    // 4. The range test follows the rounding, so 32767.4 passes and 32767.5 fails.
    const double v = std::nearbyint(Number(name));
    if (v < -32768.0 || v > 32767.0) throw FlumeDatabaseError(std::string(name) + " is too large");
    return static_cast<int16_t>(v);
  }

  int16_t Code(const char* name, int lo, int hi) const {
    const int16_t v = Whole(name);
    // For example CONTRACT 5 with range 1..4 throws "CONTRACT 5 is outside 1..4".
    if (v < lo || v > hi) {
      throw FlumeDatabaseError(std::string(name) + " " + std::to_string(v) + " is outside " + std::to_string(lo) +
                               ".." + std::to_string(hi));
    }
    return v;
  }

  // Only the text "M", exactly as FieldText returns it, means movable; anything else is
  // stationary.
  bool Movable() const { return Text("MOVESTAT") == "M"; }

 private:
  const DbaseTable& table_;
  int record_;
};

void CheckUnits(const ImportUnits& units) {
  // Discharge codes are checked as 0..9 here, while length and velocity codes go through their own
  // validity tests.
  if (!IsValidLengthUnit(units.Length) || units.Discharge < 0 || units.Discharge > 9 ||
      !IsValidVelocityUnit(units.Velocity)) {
    throw FlumeDatabaseError("import units outside their tables");
  }
}

// The section fields of the table carry the first letter of the section.
struct SectionFieldNames {
  const char* Shape;
  const char* BottomWidth;
  const char* Z1;
  const char* Diameter;
  const char* OuterWidth;
  const char* Z2;
  const char* Z3;
  const char* D1;
  const char* D2;
};
// Rows follow the A, C and T prefixes; BuildImportedFlume fills Sections 0, 1 and 2 from them in
// that order.
constexpr std::array<SectionFieldNames, 3> kSectionFields = {{
    {"ASHAPE", "ABOTW", "AZSLOPE", "ADIA", "AOUTBOT", "ACZ2", "ACZ3", "ACD1", "ACD2"},
    {"CSHAPE", "CBOTW", "CZSLOPE", "CDIA", "COUTBOT", "CCZ2", "CCZ3", "CCD1", "CCD2"},
    {"TSHAPE", "TBOTW", "TZSLOPE", "TDIA", "TOUTBOT", "TCZ2", "TCZ3", "TCD1", "TCD2"},
}};

std::string SectionLine(const RecordReader& r, int section, int lengthUnit) {
  const SectionFieldNames& n = kSectionFields[static_cast<std::size_t>(section)];
  // The shape is read without a range check; a code SectionKeyDimension cannot use gives no key
  // and throws below.
  const int16_t shape = r.Whole(n.Shape);
  const auto key = SectionKeyDimension(shape, r.Single(n.BottomWidth), r.Single(n.Diameter), r.Single(n.D1));
  if (!key) throw FlumeDatabaseError(std::string(n.Shape) + " " + std::to_string(shape) + " names no shape");
  return SummarySectionText(shape, *key, lengthUnit);
}

}  // namespace

void CheckFlumeDatabase(const DbaseTable& table) {
  // Stops at the first missing field and names it.
  for (const char* name : kFlumeDatabaseFields) {
    if (table.FieldIndex(name) < 0) throw FlumeDatabaseError(std::string("the table has no field ") + name);
  }
}

std::vector<DatabaseFlumeEntry> ListDatabaseFlumes(const DbaseTable& table) {
  std::vector<DatabaseFlumeEntry> list;
  const int field = table.FieldIndex("DESCRIPT");
  if (field < 0) throw FlumeDatabaseError("the table has no field DESCRIPT");
  // Only live records are listed, and each entry keeps its record number for the later summary and
  // import calls.
  for (int r : table.LiveRecords()) list.push_back({r, table.FieldText(r, field)});
  return list;
}

SummaryLines BuildDatabaseSummary(const DbaseTable& table, int record, const ImportUnits& units) {
  // Units are checked before any field is read; a failing field throws partway, and no lines are
  // returned.
  CheckUnits(units);
  const RecordReader r(table, record);
  const GlobalTables& t = Tables();
  SummaryLines lines;
  lines[SummaryName] = "FLUME NAME = " + r.Text("FLMNR");
  lines[SummaryRevision] = "Revision " + std::to_string(r.Whole("VERSION"));
  lines[SummaryDescription] = r.Text("DESCRIPT");
  lines[SummaryApproach] = SectionLine(r, ApproachSection, units.Length);
  lines[SummaryControl] =
      t.CrestTypeNames[r.Movable() ? MovableCrest : StationaryCrest] + ", " + SectionLine(r, ControlSection, units.Length);
  lines[SummarySill] = SummaryLengthText(r.Single("HSILL1"), units.Length);
  lines[SummaryTailwater] = SectionLine(r, TailwaterSection, units.Length);
  lines[SummaryDischarge] = SummaryDischargeText(r.Single("QMIN"), r.Single("QMAX"), units.Discharge);
  return lines;
}

FlumeRecord BuildImportedFlume(const DbaseTable& table, int record, const ImportUnits& units) {
  CheckUnits(units);
  const RecordReader r(table, record);
  FlumeRecord f;

  f.FlumeName = r.Text("FLMNR");
  f.Revision = r.Whole("VERSION");
  f.Description = r.Text("DESCRIPT");
  f.ApproachLength = r.Single("DGAUGE");
  f.ControlLength = r.Single("LCONTROL");
  f.ChannelDepth = r.Single("CHANDEP");
  f.DivergingSlope = r.Single("TSLOPE");
  f.LiningMaterial = r.Text("LTYPE");
  f.RoughnessHeight = r.Single("ROUGHNESS");
  f.CrestType = r.Movable() ? MovableCrest : StationaryCrest;
  f.ConvergingLength = r.Single("ALENGTH");
  f.SillHeight = r.Single("HSILL1");
  f.SillRadius = r.Single("RADIUS");
  f.BedDrop = r.Single("BLDROP");
  for (int i = 0; i < 3; ++i) {
    const SectionFieldNames& n = kSectionFields[static_cast<std::size_t>(i)];
    CrossSection& x = f.Sections[static_cast<std::size_t>(i)];
    x.ShapeCode = r.Code(n.Shape, kFirstShape, kLastShape);
    x.BottomWidth = r.Single(n.BottomWidth);
    x.Z1 = r.Single(n.Z1);
    x.DiameterOrFocus = r.Single(n.Diameter);
    x.OuterWidth = r.Single(n.OuterWidth);
    x.Z2 = r.Single(n.Z2);
    x.Z3 = r.Single(n.Z3);
    x.D1 = r.Single(n.D1);
    x.D2 = r.Single(n.D2);
  }
  f.TailwaterAtQmax = r.Single("HMAX");
  f.TailwaterAtQmin = r.Single("HMIN");
  f.Qmax = r.Single("QMAX");
  f.Qmin = r.Single("QMIN");
  // FREEPERC holds whichever requirement FREETYP names; the other one is 0.
  f.FreeboardCriterion = r.Code("FREETYP", 1, 2);
  f.RequiredFreeboard[1] = 0;
  f.RequiredFreeboard[2] = 0;
  f.RequiredFreeboard[f.FreeboardCriterion] = r.Single("FREEPERC");
  f.HeadMeasurementMethod = r.Text("GAUGETYP");
  f.HeadUncertainty = r.Single("GAUGEPREC");
  f.AllowableUncertaintyAtQmax = r.Single("ERRPRCT");
  f.AllowableUncertaintyAtQmin = r.Single("ERPRMIN");
  f.ContractionMethod = r.Code("CONTRACT", 1, 4);
  f.DesignStrategy = r.Code("HEADLOSS", 1, 7);

  // What the predecessor did not keep gets fixed values.
  f.OperatingDepth = f.CrestType == MovableCrest ? f.SillHeight : static_cast<float>(0.8 * f.ChannelDepth);
  f.LengthUnitCode = units.Length;
  f.DischargeUnitCode = units.Discharge;
  f.VelocityUnitCode = units.Velocity;
  // A nonzero diverging slope selects ExpansionStyle 1, a zero slope selects 0.
  f.ExpansionStyle = f.DivergingSlope != 0 ? 1 : 0;
  f.ManningN = 0;
  f.BedSlope = 0;
  // Entries 1..2 and 4..5 take the (HMIN, QMIN) and (HMAX, QMAX) pairs and entries 0 and 3 are
  // zero, so the point methods start from the two given tailwater depths.
  f.TailwaterPointLevels = {0, f.TailwaterAtQmin, f.TailwaterAtQmax, 0, f.TailwaterAtQmin, f.TailwaterAtQmax};
  f.TailwaterPointFlows = {0, f.Qmin, f.Qmax, 0, f.Qmin, f.Qmax};
  f.TailwaterTable[1] = {f.TailwaterAtQmin, f.Qmin, kFalse, kFalse};
  f.TailwaterTable[2] = {f.TailwaterAtQmax, f.Qmax, kFalse, kFalse};
  // Rows 3..20 are zero, with both blank flags set.
  for (int row = 3; row <= 20; ++row) f.TailwaterTable[row] = {0, 0, kTrue, kTrue};
  f.TailwaterMethod = 2;
  ResetOutputSettings(f);
  // Set after ResetOutputSettings so that this value is the one kept.
  f.EquationRangeType = 0;
  return f;
}

std::string ProposedFlumeFileName(const std::string& flumeName) {
  // Trace: " a/b..c " trims to a/b..c, loses the slash (ab..c), then the dots (abc), and becomes
  // abc.Flm. Slashes go first so that ./. collapses to .. and is removed too; a name left empty
  // becomes Untitled.Flm.
  std::string name = TrimBlanks(flumeName);
  for (const std::string_view bad : {std::string_view("/"), std::string_view("\\"), std::string_view("..")}) {
    // Removing ".." can join two dots into a new pair, so repeat until none is left.
    for (auto at = name.find(bad); at != std::string::npos; at = name.find(bad)) name.erase(at, bad.size());
  }
  name = TrimBlanks(name);
  if (name.empty()) name = "Untitled";
  return name + ".Flm";
}

void InstallImportedFlume(FlumeDocument& doc, const FlumeRecord& flume) {
  // Units are checked before anything changes, so a bad code leaves the document and Units() as
  // they were.
  CheckUnits({flume.LengthUnitCode, flume.DischargeUnitCode, flume.VelocityUnitCode});
  doc.CurrentFlume = flume;
  doc.CurrentFlumePath = ProposedFlumeFileName(flume.FlumeName.Padded());
  DisplayUnits& u = Units();
  u.LengthUnit = flume.LengthUnitCode;
  u.DischargeUnit = flume.DischargeUnitCode;
  u.VelocityUnit = flume.VelocityUnitCode;
  SetUnitFactors(u.LengthUnit, u.VelocityUnit, u.DischargeUnit);
  // The saved copy matches the current one, yet FlumeUntitled and FlumeModified are set true
  // below.
  doc.SavedFlume = doc.CurrentFlume;
  // Measured data start empty, both the current and the saved copy.
  doc.MeasuredData = EmptyMeasuredData();
  doc.SavedMeasuredData = EmptyMeasuredData();
  doc.FlumeUntitled = true;
  doc.FlumeModified = true;
}

}  // namespace trovalin
