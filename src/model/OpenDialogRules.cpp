/*
 * Implements the open dialog's rules that need no window. It filters mounted volumes by
 * file-system type and by mount root, then builds a sorted root list with each root once. From
 * that list it picks the deepest root holding a folder, keeps one folder per root, and splits the
 * name-box text into a folder and a name. VolumeOfFolder returns indices into the list that
 * OfferedVolumeRoots builds, so both must see the same list. Paths are compared and joined as
 * plain text, with no normalising.
 */
#include "model/OpenDialogRules.h"

#include <algorithm>

namespace trovalin {

namespace {
// rfind from position 0 only tests for a match at the start, so an empty prefix matches every
// string.
bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

std::string WithSlash(const std::string& folder) {
  // An empty folder becomes "/", and a folder already ending in '/' is left as it is.
  return !folder.empty() && folder.back() == '/' ? folder : folder + "/";
}
}  // namespace

bool IsSystemVolume(const MountedVolume& v) {
  static const char* const kPseudo[] = {"proc",     "sysfs",  "devtmpfs", "devpts",      "cgroup", "cgroup2",
                                        "securityfs", "pstore", "debugfs", "tracefs",     "mqueue", "hugetlbfs",
                                        "configfs", "fusectl", "bpf",      "binfmt_misc", "autofs", "nsfs"};
  for (const char* p : kPseudo) {
    if (v.FileSystemType == p) return true;
  }
  const std::string& r = v.Root;
  // Roots are matched by text prefix. Anything under /run counts as the system's, except
  // /run/media, where removable media are mounted.
  return StartsWith(r, "/proc") || StartsWith(r, "/sys") || StartsWith(r, "/dev") ||
         (StartsWith(r, "/run") && !StartsWith(r, "/run/media"));
}

std::vector<std::string> OfferedVolumeRoots(const std::vector<MountedVolume>& mounted) {
  std::vector<std::string> roots;
  for (const MountedVolume& v : mounted) {
    if (!v.Root.empty() && !IsSystemVolume(v)) roots.push_back(v.Root);
  }
  // "/" is offered even when no mount reports it. Sorting puts it first, and unique drops the
  // second copy when the mount list held it too.
  roots.emplace_back("/");
  std::sort(roots.begin(), roots.end());
  roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
  return roots;
}

int VolumeOfFolder(const std::vector<std::string>& roots, const std::string& folder) {
  int best = -1;
  std::size_t bestLength = 0;
  for (std::size_t i = 0; i < roots.size(); ++i) {
    const std::string& root = roots[i];
    // The added '/' keeps "/media/usb" from claiming "/media/usb2". Example: with roots {"/",
    // "/home"} and folder "/home/ann", both roots hold it; "/home" is longer, so the result is 1.
    const bool holds = root == "/" || folder == root || StartsWith(folder, WithSlash(root));
    if (holds && (best < 0 || root.size() > bestLength)) {
      best = static_cast<int>(i);
      bestLength = root.size();
    }
  }
  return best;
}

std::optional<std::string> VolumeFolderMemory::FolderOn(const std::string& root) const {
  const auto it = folders_.find(root);
  if (it == folders_.end()) return std::nullopt;
  return it->second;
}

TypedName SplitTypedName(const std::string& text, const std::string& currentFolder) {
  const std::size_t slash = text.rfind('/');
  // With no '/', the whole text is the name and the folder is empty.
  if (slash == std::string::npos) return {std::string(), text};
  const std::string part = text.substr(0, slash + 1);
  // The folder keeps its trailing '/'. With current folder "/home", "data/x.flm" gives
  // "/home/data/" and "x.flm", and "/x.flm" gives "/" and "x.flm".
  return {StartsWith(part, "/") ? part : WithSlash(currentFolder) + part, text.substr(slash + 1)};
}

bool IsBarePattern(const std::string& text) {
  return text.find('/') == std::string::npos && text.find_first_of("*?") != std::string::npos;
}

// Every index other than 1 gives the flume pattern.
std::string FileTypePattern(int index) { return index == 1 ? "*.*" : "*.Flm"; }

}  // namespace trovalin
