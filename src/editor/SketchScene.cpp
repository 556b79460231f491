/*
 * Implements the scene. Primitives are stored by key in a map, with a separate vector for the
 * drawing order. Geometry is stored in surface units and converted through the current frame on
 * every frame-unit set and read. The frame-unit setters convert all their inputs before writing
 * anything, so a conversion that throws leaves that primitive as it was. Every change raises the
 * revision and calls the observer, and self-sizing texts are measured again when they are added,
 * restyled or given a new caption.
 */
#include "editor/SketchScene.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "platform/CheckedMath.h"

namespace trovalin {

namespace {

// Indexed by the integer value of Part, so the order must follow the enum member for member.
constexpr std::string_view kPartNames[] = {
    "BlankBox",
    "BottomLine",
    "LeftSlopeLine",
    "RightSlopeLine",
    "CircleShape",
    "Parabola",
    "InnerBottomLine",
    "LeftZ1Line",
    "RightZ1Line",
    "LeftZ2Line",
    "RightZ2Line",
    "SecDimTxt",
    "SlopeLeader",
    "SillWidthLabel",
    "CaptionLeader",
    "DummyTxt",
    "DummyLine",
    "Centerline",
    "FocusLineH",
    "FocusLineV",
    "DimValLbl",
    "SecDimLbl",
    "SectionLabel",
    "CmdMatchWidth",
    "UnitsAbbrevLabel",
    "SchematicPic",
    "SlopeExtLineH",
    "SlopeExtLineV",
    "SlopeText1",
    "BaseExtLine",
    "D1ExtLine",
    "D2ExtLine",
    "D1DimLine",
    "D2DimLine",
    "ConnectLine1",
    "ConnectLine2",
    "ConnectLine3",
    "ConnectLine4",
    "ConnectLine5",
    "Line1",
    "DimLine",
    "GageLine",
    "GageMark",
    "MovableCrestRadius",
    "Label2",
    "BPTxt",
    "ConvergingSlopeLabel",
    "UnitsLabel",
    "ExpStyleFrame",
    "RampStyleOption",
    "ShowWSPChk",
    "WaterLine",
    "MovingCrest",
    "MovingCrestRadius",
    "MovingCrestVertical",
    "MovingCrestBlankBoxVertical",
    "MovingCrestBlankBoxHorizontal",
    "TitleLabel",
};
// Catches a name added or removed without its enum member, but not two names that have swapped
// places.
static_assert(std::size(kPartNames) == static_cast<std::size_t>(Part::TitleLabel) + 1);

// A surface value must be a finite 32-bit float.
float Checked(double v) { return checked::ToSingle(v); }

}  // namespace

// A Part outside the table, such as one made by a cast, gives "?" instead of reading past the
// array.
std::string_view PartName(Part part) {
  const auto i = static_cast<std::size_t>(part);
  return i < std::size(kPartNames) ? kPartNames[i] : std::string_view("?");
}

// For example, {SecDimTxt, 3} gives "SecDimTxt_3"; the out_of_range messages use the same name.
std::string ObjectNameOf(PrimitiveKey key) { return std::string(PartName(key.part)) + "_" + std::to_string(key.index); }

// Makes one pass: "&&" gives one "&" and skips the second, and any other "&" (a trailing one
// included) is dropped. For example, "Di&am/Focus = " becomes "Diam/Focus = " and "A&&B" becomes
// "A&B".
std::string DisplayedCaption(std::string_view caption) {
  std::string out;
  out.reserve(caption.size());
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      if (i + 1 < caption.size() && caption[i + 1] == '&') {
        out += '&';
        ++i;
      }
      continue;
    }
    out += caption[i];
  }
  return out;
}

// Example with charWidth 7 and lineHeight 14: "&Z1 = " shows as "Z1 = ", which is 5 code points,
// so 35 by 14. A FontSize of 28 doubles both to 70 by 28, and bold then makes the width 77.
TextSize FixedTextMeasurer::Measure(std::string_view caption, const PrimitiveStyle& style) const {
  std::size_t chars = 0;
  for (unsigned char c : DisplayedCaption(caption)) {
    // UTF-8 continuation bytes start with the bits 10, so only ASCII bytes and lead bytes are
    // counted.
    if ((c & 0xC0) != 0x80) ++chars;  // count UTF-8 code points
  }
  // A FontSize of 0 means the window's own font, so the scale is 1.
  const float scale = style.FontSize > 0 ? style.FontSize / lineHeight_ : 1.0f;
  const float bold = style.Bold ? 1.1f : 1.0f;
  return {static_cast<float>(chars) * charWidth_ * scale * bold, lineHeight_ * scale};
}

