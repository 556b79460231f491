#pragma once
// The open flume and its copies. At most one flume is open.
#include <optional>
#include <string>

#include "model/FlumeRecord.h"
#include "platform/FileIdentity.h"
#include "platform/RangeArray.h"

namespace trovalin {

struct FlumeDocument {
  FlumeRecord CurrentFlume;
  FlumeRecord SavedFlume;
  FlumeRecord EditFlume;
  MeasuredPointList MeasuredData;       // never empty: one 0/0 point when there are none
  MeasuredPointList SavedMeasuredData;
  std::string CurrentFlumePath;
  bool FlumeUntitled = false;
  bool FlumeModified = false;
  bool FlumeOpen = false;
  bool DescriptionWarningShown = false;
  // The file at CurrentFlumePath as it was read or last saved; none while the
  // flume has no file of its own.
  std::optional<FileIdentity> FileOnDisk;

  // Storage of the undo stack, newest first.
  RangeArray<FlumeRecord, 1, 10> UndoFlumes;
  RangeArray<std::string, 1, 10> UndoCaptions;
};

FlumeDocument& Document();

void ClearUndoStorage(FlumeDocument& doc);

// One 0/0 point: the measured data of a flume without measurements.
MeasuredPointList EmptyMeasuredData();

}  // namespace trovalin
