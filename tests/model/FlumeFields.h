/*
 * FlumeFieldSlots builds the slot list in file order, one FieldSlot per record field. Each slot
 * holds its kind, record offset, byte width, optional code range, and accessors that return a
 * pointer into whichever FlumeRecord they are given. The slots hold no record of their own, so one
 * list serves any number of records. FindSlot looks a slot up by name, such as
 * Sections(1).ShapeCode or TailwaterTable(3).Discharge, which is the form fixture files use.
 * DistinctRecord walks the same list to give every field its own value.
 */
#pragma once
// Every field of the flume record as a named slot with its place in a
// version-8 file, written out by hand from the file format's layout table
// rather than from the program's writer. Tests use it to set and read fields
// by name, to check byte offsets, and to compare a record with a fixture's
// expected values.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/FlumeRecord.h"

namespace trovalin::test {

// Text slots use getText and setText; each other kind uses the single pointer accessor that
// matches it, and the remaining accessors stay empty.
enum class FieldKind { Text, I16, I32, F32 };

struct FieldSlot {
  std::string name;
  FieldKind kind = FieldKind::F32;
  int offset = 0;  // within the record; add 2 for the file
  // Bytes the field takes: 4 for F32 and I32, 2 for I16, and N for a FixedText<N>.
  int size = 0;
  // The table a code indexes (I16 only); lo > hi means it indexes none.
  int lo = 1;
  // With the defaults lo = 1 and hi = 0, a slot is a plain integer rather than a code.
  int hi = 0;
  // Codes the reader refuses outside their table: those it looks up itself.
  bool refusedOutside = false;
  // The code the reader takes for one outside the table (the crest type), or
  // none when it keeps the code as stored.
  std::optional<int16_t> readOutsideAs;
  std::function<int16_t*(FlumeRecord&)> i16;
  std::function<int32_t*(FlumeRecord&)> i32;
  std::function<float*(FlumeRecord&)> f32;
  std::function<std::string(const FlumeRecord&)> getText;  // padded, UTF-8
  std::function<void(FlumeRecord&, const std::string&)> setText;

