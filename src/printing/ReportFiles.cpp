#include "printing/ReportFiles.h"

#include <filesystem>
#include <system_error>

#include "platform/CheckedMath.h"

namespace trovalin {
namespace fs = std::filesystem;

PrintServiceState& PrintServices() {
  static PrintServiceState state;
  return state;
}

bool ReportFileExists(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  const fs::file_status st = fs::symlink_status(path, ec);
  return !ec && fs::exists(st);
}

void TextReportFile::Open(const std::string& path, OverwriteAnswer mode) {
  Discard();
  path_ = path;
  const bool append = mode == kAppendToFile;
  if (FileFailure f = file_.Open(path, append ? AtomicFile::Start::OldContents : AtomicFile::Start::Empty)) {
    ThrowFileWriteError(path, f);
  }
  // The old text stays as it was; three empty lines part it from the new one.
  if (append) file_.Write("\r\n\r\n\r\n");
}

void TextReportFile::Write(std::string_view text) {
  if (!file_.IsOpen()) throw PlatformError(52, "Bad file name or number");
  file_.Write(text);
}

void TextReportFile::WriteLine(std::string_view text) {
  Write(text);
  Write("\r\n");
}

void TextReportFile::Close() {
  if (!file_.IsOpen()) return;
  if (FileFailure f = file_.Commit()) ThrowFileWriteError(path_, f);
}

bool OpenTextReportFileAt(const std::string& path, int16_t choice, TextReportFile& file) {
  // Only the two answers that ask for a file open one; anything else leaves the
  // existing file alone.
  if (choice != kAppendToFile && choice != kOverwriteFile) return false;
  file.Open(path, static_cast<OverwriteAnswer>(choice));
  return true;
}

}  // namespace trovalin
