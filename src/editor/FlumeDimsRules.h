#pragma once
// The rules of the Flume Dimensions window's ten profile boxes and its
// expansion options, without the window: what a commit stores, which boxes it
// rewrites, whether an undo level of the bottom profile is due and what must
// be redrawn. The window shows the texts and runs the drawings.
#include <array>
#include <map>
#include <string>
#include <string_view>

#include "model/FlumeRecord.h"

namespace trovalin {

// Tip texts of the value boxes; entry 10 is box 1's for a movable crest.
extern const std::array<std::string_view, 11> kDimensionTips;
std::string_view DimensionTip(int box, const FlumeRecord& flume);

// What a commit leaves to redraw, beyond the profile itself.
enum class DimsRedraw {
  Nothing,             // no redraw at all
  Profile,             // the bottom profile only
  ProfileAndEndViews,  // the profile and both end views
  ProfileControlEnds,  // the profile, the control section and both end views
  Everything,          // the profile, the three sections and both end views
};

struct DimsCommit {
  bool Changed = false;  // the flume holds a new value
  bool UndoDue = false;  // the flume as it was goes on the undo stack (under the profile rule)
  DimsRedraw Redraw = DimsRedraw::Nothing;
  std::map<int, std::string> Texts;  // boxes to rewrite, by index
};

// True when a profile edit may push its level: a run of profile edits makes
// one entry, and nothing is pushed while the window redraws itself.
bool ProfileUndoDue(std::string_view topCaption, bool undoEnabled);

class FlumeDimsRules {
 public:
  // Remembers the text the program wrote into box i and the value it shows
  // (after every redisplay of the profile's values).
  void Prime(int index, std::string_view text, float lengthFactor);

  // Commits box i with the text the user left in it. A text equal to the one
  // the program last wrote changes nothing, so moving the focus through a box
  // never stores a rounded display value; a refused value brings the last
  // accepted one back, without a message.
  DimsCommit Commit(FlumeRecord& flume, int index, std::string_view text, float lengthFactor);

  // A click on expansion option i (0 abrupt, 1 gradual, 2 truncated ramp): an
  // abrupt expansion puts the slope aside, a ramp gets it back.
  void SelectExpansionStyle(FlumeRecord& flume, int index);

  // The slope an abrupt expansion put aside, given back when a ramp is chosen
  // again (0 before any was put aside).
  float RememberedDivergingSlope() const { return rememberedSlope_; }

 private:
  std::array<float, 10> last_{};
  std::array<std::string, 10> written_;
  float rememberedSlope_ = 0;
};

}  // namespace trovalin
