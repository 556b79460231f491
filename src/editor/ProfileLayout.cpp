#include "editor/ProfileLayout.h"

#include <algorithm>

namespace trovalin {

void AddProfileParts(SketchScene& scene, SketchWindowKind kind, const SketchControlSizes& sizes) {
  const bool screen = kind == SketchWindowKind::FlumeDimensions;
  // Circles at the back, their masks in front of them, lines and texts in front of all.
  scene.Add({Part::MovableCrestRadius, 0}, PrimitiveKind::Circle);
  for (int p = 0; p < 2; ++p) scene.Add({Part::MovingCrestRadius, p}, PrimitiveKind::Circle);
  scene.Add({Part::BlankBox, 7}, PrimitiveKind::Mask);
  scene.Add({Part::BlankBox, 8}, PrimitiveKind::Mask);
  for (int p = 0; p < 2; ++p) {
    scene.Add({Part::MovingCrestBlankBoxVertical, p}, PrimitiveKind::Mask);
    scene.Add({Part::MovingCrestBlankBoxHorizontal, p}, PrimitiveKind::Mask);
  }
  for (int i = 0; i <= 5; ++i) scene.Add({Part::Line1, i}, PrimitiveKind::Line);
  PrimitiveStyle thin;
  thin.Color = 0x404040;
  for (int i = 0; i <= 6; ++i) {
    scene.Add({Part::DimLine, i}, PrimitiveKind::Line);
    scene.SetStyle({Part::DimLine, i}, thin);
  }
  for (int i = 0; i < 2; ++i) scene.Add({Part::GageLine, i}, PrimitiveKind::Line);
  for (int i = 0; i < 16; ++i) scene.Add({Part::GageMark, i}, PrimitiveKind::Line);
  PrimitiveStyle blue;
  blue.Color = 0x0000FF;
  for (int p = 0; p < 2; ++p) {
    blue.LineWidth = p == 0 ? 2.0f : 1.0f;
    for (int k = 0; k <= 10; ++k) {
      scene.Add({Part::WaterLine, 11 * p + k}, PrimitiveKind::Line);
      scene.SetStyle({Part::WaterLine, 11 * p + k}, blue);
    }
    scene.Add({Part::MovingCrest, p}, PrimitiveKind::Line);
    scene.Add({Part::MovingCrestVertical, p}, PrimitiveKind::Line);
  }
  static constexpr const char* kLabels[] = {"Channel Depth", "Sill Height", "Approach", "Converge",
                                            "Control",       "Expansion",   "Slope",    "Bed Drop",
                                            "Radius",        "Gage",        "Tailwater", "1"};
  for (int i = 0; i < 12; ++i) {
    scene.Add({Part::Label2, i}, PrimitiveKind::Text);
    scene.SetCaption({Part::Label2, i}, kLabels[i]);
    scene.SetVisible({Part::Label2, i}, true);
  }
  for (int i = 0; i <= 8; ++i) {
    const PrimitiveKey box{Part::BPTxt, i};
    if (screen) {
      scene.Add(box, PrimitiveKind::ValueBox);
      scene.SetFixedSize(box, sizes.ValueBoxWidth, sizes.ValueBoxHeight);
    } else {
      scene.Add(box, PrimitiveKind::Text);
    }
  }
  PrimitiveStyle right;
  right.Align = TextAlign::Right;
  scene.Add({Part::ConvergingSlopeLabel, 0}, PrimitiveKind::Text);
  scene.SetStyle({Part::ConvergingSlopeLabel, 0}, right);
  scene.Add({Part::UnitsLabel, 0}, PrimitiveKind::Text);
  scene.Add({Part::UnitsAbbrevLabel, 0}, PrimitiveKind::Text);

  if (screen) {
    const PrimitiveKey description{Part::BPTxt, 9};
    scene.Add(description, PrimitiveKind::ValueBox);
    scene.SetFixedSize(description, scene.SurfaceWidth() / 2, sizes.ValueBoxHeight);
    scene.SetVisible(description, true);
    for (int p = 0; p < 2; ++p) {
      const PrimitiveKey check{Part::ShowWSPChk, p};
      scene.Add(check, PrimitiveKind::CheckBox);
      scene.SetCaption(check, p == 0 ? "Ma&x WSP" : "Mi&n WSP");
      scene.SetFixedSize(check, sizes.CheckBoxWidth, sizes.CheckBoxHeight);
      scene.SetSurfacePosition(check, 4, 0);
      scene.SetVisible(check, true);
    }
  } else {
    // On paper no widget covers what lies under a value: a water line
    // stops at the value's edges, as it does at the window's box.
    PrimitiveStyle opaque;
    opaque.Opaque = true;
    for (int i = 0; i <= 8; ++i) scene.SetStyle({Part::BPTxt, i}, opaque);
  }
  scene.SetVisible({Part::BPTxt, 0}, true);
  const PrimitiveKey frame{Part::ExpStyleFrame, 0};
  scene.Add(frame, PrimitiveKind::Frame);
  scene.SetFixedSize(frame, sizes.OptionWidth, 3 * sizes.OptionHeight);
  static constexpr const char* kOptions[] = {"Abru&pt Expansion", "Gradua&l Expansion", "Trun&cated Ramp"};
  for (int i = 0; i < 3; ++i) {
    const PrimitiveKey option{Part::RampStyleOption, i};
    scene.Add(option, PrimitiveKind::OptionButton);
    scene.SetCaption(option, kOptions[i]);
    scene.SetFixedSize(option, sizes.OptionWidth, sizes.OptionHeight);
  }
  PlaceProfileTopRow(scene, kind);
}

void PlaceProfileTopRow(SketchScene& scene, SketchWindowKind kind) {
  const float pad = 4;
  const float lineHeight = scene.Get({Part::Label2, 0}).Height;
  const float width = scene.SurfaceWidth();
  // The channel-depth caption stands left of its box, level with it, so the
  // unit abbreviation that rises a little above the box stays clear of it.
  const float captionWidth = scene.Get({Part::Label2, 0}).Width;
  const Primitive& depth = scene.Get({Part::BPTxt, 0});
  const float boxHeight = depth.Height;
  const float top = pad;
  scene.SetSurfacePosition({Part::Label2, 0}, pad, top + 0.2f * boxHeight + (boxHeight - lineHeight) / 2);
  scene.SetSurfacePosition({Part::BPTxt, 0}, pad + captionWidth + pad, top + 0.2f * boxHeight);

  // The expansion options at the upper right, under the units caption.
  const Primitive& frame = scene.Get({Part::ExpStyleFrame, 0});
  const float frameLeft = width - frame.Width - pad;
  const float frameTop = pad + 1.5f * lineHeight;
  scene.SetSurfacePosition({Part::ExpStyleFrame, 0}, frameLeft, frameTop);
  for (int i = 0; i < 3; ++i) {
    const PrimitiveKey option{Part::RampStyleOption, i};
    scene.SetSurfacePosition(option, frameLeft, frameTop + scene.Get(option).Height * static_cast<float>(i));
  }
  if (kind != SketchWindowKind::FlumeDimensions) return;

  // The description takes the room between the channel depth with its unit
  // and the units caption at the upper right (both placed by the values'
  // display, which runs this again with their captions in force).
  const float abbrev = scene.Get({Part::UnitsAbbrevLabel, 0}).Width;
  const float units = scene.Get({Part::UnitsLabel, 0}).Width;
  const float left = depth.Left + depth.Width + 1.2f * abbrev + 2 * pad;
  const float right = 0.995f * width - units - 2 * pad;
  const PrimitiveKey description{Part::BPTxt, 9};
  scene.SetFixedSize(description, std::max(right - left, 4 * pad), scene.Get(description).Height);
  scene.SetSurfacePosition(description, left, pad);
}

}  // namespace trovalin
