#include "editor/FlumeDimsRules.h"

#include <cfloat>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <vector>

#include "editor/SectionSketch.h"
#include "hydraulics/EnergyLosses.h"
#include "hydraulics/Geometry.h"
#include "model/FixedText.h"
#include "model/GlobalTables.h"
#include "model/NumberFormat.h"
#include "model/UndoStack.h"

namespace trovalin {

const std::array<std::string_view, 11> kDimensionTips = {
    " Approach channel depth, from invert to top of bank or lining   ",
    " Sill height above approach channel invert   ",
    " Approach distance (from gage to start of converging transition)   ",
    " Converging transition length (2.5 to 4.5:1 transition recommended)   ",
    " Control section length, L   ",
    " Diverging transition length   ",
    " Diverging transition slope (6:1 recommended)   ",
    " Bed drop relative to approach channel (+ for a drop, - for a rise)   ",
    " Radius of entrance transition on movable crest   ",
    " Enter a description for this flume   ",
    " Operating depth in approach channel   ",
};

std::string_view DimensionTip(int box, const FlumeRecord& flume) {
  if (box == 1 && flume.CrestType == MovableCrest) return kDimensionTips[10];
  if (box < 0 || box > 9) return {};
  return kDimensionTips[static_cast<std::size_t>(box)];
}

bool ProfileUndoDue(std::string_view topCaption, bool undoEnabled) {
  return undoEnabled && topCaption != kUndoCaptionBottomProfile;
}

namespace {

std::string Shown(double value) { return FormatNumberTrimmed(value, Tables().DefaultNumberFormat); }

// The value a box shows, in stored units (box 6 is a ratio, box 9 no number).
// Text that is no number reads as 0; a number too large for a single, or one
// that becomes too large in metres, reads as NaN, which every box refuses.
float ReadBox(int index, std::string_view text, float lengthFactor) {
  double typed = 0;
  if (!TryParseDouble(text, typed)) return 0;
  if (!(std::fabs(typed) <= FLT_MAX)) return std::numeric_limits<float>::quiet_NaN();
  const float single = static_cast<float>(typed);
  if (index == 6 || !(lengthFactor > 0)) return single;
  const float v = single / lengthFactor;
  return std::isfinite(v) ? v : std::numeric_limits<float>::quiet_NaN();
}

bool AllFinite(std::initializer_list<float> values) {
  for (float v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

// What the record stores and what the boxes show.
bool StoredAndShownFinite(const FlumeRecord& f, float lengthFactor) {
  const float lf = lengthFactor > 0 ? lengthFactor : 1.0f;
  const float Le = GetExpansionLength(f);
  return AllFinite({f.ChannelDepth, f.SillHeight, f.OperatingDepth, f.ApproachLength, f.ConvergingLength,
                    f.ControlLength, f.DivergingSlope, f.BedDrop, f.SillRadius,
                    f.Sections[ControlSection].BottomWidth, Le}) &&
         AllFinite({f.ChannelDepth * lf, f.SillHeight * lf, f.OperatingDepth * lf, f.ApproachLength * lf,
                    f.ConvergingLength * lf, f.ControlLength * lf, Le * lf, f.BedDrop * lf, f.SillRadius * lf});
}

// The drawings divide and multiply these extents by the aspect ratios of their
// pictures and by their fit factors; a thousandfold covers any picture a
// window or a page can have.
constexpr float kDrawingHeadroom = 1000;

bool ExtentsFinite(const FlumeRecord& f, float Le) {
  const float lengths = f.CrestType == StationaryCrest
                            ? f.ApproachLength + f.ConvergingLength + f.ControlLength + Le
                            : f.ApproachLength + f.ControlLength;
  std::vector<float> extents = {1.4f * (f.ChannelDepth + f.BedDrop), 1.7f * lengths, f.SillHeight + f.BedDrop};
  for (int k = 0; k < 3; ++k) {
    const CrossSection& s = f.Sections[k];
    extents.push_back(GetSectionDrawingHeight(f, s, k));
    extents.push_back(GetSectionSketchWidth(s, GetSectionWallHeight(k, s, f)));
  }
  for (float e : extents)
    if (!std::isfinite(e * kDrawingHeadroom)) return false;
  return true;
}

bool Accepted(int index, float v, const FlumeRecord& f) {
  switch (index) {
    case 0: return v > 0 && v >= f.SillHeight;
    case 1: return v >= 0 && v <= f.ChannelDepth;
    case 4: return v > 0;
    case 7: return true;
    default: return v >= 0;
  }
}

bool SillSpanningShape(int16_t shape) {
  return shape == 1 || shape == 2 || shape == 7 || shape == 8 || shape == 9 || shape == 10;
}

}  // namespace

void FlumeDimsRules::Prime(int index, std::string_view text, float lengthFactor) {
  if (index < 0 || index > 9) return;
  written_[static_cast<std::size_t>(index)] = std::string(text);
  if (index < 9) last_[static_cast<std::size_t>(index)] = ReadBox(index, text, lengthFactor);
}

DimsCommit FlumeDimsRules::Commit(FlumeRecord& f, int index, std::string_view text, float lengthFactor) {
  DimsCommit c;
  if (index < 0 || index > 9) return c;
  const auto i = static_cast<std::size_t>(index);
  if (text == written_[i]) return c;
  const FlumeRecord before = f;

  if (index == 9) {
    const std::string description = TrimBlanks(text);
    c.Texts[9] = description;
    written_[9] = description;
    if (description != f.Description.Trimmed()) {
      f.Description = description;
      c.Changed = true;
      c.UndoDue = true;
    }
    return c;
  }

  const float v = ReadBox(index, text, lengthFactor);
  const bool drawableBefore = ExtentsFinite(f, GetExpansionLength(f));
  auto refuse = [&] {
    // The box shows its last accepted value again; the flume keeps its own,
    // not that value rounded to the box's display.
    f = before;
    c = DimsCommit{};
    c.Texts[index] = written_[i];
    return c;
  };
  if (!std::isfinite(v) || !Accepted(index, v, f)) return refuse();
  const float lf = lengthFactor > 0 ? lengthFactor : 1.0f;
  int16_t error = 0;
  switch (index) {
    case 0: f.ChannelDepth = v; break;
    case 1: {
      const bool stationary = f.CrestType == StationaryCrest;
      float& field = stationary ? f.SillHeight : f.OperatingDepth;
      const float oldTopWidth = ComputeTopWidth(field, f.Sections[ApproachSection], error);
      field = v;
      c.Texts[5] = Shown(GetExpansionLength(f) * lf);
      CrossSection& control = f.Sections[ControlSection];
      // A sill that spanned the channel at the old height keeps spanning it.
      if (stationary && SillSpanningShape(control.ShapeCode) &&
          std::fabs(control.BottomWidth - oldTopWidth) < 0.001f * oldTopWidth) {
        const float newTopWidth = ComputeTopWidth(f.SillHeight, f.Sections[ApproachSection], error);
        if (error == 0 && std::isfinite(newTopWidth)) control.BottomWidth = newTopWidth;
      }
      break;
    }
    case 2: f.ApproachLength = v; break;
    case 3: f.ConvergingLength = v; break;
    case 4: f.ControlLength = v; break;
    case 5: {
      const float height = f.SillHeight + f.BedDrop;
      if (f.ExpansionStyle == 0) {
        f.DivergingSlope = 0;
      } else if ((f.ExpansionStyle == 1 || f.ExpansionStyle == 2) && height > 0) {
        f.DivergingSlope = (f.ExpansionStyle == 1 ? v : 2 * v) / height;
      }
      c.Texts[6] = Shown(f.DivergingSlope);
      break;
    }
    case 6:
      f.DivergingSlope = v;
      c.Texts[5] = Shown(GetExpansionLength(f) * lf);
      break;
    case 7:
      f.BedDrop = v;
      c.Texts[5] = Shown(GetExpansionLength(f) * lf);
      break;
    case 8: f.SillRadius = v; break;
    default: break;
  }
  // A value is also refused when what follows from it would not be finite: a
  // slope or a shown length (a record that could no longer be saved), the
  // extent of a drawing. A flume whose drawings were out of bounds already
  // may still be mended one box at a time.
  if (!StoredAndShownFinite(f, lengthFactor) || (drawableBefore && !ExtentsFinite(f, GetExpansionLength(f))))
    return refuse();
  c.Texts[index] = Shown(index == 6 ? v : v * lf);
  for (const auto& [box, shown] : c.Texts) written_[static_cast<std::size_t>(box)] = shown;
  c.Changed = f != before;
  if (v == last_[i]) return c;
  last_[i] = v;
  c.UndoDue = true;
  switch (index) {
    case 0:
    case 7: c.Redraw = DimsRedraw::Everything; break;
    case 1: c.Redraw = f.CrestType == StationaryCrest ? DimsRedraw::ProfileControlEnds : DimsRedraw::Profile; break;
    // The expansion's slope moves the end views' connectors.
    case 5:
    case 6: c.Redraw = DimsRedraw::ProfileAndEndViews; break;
    default: c.Redraw = DimsRedraw::Profile; break;
  }
  return c;
}

void FlumeDimsRules::SelectExpansionStyle(FlumeRecord& f, int index) {
  if (index < 0 || index > 2) return;
  f.ExpansionStyle = static_cast<int16_t>(index);
  if (index == 0) {
    rememberedSlope_ = f.DivergingSlope;
    f.DivergingSlope = 0;
  } else {
    if (rememberedSlope_ == 0) rememberedSlope_ = f.DivergingSlope;
    f.DivergingSlope = rememberedSlope_;
  }
}

}  // namespace trovalin
