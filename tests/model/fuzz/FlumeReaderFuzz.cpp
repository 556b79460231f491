// Fuzz entry for the flume file reader: any bytes either decode or are refused
// with a FlumeFileError, and whatever decodes writes back and reads back the same.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "hydraulics/Tailwater.h"
#include "model/FlumeFile.h"
#include "platform/UserInterface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace trovalin;
  SilentUserInterface quiet;
  FlumeFileContents first;
  try {
    first = DecodeFlumeFile(std::span<const uint8_t>(data, size), ComputeTailwaterDepth, quiet);
  } catch (const FlumeFileError&) {
    return 0;
  }
  if (first.ReadResult == kNotAFlumeFile) return 0;
  if (first.Points.Count() < 1) std::abort();
  const std::vector<uint8_t> again = EncodeFlumeFile(first.Record, first.Points);
  const FlumeFileContents second = DecodeFlumeFile(again, ComputeTailwaterDepth, quiet);
  if (!(second.Record == first.Record) || !(second.Points == first.Points)) std::abort();
  return 0;
}
