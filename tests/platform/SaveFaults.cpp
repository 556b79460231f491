#include "platform/SaveFaults.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

// Every flush of this test program passes here, so that a test can see which
// files and folders a save flushed, and when.
std::function<void(int fd)>& FlushWatcher() {
  static std::function<void(int fd)> watcher;
  return watcher;
}

extern "C" int fsync(int fd) {
  if (FlushWatcher()) FlushWatcher()(fd);
  return static_cast<int>(::syscall(SYS_fsync, fd));
}

// Positioned writes pass here too: a test may make one of them fail as a
// failing disk would (an errno), or write only half of what it was given.
std::function<int(int fd)>& WriteFault() {
  static std::function<int(int fd)> fault;
  return fault;
}

extern "C" ssize_t pwrite(int fd, const void* data, size_t size, off_t at) {
  const int fault = WriteFault() ? WriteFault()(fd) : 0;
  if (fault > 0) {
    errno = fault;
    return -1;
  }
  if (fault == kWriteHalf) size = (size + 1) / 2;
  return static_cast<ssize_t>(::syscall(SYS_pwrite64, fd, data, size, at));
}

// Renames and waiting locks pass here too: a test may stop a save (in a
// child process) just before one, to run another save meanwhile.
std::function<void(const char* from)>& BeforeRename() {
  static std::function<void(const char* from)> hook;
  return hook;
}
std::function<void(int fd)>& BeforeWaitingLock() {
  static std::function<void(int fd)> hook;
  return hook;
}

extern "C" int rename(const char* from, const char* to) {
  if (BeforeRename()) BeforeRename()(from);
  return static_cast<int>(::syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, 0));
}

extern "C" int flock(int fd, int operation) {
  if (BeforeWaitingLock() && (operation & LOCK_NB) == 0) BeforeWaitingLock()(fd);
  return static_cast<int>(::syscall(SYS_flock, fd, operation));
}

// So do plain writes (a staged copy is written so).
std::function<int(int fd)>& PlainWriteFault() {
  static std::function<int(int fd)> fault;
  return fault;
}

extern "C" ssize_t write(int fd, const void* data, size_t size) {
  if (const int fault = PlainWriteFault() ? PlainWriteFault()(fd) : 0) {
    errno = fault;
    return -1;
  }
  return static_cast<ssize_t>(::syscall(SYS_write, fd, data, size));
}

// And changes of mode and owner, which a test may answer as a volume that
// keeps neither does (a FAT volume through FUSE: ENOSYS).
int& AccessFault() {
  static int fault = 0;
  return fault;
}

extern "C" int fchmod(int fd, mode_t mode) {
  if (AccessFault() != 0) {
    errno = AccessFault();
    return -1;
  }
  return static_cast<int>(::syscall(SYS_fchmod, fd, mode));
}

extern "C" int fchown(int fd, uid_t uid, gid_t gid) {
  if (AccessFault() != 0) {
    errno = AccessFault();
    return -1;
  }
  return static_cast<int>(::syscall(SYS_fchown, fd, uid, gid));
}
