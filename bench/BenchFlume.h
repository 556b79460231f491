#pragma once
// The flume the engine benchmarks run on: the tests' new flume with complete
// tailwater data (support/NewFlume.h), so no table stops for the zero-data message.
#include "model/FlumeRecord.h"
#include "support/NewFlume.h"

namespace trovalin::bench {

inline const FlumeRecord& DefaultFlume() {
  static const FlumeRecord flume = test::CompleteNewFlume();
  return flume;
}

}  // namespace trovalin::bench
