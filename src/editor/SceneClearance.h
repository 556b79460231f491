#pragma once
// What stands clear of what in a scene, in surface units: a line that runs
// through a caption or box, two captions or boxes on one spot, and the search
// for the nearest place where a group of them (a box with its unit, a caption
// with its value) lies clear of everything it must not touch.
#include <functional>
#include <optional>
#include <vector>

#include "editor/SketchScene.h"

namespace trovalin {

// Whether the segment passes through the inside of the primitive's box (a
// line that only runs along an edge does not).
bool LineCrossesBox(const Primitive& line, const Primitive& box);
// Whether what the primitive draws (a line, or the part of a circle or
// ellipse outline that no shown mask hides) passes through the box.
bool DrawingCrossesBox(const SketchScene& scene, const Primitive& drawn, const Primitive& box);
// Whether the two boxes share more than a pixel's strip.
bool BoxesOverlap(const Primitive& a, const Primitive& b);
// Whether a caption or a control place takes room on the picture: a text
// with a caption, a value box, check box, option, button or frame.
bool TakesRoom(const Primitive& p);

// Whether the primitive covers what is drawn behind it: a window's control
// (a box, check box, option or button) or an opaque caption.
bool HidesWhatLiesBehind(const Primitive& p);

// Moves the group (all by one offset) to the nearest place where `clear`
// holds, trying offsets of up to `reachX` and `reachY` surface units in steps
// of `stepX` and `stepY`, the nearest first (its own place first of all).
// False, with the group back where it was, when no place is clear.
bool MoveGroupClear(SketchScene& scene, const std::vector<PrimitiveKey>& group,
                    const std::function<bool()>& clear, float stepX, float stepY, float reachX, float reachY);

// A caption (or a caption with its value) that moves as one, with the
// leaders that run from it to what it labels: their first ends move with it.
struct CaptionGroup {
  std::vector<PrimitiveKey> Members;
  std::vector<PrimitiveKey> Leaders;
  // What a caption without a leader of its own names, in surface units: the
  // segment from (X1, Y1) to (X2, Y2), a point when both ends are one. A
  // caption that moves for room stays within `Reach` of it; where no clear
  // place is that near, it goes farther and `FarLeader` joins it to what it
  // names.
  struct Anchor {
    float X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    float Reach = 0;
    PrimitiveKey FarLeader;
  };
  std::optional<Anchor> Names;
};

// The distance from the box to the segment (0 when they meet), and the two
// points that are that far apart: on the box's edge and on the segment.
struct BoxToSegment {
  float Distance = 0;
  float BoxX = 0, BoxY = 0, SegmentX = 0, SegmentY = 0;
};
BoxToSegment NearestBetween(const BoxPlace& box, float x1, float y1, float x2, float y2);

// Takes the groups in turn: a group whose shown members all lie inside the
// surface, `margin` clear of every drawn line and outline (its own leaders
// aside, and what an opaque member covers) and on no caption or control place that belongs to no group or to a
// group taken before it, stays; any other moves to the nearest place where
// that holds, within a few of its own heights, or stays where it is when
// there is none. A group that names something stays within its reach of it
// where it can; where it cannot, its far leader, shown only then, runs from
// its nearest edge to what it names and crosses no caption or control.
void KeepCaptionsClear(SketchScene& scene, const std::vector<CaptionGroup>& groups, float margin);

}  // namespace trovalin
