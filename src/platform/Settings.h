#pragma once
// The per-user settings store: one INI file per application,
// <config>/<App>/<App>.ini under $XDG_CONFIG_HOME (or ~/.config).
//
// Sections and keys keep the order in which they were first written, so a
// reader that walks a section sees the keys in a stable order. Section and key
// names compare without regard to case; a write keeps the key's place but takes
// the spelling it is given. Every change is written to a temporary file in the
// same folder and renamed over the old one, so a failed write never leaves a
// half-written store behind. The file is meant to be edited by hand as well:
// blank lines and comment lines (";" or "#") survive a rewrite.
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileFailure.h"

namespace trovalin {

struct SettingPair {
  std::string Key;
  std::string Value;
  bool operator==(const SettingPair&) const = default;
};

// The text of an INI file held in memory, in its stored order.
class IniDocument {
 public:
  // Parses INI text. Lines before the first section header and lines that are
  // neither a header, a "key=value" pair nor a comment are kept as they stand
  // but belong to no key.
  static IniDocument Parse(std::string_view text);
  std::string ToText() const;

  // All pairs of a section in stored order; empty when the section is missing.
  std::vector<SettingPair> Pairs(std::string_view section) const;
  // Sets a key's value: in place when it exists (later duplicates are removed),
  // else appended to its section; a missing section is appended to the file.
  // Line breaks in the value cannot be stored on one line and become blanks.
  void Set(std::string_view section, std::string_view key, std::string_view value);
  // Removes every entry of the key; false when there was none (which is no error).
  bool Delete(std::string_view section, std::string_view key);

 private:
  struct Line {
    std::string text;     // the raw line (comments, blanks, stray text)
    std::string key;      // non-empty for a key line
    std::string value;
  };
  struct Section {
    std::string name;     // empty for the lines before the first header
    std::string header;   // the header line as written
    std::vector<Line> lines;
  };
  Section* Find(std::string_view name);
  const Section* Find(std::string_view name) const;
  std::vector<Section> sections_;
};

// One settings file. Each operation reads the file afresh and each change is
// written back at once (atomically); use Load/Commit to make many changes with
// one write.
class SettingsStore {
 public:
  explicit SettingsStore(std::string path) : path_(std::move(path)) {}
  const std::string& Path() const { return path_; }

  // Save one value. False when the file could not be written (or exists but
  // could not be read: it is then left untouched rather than overwritten).
  bool SaveSetting(std::string_view section, std::string_view key, std::string_view value) const;
  // All pairs of a section in stored order; empty when the file or the section
  // is missing or the file cannot be read.
  std::vector<SettingPair> GetAllSettings(std::string_view section) const;
  // Deletes one key; a missing key is no error. False only when writing failed.
  bool DeleteSetting(std::string_view section, std::string_view key) const;

  // The whole file for a batch of changes. Load gives an empty document for a
  // missing file and false (with an empty document) for one that cannot be read.
  bool Load(IniDocument& doc) const;
  bool Commit(const IniDocument& doc) const;
  // The same, with the reason of a failure in the words the user is told
  // (a folder where the file should be, the system's message).
  FileFailure Read(IniDocument& doc) const;
  FileFailure Write(const IniDocument& doc) const;

 private:
  std::string path_;
};

// The folder for per-user configuration: $XDG_CONFIG_HOME when it is set to an
// absolute path, else $HOME/.config (the current folder when HOME is unset).
std::string ConfigFolder();
// <config>/<appName>/<appName>.ini
std::string SettingsFilePath(std::string_view appName);

// The settings operations as the program calls them, by application name.
bool SaveSetting(std::string_view appName, std::string_view section, std::string_view key,
                 std::string_view value);
std::vector<SettingPair> GetAllSettings(std::string_view appName, std::string_view section);
bool DeleteSetting(std::string_view appName, std::string_view section, std::string_view key);

// Writes a file atomically (ReplaceFileContents of AtomicFile.h): a temporary
// file in the same folder, renamed over the target. The folder is created when
// missing. A failure (a read-only file included) gives its reason, and the old
// file is unchanged.
FileFailure WriteFileMakingFolders(const std::string& path, std::string_view contents);

}  // namespace trovalin
