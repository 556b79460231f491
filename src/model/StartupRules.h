#pragma once
// The texts and rules of start-up that need no window: the version caption,
// the versions of required files and how they are compared and shown, and the
// messages of a required file that is missing or out of date.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/UserInterface.h"

namespace trovalin {

inline constexpr std::string_view kProgramVersion = "1.06.0006";
inline constexpr std::string_view kRequiredFileErrorTitle = "Trovalin error";

// "Trovalin32 - Version " & version & " " & extra.
std::string MakeVersionTitle(std::string_view version, std::string_view extra);

// A file version of four 16-bit parts.
struct FileVersion {
  uint16_t Major = 0;
  uint16_t Minor = 0;
  uint16_t Third = 0;
  uint16_t Fourth = 0;
  bool operator==(const FileVersion&) const = default;
};

// "6.4.2" or "1.06.0006": up to four parts of digits separated by dots; missing
// parts are 0. Nothing when the text is no such version (letters, a part above
// 65535, more than four parts, an empty part).
std::optional<FileVersion> ParseFileVersion(std::string_view text);

// Major, ".", minor as "00", ".", then the third and fourth parts' digits
// written one after the other and read as one number, as "###0":
// 4.0.29.24 -> "4.00.2924", 5.0.0.0 -> "5.00.0".
std::string FormatLibraryVersion(const FileVersion& v);

// True when `file` is the same as or newer than `minimum`, the first differing
// part deciding.
bool VersionAtLeast(const FileVersion& file, const FileVersion& minimum);

// The places a required file is looked for, in order: the program folder, the
// system folder, the Windows folder (here: the program's data folders).
// Folders end in '/'.
struct LibraryFolders {
  std::string ProgramFolder;
  std::string SystemDirectory;
  std::string WindowsDirectory;
};

// One file the program cannot run without. `Locate`, when set, finds the file
// itself (a library the system loader already found); otherwise the folders
// are searched. `ReadVersion` gives the file's version information, nothing
// when it has none.
struct RequiredFile {
  std::string Name;
  FileVersion Minimum;
  std::function<std::optional<std::string>()> Locate;
  std::function<std::optional<FileVersion>(const std::string& path)> ReadVersion;
};

// Where a required file without a `Locate` of its own is: the first of the
// folders, in their order, that holds it (`fileExists` of folder and name).
// The check and whoever reads the file afterwards both ask here, so the file
// read is the file checked.
std::optional<std::string> FindLibraryFile(const std::string& name, const LibraryFolders& folders,
                                           const std::function<bool(const std::string&)>& fileExists);

// The folder of the program's own files (help file, installation file), with
// a trailing '/': beside the program, as a build leaves them; for a program
// installed as <prefix>/bin/trovalin, the installation's data folder
// (`installedDataFolder` from the program's folder, "../share/Trovalin")
// wherever that folder is there.
std::string ProgramFilesFolder(const std::string& binaryFolder, const std::string& installedDataFolder);

std::string MissingRequiredFileMessage(std::string_view name, const LibraryFolders& folders);
std::string NoVersionInformationMessage(std::string_view path, const FileVersion& required);
std::string OutOfDateMessage(std::string_view path, const FileVersion& found, const FileVersion& required);

// Finds, reads and compares one file; each failure shows its message (critical
// icon, "Trovalin error") and gives false.
bool CheckLibraryFile(const RequiredFile& file, const LibraryFolders& folders,
                      const std::function<bool(const std::string&)>& fileExists, UserInterface& ui);

// Checks every file, also after a failure, so the user hears of each bad one.
// True when all passed.
bool CheckRequiredLibraries(const std::vector<RequiredFile>& files, const LibraryFolders& folders,
                            const std::function<bool(const std::string&)>& fileExists, UserInterface& ui);

}  // namespace trovalin
