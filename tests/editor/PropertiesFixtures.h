#pragma once
// What the tests of the flume property dialogs share: a plain metric flume.
#include "model/FlumeRecord.h"

namespace trovalin::test {

// A plain flume in metres: three trapezoidal sections with a Manning tailwater.
inline FlumeRecord PlainFlume() {
  FlumeRecord f;
  f.Revision = 3;
  f.Description = "Main canal at km 4";
  f.LiningMaterial = "Concrete - smooth";
  f.RoughnessHeight = 0.00015f;
  f.HeadMeasurementMethod = "Dipstick in stilling well";
  f.HeadUncertainty = 0.001f;
  f.Qmax = 0.0123f;
  f.Qmin = 0.002f;
  f.AllowableUncertaintyAtQmin = 8;
  f.AllowableUncertaintyAtQmax = 4;
  f.RequiredFreeboard[1] = 0.1f;
  f.RequiredFreeboard[2] = 20;
  f.FreeboardCriterion = 2;
  f.TotalizingInterval = 15;
  f.TotalizingIntervalUnit = 1;
  f.TotalizingDuration = 2;
  f.TotalizingDurationUnit = 2;
  f.TailwaterMethod = 0;
  f.ManningN = 0.015f;
  f.BedSlope = 0.0005f;
  for (auto& s : f.Sections) {
    s.ShapeCode = ShapeSimpleTrapezoid;
    s.BottomWidth = 0.5f;
    s.Z1 = 1;
  }
  for (int i = 1; i <= 20; ++i) f.TailwaterTable[i] = {0, 0, kTrue, kTrue};
  return f;
}

}  // namespace trovalin::test
