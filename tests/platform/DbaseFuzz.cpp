// Fuzz entry for the dBase reader and the flume import on top of it: any bytes
// must either be refused with an error or read without touching memory
// outside the table.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "model/DatabaseImport.h"
#include "model/GlobalTables.h"
#include "platform/Dbase.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace trovalin;
  static const bool tablesReady = (InitGlobalTables('.'), true);
  (void)tablesReady;
  try {
    const DbaseTable t = DbaseTable::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    for (int r = 0; r < t.RecordCount(); ++r) {
      (void)t.IsDeleted(r);
      for (int f = 0; f < static_cast<int>(t.Fields().size()); ++f) {
        double v = 0;
        (void)ParseDbaseNumber(t.FieldText(r, f), v);
      }
    }
    CheckFlumeDatabase(t);
    for (const DatabaseFlumeEntry& e : ListDatabaseFlumes(t)) {
      try {
        (void)BuildDatabaseSummary(t, e.Record, {1, 2, 1});
      } catch (const FlumeDatabaseError&) {
      }
      try {
        (void)BuildImportedFlume(t, e.Record, {0, 0, 0});
      } catch (const FlumeDatabaseError&) {
      }
    }
  } catch (const DbaseError&) {
  } catch (const FlumeDatabaseError&) {
  }
  return 0;
}
