#pragma once
// The flume file (.Flm): a 16-bit version number, the flume record in that
// version's layout, and the measured points. Version 8 is written; versions 1
// to 8 are read, and a newer version is read with the version-8 layout. This is
// the pure codec between bytes and records; opening and saving the document
// around it is in FlumeFileIO.h.
//
// Version 8, little-endian, no padding: the version at 0, the 1042-byte record
// at 2, a 32-bit count N (at least 1) at 1044 and N points of 8 bytes (head,
// discharge) from 1048. Versions 1 to 6 have no count: their points fill the
// file behind the record. Version 7 has the count right behind its record.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/CheckedMath.h"
#include "model/FlumeRecord.h"
#include "platform/UserInterface.h"

namespace trovalin {

constexpr int16_t kFlumeFileVersion = 8;
constexpr int32_t kFlumeRecordLength = 1042;

// Error numbers of file failures beside those of CheckedMath.h (9 for a bad
// count or code, 6 for a value that is not a number), as the messages show them.
enum FlumeFileErrorNumber : int {
  FileErrOutOfMemory = 7,
  FileErrNotFound = 53,
  FileErrPastEnd = 62,
  FileErrPermissionDenied = 70,
  FileErrAccess = 75,
};

// A flume file that cannot be read or written. what() is the text shown after
// the error number ("File ends inside the flume record").
class FlumeFileError : public PlatformError {
 public:
  using PlatformError::PlatformError;
};

// The tailwater depth y2 (m) of a flume at a discharge, which reading a file
// recomputes (the upgrade of versions 1 to 5, and opening). It is hydraulics,
// a layer above the model, so the reader is handed it: the program passes
// ComputeTailwaterDepth of hydraulics/Tailwater.h.
using TailwaterDepthFunction = float (*)(FlumeRecord& flume, float discharge, UserInterface& ui);

// Results of ReadFlumeRecord.
constexpr int16_t kNotAFlumeFile = 0;   // version 0 or below; nothing more was read
constexpr int16_t kFlumeFileRead = -1;  // version 1 to 8
constexpr int16_t kNewerFlumeFile = 2;  // above 8: its first 1042 record bytes were read as version 8

// Reads the version at offset 0 and the record behind it, upgraded to the
// current form, into `record`. `recordLength` gets the record length of that
// version (1042 for versions above 8), `version` the version read. `record` and
// `recordLength` are assigned only when the whole record was read; a damaged
// record (the file ends inside it, a unit code outside its table, a number
// that is not finite) throws FlumeFileError and leaves them alone. A crest
// type other than 1 or 2 is read as 1, a stationary crest. The upgrade
// of versions 1 to 5 recomputes tailwater depths with `depth`; `ui` only hears
// that solver.
int16_t ReadFlumeRecord(std::span<const uint8_t> file, FlumeRecord& record, int32_t& recordLength,
                        int16_t& version, TailwaterDepthFunction depth, UserInterface& ui = Host());

// The measured points behind a record that ReadFlumeRecord read from `file`:
// at 2 + `record.RecordLength` for a version above 8 that stores a length, else
// at 2 + `recordLength`. Versions below 7 hold as many whole points as fit up
// to the end of the file, later versions a 32-bit count first. Nothing behind
// the record gives one 0/0 point. A count below 1, or above what the bytes
// behind it hold, throws FlumeFileError; bytes behind the last point are ignored.
MeasuredPointList ReadMeasuredPoints(std::span<const uint8_t> file, int16_t version, int32_t recordLength,
                                     const FlumeRecord& record);

// A whole file decoded: ReadFlumeRecord, then (unless the result is
// kNotAFlumeFile) ReadMeasuredPoints.
struct FlumeFileContents {
  int16_t ReadResult = kNotAFlumeFile;
  int16_t Version = 0;
  int32_t RecordLength = 0;
  FlumeRecord Record;
  MeasuredPointList Points;
};
FlumeFileContents DecodeFlumeFile(std::span<const uint8_t> file, TailwaterDepthFunction depth,
                                  UserInterface& ui = Host());

// The 1042 bytes of the record in the version-8 layout, RecordLength as it is.
std::vector<uint8_t> EncodeFlumeRecord(const FlumeRecord& record);
// A whole version-8 file. An empty point list is written as one 0/0 point, as
// the reader demands at least one. Throws FlumeFileError for a record that
// could not be read back (see CheckFlumeRecordValues), so a save never leaves a
// file that will not open.
std::vector<uint8_t> EncodeFlumeFile(const FlumeRecord& record, const MeasuredPointList& points);

// Throws FlumeFileError (9) when a display-unit code, which opening the file
// looks up at once, lies outside its table, and (6) for a number that is not
// finite. Every other code (shapes, methods, styles, wall-gage and time-unit
// choices, flags) is kept as stored, whatever its value: the uses that look
// one up check it there; the crest type is made known by ReadFlumeRecord. The
// writer makes the same check, so it saves whatever the reader opens.
void CheckFlumeRecordValues(const FlumeRecord& record);

}  // namespace trovalin
