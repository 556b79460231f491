#pragma once
// A sketch scene: one drawing surface with a user coordinate frame and the
// pre-placed, named primitives a window owns on it (lines, circle and ellipse
// outlines, masks, texts, and the places of the window's value boxes, check
// boxes and buttons). A drawing never paints: it moves, sizes, captions and
// shows or hides primitives, and leaves everything it does not touch as the
// previous drawing left it.
//
// Geometry is kept in the surface's own units (x to the right, y downwards from
// the surface's top left corner) and converted through the frame in force
// whenever it is set or read. Changing the frame therefore leaves every
// primitive where it physically is and only changes how its coordinates read,
// which is what lets the two sections of an end view, drawn under frames that
// differ by their invert heights, be read back together.
//
// Every placement checks what it is given: a coordinate or size that is not a
// finite 32-bit value throws PlatformError (6) before anything changes, and a
// frame of zero or non-finite width or height is refused the same way, so no NaN
// or infinity is ever stored or painted.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace trovalin {

enum class PrimitiveKind : int {
  Line,
  Circle,        // outline inscribed in its box
  Ellipse,       // outline inscribed in its box
  Mask,          // box filled with the scene's background, no border
  Text,          // caption; sizes itself to the caption unless given a fixed size
  ValueBox,      // place of a window's entry box (fixed size)
  CheckBox,      // place of a window's check box (fixed size); Value 0, 1 or 2
  Button,        // place of a window's button (fixed size)
  OptionButton,  // place of a window's option button (fixed size); Value 0 or 1
  Frame,         // place of a group of the window's controls (fixed size)
};

// The named families of primitives. Index b of a family is the member used by
// sketch block b (or the numbered control of a window).
enum class Part : int {
  // Cross-section parts, one per sketch block.
  BlankBox,
  BottomLine,
  LeftSlopeLine,
  RightSlopeLine,
  CircleShape,
  Parabola,
  InnerBottomLine,
  LeftZ1Line,
  RightZ1Line,
  LeftZ2Line,
  RightZ2Line,
  SecDimTxt,
  SlopeLeader,
  SillWidthLabel,
  CaptionLeader,  // leader from dimension text 8b + i moved far from what it names
  // Sinks for placements a mode does not show.
  DummyTxt,
  DummyLine,
  // Cross-section editor.
  Centerline,
  FocusLineH,
  FocusLineV,
  DimValLbl,
  SecDimLbl,
  SectionLabel,
  CmdMatchWidth,
  UnitsAbbrevLabel,
  SchematicPic,  // place of the picture of the shape, under the entry column
  SlopeExtLineH,
  SlopeExtLineV,
  SlopeText1,
  BaseExtLine,
  D1ExtLine,
  D2ExtLine,
  D1DimLine,
  D2DimLine,
  // End views.
  ConnectLine1,
  ConnectLine2,
  ConnectLine3,
  ConnectLine4,
  ConnectLine5,
  // Bottom profile.
  Line1,
  DimLine,
  GageLine,
  GageMark,
  MovableCrestRadius,
  Label2,
  BPTxt,
  ConvergingSlopeLabel,
  UnitsLabel,
  ExpStyleFrame,
  RampStyleOption,
  ShowWSPChk,
  // Water-surface profiles.
  WaterLine,
  MovingCrest,
  MovingCrestRadius,
  MovingCrestVertical,
  MovingCrestBlankBoxVertical,
  MovingCrestBlankBoxHorizontal,
  // Titles of a printed page.
  TitleLabel,
};

// "SecDimTxt", "BlankBox", ...: the control names of the windows.
std::string_view PartName(Part part);

struct PrimitiveKey {
  Part part = Part::DummyLine;
  int index = 0;
  auto operator<=>(const PrimitiveKey&) const = default;
};

// "SecDimTxt_3": the object name of a primitive's widget.
std::string ObjectNameOf(PrimitiveKey key);

enum class LineDash : int { Solid, Dash, Dot };
enum class TextAlign : int { Left, Right, Centre };

// How the owning window wants a primitive drawn. Line widths and font sizes
// are in surface units; a font size of 0 is the window's own font.
struct PrimitiveStyle {
  uint32_t Color = 0x000000;  // 0xRRGGBB
  float LineWidth = 1;
  LineDash Dash = LineDash::Solid;
  bool Bold = false;
  float FontSize = 0;
  TextAlign Align = TextAlign::Left;
  bool Border = false;  // texts: a thin frame around the caption
  bool Opaque = false;  // texts: the scene's background behind the caption hides what lies under it
};

// Sizes of texts in surface units, from the window's fonts (font metrics in the
// program, fixed sizes in tests).
struct TextSize {
  float Width = 0;
  float Height = 0;
};
class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  virtual TextSize Measure(std::string_view caption, const PrimitiveStyle& style) const = 0;
};

// Every character (a lone "&" mnemonic marker excepted) is `charWidth` wide and
// a line `lineHeight` high; bold texts are 10 % wider.
class FixedTextMeasurer : public TextMeasurer {
 public:
  FixedTextMeasurer(float charWidth, float lineHeight) : charWidth_(charWidth), lineHeight_(lineHeight) {}
  TextSize Measure(std::string_view caption, const PrimitiveStyle& style) const override;

 private:
  float charWidth_;
  float lineHeight_;
};

// The caption as shown: "&&" becomes "&", a lone "&" (the mnemonic marker) is dropped.
std::string DisplayedCaption(std::string_view caption);

