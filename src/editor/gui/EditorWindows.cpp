// The windows of this subsystem, registered into the hooks at start-up:
// the dimensions window, the cross-section editor, the property dialogs
// and the drawing page.
// Each window adds its own line to RegisterEditorWindows; see ui/WindowHooks.h.
#include "editor/gui/FlumeDimsForm.h"
#include "editor/gui/FlumeDrawingForm.h"
#include "editor/gui/PropertiesForm.h"
#include "editor/gui/PropertyWindows.h"
#include "editor/gui/SectionForm.h"
#include "ui/CommandRegistry.h"
#include "ui/Dialogs.h"
#include "ui/WindowHooks.h"

namespace trovalin {

namespace {

// Closes the dimensions window without running Close (the flume is being
// closed already): its MDI frame goes with it.
void UnloadFlumeDims() {
  if (FlumeDimsForm* dims = LoadedFlumeDims()) dims->Unload();
}

}  // namespace

void RegisterEditorCommands() {
  // The dimensions window's pop-up menu: the section of the tab it shows.
  GiveMainWindowCommand("mnuPopupEditSection", MenuCommand("&Edit This Cross-Section", {}, "Edit cross sections  ", [] {
                          if (!Openers().CmdEditSection_Click || !Openers().CurrentSectionTab) return;
                          Openers().CmdEditSection_Click(Openers().CurrentSectionTab());
                        }));
}

void RegisterEditorWindows() {
  RegisterEditorCommands();
  WindowOpeners& o = Openers();
  o.FlumeDimsForm = []() -> QWidget* {
    if (FlumeDimsForm* dims = LoadedFlumeDims()) return dims;
    return new FlumeDimsForm;
  };
  o.LoadedFlumeDimsForm = []() -> QWidget* { return LoadedFlumeDims(); };
  o.CurrentSectionTab = [] { return LoadedFlumeDims() != nullptr ? LoadedFlumeDims()->CurrentSectionTab() : 0; };
  o.ShowWSPChkValue = [](int i) { return LoadedFlumeDims() != nullptr ? LoadedFlumeDims()->ShowWSPChkValue(i) : 0; };
  o.SetShowWSPChk = [](int i, int v) {
    if (FlumeDimsForm* dims = LoadedFlumeDims()) dims->SetShowWSPChk(i, v);
  };
  o.DrawWaterSurfaceProfiles = [] {
    if (FlumeDimsForm* dims = LoadedFlumeDims()) dims->DrawWaterSurfaces();
  };
  DocumentWindows& d = DocWindows();
  d.UpdateAllViews = [] {
    if (FlumeDimsForm* dims = LoadedFlumeDims()) dims->UpdateAllViews();
  };
  d.UnitsChanged = [] {
    if (FlumeDimsForm* dims = LoadedFlumeDims()) dims->UnitsChanged();
  };
  d.UnloadFlumeDimsForm = [] { UnloadFlumeDims(); };
  PropertyPreview().ShowCrestPreview = [](const FlumeRecord& flume, bool sectionsChanged) {
    if (FlumeDimsForm* dims = LoadedFlumeDims()) dims->PreviewFlume(flume, sectionsChanged);
  };
  // The cross-section editor, as the dimensions window's section buttons open it.
  Openers().CmdEditSection_Click = [](int section) { EditFlumeSection(section); };
  DocWindows().FlumeDrawingForm = [](const std::string& destination) {
    FlumeDrawingForm form(MainWindowWidget());
    form.SetDestination(destination);
    RunModal(form);
  };
  RegisterPropertyWindows();
}

}  // namespace trovalin
