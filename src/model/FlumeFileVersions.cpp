/*
 * Reads flume records stored in the layouts of file versions 1 to 7 and turns them into current
 * records. ReadOldFlumeRecord first decodes exactly the version's record length through the shared
 * field visitor, then checks the stored values, and only then upgrades. The upgrade copies the
 * stored record whole and fills each later field in stages keyed on the version, so a version-2
 * record passes through every stage from `v <= 2` onward. Only the stage for versions 1 to 5 calls
 * the tailwater depth function.
 */
#include "model/FlumeFileVersions.h"

#include <stdexcept>
#include <string>

#include "model/FlumeFile.h"
#include "model/FlumeRecordLayout.h"

namespace trovalin {

int32_t RecordLengthOfVersion(int version) {
  switch (version) {
    case 1: return 718;
    case 2: return 730;
    case 3: return 738;
    case 4: return 744;
    case 5: return 748;
    case 6: return 1012;
    case 7: return 1030;
    case 8: return 1042;
    default: return 0;
  }
}

FlumeRecord DecodeFlumeRecordOfVersion(int version, std::span<const uint8_t> bytes) {
  FlumeRecord stored;
  const auto length = static_cast<std::size_t>(RecordLengthOfVersion(version));
  // This check comes first because span::first needs a length no greater than the span's size; a
  // short file becomes a FlumeFileError here.
  if (bytes.size() < length) throw FlumeFileError(FileErrPastEnd, "File ends inside the flume record");
  layout::FieldReader reader(bytes.first(length), "the flume record");
  layout::VisitFlumeRecord(version, stored, reader);
  return stored;
}

// Fills what version `v` lacks. The order matters: the tailwater depths of
// versions 1 to 5 are recomputed before the new table rows copy them.
void UpgradeFlumeRecordOfVersion(FlumeRecord& r, const FlumeRecord& stored, int v, TailwaterDepthFunction depth,
                                 UserInterface& ui) {
  r = stored;
  // Versions 1 to 6 store no RecordLength, so none is carried over from any version; the writer
  // sets it.
  r.RecordLength = 0;

  if (v == 1) {
    r.WallGageLabelSizeFactor = {1, 1};
    r.DitchColumnIncrement = 0;
  } else {
    // Early versions could store a size factor of 0, which draws no label.
    for (auto& f : r.WallGageLabelSizeFactor)
      if (f == 0) f = 1;
  }
  if (v <= 2) {
    r.ShowSlopeDistances = kFalse;
    r.HoldK2Zero = kFalse;
    r.DitchGageSlope = 0;
  }
  if (v <= 3) {
    r.EvaluationIncrement = 1;
    r.EvaluationIncrementUnit = -1;
  }
  if (v <= 4) {
    // With a ChannelDepth of 1 and a stationary crest this gives 0.8, the same as a new flume's
    // default; a movable crest takes the sill height.
    r.OperatingDepth = r.CrestType == MovableCrest ? r.SillHeight : static_cast<float>(0.8 * r.ChannelDepth);
  }
  if (v <= 5) {
    // Methods 2 and 3 of these versions both drew a curve through points 1 and 2.
    if (r.TailwaterMethod == 2 || r.TailwaterMethod == 3) {
      r.TailwaterMethod = 2;
      // The method is set to 2 before these calls, so both depths are computed by method 2. The
      // points and table rows below copy these recomputed depths. For other methods they copy the
      // stored depths.
      r.TailwaterAtQmin = depth(r, r.Qmin, ui);
      r.TailwaterAtQmax = depth(r, r.Qmax, ui);
    }
    r.TailwaterPointLevels[3] = 0;
    r.TailwaterPointFlows[3] = 0;
    r.TailwaterPointLevels[4] = r.TailwaterAtQmin;
    r.TailwaterPointFlows[4] = r.Qmin;
    r.TailwaterPointLevels[5] = r.TailwaterAtQmax;
    r.TailwaterPointFlows[5] = r.Qmax;
    r.TailwaterTable[1] = TailwaterTableRow{r.TailwaterAtQmin, r.Qmin, kFalse, kFalse};
    r.TailwaterTable[2] = TailwaterTableRow{r.TailwaterAtQmax, r.Qmax, kFalse, kFalse};
    // Rows 3 to 20 are blank in both columns, as in a new flume's table.
    for (int row = 3; row <= 20; ++row) r.TailwaterTable[row] = TailwaterTableRow{0, 0, kTrue, kTrue};
  }
  if (v <= 6) {
    r.EquationRangeType = 0;
    // The new equation discharge range starts as a copy of the rating table's discharge range.
    r.EquationDischargeMin = r.RatingDischargeMin;
    r.EquationDischargeMax = r.RatingDischargeMax;
    r.EquationDischargeIncrement = r.RatingDischargeIncrement;
  }
  if (v <= 7) {
    r.TotalizingInterval = 1;
    r.TotalizingIntervalUnit = 0;
    r.TotalizingDuration = 1;
    r.TotalizingDurationUnit = 0;
  }
}

FlumeRecord ReadOldFlumeRecord(int version, std::span<const uint8_t> bytes, TailwaterDepthFunction depth,
                               UserInterface& ui) {
  // Version 8 is rejected here as well, because it has no old layout.
  if (version < 1 || version > 7)
    throw std::invalid_argument("no old layout for flume file version " + std::to_string(version));
  const FlumeRecord stored = DecodeFlumeRecordOfVersion(version, bytes);
  // Checked before the upgrade, whose tailwater computation reads the shapes.
  CheckFlumeRecordValues(stored);
  FlumeRecord current;
  UpgradeFlumeRecordOfVersion(current, stored, version, depth, ui);
  return current;
}

}  // namespace trovalin
