#pragma once
// The field order of the flume record in every file version, written once so
// that the reader and the writer cannot drift apart. Each version only added
// fields to the one before and kept the order of the others; the visitor gets
// the fields the given version holds, in file order.
//
// A visitor offers Text(FixedText<N>&), I16(int16_t&), I32(int32_t&) and
// F32(float&) (const references when visiting a const record).
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "platform/Cp1252.h"
#include "model/FlumeFile.h"
#include "model/FlumeRecord.h"

namespace trovalin::layout {

template <class Section, class Visitor>
void VisitSection(Section& s, Visitor& v) {
  v.I16(s.ShapeCode);
  v.F32(s.BottomWidth);
  v.F32(s.Z1);
  v.F32(s.DiameterOrFocus);
  v.F32(s.OuterWidth);
  v.F32(s.Z2);
  v.F32(s.Z3);
  v.F32(s.D1);
  v.F32(s.D2);
}

template <class Record, class Visitor>
void VisitFlumeRecord(int version, Record& r, Visitor& v) {
  v.Text(r.FlumeName);
  v.I16(r.Revision);
  if (version >= 7) v.I32(r.RecordLength);
  v.Text(r.Description);
  v.F32(r.ChannelDepth);
  v.F32(r.ApproachLength);
  v.F32(r.ConvergingLength);
  v.F32(r.ControlLength);
  v.F32(r.DivergingSlope);
  v.Text(r.LiningMaterial);
  v.F32(r.RoughnessHeight);
  v.I16(r.CrestType);
  v.F32(r.SillHeight);
  if (version >= 5) v.F32(r.OperatingDepth);
  v.F32(r.SillRadius);
  v.F32(r.BedDrop);
  for (auto& s : r.Sections) VisitSection(s, v);
  v.F32(r.TailwaterAtQmax);
  v.F32(r.TailwaterAtQmin);
  v.F32(r.Qmax);
  v.F32(r.Qmin);
  v.F32(r.RequiredFreeboard[1]);
  v.F32(r.RequiredFreeboard[2]);
  v.I16(r.FreeboardCriterion);
  v.Text(r.HeadMeasurementMethod);
  v.F32(r.HeadUncertainty);
  v.F32(r.AllowableUncertaintyAtQmax);
  v.F32(r.AllowableUncertaintyAtQmin);
  v.I16(r.ContractionMethod);
  v.I16(r.DesignStrategy);
  v.I16(r.LengthUnitCode);
  v.I16(r.DischargeUnitCode);
  v.I16(r.VelocityUnitCode);
  v.I16(r.ExpansionStyle);
  v.F32(r.ManningN);
  v.F32(r.BedSlope);
  // Versions up to 5 kept three tailwater points; 6 grew them to six and added the table.
  const int points = version >= 6 ? 6 : 3;
  for (int i = 0; i < points; ++i) v.F32(r.TailwaterPointLevels[i]);
  for (int i = 0; i < points; ++i) v.F32(r.TailwaterPointFlows[i]);
  if (version >= 6) {
    for (auto& row : r.TailwaterTable) {
      v.F32(row.TailwaterLevel);
      v.F32(row.Discharge);
      v.I16(row.LevelBlank);
      v.I16(row.DischargeBlank);
    }
  }
  v.I16(r.TailwaterMethod);
  v.F32(r.EquationHeadMin);
  v.F32(r.EquationHeadMax);
  v.F32(r.EquationHeadIncrement);
  v.F32(r.RatingHeadMin);
  v.F32(r.RatingHeadMax);
  v.F32(r.RatingHeadIncrement);
  v.F32(r.RatingDischargeMin);
  v.F32(r.RatingDischargeMax);
  v.F32(r.RatingDischargeIncrement);
  v.I16(r.RatingTableKind);
  v.F32(r.WallGageHeadMin);
  v.F32(r.WallGageHeadMax);
  v.F32(r.WallGageHeadIncrement);
  v.F32(r.WallGageDischargeMin);
  v.F32(r.WallGageDischargeMax);
  v.F32(r.WallGageDischargeIncrement);
  v.I16(r.WallGageReference);
  v.F32(r.WallGageSlope);
  for (auto& x : r.WallGageMounting) v.I16(x);
  for (auto& x : r.WallGageLabelInterval) v.I16(x);
  for (auto& x : r.WallGageDecimals) v.I16(x);
  for (auto& x : r.WallGageFirstLabelTick) v.I16(x);
  v.I16(r.WallGageHeadLabelKind);
  if (version < 2) return;
  for (auto& x : r.WallGageLabelSizeFactor) v.F32(x);
  v.F32(r.DitchColumnIncrement);
  if (version < 3) return;
  v.I16(r.ShowSlopeDistances);
  v.F32(r.DitchGageSlope);
  v.I16(r.HoldK2Zero);
  if (version < 4) return;
  v.F32(r.EvaluationIncrement);
  v.I16(r.EvaluationIncrementUnit);
  if (version < 7) return;
  v.I16(r.EquationRangeType);
  v.F32(r.EquationDischargeMin);
  v.F32(r.EquationDischargeMax);
  v.F32(r.EquationDischargeIncrement);
  if (version < 8) return;
  v.F32(r.TotalizingInterval);
  v.I16(r.TotalizingIntervalUnit);
  v.F32(r.TotalizingDuration);
  v.I16(r.TotalizingDurationUnit);
}

// Reads fields little-endian from a byte span, never past its end: running out
// throws FlumeFileError (62) with `what` naming the part of the file.
class FieldReader {
 public:
  FieldReader(std::span<const uint8_t> bytes, const char* what) : bytes_(bytes), what_(what) {}

