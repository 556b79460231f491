#pragma once
// Cross-section sketches: the heights and widths that frame a section, the
// fit of one or three sections to a scene, the placement helpers the shapes
// share, and DrawCrossSection for the 14 shapes in the editor, dimensioned and
// end-view modes.
//
// Coordinates are metres: x = 0 is the section's centreline, y = 0 its own
// invert (the outer invert of a compound shape). Section position k: 0
// approach, 1 control, 2 tailwater.
#include <cstdint>

#include "editor/SketchWindow.h"
#include "model/FlumeRecord.h"

namespace trovalin {

// ---- heights, widths and fits ----
float GetSectionDrawingHeight(const FlumeRecord& flume, const CrossSection& section, int k);
float GetSectionWallHeight(int k, const CrossSection& section, const FlumeRecord& flume);
float GetSectionInvertOffset(int k, const CrossSection& section, const FlumeRecord& flume);
// Outline width at height y above the invert; 0 for an unknown shape.
float GetSectionSketchWidth(const CrossSection& section, float y);
// The frame of one section with the scene's aspect ratio (width 0 when the
// section has no width at its wall top).
void FitSectionPicture(const FlumeRecord& flume, const CrossSection& section, int k, const SketchScene& scene,
                       float widthFactor, float heightFactor, float& width, float& height);
// The largest frame of the flume's three sections, for one common scale.
void FitSectionPictures(const FlumeRecord& flume, const SketchScene& scene, float widthFactor, float heightFactor,
                        float& width, float& height);

// ---- drawing ----
// Works out the section's total height, wall height and invert offset and
// draws it. The wall height and invert offset always come from the window's
// current flume, also when `flume` is a working copy.
void DrawSectionView(const CrossSection& section, SketchWindow& window, int k, int block, SketchScene& scene,
                     float width, float height, bool showDims, SketchMode mode, const FlumeRecord& flume);

// Sets the frame and the block's primitives. A run-time failure (a zero frame,
// the square root of a negative number, a value that does not fit) ends the
// drawing where it happens, without a message; DrawingInProgress is 0 again.
void DrawCrossSection(const CrossSection& section, float totalHeight, float wallHeight, float invertOffset,
                      SketchWindow& window, int block, SketchScene& scene, float width, float height, bool showDims,
                      SketchMode mode, const FlumeRecord& flume);

// ---- helpers the shapes (and the windows) share ----
// Visibility of the block's eleven shape parts.
void ShowSectionShapeParts(const CrossSection& section, SketchWindow& window, int block);
// "TTFFFFFF"-style texts: which of the eight dimension texts a shape shows.
void ShowSectionDimFields(const CrossSection& section, SketchWindow& window, int block);
// Captions of the block's eight dimension texts (and the editor's entry captions).
void ShowSectionDimensions(SketchWindow& window, const CrossSection& section, SketchMode mode, bool showDims,
                           int block);

// Anchor of a dimension text: 0 centred on its line, 5 above it, 6 below it.
enum DimAnchor : int16_t { AnchorCentre = 0, AnchorAbove = 5, AnchorBelow = 6 };

// The horizontal line from (x1, y) to (x2, y) with dimension text i centred on it.
void PlaceSectionSegment(SketchScene& scene, PrimitiveKey line, float x1, float x2, float y, bool showDims,
                         SketchWindow& window, int block, int dimIndex, int16_t anchor, SketchMode mode);
// The right line (x1, y1)-(x2, y2) and its mirror image as the left line, with
// text i as the slope label (dimensioned) or the editor's slope indicator j on
// the right (direction 0) or left (direction 1) line.
void PlaceSectionSegmentPair(SketchScene& scene, float x1, float y1, float x2, float y2, PrimitiveKey right,
                             PrimitiveKey left, SketchMode mode, int slopeIndex, SketchWindow& window, int block,
                             int dimIndex, int16_t direction);
// The slope text beside a line, with its leader to the point 30 % along it.
void PlaceSlopeLabel(SketchScene& scene, PrimitiveKey label, PrimitiveKey leader, PrimitiveKey slopeLine,
                     int16_t side);
// The texts of a dimensioned sketch (block b's dimension texts, each slope
// text with its leader, and the sill width) stand inside the picture, clear
// of every line and of every other text, a page's title included: one that is
// not moves to the nearest place that is, its leader's end with it. A width,
// a diameter or a focal length that moves stays beside its line, the circle's
// centre or the focus; where it must go farther, a leader joins it to them.
// Runs last in every dimensioned drawing of `section` with its wall height,
// and again once a page has set its titles.
void KeepSectionTextsClear(SketchScene& scene, int block, const CrossSection& section, float wallHeight);

// Parks a value box level with its label.
void AlignTextBoxToLabel(SketchScene& scene, PrimitiveKey box, PrimitiveKey label);
// Editor: parks value box i beside its mirror label; dimensioned: hides text i.
void PlaceSectionDimBox(SketchWindow& window, int block, int dimIndex, SketchMode mode);

}  // namespace trovalin
