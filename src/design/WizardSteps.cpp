/*
 * Holds the texts and step logic of the nine-step Flume Wizard, and the screen placement of its
 * window and step dialogs. The texts are built once on first use into arrays indexed
 * 1..kWizardSteps, with an empty slot 0 for out-of-range steps. WizardSteps keeps the current
 * step_ and the checked_ ticks. Next runs the step's action through the caller's
 * WizardStepCommands callbacks, then ticks the step and advances; Back unticks; Finish jumps to
 * step 9 and runs the save. Showing and Leaving form a pair that saves and restores two ShowWSPChk
 * boxes. ArrangeStepDialog searches for positions where a step dialog and the instructions do not
 * overlap.
 */
#include "design/WizardSteps.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

namespace trovalin {

const char* const kWizardCaption = "Flume Wizard";
const char* const kWizardCloseQuestion = "Do you really want to exit the Flume Wizard before completing all 9 steps?";

namespace {

// Lines joined by CR LF, as the text boxes show them.
std::string Lines(std::initializer_list<const char*> lines) {
  // Lines are joined by CR LF with none after the last one; an empty string gives a blank line, so
  // a trailing "" makes the text end in CR LF.
  std::string text;
  bool first = true;
  for (const char* line : lines) {
    if (!first) text += "\r\n";
    text += line;
    first = false;
  }
  return text;
}

struct StepTexts {
  // Each array has kWizardSteps + 1 slots, so a step number indexes it directly. Slot 0 stays
  // empty and is returned for out-of-range steps; hints[4] is never set and is empty too.
  std::array<std::string, kWizardSteps + 1> instructions, hints, checklist;
};

const StepTexts& Texts() {
  // A function-local static built by an immediately called lambda, so every text is built exactly
  // once, on the first call.
  static const StepTexts texts = [] {
    StepTexts t;
    t.instructions[1] = Lines({
        "The Flume Wizard will guide you through the entry of",
        "the data needed to analyze an existing flume or to",
        "begin a new flume design.  As you complete each step,",
        "the Wizard ticks it off on the list below.",
        "",
        "To begin, Trovalin needs to verify your user name,",
        "which is shown on the printed output of this flume",
        "design.",
        "",
    });
    t.instructions[2] = Lines({
        "Next, you must select the system of units to be used",
        "for this flume.",
        "",
    });
    t.instructions[3] = Lines({
        "The third step is to select the flume crest type (stationary",
        "or movable) and the construction material of the flume.",
        "The material sets the roughness height, which is used to",
        "compute the friction losses of the flow through the flume.",
        "You can also enter a description of the flume, which is",
        "shown on the printed output.",
        "",
    });
    t.instructions[4] = Lines({
        "You may now edit the bottom profile of the flume, using",
        "the drawing shown on the upper half of the screen.",
        "",
        "When you have finished editing the bottom profile,",
        "click the 'Next >' button to proceed to step 5.",
        "",
    });
    t.instructions[5] = Lines({
        "In step 5 you will edit the cross section shape and",
        "dimensions of the approach channel, the control section",
        "and the tailwater channel, beginning with the approach",
        "channel.  The other two sections are reached with the",
        "buttons in the upper right corner of the 'Cross Section",
        "Dimensions' dialog box.",
        "",
    });
    t.instructions[6] = Lines({
        "In step 6 you will define the discharge range for the",
        "flume and the tailwater levels at the site.  For a new",
        "design, enter the minimum and maximum discharges that",
        "must be measured accurately; the design is evaluated",
        "at these two discharges.",
        "",
        "If you are analyzing an existing flume, enter the",
        "minimum and maximum typical flows.  Reasonable values",
        "matter, because Trovalin draws the water surface",
        "profiles at these two discharges.",
        "",
        "You must also define the tailwater levels in the",
        "channel downstream of the flume.  Trovalin uses them to",
        "verify that the flow through the flume is modular.",
        "Details are given under the button labeled 'Explain",
        "Methods'.",
        "",
    });
    t.instructions[7] = Lines({
        "Next, you will select the type of device used to measure",
        "the upstream water level, and its expected error.",
        "Trovalin uses them to estimate the uncertainty of the",
        "discharge measurement.  For a new design, also enter the",
        "allowable uncertainty at the minimum and maximum flows,",
        "which Trovalin checks the design against.",
        "",
    });
    t.instructions[8] = Lines({
        "Finally, you need to enter the freeboard requirement",
        "in the upstream channel, either as an absolute",
        "vertical distance, or as a percentage of upstream",
        "head above the flume crest.",
        "",
    });
    t.instructions[9] = Lines({
        "You have now entered all data needed to analyze this",
        "flume.  Once the design is saved, you may use the",
        "other features of Trovalin:",
        "",
        "DESIGN MENU",
        "  * Review the design against the design criteria",
        "  * Analyze alternative designs derived from this one",
        "  * Read the 'Site Selection Tips' in the help file",
        "",
        "REPORTS/GRAPHS MENU",
        "  * Output for this flume, such as:",
        "      - flume data reports",
        "      - flume drawings",
        "      - rating tables",
        "      - rating equations",
        "      - wall gages",
        "      - comparisons to field-measured discharge data",
        "",
    });

    t.hints[1] = Lines({"Click the 'Next >' button to begin."});
    t.hints[2] = Lines({"Click the 'Next >' button to proceed."});
    t.hints[3] = Lines({"Click the 'Next >' button to proceed.  After you have",
                        "entered the flume description and selected the crest",
                        "type and material, close the 'Flume & Canal Properties",
                        "Window' by clicking the 'OK' button."});
    t.hints[5] = Lines({"Click the 'Next >' button to begin editing the",
                        "approach section.  When you have edited all three cross",
                        "sections, close the 'Cross Section Dimensions' dialog box",
                        "by clicking 'OK'."});
    t.hints[6] = Lines({"Click the 'Next >' button to begin entering the discharge",
                        "range and tailwater levels.  When you are finished,",
                        "close the form by clicking 'OK'."});
    t.hints[7] = Lines({"Click the 'Next >' button to select the water level",
                        "measurement device.  Close the form by clicking",
                        "'OK' when finished."});
    t.hints[8] = Lines({"Click the 'Next >' button to enter the freeboard",
                        "requirement.  Close the form by clicking 'OK' when finished."});
    t.hints[9] = Lines({"Click the 'Finish' button to exit the Flume Wizard and",
                        "save this flume."});

    // Slot 0 is empty so that Pick's out-of-range fallback shows no caption.
    t.checklist = {"",
                   "Confirm user name",
                   "Choose units system",
                   "Select crest type and material",
                   "Edit bottom profile",
                   "Edit canal and flume cross sections",
                   "Discharge range & tailwater levels",
                   "Select water level measurement device",
                   "Define freeboard requirements",
                   "Save flume design"};
    return t;
  }();
  return texts;
}

bool InRange(int step) { return step >= 1 && step <= kWizardSteps; }

// Any step outside 1..kWizardSteps reads slot 0, which holds an empty string in all three arrays.
const std::string& Pick(const std::array<std::string, kWizardSteps + 1>& list, int step) {
  return list[static_cast<std::size_t>(InRange(step) ? step : 0)];
}

// An unset command is tested as false and skipped, so the caller may leave any callback empty.
template <class F, class... Args>
void RunIfSet(const F& f, Args&&... args) {
  if (f) f(std::forward<Args>(args)...);
}

}  // namespace

// Uses the number as given; unlike the text lookups, it does not check the range.
std::string WizardStepTitle(int step) { return "Instructions:  Step " + std::to_string(step); }

const std::string& WizardInstruction(int step) { return Pick(Texts().instructions, step); }
const std::string& WizardHint(int step) { return Pick(Texts().hints, step); }
const std::string& WizardChecklistCaption(int step) { return Pick(Texts().checklist, step); }

// Steps 3 and 5 ask for the full layout and step 4 for the compact one; every other step leaves
// the layout unchanged.
std::optional<WizardLayoutMode> WizardStepLayout(int step) {
  if (step == 3 || step == 5) return WizardLayoutMode::Full;
  if (step == 4) return WizardLayoutMode::Compact;
  return std::nullopt;
}

// Step 4 and out-of-range steps map to None, so Run returns false for them without calling any
// command. The tab texts "0" to "3" are handed as they are to the tab setters.
WizardStepAction WizardActionOf(int step) {
  switch (step) {
    case 1: return {WizardStepKind::UserName, ""};
    case 2: return {WizardStepKind::Units, ""};
    case 3: return {WizardStepKind::PropertiesTab, "0"};
    case 5: return {WizardStepKind::ApproachSection, ""};
    case 6: return {WizardStepKind::PropertiesTab, "1"};
    case 7: return {WizardStepKind::FlumeDataTab, "2"};
    case 8: return {WizardStepKind::FlumeDataTab, "3"};
    case 9: return {WizardStepKind::SaveAs, ""};
    default: return {WizardStepKind::None, ""};
  }
}

bool WizardSteps::Checked(int step) const { return InRange(step) && checked_[static_cast<std::size_t>(step)]; }

// Returns true only when step 9's save succeeds; every other step returns false.
bool WizardSteps::Run(int step, const WizardStepCommands& c) {
  const WizardStepAction action = WizardActionOf(step);
  switch (action.kind) {
    case WizardStepKind::None: return false;
    case WizardStepKind::SaveAs: {
      // The wizard leaves the topmost layer before Save As opens, and goes back to it with -1 only
      // when the save fails.
      RunIfSet(c.SetTopmost, int16_t{0});
      const bool saved = c.SaveAs ? c.SaveAs() : false;
      if (saved) {
        // After a successful save, both ShowWSPChk boxes are ticked and then the wizard is
        // unloaded.
        RunIfSet(c.SetShowWSPChk, 0, 1);
        RunIfSet(c.SetShowWSPChk, 1, 1);
        RunIfSet(c.Unload);
      } else {
        RunIfSet(c.SetTopmost, int16_t{-1});
      }
      return saved;
    }
    default: break;
  }
  // The step's dialog is modal: the wizard steps out of the topmost layer
  // while it is open, so the dialog is never hidden behind it. The user-name
  // box too, since it stands in the middle of the main window.
  RunIfSet(c.SetTopmost, int16_t{0});
  switch (action.kind) {
    case WizardStepKind::UserName: RunIfSet(c.UserName); break;
    case WizardStepKind::Units: RunIfSet(c.Units); break;
    case WizardStepKind::PropertiesTab:
      RunIfSet(c.SetPropertiesTab, action.tab);
      RunIfSet(c.PropertiesDialog);
      break;
    case WizardStepKind::FlumeDataTab:
      RunIfSet(c.SetFlumeDataTab, action.tab);
      RunIfSet(c.FlumeDataDialog);
      break;
    case WizardStepKind::ApproachSection: RunIfSet(c.EditSection, 0); break;
    default: break;
  }
  // Topmost is restored only after the step's dialog has returned.
  RunIfSet(c.SetTopmost, int16_t{-1});
  return false;
}

// Acts only on step 1. A box that is ticked is remembered and then unticked. A second call leaves
// the remembered flags set, because the boxes already read as unticked.
void WizardSteps::Showing(int step, const WizardStepCommands& c) {
  if (step != 1) return;
  for (int box : {1, 0}) {
    if (c.ShowWSPChkValue && c.ShowWSPChkValue(box) != 0) wspUnticked_[static_cast<std::size_t>(box)] = true;
    RunIfSet(c.SetShowWSPChk, box, 0);
  }
}

// Ticks again only the boxes that Showing unticked, then forgets them, so a second Leaving changes
// nothing.
void WizardSteps::Leaving(const WizardStepCommands& c) {
  for (int box : {0, 1}) {
    if (wspUnticked_[static_cast<std::size_t>(box)]) RunIfSet(c.SetShowWSPChk, box, 1);
  }
  wspUnticked_ = {false, false};
}

void WizardSteps::Next(const WizardStepCommands& commands) {
  const int step = step_;
  const bool saved = Run(step, commands);
  // At step 9 the step is neither ticked nor advanced; a successful save has already unloaded the
  // wizard.
  if (step == kWizardSteps) {
    (void)saved;  // a saved flume has closed the wizard; otherwise it stays at step 9
    return;
  }
  checked_[static_cast<std::size_t>(step)] = true;
  // The min keeps step_ at or below kWizardSteps even if this code is reached at the last step.
  step_ = std::min(kWizardSteps, step + 1);
}

// Moves back at least to step 1 and unticks the step it lands on: from 4, step 3 is unticked; at
// step 1, step 1 itself is unticked.
void WizardSteps::Back() {
  step_ = std::max(1, step_ - 1);
  checked_[static_cast<std::size_t>(step_)] = false;
}

// Runs the save whatever step was showing; it returns true only if the flume was saved.
bool WizardSteps::Finish(const WizardStepCommands& commands) {
  step_ = kWizardSteps;
  return Run(kWizardSteps, commands);
}

ControlPlacement DockWizardOnSectionTabs(const WizardDockInput& in, double width, double height) {
  ControlPlacement p;
  p.Width = width;
  p.Height = height;
  // Centred vertically on the tab strip, but never above the bottom of the profile. For example,
  // tab top 100, tab height 30 and control height 20 give 105; a profile bottom at 120 moves it to
  // 120.
  p.Top = std::max(in.TabScreenTop + (in.TabHeight - height) / 2, in.ProfileScreenBottom);
  p.Left = in.DimsScreenLeft + 1.5 * in.TabLeft;
  return p;
}

// The left edge is the spare width divided by 1.05, which puts the wizard near the right side:
// 1920 − 400 = 1520 gives about 1447.6. The top is 40 % of the spare height. Both are clamped at 0
// when the wizard is larger than the screen.
ControlPlacement WizardLoadPlacement(double screenWidth, double screenHeight, double width, double height) {
  ControlPlacement p;
  p.Width = width;
  p.Height = height;
  p.Left = std::max(0.0, (screenWidth - width) / 1.05);
  p.Top = std::max(0.0, 0.4 * (screenHeight - height));
  return p;
}

namespace {

using Rect = ControlPlacement;

Rect At(double left, double top, double width, double height) {
  Rect r;
  r.Left = left;
  r.Top = top;
  r.Width = width;
  r.Height = height;
  return r;
}
// Edges may touch the outer rectangle's edges and still count as inside.
bool Inside(const Rect& outer, const Rect& r) {
  return r.Left >= outer.Left && r.Top >= outer.Top && r.Left + r.Width <= outer.Left + outer.Width &&
         r.Top + r.Height <= outer.Top + outer.Height;
}
// The tests are strict, so rectangles that only share an edge do not meet.
bool Meet(const Rect& a, const Rect& b) {
  return a.Left < b.Left + b.Width && b.Left < a.Left + a.Width && a.Top < b.Top + b.Height &&
         b.Top < a.Top + a.Height;
}
// Cost of a move as the sum of horizontal and vertical distance.
double Moved(const Rect& from, double left, double top) {
  return std::fabs(left - from.Left) + std::fabs(top - from.Top);
}

}  // namespace

namespace {

// The arrangement for instructions of the given extent, if there is one.
bool ArrangeFor(const StepDialogRoom& room, const Rect& I, StepDialogPlaces& out) {
  const Rect& A = room.Area;
  const Rect& D = room.Dialog;
  const Rect& W = room.Wizard;
  out.Dialog = D;
  out.WizardLeft = W.Left;
  out.WizardTop = W.Top;
  // Records which instruction height this arrangement was found for.
  out.ShownHeight = I.Height;
  if (!Meet(D, I) && Inside(A, D)) return true;
  const double right = A.Left + A.Width, bottom = A.Top + A.Height;
  std::vector<std::pair<double, double>> sizes = {{D.Width, D.Height}};
  // The least size is at least 1 and never larger than the current size; it is added as a second
  // try only when it is smaller in some dimension.
  const double minW = std::min(D.Width, std::max(1.0, room.MinWidth));
  const double minH = std::min(D.Height, std::max(1.0, room.MinHeight));
  if (minW < D.Width || minH < D.Height) sizes.emplace_back(minW, minH);

  // The dialog alone moves.
  for (const auto& [w, h] : sizes) {
    double best = -1;
    // The candidate edges are the old place, the area's edges and either side of the instructions.
    // The first size with any fitting place wins, and among its places the one nearest the old
    // place wins.
    for (double x : {D.Left, A.Left, I.Left - w, I.Left + I.Width, right - w}) {
      for (double y : {D.Top, A.Top, I.Top + I.Height, I.Top - h, bottom - h}) {
        const Rect r = At(x, y, w, h);
        if (!Inside(A, r) || Meet(r, I)) continue;
        const double cost = Moved(D, x, y);
        if (best < 0 || cost < best) {
          best = cost;
          out.Dialog = r;
        }
      }
    }
    if (best >= 0) return true;
  }

  // The wizard moves too: the dialog at its least size in a corner or where
  // it was, the instructions in the room beside, above or below it.
  const auto [w, h] = sizes.back();
  const double ox = I.Left - W.Left, oy = I.Top - W.Top;
  double best = -1;
  // The max keeps clamp's upper bound no lower than its lower bound when the dialog is wider or
  // taller than the area.
  for (double x : {std::clamp(D.Left, A.Left, std::max(A.Left, right - w)), A.Left, right - w}) {
    for (double y : {std::clamp(D.Top, A.Top, std::max(A.Top, bottom - h)), A.Top, bottom - h}) {
      const Rect r = At(x, y, w, h);
      if (!Inside(A, r)) continue;
      for (double ix : {I.Left, r.Left + r.Width, r.Left - I.Width, right - I.Width, A.Left}) {
        for (double iy : {I.Top, r.Top + r.Height, r.Top - I.Height, A.Top, bottom - I.Height}) {
          const Rect i = At(ix, iy, I.Width, I.Height);
          // The wizard keeps its offset to the instructions. Its left and top edges must stay
          // inside the area, and its top may sit no lower than bottom − oy.
          const double wl = ix - ox, wt = iy - oy;
          if (!Inside(A, i) || Meet(i, r) || wl < A.Left || wt < A.Top || wt > bottom - oy) continue;
          // Moving the wizard costs twice as much as moving the dialog, so places where the wizard
          // moves less are preferred.
          const double cost = Moved(D, x, y) + 2 * Moved(W, wl, wt);
          if (best < 0 || cost < best) {
            best = cost;
            out.Dialog = r;
            out.WizardLeft = wl;
            out.WizardTop = wt;
          }
        }
      }
    }
  }
  return best >= 0;
}

}  // namespace

StepDialogPlaces ArrangeStepDialog(const StepDialogRoom& room) {
  StepDialogPlaces out;
  Rect I = room.Instructions;
  // The least height is at least 1 and no more than the full height, so the loop runs at least
  // once.
  const double least = std::min(I.Height, std::max(room.LeastHeight, 1.0));
  // The whole, then a line less at a time down to the least height.
  for (int i = 0; i < 200 && I.Height >= least; ++i) {
    if (ArrangeFor(room, I, out)) {
      out.Clear = true;
      return out;
    }
    // Stops when LineHeight is not positive (NaN included), because the height could not shrink,
    // or when the least height has already been tried.
    if (!(room.LineHeight > 0) || I.Height == least) break;
    I.Height = std::max(least, I.Height - room.LineHeight);
  }
  // When nothing fits, every field is reset to its default and the dialog and wizard keep their
  // places; Clear is not set to true.
  out = StepDialogPlaces{};
  out.Dialog = room.Dialog;
  out.WizardLeft = room.Wizard.Left;
  out.WizardTop = room.Wizard.Top;
  return out;
}

}  // namespace trovalin
