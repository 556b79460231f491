#pragma once
// The rules of the "Wall Gages" window without the window: what each box,
// list, option and spin does with what the user typed or clicked, the working
// ranges, the validity flags of tables, grids and previews, and the texts the
// controls show. The window feeds it the user's actions and shows `View`.
//
// Gage g is 0 for the fixed-head-interval gage, 1 for the fixed-discharge one.
// Changes are stored in the flume record at once (the window passes
// CurrentFlume); the flags hold -1 for true and 0 for false.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "hydraulics/EngineContext.h"
#include "hydraulics/HydraulicPoint.h"
#include "model/FlumeRecord.h"

namespace trovalin {

inline constexpr int kTickIntervalCount = 5;
inline constexpr std::array<int16_t, kTickIntervalCount> kTickIntervalChoices{1, 2, 4, 5, 10};
// Labels with more decimals than this are no longer readable on a gage, and a
// larger count would only lengthen the label pattern.
inline constexpr int16_t kMaxGageDecimals = 9;

// The captions of the interval lists, by list index.
extern const std::array<const char*, kTickIntervalCount> kTickIntervalCaptions;

// The number of characters after the first decimal separator; 0 without one
// or when the text ends with it.
int16_t CountDecimalPlaces(std::string_view text);

// The slope the gages lie on when the flume has none stored: Z1 of a simple
// trapezoid or a V, 0 for the rectangle, circle, U and parabola, Z3 of a
// complex trapezoid; the shapes with an inner section keep `current`.
float GageSlopeFromApproach(const CrossSection& approach, float current);

// The window's working values and flags, kept while the window is loaded.
struct WallGageState {
  float GageHeadMin = 0, GageHeadMax = 0, GageHeadIncrement = 0;
  float GageDischargeMin = 0, GageDischargeMax = 0, GageDischargeIncrement = 0;
  float GageSlope = 0;
  int16_t GageReference = 0;
  std::array<int16_t, 2> TicksPerLabel{1, 1};

  Flag16 HeadTableValid = kFalse, DischargeTableValid = kFalse;
  Flag16 HeadGridFilled = kFalse, DischargeGridFilled = kFalse;
  std::array<Flag16, 2> GagePreviewValid{kFalse, kFalse};

  RatingRowList HeadGageRows, DischargeGageRows;
  ConditionFlags HeadGageWarnings{}, DischargeGageWarnings{};

  // The check boxes FixedHCheck and FixedQCheck: which gages are produced.
  std::array<bool, 2> GageTicked{true, true};

  const RatingRowList& Rows(int g) const { return g == 0 ? HeadGageRows : DischargeGageRows; }
  const ConditionFlags& Warnings(int g) const { return g == 0 ? HeadGageWarnings : DischargeGageWarnings; }
  Flag16 TableValid(int g) const { return g == 0 ? HeadTableValid : DischargeTableValid; }
  // The conditions of the tables as the outputs print them: those of each
  // ticked table. Worked out when asked, so a gage unticked after its table
  // was computed takes its conditions out of the summary with its rows.
  ConditionFlags GageTableWarnings() const;
};

// What the controls show, as the rules last wrote it.
struct WallGageView {
  std::array<std::string, 3> HTxt, QTxt;
  std::string HUnits, QUnits;  // HUnitsTxt 0..2 and QUnitsTxt 0..2
  std::string GageZTxt;
  std::array<std::string, 2> DecimalsTxt, LabelSizeTxt;
  // Captions of SlopeOption(0) and SlopeOption(2); the others are fixed.
  std::array<std::string, 2> SlopeOnCaption{"&Gage on Slope", "Gage on &Slope"};
  std::array<int, 2> TickIntervalIndex{0, 0};
  std::array<bool, 2> FirstLabelEnabled{false, false};
  bool TickIntervalEnabled0 = true;  // list and caption of gage 0
  std::array<int, 2> MountingSelected{0, 0};  // 0 on the slope, 1 vertical
  std::array<bool, 2> SlopeOptionEnabled{true, true};  // SlopeOption(0) and (2)
  int LabelKindSelected = 0;
  int ReferenceSelected = 0;
  bool ReferenceBottomEnabled = true;
};

class WallGageController {
 public:
  // The record is the flume the window edits (CurrentFlume); it must outlive
  // the controller.
  explicit WallGageController(FlumeRecord& flume);

  WallGageState State;
  WallGageView View;
  // Draws the preview of gage g when its flag is clear and its table computed;
  // set by the window. Without it nothing is drawn.
  std::function<void(int g)> RefreshGagePreview;

  FlumeRecord& Flume() { return flume_; }
  const FlumeRecord& Flume() const { return flume_; }

  // The window's load: the interval lists and the mounting options take the
  // stored choices (a stored code outside its list falls back to the first).
  void Load();
  // The window's showing, and every return to it from one of its own dialogs:
  // slope, label sizes, label kind, reference, units and ranges read again
  // from the flume.
  void Activate();

  // Commits of the boxes with the text they hold. A text equal to the one the
  // rules last wrote into the box changes nothing, so entering and leaving a
  // box never stores the rounded value it shows.
  void CommitHeadBox(int i, std::string_view text);
  void CommitDischargeBox(int i, std::string_view text);
  void CommitSlopeBox(std::string_view text);
  void CommitDecimalsBox(int g, std::string_view text);
  void CommitLabelSizeBox(int g, std::string_view text);

  // Spins: up is +1, down -1.
  void DecimalsSpin(int g, int direction);
  void LabelSizeSpin(int g, int direction);
  void FirstLabelSpin(int g, int direction);

  void ClickTickInterval(int g, int index);
  void ClickMounting(int option);  // SlopeOption 0..3
  void ClickLabelKind(int kind);   // HGageLabelOption 0..1
  void ClickReference(int option); // ReferenceOption 0..1
  void ClickGageCheck(int g, bool ticked);

  // Smart Range for gage g with 30 intervals; true when it found a range.
  bool ApplyGageSmartRange(int g, bool showMessage);

  // Entering the plots tab: the slope options follow the slope (a slope of 0
  // makes both gages vertical).
  void EnterPlotsTab();
  // "&Close": both tables must be computed again at the next visit.
  void Close();

  // The slope passed to the gage of g: GageSlope on the slope, 0 vertical.
  float SlopeForGage(int g) const;

  // The context the Smart Range and the tables compute with (the program's by
  // default).
  std::function<EngineContext()> Context = [] { return MakeEngineContext(); };

 private:
  // The rules of the boxes, as a commit of the user's or of the program's own
  // (the spins, the Smart Range, the activation) runs them.
  void CommitRangeBox(int g, int i, std::string_view text);
  void TakeSlope(float z);
  void TakeDecimals(int g, std::string_view text);
  void TakeLabelSize(int g, float f);
  void ShowRange(int g, const char* minMaxPattern, const char* incrementPattern);
  void TakeDecimalsFromBoxes(int g);
  void SetGageDecimals(int g, int16_t decimals);
  void UpdateSlopeCaptions();
  void Invalidate(int g);

  FlumeRecord& flume_;
  std::array<std::array<float, 3>, 2> rememberedRange_{};
  float rememberedSlope_ = 0;
  std::array<std::optional<int16_t>, 2> rememberedDecimals_;
  std::array<float, 2> rememberedLabelSize_{};
  std::array<std::optional<int>, 2> rememberedInterval_;
  std::array<std::optional<int>, 2> rememberedMounting_;
  std::optional<int> rememberedLabelKind_;
  int rememberedReference_ = 0;
};

}  // namespace trovalin
