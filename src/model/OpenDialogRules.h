#pragma once
// The rules of the program's own open dialog that need no window: which
// mounted volumes its drive list offers, which of them holds a folder, the
// folder it returns to on each volume, and how the text of its name box is
// taken apart into a folder and a name. Paths are this system's, "/"-separated.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace trovalin {

struct MountedVolume {
  std::string Root;            // where it is mounted
  std::string FileSystemType;  // "ext4", "proc", ...
};

// Volumes that hold no user's files: the kernel's and the runtime's own file
// systems (removable media under /run/media are the user's).
bool IsSystemVolume(const MountedVolume& v);

// The roots the drive list offers: the user's volumes and "/" always, sorted
// ("/" first), each once.
std::vector<std::string> OfferedVolumeRoots(const std::vector<MountedVolume>& mounted);

// The volume that holds `folder` (absolute, without a trailing "/" but for the
// root): the longest offered root that is the folder or lies above it; -1 when
// none does.
int VolumeOfFolder(const std::vector<std::string>& roots, const std::string& folder);

// The folder last shown on each volume, so that a change of volume returns there.
class VolumeFolderMemory {
 public:
  void Remember(const std::string& root, const std::string& folder) { folders_[root] = folder; }
  std::optional<std::string> FolderOn(const std::string& root) const;

 private:
  std::map<std::string, std::string> folders_;
};

// The name box's text taken apart: the folder it names (an absolute path
// stays, a relative one is taken from `currentFolder`) and the name behind
// the last "/". Folder is empty when the text names none.
struct TypedName {
  std::string Folder;
  std::string Name;
};
TypedName SplitTypedName(const std::string& text, const std::string& currentFolder);

// A pattern with no folder in it ("*.*", "canal?.flm") changes the file list
// at once; anything else waits until it is taken.
bool IsBarePattern(const std::string& text);

// The pattern of the file-type list's entry: 0 flume files, 1 all files.
std::string FileTypePattern(int index);

}  // namespace trovalin
