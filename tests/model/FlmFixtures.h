#pragma once
// The flume files written by tests/fixtures/flm/make_flm_fixtures.py and the
// records their .expected files say the reader must make of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <cstring>

#include "platform/Cp1252.h"
#include "model/FixedText.h"
#include "model/FlumeRecord.h"
#include "model/FlumeFields.h"

namespace trovalin::test {

inline std::string FlmFixturePath(const std::string& name) {
  return std::string(TROVALIN_FIXTURES_DIR) + "/flm/" + name + ".flm";
}

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << "cannot open " << path;
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct ExpectedField {
  std::string name;
  std::string value;
  bool approximate = false;  // a recomputed tailwater depth
};

struct ExpectedFlume {
  int version = 0;
  int result = 0;
  int recordLength = 0;
  std::vector<ExpectedField> fields;
  std::vector<MeasuredPoint> points;
};

inline ExpectedFlume ReadExpected(const std::string& name) {
  ExpectedFlume e;
  std::ifstream in(std::string(TROVALIN_FIXTURES_DIR) + "/flm/" + name + ".expected");
  EXPECT_TRUE(in.good()) << "no expected values for " << name;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line.rfind("field ", 0) == 0) {
      const std::string rest = line.substr(6);
      const auto cut = rest.find_first_of("=~");
      e.fields.push_back({rest.substr(0, cut), rest.substr(cut + 1), rest[cut] == '~'});
    } else if (line.rfind("point=", 0) == 0) {
      std::istringstream s(line.substr(6));
      double h = 0, q = 0;
      s >> h >> q;
      e.points.push_back({static_cast<float>(h), static_cast<float>(q)});
    } else {
      const auto cut = line.find('=');
      const std::string key = line.substr(0, cut);
      const int value = std::atoi(line.c_str() + cut + 1);
      if (key == "version") e.version = value;
      if (key == "result") e.result = value;
      if (key == "recordLength") e.recordLength = value;
    }
  }
  return e;
}

// Compares every field the fixture lists. Recomputed depths are compared
// within 1e-5 m: the expected ones come from a closed form in double precision.
inline void ExpectRecordMatches(FlumeRecord record, const ExpectedFlume& e) {
  const auto slots = FlumeFieldSlots();
  for (const auto& f : e.fields) {
    const FieldSlot* s = FindSlot(slots, f.name);
    ASSERT_NE(s, nullptr) << "unknown field " << f.name;
    switch (s->kind) {
      case FieldKind::Text:
        // The fixture lists the text without the blanks that fill its width.
        EXPECT_EQ(s->getText(record), FitToWidth(f.value, static_cast<std::size_t>(s->size))) << f.name;
        break;
      case FieldKind::I16:
        EXPECT_EQ(*s->i16(record), std::atoi(f.value.c_str())) << f.name;
        break;
      case FieldKind::I32:
        EXPECT_EQ(*s->i32(record), std::atol(f.value.c_str())) << f.name;
        break;
      case FieldKind::F32: {
        double want = 0;
        std::from_chars(f.value.data(), f.value.data() + f.value.size(), want);
        if (f.approximate) {
          EXPECT_NEAR(*s->f32(record), want, 1e-5) << f.name;
        } else {
          EXPECT_EQ(*s->f32(record), static_cast<float>(want)) << f.name;
        }
        break;
      }
    }
  }
}

inline void ExpectPointsMatch(const MeasuredPointList& points, const ExpectedFlume& e) {
  ASSERT_EQ(points.Count(), static_cast<int>(e.points.size()));
  for (int i = 1; i <= points.Count(); ++i) {
    EXPECT_EQ(points(i).HeadAtGage, e.points[i - 1].HeadAtGage) << "point " << i;
    EXPECT_EQ(points(i).Discharge, e.points[i - 1].Discharge) << "point " << i;
  }
}

// Little-endian reads of our own, so the checks do not lean on the codec.
inline int16_t I16At(const std::vector<uint8_t>& b, std::size_t at) {
  return static_cast<int16_t>(static_cast<uint16_t>(b.at(at) | (b.at(at + 1) << 8)));
}
inline int32_t I32At(const std::vector<uint8_t>& b, std::size_t at) {
  uint32_t u = 0;
  for (int k = 3; k >= 0; --k) u = (u << 8) | b.at(at + k);
  return static_cast<int32_t>(u);
}
inline float F32At(const std::vector<uint8_t>& b, std::size_t at) {
  const uint32_t u = static_cast<uint32_t>(I32At(b, at));
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}
inline void PutI16(std::vector<uint8_t>& b, std::size_t at, int16_t v) {
  b.at(at) = static_cast<uint8_t>(static_cast<uint16_t>(v) & 0xFF);
  b.at(at + 1) = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
}
inline void PutI32(std::vector<uint8_t>& b, std::size_t at, int32_t v) {
  for (int k = 0; k < 4; ++k) b.at(at + k) = static_cast<uint8_t>((static_cast<uint32_t>(v) >> (8 * k)) & 0xFF);
}
inline void PutF32(std::vector<uint8_t>& b, std::size_t at, float v) {
  uint32_t u;
  std::memcpy(&u, &v, 4);
  PutI32(b, at, static_cast<int32_t>(u));
}

