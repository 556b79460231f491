#pragma once
// Opening and saving the flume document: moving a flume file into Document()
// and the open flume back to its file, with the messages, status texts and
// busy indicator on the host. The byte layout itself is FlumeFile.h's.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/Document.h"
#include "model/FlumeFile.h"
#include "model/FlumeRecord.h"
#include "platform/FileIdentity.h"
#include "platform/UserInterface.h"

namespace trovalin {

struct StagedCopy;  // platform/StagedCopies.h

enum class FlumeLoadResult {
  Loaded,     // the file is the open flume now
  Refused,    // missing, not a flume file or damaged; the user was told, Document() is as it was
  Cancelled,  // no path was given (the file chooser was cancelled); nothing shown, nothing changed
};

// Makes the file at `path` the open flume; the tailwater depths are
// recomputed with `depth` (the program passes ComputeTailwaterDepth). Shows the busy indicator and
// "Loading flume" (5 s) while it reads, and on the host every message of a
// refusal: path + " does not exist.", path + " is not a valid Trovalin (*.Flm)
// file.", or for a damaged file "error # " + number + two blanks + the reason,
// then "An error occurred while attempting to load " + path + ".  The file
// does not appear to be a valid Trovalin (*.Flm) file.". A file of a newer
// version loads with a message that names App().ProductWebAddress, shown once
// the whole file has been read (a damaged one gets only the two above).
//
// The whole file is decoded into temporaries first; only a complete success
// replaces CurrentFlume, SavedFlume (taken before the tailwater depths are
// recomputed, so a file whose stored depths are stale counts as changed),
// MeasuredData, SavedMeasuredData, CurrentFlumePath (the full path,
// AbsolutePath of `path`, also in the messages), FlumeName (that path
// shortened to 60 characters), clears FlumeUntitled, FlumeModified and
// DescriptionWarningShown, sets the display units from the flume
// (SetUnitFactors) and App().LastFolder to the file's folder, and keeps the
// file's identity as read (FileOnDisk).
//
// Window work stays with the caller: before the call it unloads the flume
// windows (UnloadFlumeForms); after Loaded it opens the dimensions window,
// enables the flume menus and lists the file among the recent files; after
// Refused it keeps the program in its no-flume state. FlumeOpen is the
// caller's to set.
//
// A save of the file in place that was cut short may have left it
// incomplete, and the whole flume it was saving in a staged copy
// (StagedCopiesOf). Before the file is read the user is then asked
// StagedCopyQuestion for the newest such copy; on Yes the flume is read from
// the copy instead, as the open flume of `path` (the file itself as it is
// stands as FileOnDisk), and counts as changed until it is saved. Given a
// copy in `contentsFrom` it is read from there without asking.
FlumeLoadResult LoadFlumeFile(const std::string& path, TailwaterDepthFunction depth, UserInterface& ui = Host(),
                              const std::string& contentsFrom = {});

// The question about a staged copy of the flume file at `path` that a save
// cut short left, when the file is opened or (`afterSave`) once it has been
// saved: the copy's place and the time it was written, and whether to open it.
std::string StagedCopyQuestion(const std::string& path, const StagedCopy& copy, bool afterSave);
// Asks it for the newest staged copy of `path`, where there is one: the
// copy the user chose to open, or nothing.
std::optional<std::string> OfferStagedCopy(const std::string& path, bool afterSave, UserInterface& ui = Host());

// Writes CurrentFlume and MeasuredData to CurrentFlumePath as a version-8
// file. First brings the revision up to date against SavedFlume
// (CheckFlumeChanged), sets FlumeName from the path and RecordLength to 1042.
// The file is written beside the old one under a temporary name and renamed
// over it, so a failed save leaves the old file whole. On success shows
// "Flume Saved" (0.5 s, waiting for it), clears FlumeModified, takes the saved
// copies and the file's new identity (FileOnDisk) and returns true; the caller then sets the main window's caption
// (FlumeWindowCaption). On failure returns false with the system's error text
// in `errorText` and takes no saved copies; the caller shows "File cannot be
// saved due to the following error:", two line breaks and that text.
bool WriteFlumeFile(std::string& errorText, UserInterface& ui = Host());

// "Trovalin32 - " and the trimmed flume name: the main window's caption while
// a flume is open.
std::string FlumeWindowCaption(const FlumeRecord& flume);

// The whole contents of a file, for the codec, and the file's identity as it
// was read. Throws FlumeFileError with the system's error text when it cannot
// be read, and (7) for a file far larger than any flume file.
std::vector<uint8_t> ReadFileBytes(const std::string& path, FileIdentity* identity = nullptr);

// Whether the open flume's file is no longer the one it was read from or
// last saved to (another program wrote or replaced it): its device, inode,
// size or modification time differ. False for an untitled flume and where
// no file is there any more (a save then writes over nothing, or refuses
// what stands there instead).
bool FlumeFileChangedOnDisk(const FlumeDocument& doc);
// The question before such a file is written over.
std::string ChangedOnDiskQuestion(const std::string& path);

// Replaces (or creates) `path` with `bytes` by ReplaceFileContents
// (platform/AtomicFile.h): through a temporary file renamed over the old one,
// which keeps the old one's owner, group, mode, ACL and attributes (or in the
// file itself where that cannot be, or the file has other names); a read-only
// file is refused and a file-size limit reported. Throws FlumeFileError with the system's error text; on
// failure the old file is untouched and no temporary file is left behind.
void ReplaceFileAtomically(const std::string& path, std::span<const uint8_t> bytes);

}  // namespace trovalin
