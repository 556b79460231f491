#include "model/FlumeFile.h"

#include <cmath>
#include <limits>
#include <string>

#include "model/FlumeFileVersions.h"
#include "model/FlumeRecordLayout.h"

namespace trovalin {
namespace {

constexpr std::size_t kVersionBytes = 2;

int16_t ReadVersion(std::span<const uint8_t> file) {
  layout::FieldReader reader(file, "its version number");
  int16_t version = 0;
  reader.I16(version);
  return version;
}

void RequireCode(int value, int lo, int hi, const std::string& what) {
  if (value < lo || value > hi)
    throw FlumeFileError(ErrSubscript, what + " " + std::to_string(value) + " is outside " + std::to_string(lo) +
                                           " to " + std::to_string(hi));
}

// Visits every number of the record and refuses the first that is not finite.
class FiniteCheck {
 public:
  template <std::size_t N>
  void Text(const FixedText<N>&) {}
  void I16(const int16_t&) {}
  void I32(const int32_t&) {}
  void F32(const float& x) {
    if (!std::isfinite(x)) throw FlumeFileError(ErrOverflow, "The flume record holds a number that is not finite");
  }
};

// There are two crests, and every part of the program must see the same one:
// a file's other code is read as a stationary crest, the crest of a new flume,
// as the database import takes any crest but a movable one. The code it
// replaces means nothing, so the flume opens unchanged.
void TakeCrestTypeAsKnown(FlumeRecord& r) {
  if (r.CrestType != MovableCrest) r.CrestType = StationaryCrest;
}

}  // namespace

void CheckFlumeRecordValues(const FlumeRecord& r) {
  FiniteCheck finite;
  layout::VisitFlumeRecord(kFlumeFileVersion, r, finite);

  // Opening a file sets the display units from these, so they must index the
  // unit tables. Every other code is kept as stored (the crest type is made
  // known after this check): later versions may add codes, and each use that
  // looks one up falls back where it lies outside.
  RequireCode(r.LengthUnitCode, 0, 4, "Length unit code");
  RequireCode(r.DischargeUnitCode, 0, 10, "Discharge unit code");
  RequireCode(r.VelocityUnitCode, 0, 1, "Velocity unit code");
}

int16_t ReadFlumeRecord(std::span<const uint8_t> file, FlumeRecord& record, int32_t& recordLength, int16_t& version,
                        TailwaterDepthFunction depth, UserInterface& ui) {
  version = ReadVersion(file);
  if (version <= 0) return kNotAFlumeFile;

  const std::span<const uint8_t> body = file.subspan(kVersionBytes);
  if (version >= kFlumeFileVersion) {
    FlumeRecord read;
    if (body.size() < static_cast<std::size_t>(kFlumeRecordLength))
      throw FlumeFileError(FileErrPastEnd, "File ends inside the flume record");
    layout::FieldReader reader(body.first(kFlumeRecordLength), "the flume record");
    layout::VisitFlumeRecord(kFlumeFileVersion, read, reader);
    CheckFlumeRecordValues(read);
    TakeCrestTypeAsKnown(read);
    record = read;
    recordLength = kFlumeRecordLength;
  } else {
    record = ReadOldFlumeRecord(version, body, depth, ui);
    TakeCrestTypeAsKnown(record);
    recordLength = RecordLengthOfVersion(version);
  }
  return version > kFlumeFileVersion ? kNewerFlumeFile : kFlumeFileRead;
}

MeasuredPointList ReadMeasuredPoints(std::span<const uint8_t> file, int16_t version, int32_t recordLength,
                                     const FlumeRecord& record) {
  // A newer version may have grown its record; it says by how much.
  int64_t offset = static_cast<int64_t>(kVersionBytes) + recordLength;
  if (version > kFlumeFileVersion && record.RecordLength > 0) {
    if (record.RecordLength < kFlumeRecordLength)
      throw FlumeFileError(ErrSubscript, "Record length " + std::to_string(record.RecordLength) +
                                             " is shorter than the flume record");
    offset = static_cast<int64_t>(kVersionBytes) + record.RecordLength;
  }

  MeasuredPointList points;
  const auto size = static_cast<int64_t>(file.size());
  if (offset >= size) {
    points.Add(MeasuredPoint{});
    return points;
  }

  std::span<const uint8_t> rest = file.subspan(static_cast<std::size_t>(offset));
  int64_t count = 0;
  if (version < 7) {
    count = static_cast<int64_t>(rest.size() / 8);
    if (count < 1)
      throw FlumeFileError(ErrSubscript, "No measured point fits in the " + std::to_string(rest.size()) +
                                             " bytes behind the flume record");
  } else {
    layout::FieldReader countReader(rest, "the number of measured points");
    int32_t n = 0;
    countReader.I32(n);
    rest = rest.subspan(4);
    count = n;
    if (count < 1)
      throw FlumeFileError(ErrSubscript, "The number of measured points, " + std::to_string(count) + ", is below 1");
    const auto room = static_cast<int64_t>(rest.size() / 8);
    if (count > room)
      throw FlumeFileError(FileErrPastEnd, "File ends inside the measured points: " + std::to_string(count) +
                                               " announced, room for " + std::to_string(room));
  }

  if (count > std::numeric_limits<int>::max())
    throw FlumeFileError(FileErrOutOfMemory, "Too many measured points: " + std::to_string(count));
  layout::FieldReader reader(rest, "the measured points");
  points.Resize(static_cast<int>(count));
  for (auto& p : points) {
    reader.F32(p.HeadAtGage);
    reader.F32(p.Discharge);
    if (!std::isfinite(p.HeadAtGage) || !std::isfinite(p.Discharge))
      throw FlumeFileError(ErrOverflow, "A measured point holds a number that is not finite");
  }
  return points;
}

FlumeFileContents DecodeFlumeFile(std::span<const uint8_t> file, TailwaterDepthFunction depth, UserInterface& ui) {
  FlumeFileContents c;
  c.ReadResult = ReadFlumeRecord(file, c.Record, c.RecordLength, c.Version, depth, ui);
  if (c.ReadResult != kNotAFlumeFile) c.Points = ReadMeasuredPoints(file, c.Version, c.RecordLength, c.Record);
  return c;
}

std::vector<uint8_t> EncodeFlumeRecord(const FlumeRecord& record) {
  std::vector<uint8_t> out;
  out.reserve(kFlumeRecordLength);
  layout::FieldWriter writer(out);
  layout::VisitFlumeRecord(kFlumeFileVersion, record, writer);
  return out;
}

std::vector<uint8_t> EncodeFlumeFile(const FlumeRecord& record, const MeasuredPointList& points) {
  CheckFlumeRecordValues(record);
  for (const auto& p : points)
    if (!std::isfinite(p.HeadAtGage) || !std::isfinite(p.Discharge))
      throw FlumeFileError(ErrOverflow, "A measured point holds a number that is not finite");

  std::vector<uint8_t> out;
  out.reserve(kVersionBytes + kFlumeRecordLength + 4 + 8 * static_cast<std::size_t>(points.Count() + 1));
  layout::FieldWriter writer(out);
  writer.I16(kFlumeFileVersion);
  layout::VisitFlumeRecord(kFlumeFileVersion, record, writer);
  const MeasuredPoint none{};
  const bool empty = points.Count() == 0;
  writer.I32(empty ? 1 : points.Count());
  if (empty) {
    writer.F32(none.HeadAtGage);
    writer.F32(none.Discharge);
  }
  for (const auto& p : points) {
    writer.F32(p.HeadAtGage);
    writer.F32(p.Discharge);
  }
  return out;
}

}  // namespace trovalin