// Every field of the record at its place in the file, as the format's table
// has it: the value in the record equals what the bytes at that offset say.
inline void ExpectFieldsAtTheirOffsets(FlumeRecord record, const std::vector<uint8_t>& file) {
  for (const auto& s : FlumeFieldSlots()) {
    const std::size_t at = 2 + static_cast<std::size_t>(s.offset);
    switch (s.kind) {
      case FieldKind::F32: {
        const float want = *s.f32(record);
        EXPECT_EQ(std::memcmp(&want, &file.at(at), 4), 0) << s.name << " at " << s.offset;
        break;
      }
      case FieldKind::I16:
        EXPECT_EQ(I16At(file, at), *s.i16(record)) << s.name << " at " << s.offset;
        break;
      case FieldKind::I32:
        EXPECT_EQ(I32At(file, at), *s.i32(record)) << s.name << " at " << s.offset;
        break;
      case FieldKind::Text: {
        const std::string bytes(file.begin() + static_cast<long>(at), file.begin() + static_cast<long>(at) + s.size);
        EXPECT_EQ(Cp1252ToUtf8(bytes), s.getText(record)) << s.name << " at " << s.offset;
        break;
      }
    }
  }
}

// Every fixture the generator writes.
// Files holding codes outside their tables, as a later version may add codes:
// the fixture, its version, and the field with its value (see
// make_flm_fixtures.py). Each code is kept as stored but the crest type,
// which opens as a stationary crest (1). The version-8 ones store the
// tailwater depths that opening them recomputes, so saving them changes
// nothing but their name and a crest type made known.
struct KeptCodeFixture {
  static constexpr int kAsStored = -99999;
  const char* fixture;
  int version;
  const char* field;
  int value;
  int opensAs = kAsStored;
  // The code the opened flume holds.
  int Opened() const { return opensAs == kAsStored ? value : opensAs; }
};
inline const std::vector<KeptCodeFixture>& KeptCodeFixtures() {
  static const std::vector<KeptCodeFixture> fixtures = {
      {"code_tailwater_method_5", 8, "TailwaterMethod", 5},
      {"code_freeboard_criterion_0", 8, "FreeboardCriterion", 0},
      {"code_expansion_style_3", 8, "ExpansionStyle", 3},
      {"code_crest_type_0", 8, "CrestType", 0, StationaryCrest},
      {"code_mounting_minus_1", 8, "WallGageMounting(0)", -1},
      {"code_approach_shape_0", 8, "Sections(0).ShapeCode", 0},
      {"code_control_shape_15", 8, "Sections(1).ShapeCode", 15},
      {"code_contraction_method_5", 8, "ContractionMethod", 5},
      {"code_rating_table_kind_2", 8, "RatingTableKind", 2},
      {"code_equation_range_type_2", 8, "EquationRangeType", 2},
      {"code_wall_gage_reference_2", 8, "WallGageReference", 2},
      {"code_label_interval_5", 8, "WallGageLabelInterval(1)", 5},
      {"code_head_label_kind_2", 8, "WallGageHeadLabelKind", 2},
      {"code_evaluation_unit_5", 8, "EvaluationIncrementUnit", 5},
      {"code_interval_unit_4", 8, "TotalizingIntervalUnit", 4},
      {"code_duration_unit_minus_1", 8, "TotalizingDurationUnit", -1},
      {"v3_new_codes", 3, "TailwaterMethod", 5},
      {"v3_new_codes", 3, "CrestType", 0, StationaryCrest},
      {"v3_new_codes", 3, "ExpansionStyle", 3},
      {"v9_new_codes", 9, "TailwaterMethod", 6},
      {"v9_new_codes", 9, "FreeboardCriterion", 3},
      {"v9_new_codes", 9, "Sections(2).ShapeCode", 16},
  };
  return fixtures;
}

// The ordinary flumes of versions 1 to 8, which every reader takes as they are.
inline const std::vector<std::string>& VersionFlmFixtureNames() {
  static const std::vector<std::string> names = {"v1_movable", "v1_stationary", "v2_label_sizes",
                                                 "v3_method3", "v4_lookup",     "v5_manning",
                                                 "v6_two_points", "v7_count",   "v8_all_fields"};
  return names;
}

inline const std::vector<std::string>& FlmFixtureNames() {
  static const std::vector<std::string> all = [] {
    std::vector<std::string> v = VersionFlmFixtureNames();
    v.push_back("v9_grown_record");
    for (const KeptCodeFixture& k : KeptCodeFixtures())
      if (std::find(v.begin(), v.end(), k.fixture) == v.end()) v.push_back(k.fixture);
    return v;
  }();
  return all;
}

}  // namespace trovalin::test
