#pragma once
// Which file stands under a path, and in what state: enough to tell that
// another program has written or replaced it since it was last looked at.
#include <sys/stat.h>
#include <sys/types.h>

#include <optional>
#include <string>

namespace trovalin {

struct FileIdentity {
  dev_t Device = 0;
  ino_t Inode = 0;
  off_t Size = 0;
  timespec Modified{};
  bool operator==(const FileIdentity& o) const {
    return Device == o.Device && Inode == o.Inode && Size == o.Size && Modified.tv_sec == o.Modified.tv_sec &&
           Modified.tv_nsec == o.Modified.tv_nsec;
  }
};

inline FileIdentity IdentityOf(const struct stat& st) { return {st.st_dev, st.st_ino, st.st_size, st.st_mtim}; }

// The file the path names now (through links); none when no regular file is
// there (nothing, or a folder, a pipe, a device).
inline std::optional<FileIdentity> IdentityOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return IdentityOf(st);
}

}  // namespace trovalin
