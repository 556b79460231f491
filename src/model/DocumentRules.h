#pragma once
// Rules of the document commands that need no window: whether an output must
// wait for a save, and the question asked then. The commands and every output
// window run them through the program's UserInterface.
#include <functional>
#include <string>

#include "model/Document.h"
#include "platform/UserInterface.h"

namespace trovalin {

extern const char* const kEnsureSavedQuestion;
// The question Close asks for a changed flume.
std::string SaveFlumeQuestion(const std::string& path);

// Whether the open flume differs from its file; the revision of CurrentFlume
// is brought up to date on the way.
bool FlumeChangedSinceSaved(FlumeDocument& d);

// True when an output may go on without a save: the flume is not marked
// modified, and it has not changed its design since it was saved (a change
// to secondary fields alone never asks).
bool OutputMayGoOn(FlumeDocument& d);

// The saved-revision rule before every printed, copied or written output.
// When the flume must be saved first, asks kEnsureSavedQuestion; Yes runs
// `saveAs` (a new name is possible), whose result is the answer. A refusal,
// or a save that failed or was cancelled, shows "Operation canceled".
bool EnsureSavedBeforeOutput(FlumeDocument& d, UserInterface& ui, const std::function<bool()>& saveAs);

// Save As to `path`: for the write the flume takes the new path, in full
// (AbsolutePath), and the name made from it (the file stores the name). `write` writes the open flume and
// gives the reason of a failure; a failed write puts the old path and name
// back, so the flume stays as it was, and a good one makes it titled.
bool SaveFlumeAs(FlumeDocument& d, const std::string& path, const std::function<bool(std::string& error)>& write,
                 std::string& error);

}  // namespace trovalin
