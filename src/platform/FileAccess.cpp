#include "platform/FileAccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "platform/FileDescriptor.h"

namespace trovalin {

// Whether the existing file may be written, asked the way a direct write
// would: opening it for writing (without truncating, so nothing changes). The
// superuser may open any file, but its modes count for it as well: a file of
// its own that its owner may not write, and a file that grants nobody the
// right to write, are read-only to it too.
int WritableError(const std::string& target, const struct stat& st) {
  const mode_t mayWrite = st.st_uid == 0 ? S_IWUSR : S_IWUSR | S_IWGRP | S_IWOTH;
  if (::geteuid() == 0 && (st.st_mode & mayWrite) == 0) return EACCES;
  const int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return errno;
  ::close(fd);
  return 0;
}

bool OwnedByAnotherUser(const struct stat& st) { return ::geteuid() != 0 && st.st_uid != ::geteuid(); }

namespace {

// The names of a file's extended attributes (the access ACL among them, as
// system.posix_acl_access); false when they cannot be listed. A file system
// without attributes has none.
bool AttributeNames(const std::string& path, int fd, std::vector<std::string>& names) {
  names.clear();
  std::vector<char> list;
  for (int tries = 0; tries < 8; ++tries) {
    const ssize_t size = fd >= 0 ? ::flistxattr(fd, nullptr, 0) : ::listxattr(path.c_str(), nullptr, 0);
    if (size < 0) return errno == ENOTSUP;
    list.resize(static_cast<std::size_t>(size));
    const ssize_t n = size == 0 ? 0
                      : fd >= 0 ? ::flistxattr(fd, list.data(), list.size())
                                : ::listxattr(path.c_str(), list.data(), list.size());
    if (n < 0 && errno == ERANGE) continue;  // grown meanwhile
    if (n < 0) return false;
    for (std::size_t at = 0; at < static_cast<std::size_t>(n);) {
      const std::string name(list.data() + at);
      at += name.size() + 1;
      if (!name.empty()) names.push_back(name);
    }
    return true;
  }
  return false;
}

bool AttributeValue(const std::string& path, const std::string& name, std::vector<char>& value) {
  for (int tries = 0; tries < 8; ++tries) {
    const ssize_t size = ::getxattr(path.c_str(), name.c_str(), nullptr, 0);
    if (size < 0) return false;
    value.resize(static_cast<std::size_t>(size));
    const ssize_t n = size == 0 ? 0 : ::getxattr(path.c_str(), name.c_str(), value.data(), value.size());
    if (n < 0 && errno == ERANGE) continue;
    if (n < 0) return false;
    value.resize(static_cast<std::size_t>(n));
    return true;
  }
  return false;
}

// Whether a change of owner or mode failed with `e` because the volume keeps
// none at all, rather than because this user may not make it.
bool VolumeKeepsNo(int e) { return e == ENOSYS || e == EOPNOTSUPP; }

}  // namespace

// Gives the new file everything of the old one that decides who may do what
// with it: owner, group, mode, access ACL and the other extended attributes.
// Only the superuser may give a file to another owner, and a user may give it
// only a group of their own. False when any of it cannot be given: the new
// file would then grant access that the old one did not (without its ACL,
// the group would have the rights of the ACL's mask), or keep from someone
// what the old one granted.
//
// A volume that keeps no owners or modes at all (a FAT volume through FUSE
// answers ENOSYS) shows every file with the same ones: there is nothing to
// give, and the save goes on, as cp's does.
bool TakeOverAccess(int fd, const std::string& old, const struct stat& st) {
  struct stat now {};
  if (::fstat(fd, &now) != 0) return false;
  const bool superuser = ::geteuid() == 0;
  if (OwnedByAnotherUser(st)) return false;
  bool ownersHeld = true;
  if ((superuser || now.st_gid != st.st_gid) &&
      ::fchown(fd, superuser ? st.st_uid : static_cast<uid_t>(-1), st.st_gid) != 0) {
    if (!VolumeKeepsNo(errno)) return false;
    ownersHeld = false;
  }
  std::vector<std::string> oldNames;
  std::vector<std::string> newNames;
  if (!AttributeNames(old, -1, oldNames) || !AttributeNames(old, fd, newNames)) return false;
  // What the new file was born with (an ACL from the folder's default ACL)
  // and the old one lacks goes first.
  for (const std::string& name : newNames) {
    if (std::find(oldNames.begin(), oldNames.end(), name) == oldNames.end() && ::fremovexattr(fd, name.c_str()) != 0)
      return false;
  }
  // The owner first: a change of owner clears the set-id bits of the mode.
  bool modesHeld = true;
  if (::fchmod(fd, st.st_mode & 07777) != 0) {
    if (!VolumeKeepsNo(errno)) return false;
    modesHeld = false;
  }
  std::vector<char> value;
  for (const std::string& name : oldNames) {
    if (!AttributeValue(old, name, value) || ::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0)
      return false;
  }
  return ::fstat(fd, &now) == 0 && (!ownersHeld || (now.st_uid == st.st_uid && now.st_gid == st.st_gid)) &&
         (!modesHeld || (now.st_mode & 07777) == (st.st_mode & 07777));
}

}  // namespace trovalin
