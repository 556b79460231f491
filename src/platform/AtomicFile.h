#pragma once
// Replacing a file's whole contents so that no failure can leave it half
// written: every file the program writes (flumes, settings, text reports,
// pictures, PDF printouts) is saved this way, with the same refusals.
//
//   AtomicFile file;
//   if (FileFailure f = file.Open(path)) return f;      // refused: the old file is untouched
//   file.Write(bytes);
//   if (FileFailure f = file.Commit()) return f;        // failed: the old file is untouched
#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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

// A new content for one file. It goes to a temporary file in the same folder,
// flushed to disk and renamed over the old file on Commit, and the folder is
// flushed after the rename, so the old file stays as it was until then and
// after any failure, and a save that was reported done stays done. Through a
// symbolic link the file it points to is replaced, not the link; a link to a
// file not there yet stays a link too, and the file is made where it points
// (as writing through the link would make it). The new file gets the old
// one's owner, group, mode, access ACL and extended attributes; a new file
// gets what a file made there gets (as cp makes it): the access of the
// folder's default ACL where it has one, the user's usual permissions (umask)
// otherwise. A volume that keeps no owners or modes at all (a FAT volume
// through FUSE) has none to give, and is saved by the rename all the same.
//
// The file is written in place instead where a new file cannot stand for it:
// in a folder the user may not write (no temporary file can be made beside
// it), where the new file could not have all of the old one's owner, group,
// ACL and attributes (another user's file, a group the user is not in, an
// attribute only the superuser may set: it would grant other access than the
// old), where the file has more than one name (hard links, which would keep
// the old contents), and where a temporary name beside it would make a path
// longer than the system allows (a path nearly that long with a short name;
// such a file is also made in place). The new content then waits in a copy in
// the user's own folder ($XDG_STATE_HOME/Trovalin/, by default
// ~/.local/state/Trovalin/), named for the file itself (its volume, inode and
// birth time) and for its full path, so that each of the file's names finds
// it, and a save by any of them removes it. The copy is written
// under a temporary name, flushed and only then given its own name, before
// the file's first byte changes: a copy under its own name is always whole.
// The file's space is reserved before any of its bytes change, and a write
// that fails part-way puts the old bytes back. Two saves in place of one file
// take turns (a lock on the file), so their bytes never mix. A failure to
// make or write the copy (a full disk under that folder) names the folder and
// says that the file is untouched. The copy goes once the save has finished.
// Where the file may have been left incomplete (it holds neither its old
// bytes nor the new ones, the program was killed), the copy stays as the only
// whole one (a failure names it; StagedCopiesOf finds it) until the file
// holds exactly its bytes: no save of other content removes it.
//
// Refused before anything is written: a file that may not be written (as
// writing it directly would be refused, though its folder would allow the
// rename; a file without any write permission is refused to the superuser
// too), and anything that is not a regular file (a folder, a named pipe, a
// device). A save holds a lock on its temporary file (and staged copy) until
// it has been renamed into place or removed; temporary files and unfinished
// copies that an earlier save of the same file left behind when it was
// killed, which nobody holds, are removed, so two programs saving one file
// at once both succeed (the later rename wins).
class AtomicFile {
 public:
  enum class Start { Empty, OldContents };

  AtomicFile() = default;
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Begins the new content, empty or with the old file's bytes (a missing
  // file has none).
  FileFailure Open(const std::string& path, Start start = Start::Empty);
  bool IsOpen() const { return fd_ >= 0; }
  // The file that Commit replaces (a link's target).
  const std::string& Target() const { return target_; }
  // The temporary file, for a writer that must be given a file name; it may
  // write there itself, before Commit.
  const std::string& TemporaryPath() const { return temp_; }
  int Descriptor() const { return fd_; }
  // Whether Commit writes the old file in place (see above for when).
  bool WritesInPlace() const { return inPlace_; }

  // Adds bytes at the end; a failure is kept and returned by Commit.
  void Write(std::span<const uint8_t> bytes);
  void Write(std::string_view text);
  // Puts the new content in place of the old file.
  FileFailure Commit();
  // Drops the new content; the old file stays.
  void Discard();

 private:
  FileFailure CommitByRename();
  FileFailure CommitInPlace();

  std::string target_;
  std::string temp_;
  int fd_ = -1;
  bool replacing_ = false;  // an old file stands there; the new one has its access
  bool inPlace_ = false;
  int pendingErrno_ = 0;
};

// Replaces (or creates) the file with the bytes, as AtomicFile does. A
// file-size limit gives EFBIG rather than ending the program.
FileFailure ReplaceFileContents(const std::string& path, std::span<const uint8_t> bytes);

// A copy that a save in place left in the staging folder: the whole new
// content of a save that was cut short (killed, or failed where the old bytes
// could not be put back), while the file itself may hold other bytes or be
// incomplete.
struct StagedCopy {
  std::string Path;
  std::time_t Time = 0;  // when it was written
};
// The copies left for the file at `path`, by whichever of its names it is
// given (a hard link, a path through linked folders, a relative path; through
// a symbolic link, for the file it points to), the newest first. A copy that holds exactly the file's
// bytes is no longer needed and goes on the way; the copy of a save still in
// progress is not one of them.
std::vector<StagedCopy> StagedCopiesOf(const std::string& path);

// The whole content of an open file, read from its start (at any offset it
// stands at), appended to `bytes`. 0 or the errno of the failure.
int ReadWholeFile(int fd, std::vector<uint8_t>& bytes);
// Writes all the bytes at the file's offset. 0 or the errno of the failure.
int WriteWhole(int fd, std::span<const uint8_t> bytes);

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