  template <std::size_t N>
  void Text(FixedText<N>& t) {
    const uint8_t* p = Take(N);
    t = Cp1252ToUtf8(std::string_view(reinterpret_cast<const char*>(p), N));
  }
  void I16(int16_t& x) {
    const uint8_t* p = Take(2);
    x = static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
  }
  void I32(int32_t& x) { x = static_cast<int32_t>(U32()); }
  void F32(float& x) {
    const uint32_t bits = U32();
    std::memcpy(&x, &bits, sizeof x);
  }
  std::size_t Position() const { return pos_; }

 private:
  uint32_t U32() {
    const uint8_t* p = Take(4);
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
  }
  const uint8_t* Take(std::size_t n) {
    if (bytes_.size() - pos_ < n) throw FlumeFileError(FileErrPastEnd, std::string("File ends inside ") + what_);
    const uint8_t* p = bytes_.data() + pos_;
    pos_ += n;
    return p;
  }
  std::span<const uint8_t> bytes_;
  const char* what_;
  std::size_t pos_ = 0;
};

// Appends fields little-endian; texts as Windows-1252 bytes of their fixed width.
class FieldWriter {
 public:
  explicit FieldWriter(std::vector<uint8_t>& out) : out_(out) {}

  template <std::size_t N>
  void Text(const FixedText<N>& t) {
    std::string bytes = Utf8ToCp1252(t.Padded());
    bytes.resize(N, ' ');
    out_.insert(out_.end(), bytes.begin(), bytes.end());
  }
  void I16(const int16_t& x) {
    const auto u = static_cast<uint16_t>(x);
    out_.push_back(static_cast<uint8_t>(u & 0xFF));
    out_.push_back(static_cast<uint8_t>(u >> 8));
  }
  void I32(const int32_t& x) { U32(static_cast<uint32_t>(x)); }
  void F32(const float& x) {
    uint32_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    U32(bits);
  }

 private:
  void U32(uint32_t u) {
    for (int k = 0; k < 4; ++k) out_.push_back(static_cast<uint8_t>((u >> (8 * k)) & 0xFF));
  }
  std::vector<uint8_t>& out_;
};

}  // namespace trovalin::layout
