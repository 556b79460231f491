#pragma once
// Windows, flumes and checks shared by the sketch tests: sketch windows built
// with a fixed-size text measurer, the new-flume defaults, one drawable
// section of each shape, a test on the default flume, and a sweep of a scene for values that are not finite.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "editor/SectionSketch.h"
#include "editor/SketchWindow.h"
#include "model/FlumeRecord.h"
#include "model/GlobalTables.h"
#include "model/Units.h"
#include "support/NewFlume.h"
#include "support/ScriptedUserInterface.h"
#include "support/SectionBuilders.h"

namespace trovalin::sketchtest {

// 7 units a character, 14 a line: "1:1" is 21 x 14.
inline const FixedTextMeasurer& Measurer() {
  static FixedTextMeasurer m(7, 14);
  return m;
}

inline SketchControlSizes Sizes() { return SketchControlSizes{}; }

// The flume a new file starts with (see support/NewFlume.h).
inline FlumeRecord DefaultFlume() { return test::NewFlume(); }

// Globals every sketch reads: the tables with the given separator, metres.
inline void UseTables(char separator = '.') {
  InitGlobalTables(separator);
  SetUnitFactors(0, 0, 0);
  Units().LengthUnit = 0;
}

// A drawable section of every shape 1..14, about a metre across.
inline CrossSection SampleSection(int shape) {
  using test::Section;
  switch (shape) {
    case 1: return Section(1, 1, 1.5f, 0);
    case 2: return Section(2, 1.2f, 0, 0);
    case 3: return Section(3, 0, 1, 0);
    case 4: return Section(4, 0, 0, 1.2f);
    case 5: return Section(5, 0, 0, 1);
    case 6: return Section(6, 0, 0, 0.4f);
    case 7: return Section(7, 1, 1, 0, 2, 3, 1, 0.2f, 0.2f);
    case 8: return Section(8, 0.5f, 0.5f, 1.2f, 0, 0, 0, 0.2f);
    case 9: return Section(9, 0.4f, 0.5f, 1, 0, 0, 0, 0.2f);
    case 10: return Section(10, 0.3f, 0.5f, 0.4f, 0, 0, 0, 0.2f);
    case 11: return Section(11, 0, 0, 1.2f, 0, 0, 0, 0.3f);
    case 12: return Section(12, 0, 0, 1, 0, 0, 0, 0.3f);
    case 13: return Section(13, 0, 0, 0.4f, 0, 0, 0, 0.2f);
    case 14: return Section(14, 1.2f, 1, 0, 0, 0, 0, 0.2f);
    default: return Section(shape, 0, 0, 0);
  }
}

// The sketch windows of Flume Dimensions and of the section editor, as the
// tests measure them.
inline SketchWindow DimsSketch() { return MakeFlumeDimsSketch(&Measurer(), SketchSurfaceSizes{}, Sizes()); }
// The same with pictures four times as large: the texts are small against
// the drawing, so every text stands where the drawing's own rules put it,
// clear of the lines and of the other texts.
inline SketchWindow RoomyDimsSketch() {
  SketchSurfaceSizes surfaces;
  for (float* size : {&surfaces.SectionWidth, &surfaces.SectionHeight, &surfaces.EndWidth, &surfaces.EndHeight,
                      &surfaces.ProfileWidth, &surfaces.ProfileHeight})
    *size *= 4;
  return MakeFlumeDimsSketch(&Measurer(), surfaces, Sizes());
}
inline SketchWindow EditorSketch() { return MakeSectionEditorSketch(&Measurer(), 600, 400, Sizes()); }

// A test on the default flume in metres, drawn in the Flume Dimensions sketches.
class DimsSketchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseTables();
    flume = DefaultFlume();
    dims = DimsSketch();
    dims.CurrentFlume = &flume;
  }
  // Draws the section as the Flume Dimensions window draws a section tab.
  void DrawTab(const CrossSection& s, int k, SketchWindow& w, SketchMode mode = SketchMode::Dimensioned) {
    flume.Sections[k] = s;
    float width = 0, height = 0;
    FitSectionPictures(flume, w.Scene(PicChannel0), 1.3f, 1.3f, width, height);
    DrawSectionView(s, w, k, k, w.Scene(k), width, height, true, mode, flume);
  }
  // Draws it as the section editor draws section k.
  void DrawEditorOn(SketchWindow& w, const CrossSection& s, int k) {
    flume.Sections[k] = s;
    w.EditorSectionNumber = static_cast<int16_t>(k);
    float width = 0, height = 0;
    FitSectionPicture(flume, s, 0, w.Scene(PicChannel0), 1.3f, 1.3f, width, height);
    DrawSectionView(s, w, k, 0, w.Scene(PicChannel0), width, height, true, SketchMode::Editor, flume);
  }

  FlumeRecord flume;
  SketchWindow dims;
};

// Every stored number of the scene is finite.
inline void ExpectAllFinite(const SketchScene& scene, const std::string& what) {
  for (PrimitiveKey key : scene.DrawingOrder()) {
    const Primitive& p = scene.Get(key);
    for (float v : {p.X1, p.Y1, p.X2, p.Y2, p.Left, p.Top, p.Width, p.Height})
      ASSERT_TRUE(std::isfinite(v)) << what << ": " << ObjectNameOf(key);
  }
  for (float v : {scene.Frame().Left, scene.Frame().Top, scene.Frame().Width, scene.Frame().Height})
    ASSERT_TRUE(std::isfinite(v)) << what << ": frame";
}

}  // namespace trovalin::sketchtest
