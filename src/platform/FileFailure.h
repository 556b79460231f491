#pragma once
// Why a file could not be read or written, in the words the user is told and
// with the number the program reports for it; and the one process-wide
// setting that makes a file-size limit a failure of the write rather than the
// end of the program. Not how files are written (AtomicFile) nor read.
#include <string>

#include "platform/CheckedMath.h"

namespace trovalin {

// Why a file could not be written: the errno and the text the user is told
// (the system's message, or what kind of file stands where a file was meant).
struct FileFailure {
  int Errno = 0;
  std::string Text;
  explicit operator bool() const { return Errno != 0; }
};

// The failure of the system's errno, with the system's message.
FileFailure SystemFailure(int errnoValue);

// What stands where a regular file was meant (st_mode of stat), in the words
// the user is told: a folder has the system's own, a named pipe its name.
FileFailure NotRegularFile(unsigned mode);

// The number the program reports for a file error (" -- Error Code "): 53
// not found, 61 disk full, 70 permission denied, 75 access error, 76 path
// not found, 57 device I/O error.
int FileErrorNumber(int errnoValue);
// Throws the failure as a PlatformError with that number and its text.
[[noreturn]] void ThrowFileFailure(const FileFailure& failure);

// A file that could not be written, for the windows to tell as what it is:
// an expected event with the file's name and the system's reason, not a
// fault of the program. Its number is that of FileErrorNumber.
class FileWriteError : public PlatformError {
 public:
  FileWriteError(std::string path, FileFailure failure);
  const std::string& Path() const { return path_; }
  const std::string& Reason() const { return failure_.Text; }
  int Errno() const { return failure_.Errno; }

 private:
  std::string path_;
  FileFailure failure_;
};
[[noreturn]] void ThrowFileWriteError(const std::string& path, const FileFailure& failure);

// Makes writing past the process's file-size limit fail with EFBIG instead
// of ending the program by signal. AtomicFile does it itself; start-up
// calls it for every other writer.
void ReportFileSizeLimitAsError();

}  // namespace trovalin
