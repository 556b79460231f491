/*
 * Gives the single document instance, created on first use, and empties its undo slots.
 */
#include "model/Document.h"

namespace trovalin {

FlumeDocument& Document() {
  static FlumeDocument doc;
  return doc;
}

void ClearUndoStorage(FlumeDocument& doc) {
  // Slots run 1 to 10, the RangeArray's bounds.
  for (int i = 1; i <= 10; ++i) {
    doc.UndoFlumes[i] = FlumeRecord{};
    doc.UndoCaptions[i].clear();
  }
}

MeasuredPointList EmptyMeasuredData() {
  MeasuredPointList list;
  list.Add(MeasuredPoint{});
  return list;
}

}  // namespace trovalin
