#include "platform/StagedCopies.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/FileDescriptor.h"
#include "platform/FilePaths.h"
#include "platform/TemporaryFiles.h"

namespace trovalin {
namespace {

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
// names) that no save in progress holds: unfinished ones go; a whole one goes
// only where the file holds exactly its bytes (its save got that far), as
// otherwise it may be the only whole copy of what a save that was cut short
// meant to write. The rest are passed to `left`.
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

// Said of a failure that comes before the file itself is touched.
constexpr const char* kFileUntouched = "; the file itself has not been changed";

}  // namespace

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

FileFailure StartStagedCopy(const std::string& target, int& fd, std::string& temp) {
  // The new content waits in a copy of the user's own, and then goes into
  // the file itself.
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
  return {};
}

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

// Once a save of the file at `target` has finished, the copies that killed
// saves of it in place left behind have no more use, unless they hold other
// bytes than the file now does.
void RemoveStagedCopies(const std::string& target) {
  SortOutStagedCopies(target, [](const std::string&, const struct stat&) {});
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

}  // namespace trovalin
