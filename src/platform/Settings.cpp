/*
 * Reads, edits and writes INI-style settings files while keeping their layout. Parse splits text
 * into sections of raw lines, and lines of the form key=value also carry a trimmed key and value.
 * ToText rebuilds the text from those sections. SettingsStore runs every operation as one
 * load-modify-write cycle. It reads through stat with a size limit and writes through
 * WriteFileMakingFolders, which creates missing folders and then calls ReplaceFileContents. The
 * free functions build a store on the per-user XDG config path.
 */
#include "platform/Settings.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <span>
#include <system_error>

#include "platform/AtomicFile.h"

namespace trovalin {

namespace {

// A settings file is a few kilobytes; anything far larger is not ours, and is
// refused rather than read into memory (and then never overwritten).
constexpr std::uintmax_t kMaxSettingsFileBytes = 4u * 1024u * 1024u;

// Trims spaces, tabs and carriage returns, but not line feeds.
std::string_view TrimBlanks(std::string_view s) {
  const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Compares byte by byte through std::tolower, so section and key names match regardless of case.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto ca = static_cast<unsigned char>(a[i]);
    const auto cb = static_cast<unsigned char>(b[i]);
    if (std::tolower(ca) != std::tolower(cb)) return false;
  }
  return true;
}

// Turns line breaks into spaces, so a value cannot spill into extra lines or a fake header on the
// next read; for example "a\nb" becomes "a b".
std::string OneLine(std::string_view value) {
  std::string out(value);
  for (char& c : out) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return out;
}

}  // namespace

IniDocument IniDocument::Parse(std::string_view text) {
  IniDocument doc;
  // Section 0 has no name. Find, Pairs, Set and Delete all start at index 1, so keys written above
  // the first header are kept on output but never addressed.
  doc.sections_.push_back(Section{});  // the lines before the first header
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(pos, end - pos);
    // A final line without a line feed ends at text.size(). A trailing line feed adds no empty
    // line, because the loop stops when pos reaches the end.
    pos = end + 1;
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);

    const std::string_view t = TrimBlanks(raw);
    // "[ Units ]" gives the name "Units", while header keeps the raw line so ToText can reproduce
    // it exactly.
    if (t.size() >= 2 && t.front() == '[' && t.back() == ']') {
      Section s;
      s.name = std::string(TrimBlanks(t.substr(1, t.size() - 2)));
      s.header = std::string(raw);
      doc.sections_.push_back(std::move(s));
      continue;
    }
    Line line;
    line.text = std::string(raw);
    const bool comment = !t.empty() && (t.front() == ';' || t.front() == '#');
    const std::size_t eq = t.find('=');
    // Comment lines, and lines whose trimmed text starts with '=', stay as plain text; "  Width =
    // 3.5 " becomes key "Width" and value "3.5".
    if (!comment && eq != std::string_view::npos && eq > 0) {
      const std::string_view key = TrimBlanks(t.substr(0, eq));
      if (!key.empty()) {
        line.key = std::string(key);
        line.value = std::string(TrimBlanks(t.substr(eq + 1)));
      }
    }
    doc.sections_.back().lines.push_back(std::move(line));
  }
  return doc;
}

std::string IniDocument::ToText() const {
  std::string out;
  bool first = true;
  for (const Section& s : sections_) {
    // The leading section writes no header. A section created by Set has an empty header, so
    // "[name]" is written for it.
    if (!first || !s.header.empty()) {
      out += s.header.empty() ? "[" + s.name + "]" : s.header;
      out += '\n';
    }
    first = false;
    for (const Line& l : s.lines) {
      // Keyed lines are rebuilt as key=value, so any blanks around '=' in the file are dropped
      // when it is written back.
      out += l.key.empty() ? l.text : l.key + "=" + l.value;
      out += '\n';
    }
  }
  return out;
}

IniDocument::Section* IniDocument::Find(std::string_view name) {
  for (std::size_t i = 1; i < sections_.size(); ++i) {
    if (SameName(sections_[i].name, name)) return &sections_[i];
  }
  return nullptr;
}

const IniDocument::Section* IniDocument::Find(std::string_view name) const {
  for (std::size_t i = 1; i < sections_.size(); ++i) {
    if (SameName(sections_[i].name, name)) return &sections_[i];
  }
  return nullptr;
}

std::vector<SettingPair> IniDocument::Pairs(std::string_view section) const {
  std::vector<SettingPair> pairs;
  // A section may have been split by hand into two headers of the same name.
  for (std::size_t i = 1; i < sections_.size(); ++i) {
    if (!SameName(sections_[i].name, section)) continue;
    for (const Line& l : sections_[i].lines) {
      if (!l.key.empty()) pairs.push_back({l.key, l.value});
    }
  }
  return pairs;
}

void IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
  if (sections_.empty()) sections_.push_back(Section{});
  bool found = false;
  // The first matching key across all sections of that name takes the value, and later duplicates
  // are erased, so exactly one entry remains.
  for (std::size_t i = 1; i < sections_.size(); ++i) {
    if (!SameName(sections_[i].name, section)) continue;
    auto& lines = sections_[i].lines;
    for (auto it = lines.begin(); it != lines.end();) {
      if (!it->key.empty() && SameName(it->key, key)) {
        if (!found) {
          it->key = std::string(key);
          it->value = OneLine(value);
          found = true;
          ++it;
        } else {
          it = lines.erase(it);
        }
      } else {
        ++it;
      }
    }
  }
  if (found) return;
  // An absent key goes into the first section of that name, or into a new section at the end.
  Section* s = Find(section);
  if (s == nullptr) {
    sections_.push_back(Section{std::string(section), "", {}});
    s = &sections_.back();
  }
  // A new key goes after the last key of the section, before trailing blank lines.
  auto insertAt = s->lines.end();
  // With lines "A=1", "", "" the loop stops at offset 1, so the new key follows A=1.
  while (insertAt != s->lines.begin() && std::prev(insertAt)->key.empty() &&
         TrimBlanks(std::prev(insertAt)->text).empty()) {
    --insertAt;
  }
  s->lines.insert(insertAt, Line{"", std::string(key), OneLine(value)});
}

bool IniDocument::Delete(std::string_view section, std::string_view key) {
  bool removed = false;
  for (std::size_t i = 1; i < sections_.size(); ++i) {
    if (!SameName(sections_[i].name, section)) continue;
    auto& lines = sections_[i].lines;
    const auto before = lines.size();
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [&](const Line& l) { return !l.key.empty() && SameName(l.key, key); }),
                lines.end());
    // Reports true if any same-named section lost a line.
    removed = removed || lines.size() != before;
  }
  return removed;
}

FileFailure SettingsStore::Read(IniDocument& doc) const {
  // The document is reset first, so a caller that ignores the failure sees an empty document
  // rather than stale content.
  doc = IniDocument::Parse("");
  struct stat st {};
  if (::stat(path_.c_str(), &st) != 0) {
    // A missing file (or folder) is an empty store, not a failure.
    if (errno == ENOENT || errno == ENOTDIR) return {};
    return SystemFailure(errno);
  }
  if (!S_ISREG(st.st_mode)) return NotRegularFile(st.st_mode);
  // An oversized file fails the read. SaveSetting then stops, so such a file is never overwritten.
  if (static_cast<std::uintmax_t>(st.st_size) > kMaxSettingsFileBytes)
    return {EFBIG, "The file is far larger than a settings file (" + std::to_string(st.st_size) + " bytes)"};
  std::ifstream in(path_, std::ios::binary);
  // errno may be zero after a stream failure, so EIO stands in as the reason.
  if (!in) return SystemFailure(errno != 0 ? errno : EIO);
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return SystemFailure(EIO);
  doc = IniDocument::Parse(text.str());
  return {};
}

// A default-constructed FileFailure means success, so Load is true exactly when Read returned {}.
bool SettingsStore::Load(IniDocument& doc) const { return !Read(doc); }

FileFailure SettingsStore::Write(const IniDocument& doc) const { return WriteFileMakingFolders(path_, doc.ToText()); }

bool SettingsStore::Commit(const IniDocument& doc) const { return !Write(doc); }

bool SettingsStore::SaveSetting(std::string_view section, std::string_view key, std::string_view value) const {
  IniDocument doc;
  // When the file cannot be read, nothing is written, so an existing file is not replaced by one
  // holding a single key.
  if (!Load(doc)) return false;
  doc.Set(section, key, value);
  return Commit(doc);
}

std::vector<SettingPair> SettingsStore::GetAllSettings(std::string_view section) const {
  IniDocument doc;
  if (!Load(doc)) return {};
  return doc.Pairs(section);
}

bool SettingsStore::DeleteSetting(std::string_view section, std::string_view key) const {
  IniDocument doc;
  if (!Load(doc)) return false;
  // A missing key counts as success without touching the file.
  if (!doc.Delete(section, key)) return true;  // nothing to delete, nothing to write
  return Commit(doc);
}

// A relative XDG_CONFIG_HOME is skipped. Without a usable HOME, the result is ".config" relative
// to the current folder.
std::string ConfigFolder() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // Relative values are to be ignored, as the base-directory rules say.
  if (xdg != nullptr && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return std::string(home) + "/.config";
  return ".config";
}

std::string SettingsFilePath(std::string_view appName) {
  const std::string app(appName);
  // With appName "Trovalin" and HOME "/home/u", this gives
  // "/home/u/.config/Trovalin/Trovalin.ini".
  return ConfigFolder() + "/" + app + "/" + app + ".ini";
}

bool SaveSetting(std::string_view appName, std::string_view section, std::string_view key,
                 std::string_view value) {
  // Each call reads and parses the whole file again and builds a new store.
  return SettingsStore(SettingsFilePath(appName)).SaveSetting(section, key, value);
}

std::vector<SettingPair> GetAllSettings(std::string_view appName, std::string_view section) {
  return SettingsStore(SettingsFilePath(appName)).GetAllSettings(section);
}

bool DeleteSetting(std::string_view appName, std::string_view section, std::string_view key) {
  return SettingsStore(SettingsFilePath(appName)).DeleteSetting(section, key);
}

FileFailure WriteFileMakingFolders(const std::string& path, std::string_view contents) {
  std::error_code ec;
  const std::filesystem::path target(path);
  if (target.has_parent_path()) {
    // An existing folder is not an error; a folder that cannot be created fails before anything is
    // written.
    std::filesystem::create_directories(target.parent_path(), ec);
    if (ec) return SystemFailure(ec.value());
  }
  const auto* bytes = reinterpret_cast<const uint8_t*>(contents.data());
  return ReplaceFileContents(path, std::span<const uint8_t>(bytes, contents.size()));
}

}  // namespace trovalin
