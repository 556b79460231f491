#pragma once
// The sketch scenes of one window and what its drawings need to know about it:
// which window it is, the current flume, the editor's section number and a way
// to let pending window events run. The window layouts below add the
// primitives each window owns, in their drawing order (outlines behind the
// masks, lines and texts in front of them).
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "editor/SketchScene.h"
#include "model/FlumeRecord.h"

namespace trovalin {

// Which of the windows that show sketches a drawing addresses.
enum class SketchWindowKind : int { SectionEditor, FlumeDimensions, FlumeDrawing };

enum class SketchMode : int16_t { Editor = 0, Dimensioned = 1, EndView = 2 };

// Sketch blocks: 0 the editor's section or the approach section, 1 control,
// 2 tailwater (section tabs); 3 approach and 4 control of the upstream view; 5
// tailwater and 6 control of the downstream view.
constexpr int kSketchBlocks = 7;

// Scenes of a window: PicChannel(0..4) and PicProfile.
enum SceneIndex : int { PicChannel0 = 0, PicChannel1, PicChannel2, PicChannel3, PicChannel4, PicProfile, kSceneCount };

struct SketchGlobals {
  // -1 while a cross-section sketch is drawn; the editor's shape list does not
  // start a second drawing meanwhile.
  int16_t DrawingInProgress = 0;
};
SketchGlobals& Sketches();

// Sizes the window gives its fixed-size controls, in surface units.
struct SketchControlSizes {
  float ValueBoxWidth = 60;
  float ValueBoxHeight = 20;
  float CheckBoxWidth = 90;
  float CheckBoxHeight = 20;
  float ButtonWidth = 200;
  float ButtonHeight = 24;
  float OptionWidth = 130;
  float OptionHeight = 20;
  // The widest length unit abbreviation ("mm").
  float UnitWidth = 16;
};

struct SketchWindow {
  SketchWindowKind Kind = SketchWindowKind::FlumeDimensions;
  std::array<std::unique_ptr<SketchScene>, kSceneCount> Scenes;
  // The flume whose heights and crest the sketches read as "the current flume";
  // the program points it at the document's CurrentFlume.
  const FlumeRecord* CurrentFlume = nullptr;
  // Editor only: the section being edited (0..2).
  int16_t EditorSectionNumber = 0;
  // Runs pending window events at the points where a long drawing lets them run.
  std::function<void()> ProcessEvents;
  // Whether the main window's menu item of water-surface profile p (0 maximum,
  // 1 minimum) is checked; without it both are.
  std::function<bool(int)> WaterSurfaceMenuChecked;

  SketchScene& Scene(int index);
  const SketchScene& Scene(int index) const;
  bool HasScene(int index) const { return index >= 0 && index < kSceneCount && Scenes[index] != nullptr; }
  // The scene that holds block b's primitives.
  SketchScene& SceneOfBlock(int block);
  const FlumeRecord& Current() const;
  void LetEventsRun() const {
    if (ProcessEvents) ProcessEvents();
  }
  bool WaterSurfaceChecked(int profile) const {
    return WaterSurfaceMenuChecked ? WaterSurfaceMenuChecked(profile) : true;
  }
};

// The layouts of the three windows. Section scenes are `sectionWidth` x
// `sectionHeight`, end views `endWidth` x `endHeight`, the profile
// `profileWidth` x `profileHeight` (surface units).
struct SketchSurfaceSizes {
  float SectionWidth = 341;
  float SectionHeight = 185;
  float EndWidth = 261;
  float EndHeight = 185;
  float ProfileWidth = 624;
  float ProfileHeight = 185;
};
SketchWindow MakeSectionEditorSketch(const TextMeasurer* measurer, float width, float height,
                                     const SketchControlSizes& sizes);
SketchWindow MakeFlumeDimsSketch(const TextMeasurer* measurer, const SketchSurfaceSizes& surfaces,
                                 const SketchControlSizes& sizes);
SketchWindow MakeFlumeDrawingSketch(const TextMeasurer* measurer, const SketchSurfaceSizes& surfaces,
                                    const SketchControlSizes& sizes);

// The editor's entry column at the right of its picture: the captions, the
// mirror labels that mark where a box is parked (with room after them for the
// unit of a parked length box) and, under them, the place of the shape's
// picture. Runs again when the picture changes size.
void PlaceEditorEntryColumn(SketchScene& scene, const SketchControlSizes& sizes);
// DummyTxt and DummyLine.
void AddSketchSinks(SketchScene& scene);
// The connectors of end view v (3 upstream, 5 downstream).
void AddEndViewConnectors(SketchScene& scene, int view);

}  // namespace trovalin
