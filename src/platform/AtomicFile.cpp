#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/FileDescriptor.h"

namespace trovalin {
namespace {

// The directory of a file in the file system, for the temporary file beside it.
std::string DirectoryOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// 0, or the errno of the write that failed.
int WriteAll(int fd, std::span<const uint8_t> bytes) {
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

// Whether the existing file may be written, asked the way a direct write
// would: opening it for writing (without truncating, so nothing changes).
int WritableError(const std::string& target) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return errno;
  ::close(fd);
  return 0;
}

// Writes `bytes` to the new temporary file `fd` with `mode` and renames it
// over `target`; 0 or the errno of the failure.
int FillAndRename(FileDescriptor& fd, mode_t mode, std::span<const uint8_t> bytes, const std::string& temp,
                  const std::string& target) {
  if (::fchmod(fd.Get(), mode) != 0) return errno;
  if (const int e = WriteAll(fd.Get(), bytes)) return e;
  if (::fsync(fd.Get()) != 0) return errno;
  if (::close(fd.Release()) != 0) return errno;
  if (::rename(temp.c_str(), target.c_str()) != 0) return errno;
  return 0;
}

}  // namespace

void ReportFileSizeLimitAsError() {
  static std::once_flag once;
  std::call_once(once, [] { std::signal(SIGXFSZ, SIG_IGN); });
}

int ReplaceFileContents(const std::string& path, std::span<const uint8_t> bytes) {
  if (path.empty()) return ENOENT;
  ReportFileSizeLimitAsError();
  // Through a symbolic link the file it points to is replaced, not the link.
  std::string target = path;
  char resolved[PATH_MAX];
  struct stat linkStat {};
  if (::lstat(path.c_str(), &linkStat) == 0 && S_ISLNK(linkStat.st_mode) &&
      ::realpath(path.c_str(), resolved) != nullptr)
    target = resolved;

  mode_t mode = 0;
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0) {
    if (!S_ISREG(old.st_mode)) return EISDIR;
    if (const int e = WritableError(target)) return e;
    mode = old.st_mode & 07777;
  } else {
    // mkstemp makes the file private; a new file gets the usual permissions.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }

  const std::string folder = DirectoryOf(target);
  std::string temp = folder + ".~" + target.substr(folder.size()) + ".XXXXXX";
  std::vector<char> name(temp.begin(), temp.end());
  name.push_back('\0');
  FileDescriptor fd(::mkstemp(name.data()));
  if (fd.Get() < 0) return errno;
  temp = name.data();
  const int e = FillAndRename(fd, mode, bytes, temp, target);
  if (e != 0) ::unlink(temp.c_str());
  return e;
}

}  // namespace trovalin
