#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/FileAccess.h"
#include "platform/FileDescriptor.h"
#include "platform/FilePaths.h"
#include "platform/StagedCopies.h"
#include "platform/TemporaryFiles.h"

namespace trovalin {
namespace {

// Why a save writes the file itself rather than a new file renamed over it;
// any one of them is enough.
struct InPlaceReasons {
  // Hard links: a new file would leave the old contents under the other names.
  bool HasOtherNames = false;
  // Beside a file whose path is nearly as long as a path may be, a temporary
  // name (longer than a short last name) would pass that length.
  bool NoTemporaryNameFits = false;
  // The file may be written but its folder may not: no temporary file beside it.
  bool FolderNotWritable = false;
  // Another user's file: the new one could not be given its owner.
  bool OwnedByAnotherUser = false;
  // The new file could not have the old one's group, ACL or attributes (a
  // group the user is not in, an attribute only the superuser may set): it
  // would grant other access than the old.
  bool AccessNotCarried = false;

  bool Any() const {
    return HasOtherNames || NoTemporaryNameFits || FolderNotWritable || OwnedByAnotherUser || AccessNotCarried;
  }
};

// A file of several names (hard links) stays one file only when it is written in place.
bool HasOtherNames(const struct stat& st) { return st.st_nlink > 1; }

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

// Whether the temporary files that start with the folder and the prefix have
// a path the system accepts.
bool TemporaryPathFits(const std::string& folder, const std::string& prefix) {
  return folder.size() + prefix.size() + kRandomPart < PATH_MAX;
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

}  // namespace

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
  InPlaceReasons inPlace;
  if (::stat(target.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) return NotRegularFile(st.st_mode);
    if (const int e = WritableError(target, st)) return SystemFailure(e);
    replacing_ = true;
    inPlace.HasOtherNames = HasOtherNames(st);
    if (start == Start::OldContents) {
      if (FileFailure f = ReadRegularFile(target, old)) return f;
    }
  }

  const std::string folder = DirectoryOf(target);
  const std::string name = target.substr(folder.size());
  const std::string prefix = TemporaryPrefix(name, NameMaxOf(folder));
  RemoveLeftTemporaries(folder, prefix);
  inPlace.NoTemporaryNameFits = !TemporaryPathFits(folder, prefix);
  int fd = -1;
  std::string temp;
  if (!inPlace.Any()) {
    const int e =
        replacing_ ? MakeTemporary(folder + prefix, fd, temp) : MakeNewFileTemporary(folder + prefix, fd, temp);
    if (e == 0 && replacing_) {
      inPlace.OwnedByAnotherUser = OwnedByAnotherUser(st);
      inPlace.AccessNotCarried = !inPlace.OwnedByAnotherUser && !TakeOverAccess(fd, target, st);
      if (inPlace.Any()) {
        ::unlink(temp.c_str());
        ::close(fd);
        fd = -1;
        temp.clear();
      }
    } else if ((e == EACCES || e == EPERM) && replacing_) {
      inPlace.FolderNotWritable = true;
    } else if (e != 0) {
      FileFailure f = SystemFailure(e);
      if (e == EACCES || e == EPERM) {
        const std::string shown = folder.size() > 1 ? folder.substr(0, folder.size() - 1) : FolderName(folder);
        f.Text += ": the folder " + shown + " may not be written to";
      }
      return f;
    }
  }
  if (inPlace.Any()) {
    if (FileFailure f = StartStagedCopy(target, fd, temp)) return f;
  }
  fd_ = fd;
  target_ = target;
  temp_ = temp;
  inPlace_ = inPlace.Any();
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

FileFailure ReplaceFileContents(const std::string& path, std::span<const uint8_t> bytes) {
  AtomicFile file;
  if (FileFailure f = file.Open(path)) return f;
  file.Write(bytes);
  return file.Commit();
}

}  // namespace trovalin
