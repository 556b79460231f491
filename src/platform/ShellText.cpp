/*
 * Turns path text written with "/" or with "\" and a drive colon into its folder, file name and
 * extension-free parts, checks whether an ordinary file (or, with wildcards, any matching one)
 * exists, makes a path absolute and normal, and rewrites a bar-separated dialog filter as the
 * window layer's entries. StripExtension, ExtractDirectory and ExtractFileName all cut at the
 * index LastSeparator finds. FileExists splits on "/" alone. No state is kept between calls.
 */
#include "platform/ShellText.h"

#include <fnmatch.h>
#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace trovalin {

namespace {

bool IsDriveColon(std::string_view path, std::size_t i) {
  // The colon counts only at index 1 after a letter: "C:a.flm" cuts after index 1, giving folder
  // "C:" and name "a.flm".
  if (i != 1 || path[1] != ':') return false;
  const char c = path[0];
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Index of the last separator ("/", "\" or a drive colon), or npos.
std::size_t LastSeparator(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  if (slash != std::string_view::npos) return slash;
  // Reached only when no slash is present, so any slash wins over the drive colon.
  if (path.size() >= 2 && IsDriveColon(path, 1)) return 1;
  return std::string_view::npos;
}

bool IsOrdinaryVisibleFile(const std::string& path, std::string_view name) {
  // Dot names are rejected before the stat; stat follows symbolic links, so a link to a regular
  // file counts.
  if (name.empty() || name.front() == '.') return false;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  return S_ISREG(st.st_mode);
}

}  // namespace

bool FileExists(std::string_view path) {
  if (path.empty()) return false;
  // Only "/" splits here, so a "\" stays inside the name part.
  const std::size_t cut = path.find_last_of('/');
  const std::string folder = cut == std::string_view::npos ? std::string() : std::string(path.substr(0, cut + 1));
  const std::string name(cut == std::string_view::npos ? path : path.substr(cut + 1));
  if (name.empty()) return false;  // ends in a separator
  // Only the name part can be a pattern; the folder part is taken literally.
  if (name.find_first_of("*?") == std::string::npos) return IsOrdinaryVisibleFile(std::string(path), name);

  std::error_code ec;
  const std::filesystem::path dir = folder.empty() ? std::filesystem::path(".") : std::filesystem::path(folder);
  std::filesystem::directory_iterator it(dir, ec);
  if (ec) return false;
  // An error at any step of the listing gives false, even when a later entry would have matched.
  for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) return false;
    const std::string entry = it->path().filename().string();
    // FNM_PERIOD keeps a wildcard from matching a leading dot, and FNM_CASEFOLD lets "*.Flm" match
    // "canal.FLM".
    if (fnmatch(name.c_str(), entry.c_str(), FNM_CASEFOLD | FNM_PERIOD) != 0) continue;
    if (IsOrdinaryVisibleFile(it->path().string(), entry)) return true;
  }
  return false;
}

std::string StripExtension(std::string_view path) {
  const std::size_t sep = LastSeparator(path);
  const std::size_t nameStart = sep == std::string_view::npos ? 0 : sep + 1;
  const std::size_t dot = path.find_last_of('.');
  // A dot before the name start belongs to a folder: in "/home/j.smith/a" the dot is at 6 and the
  // name starts at 14, so the whole text is returned.
  if (dot == std::string_view::npos || dot < nameStart) return std::string(path);
  return std::string(path.substr(0, dot));
}

std::string ExtractDirectory(std::string_view path) {
  const std::size_t sep = LastSeparator(path);
  if (sep == std::string_view::npos) return {};
  return std::string(path.substr(0, sep + 1));
}

std::string ExtractFileName(std::string_view path) {
  const std::size_t sep = LastSeparator(path);
  if (sep == std::string_view::npos) return std::string(path);
  return std::string(path.substr(sep + 1));
}

std::string AbsolutePath(std::string_view path) {
  if (path.empty()) return {};
  std::error_code ec;
  std::filesystem::path full = std::filesystem::absolute(std::filesystem::path(path), ec);
  // When the current folder cannot be read, the given path is still normalised.
  if (ec) full = std::filesystem::path(path);
  return full.lexically_normal().string();
}

namespace {

std::vector<std::string> Split(std::string_view s, char sep) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = s.find(sep, start);
    // Empty parts are kept: "a||b" gives three parts and "" gives one empty part.
    parts.emplace_back(s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  return parts;
}

// "*.*" means every name, also one without a dot, which the window layer
// writes "*" (and "*.*" would give a saved name the extension "*").
std::string DialogPattern(std::string_view pattern) {
  if (pattern == "*.*") return "*";
  return std::string(pattern);
}

}  // namespace

std::vector<std::string> TranslateFileFilter(std::string_view filter) {
  const std::vector<std::string> parts = Split(filter, '|');
  std::vector<std::string> out;
  // Pairs are taken two at a time, so "A|*.a|B" yields one entry and the lone "B" is dropped.
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    std::string patterns;
    for (const std::string& raw : Split(parts[i + 1], ';')) {
      std::string p = raw;
      while (!p.empty() && p.front() == ' ') p.erase(0, 1);
      while (!p.empty() && p.back() == ' ') p.pop_back();
      if (p.empty()) continue;
      if (!patterns.empty()) patterns += ' ';
      patterns += DialogPattern(p);
    }
    // A pattern part that is blank or only separators still lists every file.
    if (patterns.empty()) patterns.push_back('*');
    out.push_back(parts[i] + " (" + patterns + ")");
  }
  return out;
}

}  // namespace trovalin
