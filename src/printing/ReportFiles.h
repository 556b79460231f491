#pragma once
// Text files of the "Print to Disk" commands and other whole-file outputs. A
// file is never changed in place: the new content goes to a temporary file in
// the same folder, which replaces the old file only when everything was written,
// so a failure keeps the old file as it was.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace trovalin {

// The answer of the "File Exists" dialog.
enum OverwriteAnswer : int16_t { kAppendToFile = 0, kOverwriteFile = 1, kCancelOutput = 2 };

struct PrintServiceState {
  int16_t OverwriteChoice = kOverwriteFile;
  bool OverwriteAnswered = false;
};
PrintServiceState& PrintServices();

// A file error with the number the program reports (" -- Error Code ") and the
// system's text: 53 not found, 61 disk full, 70 permission denied, 75 access
// error, 76 path not found.
int FileErrorNumber(int errnoValue);

// True when anything exists under the path, hidden files included; never fails.
bool ReportFileExists(const std::string& path);

// Replaces (or creates) the file with the bytes. Throws PlatformError with the
// file error number and the system's text; the old file is then untouched.
void ReplaceFileContents(const std::string& path, std::string_view bytes);

// An open text report: plain 8-bit text (Windows-1252), lines ended by CR LF.
// Nothing reaches the named file before Close; destroying an unclosed file
// discards what was written.
class TextReportFile {
 public:
  TextReportFile() = default;
  ~TextReportFile();
  TextReportFile(const TextReportFile&) = delete;
  TextReportFile& operator=(const TextReportFile&) = delete;

  // Opens for a new content (kOverwriteFile) or for adding to the end of the
  // existing content after three empty lines (kAppendToFile). Throws
  // PlatformError when the temporary file cannot be made or the old content read.
  void Open(const std::string& path, OverwriteAnswer mode);
  bool IsOpen() const { return temp_ != nullptr; }
  const std::string& Path() const { return path_; }

  // UTF-8 text in, Windows-1252 bytes out; line ends are the caller's.
  void Write(std::string_view text);
  // The text and CR LF.
  void WriteLine(std::string_view text);
  // Puts the written text in place of the old file. Throws PlatformError on any
  // write, flush or rename failure, leaving the old file as it was.
  void Close();
  // Drops what was written; the old file stays.
  void Discard();

 private:
  std::string path_;     // where the text goes on Close
  std::string target_;   // the file really replaced (a link's target)
  std::string tempPath_;
  std::FILE* temp_ = nullptr;
  bool failed_ = false;
  int errno_ = 0;
};

// The file part of OpenTextReportFile once the user has chosen the path and
// answered the "File Exists" dialog: false for kCancelOutput (no file is
// opened and the existing one is left alone), else the file is open.
bool OpenTextReportFileAt(const std::string& path, int16_t choice, TextReportFile& file);

}  // namespace trovalin
