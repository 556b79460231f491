// The open dialog's summary of a file, apart from the summary texts so that
// they do not need the flume-file reader.
#include "model/FlumeFile.h"
#include "model/FlumeFileIO.h"
#include "model/FlumeSummary.h"
#include "platform/ShellText.h"

namespace trovalin {

FlumeFileSummary ReadFlumeFileSummary(const std::string& path, TailwaterDepthFunction depth) {
  FlumeFileSummary s;
  if (!FileExists(path)) return s;  // Hidden
  std::vector<uint8_t> bytes;
  try {
    bytes = ReadFileBytes(path);
  } catch (const std::exception&) {
    s.Kind = FlumeFileSummary::Kept;
    return s;
  }
  FlumeRecord scratch;
  int32_t recordLength = 0;
  int16_t version = 0;
  int16_t result = kNotAFlumeFile;
  SilentUserInterface quiet;
  try {
    result = ReadFlumeRecord(bytes, scratch, recordLength, version, depth, quiet);
  } catch (const std::exception&) {
    result = kNotAFlumeFile;  // a damaged record is no flume to summarize
  }
  if (result == kNotAFlumeFile) {
    s.Kind = FlumeFileSummary::NotValid;
    s.Lines[SummaryDescription] = kNotValidFlumeFileText;
    return s;
  }
  return SummarizeFlumeRecord(scratch);
}

}  // namespace trovalin
