#pragma once
// The program's windows in the order they were loaded (shown, and not closed
// since), so that closing a flume and ending the program can unload them from
// the last loaded to the first, the hidden ones too. Menus, pop-ups and
// tooltips are not windows of their own here.
#include <functional>
#include <vector>

class QWidget;

namespace trovalin {

// Starts noting the windows as they load; once per run (later calls do nothing).
void TrackLoadedWindows();

// The loaded windows, first loaded first. A window hidden by the program stays
// loaded; one closed is unloaded until it is shown again.
std::vector<QWidget*> LoadedWindows();

// Closes every loaded window but those `keep` names, from the last loaded to
// the first, hidden ones included. A window that only hides on a close keeps
// its state; one that deletes itself on a close is gone.
void UnloadLoadedWindows(const std::function<bool(const QWidget*)>& keep);

}  // namespace trovalin
