#pragma once
// A new flume's file, written by the program's own writer. Unless
// `changedOnOpening`, its stored tailwater depths are those a load
// recomputes, so that it opens unchanged; otherwise opening it changes the
// flume, and the program counts it as changed.
#include <gtest/gtest.h>

#include <string>

#include "hydraulics/Tailwater.h"
#include "model/Document.h"
#include "model/FlumeFileIO.h"
#include "model/FlumeRecord.h"
#include "platform/UserInterface.h"

namespace trovalin::test {

inline void WriteFlume(const std::string& path, bool changedOnOpening = false, const std::string& description = "") {
  SilentUserInterface silent;
  FlumeDocument& d = Document();
  d = FlumeDocument{};
  SetNewFlumeDefaults(d.CurrentFlume, silent);
  if (!description.empty()) d.CurrentFlume.Description = description;
  d.SavedFlume = d.CurrentFlume;
  d.MeasuredData = d.SavedMeasuredData = EmptyMeasuredData();
  d.CurrentFlumePath = path;
  std::string error;
  ASSERT_TRUE(WriteFlumeFile(error, silent)) << error;
  ASSERT_EQ(LoadFlumeFile(path, ComputeTailwaterDepth, silent), FlumeLoadResult::Loaded);
  if (changedOnOpening) d.CurrentFlume.TailwaterAtQmax += 0.25f;
  ASSERT_TRUE(WriteFlumeFile(error, silent)) << error;
  d = FlumeDocument{};
}

}  // namespace trovalin::test