// A size that is not greater than 0 (NaN included) becomes 1, so the starting frame never has zero
// width or height.
SketchScene::SketchScene(float surfaceWidth, float surfaceHeight, const TextMeasurer* measurer)
    : surfaceWidth_(surfaceWidth > 0 ? surfaceWidth : 1), surfaceHeight_(surfaceHeight > 0 ? surfaceHeight : 1),
      measurer_(measurer) {
  // Frame y equals the surface height minus surface y, so y points upwards from the surface's
  // bottom left corner.
  frame_ = {0, surfaceHeight_, surfaceWidth_, surfaceHeight_};
}

// The frame is not rescaled: the same frame is stretched over the new size, so the frame readings
// of existing primitives change.
void SketchScene::SetSurfaceSize(float width, float height) {
  if (!(std::isfinite(width) && std::isfinite(height) && width > 0 && height > 0)) return;
  surfaceWidth_ = width;
  surfaceHeight_ = height;
  Changed();
}

// A negative width or height is accepted; the size conversions take absolute values, so sizes read
// back stay at or above 0.
void SketchScene::SetFrame(float left, float top, float width, float height) {
  if (!std::isfinite(left) || !std::isfinite(top) || !std::isfinite(width) || !std::isfinite(height))
    throw PlatformError(ErrOverflow);
  if (width == 0 || height == 0) throw PlatformError(ErrInvalidArgument);
  frame_ = {left, top, width, height};
  Changed();
}

// Maps Left to 0 and Left + Width to the surface width. Example: frame Left -2, Width 4, surface
// 400 gives x = 1 -> (1 + 2) * 400 / 4 = 300. Double arithmetic keeps the products from
// overflowing before the check.
float SketchScene::ToSurfaceX(float x) const {
  return Checked((static_cast<double>(x) - frame_.Left) * surfaceWidth_ / frame_.Width);
}
// Maps Top to 0 and Top - Height to the surface height. Example: Top 3, Height 4, surface height
// 200 gives y = 0 -> 150.
float SketchScene::ToSurfaceY(float y) const {
  return Checked((static_cast<double>(frame_.Top) - y) * surfaceHeight_ / frame_.Height);
}
float SketchScene::ToSurfaceWidth(float w) const {
  return Checked(std::fabs(static_cast<double>(w) * surfaceWidth_ / frame_.Width));
}
float SketchScene::ToSurfaceHeight(float h) const {
  return Checked(std::fabs(static_cast<double>(h) * surfaceHeight_ / frame_.Height));
}
float SketchScene::FromSurfaceX(float sx) const {
  return Checked(frame_.Left + static_cast<double>(sx) * frame_.Width / surfaceWidth_);
}
float SketchScene::FromSurfaceY(float sy) const {
  return Checked(frame_.Top - static_cast<double>(sy) * frame_.Height / surfaceHeight_);
}
float SketchScene::FromSurfaceWidth(float sw) const {
  return Checked(std::fabs(static_cast<double>(sw) * frame_.Width / surfaceWidth_));
}
float SketchScene::FromSurfaceHeight(float sh) const {
  return Checked(std::fabs(static_cast<double>(sh) * frame_.Height / surfaceHeight_));
}

// try_emplace leaves an existing primitive untouched, its kind included. Only a new key is put at
// the end of the order (in front) and measured.
Primitive& SketchScene::Add(PrimitiveKey key, PrimitiveKind kind) {
  auto [it, inserted] = items_.try_emplace(key);
  if (inserted) {
    it->second.Kind = kind;
    it->second.AutoSize = kind == PrimitiveKind::Text;
    order_.push_back(key);
    Remeasure(it->second);
    Changed();
  }
  return it->second;
}

const Primitive& SketchScene::Get(PrimitiveKey key) const {
  auto it = items_.find(key);
  if (it == items_.end()) throw std::out_of_range("no primitive " + ObjectNameOf(key) + " in this scene");
  return it->second;
}

// Shares Get's lookup and its out_of_range throw. Casting away const is valid because this object
// is not const.
Primitive& SketchScene::Edit(PrimitiveKey key) { return const_cast<Primitive&>(std::as_const(*this).Get(key)); }

// The revision rises before the observer runs, so the observer already sees the new count.
void SketchScene::Changed() {
  ++revision_;
  if (observer_) observer_();
}

// Only self-sizing texts are measured, and only when there is a measurer; all other primitives
// keep the sizes they have.
void SketchScene::Remeasure(Primitive& p) {
  if (!p.AutoSize || p.Kind != PrimitiveKind::Text || measurer_ == nullptr) return;
  const TextSize size = measurer_->Measure(p.Caption, p.Style);
  p.Width = Checked(size.Width);
  p.Height = Checked(size.Height);
}

// Turns AutoSize off, so later captions no longer resize the primitive. Both values are checked
// before either is written.
void SketchScene::SetFixedSize(PrimitiveKey key, float surfaceWidth, float surfaceHeight) {
  Primitive& p = Edit(key);
  const float w = Checked(surfaceWidth), h = Checked(surfaceHeight);
  p.AutoSize = false;
  p.Width = std::fabs(w);
  p.Height = std::fabs(h);
  Changed();
}

