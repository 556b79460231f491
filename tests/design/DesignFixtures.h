#pragma once
// Flumes for the design tests: the default flume of a new file and the
// variants that steer the evaluation into its other branches.
#include <string>

#include "hydraulics/EngineContext.h"
#include "model/FlumeRecord.h"
#include "model/GlobalTables.h"
#include "model/Units.h"
#include "platform/UserInterface.h"

namespace trovalin::designtest {

// Tables with the given separator, metres and cubic metres per second.
inline void UseTables(char separator = '.') {
  InitGlobalTables(separator);
  SetUnitFactors(0, 0, 0);
  Units().LengthUnit = 0;
  Units().DischargeUnit = 0;
  Units().VelocityUnit = 0;
}

// The flume a new file starts with: three 1 m trapezoids with 1:1 sides, a
// 0.3 m sill, a 2 m smooth-concrete throat, Qmin 0.1 and Qmax 1 m3/s, no tailwater.
inline FlumeRecord DefaultFlume() {
  FlumeRecord f;
  SilentUserInterface silent;
  SetNewFlumeDefaults(f, silent);
  f.FlumeName = "Default";
  f.Description = "New flume with default dimensions";
  return f;
}

// The engine on the program's tables, showing nothing.
inline EngineContext SilentContext() { return MakeEngineContext(false); }

}  // namespace trovalin::designtest
