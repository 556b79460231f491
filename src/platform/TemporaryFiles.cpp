#include "platform/TemporaryFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/FileDescriptor.h"
#include "platform/FilePaths.h"

namespace trovalin {

// Whether the name still stands for the open file: a file that another save
// removed (or renamed) meanwhile has lost it.
bool StillNamed(int fd, const std::string& path) {
  struct stat open {};
  struct stat named {};
  return ::fstat(fd, &open) == 0 && ::lstat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
         open.st_ino == named.st_ino;
}

// The user's own regular file at `path`, opened and locked, when no live
// process holds it: a file left by a save that was killed. -1 otherwise.
int OpenUnheld(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return -1;
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY));
  if (fd.Get() < 0 || ::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) return -1;
  // Its save may have renamed it into place between the open and the lock.
  if (!StillNamed(fd.Get(), path)) return -1;
  return fd.Release();
}

// The names in the folder that are a prefix and the random end of mkstemp.
std::vector<std::string> NamesWithPrefix(const std::string& folder, const std::string& prefix) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(FolderName(folder));
  if (dir == nullptr) return names;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name.size() == prefix.size() + kRandomPart && name.compare(0, prefix.size(), prefix) == 0)
      names.push_back(name);
  }
  ::closedir(dir);
  return names;
}

// Every save holds a lock on its temporary file until it is renamed or
// removed; a temporary file of the target that nobody holds was left by a
// save that was killed, and goes. It is removed while its lock is held, so a
// save that is making it meanwhile finds it gone once it has the lock.
void RemoveLeftTemporaries(const std::string& folder, const std::string& prefix) {
  for (const std::string& name : NamesWithPrefix(folder, prefix)) {
    const std::string path = folder + name;
    FileDescriptor fd(OpenUnheld(path));
    if (fd.Get() >= 0) ::unlink(path.c_str());
  }
}

// A new temporary file whose name starts with `start` (a folder and a
// prefix), locked until it is renamed or removed: a lock nobody holds marks a
// file left by a killed save. Another save may take the new file for such a
// one before the lock is had; a file that has lost its name by then is given
// up for a new one. 0 or the errno.
int MakeTemporary(const std::string& start, int& fd, std::string& path) {
  for (int tries = 0;; ++tries) {
    std::string pattern = start + std::string(kRandomPart, 'X');
    fd = ::mkstemp(pattern.data());
    if (fd < 0) return errno;
    (void)::flock(fd, LOCK_EX);
    if (StillNamed(fd, pattern)) {
      path = pattern;
      return 0;
    }
    ::close(fd);
    if (tries == 100) return EAGAIN;
  }
}

// A temporary file for a file that is not there yet, made as the file itself
// would be (as cp makes it): with the access of the folder's default ACL
// where it has one, and the umask otherwise. mkstemp would make it private,
// and no later chmod could give it the default ACL's mask. Locked as
// MakeTemporary locks it. 0 or the errno.
int MakeNewFileTemporary(const std::string& start, int& fd, std::string& path) {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  for (int tries = 0; tries < 100; ++tries) {
    unsigned char random[kRandomPart];
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return errno != 0 ? errno : EIO;
    std::string name = start;
    for (const unsigned char r : random) name += kLetters[r % (sizeof kLetters - 1)];
    fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return errno;
    (void)::flock(fd, LOCK_EX);
    // As in MakeTemporary: another save may have taken it for a leftover.
    if (!StillNamed(fd, name)) {
      ::close(fd);
      continue;
    }
    path = name;
    return 0;
  }
  return EEXIST;
}

// After the rename the folder's new entry may still be only in memory; a
// power cut would then bring the old file back.
int SyncFolder(const std::string& folder) {
  FileDescriptor fd(::open(FolderName(folder), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // A folder that may not be read cannot be opened to be flushed.
  if (fd.Get() < 0) return 0;
  // Some file systems cannot flush a folder at all (EINVAL).
  if (::fsync(fd.Get()) != 0 && errno != EINVAL && errno != EROFS) return errno;
  return 0;
}

}  // namespace trovalin
