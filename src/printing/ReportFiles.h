#pragma once
// Text files of the "Print to Disk" commands. A file is never changed in
// place: the new content goes through the atomic writer, which replaces the old
// file only when everything was written, so a failure keeps the old file as it
// was, and refuses what it may not write (a read-only file, a named pipe).
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/AtomicFile.h"

namespace trovalin {

// The answer of the "File Exists" dialog.
enum OverwriteAnswer : int16_t { kAppendToFile = 0, kOverwriteFile = 1, kCancelOutput = 2 };

struct PrintServiceState {
  int16_t OverwriteChoice = kOverwriteFile;
  bool OverwriteAnswered = false;
};
PrintServiceState& PrintServices();

// True when anything exists under the path, hidden files included; never fails.
bool ReportFileExists(const std::string& path);

// An open text report: UTF-8 text without a byte-order mark, lines ended by
// CR LF. Nothing reaches the named file before Close; destroying an unclosed
// file discards what was written.
class TextReportFile {
 public:
  TextReportFile() = default;
  TextReportFile(const TextReportFile&) = delete;
  TextReportFile& operator=(const TextReportFile&) = delete;

  // Opens for a new content (kOverwriteFile) or for adding to the end of the
  // existing content after three empty lines (kAppendToFile). Throws
  // FileWriteError (the file's name, the file error number and the system's
  // text) when the file is refused or the old content cannot be read.
  void Open(const std::string& path, OverwriteAnswer mode);
  bool IsOpen() const { return file_.IsOpen(); }
  const std::string& Path() const { return path_; }

  // Line ends are the caller's.
  void Write(std::string_view text);
  // The text and CR LF.
  void WriteLine(std::string_view text);
  // Puts the written text in place of the old file. Throws FileWriteError on
  // any write, flush or rename failure, leaving the old file as it was.
  void Close();
  // Drops what was written; the old file stays.
  void Discard() { file_.Discard(); }

 private:
  std::string path_;  // where the text goes on Close
  AtomicFile file_;
};

// The file part of OpenTextReportFile once the user has chosen the path and
// answered the "File Exists" dialog: false for kCancelOutput (no file is
// opened and the existing one is left alone), else the file is open.
bool OpenTextReportFileAt(const std::string& path, int16_t choice, TextReportFile& file);

}  // namespace trovalin
