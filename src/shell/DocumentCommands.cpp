#include "shell/DocumentCommands.h"

#include <filesystem>

#include <QWidget>
#include <exception>

#include "hydraulics/Tailwater.h"
#include "model/ChangeDetection.h"
#include "model/Document.h"
#include "model/DocumentRules.h"
#include "model/FlumeFileIO.h"
#include "model/PathText.h"
#include "model/AppState.h"
#include "model/UndoStack.h"
#include "platform/UserInterface.h"
#include "model/AppSettings.h"
#include "platform/ShellText.h"
#include "shell/DocumentDialogs.h"
#include "shell/Startup.h"
#include "shell/UnitsForm.h"
#include "ui/ErrorReporter.h"
#include "ui/LoadedWindows.h"

namespace trovalin {

namespace {

constexpr const char* kProgramTitle = "Trovalin";
constexpr const char* kUntitledPath = "Untitled.Flm";

void CloseSplash() { CallHook(MainWindow().CloseSplash); }

void ProcessPendingEvents() { Host().ProcessEvents(); }

void SetMainCaption(const std::string& caption) {
  if (MainWindow().SetCaption) MainWindow().SetCaption(caption);
}

void ShowDimensionsWindow() { CallHook(MainWindow().ShowDimensionsWindow); }

void UpdateAllViews() { CallHook(DocWindows().UpdateAllViews); }

void ListRecentFiles() { CallHook(MainWindow().ListRecentFiles); }

void UpdateRecent(const std::string& path) {
  if (UpdateRecentFiles(path, Settings().RecentFiles)) ListRecentFiles();
}

// Close's step 4: every window but the main window, the import dialog and
// the help viewer goes, the last loaded first, hidden ones too. Windows are
// only closed, never deleted here, because their owners keep references to them.
void UnloadOtherWindows() {
  UnloadLoadedWindows([](const QWidget* w) {
    return w == MainWindow().Window || w->objectName() == "LoadDBForm" || w->objectName() == "HelpViewer";
  });
  // A dialog its buttons have hidden takes no close any more: the units
  // dialog, which places itself as it loads, is unloaded by name.
  UnitsForm::Unload();
}

// Loads `path` as the open flume after the current one was closed: steps 3
// and 4 of Open, shared with the recent files (and with a staged copy of the
// file that the user chose to open after a save, read from `contentsFrom`).
void ReplaceFlumeWith(const std::string& path, const std::string& contentsFrom = {}) {
  if (!mnuClose_Click()) return;
  CallHook(DocWindows().UnloadFlumeDataForm);
  CallHook(DocWindows().UnloadFlumeDimsForm);
  ProcessPendingEvents();
  UnloadFlumeForms();
  bool ok = LoadFlumeFile(path, ComputeTailwaterDepth, Host(), contentsFrom) == FlumeLoadResult::Loaded;
  if (ok) ShowDimensionsWindow();
  SetFlumeOpenState(ok, true);
}

// Runs a property or design command and records an undo level when it
// changed the record. The measured points are compared with themselves, so
// only the record counts; the comparison works on a copy so that it does not
// disturb the revision of CurrentFlume.
void RunRecordedCommand(const std::function<void()>& command, std::string_view caption) {
  FlumeDocument& d = Document();
  const FlumeRecord before = d.CurrentFlume;
  command();
  // A record left exactly as it was is no change, whatever its revision.
  if (d.CurrentFlume == before) return;
  FlumeRecord probe = d.CurrentFlume;
  if (CheckFlumeChanged(probe, before, d.MeasuredData, d.MeasuredData)) PushUndo(before, caption);
}

// A property dialog edits a whole copy, EditFlume, and copies it back on OK.
void RunPropertyDialog(const std::function<void()>& dialog, std::string_view caption) {
  if (!dialog) return;
  RunRecordedCommand(
      [&dialog] {
        Document().EditFlume = Document().CurrentFlume;
        dialog();
      },
      caption);
}

}  // namespace

OpenStepState& OpenStep() {
  static OpenStepState state;
  return state;
}

MainWindowLink& MainWindow() {
  static MainWindowLink link;
  return link;
}

void SetFlumeOpenState(bool open, bool updateRecent) {
  FlumeDocument& d = Document();
  if (MainWindow().ShowFlumeState) MainWindow().ShowFlumeState(open);
  ResetUndoStack();
  if (open) {
    SetMainCaption(FlumeWindowCaption(d.CurrentFlume));
    if (updateRecent) UpdateRecent(d.CurrentFlumePath);
  }
  d.FlumeOpen = open;
}

void UnloadFlumeForms() {
  DocumentWindows& w = DocWindows();
  CallHook(w.UnloadFlumeDimsForm);
  CallHook(w.UnloadPropertiesForm);
  CallHook(w.UnloadFlumeDataForm);
  CallHook(w.UnloadEquationForm);
  CallHook(w.UnloadRatingForm);
  CallHook(w.UnloadMeasuredDataForm);
  CallHook(w.UnloadWizardForm);
  CallHook(w.UnloadGageWindows);
}

std::string ChooseFlumeFileToOpen() {
  OpenStepState& step = OpenStep();
  step.OpenCancelled = false;
  try {
    if (Settings().ExplorerDialogFlag) {
      std::optional<std::string> chosen = ChooseFlumeFileDialog(App().LastFolder);
      if (!chosen) return {};  // Cancel: nothing to say
      step.ChosenFlumePath = *chosen;
      App().LastFolder = ExtractDirectory(*chosen);
    } else {
      step.ChosenFlumePath.clear();
      CallHook(DocWindows().OpenFlumeForm);
      if (step.OpenCancelled) return {};
    }
    if (step.ChosenFlumePath.empty()) return {};
    if (FileExists(step.ChosenFlumePath)) return step.ChosenFlumePath;
    // A folder, a named pipe or a device of that name is there: the load
    // tells the user that it is no flume file.
    std::error_code ec;
    const std::filesystem::file_status st = std::filesystem::status(step.ChosenFlumePath, ec);
    if (!ec && std::filesystem::exists(st) && !std::filesystem::is_regular_file(st)) return step.ChosenFlumePath;
    return {};
  } catch (const std::exception& e) {
    if (!step.OpenCancelled) {
      ReportFileError(FileAction::Open, e.what());
    }
    step.OpenCancelled = true;
    return {};
  }
}

void mnuNew_Click() {
  CloseSplash();
  if (!mnuClose_Click()) return;
  NewFlumeChoice choice = AskNewFlumeChoice();
  if (!choice.Go) return;
  CallHook(DocWindows().UnloadFlumeDimsForm);
  CallHook(DocWindows().UnloadFlumeDataForm);
  ProcessPendingEvents();

  FlumeDocument& d = Document();
  if (choice.CopyOfExisting) {
    std::string path = ChooseFlumeFileToOpen();
    if (path.empty()) return;
    UnloadFlumeForms();
    bool ok = LoadFlumeFile(path, ComputeTailwaterDepth, Host()) == FlumeLoadResult::Loaded;
    if (ok) ShowDimensionsWindow();
    SetFlumeOpenState(ok, false);
    if (!ok) return;
    d.CurrentFlume.Description = "Copy of " + d.CurrentFlume.Description.Trimmed();
    d.CurrentFlume.Revision = 0;
    d.SavedFlume = d.CurrentFlume;
    UpdateAllViews();
  } else {
    SetNewFlumeDefaults(d.CurrentFlume, Host());
    if (!choice.UseWizard) {
      CallHook(MainWindow().ShowUnitsDialog);
    }
    d.SavedFlume = d.CurrentFlume;
    d.MeasuredData = EmptyMeasuredData();
    d.SavedMeasuredData = EmptyMeasuredData();
    ShowDimensionsWindow();
  }
  d.FlumeUntitled = true;
  d.CurrentFlumePath = kUntitledPath;
  d.CurrentFlume.FlumeName = AbbreviatePath(d.CurrentFlumePath, 60);
  d.FlumeModified = true;
  SetFlumeOpenState(true, false);
  if (choice.UseWizard) {
    CallHook(MainWindow().RunWizard);
  }
}

void mnuOpen_Click() {
  CloseSplash();
  std::string path = ChooseFlumeFileToOpen();
  if (path.empty()) return;
  ReplaceFlumeWith(path);
}

void mnuRecent_Click(int index) {
  CloseSplash();
  const RecentFileList& files = Settings().RecentFiles;
  if (!RecentFileList::Contains(index)) return;
  std::string path = files[index];
  if (!FileExists(path)) return;  // the entry stays in the list
  ReplaceFlumeWith(path);
}

bool mnuClose_Click() {
  CloseSplash();
  FlumeDocument& d = Document();
  if (!d.FlumeOpen) return true;
  bool changed = FlumeChangedSinceSaved(d);
  if ((d.FlumeModified || changed) && !Startup().ScriptedQuit) {
    MessageAnswer a = Host().Message(SaveFlumeQuestion(d.CurrentFlumePath), kProgramTitle, MessageIcon::Question,
                                     MessageButtons::YesNo);
    if (a == MessageAnswer::Yes) {
      bool saved = false;
      DoMenuSave(saved);
      if (!saved) return false;
    }
  }
  SetFlumeOpenState(false, false);
  UnloadOtherWindows();
  CallHook(DocWindows().UnloadOpenFlumeForm);
  UnloadFlumeForms();
  SetMainCaption("Trovalin32");
  return true;
}

void mnuSave_Click() {
  bool saved = false;
  DoMenuSave(saved);
  if (saved) OfferStagedCopyAfterSave();
}

void mnuSaveAs_Click() {
  bool saved = false;
  DoMenuSaveAs(saved);
  if (saved) OfferStagedCopyAfterSave();
}

void OfferStagedCopyAfterSave() {
  const std::string path = Document().CurrentFlumePath;
  if (const std::optional<std::string> copy = OfferStagedCopy(path, true, Host())) ReplaceFlumeWith(path, *copy);
}

void DoMenuSave(bool& saved) {
  saved = false;
  FlumeDocument& d = Document();
  if (d.FlumeUntitled) {
    DoMenuSaveAs(saved);
    return;
  }
  // Another program's version of the file is written over only when the user says so.
  if (FlumeFileChangedOnDisk(d) && Host().Message(ChangedOnDiskQuestion(d.CurrentFlumePath), kProgramTitle,
                                                  MessageIcon::Question, MessageButtons::YesNo) != MessageAnswer::Yes)
    return;
  std::string error;
  if (!WriteFlumeFile(error, Host())) {
    ReportFileError(FileAction::Save, error);
    return;
  }
  SetMainCaption(FlumeWindowCaption(d.CurrentFlume));
  saved = true;
}

void DoMenuSaveAs(bool& saved) {
  saved = false;
  FlumeDocument& d = Document();
  std::optional<std::string> chosen;
  try {
    chosen = ChooseSaveFlumeDialog(App().LastFolder, d.CurrentFlumePath);
  } catch (const std::exception& e) {
    ReportFileError(FileAction::Save, e.what());
    return;
  }
  if (!chosen) return;  // Cancel: nothing to say

  // Only the dialog's start folder follows the user's choice whatever comes
  // of the write; a failed one leaves the flume as it was.
  App().LastFolder = ExtractDirectory(*chosen);
  std::string error;
  if (!SaveFlumeAs(d, *chosen, [](std::string& e) { return WriteFlumeFile(e, Host()); }, error)) {
    ReportFileError(FileAction::Save, error);
    return;
  }
  SetMainCaption(FlumeWindowCaption(d.CurrentFlume));
  UpdateRecent(d.CurrentFlumePath);
  saved = true;
}

bool EnsureFlumeSaved() {
  return EnsureSavedBeforeOutput(Document(), Host(), [] {
    bool saved = false;
    DoMenuSaveAs(saved);
    return saved;
  });
}

void ShowFlumeDrawingOutput(const std::string& destination) {
  if (!EnsureFlumeSaved()) return;
  if (DocWindows().FlumeDrawingForm) DocWindows().FlumeDrawingForm(destination);
}

void mnuEditData_Click() { RunPropertyDialog(DocWindows().PropertiesForm, kUndoCaptionProperties); }

void mnuFlumeCanalData_Click() {
  RunPropertyDialog(DocWindows().FlumeDataForm, kUndoCaptionPropertiesAndRequirements);
}

void mnuDesignsForm_Click() {
  const std::function<void()>& designs = DocWindows().DesignsForm;
  if (!designs) return;
  RunRecordedCommand(
      [&designs] {
        designs();
        UpdateAllViews();
      },
      kUndoCaptionNewDesign);
}

void mnuUndo_Click() {
  PopUndo();
  UpdateAllViews();
}

void ConnectUndoItems() {
  Undo().MenuChanged = [](const UndoMenuState& s) {
    if (MainWindow().SetUndoItems) MainWindow().SetUndoItems(s.Enabled ? s.Caption : std::string());
  };
}

}  // namespace trovalin
