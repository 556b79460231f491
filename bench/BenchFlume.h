#pragma once
// The flume the engine benchmarks run on: a new flume's defaults with complete
// tailwater data, so no table stops for the zero-data message.
#include "model/FlumeRecord.h"
#include "model/GlobalTables.h"
#include "platform/UserInterface.h"

namespace trovalin::bench {

inline const FlumeRecord& DefaultFlume() {
  static const FlumeRecord flume = [] {
    InitGlobalTables('.');
    FlumeRecord f;
    SilentUserInterface silent;
    SetNewFlumeDefaults(f, silent);
    f.TailwaterAtQmin = 0.2f;
    f.TailwaterAtQmax = 0.5f;
    return f;
  }();
  return flume;
}

}  // namespace trovalin::bench
