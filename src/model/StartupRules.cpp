/*
 * Builds the start-up texts and checks required files before the program runs.
 * CheckRequiredLibraries passes each file to CheckLibraryFile. That function finds the file
 * through its own Locate or through FindLibraryFile's ordered folder search, reads its version
 * through ReadVersion and compares it with VersionAtLeast. For each failing file it shows one
 * critical message through the UserInterface. The existence test is passed in by the caller, so
 * the only direct file-system query here is ProgramFilesFolder's directory check.
 */
#include "model/StartupRules.h"

#include <charconv>
#include <filesystem>
#include <system_error>

#include "model/NumberFormat.h"

namespace trovalin {

std::string MakeVersionTitle(std::string_view version, std::string_view extra) {
  std::string title = "Trovalin";
  title += "32";
  title += " - Version ";
  title += version;
  title += " ";
  title += extra;
  return title;
}

std::optional<FileVersion> ParseFileVersion(std::string_view text) {
  uint16_t parts[4] = {0, 0, 0, 0};
  int n = 0;
  std::size_t pos = 0;
  while (true) {
    // This is reached with four parts stored only when another dot followed, so "1.2.3.4.5" fails
    // here.
    if (n == 4) return std::nullopt;
    std::size_t dot = text.find('.', pos);
    std::string_view part = text.substr(pos, dot == std::string_view::npos ? std::string_view::npos : dot - pos);
    // An empty part ("1..2", "", a trailing ".") fails. A part longer than five characters fails
    // even when it is only leading zeros.
    if (part.empty() || part.size() > 5) return std::nullopt;
    unsigned value = 0;
    auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    // The whole part must be digits and at most 65535, so "4a" or "70000" fails.
    if (ec != std::errc() || end != part.data() + part.size() || value > 65535) return std::nullopt;
    parts[n++] = static_cast<uint16_t>(value);
    if (dot == std::string_view::npos) break;
    pos = dot + 1;
  }
  // Parts that were not given stay 0: "6.4" gives 6.4.0.0.
  return FileVersion{parts[0], parts[1], parts[2], parts[3]};
}

std::string FormatLibraryVersion(const FileVersion& v) {
  // The last two parts are shown as the digits of one written behind the other.
  const std::string low = std::to_string(v.Third) + std::to_string(v.Fourth);
  unsigned long long joined = 0;
  std::from_chars(low.data(), low.data() + low.size(), joined);
  return std::to_string(v.Major) + "." + FormatNumber(v.Minor, "00") + "." +
         FormatNumber(static_cast<double>(joined), "###0");
}

bool VersionAtLeast(const FileVersion& file, const FileVersion& minimum) {
  if (file.Major != minimum.Major) return file.Major > minimum.Major;
  if (file.Minor != minimum.Minor) return file.Minor > minimum.Minor;
  if (file.Third != minimum.Third) return file.Third > minimum.Third;
  // When all four parts are equal, the file passes.
  return file.Fourth >= minimum.Fourth;
}

std::string MissingRequiredFileMessage(std::string_view name, const LibraryFolders& folders) {
  std::string m = "Trovalin could not find ";
  m += name;
  m += ".  This file should be located in one of the following places:\n\n";
  m += "The program directory: " + folders.ProgramFolder + "\n";
  m += "The Windows\\System directory: " + folders.SystemDirectory + "\n\n";
  m += "The Windows directory: " + folders.WindowsDirectory + "\n";
  m += "Trovalin cannot operate without this file.  You may need to reinstall Trovalin.";
  return m;
}

std::string NoVersionInformationMessage(std::string_view path, const FileVersion& required) {
  std::string m = "The library file ";
  m += path;
  m += " appears to be out of date.\n";
  m += "The file on this computer does not contain version information.\n";
  m += "Trovalin requires version " + FormatLibraryVersion(required) + ".\n\n";
  m += "You may need to reinstall Trovalin.";
  return m;
}

std::string OutOfDateMessage(std::string_view path, const FileVersion& found, const FileVersion& required) {
  std::string m = "The library file ";
  m += path;
  m += " appears to be out of date.\n";
  m += "The file on this computer is version " + FormatLibraryVersion(found) + ".\n";
  m += "Trovalin requires version " + FormatLibraryVersion(required) + ".\n\n";
  m += "You may need to reinstall Trovalin.";
  return m;
}

std::optional<std::string> FindLibraryFile(const std::string& name, const LibraryFolders& folders,
                                           const std::function<bool(const std::string&)>& fileExists) {
  // Folders are tried in their order and empty ones are skipped; the first candidate that exists
  // wins. Adding a missing slash makes "/opt/t" and "/opt/t/" give the same candidate.
  for (const std::string* folder : {&folders.ProgramFolder, &folders.SystemDirectory, &folders.WindowsDirectory}) {
    if (folder->empty()) continue;
    std::string candidate = *folder;
    if (candidate.back() != '/') candidate += '/';
    candidate += name;
    if (fileExists(candidate)) return candidate;
  }
  return std::nullopt;
}

std::string ProgramFilesFolder(const std::string& binaryFolder, const std::string& installedDataFolder) {
  const auto withSlash = [](std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
  };
  // Normalising the joined path turns "/usr/bin" with "../share/Trovalin" into
  // "/usr/share/Trovalin". An error from is_directory goes into ec and falls through to the binary
  // folder.
  if (!binaryFolder.empty() && !installedDataFolder.empty()) {
    const std::filesystem::path data =
        (std::filesystem::path(binaryFolder) / installedDataFolder).lexically_normal();
    std::error_code ec;
    if (std::filesystem::is_directory(data, ec)) return withSlash(data.string());
  }
  // An empty binary folder gives empty text, not "/".
  return binaryFolder.empty() ? std::string() : withSlash(binaryFolder);
}

bool CheckLibraryFile(const RequiredFile& file, const LibraryFolders& folders,
                      const std::function<bool(const std::string&)>& fileExists, UserInterface& ui) {
  // A set Locate replaces the folder search entirely, and an empty result from it counts as a
  // missing file.
  const std::optional<std::string> path = file.Locate ? file.Locate() : FindLibraryFile(file.Name, folders, fileExists);
  if (!path) {
    ui.Message(MissingRequiredFileMessage(file.Name, folders), kRequiredFileErrorTitle, MessageIcon::Critical);
    return false;
  }
  // A file with no ReadVersion is treated as having no version information.
  std::optional<FileVersion> version = file.ReadVersion ? file.ReadVersion(*path) : std::nullopt;
  if (!version) {
    ui.Message(NoVersionInformationMessage(*path, file.Minimum), kRequiredFileErrorTitle, MessageIcon::Critical);
    return false;
  }
  if (!VersionAtLeast(*version, file.Minimum)) {
    ui.Message(OutOfDateMessage(*path, *version, file.Minimum), kRequiredFileErrorTitle, MessageIcon::Critical);
    return false;
  }
  return true;
}

bool CheckRequiredLibraries(const std::vector<RequiredFile>& files, const LibraryFolders& folders,
                            const std::function<bool(const std::string&)>& fileExists, UserInterface& ui) {
  bool allPassed = true;
  for (const RequiredFile& f : files) {
    // No early return, so every file is checked and reported even after one fails.
    if (!CheckLibraryFile(f, folders, fileExists, ui)) allPassed = false;
  }
  return allPassed;
}

}  // namespace trovalin
