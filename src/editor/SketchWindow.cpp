/*
 * Builds the scenes of the sketch windows and adds the primitives each kind of window draws into:
 * the parts of each section block, the editor's entry column, the end-view connectors and the
 * profile parts. Blocks 0 to 2 each have their own scene, blocks 3 and 4 share the PicChannel3
 * scene, and blocks 5 and 6 share the PicChannel4 scene. The order of the Add calls sets the
 * drawing order: outlines go behind masks, and masks behind lines and texts. Every scene gets the
 * DummyTxt and DummyLine sinks first. Current uses the window's own flume when it has one and the
 * document's otherwise.
 */
#include "editor/SketchWindow.h"

#include <algorithm>
#include <initializer_list>
#include <stdexcept>

#include "editor/ProfileLayout.h"
#include "model/Document.h"

namespace trovalin {

// A function-local static: it is created on the first call and the same object is returned to
// every caller.
SketchGlobals& Sketches() {
  static SketchGlobals globals;
  return globals;
}

// An index that HasScene rejects throws std::out_of_range naming the index, instead of
// dereferencing an empty slot.
SketchScene& SketchWindow::Scene(int index) {
  if (!HasScene(index)) throw std::out_of_range("the window has no scene " + std::to_string(index));
  return *Scenes[index];
}

const SketchScene& SketchWindow::Scene(int index) const {
  if (!HasScene(index)) throw std::out_of_range("the window has no scene " + std::to_string(index));
  return *Scenes[index];
}

// Blocks 0 to 2 use the scene of the same index, 3 and 4 use PicChannel3, 5 and 6 use PicChannel4;
// any other block throws.
SketchScene& SketchWindow::SceneOfBlock(int block) {
  if (block >= 0 && block <= 2) return Scene(block);
  if (block == 3 || block == 4) return Scene(PicChannel3);
  if (block == 5 || block == 6) return Scene(PicChannel4);
  throw std::out_of_range("no sketch block " + std::to_string(block));
}

const FlumeRecord& SketchWindow::Current() const {
  return CurrentFlume != nullptr ? *CurrentFlume : Document().CurrentFlume;
}

namespace {

constexpr Part kOutlineParts[] = {Part::CircleShape, Part::Parabola};
constexpr Part kLineParts[] = {Part::BottomLine, Part::LeftSlopeLine, Part::RightSlopeLine,
                               Part::InnerBottomLine, Part::LeftZ1Line, Part::RightZ1Line,
                               Part::LeftZ2Line, Part::RightZ2Line};

// Each kind of part is added for all the given blocks before the next kind, so in an end view both
// blocks' outlines lie behind both masks. Only blocks 0 to 2 get dimension texts (index 8b + i),
// slope leaders (index 3b + j), caption leaders and a sill width label.
void AddBlocks(SketchScene& scene, std::initializer_list<int> blocks, SketchWindowKind kind,
               const SketchControlSizes& sizes) {
  // Outlines lie behind every mask, lines and texts in front of them.
  for (int b : blocks)
    for (Part p : kOutlineParts) scene.Add({p, b}, p == Part::CircleShape ? PrimitiveKind::Circle : PrimitiveKind::Ellipse);
  for (int b : blocks) scene.Add({Part::BlankBox, b}, PrimitiveKind::Mask);
  for (int b : blocks)
    for (Part p : kLineParts) scene.Add({p, b}, PrimitiveKind::Line);
  for (int b : blocks) {
    if (b > 2) continue;
    const bool editor = kind == SketchWindowKind::SectionEditor;
    for (int i = 0; i < 8; ++i) {
      const PrimitiveKey key{Part::SecDimTxt, 8 * b + i};
      // In the editor a dimension text is the place of a fixed-size entry box; in the other
      // windows it is a self-sizing text.
      scene.Add(key, editor ? PrimitiveKind::ValueBox : PrimitiveKind::Text);
      if (editor) scene.SetFixedSize(key, sizes.ValueBoxWidth, sizes.ValueBoxHeight);
    }
    if (!editor) {
      for (int j = 0; j < 3; ++j) scene.Add({Part::SlopeLeader, 3 * b + j}, PrimitiveKind::Line);
      // Dotted, so that a leader is never taken for a wall of the section.
      PrimitiveStyle dotted;
      dotted.Dash = LineDash::Dot;
      for (int i = 0; i < 8; ++i) {
        scene.Add({Part::CaptionLeader, 8 * b + i}, PrimitiveKind::Line);
        scene.SetStyle({Part::CaptionLeader, 8 * b + i}, dotted);
      }
      scene.Add({Part::SillWidthLabel, b}, PrimitiveKind::Text);
    }
  }
}

std::unique_ptr<SketchScene> NewScene(float w, float h, const TextMeasurer* m) {
  auto scene = std::make_unique<SketchScene>(w, h, m);
  // The sinks are added first, so they lie at the back of every scene.
  AddSketchSinks(*scene);
  return scene;
}

// The editor's entry column on the right of its picture: caption, value box
// and the mirror label that marks the box's parking place.
void AddEditorParts(SketchScene& scene, const SketchControlSizes& sizes) {
  for (Part p : {Part::Centerline, Part::FocusLineH, Part::FocusLineV}) scene.Add({p, 0}, PrimitiveKind::Line);
  PrimitiveStyle dashed;
  dashed.Dash = LineDash::Dash;
  // The extension and dimension lines are dashed.
  for (Part p : {Part::BaseExtLine, Part::D1ExtLine, Part::D2ExtLine, Part::D1DimLine, Part::D2DimLine}) {
    scene.Add({p, 0}, PrimitiveKind::Line);
    scene.SetStyle({p, 0}, dashed);
  }
  PrimitiveStyle bold;
  bold.Bold = true;
  // Three slope indicators, each made of a dashed horizontal and vertical extension line and a
  // bold "1".
  for (int j = 0; j < 3; ++j) {
    scene.Add({Part::SlopeExtLineH, j}, PrimitiveKind::Line);
    scene.Add({Part::SlopeExtLineV, j}, PrimitiveKind::Line);
    scene.SetStyle({Part::SlopeExtLineH, j}, dashed);
    scene.SetStyle({Part::SlopeExtLineV, j}, dashed);
    scene.Add({Part::SlopeText1, j}, PrimitiveKind::Text);
    scene.SetStyle({Part::SlopeText1, j}, bold);
    scene.SetCaption({Part::SlopeText1, j}, "1");
  }
  // The "&" marks a mnemonic letter, and the measured widths leave it out.
  static constexpr const char* kEntryCaptions[] = {"&Bottom Width = ", "&Z1 = ", "Di&am/Focus = ", "Outer &Width = ",
                                                   "Z&2 = ", "Z&3 = ", "D&1 = ", "&D2 = "};
  static constexpr const char* kMirrorCaptions[] = {"BW", "Z1", "Diam", "OuterW", "Z2", "Z3", "D1", "D2"};
  for (int i = 0; i < 8; ++i) {
    scene.Add({Part::SecDimLbl, i}, PrimitiveKind::Text);
    PrimitiveStyle right;
    right.Align = TextAlign::Right;
    // The style is set before the caption, so the measurement after the caption keeps the text's
    // right edge against the box column.
    scene.SetStyle({Part::SecDimLbl, i}, right);
    scene.SetCaption({Part::SecDimLbl, i}, kEntryCaptions[i]);
    scene.Add({Part::DimValLbl, i}, PrimitiveKind::Text);
    scene.SetCaption({Part::DimValLbl, i}, kMirrorCaptions[i]);
  }
  // The captions must be measured by now, because their widths decide where they go. SchematicPic
  // is not added yet, so this call places only the captions and the mirror labels.
  PlaceEditorEntryColumn(scene, sizes);
  // The boxes start parked in the column; each drawing places or parks them again.
  for (int i = 0; i < 8; ++i) {
    const Primitive& mirror = scene.Get({Part::DimValLbl, i});
    // The column puts each mirror label 2 units below its row top, so this puts each box's top
    // exactly at its row top.
    scene.SetSurfacePosition({Part::SecDimTxt, i}, mirror.Left, mirror.Top - 2);
  }
  scene.Add({Part::SectionLabel, 0}, PrimitiveKind::Text);
  scene.SetStyle({Part::SectionLabel, 0}, bold);
  scene.Add({Part::UnitsAbbrevLabel, 0}, PrimitiveKind::Text);
  scene.Add({Part::CmdMatchWidth, 0}, PrimitiveKind::Button);
  scene.SetCaption({Part::CmdMatchWidth, 0}, "Make Sill Span Channel Width");
  scene.SetFixedSize({Part::CmdMatchWidth, 0}, sizes.ButtonWidth, sizes.ButtonHeight);
  // Its size is the window's picture's; the window shows the picture there.
  scene.Add({Part::SchematicPic, 0}, PrimitiveKind::Frame);
}

void AddEndViews(SketchWindow& w, const SketchSurfaceSizes& surfaces, const TextMeasurer* m,
                 const SketchControlSizes& sizes) {
  // Both end-view scenes have the same surface size.
  w.Scenes[PicChannel3] = NewScene(surfaces.EndWidth, surfaces.EndHeight, m);
  w.Scenes[PicChannel4] = NewScene(surfaces.EndWidth, surfaces.EndHeight, m);
  AddBlocks(*w.Scenes[PicChannel3], {3, 4}, w.Kind, sizes);
  AddBlocks(*w.Scenes[PicChannel4], {5, 6}, w.Kind, sizes);
  // The connector index is the first block of each view: 3 and 5.
  AddEndViewConnectors(*w.Scenes[PicChannel3], 3);
  AddEndViewConnectors(*w.Scenes[PicChannel4], 5);
}

SketchWindow MakeFlumeWindow(SketchWindowKind kind, const TextMeasurer* m, const SketchSurfaceSizes& surfaces,
                             const SketchControlSizes& sizes) {
  SketchWindow w;
  w.Kind = kind;
  for (int b = 0; b < 3; ++b) {
    w.Scenes[b] = NewScene(surfaces.SectionWidth, surfaces.SectionHeight, m);
    AddBlocks(*w.Scenes[b], {b}, kind, sizes);
  }
  AddEndViews(w, surfaces, m, sizes);
  w.Scenes[PicProfile] = NewScene(surfaces.ProfileWidth, surfaces.ProfileHeight, m);
  AddProfileParts(*w.Scenes[PicProfile], kind, sizes);
  return w;
}

}  // namespace

void PlaceEditorEntryColumn(SketchScene& scene, const SketchControlSizes& sizes) {
  // Rows are 1.3 box heights apart, starting 6 units from the top. With a box height of 20, row 3
  // starts at 6 + 78 = 84, and a caption 14 high is centred at 84 + 3 = 87.
  const float rowHeight = sizes.ValueBoxHeight * 1.3f;
  // Room at the right for the unit that follows a box parked in the column.
  const float boxLeft = scene.SurfaceWidth() - sizes.ValueBoxWidth - sizes.UnitWidth - 8;
  for (int i = 0; i < 8; ++i) {
    const float top = 6 + rowHeight * static_cast<float>(i);
    const float labelWidth = scene.Get({Part::SecDimLbl, i}).Width;
    // Each caption's right edge sits 2 units left of the box column.
    scene.SetSurfacePosition({Part::SecDimLbl, i}, boxLeft - labelWidth - 2, top + (sizes.ValueBoxHeight - scene.Get({Part::SecDimLbl, i}).Height) / 2);
    scene.SetSurfacePosition({Part::DimValLbl, i}, boxLeft, top + 2);
  }
  // The shape's picture centred under the column of the first caption and
  // its box, 1.5 caption heights below the top of the last caption; on a
  // small picture it rises or moves in as far as it must to stay whole.
  const PrimitiveKey picture{Part::SchematicPic, 0};
  if (!scene.Has(picture)) return;
  const Primitive& first = scene.Get({Part::SecDimLbl, 0});
  const Primitive& last = scene.Get({Part::SecDimLbl, 7});
  const Primitive& pic = scene.Get(picture);
  // The picture is centred on a span that starts at the first caption's left and is as long as the
  // caption plus a box.
  const float left = first.Left + (first.Width + sizes.ValueBoxWidth) / 2 - pic.Width / 2;
  const float top = last.Top + 1.5f * last.Height;
  // std::max(0, ...) keeps clamp's upper bound at or above 0 when the picture is wider than the
  // surface, so the left becomes 0; the top is also never above 0.
  scene.SetSurfacePosition(picture, std::clamp(left, 0.0f, std::max(0.0f, scene.SurfaceWidth() - pic.Width)),
                           std::max(0.0f, std::min(top, scene.SurfaceHeight() - pic.Height)));
}

void AddSketchSinks(SketchScene& scene) {
  scene.Add({Part::DummyTxt, 0}, PrimitiveKind::Text);
  scene.Add({Part::DummyLine, 0}, PrimitiveKind::Line);
}

// Each of the five connector lines is grey, so it stands apart from the section outlines.
void AddEndViewConnectors(SketchScene& scene, int view) {
  PrimitiveStyle grey;
  grey.Color = 0x808080;
  for (Part p : {Part::ConnectLine1, Part::ConnectLine2, Part::ConnectLine3, Part::ConnectLine4, Part::ConnectLine5}) {
    scene.Add({p, view}, PrimitiveKind::Line);
    scene.SetStyle({p, view}, grey);
  }
}

SketchWindow MakeSectionEditorSketch(const TextMeasurer* measurer, float width, float height,
                                     const SketchControlSizes& sizes) {
  SketchWindow w;
  w.Kind = SketchWindowKind::SectionEditor;
  // The editor has only the PicChannel0 scene: block 0 plus the entry column.
  w.Scenes[PicChannel0] = NewScene(width, height, measurer);
  AddBlocks(*w.Scenes[PicChannel0], {0}, w.Kind, sizes);
  AddEditorParts(*w.Scenes[PicChannel0], sizes);
  return w;
}

SketchWindow MakeFlumeDimsSketch(const TextMeasurer* measurer, const SketchSurfaceSizes& surfaces,
                                 const SketchControlSizes& sizes) {
  return MakeFlumeWindow(SketchWindowKind::FlumeDimensions, measurer, surfaces, sizes);
}

SketchWindow MakeFlumeDrawingSketch(const TextMeasurer* measurer, const SketchSurfaceSizes& surfaces,
                                    const SketchControlSizes& sizes) {
  SketchWindow w = MakeFlumeWindow(SketchWindowKind::FlumeDrawing, measurer, surfaces, sizes);
  // Title labels go on scene slots 0 to 4 with matching indices, and index 5 goes on the profile
  // scene.
  for (int i = 0; i <= 4; ++i) {
    w.Scenes[i]->Add({Part::TitleLabel, i}, PrimitiveKind::Text);
  }
  w.Scenes[PicProfile]->Add({Part::TitleLabel, 5}, PrimitiveKind::Text);
  return w;
}

}  // namespace trovalin
