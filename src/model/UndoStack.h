#pragma once
// The ten-level undo stack of the open flume. The records and their menu
// captions live in Document(); this file holds the rules that move them. The
// Undo menu items belong to the window layer, which listens for caption
// changes rather than being called from here.
#include <functional>
#include <string>
#include <string_view>

#include "model/FlumeRecord.h"

namespace trovalin {

constexpr int kUndoLevels = 10;

// Captions of the two Undo menu items; a "&&" shows as one "&".
inline constexpr std::string_view kUndoCaptionEmpty = "&Undo";
inline constexpr std::string_view kUndoCaptionProperties = "&Undo Change to Flume Properties && Canal Data";
inline constexpr std::string_view kUndoCaptionPropertiesAndRequirements =
    "&Undo Change to Flume Properties, Canal Data && Design Requirements";
inline constexpr std::string_view kUndoCaptionNewDesign = "&Undo Selection of New Design";
inline constexpr std::string_view kUndoCaptionLengthAdjustments = "&Undo Length Adjustments";
inline constexpr std::string_view kUndoCaptionBottomProfile = "&Undo Changes to Bottom Profile";
// "&Undo Change to Approach Section Geometry" and so on, for the given section name.
std::string SectionGeometryUndoCaption(std::string_view sectionName);

struct UndoMenuState {
  std::string Caption;  // kUndoCaptionEmpty when nothing can be undone
  bool Enabled = false;
};

struct UndoControl {
  // The dimensions window may push levels only while this is true; it is false
  // while that window redraws itself.
  bool UndoEnabled = true;
  // Told whenever the Undo items must change (caption and enabled state).
  std::function<void(const UndoMenuState&)> MenuChanged;
};
UndoControl& Undo();

// Empties all ten levels and shows "&Undo", disabled.
void ResetUndoStack();

// Records the flume as it was before a change. Older levels move down one; what
// the tenth level held is lost.
void PushUndo(const FlumeRecord& before, std::string_view caption);

// Puts level 1 back into CurrentFlume and moves the rest up. Only the record is
// restored: measured points, saved copies and the file are left alone. False
// when the stack was empty (nothing changes then).
bool PopUndo();

// Caption of level 1, empty when the stack is empty.
const std::string& TopUndoCaption();
UndoMenuState CurrentUndoMenuState();

}  // namespace trovalin
