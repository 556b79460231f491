#pragma once
// The files that a save makes before they take their own names (a temporary
// file beside the file it replaces, a staged copy in the user's folder): made
// under a name with a random end and locked until renamed or removed, so that
// those a killed save left, which nobody holds, can be told from those of a
// save in progress and removed; and the folder flushed once one has its
// name. Not what the names are (AtomicFile and StagedCopies choose them).
#include <cstddef>
#include <string>
#include <vector>

namespace trovalin {

inline constexpr std::size_t kRandomPart = 6;  // the XXXXXX of mkstemp

// Whether the name still stands for the open file.
bool StillNamed(int fd, const std::string& path);
// The user's own regular file at `path`, opened and locked, when no live
// process holds it: a file left by a save that was killed. -1 otherwise.
int OpenUnheld(const std::string& path);
// The names in the folder that are a prefix and a random end.
std::vector<std::string> NamesWithPrefix(const std::string& folder, const std::string& prefix);
// Removes the files with the prefix that a killed save left.
void RemoveLeftTemporaries(const std::string& folder, const std::string& prefix);

// A new private temporary file whose name is `start` and a random end,
// opened and locked. 0 or the errno.
int MakeTemporary(const std::string& start, int& fd, std::string& path);
// The same for a file that is not there yet, made with the access that the
// file itself would get there. 0 or the errno.
int MakeNewFileTemporary(const std::string& start, int& fd, std::string& path);

// Flushes the folder's entries to disk (after a rename into it). 0 or the errno.
int SyncFolder(const std::string& folder);

}  // namespace trovalin
