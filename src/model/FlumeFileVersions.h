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

// Reads the fields of version V's layout from `bytes`, which hold at least
// RecordLengthOfVersion(V) bytes (fewer throw FlumeFileError). Values are taken
// as stored; checking them is the caller's.
template <int V>
OldFlumeRecord<V> DecodeOldFlumeRecord(std::span<const uint8_t> bytes);

// Turn an old record into a current one: every field the version holds is
// copied, every later field gets the value it had when it was introduced. The
// tailwater data of versions 1 to 5 are rebuilt from the stored method, so the
// upgrade recomputes the two tailwater depths with `depth` (`ui` hears that
// solver only).
// RecordLength is not taken over; it is 0 until the writer sets it.
void UpgradeFlumeRecordV1(FlumeRecord& current, const FlumeRecordV1& old, TailwaterDepthFunction depth,
                          UserInterface& ui = Host());
void UpgradeFlumeRecordV2(FlumeRecord& current, const FlumeRecordV2& old, TailwaterDepthFunction depth,
                          UserInterface& ui = Host());
void UpgradeFlumeRecordV3(FlumeRecord& current, const FlumeRecordV3& old, TailwaterDepthFunction depth,
                          UserInterface& ui = Host());
void UpgradeFlumeRecordV4(FlumeRecord& current, const FlumeRecordV4& old, TailwaterDepthFunction depth,
                          UserInterface& ui = Host());
void UpgradeFlumeRecordV5(FlumeRecord& current, const FlumeRecordV5& old, TailwaterDepthFunction depth,
                          UserInterface& ui = Host());
void UpgradeFlumeRecordV6(FlumeRecord& current, const FlumeRecordV6& old, TailwaterDepthFunction depth,
                          UserInterface& ui = Host());
void UpgradeFlumeRecordV7(FlumeRecord& current, const FlumeRecordV7& old, TailwaterDepthFunction depth,
                          UserInterface& ui = Host());

// Decodes version `version` (1..7) from `bytes`, checks its values
// (CheckFlumeRecordValues) and upgrades it. Throws FlumeFileError for a record
// that is short or holds a bad value, std::invalid_argument for another version.
FlumeRecord ReadOldFlumeRecord(int version, std::span<const uint8_t> bytes, TailwaterDepthFunction depth,
                               UserInterface& ui = Host());

}  // namespace trovalin
