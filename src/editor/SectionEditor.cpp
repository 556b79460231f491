/*
 * Edits one of the three cross sections (approach, control, tailwater) of a working copy of a
 * flume record and draws it in the sketch window's first channel picture. Activate copies the
 * caller's record and opens the section named in sectionToOpen_; SwitchToSection first stores the
 * section in hand, then Load copies the chosen one into edited_ and fills the shape list, and
 * ShapeChosen with FitAndDraw redraw it. Typed dimensions pass through ReadSectionDimension and
 * StoreSectionDimension into edited_; StoreEditedSection checks the section, which may ask to
 * simplify its shape, and writes it into the working copy. Only Ok, or a close the user keeps,
 * copies the working copy into the caller's record.
 */
#include "editor/SectionEditor.h"

#include <algorithm>
#include <cmath>

#include "editor/SectionSketch.h"
#include "hydraulics/Geometry.h"
#include "hydraulics/Tailwater.h"
#include "model/ChangeDetection.h"
#include "model/GlobalTables.h"
#include "model/NumberFormat.h"
#include "model/Units.h"

namespace trovalin {

namespace {

constexpr const char* kM1 = "The internal sill height, D1, is greater than the section depth.";
constexpr const char* kM2 = "The internal sill height, D1, is zero.";
constexpr const char* kM3 = "The internal sill height, D1, is greater than the diameter.";
constexpr const char* kM4 = "The bottom width of the interior trapezoid is wider than the exterior circle.";
constexpr const char* kM5 = "The bottom width of the interior trapezoid is wider than the exterior U-shaped section.";
constexpr const char* kM6 = "The bottom width of the interior trapezoid is wider than the exterior parabola.";

// Width of a circle of diameter d at height y above its bottom; 0 outside it.
float Chord(float d, float y) {
  // Half the chord squared is r² − (r − y)²: d 2, y 0.5 give 1 − 0.25 = 0.75, so the width is
  // 1.732; at or beyond the bottom or top it is 0.
  const float inside = d * d / 4 - (d / 2 - y) * (d / 2 - y);
  return inside > 0 ? 2 * std::sqrt(inside) : 0;
}

// Boxes 0, 2, 3, 6 and 7 hold lengths shown in the user's unit; boxes 1, 4 and 5 hold slope
// factors kept as typed.
bool IsLength(int box) { return box == 0 || box == 2 || box == 3 || box == 6 || box == 7; }

// Any index other than 0..6 maps to D2, so callers keep box numbers within 0..7.
float& Field(CrossSection& s, int box) {
  switch (box) {
    case 0: return s.BottomWidth;
    case 1: return s.Z1;
    case 2: return s.DiameterOrFocus;
    case 3: return s.OuterWidth;
    case 4: return s.Z2;
    case 5: return s.Z3;
    case 6: return s.D1;
    default: return s.D2;
  }
}

const char* kCaptions[] = {"Approach Section Dimensions", "Control Section Dimensions", "Tailwater Section Dimensions"};
const char* kLabels[] = {"Approach Section (at gaging station)", "Control Section (throat)",
                         "Tailwater Section (downstream from diverging transition)"};

}  // namespace

bool ConfirmSectionSimplification(std::string_view message, int16_t& shape, int16_t newShape, bool ask,
                                  UserInterface& ui) {
  // Without asking the shape changes at once; Cancel leaves the shape as it was and returns false.
  if (ask) {
    const std::string text = std::string(message) + "\n\nThe cross section will be simplified to: " +
                             Tables().ShapeNames[newShape];
    if (ui.Message(text, "", MessageIcon::Information, MessageButtons::OkCancel) == MessageAnswer::Cancel)
      return false;
  }
  shape = newShape;
  return true;
}

bool CheckSectionConsistency(CrossSection& s, float depth, bool ask, UserInterface& ui) {
  const float d1 = s.D1, diam = s.DiameterOrFocus, bw = s.BottomWidth;
  auto simplify = [&](const char* message, int16_t shape) {
    return ConfirmSectionSimplification(message, s.ShapeCode, shape, ask, ui);
  };
  // The tests run in order and the first that fails decides; it returns true with the shape
  // simplified, or false when the user cancels.
  switch (s.ShapeCode) {
    case ShapeComplexTrapezoid:
      if (d1 > depth) return simplify(kM1, ShapeSimpleTrapezoid);
      return true;
    case ShapeTrapezoidInCircle:
      if (d1 <= 0) return simplify(kM2, ShapeCircle);
      if (d1 > diam) return simplify(kM3, ShapeCircle);
      if (d1 > depth) return simplify(kM1, ShapeCircle);
      // The trapezoid's bottom must fit the circle's chord at the sill height: diameter 1 and D1
      // 0.5 give a chord of 1, so a bottom width of 1.2 becomes a sill in the circle.
      if (bw > Chord(diam, d1)) return simplify(kM4, ShapeSillInCircle);
      return true;
    case ShapeTrapezoidInUShape:
      if (d1 <= 0) return simplify(kM2, ShapeUShaped);
      if (d1 > depth) return simplify(kM1, ShapeUShaped);
      // Below half the diameter the U section's bottom is circular and the chord applies; at or
      // above it the walls are straight and the width is the diameter.
      if ((d1 < diam / 2 && bw > Chord(diam, d1)) || (d1 >= diam / 2 && bw > diam))
        return simplify(kM5, ShapeSillInUShape);
      return true;
    case ShapeTrapezoidInParabola: {
      if (d1 <= 0) return simplify(kM2, ShapeParabola);
      if (d1 > depth) return simplify(kM1, ShapeParabola);
      // The parabola's width at height D1 is 2·√(2·DiameterOrFocus·D1): 0.5 and 1 give width 2,
      // and a bottom width of 2 or more is refused, equal included.
      const float inside = 2 * diam * d1;
      if (bw >= 2 * (inside > 0 ? std::sqrt(inside) : 0.0f)) return simplify(kM6, ShapeSillInParabola);
      return true;
    }
    case ShapeSillInCircle:
    case ShapeSillInUShape:
    case ShapeSillInParabola: {
      // A sill-only shape falls back to its outer shape when its sill height is zero or above the
      // depth.
      const int16_t outer = s.ShapeCode == ShapeSillInCircle ? ShapeCircle
                            : s.ShapeCode == ShapeSillInUShape ? ShapeUShaped
                                                               : ShapeParabola;
      if (d1 <= 0) return simplify(kM2, outer);
      if (d1 > depth) return simplify(kM1, outer);
      return true;
    }
    case ShapeVInRectangle:
      if (d1 > depth) return simplify(kM1, ShapeRectangular);
      return true;
    default:
      return true;
  }
}

const std::string& SectionHintText(int box, int shape) {
  static const std::string kHints[13] = {
      " Bottom width   ",
      " Side slope Z factor   ",
      " Diameter   ",
      " Outer bottom width   ",
      " Middle slope Z factor, Z2   ",
      " Top slope Z factor, Z3   ",
      " Inner Sill Height, D1   ",
      " Inner Channel Depth, D2   ",
      "",
      "",
      " Inner bottom width   ",
      " Lower slope Z factor, Z1   ",
      " Distance from focus to directrix, 2f   ",
  };
  // The complex trapezoid relabels boxes 0 and 1 as its inner width and lower slope; for shapes 6,
  // 10 and 13 box 2 is labelled as the focus-to-directrix distance; any other index is clamped
  // into 0..7.
  if (shape == ShapeComplexTrapezoid && (box == 0 || box == 1)) return kHints[10 + box];
  if (box == 2 && (shape == 6 || shape == 10 || shape == 13)) return kHints[12];
  return kHints[std::clamp(box, 0, 7)];
}

SectionEditor::SectionEditor(SketchWindow& sketch, UserInterface& ui) : sketch_(sketch), ui_(ui) {}

bool SectionEditor::Activate(const FlumeRecord& current) {
  double id = -1;
  // sectionToOpen_ must be the text of a whole number 0, 1 or 2; "1.5" or "3" brings the error and
  // opens nothing.
  if (!TryParseDouble(sectionToOpen_, id) || id != std::floor(id) || id < 0 || id > 2) {
    ui_.Message("Internal Error.  Wrong SectionID passed to this form.", "", MessageIcon::None);
    return false;
  }
  // All edits go into this copy; the caller's record stays untouched until Ok or a kept close.
  working_ = current;
  // So the first switch does not try to store a section that was never loaded.
  loaded_ = false;
  return SwitchToSection(static_cast<int>(id));
}

bool SectionEditor::SwitchToSection(int i) {
  // A switch that does not happen leaves the editor, and the section it
  // opens on, where it stands.
  if (i < 0 || i > 2 || (loaded_ && !StoreEditedSection())) {
    sectionToOpen_ = std::to_string(sectionId_);
    return false;
  }
  loaded_ = true;
  sectionId_ = i;
  sectionToOpen_ = std::to_string(i);
  sketch_.EditorSectionNumber = static_cast<int16_t>(i);
  caption_ = kCaptions[i];
  SketchScene& sc = sketch_.Scene(PicChannel0);
  sc.SetCaption({Part::SectionLabel, 0}, kLabels[i]);
  sc.SetVisible({Part::SectionLabel, 0}, true);
  Load();
  ShapeChosen(ListIndex());
  return true;
}

void SectionEditor::FillList() {
  listShapes_.clear();
  // A control section with a movable crest offers only rectangular and V-in-rectangle; other
  // control sections offer every shape, approach and tailwater only up to the complex trapezoid.
  if (sectionId_ == ControlSection && working_.CrestType == MovableCrest) {
    listShapes_ = {ShapeRectangular, ShapeVInRectangle};
  } else {
    const int last = sectionId_ == ControlSection ? kLastShape : ShapeComplexTrapezoid;
    for (int s = kFirstShape; s <= last; ++s) listShapes_.push_back(static_cast<int16_t>(s));
  }
}

void SectionEditor::Load() {
  edited_ = working_.Sections[sectionId_];
  // Any ShapeChosen call made while the list is being filled is ignored.
  listFilling_ = true;
  FillList();
  listFilling_ = false;
  ShapeChosen(ListIndex());
}

int SectionEditor::ListIndex() const {
  auto it = std::find(listShapes_.begin(), listShapes_.end(), edited_.ShapeCode);
  return it == listShapes_.end() ? -1 : static_cast<int>(it - listShapes_.begin());
}

void SectionEditor::ShapeChosen(int position) {
  if (listFilling_) return;
  // A loaded shape the list does not hold keeps its shape (no selection).
  if (position >= 0 && position < static_cast<int>(listShapes_.size())) edited_.ShapeCode = listShapes_[position];
  // A zero bottom width becomes 1/LengthFactor, which shows as 1 in the user's length unit.
  if ((edited_.ShapeCode == ShapeRectangular || edited_.ShapeCode == ShapeVInRectangle) && edited_.BottomWidth == 0)
    edited_.BottomWidth = 1 / Units().LengthFactor;
  // No redraw while another drawing is in progress.
  if (Sketches().DrawingInProgress == 0) FitAndDraw();
}

void SectionEditor::FitAndDraw() {
  SketchScene& sc = sketch_.Scene(PicChannel0);
  float w = 0, h = 0;
  // Fitted with the section shown, so a tailwater section below a bed drop
  // (or any section higher than the approach) is not clipped.
  FitSectionPicture(working_, edited_, sectionId_, sc, 1.3f, 1.3f, w, h);
  DrawSectionView(edited_, sketch_, sectionId_, 0, sc, w, h, true, SketchMode::Editor, working_);
}

void SectionEditor::ReadSectionDimension(int index, std::string_view text) {
  if (index < 0 || index > 7) return;
  SketchScene& sc = sketch_.Scene(PicChannel0);
  // The text the program wrote itself is no entry: reading it back would
  // store the rounded display value in place of the value behind it.
  if (text == sc.Caption({Part::SecDimTxt, index})) {
    FitAndDraw();
    return;
  }
  StoreSectionDimension(index, text);
}

void SectionEditor::StoreSectionDimension(int index, std::string_view text) {
  SketchScene& sc = sketch_.Scene(PicChannel0);
  // Lengths are typed in the user's unit and stored divided by LengthFactor.
  float v = ParseSingle(text);
  if (IsLength(index)) v = v / Units().LengthFactor;
  float& field = Field(edited_, index);
  // A negative, non-finite or zero-diameter entry keeps the old value, and the box is rewritten
  // with it.
  if (v < 0 || (index == 2 && v == 0) || !std::isfinite(v)) v = field;
  field = v;
  const float shown = IsLength(index) ? v * Units().LengthFactor : v;
  // The box is rewritten with the stored value, so reading it back later matches and stores
  // nothing.
  sc.SetCaption({Part::SecDimTxt, index}, FormatNumberTrimmed(shown, Tables().DefaultNumberFormat));
  FitAndDraw();
}

bool SectionEditor::StoreEditedSection() {
  if (boxText_) {
    // Each box's present text is read, so typing not yet committed reaches edited_ before the
    // check.
    for (int i = 0; i < 8; ++i) ReadSectionDimension(i, boxText_(i));
  }
  const float depth = GetSectionWallHeight(sectionId_, edited_, working_);
  if (!CheckSectionConsistency(edited_, depth, true, ui_)) return false;
  working_.Sections[sectionId_] = edited_;
  // For the approach section both gage slopes take the outer side slope: Z1 for a simple trapezoid
  // or V, Z3 for a complex trapezoid, 0 for any other shape.
  if (sectionId_ == ApproachSection) {
    float z = 0;
    if (edited_.ShapeCode == ShapeSimpleTrapezoid || edited_.ShapeCode == ShapeVShaped) z = edited_.Z1;
    if (edited_.ShapeCode == ShapeComplexTrapezoid) z = edited_.Z3;
    working_.WallGageSlope = z;
    working_.DitchGageSlope = z;
  }
  return true;
}

void SectionEditor::MatchWidth() {
  int16_t flag = 0;
  // The approach section's top width at the sill height becomes the edited bottom width.
  const float x = ComputeTopWidth(working_.SillHeight, working_.Sections[ApproachSection], flag);
  edited_.BottomWidth = x;
  const std::string shown = FormatNumber(x * Units().LengthFactor, "#####0.000");
  sketch_.Scene(PicChannel0).SetCaption({Part::SecDimTxt, 0}, shown);
  // Read back as typed: the width kept is the three-decimal one shown.
  StoreSectionDimension(0, shown);
}

bool SectionEditor::CopyEnabled(int source) const {
  // Copying is offered only from another section whose shape the present list holds.
  if (source < 0 || source > 2 || source == sectionId_) return false;
  const int16_t shape = working_.Sections[source].ShapeCode;
  return std::find(listShapes_.begin(), listShapes_.end(), shape) != listShapes_.end();
}

void SectionEditor::CopySectionFrom(int source) {
  if (source < 0 || source > 2) return;
  // The copy goes straight into the working copy; with loaded_ false the switch below reloads
  // without storing, so unstored edits of this section are dropped.
  working_.Sections[sectionId_] = working_.Sections[source];
  CrossSection& target = working_.Sections[sectionId_];
  if (sectionId_ == ControlSection && working_.CrestType == StationaryCrest &&
      target.ShapeCode == ShapeSimpleTrapezoid) {
    int16_t flag = 0;
    const float T = ComputeTopWidth(working_.SillHeight, working_.Sections[ApproachSection], flag);
    // The question comes only when the width is more than 0.1 % away from the channel's top width
    // at the sill.
    if (std::fabs(target.BottomWidth - T) > 0.001f * T &&
        ui_.Message("Make control section sill span the channel width?", "", MessageIcon::Question,
                    MessageButtons::YesNo) == MessageAnswer::Yes)
      target.BottomWidth = T;
  }
  loaded_ = false;
  SwitchToSection(sectionId_);
}

bool SectionEditor::Ok(FlumeRecord& current) {
  if (!StoreEditedSection()) return false;
  // Tailwater depths are recomputed only when the tailwater section changed and the tailwater
  // method is 0 or 1.
  if (SectionsDiffer(working_.Sections[TailwaterSection], current.Sections[TailwaterSection]) &&
      (working_.TailwaterMethod == 0 || working_.TailwaterMethod == 1)) {
    working_.TailwaterAtQmin = ComputeTailwaterDepth(working_, working_.Qmin, ui_);
    working_.TailwaterAtQmax = ComputeTailwaterDepth(working_, working_.Qmax, ui_);
  }
  current = working_;
  return true;
}

SectionEditor::CloseResult SectionEditor::CloseRequest(FlumeRecord& current, const MeasuredPointList& points) {
  // A refused store (cancelled simplification) keeps the editor open.
  if (!StoreEditedSection()) return CloseResult::Refused;
  // A copy left as it was is no change, whatever its revision (a never-saved
  // flume has revision 0, which the change check counts as one). The gage
  // slopes that a store takes from the approach section are no edit of the
  // user's while every section is as it was.
  FlumeRecord probe = working_;
  if (probe.Sections == current.Sections) {
    probe.WallGageSlope = current.WallGageSlope;
    probe.DitchGageSlope = current.DitchGageSlope;
  }
  // A copy exactly equal to the caller's record closes without a question.
  if (probe == current) return CloseResult::Closed;
  if (!CheckFlumeChanged(probe, current, points, points)) return CloseResult::Closed;
  switch (ui_.Message("Keep modifications?", "", MessageIcon::Question, MessageButtons::YesNoCancel)) {
    case MessageAnswer::Yes:
      // Yes stores once more through Ok before the working copy replaces the caller's record.
      return Ok(current) ? CloseResult::Accepted : CloseResult::Refused;
    case MessageAnswer::No:
      return CloseResult::Closed;
    default:
      return CloseResult::Refused;
  }
}

int SectionEditor::FirstFocusBox() const {
  const SketchScene& sc = sketch_.Scene(PicChannel0);
  // Boxes 0, 2 and 1 are tried in that order; -1 when none is shown.
  for (int i : {0, 2, 1})
    if (sc.Visible({Part::SecDimTxt, i})) return i;
  return -1;
}

}  // namespace trovalin
