/*
 * Turns errno values into the failures the user is told about and the error numbers the program
 * reports. SystemFailure and NotRegularFile build a FileFailure, and ThrowFileFailure and
 * FileWriteError carry it as a PlatformError whose number comes from FileErrorNumber.
 */
#include "platform/FileFailure.h"

#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>
#include <utility>

namespace trovalin {

FileFailure SystemFailure(int errnoValue) { return {errnoValue, std::strerror(errnoValue)}; }

FileFailure NotRegularFile(unsigned mode) {
  if (S_ISDIR(mode)) return SystemFailure(EISDIR);
  const char* what = S_ISFIFO(mode)                    ? "Is a named pipe (FIFO), not a regular file"
                     : S_ISSOCK(mode)                  ? "Is a socket, not a regular file"
                     : S_ISCHR(mode) || S_ISBLK(mode) ? "Is a device, not a regular file"
                                                       : "Not a regular file";
  // Every non-regular kind except a folder gets EINVAL, with its own text.
  return {EINVAL, what};
}

// EROFS gives 70, and any errno not listed, such as EBADF, gives 75.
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
  // Done only once per process, however many writers call it. With SIGXFSZ ignored, a write past
  // the limit fails with EFBIG instead.
  std::call_once(once, [] { std::signal(SIGXFSZ, SIG_IGN); });
}

}  // namespace trovalin
