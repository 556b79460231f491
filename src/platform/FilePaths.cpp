#include "platform/FilePaths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string_view>

namespace trovalin {

// The directory of a file in the file system, for the temporary file beside it.
std::string DirectoryOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

const char* FolderName(const std::string& folder) { return folder.empty() ? "." : folder.c_str(); }

// The longest name the folder's file system allows.
std::size_t NameMaxOf(const std::string& folder) {
  const long n = ::pathconf(FolderName(folder), _PC_NAME_MAX);
  return n > 0 ? static_cast<std::size_t>(n) : std::size_t{NAME_MAX};
}

// The file that `path` names through its symbolic links, as an open of it
// with O_CREAT would find it: also where the last link points to a file that
// is not there yet (it is made there, and the links stay links). A path that
// is no link is its own target. 0, or the errno that the open would give.
int LinkTarget(const std::string& path, std::string& target) {
  std::string at = path;
  for (int links = 0;; ++links) {
    struct stat st {};
    if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    if (links == 40) return ELOOP;  // as the system counts a loop
    char text[PATH_MAX];
    const ssize_t n = ::readlink(at.c_str(), text, sizeof text);
    if (n < 0) return errno;
    if (n == 0 || static_cast<std::size_t>(n) == sizeof text) return n == 0 ? ENOENT : ENAMETOOLONG;
    const std::string link(text, static_cast<std::size_t>(n));
    at = link.front() == '/' ? link : DirectoryOf(at) + link;
  }
  if (at == path) {
    target = path;
    return 0;
  }
  char resolved[PATH_MAX];
  if (::realpath(at.c_str(), resolved) != nullptr) {
    target = resolved;
    return 0;
  }
  if (errno != ENOENT) return errno;
  // A link to a file not there yet: the file goes where the link points, in
  // a folder that must be there.
  const std::string folder = DirectoryOf(at);
  const std::string name = at.substr(folder.size());
  if (name.empty()) return EISDIR;
  if (::realpath(FolderName(folder), resolved) == nullptr) return errno;
  target = std::string(resolved) + (std::string_view(resolved) == "/" ? "" : "/") + name;
  return 0;
}

// The file's full path with no linked folder, "." or ".." in it (as a file
// not there yet would have it); the path itself where it cannot be told.
std::string CanonicalPath(const std::string& target) {
  char resolved[PATH_MAX];
  if (::realpath(target.c_str(), resolved) != nullptr) return resolved;
  const std::string folder = DirectoryOf(target);
  const std::string name = target.substr(folder.size());
  if (name.empty() || ::realpath(FolderName(folder), resolved) == nullptr) return target;
  return std::string(resolved) + (std::string_view(resolved) == "/" ? "" : "/") + name;
}

}  // namespace trovalin
