/*
 * Decides whether an output must wait for a save, asks the user when it must, and carries out Save
 * As, putting the old path and name back when the write fails.
 */
#include "model/DocumentRules.h"

#include "model/ChangeDetection.h"
#include "model/PathText.h"
#include "platform/ShellText.h"

namespace trovalin {

const char* const kEnsureSavedQuestion =
    "This flume design has changed since it was last saved.  The flume must be saved with an incremented "
    "revision number prior to this operation.\n\n"
    "  You can save the flume using a different name if you wish.  Do you want to save the flume?";

std::string SaveFlumeQuestion(const std::string& path) { return "Save " + path + "?"; }

bool FlumeChangedSinceSaved(FlumeDocument& d) {
  return CheckFlumeChanged(d.CurrentFlume, d.SavedFlume, d.MeasuredData, d.SavedMeasuredData);
}

bool OutputMayGoOn(FlumeDocument& d) {
  const bool changed = FlumeChangedSinceSaved(d);
  // True only when the current revision is exactly one above the saved one (saved 4, current 5).
  // It is read after FlumeChangedSinceSaved, which the header says brings that revision up to
  // date.
  const bool designChanged = d.CurrentFlume.Revision == d.SavedFlume.Revision + 1;
  return !d.FlumeModified && (!designChanged || !changed);
}

bool EnsureSavedBeforeOutput(FlumeDocument& d, UserInterface& ui, const std::function<bool()>& saveAs) {
  if (OutputMayGoOn(d)) return true;
  bool saved = false;
  // A Yes with no saveAs callback leaves saved false, so it counts as a refusal.
  if (ui.Message(kEnsureSavedQuestion, "Trovalin", MessageIcon::Question, MessageButtons::YesNo) ==
      MessageAnswer::Yes && saveAs) {
    saved = saveAs();
  }
  if (!saved) ui.StatusModal("Operation canceled", 1.25);
  return saved;
}

bool SaveFlumeAs(FlumeDocument& d, const std::string& path, const std::function<bool(std::string& error)>& write,
                 std::string& error) {
  const std::string oldPath = d.CurrentFlumePath;
  const FixedText<60> oldName = d.CurrentFlume.FlumeName;
  d.CurrentFlumePath = AbsolutePath(path);
  // The name is set before the write because the file stores it; its limit of 60 matches the
  // FlumeName field width.
  d.CurrentFlume.FlumeName = AbbreviatePath(d.CurrentFlumePath, 60);
  error.clear();
  if (!write || !write(error)) {
    d.CurrentFlumePath = oldPath;
    d.CurrentFlume.FlumeName = oldName;
    return false;
  }
  d.FlumeUntitled = false;
  return true;
}

}  // namespace trovalin
