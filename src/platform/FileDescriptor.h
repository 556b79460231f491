#pragma once
// An open file descriptor that closes itself, and the reads and writes of
// whole contents through a descriptor that every file writer and reader
// here shares (retrying what a signal interrupts). Not where files go or
// what their failures are told as (FileFailure).
#include <sys/types.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace trovalin {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int Get() const { return fd_; }
  // Hands the descriptor over (to be closed by hand, where its error matters).
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

// The whole content of an open file, read from its start (at any offset it
// stands at), appended to `bytes`. 0 or the errno of the failure.
int ReadWholeFile(int fd, std::vector<uint8_t>& bytes);
// Writes all the bytes at the file's offset. 0 or the errno of the failure.
int WriteWhole(int fd, std::span<const uint8_t> bytes);
// Writes all `size` bytes at the offset `at`, leaving the file's offset as it
// is. 0 or the errno of the write that failed.
int WriteAllAt(int fd, const uint8_t* data, std::size_t size, off_t at);

}  // namespace trovalin