// A primitive as stored, in surface units (y downwards).
struct Primitive {
  PrimitiveKind Kind = PrimitiveKind::Line;
  bool Visible = false;
  bool Enabled = true;
  bool AutoSize = true;  // texts only: width and height follow the caption
  float X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;          // lines
  float Left = 0, Top = 0, Width = 0, Height = 0;  // everything else
  std::string Caption;
  // Counts the writes of the caption, so a renderer knows the program wrote a
  // box again even when the text is the one it had.
  uint32_t CaptionSerial = 0;
  int Value = 0;
  PrimitiveStyle Style;
};

// The user coordinate frame: x runs from Left to Left + Width, y from
// Top - Height up to Top (y grows upwards).
struct SceneFrame {
  float Left = 0;
  float Top = 0;
  float Width = 0;
  float Height = 0;
};

struct LineEnds {
  float X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};
struct BoxPlace {
  float Left = 0, Top = 0, Width = 0, Height = 0;  // Top is the upper edge; Width, Height >= 0
};

class SketchScene {
 public:
  // The frame starts as the surface itself with y upwards.
  SketchScene(float surfaceWidth, float surfaceHeight, const TextMeasurer* measurer);

  // ---- the surface and its frame ----
  float SurfaceWidth() const { return surfaceWidth_; }
  float SurfaceHeight() const { return surfaceHeight_; }
  // Sizes that are not positive and finite are ignored. Primitives keep their
  // surface positions; the frame keeps its values.
  void SetSurfaceSize(float width, float height);
  // Throws PlatformError when a value is not finite or the width or height is 0.
  void SetFrame(float left, float top, float width, float height);
  const SceneFrame& Frame() const { return frame_; }
  float FrameBottom() const { return frame_.Top - frame_.Height; }
  float FrameRight() const { return frame_.Left + frame_.Width; }
  uint32_t Background() const { return background_; }

  // ---- the layout a window gives its scene ----
  // Adds a hidden primitive at the end of the drawing order (in front); adding
  // an existing key replaces nothing and returns the one there.
  Primitive& Add(PrimitiveKey key, PrimitiveKind kind);
  bool Has(PrimitiveKey key) const { return items_.count(key) != 0; }
  // Fixed size in surface units (value boxes, buttons, fixed labels).
  void SetFixedSize(PrimitiveKey key, float surfaceWidth, float surfaceHeight);
  // Position in surface units (controls that keep their layout place).
  void SetSurfacePosition(PrimitiveKey key, float surfaceLeft, float surfaceTop);
  void SetStyle(PrimitiveKey key, const PrimitiveStyle& style);

  // ---- what the drawings set, in frame units ----
  // Sets both ends and shows the line.
  void PlaceLine(PrimitiveKey key, float x1, float y1, float x2, float y2);
  LineEnds Line(PrimitiveKey key) const;
  // Box of a circle, ellipse or mask (also sets the size of a text or box).
  void SetBox(PrimitiveKey key, float left, float top, float width, float height);
  // Moves a text or box, keeping its size.
  void Move(PrimitiveKey key, float left, float top);
  void SetTop(PrimitiveKey key, float top);
  BoxPlace Box(PrimitiveKey key) const;
  float Width(PrimitiveKey key) const { return Box(key).Width; }
  float Height(PrimitiveKey key) const { return Box(key).Height; }
  float Left(PrimitiveKey key) const { return Box(key).Left; }
  float Top(PrimitiveKey key) const { return Box(key).Top; }

  void SetVisible(PrimitiveKey key, bool visible);
  bool Visible(PrimitiveKey key) const { return Get(key).Visible; }
  void SetEnabled(PrimitiveKey key, bool enabled);
  bool Enabled(PrimitiveKey key) const { return Get(key).Enabled; }
  // A self-sizing text is measured again (a right-aligned one keeps its right edge).
  void SetCaption(PrimitiveKey key, std::string caption);
  const std::string& Caption(PrimitiveKey key) const { return Get(key).Caption; }
  void SetValue(PrimitiveKey key, int value);
  int Value(PrimitiveKey key) const { return Get(key).Value; }

  // ---- drawing order, first = back ----
  void SendToBack(PrimitiveKey key);
  void BringToFront(PrimitiveKey key);
  const std::vector<PrimitiveKey>& DrawingOrder() const { return order_; }

  // Throws std::out_of_range for a key the layout did not add.
  const Primitive& Get(PrimitiveKey key) const;

  // Called after every change (the renderer schedules a repaint from it).
  void SetObserver(std::function<void()> observer) { observer_ = std::move(observer); }
  // Counts the changes; a reader compares it with the count it last saw.
  uint64_t Revision() const { return revision_; }

  // Frame <-> surface conversions (throwing on non-finite results).
  float ToSurfaceX(float x) const;
  float ToSurfaceY(float y) const;
  float ToSurfaceWidth(float w) const;
  float ToSurfaceHeight(float h) const;
  float FromSurfaceX(float sx) const;
  float FromSurfaceY(float sy) const;
  float FromSurfaceWidth(float sw) const;
  float FromSurfaceHeight(float sh) const;

 private:
  Primitive& Edit(PrimitiveKey key);
  std::vector<PrimitiveKey>::iterator PlaceInOrder(PrimitiveKey key);
  void Remeasure(Primitive& p);
  void Changed();

  float surfaceWidth_;
  float surfaceHeight_;
  SceneFrame frame_;
  uint32_t background_ = 0xFFFFFF;
  const TextMeasurer* measurer_;
  std::map<PrimitiveKey, Primitive> items_;
  std::vector<PrimitiveKey> order_;
  std::function<void()> observer_;
  uint64_t revision_ = 0;
};

}  // namespace trovalin
