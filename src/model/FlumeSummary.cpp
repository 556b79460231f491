#include "model/FlumeSummary.h"

#include <charconv>
#include <string>

#include "model/GlobalTables.h"
#include "model/NumberFormat.h"
#include "model/Units.h"

namespace trovalin {
namespace {

constexpr const char* kSummaryPattern = "#####0.000";

std::string SummaryNumber(float value) { return FormatNumberTrimmed(value, kSummaryPattern); }

// The bottom width, the diameter or focus, or D1, as the shape names its size.
std::optional<float> KeyDimensionOf(int shapeCode, float bottomWidth, float diameterOrFocus, float d1) {
  switch (shapeCode) {
    case 1: case 2: case 7: case 8: case 9: case 10: return bottomWidth;
    case 4: case 5: case 6: return diameterOrFocus;
    case 3: case 11: case 12: case 13: case 14: return d1;
    default: return std::nullopt;
  }
}

}  // namespace

std::optional<float> SectionKeyDimension(int shapeCode, float bottomWidth, float diameterOrFocus, float d1) {
  const std::optional<float> key = KeyDimensionOf(shapeCode, bottomWidth, diameterOrFocus, d1);
  if (!key) return std::nullopt;
  const float value = *key;
  // The summaries have always shown the dimension's short text read back as a
  // number, so keep its rounding to the 7 digits of that text.
  const std::string text = FormatSignificantDigits(value, 7);
  float rounded = value;
  std::from_chars(text.data(), text.data() + text.size(), rounded);
  return rounded;
}

std::string GetSectionKeyDimension(int16_t shapeCode, float bottomWidth, float diameterOrFocus, float d1) {
  const std::optional<float> key = KeyDimensionOf(shapeCode, bottomWidth, diameterOrFocus, d1);
  return key ? FormatGeneral(*key) : std::string();
}

std::string SummarySectionText(int shapeCode, float keyDimensionMetres, int lengthUnit) {
  const GlobalTables& t = Tables();
  const float shown = t.LengthFactors[lengthUnit] * keyDimensionMetres;
  return t.ShapeNames[shapeCode] + ", " + SummaryNumber(shown) + " " + t.LengthUnitAbbrevs[lengthUnit];
}

std::string SummaryLengthText(float metres, int lengthUnit) {
  const GlobalTables& t = Tables();
  return SummaryNumber(t.LengthFactors[lengthUnit] * metres) + " " + t.LengthUnitAbbrevs[lengthUnit];
}

std::string SummaryDischargeText(float qmin, float qmax, int dischargeUnit) {
  const GlobalTables& t = Tables();
  const float factor = t.DischargeFactors[dischargeUnit];
  return SummaryNumber(factor * qmin) + " - " + SummaryNumber(factor * qmax) + " " + t.DischargeUnitNames[dischargeUnit];
}

FlumeFileSummary SummarizeFlumeRecord(const FlumeRecord& flume) {
  FlumeFileSummary s;
  const int u = flume.LengthUnitCode;
  const int c = flume.DischargeUnitCode;
  std::array<std::optional<float>, 3> keys;
  for (int i = 0; i < 3; ++i) {
    const CrossSection& x = flume.Sections[static_cast<std::size_t>(i)];
    keys[static_cast<std::size_t>(i)] = SectionKeyDimension(x.ShapeCode, x.BottomWidth, x.DiameterOrFocus, x.D1);
  }
  // The reader refuses unit codes outside their tables; a record that holds
  // one anyway is no file to summarize.
  if (!IsValidLengthUnit(u) || !IsValidDischargeUnit(c)) {
    s.Kind = FlumeFileSummary::NotValid;
    s.Lines[SummaryDescription] = kNotValidFlumeFileText;
    return s;
  }
  s.Kind = FlumeFileSummary::Shown;
  s.Lines[SummaryName] = "FLUME NAME = " + flume.FlumeName.Padded();
  s.Lines[SummaryRevision] = "Revision " + std::to_string(flume.Revision);
  s.Lines[SummaryDescription] = flume.Description.Trimmed();
  // A shape code outside the table (from a later version, say) has neither a
  // name nor a key dimension: its line shows that the value does not exist.
  auto section = [&](int i) {
    const int16_t shape = flume.Sections[static_cast<std::size_t>(i)].ShapeCode;
    const auto& key = keys[static_cast<std::size_t>(i)];
    return key ? SummarySectionText(shape, *key, u) : Tables().MissingValueText;
  };
  s.Lines[SummaryApproach] = section(ApproachSection);
  s.Lines[SummaryControl] = section(ControlSection);
  s.Lines[SummaryTailwater] = section(TailwaterSection);
  s.Lines[SummarySill] = SummaryLengthText(flume.SillHeight, u);
  s.Lines[SummaryDischarge] = SummaryDischargeText(flume.Qmin, flume.Qmax, c);
  return s;
}

}  // namespace trovalin
