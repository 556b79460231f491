/*
 * Tests the current layout written by EncodeFlumeFile and read by DecodeFlumeFile and
 * ReadFlumeRecord. The layout is a 2-byte version 8, a 1042-byte record, a 4-byte point count at
 * 1044, and 8-byte points (head, then discharge) from 1048. Layout tests check that the field
 * table tiles the record, that every field sits at its offset, and that round trips are exact down
 * to odd floats and text bytes. Reader tests cover non-files, truncation, counts, codes,
 * non-finite numbers, newer versions, failed reads and random bytes. Failures arrive as
 * FlumeFileError, whose Number() is FileErrPastEnd, ErrSubscript or ErrOverflow.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "hydraulics/Tailwater.h"
#include "platform/Cp1252.h"
#include "model/FlumeFile.h"
#include "model/FlumeFields.h"
#include "model/FlmFixtures.h"
#include "model/GlobalTables.h"

using namespace trovalin;
using namespace trovalin::test;

namespace {

// Builds a 1-based list of n points with head 0.05 i and discharge 0.125 i^2; for i = 2 this gives
// 0.1 and 0.5.
MeasuredPointList SomePoints(int n) {
  MeasuredPointList l;
  for (int i = 1; i <= n; ++i) l.Add({0.05f * i, 0.125f * i * i});
  return l;
}

TEST(FlumeFileLayout, TheFieldTableCoversTheRecordWithoutGaps) {
  auto slots = FlumeFieldSlots();
  // Sorting by offset lets one pass check that each slot starts where the last one ended, so a gap
  // or an overlap shows at that slot's name.
  std::sort(slots.begin(), slots.end(), [](auto& a, auto& b) { return a.offset < b.offset; });
  int next = 0;
  for (const auto& s : slots) {
    EXPECT_EQ(s.offset, next) << s.name;
    next = s.offset + s.size;
  }
  // The last slot must end exactly at the record length.
  EXPECT_EQ(next, kFlumeRecordLength);
}

TEST(FlumeFileLayout, WriterPutsEveryFieldAtItsPublishedOffset) {
  const FlumeRecord record = DistinctRecord();
  const MeasuredPointList points = SomePoints(3);
  const std::vector<uint8_t> file = EncodeFlumeFile(record, points);

  // The file holds 2 version bytes, 1042 record bytes, a 4-byte count and 3 points of 8 bytes,
  // 1072 bytes in all.
  ASSERT_EQ(file.size(), 2u + 1042u + 4u + 3u * 8u);
  EXPECT_EQ(I16At(file, 0), 8);
  ExpectFieldsAtTheirOffsets(record, file);
  // The count sits right behind the record, at 2 + 1042.
  EXPECT_EQ(I32At(file, 1044), 3);
  // Point i has its head at 1048 + 8(i - 1) and its discharge 4 bytes later.
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(F32At(file, 1048 + 8 * (i - 1)), points(i).HeadAtGage);
    EXPECT_EQ(F32At(file, 1052 + 8 * (i - 1)), points(i).Discharge);
  }
  // Texts are Windows-1252 bytes: "é" is one byte 0xE9, "€" one byte 0x80.
  const std::string name(file.begin() + 2, file.begin() + 62);
  // Relies on DistinctRecord putting "é" directly followed by "€" within the record's first 60
  // bytes.
  EXPECT_NE(name.find("\xE9\x80"), std::string::npos);
}

TEST(FlumeFileLayout, RoundTripOfEveryFieldIsExact) {
  FlumeRecord record = DistinctRecord();
  // Values kept for a faithful copy though nothing indexes with them.
  record.DesignStrategy = 99;
  record.WallGageDecimals = {-7, 12};
  record.WallGageFirstLabelTick = {9, -2};
  record.ShowSlopeDistances = 5;
  record.TailwaterTable[4].LevelBlank = 3;
  // Negative zero compares equal to zero, so the signbit check further down is what proves the
  // sign survives.
  record.Sections[0].Z3 = -0.0f;
  // The smallest denormal and the largest finite float must both pass the reader's finiteness
  // check unchanged.
  record.Qmin = std::numeric_limits<float>::denorm_min();
  record.Qmax = std::numeric_limits<float>::max();
  record.LiningMaterial = std::string("\x81\x8D\x8F\x90\x9D", 5);  // bytes the code page leaves undefined
  const MeasuredPointList points = SomePoints(5);

  const std::vector<uint8_t> file = EncodeFlumeFile(record, points);
  const FlumeFileContents back = DecodeFlumeFile(file, ComputeTailwaterDepth);
  EXPECT_EQ(back.ReadResult, kFlumeFileRead);
  EXPECT_EQ(back.Version, 8);
  EXPECT_EQ(back.RecordLength, 1042);
  EXPECT_TRUE(back.Record == record);
  EXPECT_TRUE(back.Points == points);
  EXPECT_TRUE(std::signbit(back.Record.Sections[0].Z3));
  // Encoding the decoded record again must give the same bytes, not merely an equal record.
  EXPECT_EQ(EncodeFlumeFile(back.Record, back.Points), file);
}

TEST(FlumeFileLayout, FileOfTheGeneratorReadsAndWritesBackByteForByte) {
  const std::vector<uint8_t> file = ReadBytes(FlmFixturePath("v8_all_fields"));
  const ExpectedFlume expected = ReadExpected("v8_all_fields");
  const FlumeFileContents c = DecodeFlumeFile(file, ComputeTailwaterDepth);
  EXPECT_EQ(c.ReadResult, kFlumeFileRead);
  ExpectRecordMatches(c.Record, expected);
  ExpectPointsMatch(c.Points, expected);
  // A file from the generator must survive decoding and re-encoding byte for byte.
  EXPECT_EQ(EncodeFlumeFile(c.Record, c.Points), file);
}

TEST(FlumeFileLayout, EmptyPointListIsWrittenAsOneZeroPoint) {
  const std::vector<uint8_t> file = EncodeFlumeFile(DistinctRecord(), MeasuredPointList{});
  // 2 + 1042 + 4 + 8 = 1056 bytes: an empty list is stored as a count of 1 and one 0/0 point.
  ASSERT_EQ(file.size(), 1056u);
  EXPECT_EQ(I32At(file, 1044), 1);
  EXPECT_EQ(F32At(file, 1048), 0.0f);
  EXPECT_EQ(F32At(file, 1052), 0.0f);
}

TEST(FlumeFileReader, VersionsAtOrBelowZeroAreNotFlumeFiles) {
  // Covers zero, small negatives and the lowest int16, all of which mean the bytes are not a flume
  // file.
  for (int16_t v : {int16_t{0}, int16_t{-1}, int16_t{-8}, std::numeric_limits<int16_t>::min()}) {
    SCOPED_TRACE(v);
    std::vector<uint8_t> file = EncodeFlumeFile(DistinctRecord(), SomePoints(1));
    PutI16(file, 0, v);
    FlumeRecord record;
    record.Description = "untouched";
    // The sentinels show which outputs the call touches: the version is set to the stored value,
    // and the record is left alone.
    int32_t length = -5;
    int16_t version = 99;
    EXPECT_EQ(ReadFlumeRecord(file, record, length, version, ComputeTailwaterDepth), kNotAFlumeFile);
    EXPECT_EQ(version, v);
    EXPECT_EQ(record.Description.Trimmed(), "untouched");
    EXPECT_EQ(DecodeFlumeFile(file, ComputeTailwaterDepth).ReadResult, kNotAFlumeFile);
  }
  // Only the version number is needed to tell.
  std::vector<uint8_t> two = {0, 0};
  FlumeRecord r;
  int32_t len;
  int16_t ver;
  EXPECT_EQ(ReadFlumeRecord(two, r, len, ver, ComputeTailwaterDepth), kNotAFlumeFile);
}

// Returns the error number of a failed decode, or 0 on success, and optionally copies out the
// message.
int ErrorNumberOfDecoding(const std::vector<uint8_t>& file, std::string* text = nullptr) {
  try {
    DecodeFlumeFile(file, ComputeTailwaterDepth);
  } catch (const FlumeFileError& e) {
    if (text) *text = e.what();
    return e.Number();
  }
  return 0;
}

TEST(FlumeFileReader, TruncatedAtEveryLength) {
  const std::vector<uint8_t> full = EncodeFlumeFile(DistinctRecord(), SomePoints(2));
  // 2 + 1042 + 4 + 2 × 8 = 1064 bytes.
  ASSERT_EQ(full.size(), 1064u);
  for (std::size_t len = 0; len < full.size(); ++len) {
    SCOPED_TRACE("length " + std::to_string(len));
    const std::vector<uint8_t> cut(full.begin(), full.begin() + static_cast<long>(len));
    std::string text;
    const int number = ErrorNumberOfDecoding(cut, &text);
    // At 1044 bytes the file is exactly the record with no count behind it, which reads as one
    // zero point.
    if (len == 1044) {
      // Nothing behind the record: a flume without measurements.
      EXPECT_EQ(number, 0);
      const auto c = DecodeFlumeFile(cut, ComputeTailwaterDepth);
      ASSERT_EQ(c.Points.Count(), 1);
      EXPECT_EQ(c.Points(1), MeasuredPoint{});
    } else {
      EXPECT_EQ(number, FileErrPastEnd) << text;
      // The message must name the part that ran short. For example, length 1050 stops inside the
      // first point, so it must say "the measured points".
      const char* where = len < 2      ? "its version number"
                          : len < 1044 ? "the flume record"
                          : len < 1048 ? "the number of measured points"
                                       : "the measured points";
      EXPECT_NE(text.find(where), std::string::npos) << text;
    }
  }
}

TEST(FlumeFileReader, CountsThatDoNotFitTheFileAreRefused) {
  struct Case {
    int32_t count;
    int pointsPresent;
    int error;
  };
  // Counts at or below zero give ErrSubscript, and counts beyond the bytes present give
  // FileErrPastEnd. 268435456 points of 8 bytes each would be 2^31 bytes, and that too must fail
  // as past the end. A smaller count reads only that many points.
  const std::vector<Case> cases = {
      {0, 1, ErrSubscript},
      {-1, 1, ErrSubscript},
      {std::numeric_limits<int32_t>::min(), 1, ErrSubscript},
      {3, 2, FileErrPastEnd},
      {std::numeric_limits<int32_t>::max(), 4, FileErrPastEnd},
      {268435456, 4, FileErrPastEnd},  // would be 2 GB of points
      {2, 2, 0},
      {1, 3, 0},  // points behind the count are ignored
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("count " + std::to_string(c.count) + " with " + std::to_string(c.pointsPresent) + " points");
    std::vector<uint8_t> file = EncodeFlumeFile(DistinctRecord(), SomePoints(c.pointsPresent));
    // Patches only the count and leaves the point bytes as written.
    PutI32(file, 1044, c.count);
    EXPECT_EQ(ErrorNumberOfDecoding(file), c.error);
    if (c.error == 0) {
      EXPECT_EQ(DecodeFlumeFile(file, ComputeTailwaterDepth).Points.Count(), c.count);
    }
  }
}

// Only the unit codes, which opening a file looks up at once, must lie in
// their tables; any other code is kept as stored and written back as it was,
// but for the crest type, which is read as a stationary crest and so written.
TEST(FlumeFileReader, OnlyUnitCodesOutsideTheirTablesAreRefused) {
  const auto slots = FlumeFieldSlots();
  for (const auto& s : slots) {
    if (!s.IsCode()) continue;
    // Tries both bounds, one step past each, and the int16 extremes for every code slot.
    for (int value : {s.lo - 1, s.lo, s.hi, s.hi + 1, -32768, 32767}) {
      SCOPED_TRACE(s.name + " = " + std::to_string(value));
      std::vector<uint8_t> file = EncodeFlumeFile(DistinctRecord(), SomePoints(1));
      PutI16(file, 2 + static_cast<std::size_t>(s.offset), static_cast<int16_t>(value));
      // A value is refused only where the slot is marked refusedOutside and the value lies outside
      // lo..hi.
      const bool refused = s.refusedOutside && (value < s.lo || value > s.hi);
      std::string text;
      EXPECT_EQ(ErrorNumberOfDecoding(file, &text), refused ? ErrSubscript : 0) << text;
      if (refused) {
        // The refusal message must quote the offending value.
        EXPECT_NE(text.find(std::to_string(value)), std::string::npos) << text;
        continue;
      }
      const FlumeFileContents read = DecodeFlumeFile(file, ComputeTailwaterDepth);
      FlumeRecord kept = read.Record;
      const bool outside = value < s.lo || value > s.hi;
      // An out-of-range value opens as the slot's readOutsideAs when it has one, which is the
      // crest case; otherwise it opens as stored.
      const int16_t opened = outside && s.readOutsideAs ? *s.readOutsideAs : static_cast<int16_t>(value);
      EXPECT_EQ(*s.i16(kept), opened);
      // The expected bytes are patched to the opened value, so re-encoding must write back exactly
      // what was read.
      PutI16(file, 2 + static_cast<std::size_t>(s.offset), opened);
      EXPECT_EQ(EncodeFlumeFile(read.Record, read.Points), file);
    }
  }
}

TEST(FlumeFileReader, NumbersThatAreNotFiniteAreRefused) {
  const std::vector<float> bad = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                  -std::numeric_limits<float>::infinity()};
  // Record offsets are shifted by the 2 version bytes; the point offsets are already file offsets.
  const std::vector<std::size_t> places = {
      2 + 322,   // ChannelDepth
      2 + 394 + 34 + 6,  // Z1 of the control section
      2 + 662 + 12 * 19 + 4,  // discharge of the last lookup row
      2 + 1036,  // TotalizingDuration
      1048,      // head of the first point
      1052 + 8,  // discharge of the second point
  };
  for (float value : bad) {
    for (std::size_t at : places) {
      SCOPED_TRACE("value " + std::to_string(value) + " at " + std::to_string(at));
      std::vector<uint8_t> file = EncodeFlumeFile(DistinctRecord(), SomePoints(2));
      PutF32(file, at, value);
      // NaN and both infinities must be refused with ErrOverflow, whether they sit in the record
      // or in the points.
      EXPECT_EQ(ErrorNumberOfDecoding(file), ErrOverflow);
    }
  }
}

TEST(FlumeFileReader, NewerVersionsReadTheirFirstRecordBytes) {
  struct Case {
    int32_t recordLength;  // as the newer file stores it
    int error;
    int points;            // expected number read
  };
  // The stored record length locates the count. Lengths above 1042 move it further back, while 0,
  // negative lengths and 1042 leave it right behind the first 1042 bytes. A length of 500 is
  // refused, and a length past the end of the file finds no count, which yields one zero point.
  const std::vector<Case> cases = {
      {1100, 0, 2},                              // count behind the grown record
      {0, 0, 2},                                 // no length: the version-8 place
      {-20, 0, 2},
      {1042, 0, 2},
      {500, ErrSubscript, 0},                    // points inside the record make no sense
      {std::numeric_limits<int32_t>::max(), 0, 1},  // nothing behind: one 0/0 point
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("record length " + std::to_string(c.recordLength));
    FlumeRecord record = DistinctRecord();
    record.RecordLength = c.recordLength;
    // Only lengths between 1042 and 5000 actually grow the file; every other case writes a
    // 1042-byte body.
    const int32_t grown = c.recordLength > 1042 && c.recordLength < 5000 ? c.recordLength : 1042;
    std::vector<uint8_t> file = {12, 0};  // version 12
    const std::vector<uint8_t> body = EncodeFlumeRecord(record);
    file.insert(file.end(), body.begin(), body.end());
    file.resize(2 + static_cast<std::size_t>(grown), 0xAB);  // fields of the newer version
    // A little-endian count of 2.
    const std::vector<uint8_t> tail = {2, 0, 0, 0};
    file.insert(file.end(), tail.begin(), tail.end());
    const MeasuredPointList pts = SomePoints(2);
    for (const auto& p : pts) {
      file.resize(file.size() + 8);
      PutF32(file, file.size() - 8, p.HeadAtGage);
      PutF32(file, file.size() - 4, p.Discharge);
    }

    std::string text;
    EXPECT_EQ(ErrorNumberOfDecoding(file, &text), c.error) << text;
    if (c.error != 0) continue;
    const FlumeFileContents got = DecodeFlumeFile(file, ComputeTailwaterDepth);
    // A newer file is reported as kNewerFlumeFile, with length 1042 and the record decoded from
    // its first 1042 bytes.
    EXPECT_EQ(got.ReadResult, kNewerFlumeFile);
    EXPECT_EQ(got.Version, 12);
    EXPECT_EQ(got.RecordLength, 1042);
    // The record keeps the RecordLength it stored, while the returned length is 1042.
    EXPECT_TRUE(got.Record == record);
    ASSERT_EQ(got.Points.Count(), c.points);
    if (c.points == 2) {
      EXPECT_TRUE(got.Points == pts);
    }
  }
}

TEST(FlumeFileReader, GeneratedNewerVersionFile) {
  const ExpectedFlume expected = ReadExpected("v9_grown_record");
  const FlumeFileContents c = DecodeFlumeFile(ReadBytes(FlmFixturePath("v9_grown_record")), ComputeTailwaterDepth);
  EXPECT_EQ(c.ReadResult, kNewerFlumeFile);
  EXPECT_EQ(c.Version, 9);
  EXPECT_EQ(c.RecordLength, 1042);
  ExpectRecordMatches(c.Record, expected);
  ExpectPointsMatch(c.Points, expected);
}

TEST(FlumeFileReader, FailedReadLeavesTheRecordAlone) {
  std::vector<uint8_t> file = EncodeFlumeFile(DistinctRecord(), SomePoints(1));
  // Code 9 is outside the length-unit table, so the read throws.
  PutI16(file, 2 + 598, 9);  // length unit 9
  FlumeRecord record;
  record.Description = "before";
  int32_t length = 77;
  int16_t version = 0;
  EXPECT_THROW(ReadFlumeRecord(file, record, length, version, ComputeTailwaterDepth), FlumeFileError);
  // A throwing read must leave both the record and the length exactly as they were.
  EXPECT_EQ(record.Description.Trimmed(), "before");
  EXPECT_EQ(length, 77);
}

TEST(FlumeFileReader, RandomBytesNeverCrash) {
  // Garbage behind each version number the reader knows, and some it does not.
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> byte(0, 255);
  // Lengths up to 1300 cover files both shorter and longer than the 1044 bytes of a version-8
  // record.
  std::uniform_int_distribution<int> length(0, 1300);
  const std::vector<int16_t> versions = {1, 2, 3, 4, 5, 6, 7, 8, 9, 300, -4};
  SilentUserInterface quiet;
  int read = 0;
  for (int round = 0; round < 1500; ++round) {
    std::vector<uint8_t> file(static_cast<std::size_t>(length(random)));
    for (auto& b : file) b = static_cast<uint8_t>(byte(random));
    // Every fourth round keeps random version bytes; the others use versions in turn from the
    // list, which includes newer ones and a negative one.
    if (file.size() >= 2 && round % 4 != 0) PutI16(file, 0, versions[round % versions.size()]);
    try {
      const FlumeFileContents c = DecodeFlumeFile(file, ComputeTailwaterDepth, quiet);
      if (c.ReadResult != kNotAFlumeFile) {
        ++read;
        // An accepted file always has at least one point and must satisfy CheckFlumeRecordValues.
        EXPECT_GE(c.Points.Count(), 1);
        CheckFlumeRecordValues(c.Record);  // whatever was accepted is sound
      }
    } catch (const FlumeFileError& e) {
      // Every refusal must carry a positive number and a non-empty message.
      EXPECT_GT(e.Number(), 0);
      EXPECT_GT(std::strlen(e.what()), 0u);
    }
  }
  SUCCEED() << read << " random files were accepted";
}

TEST(FlumeFileWriter, RecordsThatCouldNotBeReadBackAreNotEncoded) {
  FlumeRecord nan = DistinctRecord();
  nan.BedSlope = std::numeric_limits<float>::quiet_NaN();
  // The writer refuses the same cases the reader would: a NaN field, a discharge unit code outside
  // its table and an infinite point value.
  EXPECT_THROW(EncodeFlumeFile(nan, SomePoints(1)), FlumeFileError);

  FlumeRecord badCode = DistinctRecord();
  badCode.DischargeUnitCode = 11;
  EXPECT_THROW(EncodeFlumeFile(badCode, SomePoints(1)), FlumeFileError);

  MeasuredPointList infinitePoint = SomePoints(2);
  infinitePoint(2).Discharge = std::numeric_limits<float>::infinity();
  EXPECT_THROW(EncodeFlumeFile(DistinctRecord(), infinitePoint), FlumeFileError);
}

}  // namespace
