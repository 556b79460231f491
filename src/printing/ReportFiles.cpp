#include "printing/ReportFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/CheckedMath.h"
#include "platform/Cp1252.h"

namespace trovalin {
namespace fs = std::filesystem;

PrintServiceState& PrintServices() {
  static PrintServiceState state;
  return state;
}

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

namespace {

[[noreturn]] void ThrowFileError(int errnoValue) {
  throw PlatformError(FileErrorNumber(errnoValue), std::strerror(errnoValue));
}

// The file a replacement really lands on: a link is followed, so replacing a
// linked report keeps the link.
std::string ReplacedFile(const std::string& path) {
  std::error_code ec;
  if (fs::is_symlink(fs::symlink_status(path, ec))) {
    fs::path target = fs::canonical(path, ec);
    if (!ec) return target.string();
  }
  return path;
}

// A new temporary file beside `target`, with the permissions the target has (or
// a new file would get), open for binary writing.
std::FILE* CreateTempBeside(const std::string& target, std::string& tempPath) {
  fs::path p(target);
  fs::path dir = p.parent_path();
  if (dir.empty()) dir = ".";
  std::string pattern = (dir / ("." + p.filename().string() + ".XXXXXX")).string();
  const int fd = mkstemp(pattern.data());
  if (fd < 0) ThrowFileError(errno);
  struct stat st {};
  mode_t mode;
  if (::stat(target.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  (void)::fchmod(fd, mode);
  std::FILE* f = ::fdopen(fd, "wb");
  if (f == nullptr) {
    const int e = errno;
    ::close(fd);
    ::unlink(pattern.c_str());
    ThrowFileError(e);
  }
  tempPath = pattern;
  return f;
}

// Flushes, closes and renames the temporary file over the target; on any
// failure the temporary file is removed and the target left as it was.
void CommitTemp(std::FILE* f, const std::string& tempPath, const std::string& target, int pendingErrno) {
  int e = pendingErrno;
  if (std::fflush(f) != 0 && e == 0) e = errno;
  if (e == 0 && std::ferror(f)) e = EIO;
  if (e == 0 && ::fsync(::fileno(f)) != 0 && errno != EINVAL && errno != EROFS) e = errno;
  if (std::fclose(f) != 0 && e == 0) e = errno;
  if (e == 0 && std::rename(tempPath.c_str(), target.c_str()) != 0) e = errno;
  if (e != 0) {
    ::unlink(tempPath.c_str());
    ThrowFileError(e);
  }
}

}  // namespace

bool ReportFileExists(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  const fs::file_status st = fs::symlink_status(path, ec);
  return !ec && fs::exists(st);
}

void ReplaceFileContents(const std::string& path, std::string_view bytes) {
  const std::string target = ReplacedFile(path);
  std::string tempPath;
  std::FILE* f = CreateTempBeside(target, tempPath);
  int e = 0;
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) e = errno ? errno : EIO;
  CommitTemp(f, tempPath, target, e);
}

TextReportFile::~TextReportFile() { Discard(); }

void TextReportFile::Open(const std::string& path, OverwriteAnswer mode) {
  Discard();
  path_ = path;
  target_ = ReplacedFile(path);
  std::string old;
  if (mode == kAppendToFile && ReportFileExists(target_)) {
    std::FILE* in = std::fopen(target_.c_str(), "rb");
    if (in == nullptr) ThrowFileError(errno);
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, in)) > 0) old.append(buf, n);
    const bool bad = std::ferror(in) != 0;
    const int e = errno;
    std::fclose(in);
    if (bad) ThrowFileError(e ? e : EIO);
  }
  temp_ = CreateTempBeside(target_, tempPath_);
  failed_ = false;
  errno_ = 0;
  if (mode == kAppendToFile) {
    // The old text stays as it was; three empty lines part it from the new one.
    old += "\r\n\r\n\r\n";
    if (std::fwrite(old.data(), 1, old.size(), temp_) != old.size()) {
      failed_ = true;
      errno_ = errno ? errno : EIO;
    }
  }
}

void TextReportFile::Write(std::string_view text) {
  if (temp_ == nullptr) throw PlatformError(52, "Bad file name or number");
  if (failed_ || text.empty()) return;
  const std::string bytes = Utf8ToCp1252(text);
  if (std::fwrite(bytes.data(), 1, bytes.size(), temp_) != bytes.size()) {
    failed_ = true;
    errno_ = errno ? errno : EIO;
  }
}

void TextReportFile::WriteLine(std::string_view text) {
  Write(text);
  Write("\r\n");
}

void TextReportFile::Close() {
  if (temp_ == nullptr) return;
  std::FILE* f = temp_;
  temp_ = nullptr;
  CommitTemp(f, tempPath_, target_, failed_ ? errno_ : 0);
}

void TextReportFile::Discard() {
  if (temp_ == nullptr) return;
  std::fclose(temp_);
  temp_ = nullptr;
  ::unlink(tempPath_.c_str());
}

bool OpenTextReportFileAt(const std::string& path, int16_t choice, TextReportFile& file) {
  // Only the two answers that ask for a file open one; anything else leaves the
  // existing file alone.
  if (choice != kAppendToFile && choice != kOverwriteFile) return false;
  file.Open(path, static_cast<OverwriteAnswer>(choice));
  return true;
}

}  // namespace trovalin
