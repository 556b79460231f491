#include "platform/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/CheckedMath.h"
#include "platform/FileDescriptor.h"

namespace trovalin {
namespace {

constexpr std::size_t kRandomPart = 6;  // the XXXXXX of mkstemp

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

// FNV-1a: the same name always gives the same temporary names.
uint32_t NameHash(std::string_view name) {
  uint32_t h = 2166136261u;
  for (const char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h;
}

// The start of the names of the temporary files of a file called `name`:
// ".~", the name and ".". Where that leaves no room for the random end within
// the longest name the folder allows, as much of the name as fits (not
// cutting a character in two) with "~" and a hash of the whole name, so that
// two long names that begin alike still have temporary files of their own.
std::string TemporaryPrefix(const std::string& name, std::size_t nameMax) {
  std::string prefix = ".~" + name + ".";
  if (prefix.size() + kRandomPart <= nameMax) return prefix;
  char hash[16];
  std::snprintf(hash, sizeof hash, "~%08x.", static_cast<unsigned>(NameHash(name)));
  const std::size_t fixed = 2 + std::strlen(hash) + kRandomPart;
  std::size_t keep = std::min(name.size(), nameMax > fixed ? nameMax - fixed : 0);
  while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
  return ".~" + name.substr(0, keep) + hash;
}

// FNV-1a, 64 bits, as 16 hexadecimal digits.
std::string Hash64Text(std::string_view bytes) {
  uint64_t h = 14695981039346656037ull;
  for (const char c : bytes) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  return text;
}

// The user's own folder for the copies that saves in place stage:
// $XDG_STATE_HOME/Trovalin/ (by default ~/.local/state/Trovalin/), ending in
// a separator. Not a shared folder: nobody else may remove or read them.
std::string StagingFolderPath() {
  std::string base;
  if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && state[0] == '/') {
    base = state;
  } else {
    const char* home = std::getenv("HOME");
    std::string h = home != nullptr && home[0] == '/' ? home : "";
    if (h.empty()) {
      if (const passwd* pw = ::getpwuid(::geteuid()); pw != nullptr && pw->pw_dir != nullptr) h = pw->pw_dir;
    }
    base = h + "/.local/state";
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base + "/Trovalin/";
}

// Makes the staging folder where it is missing (private, as the base
// directory rules ask) and checks that it is the user's own. A failure names it.
FileFailure MakeStagingFolder(const std::string& folder) {
  for (std::size_t at = folder.find('/', 1); at != std::string::npos; at = folder.find('/', at + 1)) {
    const std::string part = folder.substr(0, at);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      FileFailure f = SystemFailure(errno);
      f.Text += ": the folder " + part + " for the copy kept while saving cannot be made";
      return f;
    }
  }
  const std::string shown = folder.substr(0, folder.size() - 1);
  struct stat st {};
  if (::lstat(shown.c_str(), &st) != 0) return SystemFailure(errno);
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
    return {EACCES, "The folder " + shown + " for the copy kept while saving is not the user's own"};
  if ((st.st_mode & 077) != 0 && ::chmod(shown.c_str(), 0700) != 0) return SystemFailure(errno);
  return {};
}

// 0, or the errno of the write that failed.
int WriteAllAt(int fd, const uint8_t* data, std::size_t size, off_t at) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pwrite(fd, data + done, size - done, at + static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace

FileFailure NotRegularFile(unsigned mode) {
  if (S_ISDIR(mode)) return SystemFailure(EISDIR);
  const char* what = S_ISFIFO(mode)                    ? "Is a named pipe (FIFO), not a regular file"
                     : S_ISSOCK(mode)                  ? "Is a socket, not a regular file"
                     : S_ISCHR(mode) || S_ISBLK(mode) ? "Is a device, not a regular file"
                                                       : "Not a regular file";
  return {EINVAL, what};
}

namespace {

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

// The bytes of the regular file, read without waiting on anything that is
// not one (it may have been swapped since it was looked at).
FileFailure ReadRegularFile(const std::string& path, std::vector<uint8_t>& bytes) {
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (fd.Get() < 0) return SystemFailure(errno);
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0) return SystemFailure(errno);
  if (!S_ISREG(st.st_mode)) return NotRegularFile(st.st_mode);
  uint8_t buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return SystemFailure(errno);
    }
    if (n == 0) return {};
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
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

// A staged copy is written under a name that starts with this and renamed
// to its own name only once it is whole and flushed: a copy under its own
// name is never a partial one.
constexpr std::string_view kUnfinishedCopy = ".~";

// The length of each key in a staged copy's name (Hash64Text).
constexpr std::size_t kKeyLength = 16;
// The file key of a copy made for a file that was not there yet.
const std::string kNoFileKey(kKeyLength, '0');

// The key of the file itself, the same by whichever of its names it is
// reached (hard links, linked folders, relative paths) and after a save in
// place: its volume, inode and the inode's birth time. The volume is the
// file system's own id where it gives one (from the volume's UUID, which
// outlives a reboot that numbers the devices otherwise), its device number
// elsewhere; the birth time, where the volume keeps one, tells a later file
// that was given the same inode from this one. Empty where no regular file
// stands there.
std::string FileKeyOf(const std::string& path) {
  FileDescriptor fd(::open(path.c_str(), O_PATH | O_CLOEXEC));
  if (fd.Get() < 0) return {};
  struct statx sx {};
  if (::statx(fd.Get(), "", AT_EMPTY_PATH, STATX_TYPE | STATX_INO | STATX_BTIME, &sx) != 0 ||
      (sx.stx_mask & (STATX_TYPE | STATX_INO)) != (STATX_TYPE | STATX_INO) || !S_ISREG(sx.stx_mode))
    return {};
  unsigned long long volume = 0;
  struct statfs fs {};
  if (::fstatfs(fd.Get(), &fs) == 0) {
    static_assert(sizeof fs.f_fsid == sizeof volume);
    std::memcpy(&volume, &fs.f_fsid, sizeof volume);
  }
  if (volume == 0) volume = ::makedev(sx.stx_dev_major, sx.stx_dev_minor);
  const bool born = (sx.stx_mask & STATX_BTIME) != 0;
  return Hash64Text("volume " + std::to_string(volume) + " inode " + std::to_string(sx.stx_ino) + " born " +
                    (born ? std::to_string(sx.stx_btime.tv_sec) + "." + std::to_string(sx.stx_btime.tv_nsec) : "-"));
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

// What the staged copies of one file are known by. A copy's name is the
// file's name (as much as fits, for the user to recognise), its file key and
// the hash of its full path, each after a dot, then the random end. It is the
// file's copy where either key is the file's: the file key finds it by any of
// the file's names; the path finds it where the file key changed while the
// path did not (a volume whose inode numbers are made anew at each mount, as
// a FAT volume's are), and finds the copies named before there were file
// keys, which end in the hash of the path alone (of the path as it was given,
// so that hash is looked for too).
struct StagedCopyKeys {
  std::string File;                // empty where no file is there yet
  std::vector<std::string> Paths;  // of the full path first
};

StagedCopyKeys StagedCopyKeysOf(const std::string& target) {
  StagedCopyKeys keys{FileKeyOf(target), {Hash64Text(CanonicalPath(target))}};
  if (std::string given = Hash64Text(target); given != keys.Paths.front()) keys.Paths.push_back(std::move(given));
  return keys;
}

// The start of the name of a new staged copy of the file at `target` in the
// staging folder (room left for kUnfinishedCopy before it). Leading dots of
// the file's name are left out: a copy's own name never starts as an
// unfinished one's does.
std::string StagedCopyPrefix(const std::string& staging, const std::string& target, const StagedCopyKeys& keys) {
  std::string name = target.substr(DirectoryOf(target).size());
  name.erase(0, name.find_first_not_of('.'));
  const std::string tail = "." + (keys.File.empty() ? kNoFileKey : keys.File) + "." + keys.Paths.front() + ".";
  const std::size_t nameMax = NameMaxOf(staging) - kUnfinishedCopy.size();
  const std::size_t fixed = tail.size() + kRandomPart;
  std::size_t keep = std::min(name.size(), nameMax > fixed ? nameMax - fixed : 0);
  while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
  return name.substr(0, keep) + tail;
}

// Whether a name in the staging folder (without kUnfinishedCopy) is that of
// a copy of the file with these keys.
bool IsStagedCopyOf(std::string_view name, const StagedCopyKeys& keys) {
  if (name.size() < 1 + kKeyLength + 1 + kRandomPart) return false;
  const std::size_t pathAt = name.size() - kRandomPart - 1 - kKeyLength;
  if (name[pathAt - 1] != '.' || name[pathAt + kKeyLength] != '.') return false;
  const std::string_view path = name.substr(pathAt, kKeyLength);
  if (std::find(keys.Paths.begin(), keys.Paths.end(), path) != keys.Paths.end()) return true;
  if (keys.File.empty() || pathAt < 1 + kKeyLength + 1) return false;
  const std::size_t fileAt = pathAt - 1 - kKeyLength;
  return name[fileAt - 1] == '.' && name.substr(fileAt, kKeyLength) == keys.File;
}

// The names of the copies of the file with these keys in the staging
// folder: the unfinished ones, or those under their own names.
std::vector<std::string> StagedCopyNames(const std::string& staging, const StagedCopyKeys& keys, bool unfinished) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(staging.c_str());
  if (dir == nullptr) return names;
  while (const dirent* e = ::readdir(dir)) {
    const std::string_view name = e->d_name;
    const bool isUnfinished = name.starts_with(kUnfinishedCopy);
    if (isUnfinished == unfinished && IsStagedCopyOf(name.substr(isUnfinished ? kUnfinishedCopy.size() : 0), keys))
      names.emplace_back(name);
  }
  ::closedir(dir);
  return names;
}

// Unfinished copies of the file that no save in progress holds were left by
// a save that was killed, and go (as RemoveLeftTemporaries does).
void RemoveUnfinishedCopies(const std::string& staging, const StagedCopyKeys& keys) {
  for (const std::string& name : StagedCopyNames(staging, keys, true)) {
    const std::string path = staging + name;
    FileDescriptor fd(OpenUnheld(path));
    if (fd.Get() >= 0) ::unlink(path.c_str());
  }
}

// Whether the two open files hold the same bytes.
bool SameContents(int a, int b) {
  struct stat sa {};
  struct stat sb {};
  if (::fstat(a, &sa) != 0 || ::fstat(b, &sb) != 0 || sa.st_size != sb.st_size) return false;
  uint8_t ba[65536];
  uint8_t bb[sizeof ba];
  for (off_t at = 0; at < sa.st_size;) {
    const ssize_t n = ::pread(a, ba, sizeof ba, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    for (ssize_t got = 0; got < n;) {
      const ssize_t m = ::pread(b, bb + got, static_cast<std::size_t>(n - got), at + got);
      if (m < 0 && errno == EINTR) continue;
      if (m <= 0) return false;
      got += m;
    }
    if (std::memcmp(ba, bb, static_cast<std::size_t>(n)) != 0) return false;
    at += n;
  }
  return true;
}

// The staging folder, when it is there and the user's own.
bool StagingFolderIsThere(const std::string& staging) {
  struct stat st {};
  return ::lstat(staging.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

// Goes through the staged copies of the file at `target` (by any of its
// names) that no save in progress holds: unfinished ones go; a whole one goes only where the file
// holds exactly its bytes (its save got that far), as otherwise it may be the
// only whole copy of what a save that was cut short meant to write. The rest
// are passed to `left`.
template <typename Left>
void SortOutStagedCopies(const std::string& target, Left left) {
  const std::string staging = StagingFolderPath();
  if (!StagingFolderIsThere(staging)) return;
  const StagedCopyKeys keys = StagedCopyKeysOf(target);
  RemoveUnfinishedCopies(staging, keys);
  const std::vector<std::string> names = StagedCopyNames(staging, keys, false);
  if (names.empty()) return;
  FileDescriptor file(::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  for (const std::string& name : names) {
    const std::string path = staging + name;
    FileDescriptor copy(OpenUnheld(path));
    if (copy.Get() < 0) continue;
    if (file.Get() >= 0 && SameContents(copy.Get(), file.Get())) {
      ::unlink(path.c_str());
    } else {
      struct stat st {};
      if (::fstat(copy.Get(), &st) == 0) left(path, st);
    }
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

// Whether the temporary files that start with the folder and the prefix have
// a path the system accepts.
bool TemporaryPathFits(const std::string& folder, const std::string& prefix) {
  return folder.size() + prefix.size() + kRandomPart < PATH_MAX;
}

// Once a save of the file at `target` has finished, the copies that killed
// saves of it in place left behind have no more use, unless they hold other
// bytes than the file now does.
void RemoveStagedCopies(const std::string& target) {
  SortOutStagedCopies(target, [](const std::string&, const struct stat&) {});
}

int SyncFolder(const std::string& folder);

// Gives the whole, flushed staged copy at `temp` (an unfinished copy's name)
// its own name, which it gets only now, without taking the name of another
// copy, and flushes the staging folder: before the file's first byte changes,
// the copy must be whole under its own name on the disk. 0 or the errno;
// `temp` is the copy's name then.
int FinishStagedCopy(std::string& temp) {
  const std::string folder = DirectoryOf(temp);
  const std::string unfinished = temp.substr(folder.size());
  std::string name = unfinished.substr(kUnfinishedCopy.size());
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  for (unsigned tries = 0;; ++tries) {
    const std::string path = folder + name;
    int e = 0;
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) != 0) e = errno;
    if (e == EINVAL || e == ENOSYS) {
      // A file system without the exclusive rename: a new name cannot take an old one either.
      e = ::link(temp.c_str(), path.c_str()) == 0 ? 0 : errno;
      if (e == 0) ::unlink(temp.c_str());
    }
    if (e == 0) {
      temp = path;
      return SyncFolder(folder);
    }
    if (e != EEXIST || tries == 100) return e;
    // Another copy of the same file has that name: another random end.
    unsigned char random[kRandomPart];
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return errno != 0 ? errno : EIO;
    const std::size_t end = name.size() - kRandomPart;
    for (std::size_t i = 0; i < kRandomPart; ++i) name[end + i] = kLetters[random[i] % (sizeof kLetters - 1)];
  }
}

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
  if (!superuser && st.st_uid != ::geteuid()) return false;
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

// Whether the file holds exactly these bytes: a write that failed from its
// first byte (a volume that refuses every write) has changed nothing, even
// where putting the old bytes back failed the same way.
bool HoldsExactly(const std::string& path, const std::vector<uint8_t>& bytes) {
  FileDescriptor in(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  std::vector<uint8_t> now;
  return in.Get() >= 0 && ReadWholeFile(in.Get(), now) == 0 && now == bytes;
}

// Copies the staged content over the file itself. Space for the whole new
// content is reserved first, so a full disk refuses the save before a byte
// changes; a write that fails part-way (an I/O error, a file-size limit) puts
// the old bytes back as far as the system lets it.
FileFailure WriteInPlace(int staged, const std::string& target, bool& torn) {
  torn = false;
  struct stat st {};
  if (::fstat(staged, &st) != 0) return SystemFailure(errno);
  const off_t newSize = st.st_size;
  FileDescriptor out(::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (out.Get() < 0) return SystemFailure(errno);
  // Two saves in place of one file take turns: at once, their writes would
  // mix the two contents. The lock goes with `out`.
  (void)::flock(out.Get(), LOCK_EX);
  if (::fstat(out.Get(), &st) != 0) return SystemFailure(errno);
  if (!S_ISREG(st.st_mode)) return NotRegularFile(st.st_mode);
  const off_t oldSize = st.st_size;
  std::vector<uint8_t> old;
  {
    FileDescriptor in(::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (in.Get() < 0) return SystemFailure(errno);
    if (const int e = ReadWholeFile(in.Get(), old)) return SystemFailure(e);
  }
  if (newSize > 0 && ::fallocate(out.Get(), FALLOC_FL_KEEP_SIZE, 0, newSize) != 0 && errno != EOPNOTSUPP &&
      errno != ENOSYS)
    return SystemFailure(errno);

  int e = 0;
  uint8_t buffer[65536];
  for (off_t at = 0; e == 0 && at < newSize;) {
    const ssize_t n = ::pread(staged, buffer, sizeof buffer, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      e = n < 0 ? errno : EIO;
      break;
    }
    e = WriteAllAt(out.Get(), buffer, static_cast<std::size_t>(n), at);
    at += n;
  }
  if (e == 0 && ::ftruncate(out.Get(), newSize) != 0) e = errno;
  if (e == 0 && ::fsync(out.Get()) != 0) e = errno;
  if (e == 0) return {};

  const bool restored = (WriteAllAt(out.Get(), old.data(), old.size(), 0) == 0 &&
                         ::ftruncate(out.Get(), oldSize) == 0 && ::fsync(out.Get()) == 0) ||
                        HoldsExactly(target, old);
  FileFailure failure = SystemFailure(e);
  torn = !restored;
  if (!restored) failure.Text += " (the file could not be put back as it was and may be incomplete)";
  return failure;
}

// As WriteInPlace, for a file that may not be there yet (`isNew`): it is
// made first, as a save makes a file anew, and goes again if the save fails.
FileFailure WriteNewOrInPlace(int staged, const std::string& target, bool isNew, bool& torn) {
  bool made = false;
  if (isNew) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0 && errno != EEXIST) return SystemFailure(errno);
    made = fd >= 0;
    if (made) ::close(fd);
  }
  FileFailure f = WriteInPlace(staged, target, torn);
  if (made && f) ::unlink(target.c_str());
  if (made && !f) {
    if (const int e = SyncFolder(DirectoryOf(target))) return SystemFailure(e);
  }
  return f;
}

// Said of a failure that comes before the file itself is touched.
constexpr const char* kFileUntouched = "; the file itself has not been changed";

// A failure of the copy kept while saving (a full staging folder on a disk
// of its own, say), which comes before the file itself is touched: it names
// the folder, where the user can make room, and says that the file is as it
// was. `inFolder` is a path in the staging folder.
FileFailure StagingFailure(int e, const char* what, const std::string& inFolder) {
  const std::string folder = DirectoryOf(inFolder);
  FileFailure f = SystemFailure(e);
  f.Text += std::string(": the copy kept while saving cannot be ") + what + " in " +
            folder.substr(0, folder.size() - 1) + kFileUntouched;
  return f;
}

}  // namespace

FileFailure SystemFailure(int errnoValue) { return {errnoValue, std::strerror(errnoValue)}; }

int ReadWholeFile(int fd, std::vector<uint8_t>& bytes) {
  uint8_t buffer[65536];
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return 0;
    bytes.insert(bytes.end(), buffer, buffer + n);
    at += n;
  }
}

int WriteWhole(int fd, std::span<const uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

int FileErrorNumber(int errnoValue) {
  switch (errnoValue) {
    case ENOENT:
    case ENOTDIR:
      return 76;
    case EACCES:
    case EPERM:
    case EROFS:
      return 70;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
      return 61;
    case EIO:
      return 57;
    default:
      return 75;
  }
}

void ThrowFileFailure(const FileFailure& failure) {
  throw PlatformError(FileErrorNumber(failure.Errno), failure.Text);
}

FileWriteError::FileWriteError(std::string path, FileFailure failure)
    : PlatformError(FileErrorNumber(failure.Errno), failure.Text), path_(std::move(path)), failure_(std::move(failure)) {}

void ThrowFileWriteError(const std::string& path, const FileFailure& failure) { throw FileWriteError(path, failure); }

void ReportFileSizeLimitAsError() {
  static std::once_flag once;
  std::call_once(once, [] { std::signal(SIGXFSZ, SIG_IGN); });
}

AtomicFile::~AtomicFile() { Discard(); }

FileFailure AtomicFile::Open(const std::string& path, Start start) {
  Discard();
  if (path.empty()) return SystemFailure(ENOENT);
  ReportFileSizeLimitAsError();
  // Through a symbolic link the file it points to is replaced, not the link.
  std::string target;
  if (const int e = LinkTarget(path, target)) return SystemFailure(e);

  std::vector<uint8_t> old;
  struct stat st {};
  replacing_ = false;
  bool inPlace = false;
  if (::stat(target.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) return NotRegularFile(st.st_mode);
    if (const int e = WritableError(target, st)) return SystemFailure(e);
    replacing_ = true;
    // A file of several names (hard links) stays one file: a new one would
    // leave the old contents under the other names.
    inPlace = st.st_nlink > 1;
    if (start == Start::OldContents) {
      if (FileFailure f = ReadRegularFile(target, old)) return f;
    }
  }

  const std::string folder = DirectoryOf(target);
  const std::string name = target.substr(folder.size());
  const std::string prefix = TemporaryPrefix(name, NameMaxOf(folder));
  RemoveLeftTemporaries(folder, prefix);
  // Beside a file whose path is nearly as long as a path may be, a temporary
  // name (longer than a short last name) would pass that length.
  if (!TemporaryPathFits(folder, prefix)) inPlace = true;
  int fd = -1;
  std::string temp;
  if (!inPlace) {
    const int e =
        replacing_ ? MakeTemporary(folder + prefix, fd, temp) : MakeNewFileTemporary(folder + prefix, fd, temp);
    if (e == 0 && replacing_ && !TakeOverAccess(fd, target, st)) {
      // The new file cannot have the old one's owner, group, ACL or
      // attributes: the file itself is written, and keeps them all.
      ::unlink(temp.c_str());
      ::close(fd);
      fd = -1;
      temp.clear();
      inPlace = true;
    } else if ((e == EACCES || e == EPERM) && replacing_) {
      // The file may be written but its folder may not.
      inPlace = true;
    } else if (e != 0) {
      FileFailure f = SystemFailure(e);
      if (e == EACCES || e == EPERM) {
        const std::string shown = folder.size() > 1 ? folder.substr(0, folder.size() - 1) : FolderName(folder);
        f.Text += ": the folder " + shown + " may not be written to";
      }
      return f;
    }
  }
  if (inPlace) {
    // The new content waits in a copy of the user's own, named for the file's
    // path, and then goes into the file itself.
    const std::string staging = StagingFolderPath();
    if (FileFailure f = MakeStagingFolder(staging)) {
      f.Text += kFileUntouched;
      return f;
    }
    // Named for the file itself, so that it is found by any of its names.
    const StagedCopyKeys keys = StagedCopyKeysOf(target);
    RemoveUnfinishedCopies(staging, keys);
    const std::string unfinished = std::string(kUnfinishedCopy) + StagedCopyPrefix(staging, target, keys);
    if (const int e = MakeTemporary(staging + unfinished, fd, temp)) return StagingFailure(e, "made", staging);
  }
  fd_ = fd;
  target_ = target;
  temp_ = temp;
  inPlace_ = inPlace;
  pendingErrno_ = 0;
  if (!old.empty()) Write(std::span<const uint8_t>(old));
  return {};
}

void AtomicFile::Write(std::span<const uint8_t> bytes) {
  if (fd_ < 0) {
    if (pendingErrno_ == 0) pendingErrno_ = EBADF;
    return;
  }
  if (pendingErrno_ != 0 || bytes.empty()) return;
  pendingErrno_ = WriteWhole(fd_, bytes);
}

void AtomicFile::Write(std::string_view text) {
  Write(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

FileFailure AtomicFile::Commit() {
  if (fd_ < 0) return SystemFailure(EBADF);
  return inPlace_ ? CommitInPlace() : CommitByRename();
}

FileFailure AtomicFile::CommitByRename() {
  int e = pendingErrno_;
  // A replaced file's owner, group, mode and attributes were given at Open, a
  // new one's when it was made.
  if (e == 0 && ::fsync(fd_) != 0) e = errno;
  // The temporary file stays locked until it has been renamed (or removed):
  // another save of the same file would take an unlocked one for a leftover.
  // The lock is the open file's, so a second descriptor of it keeps it while
  // the first is closed, whose failure must still keep the old file.
  FileDescriptor lock(::dup(fd_));
  if (e == 0 && lock.Get() < 0) e = errno;
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && e == 0) e = errno;
  if (e == 0 && ::rename(temp_.c_str(), target_.c_str()) != 0) e = errno;
  if (e != 0) ::unlink(temp_.c_str());
  if (lock.Get() >= 0) ::close(lock.Release());
  temp_.clear();
  if (e == 0) e = SyncFolder(DirectoryOf(target_));
  if (e == 0) RemoveStagedCopies(target_);
  return e != 0 ? SystemFailure(e) : FileFailure{};
}

FileFailure AtomicFile::CommitInPlace() {
  bool torn = false;
  FileFailure f;
  if (pendingErrno_ != 0) {
    f = StagingFailure(pendingErrno_, "written", temp_);
  } else if (::fsync(fd_) != 0) {
    // The copy must be on the disk before the file's own bytes change.
    f = StagingFailure(errno, "written", temp_);
  } else if (const int e = FinishStagedCopy(temp_)) {
    f = StagingFailure(e, "written", temp_);
  } else {
    f = WriteNewOrInPlace(fd_, target_, !replacing_, torn);
  }
  // A file that may be incomplete keeps the only whole copy of its new content.
  if (torn) {
    f.Text += "; the new contents are kept in " + temp_;
  } else {
    ::unlink(temp_.c_str());
  }
  ::close(fd_);
  fd_ = -1;
  temp_.clear();
  inPlace_ = false;
  if (!f) RemoveStagedCopies(target_);
  return f;
}

void AtomicFile::Discard() {
  if (fd_ < 0) return;
  ::unlink(temp_.c_str());
  ::close(fd_);
  fd_ = -1;
  temp_.clear();
  inPlace_ = false;
}

std::vector<StagedCopy> StagedCopiesOf(const std::string& path) {
  std::string target;
  std::vector<StagedCopy> copies;
  if (path.empty() || LinkTarget(path, target) != 0) return copies;
  SortOutStagedCopies(target, [&copies](const std::string& copy, const struct stat& st) {
    copies.push_back({copy, st.st_mtime});
  });
  std::sort(copies.begin(), copies.end(), [](const StagedCopy& a, const StagedCopy& b) {
    return a.Time != b.Time ? a.Time > b.Time : a.Path < b.Path;
  });
  return copies;
}

FileFailure ReplaceFileContents(const std::string& path, std::span<const uint8_t> bytes) {
  AtomicFile file;
  if (FileFailure f = file.Open(path)) return f;
  file.Write(bytes);
  return file.Commit();
}

}  // namespace trovalin
