#pragma once
// The thirteen labels of a flume summary frame, shared by the open dialog and
// the database import: the name, revision and description lines, then the
// approach, crest, tailwater, sill-height and discharge rows, each a fixed
// title (SumLabel 12, 11, 10, 8, 9) beside its right-aligned value (3, 4, 6, 5, 7).
#include <QString>
#include <array>

#include "model/FlumeSummary.h"

class QGroupBox;
class QLabel;

namespace trovalin {

class SummaryLabels {
 public:
  // Creates SumLabel_0 .. SumLabel_12 inside the frame, laid out.
  void Build(QGroupBox* frame);
  // Shows or hides all thirteen.
  void ShowAll(bool show);
  // The eight value lines.
  void SetLines(const SummaryLines& lines);
  // Only the description line, with this text (the other twelve hidden).
  void ShowOnlyDescription(const QString& text);
  QLabel* Label(int i) const { return labels_[static_cast<std::size_t>(i)]; }
  // A line's whole text (the name line shows a long one shortened in the middle).
  QString FullText(int i) const;

 private:
  std::array<QLabel*, 13> labels_{};
};

}  // namespace trovalin
