/*
 * Whole-content reads and writes through a descriptor, each retried after EINTR and each returning
 * 0 or an errno.
 */
#include "platform/FileDescriptor.h"

#include <cerrno>

namespace trovalin {

int ReadWholeFile(int fd, std::vector<uint8_t>& bytes) {
  uint8_t buffer[65536];
  // pread from offset 0 reads the whole file whatever the descriptor's offset, and leaves that
  // offset unchanged. Chunks read before a failure stay appended.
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
    // write may take fewer bytes than asked, so the rest is sent again from where it stopped.
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

// 0, or the errno of the write that failed.
int WriteAllAt(int fd, const uint8_t* data, std::size_t size, off_t at) {
  std::size_t done = 0;
  while (done < size) {
    // Each retry writes at `at` plus what is already done, so a short write carries on at the
    // right place.
    const ssize_t n = ::pwrite(fd, data + done, size - done, at + static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace trovalin
