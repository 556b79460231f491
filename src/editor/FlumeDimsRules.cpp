#include "editor/FlumeDimsRules.h"

#include <cmath>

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
float ReadBox(int index, std::string_view text, float lengthFactor) {
  const float typed = ParseSingle(text);
  if (index == 6 || !(lengthFactor > 0)) return typed;
  const float v = typed / lengthFactor;
  return std::isfinite(v) ? v : 0.0f;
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

  float v = ReadBox(index, text, lengthFactor);
  if (!Accepted(index, v, f)) {
    // The box shows its last accepted value again; the flume keeps its own,
    // not that value rounded to the box's display.
    c.Texts[index] = written_[i];
    return c;
  }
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
