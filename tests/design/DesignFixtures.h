#pragma once
// Flumes for the design tests: the default flume of a new file and the
// variants that steer the evaluation into its other branches.
#include <string>

#include "hydraulics/EngineContext.h"
#include "model/FlumeRecord.h"
#include "model/GlobalTables.h"
#include "model/Units.h"
#include "support/NewFlume.h"

namespace trovalin::designtest {

// Tables with the given separator, metres and cubic metres per second.
inline void UseTables(char separator = '.') {
  InitGlobalTables(separator);
  SetUnitFactors(0, 0, 0);
  Units().LengthUnit = 0;
  Units().DischargeUnit = 0;
  Units().VelocityUnit = 0;
}

// The flume a new file starts with (see support/NewFlume.h), named "Default".
inline FlumeRecord DefaultFlume() {
  FlumeRecord f = test::NewFlume();
  f.FlumeName = "Default";
  return f;
}

// The engine on the program's tables, showing nothing.
inline EngineContext SilentContext() { return MakeEngineContext(false); }

}  // namespace trovalin::designtest
