#include "model/FlumeFileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>

#include "model/AppState.h"
#include "model/ChangeDetection.h"
#include "model/Document.h"
#include "model/FlumeFile.h"
#include "model/PathText.h"
#include "model/Units.h"
#include "platform/AtomicFile.h"
#include "platform/FileDescriptor.h"
#include "platform/StagedCopies.h"
#include "platform/ShellText.h"

namespace trovalin {
namespace {

// No flume file comes near this: it would hold millions of measured points.
constexpr off_t kLargestFlumeFile = 64 * 1024 * 1024;

int ErrorNumberOfErrno(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return FileErrNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
      return FileErrPermissionDenied;
    default:
      return FileErrAccess;
  }
}

[[noreturn]] void ThrowSystemError(int err) { throw FlumeFileError(ErrorNumberOfErrno(err), std::strerror(err)); }

// What stands under a path to be loaded: nothing, a regular file, something
// else (a folder, a named pipe, a device), or what cannot be told (the reading
// then reports why).
enum class PathKind { Missing, RegularFile, NotAFile, Unknown };
PathKind KindOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0)
    return errno == ENOENT || errno == ENOTDIR ? PathKind::Missing : PathKind::Unknown;
  return S_ISREG(st.st_mode) ? PathKind::RegularFile : PathKind::NotAFile;
}

std::string NotAFlumeFileMessage(const std::string& path) { return path + " is not a valid Trovalin (*.Flm) file."; }

void ShowLoadError(UserInterface& ui, const std::string& path, int number, const std::string& reason) {
  ui.HideStatus();
  ui.Message("error # " + std::to_string(number) + "  " + reason, "", MessageIcon::None, MessageButtons::Ok);
  ui.Message("An error occurred while attempting to load " + path +
                 ".  The file does not appear to be a valid Trovalin (*.Flm) file.",
             "", MessageIcon::Information, MessageButtons::Ok);
}

}  // namespace

std::vector<uint8_t> ReadFileBytes(const std::string& path, FileIdentity* identity) {
  // Without blocking: a named pipe would wait for a writer before it could be refused.
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.Get() < 0) ThrowSystemError(errno);
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0) ThrowSystemError(errno);
  if (!S_ISREG(st.st_mode)) {
    const FileFailure f = NotRegularFile(st.st_mode);
    throw FlumeFileError(ErrorNumberOfErrno(f.Errno), f.Text);
  }
  if (st.st_size > kLargestFlumeFile)
    throw FlumeFileError(FileErrOutOfMemory,
                         "File is too large to be a flume file (" + std::to_string(st.st_size) + " bytes)");
  std::vector<uint8_t> bytes;
  bytes.reserve(static_cast<std::size_t>(st.st_size));
  uint8_t buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowSystemError(errno);
    }
    if (n == 0) break;
    if (bytes.size() + static_cast<std::size_t>(n) > static_cast<std::size_t>(kLargestFlumeFile))
      throw FlumeFileError(FileErrOutOfMemory, "File is too large to be a flume file");
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  if (identity != nullptr) {
    if (::fstat(fd.Get(), &st) != 0) ThrowSystemError(errno);
    *identity = IdentityOf(st);
  }
  return bytes;
}

void ReplaceFileAtomically(const std::string& path, std::span<const uint8_t> bytes) {
  if (const FileFailure f = ReplaceFileContents(path, bytes)) throw FlumeFileError(ErrorNumberOfErrno(f.Errno), f.Text);
}

bool FlumeFileChangedOnDisk(const FlumeDocument& doc) {
  if (doc.FlumeUntitled || !doc.FileOnDisk) return false;
  const std::optional<FileIdentity> now = IdentityOf(doc.CurrentFlumePath);
  return now && !(*now == *doc.FileOnDisk);
}

std::string ChangedOnDiskQuestion(const std::string& path) {
  return "The file " + path +
         " has been changed by another program since Trovalin opened or last saved it.  Do you want to write over "
         "that version with the flume as it is here?";
}

std::string FlumeWindowCaption(const FlumeRecord& flume) {
  return std::string("Trovalin") + "32" + " - " + flume.FlumeName.Trimmed();
}

std::string StagedCopyQuestion(const std::string& path, const StagedCopy& copy, bool afterSave) {
  std::tm local{};
  localtime_r(&copy.Time, &local);
  char written[128];
  const std::size_t n = std::strftime(written, sizeof written, "%x %X", &local);
  const std::string where = copy.Path + ", written " + std::string(written, n);
  if (afterSave)
    return "An earlier save of " + path + " was cut short, and the whole flume it was saving is still kept in " +
           where + ".  Do you want to open that copy?";
  return "A save of " + path + " was cut short, so the file may be incomplete.  The whole flume it was saving is kept in " +
         where + ".  Do you want to open that copy?";
}

std::optional<std::string> OfferStagedCopy(const std::string& path, bool afterSave, UserInterface& ui) {
  const std::vector<StagedCopy> copies = StagedCopiesOf(path);
  if (copies.empty()) return std::nullopt;
  ui.HideStatus();
  if (ui.Message(StagedCopyQuestion(path, copies.front(), afterSave), "", MessageIcon::Exclamation,
                 MessageButtons::YesNo) != MessageAnswer::Yes)
    return std::nullopt;
  return copies.front().Path;
}

