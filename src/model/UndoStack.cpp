/*
 * Moves undo records and their captions, held in Document(), through levels 1 to kUndoLevels;
 * level 1 is the newest, and an empty caption marks an empty level. Every function here that
 * changes the stack ends with TellMenu. TellMenu hands CurrentUndoMenuState to the MenuChanged
 * listener when one is set.
 */
#include "model/UndoStack.h"

#include "model/Document.h"

namespace trovalin {

UndoControl& Undo() {
  static UndoControl control;
  return control;
}

std::string SectionGeometryUndoCaption(std::string_view sectionName) {
  std::string caption = "&Undo Change to ";
  caption += sectionName;
  caption += " Section Geometry";
  return caption;
}

UndoMenuState CurrentUndoMenuState() {
  const std::string& top = Document().UndoCaptions[1];
  // An empty level 1 means nothing can be undone, so the menu shows the plain caption, disabled.
  if (top.empty()) return {std::string(kUndoCaptionEmpty), false};
  return {top, true};
}

namespace {

void TellMenu() {
  if (Undo().MenuChanged) Undo().MenuChanged(CurrentUndoMenuState());
}

}  // namespace

const std::string& TopUndoCaption() { return Document().UndoCaptions[1]; }

void ResetUndoStack() {
  ClearUndoStorage(Document());
  TellMenu();
}

void PushUndo(const FlumeRecord& before, std::string_view caption) {
  FlumeDocument& doc = Document();
  // The loop runs from the bottom up, so each level is copied down before it is overwritten. The
  // tenth level's old record is overwritten by the ninth's.
  for (int n = kUndoLevels - 1; n >= 1; --n) {
    if (!doc.UndoCaptions[n].empty()) {
      doc.UndoCaptions[n + 1] = doc.UndoCaptions[n];
      doc.UndoFlumes[n + 1] = doc.UndoFlumes[n];
    }
  }
  doc.UndoCaptions[1] = std::string(caption);
  doc.UndoFlumes[1] = before;
  TellMenu();
}

bool PopUndo() {
  FlumeDocument& doc = Document();
  if (doc.UndoCaptions[1].empty()) return false;
  doc.CurrentFlume = doc.UndoFlumes[1];
  // Each level moves up one. The bottom level is then cleared, because after the shift it still
  // holds a copy of what moved up.
  for (int n = 1; n < kUndoLevels; ++n) {
    doc.UndoCaptions[n] = doc.UndoCaptions[n + 1];
    doc.UndoFlumes[n] = doc.UndoFlumes[n + 1];
  }
  doc.UndoCaptions[kUndoLevels].clear();
  doc.UndoFlumes[kUndoLevels] = FlumeRecord{};
  TellMenu();
  return true;
}

}  // namespace trovalin
