#pragma once
// The record layouts of flume file versions 1 to 7 and their upgrades to the
// current record. Nothing is ever written in an old layout.
//
// Every old record is the current field list in the same order and encoding,
// with these differences: versions 1 to 6 have no RecordLength; 1 to 4 have
// no OperatingDepth; 1 to 5 hold three tailwater points and no lookup table;
// version 1 ends after WallGageHeadLabelKind, 2 adds the label size factors and
// DitchColumnIncrement, 3 the ditchrider's slope settings and HoldK2Zero, 4 the
// design-search increment and its unit, 7 the equation range type and
// discharge range; the totalizing settings came with version 8.
#include <cstdint>
#include <span>

#include "model/FlumeFile.h"
#include "model/FlumeRecord.h"
#include "platform/UserInterface.h"

namespace trovalin {

// Length in bytes of the record of file version 1..8 (718, 730, 738, 744, 748,
// 1012, 1030, 1042); 0 for any other version.
int32_t RecordLengthOfVersion(int version);

// A record as file version V stored it. The fields that version holds are in
// their places of a current record; the others keep FlumeRecord's initial
// values and mean nothing until an upgrade fills them.
template <int V>
struct OldFlumeRecord {
  static constexpr int Version = V;
  FlumeRecord Stored;
};
using FlumeRecordV1 = OldFlumeRecord<1>;
using FlumeRecordV2 = OldFlumeRecord<2>;
using FlumeRecordV3 = OldFlumeRecord<3>;
using FlumeRecordV4 = OldFlumeRecord<4>;
using FlumeRecordV5 = OldFlumeRecord<5>;
using FlumeRecordV6 = OldFlumeRecord<6>;
using FlumeRecordV7 = OldFlumeRecord<7>;

// Reads the fields of version `version`'s layout (1..7) from `bytes`, which
// hold at least RecordLengthOfVersion(version) bytes (fewer throw
// FlumeFileError). Values are taken as stored; checking them is the caller's.
FlumeRecord DecodeFlumeRecordOfVersion(int version, std::span<const uint8_t> bytes);

// Turn a record as version `version` (1..7) stored it into a current one:
// every field the version holds is copied, every later field gets the value it
// had when it was introduced. The tailwater data of versions 1 to 5 are
// rebuilt from the stored method, so the upgrade recomputes the two tailwater
// depths with `depth` (`ui` hears that solver only).
// RecordLength is not taken over; it is 0 until the writer sets it.
void UpgradeFlumeRecordOfVersion(FlumeRecord& current, const FlumeRecord& stored, int version,
                                 TailwaterDepthFunction depth, UserInterface& ui);

// The same two steps on a record that carries its version in its type.
template <int V>
OldFlumeRecord<V> DecodeOldFlumeRecord(std::span<const uint8_t> bytes) {
  return {DecodeFlumeRecordOfVersion(V, bytes)};
}

template <int V>
struct FlumeRecordUpgrade {
  void operator()(FlumeRecord& current, const OldFlumeRecord<V>& old, TailwaterDepthFunction depth,
                  UserInterface& ui = Host()) const {
    UpgradeFlumeRecordOfVersion(current, old.Stored, V, depth, ui);
  }
};
inline constexpr FlumeRecordUpgrade<1> UpgradeFlumeRecordV1{};
inline constexpr FlumeRecordUpgrade<2> UpgradeFlumeRecordV2{};
inline constexpr FlumeRecordUpgrade<3> UpgradeFlumeRecordV3{};
inline constexpr FlumeRecordUpgrade<4> UpgradeFlumeRecordV4{};
inline constexpr FlumeRecordUpgrade<5> UpgradeFlumeRecordV5{};
inline constexpr FlumeRecordUpgrade<6> UpgradeFlumeRecordV6{};
inline constexpr FlumeRecordUpgrade<7> UpgradeFlumeRecordV7{};

// Decodes version `version` (1..7) from `bytes`, checks its values
// (CheckFlumeRecordValues) and upgrades it. Throws FlumeFileError for a record
// that is short or holds a bad value, std::invalid_argument for another version.
FlumeRecord ReadOldFlumeRecord(int version, std::span<const uint8_t> bytes, TailwaterDepthFunction depth,
                               UserInterface& ui = Host());

}  // namespace trovalin
