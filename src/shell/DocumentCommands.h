#pragma once
// The commands that create, open, save and close the one flume the program
// works on, the rule that a changed design is saved with its new revision
// before any output, the property and design commands that record an undo
// level, and Undo itself. They register themselves as the main window's
// document commands (RegisterDocumentCommands); other windows call the public
// routines below directly.
#include <functional>
#include <string>

#include "model/DocumentRules.h"
#include "ui/WindowHooks.h"

class QWidget;

namespace trovalin {

// What the open step chose; the open dialog with flume summary fills it too.
struct OpenStepState {
  std::string ChosenFlumePath;
  bool OpenCancelled = false;
};
OpenStepState& OpenStep();

// What the commands need of the main window. Its owner fills it when the
// window is made; an empty entry does nothing.
struct MainWindowLink {
  QWidget* Window = nullptr;
  // Menus, items and toolbar of the no-flume or the flume-open state.
  std::function<void(bool open)> ShowFlumeState;
  std::function<void(const std::string& caption)> SetCaption;
  // Both Undo items; an empty caption shows "&Undo", disabled.
  std::function<void(const std::string& caption)> SetUndoItems;
  std::function<void()> ListRecentFiles;
  std::function<void()> ShowDimensionsWindow;  // the Dimensions command
  std::function<void()> ShowUnitsDialog;       // the Units command
  std::function<void()> RunWizard;             // the wizard command
  std::function<void()> CloseSplash;
};
MainWindowLink& MainWindow();

// Flume menus, toolbar, undo stack and caption for the no-flume or the
// flume-open state; with updateRecent the open flume's path goes to the top of
// the recent files. Sets FlumeOpen.
void SetFlumeOpenState(bool open, bool updateRecent);

// The document commands.
void mnuNew_Click();
void mnuOpen_Click();
void mnuRecent_Click(int index);
void mnuSave_Click();
void mnuSaveAs_Click();
// Closes the open flume, asking to save it when it changed. False when the
// flume stays open: the user answered Yes and the save failed or was
// cancelled. Callers that would replace or drop the flume stop then.
bool mnuClose_Click();
void mnuEditData_Click();
void mnuFlumeCanalData_Click();
void mnuDesignsForm_Click();
void mnuUndo_Click();

void DoMenuSave(bool& saved);
void DoMenuSaveAs(bool& saved);
// After the user's own Save or Save As: a staged copy that an earlier save of
// the file cut short left is offered (OfferStagedCopy), and opened on Yes.
void OfferStagedCopyAfterSave();

// The saved-revision rule, called before every printed, copied or written
// output: true when the output may go on. A changed design must be saved
// first (Save As, so a new name is possible); a change to secondary fields
// alone never asks. A refusal shows "Operation canceled".
bool EnsureFlumeSaved();

// A path of an existing flume file chosen by the user, or empty.
std::string ChooseFlumeFileToOpen();

// The flume drawing to the printer or the clipboard, once the flume is saved.
void ShowFlumeDrawingOutput(const std::string& destination);

// Unloads the dimensions window, the cross-section editor, both property
// dialogs and the rating-equation window.
void UnloadFlumeForms();

// Keeps the Undo items in step with the undo stack.
void ConnectUndoItems();

}  // namespace trovalin
