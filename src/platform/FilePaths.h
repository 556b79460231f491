#pragma once
// The paths of the files a save writes, as the file system takes them: the
// folder of a file, the longest name a folder allows, the file a path names
// through its symbolic links, and a file's full path without linked folders.
// Not the paths shown to the user (model/PathText).
#include <cstddef>
#include <string>

namespace trovalin {

// The directory of a file in the file system, ending in a separator, for the
// files made beside it; empty for a bare name (the current folder).
std::string DirectoryOf(const std::string& path);
// The folder as a path the system takes ("." for the current folder).
const char* FolderName(const std::string& folder);
// The longest name the folder's file system allows.
std::size_t NameMaxOf(const std::string& folder);

// The file that `path` names through its symbolic links, as an open of it
// with O_CREAT would find it (also a file not there yet that the last link
// points to). 0, or the errno that the open would give.
int LinkTarget(const std::string& path, std::string& target);

// The file's full path with no linked folder, "." or ".." in it; the path
// itself where that cannot be told.
std::string CanonicalPath(const std::string& target);

}  // namespace trovalin
