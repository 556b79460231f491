#include "design/WizardSteps.h"

#include <algorithm>
#include <initializer_list>

namespace trovalin {

const char* const kWizardCaption = "Flume Wizard";
const char* const kWizardCloseQuestion = "Do you really want to exit the Flume Wizard before completing all 9 steps?";

namespace {

// Lines joined by CR LF, as the text boxes show them.
std::string Lines(std::initializer_list<const char*> lines) {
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
  std::array<std::string, kWizardSteps + 1> instructions, hints, checklist;
};

const StepTexts& Texts() {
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

const std::string& Pick(const std::array<std::string, kWizardSteps + 1>& list, int step) {
  return list[static_cast<std::size_t>(InRange(step) ? step : 0)];
}

template <class F, class... Args>
void RunIfSet(const F& f, Args&&... args) {
  if (f) f(std::forward<Args>(args)...);
}

}  // namespace

std::string WizardStepTitle(int step) { return "Instructions:  Step " + std::to_string(step); }

const std::string& WizardInstruction(int step) { return Pick(Texts().instructions, step); }
const std::string& WizardHint(int step) { return Pick(Texts().hints, step); }
const std::string& WizardChecklistCaption(int step) { return Pick(Texts().checklist, step); }

std::optional<WizardLayoutMode> WizardStepLayout(int step) {
  if (step == 3 || step == 5) return WizardLayoutMode::Full;
  if (step == 4) return WizardLayoutMode::Compact;
  return std::nullopt;
}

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

bool WizardSteps::Run(int step, const WizardStepCommands& c) {
  const WizardStepAction action = WizardActionOf(step);
  switch (action.kind) {
    case WizardStepKind::None: return false;
    case WizardStepKind::SaveAs: {
      RunIfSet(c.SetTopmost, int16_t{0});
      const bool saved = c.SaveAs ? c.SaveAs() : false;
      if (saved) {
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
  RunIfSet(c.SetTopmost, int16_t{-1});
  return false;
}

void WizardSteps::Showing(int step, const WizardStepCommands& c) {
  if (step != 1) return;
  RunIfSet(c.SetShowWSPChk, 1, 0);
  RunIfSet(c.SetShowWSPChk, 0, 0);
}

void WizardSteps::Next(const WizardStepCommands& commands) {
  const int step = step_;
  const bool saved = Run(step, commands);
  if (step == kWizardSteps) {
    (void)saved;  // a saved flume has closed the wizard; otherwise it stays at step 9
    return;
  }
  checked_[static_cast<std::size_t>(step)] = true;
  step_ = std::min(kWizardSteps, step + 1);
}

void WizardSteps::Back() {
  step_ = std::max(1, step_ - 1);
  checked_[static_cast<std::size_t>(step_)] = false;
}

bool WizardSteps::Finish(const WizardStepCommands& commands) {
  step_ = kWizardSteps;
  return Run(kWizardSteps, commands);
}

ControlPlacement DockWizardOnSectionTabs(const WizardDockInput& in, double width, double height) {
  ControlPlacement p;
  p.Width = width;
  p.Height = height;
  p.Top = in.TabScreenTop + (in.TabHeight - height) / 2;
  p.Left = in.DimsScreenLeft + 1.5 * in.TabLeft;
  return p;
}

ControlPlacement WizardLoadPlacement(double screenWidth, double screenHeight, double width, double height) {
  ControlPlacement p;
  p.Width = width;
  p.Height = height;
  p.Left = std::max(0.0, (screenWidth - width) / 1.05);
  p.Top = std::max(0.0, 0.4 * (screenHeight - height));
  return p;
}

}  // namespace trovalin
