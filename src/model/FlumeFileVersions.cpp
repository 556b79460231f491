#include "model/FlumeFileVersions.h"

#include <stdexcept>
#include <string>

#include "model/FlumeFile.h"
#include "model/FlumeRecordLayout.h"

namespace trovalin {
namespace {

// Fills what version `v` lacks. The order matters: the tailwater depths of
// versions 1 to 5 are recomputed before the new table rows copy them.
void UpgradeFrom(FlumeRecord& r, const FlumeRecord& stored, int v, TailwaterDepthFunction depth, UserInterface& ui) {
  r = stored;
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
    r.OperatingDepth = r.CrestType == MovableCrest ? r.SillHeight : static_cast<float>(0.8 * r.ChannelDepth);
  }
  if (v <= 5) {
    // Methods 2 and 3 of these versions both drew a curve through points 1 and 2.
    if (r.TailwaterMethod == 2 || r.TailwaterMethod == 3) {
      r.TailwaterMethod = 2;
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
    for (int row = 3; row <= 20; ++row) r.TailwaterTable[row] = TailwaterTableRow{0, 0, kTrue, kTrue};
  }
  if (v <= 6) {
    r.EquationRangeType = 0;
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

template <int V>
FlumeRecord DecodeCheckUpgrade(std::span<const uint8_t> bytes, TailwaterDepthFunction depth, UserInterface& ui,
                               void (*upgrade)(FlumeRecord&, const OldFlumeRecord<V>&, TailwaterDepthFunction,
                                               UserInterface&)) {
  const OldFlumeRecord<V> old = DecodeOldFlumeRecord<V>(bytes);
  // Checked before the upgrade, whose tailwater computation reads the shapes.
  CheckFlumeRecordValues(old.Stored);
  FlumeRecord current;
  upgrade(current, old, depth, ui);
  return current;
}

}  // namespace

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

template <int V>
OldFlumeRecord<V> DecodeOldFlumeRecord(std::span<const uint8_t> bytes) {
  OldFlumeRecord<V> old;
  const auto length = static_cast<std::size_t>(RecordLengthOfVersion(V));
  if (bytes.size() < length) throw FlumeFileError(FileErrPastEnd, "File ends inside the flume record");
  layout::FieldReader reader(bytes.first(length), "the flume record");
  layout::VisitFlumeRecord(V, old.Stored, reader);
  return old;
}

template OldFlumeRecord<1> DecodeOldFlumeRecord<1>(std::span<const uint8_t>);
template OldFlumeRecord<2> DecodeOldFlumeRecord<2>(std::span<const uint8_t>);
template OldFlumeRecord<3> DecodeOldFlumeRecord<3>(std::span<const uint8_t>);
template OldFlumeRecord<4> DecodeOldFlumeRecord<4>(std::span<const uint8_t>);
template OldFlumeRecord<5> DecodeOldFlumeRecord<5>(std::span<const uint8_t>);
template OldFlumeRecord<6> DecodeOldFlumeRecord<6>(std::span<const uint8_t>);
template OldFlumeRecord<7> DecodeOldFlumeRecord<7>(std::span<const uint8_t>);

void UpgradeFlumeRecordV1(FlumeRecord& current, const FlumeRecordV1& old, TailwaterDepthFunction depth,
                          UserInterface& ui) {
  UpgradeFrom(current, old.Stored, 1, depth, ui);
}
void UpgradeFlumeRecordV2(FlumeRecord& current, const FlumeRecordV2& old, TailwaterDepthFunction depth,
                          UserInterface& ui) {
  UpgradeFrom(current, old.Stored, 2, depth, ui);
}
void UpgradeFlumeRecordV3(FlumeRecord& current, const FlumeRecordV3& old, TailwaterDepthFunction depth,
                          UserInterface& ui) {
  UpgradeFrom(current, old.Stored, 3, depth, ui);
}
void UpgradeFlumeRecordV4(FlumeRecord& current, const FlumeRecordV4& old, TailwaterDepthFunction depth,
                          UserInterface& ui) {
  UpgradeFrom(current, old.Stored, 4, depth, ui);
}
void UpgradeFlumeRecordV5(FlumeRecord& current, const FlumeRecordV5& old, TailwaterDepthFunction depth,
                          UserInterface& ui) {
  UpgradeFrom(current, old.Stored, 5, depth, ui);
}
void UpgradeFlumeRecordV6(FlumeRecord& current, const FlumeRecordV6& old, TailwaterDepthFunction depth,
                          UserInterface& ui) {
  UpgradeFrom(current, old.Stored, 6, depth, ui);
}
void UpgradeFlumeRecordV7(FlumeRecord& current, const FlumeRecordV7& old, TailwaterDepthFunction depth,
                          UserInterface& ui) {
  UpgradeFrom(current, old.Stored, 7, depth, ui);
}

FlumeRecord ReadOldFlumeRecord(int version, std::span<const uint8_t> bytes, TailwaterDepthFunction depth,
                               UserInterface& ui) {
  switch (version) {
    case 1: return DecodeCheckUpgrade<1>(bytes, depth, ui, &UpgradeFlumeRecordV1);
    case 2: return DecodeCheckUpgrade<2>(bytes, depth, ui, &UpgradeFlumeRecordV2);
    case 3: return DecodeCheckUpgrade<3>(bytes, depth, ui, &UpgradeFlumeRecordV3);
    case 4: return DecodeCheckUpgrade<4>(bytes, depth, ui, &UpgradeFlumeRecordV4);
    case 5: return DecodeCheckUpgrade<5>(bytes, depth, ui, &UpgradeFlumeRecordV5);
    case 6: return DecodeCheckUpgrade<6>(bytes, depth, ui, &UpgradeFlumeRecordV6);
    case 7: return DecodeCheckUpgrade<7>(bytes, depth, ui, &UpgradeFlumeRecordV7);
    default: throw std::invalid_argument("no old layout for flume file version " + std::to_string(version));
  }
}

}  // namespace trovalin