  // Only I16 slots with a non-empty range count as codes; DistinctRecord relies on this to pick a
  // valid value.
  bool IsCode() const { return kind == FieldKind::I16 && lo <= hi; }
};

// Fills the parts every kind shares and leaves all accessors empty for the caller to set.
inline FieldSlot MakeSlot(std::string name, FieldKind kind, int offset, int size) {
  FieldSlot s;
  s.name = std::move(name);
  s.kind = kind;
  s.offset = offset;
  s.size = size;
  return s;
}

inline FieldSlot FloatSlot(std::string name, int offset, std::function<float*(FlumeRecord&)> at) {
  FieldSlot s = MakeSlot(std::move(name), FieldKind::F32, offset, 4);
  s.f32 = std::move(at);
  return s;
}
// Without a range the defaults give lo > hi, so the slot is a plain integer, as with Revision or
// the blank flags.
inline FieldSlot IntSlot(std::string name, int offset, std::function<int16_t*(FlumeRecord&)> at, int lo = 1,
                         int hi = 0) {
  FieldSlot s = MakeSlot(std::move(name), FieldKind::I16, offset, 2);
  s.lo = lo;
  s.hi = hi;
  s.i16 = std::move(at);
  return s;
}
// The width comes from FixedText's N. getText returns the padded text and setText assigns the
// string through the member pointer.
template <std::size_t N>
FieldSlot TextSlot(std::string name, int offset, FixedText<N> FlumeRecord::*member) {
  FieldSlot s = MakeSlot(std::move(name), FieldKind::Text, offset, static_cast<int>(N));
  s.getText = [member](const FlumeRecord& r) { return (r.*member).Padded(); };
  s.setText = [member](FlumeRecord& r, const std::string& t) { r.*member = t; };
  return s;
}

// The macros turn the member's spelling into the slot name, so names match the record's fields;
// ##__VA_ARGS__ drops the trailing comma when no range is given.
#define TV_F32(field, off) FloatSlot(#field, off, [](FlumeRecord& r) { return &r.field; })
#define TV_I16(field, off, ...) IntSlot(#field, off, [](FlumeRecord& r) { return &r.field; }, ##__VA_ARGS__)

inline std::vector<FieldSlot> FlumeFieldSlots() {
  std::vector<FieldSlot> s;
  // The offsets fix each text's width: FlumeName runs 0 to 60 (60 bytes), Description 66 to 322
  // (256), LiningMaterial 342 to 372 (30).
  s.push_back(TextSlot("FlumeName", 0, &FlumeRecord::FlumeName));
  s.push_back(TV_I16(Revision, 60));
  {
    FieldSlot rl = MakeSlot("RecordLength", FieldKind::I32, 62, 4);
    rl.i32 = [](FlumeRecord& r) { return &r.RecordLength; };
    s.push_back(rl);
  }
  s.push_back(TextSlot("Description", 66, &FlumeRecord::Description));
  s.push_back(TV_F32(ChannelDepth, 322));
  s.push_back(TV_F32(ApproachLength, 326));
  s.push_back(TV_F32(ConvergingLength, 330));
  s.push_back(TV_F32(ControlLength, 334));
  s.push_back(TV_F32(DivergingSlope, 338));
  s.push_back(TextSlot("LiningMaterial", 342, &FlumeRecord::LiningMaterial));
  s.push_back(TV_F32(RoughnessHeight, 372));
  {
    // CrestType is the only slot with readOutsideAs set: a code outside 1..2 is read as
    // StationaryCrest.
    auto crest = TV_I16(CrestType, 376, 1, 2);
    crest.readOutsideAs = StationaryCrest;
    s.push_back(crest);
  }
  s.push_back(TV_F32(SillHeight, 378));
  s.push_back(TV_F32(OperatingDepth, 382));
  s.push_back(TV_F32(SillRadius, 386));
  s.push_back(TV_F32(BedDrop, 390));
  // Each section: the shape code at 0, then eight floats from 2 on, 34 bytes in all.
  static const char* const kValues[8] = {"BottomWidth", "Z1", "DiameterOrFocus", "OuterWidth",
                                         "Z2",          "Z3", "D1",              "D2"};
  for (int sec = 0; sec < 3; ++sec) {
    const std::string p = "Sections(" + std::to_string(sec) + ").";
    // Sections start at 394, 428 and 462; the last ends at 496, where TailwaterAtQmax begins.
    const int base = 394 + 34 * sec;
    // Shape codes index 1..14 for each of the three sections.
    s.push_back(IntSlot(p + "ShapeCode", base, [sec](FlumeRecord& r) { return &r.Sections[sec].ShapeCode; }, 1, 14));
    for (int k = 0; k < 8; ++k) {
      s.push_back(FloatSlot(p + kValues[k], base + 2 + 4 * k, [sec, k](FlumeRecord& r) {
        CrossSection& c = r.Sections[sec];
        // The pointer array is in the same order as kValues, so index k reaches the member whose
        // name the slot carries.
        float* v[8] = {&c.BottomWidth, &c.Z1, &c.DiameterOrFocus, &c.OuterWidth, &c.Z2, &c.Z3, &c.D1, &c.D2};
        return v[k];
      }));
    }
  }
  s.push_back(TV_F32(TailwaterAtQmax, 496));
  s.push_back(TV_F32(TailwaterAtQmin, 500));
  s.push_back(TV_F32(Qmax, 504));
  s.push_back(TV_F32(Qmin, 508));
  // RequiredFreeboard is used at indexes 1 and 2 only, stored at 512 and 516.
  s.push_back(FloatSlot("RequiredFreeboard(1)", 512, [](FlumeRecord& r) { return &r.RequiredFreeboard[1]; }));
  s.push_back(FloatSlot("RequiredFreeboard(2)", 516, [](FlumeRecord& r) { return &r.RequiredFreeboard[2]; }));
  s.push_back(TV_I16(FreeboardCriterion, 520, 1, 2));
  s.push_back(TextSlot("HeadMeasurementMethod", 522, &FlumeRecord::HeadMeasurementMethod));
  s.push_back(TV_F32(HeadUncertainty, 582));
  s.push_back(TV_F32(AllowableUncertaintyAtQmax, 586));
  s.push_back(TV_F32(AllowableUncertaintyAtQmin, 590));
  s.push_back(TV_I16(ContractionMethod, 594, 1, 4));
  s.push_back(TV_I16(DesignStrategy, 596));
  // Only the three unit codes are marked refusedOutside; their ranges are 0..4, 0..10 and 0..1.
  for (auto unit : {TV_I16(LengthUnitCode, 598, 0, 4), TV_I16(DischargeUnitCode, 600, 0, 10),
                    TV_I16(VelocityUnitCode, 602, 0, 1)}) {
    unit.refusedOutside = true;
    s.push_back(unit);
  }
  s.push_back(TV_I16(ExpansionStyle, 604, 0, 2));
  s.push_back(TV_F32(ManningN, 606));
  s.push_back(TV_F32(BedSlope, 610));
  for (int i = 0; i < 6; ++i) {
    s.push_back(FloatSlot("TailwaterPointLevels(" + std::to_string(i) + ")", 614 + 4 * i,
                          [i](FlumeRecord& r) { return &r.TailwaterPointLevels[i]; }));
  }
  for (int i = 0; i < 6; ++i) {
    s.push_back(FloatSlot("TailwaterPointFlows(" + std::to_string(i) + ")", 638 + 4 * i,
                          [i](FlumeRecord& r) { return &r.TailwaterPointFlows[i]; }));
  }
  // Each row: level at 0, discharge at 4, the two blank flags at 8 and 10.
  for (int row = 1; row <= 20; ++row) {
    const std::string p = "TailwaterTable(" + std::to_string(row) + ").";
    // Rows use indexes 1..20 of TailwaterTable; row 1 is at 662 and row 20 at 662 + 12 × 19 = 890,
    // ending at 902 where TailwaterMethod starts.
    const int base = 662 + 12 * (row - 1);
    s.push_back(FloatSlot(p + "TailwaterLevel", base, [row](FlumeRecord& r) { return &r.TailwaterTable[row].TailwaterLevel; }));
    s.push_back(FloatSlot(p + "Discharge", base + 4, [row](FlumeRecord& r) { return &r.TailwaterTable[row].Discharge; }));
    // The two blank flags take no range, so they are plain integers, not codes.
    s.push_back(IntSlot(p + "LevelBlank", base + 8, [row](FlumeRecord& r) { return &r.TailwaterTable[row].LevelBlank; }));
    s.push_back(IntSlot(p + "DischargeBlank", base + 10, [row](FlumeRecord& r) { return &r.TailwaterTable[row].DischargeBlank; }));
  }
  s.push_back(TV_I16(TailwaterMethod, 902, 0, 4));
  s.push_back(TV_F32(EquationHeadMin, 904));
  s.push_back(TV_F32(EquationHeadMax, 908));
  s.push_back(TV_F32(EquationHeadIncrement, 912));
  s.push_back(TV_F32(RatingHeadMin, 916));
  s.push_back(TV_F32(RatingHeadMax, 920));
  s.push_back(TV_F32(RatingHeadIncrement, 924));
  s.push_back(TV_F32(RatingDischargeMin, 928));
  s.push_back(TV_F32(RatingDischargeMax, 932));
  s.push_back(TV_F32(RatingDischargeIncrement, 936));
  s.push_back(TV_I16(RatingTableKind, 940, 0, 1));
  s.push_back(TV_F32(WallGageHeadMin, 942));
  s.push_back(TV_F32(WallGageHeadMax, 946));
  s.push_back(TV_F32(WallGageHeadIncrement, 950));
  s.push_back(TV_F32(WallGageDischargeMin, 954));
  s.push_back(TV_F32(WallGageDischargeMax, 958));
  s.push_back(TV_F32(WallGageDischargeIncrement, 962));
  s.push_back(TV_I16(WallGageReference, 966, 0, 1));
  s.push_back(TV_F32(WallGageSlope, 968));
  // Each pair of gage arrays is stored side by side: mountings at 972/974, label intervals at
  // 976/978, decimals at 980/982, first ticks at 984/986.
  for (int g = 0; g < 2; ++g) {
    const std::string i = "(" + std::to_string(g) + ")";
    s.push_back(IntSlot("WallGageMounting" + i, 972 + 2 * g, [g](FlumeRecord& r) { return &r.WallGageMounting[g]; }, 0, 1));
    s.push_back(IntSlot("WallGageLabelInterval" + i, 976 + 2 * g,
                        [g](FlumeRecord& r) { return &r.WallGageLabelInterval[g]; }, 0, 4));
    s.push_back(IntSlot("WallGageDecimals" + i, 980 + 2 * g, [g](FlumeRecord& r) { return &r.WallGageDecimals[g]; }));
    s.push_back(IntSlot("WallGageFirstLabelTick" + i, 984 + 2 * g,
                        [g](FlumeRecord& r) { return &r.WallGageFirstLabelTick[g]; }));
  }
  s.push_back(TV_I16(WallGageHeadLabelKind, 988, 0, 1));
  s.push_back(FloatSlot("WallGageLabelSizeFactor(0)", 990, [](FlumeRecord& r) { return &r.WallGageLabelSizeFactor[0]; }));
  s.push_back(FloatSlot("WallGageLabelSizeFactor(1)", 994, [](FlumeRecord& r) { return &r.WallGageLabelSizeFactor[1]; }));
  s.push_back(TV_F32(DitchColumnIncrement, 998));
  s.push_back(TV_I16(ShowSlopeDistances, 1002));
  s.push_back(TV_F32(DitchGageSlope, 1004));
  s.push_back(TV_I16(HoldK2Zero, 1008));
  s.push_back(TV_F32(EvaluationIncrement, 1010));
  // This is the only code range that starts below zero: -1..4.
  s.push_back(TV_I16(EvaluationIncrementUnit, 1014, -1, 4));
  s.push_back(TV_I16(EquationRangeType, 1016, 0, 1));
  s.push_back(TV_F32(EquationDischargeMin, 1018));
  s.push_back(TV_F32(EquationDischargeMax, 1022));
  s.push_back(TV_F32(EquationDischargeIncrement, 1026));
  s.push_back(TV_F32(TotalizingInterval, 1030));
  s.push_back(TV_I16(TotalizingIntervalUnit, 1034, 0, 3));
  s.push_back(TV_F32(TotalizingDuration, 1036));
  // The last field takes bytes 1040 to 1042 of the record.
  s.push_back(TV_I16(TotalizingDurationUnit, 1040, 0, 3));
  return s;
}

#undef TV_F32
#undef TV_I16

// Returns the first slot with that name, as a pointer into the vector, so it is valid only while
// that vector lives unchanged; returns nullptr for an unknown name.
inline const FieldSlot* FindSlot(const std::vector<FieldSlot>& slots, const std::string& name) {
  for (const auto& s : slots)
    if (s.name == name) return &s;
  return nullptr;
}

// A record whose every field holds a value of its own, none of them a new
// flume's default: floats distinct from each other, codes valid but away from
// their defaults, texts with characters outside ASCII.
inline FlumeRecord DistinctRecord() {
  FlumeRecord r;
  const auto slots = FlumeFieldSlots();
  // n counts slots from 1 in list order, so every value derived from it differs between slots.
  int n = 0;
  for (const auto& s : slots) {
    ++n;
    switch (s.kind) {
      // Floats run 1000.5, 1001.0, 1001.5 and so on, each exact in single precision.
      case FieldKind::F32:
        *s.f32(r) = 1000.0f + 0.5f * static_cast<float>(n);
        break;
      case FieldKind::I32:
        *s.i32(r) = 1042;
        break;
      case FieldKind::I16:
        // A code takes the top of its range unless a fresh record already holds that value, then
        // the bottom: for 0..1 with a default of 1, it writes 0.
        if (s.IsCode()) {
          FlumeRecord initial;
          // The usual value is read from a default-built record through the same accessor.
          const int16_t usual = *s.i16(initial);
          *s.i16(r) = static_cast<int16_t>(s.hi != usual ? s.hi : s.lo);
        } else {
          *s.i16(r) = static_cast<int16_t>(300 + n);
        }
        break;
      case FieldKind::Text:
        // Each text gets its slot name, an é and a €, and its count, so reading and writing must
        // handle characters outside ASCII.
        s.setText(r, s.name + " \u00e9\u20ac #" + std::to_string(n));
        break;
    }
  }
  return r;
}

}  // namespace trovalin::test
