#pragma once
// The bottom profile: the side view of the flume along its axis, drawn to one
// scale in both directions into the window's PicProfile scene (x from 0 at the
// left edge, y from 0 at the bottom edge, metres), with the value boxes, the
// captions, the dimension ticks, the slope triangle, the staff gage and, last,
// the water-surface profiles.
//
// The Flume Dimensions window also keeps the last accepted value of each of
// its value boxes 0..8; it primes them from the box texts after each of these
// routines, whichever window was filled.
#include "editor/SketchWindow.h"
#include "model/FlumeRecord.h"

namespace trovalin {

// Draws the whole profile of `flume` (the current flume or a working copy),
// then the water surfaces of the window's current flume. A run-time failure
// (an overflow from absurd dimensions) goes to the caller.
void DrawFlumeProfile(SketchWindow& window, const FlumeRecord& flume);

// Every caption and value box of the profile drawn from `flume`, the
// water-surface boxes beside the sill height and the gage's caption, each at
// its own place, from the flume and the bottom's lines as they stand. Every
// drawing of the profile runs it, and so does a drawing of the water surfaces
// alone, before the captions are moved clear of the water: no caption starts
// from where an earlier drawing moved it.
void PlaceProfileCaptions(SketchWindow& window, const FlumeRecord& flume);

// The value texts, unit captions, selected expansion option and converging
// slope caption; also the whole redisplay after a change of display units.
void ShowBottomProfileValues(SketchWindow& window, const FlumeRecord& flume);

// The stations and levels of the profile just drawn (for tests and windows).
struct ProfileStations {
  float W = 0, H = 0;
  float yT = 0, yA = 0, yS = 0, yL = 0, yB = 0, g = 0;
  float x0 = 0, xG = 0, xE = 0, xC = 0, xT = 0, xR = 0, xN = 0;
  float Le = 0;
};
ProfileStations ComputeProfileStations(const FlumeRecord& flume, const SketchScene& profile);

}  // namespace trovalin
