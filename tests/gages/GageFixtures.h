#pragma once
// Flumes and a quiet engine context for the wall gage tests.
#include <string>

#include "hydraulics/EngineContext.h"
#include "hydraulics/HydraulicPoint.h"
#include "model/Document.h"
#include "model/FlumeRecord.h"
#include "model/GlobalTables.h"
#include "model/Units.h"
#include "platform/UserInterface.h"
#include "support/NewFlume.h"

namespace trovalin::gagetest {

// The flume a new file starts with (see support/NewFlume.h), on tables with the
// given separator, named "Canal.Flm".
inline FlumeRecord DefaultFlume(char separator = '.') {
  InitGlobalTables(separator);
  FlumeRecord f = test::NewFlume();
  f.FlumeName = "Canal.Flm";
  return f;
}

// The default flume open and saved as revision 1, so outputs need no save first.
inline void OpenSavedDefaultFlume(const char* description) {
  FlumeDocument& d = Document();
  d.CurrentFlume = DefaultFlume();
  d.CurrentFlume.Revision = 1;
  d.CurrentFlume.Description = description;
  d.SavedFlume = d.CurrentFlume;
  d.MeasuredData = EmptyMeasuredData();
  d.SavedMeasuredData = d.MeasuredData;
  d.CurrentFlumePath = "/tmp/flumes/Canal.Flm";
  d.FlumeOpen = true;
  d.FlumeUntitled = false;
  d.FlumeModified = false;
}

// Writes a text with "." as the separator and swaps in the one in use.
inline std::string S(std::string text) {
  for (char& c : text)
    if (c == '.') c = Tables().DecimalSeparator;
  return text;
}

// Rows of a head table without hydraulics: heads and discharges as given.
inline RatingRowList Rows(std::initializer_list<std::pair<float, float>> headsAndFlows) {
  RatingRowList rows;
  for (auto [h, q] : headsAndFlows) {
    RatingRow r;
    r.HeadAtGage = h;
    r.Discharge = q;
    rows.Add(r);
  }
  return rows;
}

// Heads first, first + step, ... up to last (n + 1 rows), discharge 2 h.
inline RatingRowList HeadRows(int steps, float step) {
  RatingRowList rows;
  for (int i = 0; i <= steps; ++i) {
    RatingRow r;
    r.HeadAtGage = static_cast<float>(i * static_cast<double>(step));
    r.Discharge = 2 * r.HeadAtGage;
    rows.Add(r);
  }
  return rows;
}

// Discharges 0, 0.004, ... 0.04 (display units) at heads 0, 0.01, ... 0.10:
// steps that two decimals round to misleading labels.
inline RatingRowList SmallDischargeStepRows() {
  RatingRowList rows;
  for (int i = 0; i <= 10; ++i) {
    RatingRow r;
    r.Discharge = 0.004f * static_cast<float>(i);
    r.HeadAtGage = 0.01f * static_cast<float>(i);
    rows.Add(r);
  }
  return rows;
}

}  // namespace trovalin::gagetest
