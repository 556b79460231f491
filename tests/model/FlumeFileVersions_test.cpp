/*
 * Checks how DecodeFlumeFile reads flume files in older layouts. Each file is a two-byte version,
 * then a record whose length that version fixes, then the measured points. Fixture files are
 * decoded with ComputeTailwaterDepth as the tailwater routine and compared field by field with
 * their expected-values files. Per-fixture lambdas then state the upgrade rules one at a time.
 * Further tests cut or patch fixture bytes to pin down which inputs are refused and with which
 * error number, and the last test calls a single version's decode and upgrade routines directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "hydraulics/Tailwater.h"
#include "model/FlumeFile.h"
#include "model/FlumeFileVersions.h"
#include "model/FlmFixtures.h"

using namespace trovalin;
using namespace trovalin::test;

namespace {

TEST(FlumeFileVersions, RecordLengthOfEachVersion) {
  // Pairs each version with its record length. Versions outside 1 to 8 (here 0, 9 and -1) give 0.
  // For example, a version-8 record takes 1042 bytes, so its data behind the record starts at 2 +
  // 1042 = 1044.
  const std::vector<std::pair<int, int32_t>> cases = {{0, 0},     {1, 718},   {2, 730},   {3, 738},
                                                      {4, 744},   {5, 748},   {6, 1012},  {7, 1030},
                                                      {8, 1042},  {9, 0},     {-1, 0}};
  // The version is streamed into the failure message so that a mismatch names the entry that
  // failed.
  for (const auto& [version, length] : cases) EXPECT_EQ(RecordLengthOfVersion(version), length) << version;
}

// Each generated file, read as the loader reads it, gives the record its
// expected-values file lists: stored fields as they are, later fields upgraded.
TEST(FlumeFileVersions, EveryGeneratedFileReadsAsExpected) {
  // SCOPED_TRACE tags every failure inside the loop with the fixture name, because one loop covers
  // all fixtures.
  for (const auto& name : FlmFixtureNames()) {
    SCOPED_TRACE(name);
    const ExpectedFlume expected = ReadExpected(name);
    // The tailwater routine is passed in because some upgrades recompute depths, as the method-3
    // case below shows.
    const FlumeFileContents c = DecodeFlumeFile(ReadBytes(FlmFixturePath(name)), ComputeTailwaterDepth);
    EXPECT_EQ(c.Version, expected.version);
    EXPECT_EQ(c.ReadResult, expected.result);
    EXPECT_EQ(c.RecordLength, expected.recordLength);
    ExpectRecordMatches(c.Record, expected);
    ExpectPointsMatch(c.Points, expected);
  }
}

// Couples a fixture with a readable rule, which goes into the trace, and a check that runs on the
// upgraded record.
struct UpgradeCase {
  const char* fixture;
  const char* rule;
  std::function<void(const FlumeRecord&)> check;
};

// The upgrade rules spelled out case by case, on top of the field lists.
TEST(FlumeFileVersions, UpgradeRules) {
  // Several entries reuse one fixture so that each rule fails on its own; every entry decodes its
  // file afresh.
  const std::vector<UpgradeCase> cases = {
      {"v1_movable", "a movable crest operates at its sill height",
       [](const FlumeRecord& r) {
         EXPECT_EQ(r.CrestType, 2);
         // A movable crest takes its operating depth from the sill height exactly, with no
         // tolerance.
         EXPECT_EQ(r.OperatingDepth, r.SillHeight);
       }},
      {"v1_stationary", "a stationary crest operates at 0.8 of the channel depth",
       [](const FlumeRecord& r) {
         EXPECT_EQ(r.CrestType, 1);
         // The fixture's channel depth is 1.25. The product is formed in double and rounded once
         // to float, and it must match exactly.
         EXPECT_EQ(r.OperatingDepth, static_cast<float>(0.8 * 1.25));
       }},
      {"v1_stationary", "version 1 has no label sizes, ditch settings or search increment",
       [](const FlumeRecord& r) {
         // Fields that version 1 does not store get fixed defaults: size factors 1, ditch
         // increment 0, both flags kFalse, and evaluation increment 1 with unit -1.
         EXPECT_EQ(r.WallGageLabelSizeFactor[0], 1.0f);
         EXPECT_EQ(r.WallGageLabelSizeFactor[1], 1.0f);
         EXPECT_EQ(r.DitchColumnIncrement, 0.0f);
         EXPECT_EQ(r.ShowSlopeDistances, kFalse);
         EXPECT_EQ(r.HoldK2Zero, kFalse);
         EXPECT_EQ(r.EvaluationIncrement, 1.0f);
         EXPECT_EQ(r.EvaluationIncrementUnit, -1);
       }},
      {"v2_label_sizes", "a stored size factor of 0 becomes 1, others stay",
       [](const FlumeRecord& r) {
         // The fixture stores 0 and 1.5. Only the 0 is replaced by 1.
         EXPECT_EQ(r.WallGageLabelSizeFactor[0], 1.0f);
         EXPECT_EQ(r.WallGageLabelSizeFactor[1], 1.5f);
       }},
      {"v3_method3", "method 3 becomes 2 with recomputed depths and a two-row table",
       [](const FlumeRecord& r) {
         // The stored method 3 is read as method 2, and its depths are computed again from the
         // stored points.
         EXPECT_EQ(r.TailwaterMethod, 2);
         // Q = 4 y^2 through the stored points 1 and 2.
         EXPECT_NEAR(r.TailwaterAtQmin, std::sqrt(0.16 / 4), 1e-6);
         // Solving y = sqrt(Q / 4) gives 0.2 for Qmin 0.16 and 0.5 for Qmax 1.0, to within 1e-6.
         EXPECT_NEAR(r.TailwaterAtQmax, std::sqrt(1.0 / 4), 1e-6);
         // Rows 1 and 2 carry the two depths with Qmin and Qmax and are not blank. Rows 3 to 20
         // are zeroed and blank in both flags.
         EXPECT_EQ(r.TailwaterTable[1], (TailwaterTableRow{r.TailwaterAtQmin, r.Qmin, kFalse, kFalse}));
         EXPECT_EQ(r.TailwaterTable[2], (TailwaterTableRow{r.TailwaterAtQmax, r.Qmax, kFalse, kFalse}));
         for (int row = 3; row <= 20; ++row) EXPECT_EQ(r.TailwaterTable[row], (TailwaterTableRow{0, 0, kTrue, kTrue}));
       }},
      {"v5_manning", "method 0 stays and the new points carry the stored depths",
       [](const FlumeRecord& r) {
         // Method 0 keeps the stored depths. They are also copied into points 4 and 5 with Qmin
         // and Qmax, while point 3 stays 0/0.
         EXPECT_EQ(r.TailwaterMethod, 0);
         EXPECT_EQ(r.TailwaterAtQmin, 0.1875f);
         EXPECT_EQ(r.TailwaterAtQmax, 0.625f);
         EXPECT_EQ(r.TailwaterPointLevels[3], 0.0f);
         EXPECT_EQ(r.TailwaterPointFlows[3], 0.0f);
         EXPECT_EQ(r.TailwaterPointLevels[4], 0.1875f);
         EXPECT_EQ(r.TailwaterPointFlows[4], r.Qmin);
         EXPECT_EQ(r.TailwaterPointLevels[5], 0.625f);
         EXPECT_EQ(r.TailwaterPointFlows[5], r.Qmax);
         EXPECT_EQ(r.TailwaterTable[1].TailwaterLevel, 0.1875f);
         EXPECT_EQ(r.TailwaterTable[2].TailwaterLevel, 0.625f);
       }},
      {"v5_manning", "version 5 keeps its operating depth",
       [](const FlumeRecord& r) { EXPECT_EQ(r.OperatingDepth, 0.66f); }},
      {"v6_two_points", "equation range type 0 over the rating discharge range",
       [](const FlumeRecord& r) {
         // Version 6 has no equation range of its own, so the range type is 0 and min, max and
         // increment all come from the rating discharge range.
         EXPECT_EQ(r.EquationRangeType, 0);
         EXPECT_EQ(r.EquationDischargeMin, r.RatingDischargeMin);
         EXPECT_EQ(r.EquationDischargeMax, r.RatingDischargeMax);
         EXPECT_EQ(r.EquationDischargeIncrement, r.RatingDischargeIncrement);
         EXPECT_EQ(r.TailwaterMethod, 4);  // its own table is kept
       }},
      {"v7_count", "totalizing over one second",
       [](const FlumeRecord& r) {
         // Both the interval and the duration default to 1 with unit code 0.
         EXPECT_EQ(r.TotalizingInterval, 1.0f);
         EXPECT_EQ(r.TotalizingIntervalUnit, 0);
         EXPECT_EQ(r.TotalizingDuration, 1.0f);
         EXPECT_EQ(r.TotalizingDurationUnit, 0);
         EXPECT_EQ(r.TailwaterMethod, 3);  // from version 6 on method 3 is its own
         EXPECT_EQ(r.EquationRangeType, 0);  // stored, not the upgrade's
         // The upgraded record's own RecordLength stays 0 even though the file has a length of its
         // own.
         EXPECT_EQ(r.RecordLength, 0);  // not taken over
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.fixture) + ": " + c.rule);
    // Each case decodes its fixture again, so the checks share no state.
    const FlumeFileContents got = DecodeFlumeFile(ReadBytes(FlmFixturePath(c.fixture)), ComputeTailwaterDepth);
    c.check(got.Record);
  }
}

TEST(FlumeFileVersions, PointsWithoutACountFillTheRestOfTheFile) {
  // 2 + 1012 + 20 bytes in version 6: two points and four bytes that are none.
  const std::vector<uint8_t> file = ReadBytes(FlmFixturePath("v6_two_points"));
  ASSERT_EQ(file.size(), 2u + 1012u + 20u);
  // Version 6 stores no count, so the count comes from the bytes behind the record divided by 8,
  // rounded down.
  EXPECT_EQ(DecodeFlumeFile(file, ComputeTailwaterDepth).Points.Count(), 2);

  for (const char* name : {"v1_movable", "v6_two_points"}) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> full = ReadBytes(FlmFixturePath(name));
    const int version = full[0];
    // The record end is the version bytes plus that version's record length; for version 1 this is
    // 2 + 718 = 720.
    const std::size_t recordEnd = 2 + static_cast<std::size_t>(RecordLengthOfVersion(version));
    // Tries every prefix from the bare record up to the whole file.
    for (std::size_t behind = 0; recordEnd + behind <= full.size(); ++behind) {
      SCOPED_TRACE("bytes behind the record: " + std::to_string(behind));
      const std::vector<uint8_t> cut(full.begin(), full.begin() + static_cast<long>(recordEnd + behind));
      if (behind == 0) {
        // A file that ends exactly at the record still gets a point list, and that list holds one
        // zero point.
        EXPECT_EQ(DecodeFlumeFile(cut, ComputeTailwaterDepth).Points.Count(), 1);  // a 0/0 point
      } else if (behind < 8) {
        // A count of 0 points: refused like a count of 0 in a later version.
        try {
          DecodeFlumeFile(cut, ComputeTailwaterDepth);
          ADD_FAILURE() << "accepted";
        } catch (const FlumeFileError& e) {
          // From 1 to 7 trailing bytes, division by 8 gives zero points, which counts as a
          // subscript error and not as a read past the end.
          EXPECT_EQ(e.Number(), ErrSubscript);
        }
      } else {
        // For example, 17 trailing bytes give 2 points and the last byte is ignored.
        EXPECT_EQ(DecodeFlumeFile(cut, ComputeTailwaterDepth).Points.Count(), static_cast<int>(behind / 8));
      }
    }
  }
}

// Every prefix that holds the version but stops short of the record's end must fail with
// FileErrPastEnd.
TEST(FlumeFileVersions, ShortOldRecordsAreRefused) {
  for (const auto& name : FlmFixtureNames()) {
    const std::vector<uint8_t> full = ReadBytes(FlmFixturePath(name));
    const int version = full[0];
    // Versions above 8 are clamped to 8 because RecordLengthOfVersion gives 0 for them, which
    // would leave the loop empty. A newer file is read by its first 1042 record bytes.
    const std::size_t recordEnd = 2 + static_cast<std::size_t>(RecordLengthOfVersion(version > 8 ? 8 : version));
    for (std::size_t len = 2; len < recordEnd; ++len) {
      const std::vector<uint8_t> cut(full.begin(), full.begin() + static_cast<long>(len));
      try {
        DecodeFlumeFile(cut, ComputeTailwaterDepth);
        ADD_FAILURE() << name << " cut at " << len << " was accepted";
      } catch (const FlumeFileError& e) {
        EXPECT_EQ(e.Number(), FileErrPastEnd) << name << " cut at " << len;
      }
    }
  }
}

// In old layouts too, only unit codes outside their tables are refused, and
// before the upgrade; every other code is taken over as stored, but a crest
// type of neither kind, which is read as a stationary crest.
TEST(FlumeFileVersions, OnlyBadUnitCodesInOldRecordsAreRefused) {
  // Each case overwrites one 16-bit code in a fixture. opensAs at 0 means the stored value is
  // expected back, so a case cannot expect 0 through opensAs.
  struct Case {
    const char* fixture;
    std::size_t offset;  // within the record, from the version's own table
    int16_t value;
    const char* field;   // where the upgraded record keeps it; none when refused
    int16_t opensAs = 0;  // what it keeps there, when not the value stored
  };
  // The first three cases put unit codes outside their tables and must be refused. The rest must
  // decode, with the code either kept or mapped to StationaryCrest.
  const std::vector<Case> cases = {
      {"v1_movable", 590, 5, nullptr},        // length unit
      {"v5_manning", 596, 11, nullptr},       // discharge unit
      {"v7_count", 602, -1, nullptr},         // velocity unit
      {"v3_method3", 386 + 2 * 34, 0, "Sections(2).ShapeCode"},
      {"v1_stationary", 630, 5, "TailwaterMethod"},
      {"v5_manning", 372, 3, "CrestType", StationaryCrest},
      {"v6_two_points", 372, -1, "CrestType", StationaryCrest},
      {"v3_method3", 372, 2, "CrestType"},  // a movable crest stays one
      {"v4_lookup", 742, -2, "EvaluationIncrementUnit"},
      {"v7_count", 1016, 2, "EquationRangeType"},
      {"v2_label_sizes", 704, 5, "WallGageLabelInterval(0)"},
  };
  // The slot table gives typed access by field name, so each check can read the upgraded field.
  const auto slots = FlumeFieldSlots();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.fixture) + " at " + std::to_string(c.offset));
    std::vector<uint8_t> file = ReadBytes(FlmFixturePath(c.fixture));
    // Writes the value little-endian behind the 2 version bytes: -1 becomes 0xFF 0xFF and -2
    // becomes 0xFE 0xFF.
    file.at(2 + c.offset) = static_cast<uint8_t>(static_cast<uint16_t>(c.value) & 0xFF);
    file.at(3 + c.offset) = static_cast<uint8_t>(static_cast<uint16_t>(c.value) >> 8);
    // A case with no field name expects refusal with ErrSubscript.
    if (c.field == nullptr) {
      try {
        DecodeFlumeFile(file, ComputeTailwaterDepth);
        ADD_FAILURE() << "accepted";
      } catch (const FlumeFileError& e) {
        EXPECT_EQ(e.Number(), ErrSubscript) << e.what();
      }
      continue;
    }
    FlumeRecord r = DecodeFlumeFile(file, ComputeTailwaterDepth).Record;
    const FieldSlot* slot = FindSlot(slots, c.field);
    ASSERT_NE(slot, nullptr);
    // A crest type of 3 or -1 must open as StationaryCrest, while every other code must open as
    // the stored value.
    EXPECT_EQ(*slot->i16(r), c.opensAs != 0 ? c.opensAs : c.value);
  }
}

TEST(FlumeFileVersions, UpgradeRoutinesCanBeCalledOnTheirOwn) {
  const std::vector<uint8_t> file = ReadBytes(FlmFixturePath("v4_lookup"));
  // subspan(2) skips the version bytes, so the decoder sees only the version-4 record.
  const FlumeRecordV4 old = DecodeOldFlumeRecord<4>(std::span<const uint8_t>(file).subspan(2));
  EXPECT_EQ(old.Stored.EvaluationIncrementUnit, 3);
  FlumeRecord current;
  // Presetting the description shows that the upgrade overwrites fields instead of merging into
  // them.
  current.Description = "overwritten";
  UpgradeFlumeRecordV4(current, old, ComputeTailwaterDepth);
  EXPECT_EQ(current.Description, old.Stored.Description);
  EXPECT_EQ(current.OperatingDepth, old.Stored.SillHeight);  // movable crest
  EXPECT_EQ(current.TailwaterMethod, 4);  // the lookup method keeps its number
  EXPECT_EQ(current.TailwaterTable[2].Discharge, current.Qmax);
  // Version 8 is the layout EncodeFlumeFile writes, so the reader of old records refuses it with
  // invalid_argument.
  EXPECT_THROW(ReadOldFlumeRecord(8, file, ComputeTailwaterDepth), std::invalid_argument);
}

}  // namespace
