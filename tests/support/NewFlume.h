#pragma once
// The flume a new file starts with, for the tests and the benchmarks alike:
// made by the program's own new-flume routine (SetNewFlumeDefaults), its
// description accepted as offered. Three 1 m trapezoids with 1:1 sides, a
// 0.3 m sill, a 2 m smooth-concrete throat, a 6:1 diverging ramp, Qmin 0.1 and
// Qmax 1 m3/s, no tailwater data. Like the program, the routine takes its
// materials from the global tables (set up with "." when they are not yet) and
// sets the display units to metric.
#include <optional>
#include <string>
#include <string_view>

#include "model/FlumeRecord.h"
#include "model/GlobalTables.h"
#include "platform/UserInterface.h"

namespace trovalin::test {

inline FlumeRecord NewFlume() {
  // Takes the description the routine offers, as OK does.
  class AcceptOffered : public SilentUserInterface {
   public:
    std::optional<std::string> InputBox(std::string_view, std::string_view, std::string_view offered) override {
      return std::string(offered);
    }
  };
  if (Tables().SectionNames[0].empty()) InitGlobalTables('.');
  FlumeRecord f;
  AcceptOffered ui;
  SetNewFlumeDefaults(f, ui);
  return f;
}

// Tailwater levels from a power curve through two measured points, the
// method a new flume starts with: y1 at the discharge q1, y2 at q2.
inline void SetTailwaterCurve(FlumeRecord& f, float q1, float y1, float q2, float y2) {
  f.TailwaterMethod = 2;
  f.TailwaterPointFlows[1] = q1;
  f.TailwaterPointLevels[1] = y1;
  f.TailwaterPointFlows[2] = q2;
  f.TailwaterPointLevels[2] = y2;
}

// The same with complete design data (tailwater 0.2 m at Qmin, 0.5 m at Qmax),
// so that no rating table stops for the zero-data message.
inline FlumeRecord CompleteNewFlume() {
  FlumeRecord f = NewFlume();
  f.TailwaterAtQmin = 0.2f;
  f.TailwaterAtQmax = 0.5f;
  return f;
}

}  // namespace trovalin::test
