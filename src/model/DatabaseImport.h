#pragma once
// Flumes from the predecessor program's database: a dBase III table with one
// record per flume and 53 named fields, values in metres and cubic metres per
// second. This builds the summary of a record in chosen units and the complete
// flume record that an import makes the open flume.
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/Document.h"
#include "model/FlumeRecord.h"
#include "model/FlumeSummary.h"
#include "platform/Dbase.h"

namespace trovalin {

// The fields every flume table has, in the order of the predecessor's labels 0..52.
extern const std::array<const char*, 53> kFlumeDatabaseFields;

// The one message for a table or record that cannot be taken as a flume.
inline constexpr const char* kNotFlumeDatabaseText =
    "This file is not a flume database.  It may be a flume rating table created by VORDA 3.0.";

// A table or record that is not a flume of the database: a missing field, a
// code outside its table, a text that is not a number. The description says
// which, for the record of a test or a log; the user sees kNotFlumeDatabaseText.
class FlumeDatabaseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The display units an import gives the flume (and in which its summary is shown).
struct ImportUnits {
  int16_t Length = 0;     // 0..4
  int16_t Discharge = 0;  // 0..9: the database dialog offers the first ten discharge units
  int16_t Velocity = 0;   // 0..1
};

// Throws FlumeDatabaseError naming the first flume field the table lacks.
void CheckFlumeDatabase(const DbaseTable& table);

// One entry of the flume list: a record that is not deleted, and its description.
struct DatabaseFlumeEntry {
  int Record = 0;
  std::string Description;
};
std::vector<DatabaseFlumeEntry> ListDatabaseFlumes(const DbaseTable& table);

// The eight value lines of the summary of a record, in the chosen units. Reads
// only the fields it shows; throws FlumeDatabaseError when one of them is not a
// number or a shape code indexes nothing.
SummaryLines BuildDatabaseSummary(const DbaseTable& table, int record, const ImportUnits& units);

// The complete flume of a record: every field of the table in its place, and
// every field the table lacks set to its fixed value. Every field is read and
// checked first (numbers, shape codes 1..14, FREETYP 1..2, CONTRACT 1..4,
// HEADLOSS 1..7, the import units), so a record that fails gives no flume.
FlumeRecord BuildImportedFlume(const DbaseTable& table, int record, const ImportUnits& units);

// The file name proposed for an imported flume: its trimmed name with ".Flm",
// reduced to a plain file name ("/", "\" and ".." removed; "Untitled" when
// nothing is left), because the name comes from outside and must not lead the
// save dialog into another folder.
std::string ProposedFlumeFileName(const std::string& flumeName);

// Makes an imported flume the open document, as a new unsaved one: the flume
// and its saved copy, one 0/0 measured point in each list, the proposed file
// name, the display units of the flume, untitled and modified. The menus and
// windows are the caller's.
void InstallImportedFlume(FlumeDocument& doc, const FlumeRecord& flume);

}  // namespace trovalin