FlumeLoadResult LoadFlumeFile(const std::string& named, TailwaterDepthFunction depth, UserInterface& ui,
                              const std::string& contentsFrom) {
  if (named.empty()) return FlumeLoadResult::Cancelled;
  // Every way to open a flume comes here: its path is held, shown, stored
  // among the recent files and written into the file in full, so it names
  // the same file from any folder the program is started in later.
  const std::string path = AbsolutePath(named);

  BusyScope busy(ui, "");
  ui.Status("Loading flume", 5);
  ui.ProcessEvents();

  const PathKind kind = KindOf(path);
  if (kind == PathKind::Missing || kind == PathKind::NotAFile) {
    ui.HideStatus();
    // A folder, a named pipe or a device is there, but is no flume file.
    ui.Message(kind == PathKind::Missing ? path + " does not exist." : NotAFlumeFileMessage(path), "",
               MessageIcon::Information, MessageButtons::Ok);
    return FlumeLoadResult::Refused;
  }

  // The file may be torn where a save in place of it was cut short.
  std::string source = contentsFrom;
  if (source.empty()) source = OfferStagedCopy(path, false, ui).value_or(path);
  const bool fromCopy = source != path;

  FlumeRecord current;
  FlumeRecord saved;
  MeasuredPointList points;
  FileIdentity identity;
  try {
    const std::vector<uint8_t> file = ReadFileBytes(source, &identity);
    // What a save writes over is the file itself, as it stands.
    if (fromCopy) identity = IdentityOf(path).value_or(FileIdentity{});
    int32_t recordLength = 0;
    int16_t version = 0;
    const int16_t result = ReadFlumeRecord(file, current, recordLength, version, depth, ui);
    if (result == kNotAFlumeFile) {
      ui.HideStatus();
      ui.Message(NotAFlumeFileMessage(source), "", MessageIcon::Information, MessageButtons::Ok);
      return FlumeLoadResult::Refused;
    }
    current.FlumeName = AbbreviatePath(path, 60);
    // The saved copy is the file as it stands, before the depths are recomputed.
    saved = current;
    points = ReadMeasuredPoints(file, version, recordLength, current);
    // Only a file read to its end was loaded: a damaged one is told as damaged alone.
    if (result == kNewerFlumeFile) {
      ui.Message(source +
                     " was created by a newer version of Trovalin.  The file was successfully loaded, but data "
                     "pertaining to new features are ignored.  The newest version of Trovalin is available at " +
                     App().ProductWebAddress,
                 "", MessageIcon::Information, MessageButtons::Ok);
    }
    current.TailwaterAtQmin = depth(current, current.Qmin, ui);
    current.TailwaterAtQmax = depth(current, current.Qmax, ui);
  } catch (const std::bad_alloc&) {
    ShowLoadError(ui, source, FileErrOutOfMemory, "Out of memory");
    return FlumeLoadResult::Refused;
  } catch (const std::exception& e) {
    ShowLoadError(ui, source, ErrorNumberOf(e), e.what());
    return FlumeLoadResult::Refused;
  }

  FlumeDocument& doc = Document();
  doc.CurrentFlume = current;
  doc.SavedFlume = saved;
  doc.MeasuredData = points;
  doc.SavedMeasuredData = points;
  doc.FlumeUntitled = false;
  // A flume read from a staged copy is not yet what its file holds.
  doc.FlumeModified = fromCopy;
  DisplayUnits& units = Units();
  units.LengthUnit = current.LengthUnitCode;
  units.VelocityUnit = current.VelocityUnitCode;
  units.DischargeUnit = current.DischargeUnitCode;
  SetUnitFactors(units.LengthUnit, units.VelocityUnit, units.DischargeUnit);
  ui.HideStatus();
  doc.DescriptionWarningShown = false;
  doc.CurrentFlumePath = path;
  doc.FileOnDisk = identity;
  App().LastFolder = ExtractDirectory(path);
  return FlumeLoadResult::Loaded;
}

bool WriteFlumeFile(std::string& errorText, UserInterface& ui) {
  FlumeDocument& doc = Document();
  errorText.clear();
  CheckFlumeChanged(doc.CurrentFlume, doc.SavedFlume, doc.MeasuredData, doc.SavedMeasuredData);
  doc.CurrentFlume.FlumeName = AbbreviatePath(doc.CurrentFlumePath, 60);
  doc.CurrentFlume.RecordLength = kFlumeRecordLength;

  try {
    const std::vector<uint8_t> bytes = EncodeFlumeFile(doc.CurrentFlume, doc.MeasuredData);
    ReplaceFileAtomically(doc.CurrentFlumePath, bytes);
  } catch (const std::exception& e) {
    errorText = e.what();
    return false;
  }

  doc.FileOnDisk = IdentityOf(doc.CurrentFlumePath);
  // The saved copies are what was written, taken before the status window
  // lets events run: a value a box commits while it stands is not in the
  // file, so the flume must stay changed and Close must still ask.
  doc.FlumeModified = false;
  if (doc.MeasuredData.Count() == 0) doc.MeasuredData = EmptyMeasuredData();
  doc.SavedFlume = doc.CurrentFlume;
  doc.SavedMeasuredData = doc.MeasuredData;
  ui.StatusModal("Flume Saved", 0.5);
  return true;
}

}  // namespace trovalin