// Surface units are stored as they are, with no frame conversion.
void SketchScene::SetSurfacePosition(PrimitiveKey key, float surfaceLeft, float surfaceTop) {
  Primitive& p = Edit(key);
  const float l = Checked(surfaceLeft), t = Checked(surfaceTop);
  p.Left = l;
  p.Top = t;
  Changed();
}

void SketchScene::SetStyle(PrimitiveKey key, const PrimitiveStyle& style) {
  Primitive& p = Edit(key);
  p.Style = style;
  // Font size and bold both change the measured size.
  Remeasure(p);
  Changed();
}

// All four ends are converted before any is written, so a throw leaves the old line in place.
void SketchScene::PlaceLine(PrimitiveKey key, float x1, float y1, float x2, float y2) {
  Primitive& p = Edit(key);
  const float sx1 = ToSurfaceX(x1), sy1 = ToSurfaceY(y1), sx2 = ToSurfaceX(x2), sy2 = ToSurfaceY(y2);
  p.X1 = sx1;
  p.Y1 = sy1;
  p.X2 = sx2;
  p.Y2 = sy2;
  p.Visible = true;
  Changed();
}

// Reads through the frame in force now, which may differ from the frame the line was placed under.
LineEnds SketchScene::Line(PrimitiveKey key) const {
  const Primitive& p = Get(key);
  return {FromSurfaceX(p.X1), FromSurfaceY(p.Y1), FromSurfaceX(p.X2), FromSurfaceY(p.Y2)};
}

void SketchScene::SetBox(PrimitiveKey key, float left, float top, float width, float height) {
  Primitive& p = Edit(key);
  const float l = ToSurfaceX(left), t = ToSurfaceY(top), w = ToSurfaceWidth(width), h = ToSurfaceHeight(height);
  p.Left = l;
  p.Top = t;
  p.Width = w;
  p.Height = h;
  // A text given a box no longer follows its caption.
  if (p.Kind == PrimitiveKind::Text) p.AutoSize = false;
  Changed();
}

void SketchScene::Move(PrimitiveKey key, float left, float top) {
  Primitive& p = Edit(key);
  const float l = ToSurfaceX(left), t = ToSurfaceY(top);
  p.Left = l;
  p.Top = t;
  Changed();
}

void SketchScene::SetTop(PrimitiveKey key, float top) {
  Primitive& p = Edit(key);
  p.Top = ToSurfaceY(top);
  Changed();
}

BoxPlace SketchScene::Box(PrimitiveKey key) const {
  const Primitive& p = Get(key);
  return {FromSurfaceX(p.Left), FromSurfaceY(p.Top), FromSurfaceWidth(p.Width), FromSurfaceHeight(p.Height)};
}

void SketchScene::SetVisible(PrimitiveKey key, bool visible) {
  Primitive& p = Edit(key);
  if (p.Visible == visible) return;
  p.Visible = visible;
  Changed();
}

void SketchScene::SetEnabled(PrimitiveKey key, bool enabled) {
  Primitive& p = Edit(key);
  if (p.Enabled == enabled) return;
  p.Enabled = enabled;
  Changed();
}

// The right edge is taken before measuring. Example: Left 100 and Width 40 with a new width of 60
// gives Left 80, so the right edge stays at 140. The serial and the revision rise even when the
// text is unchanged.
void SketchScene::SetCaption(PrimitiveKey key, std::string caption) {
  Primitive& p = Edit(key);
  p.Caption = std::move(caption);
  ++p.CaptionSerial;
  // A right-aligned text that sizes itself keeps its right edge.
  const float right = p.Left + p.Width;
  Remeasure(p);
  if (p.AutoSize && p.Style.Align == TextAlign::Right) p.Left = right - p.Width;
  Changed();
}

void SketchScene::SetValue(PrimitiveKey key, int value) {
  Primitive& p = Edit(key);
  // An unchanged value returns without a notification, as SetVisible and SetEnabled do.
  if (p.Value == value) return;
  p.Value = value;
  Changed();
}

// Linear search: each added key is in order_ exactly once.
std::vector<PrimitiveKey>::iterator SketchScene::PlaceInOrder(PrimitiveKey key) {
  auto it = std::find(order_.begin(), order_.end(), key);
  if (it == order_.end()) throw std::out_of_range("no primitive " + ObjectNameOf(key) + " in this scene");
  return it;
}

void SketchScene::SendToBack(PrimitiveKey key) {
  auto it = PlaceInOrder(key);
  // Moves the key to the first place (the back) and keeps the others in their order.
  std::rotate(order_.begin(), it, it + 1);
  Changed();
}

void SketchScene::BringToFront(PrimitiveKey key) {
  auto it = PlaceInOrder(key);
  // Moves the key to the last place (the front) and keeps the others in their order.
  std::rotate(it, it + 1, order_.end());
  Changed();
}

}  // namespace trovalin
