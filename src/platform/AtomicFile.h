#pragma once
// Replacing a file's whole contents so that no failure can leave it half
// written: every file the program writes (flumes, settings, text reports,
// pictures, PDF printouts) is saved this way, with the same refusals.
//
//   AtomicFile file;
//   if (FileFailure f = file.Open(path)) return f;      // refused: the old file is untouched
//   file.Write(bytes);
//   if (FileFailure f = file.Commit()) return f;        // failed: the old file is untouched
//
// Not here: the words of its failures (FileFailure), the carrying over of
// the old file's access (FileAccess), the copies a save in place stages
// (StagedCopies) and the temporary files' names and locks (TemporaryFiles).
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/FileFailure.h"

namespace trovalin {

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

}  // namespace trovalin
