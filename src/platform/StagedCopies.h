#pragma once
// The copies that saves in place stage in the user's own folder
// ($XDG_STATE_HOME/Trovalin/, by default ~/.local/state/Trovalin/): where
// they go, what they are named by (the file itself, so that every name of
// the file finds them, and its full path), how one becomes whole under its
// own name before the file changes, and which of them a save of the file has
// made stale. Not the writing of the file itself (AtomicFile).
#include <ctime>
#include <string>
#include <vector>

#include "platform/FileFailure.h"

namespace trovalin {

// A copy that a save in place left in the staging folder: the whole new
// content of a save that was cut short (killed, or failed where the old bytes
// could not be put back), while the file itself may hold other bytes or be
// incomplete.
struct StagedCopy {
  std::string Path;
  std::time_t Time = 0;  // when it was written
};
// The copies left for the file at `path`, by whichever of its names it is
// given (a hard link, a path through linked folders, a relative path; through
// a symbolic link, for the file it points to), the newest first. A copy that
// holds exactly the file's bytes is no longer needed and goes on the way; the
// copy of a save still in progress is not one of them.
std::vector<StagedCopy> StagedCopiesOf(const std::string& path);

// For AtomicFile's save in place of the file at `target` (a link's target):

// Begins its staged copy, under an unfinished copy's name, open and locked,
// in the staging folder (made where it is missing); the unfinished copies
// that killed saves of that file left go first. A failure names the folder
// and says that the file is untouched.
FileFailure StartStagedCopy(const std::string& target, int& fd, std::string& temp);
// Gives the whole, flushed copy at `temp` its own name and flushes the
// staging folder. 0 or the errno; `temp` is the copy's name then.
int FinishStagedCopy(std::string& temp);
// The failure `e` of the copy (`what`: "made", "written") at `inFolder`, a
// path in the staging folder: it names the folder and says that the file
// itself has not been changed.
FileFailure StagingFailure(int e, const char* what, const std::string& inFolder);
// Once a save of the file has finished: the copies of it that hold exactly
// its bytes now go, and unfinished ones that nobody holds.
void RemoveStagedCopies(const std::string& target);

}  // namespace trovalin
