#pragma once
// Replacing a file's whole contents so that no failure can leave it half
// written: the program's files (flumes, settings) are saved this way.
#include <cstdint>
#include <span>
#include <string>

namespace trovalin {

// Replaces (or creates) the file at `path` with `bytes`: they go to a
// temporary file in the same folder, flushed to disk and renamed over the old
// file, whose permissions the new one keeps. Through a symbolic link the file
// it points to is replaced. A file that may not be written (read-only) is
// refused as writing it directly would be, though its folder would allow the
// rename. Returns 0, or the errno of the failure: a file-size limit gives
// EFBIG rather than ending the program. On failure the old file is as it was
// and no temporary file is left.
int ReplaceFileContents(const std::string& path, std::span<const uint8_t> bytes);

// Makes writing past the process's file-size limit fail with EFBIG instead
// of ending the program by signal. ReplaceFileContents does it itself; start-up
// calls it for every other writer.
void ReportFileSizeLimitAsError();

}  // namespace trovalin
