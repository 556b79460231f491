#pragma once
// Small text, path and file helpers that almost every window calls. Paths may
// be written with "/" (this system's separator) or with "\" and a drive
// letter's ":" (paths kept in older flume files and settings).
// The shortening of a path to the flume-name width lives beside the flume
// record (model/PathText.h).
#include <string>
#include <string_view>
#include <vector>

namespace trovalin {

// True when the path names an existing ordinary file: not a folder, not a
// hidden (dot) file. An empty path, a path ending in a separator and any
// failure give false. Wildcards ("*", "?") in the file-name part match names in
// the folder as a directory search does (without regard to case), so a folder
// and "*.Flm" exists when one such file is there.
bool FileExists(std::string_view path);

// The path without the extension of its file name: the text before the last
// "." of the file-name part, or the whole text when the file name has none. A
// "." in a folder name ("/home/j.smith/a.flm") is part of the folder, not an
// extension, so proposals for output files stay in the flume's own folder.
std::string StripExtension(std::string_view path);

// The text up to and including the last folder separator ("/" or "\") or the
// colon of a leading drive letter ("C:"); empty when there is none.
std::string ExtractDirectory(std::string_view path);

// The text after the last folder separator or drive colon; the whole text when
// there is none; empty when the text is empty or ends in a separator.
std::string ExtractFileName(std::string_view path);

// The full path of a file named from the current folder: a relative path
// becomes absolute from there, and "." and ".." steps and doubled separators
// go ("./a.flm", "flumes/../a.flm" and "flumes//a.flm" name one file one way).
// Symbolic links stay as named: the user who opened a link sees its name. An
// empty text stays empty; when the current folder cannot be read (it was
// deleted) the path is only cleaned.
std::string AbsolutePath(std::string_view path);

// The file-type filter of a standard file dialog, written as description and
// pattern pairs separated by vertical bars ("Flume Files (*.Flm)|*.Flm|All
// Files (*.*)|*.*"), as the window layer's list of filters: each entry is the
// description followed by its patterns in parentheses, separated by blanks
// ("*.Txt;*.Prn" becomes "*.Txt *.Prn"). The patterns stay as written, since a
// save dialog gives a name the extension of its type's first pattern ("*.Flm"
// gives "Untitled.Flm"); the dialog matches them without regard to case, as
// the file names of older systems were ("*.Flm" also lists "canal.FLM").
// "*.*" becomes "*", which matches every name, with or without a dot. A
// trailing description without patterns is dropped.
std::vector<std::string> TranslateFileFilter(std::string_view filter);

}  // namespace trovalin
