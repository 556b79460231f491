#include "platform/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>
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

// The start of the names of the temporary files of a target.
std::string TemporaryPrefix(const std::string& target) {
  const std::string folder = DirectoryOf(target);
  return ".~" + target.substr(folder.size()) + ".";
}

// 0, or the errno of the write that failed.
int WriteAll(int fd, const uint8_t* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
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
// would: opening it for writing (without truncating, so nothing changes).
int WritableError(const std::string& target) {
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

// Every save holds a lock on its temporary file until it is renamed or
// removed; a temporary file of the target that nobody holds was left by a
// save that was killed, and goes.
void RemoveLeftTemporaries(const std::string& target) {
  std::string folder = DirectoryOf(target);
  const std::string prefix = TemporaryPrefix(target);
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name.size() != prefix.size() + kRandomPart || name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string path = folder + name;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY));
    if (fd.Get() < 0 || ::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) continue;
    ::unlink(path.c_str());
  }
  ::closedir(dir);
}

}  // namespace

FileFailure SystemFailure(int errnoValue) { return {errnoValue, std::strerror(errnoValue)}; }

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
  std::string target = path;
  char resolved[PATH_MAX];
  struct stat linkStat {};
  if (::lstat(path.c_str(), &linkStat) == 0 && S_ISLNK(linkStat.st_mode) &&
      ::realpath(path.c_str(), resolved) != nullptr)
    target = resolved;

  std::vector<uint8_t> old;
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) return NotRegularFile(st.st_mode);
    if (const int e = WritableError(target)) return SystemFailure(e);
    mode_ = st.st_mode & 07777;
    if (start == Start::OldContents) {
      if (FileFailure f = ReadRegularFile(target, old)) return f;
    }
  } else {
    // mkstemp makes the file private; a new file gets the usual permissions.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode_ = 0666 & ~mask;
  }

  RemoveLeftTemporaries(target);
  const std::string pattern = DirectoryOf(target) + TemporaryPrefix(target) + std::string(kRandomPart, 'X');
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return SystemFailure(errno);
  // Held until the file is renamed or removed: a lock nobody holds marks a
  // file left by a killed save.
  (void)::flock(fd, LOCK_EX);
  fd_ = fd;
  target_ = target;
  temp_ = name.data();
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
  pendingErrno_ = WriteAll(fd_, bytes.data(), bytes.size());
}

void AtomicFile::Write(std::string_view text) {
  Write(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

FileFailure AtomicFile::Commit() {
  if (fd_ < 0) return SystemFailure(EBADF);
  int e = pendingErrno_;
  if (e == 0 && ::fchmod(fd_, mode_) != 0) e = errno;
  if (e == 0 && ::fsync(fd_) != 0) e = errno;
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && e == 0) e = errno;
  if (e == 0 && ::rename(temp_.c_str(), target_.c_str()) != 0) e = errno;
  if (e != 0) ::unlink(temp_.c_str());
  temp_.clear();
  return e != 0 ? SystemFailure(e) : FileFailure{};
}

void AtomicFile::Discard() {
  if (fd_ < 0) return;
  ::unlink(temp_.c_str());
  ::close(fd_);
  fd_ = -1;
  temp_.clear();
}

FileFailure ReplaceFileContents(const std::string& path, std::span<const uint8_t> bytes) {
  AtomicFile file;
  if (FileFailure f = file.Open(path)) return f;
  file.Write(bytes);
  return file.Commit();
}

}  // namespace trovalin
