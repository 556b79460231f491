#pragma once
// The whole definition of one flume. Stored values are in SI units (m, m3/s,
// m/s) whatever the display units; fields keep the order of the flume file.
#include <array>
#include <cstdint>

#include "model/FixedText.h"
#include "platform/RangeArray.h"

namespace trovalin {

struct UserInterface;

// Flags stored in the record and in files hold -1 for true and 0 for false.
using Flag16 = int16_t;
constexpr Flag16 kTrue = -1;
constexpr Flag16 kFalse = 0;

enum SectionIndex : int { ApproachSection = 0, ControlSection = 1, TailwaterSection = 2 };

enum SectionShape : int16_t {
  ShapeSimpleTrapezoid = 1,
  ShapeRectangular = 2,
  ShapeVShaped = 3,
  ShapeCircle = 4,
  ShapeUShaped = 5,
  ShapeParabola = 6,
  ShapeComplexTrapezoid = 7,
  ShapeTrapezoidInCircle = 8,
  ShapeTrapezoidInUShape = 9,
  ShapeTrapezoidInParabola = 10,
  ShapeSillInCircle = 11,
  ShapeSillInUShape = 12,
  ShapeSillInParabola = 13,
  ShapeVInRectangle = 14,
};
constexpr int kFirstShape = 1;
constexpr int kLastShape = 14;

enum CrestTypeCode : int16_t { StationaryCrest = 1, MovableCrest = 2 };

struct CrossSection {
  int16_t ShapeCode = 1;
  float BottomWidth = 0;
  float Z1 = 0;
  float DiameterOrFocus = 0;
  float OuterWidth = 0;
  float Z2 = 0;
  float Z3 = 0;
  float D1 = 0;
  float D2 = 0;
  bool operator==(const CrossSection&) const = default;
};

// Which of the eight values a shape uses, in the order BottomWidth, Z1,
// DiameterOrFocus, OuterWidth, Z2, Z3, D1, D2.
enum SectionValue : int { ValBottomWidth, ValZ1, ValDiameterOrFocus, ValOuterWidth, ValZ2, ValZ3, ValD1, ValD2 };
bool ShapeUsesValue(int shapeCode, SectionValue value);

struct TailwaterTableRow {
  float TailwaterLevel = 0;
  float Discharge = 0;
  Flag16 LevelBlank = kFalse;
  Flag16 DischargeBlank = kFalse;
  bool operator==(const TailwaterTableRow&) const = default;
};

struct MeasuredPoint {
  float HeadAtGage = 0;
  float Discharge = 0;
  bool operator==(const MeasuredPoint&) const = default;
};

using MeasuredPointList = OneBasedList<MeasuredPoint>;

struct FlumeRecord {
  FixedText<60> FlumeName;
  int16_t Revision = 0;
  int32_t RecordLength = 0;
  FixedText<256> Description;
  float ChannelDepth = 0;
  float ApproachLength = 0;
  float ConvergingLength = 0;
  float ControlLength = 0;
  float DivergingSlope = 0;
  FixedText<30> LiningMaterial;
  float RoughnessHeight = 0;
  int16_t CrestType = 1;
  float SillHeight = 0;
  float OperatingDepth = 0;
  float SillRadius = 0;
  float BedDrop = 0;
  std::array<CrossSection, 3> Sections{};
  float TailwaterAtQmax = 0;
  float TailwaterAtQmin = 0;
  float Qmax = 0;
  float Qmin = 0;
  RangeArray<float, 1, 2> RequiredFreeboard;
  int16_t FreeboardCriterion = 2;
  FixedText<60> HeadMeasurementMethod;
  float HeadUncertainty = 0;
  float AllowableUncertaintyAtQmax = 0;
  float AllowableUncertaintyAtQmin = 0;
  int16_t ContractionMethod = 1;
  int16_t DesignStrategy = 3;
  int16_t LengthUnitCode = 0;
  int16_t DischargeUnitCode = 0;
  int16_t VelocityUnitCode = 0;
  int16_t ExpansionStyle = 1;
  float ManningN = 0;
  float BedSlope = 0;
  std::array<float, 6> TailwaterPointLevels{};
  std::array<float, 6> TailwaterPointFlows{};
  RangeArray<TailwaterTableRow, 1, 20> TailwaterTable;
  int16_t TailwaterMethod = 2;
  float EquationHeadMin = 0;
  float EquationHeadMax = 0;
  float EquationHeadIncrement = 0;
  float RatingHeadMin = 0;
  float RatingHeadMax = 0;
  float RatingHeadIncrement = 0;
  float RatingDischargeMin = 0;
  float RatingDischargeMax = 0;
  float RatingDischargeIncrement = 0;
  int16_t RatingTableKind = 0;
  float WallGageHeadMin = 0;
  float WallGageHeadMax = 0;
  float WallGageHeadIncrement = 0;
  float WallGageDischargeMin = 0;
  float WallGageDischargeMax = 0;
  float WallGageDischargeIncrement = 0;
  int16_t WallGageReference = 0;
  float WallGageSlope = 0;
  std::array<int16_t, 2> WallGageMounting{};
  std::array<int16_t, 2> WallGageLabelInterval{};
  std::array<int16_t, 2> WallGageDecimals{};
  std::array<int16_t, 2> WallGageFirstLabelTick{};
  int16_t WallGageHeadLabelKind = 0;
  std::array<float, 2> WallGageLabelSizeFactor{};
  float DitchColumnIncrement = 0;
  Flag16 ShowSlopeDistances = kFalse;
  float DitchGageSlope = 0;
  Flag16 HoldK2Zero = kFalse;
  float EvaluationIncrement = 0;
  int16_t EvaluationIncrementUnit = -1;
  int16_t EquationRangeType = 1;
  float EquationDischargeMin = 0;
  float EquationDischargeMax = 0;
  float EquationDischargeIncrement = 0;
  float TotalizingInterval = 0;
  int16_t TotalizingIntervalUnit = 0;
  float TotalizingDuration = 0;
  int16_t TotalizingDurationUnit = 0;

  bool operator==(const FlumeRecord&) const = default;
};

// The default of each of the three sections of a new flume.
CrossSection DefaultCrossSection();

// The settings the output windows keep with a flume (table, equation, wall-gage
// and ditchrider's ranges, design-search step, totalizing), as a new flume has them.
void ResetOutputSettings(FlumeRecord& flume);

// Gives the record every new-flume default, resets the display units to metres,
// cubic metres per second and metres per second, and asks `ui` for a
// description. FlumeName and RecordLength are left alone. The caller closes the
// flume windows first.
void SetNewFlumeDefaults(FlumeRecord& flume, UserInterface& ui);

}  // namespace trovalin
