#pragma once
// The rules of the two flume property dialogs, the full one (properties,
// canal data and design requirements, four tabs) and its reduced twin
// (properties and canal data, the first two tabs): what each box shows, when
// an entry is stored, refused or questioned, the material and device lists,
// the crest and tailwater-method choices and the tab rule. The dialog windows
// show what this holds and pass on the user's actions; everything here works
// on the document's EditFlume, never on CurrentFlume.
//
// A fill only writes texts and remembers the record's own values: opening a
// dialog and pressing OK leaves the record exactly as it was. A box stores a
// value only when its text differs from what the program last wrote into it.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor/ManningList.h"
#include "editor/TailwaterTableRules.h"
#include "model/Document.h"
#include "model/FlumeRecord.h"
#include "platform/UserInterface.h"

namespace trovalin {

enum class PropertiesVariant { FlumeData, Properties };

// The value boxes. Text1(0..10) keep their indices; the others follow.
namespace prop {
constexpr int kText1Count = 11;
constexpr int Text1(int i) { return i; }
constexpr int kNValue = 11;
constexpr int kGrad = 12;
constexpr int QText(int i) { return 13 + i; }  // 0..5
constexpr int HText(int i) { return 19 + i; }  // 0..5
constexpr int kInterval = 25;
constexpr int kDuration = 26;
constexpr int kBoxCount = 27;
// Tabs of the dialogs.
constexpr int kCrestTab = 0;
constexpr int kDischargeTab = 1;
constexpr int kHeadTab = 2;
constexpr int kFreeboardTab = 3;
}  // namespace prop

extern const char* const kLargeRoughnessQuestion;
extern const char* const kWizardTabMessage;
extern const char* const kDescriptionWarning;
extern const char* const kAbandonChangesQuestion;
// "The allowable measurement uncertainty must be greater than 1" + separator + "9 percent."
std::string AllowableUncertaintyMessage();

// Captions of the dialog and its tabs, and the undo caption its command pushes.
std::string PropertiesCaption(PropertiesVariant variant);
std::vector<std::string> PropertiesTabCaptions(PropertiesVariant variant);

// What the labels, lists and options of a dialog show besides its boxes.
struct PropertiesDisplay {
  std::string Revision;                        // FlumeRevLabel
  std::array<std::string, 2> TailwaterLevels;  // TailwaterLabel(0) at Qmax, (1) at Qmin
  std::array<bool, 2> TailwaterRed{};
  std::string LengthUnitName;
  std::string DischargeUnitName;
  std::string GradUnits;  // "m/m"
  std::vector<std::string> Materials;
  std::string MaterialText;
  std::vector<std::string> Sensors;
  std::string SensorText;
  int Method = 0;
  int CrestType = 1;
  int FreeboardCriterion = 1;
  int IntervalUnit = 0;
  int DurationUnit = 0;
  std::string Detail;  // DetailLabel: the Manning's n item last picked
};

// Matches a record's name and value against the first `builtIn` entries of a
// name table: true when an entry has that name and exactly that value.
// Otherwise `customName` is the name a custom entry takes: the record's own
// (whole field), or the table name with " [custom]" when the record carries a
// built-in name with a value more than 0.01 % away from the table's.
bool MatchTableEntry(const std::string& paddedName, float value, const std::vector<std::string>& names,
                     const std::vector<float>& values, int builtIn, std::string& customName);

class PropertiesRules {
 public:
  PropertiesRules(PropertiesVariant variant, FlumeDocument& doc, UserInterface& ui);

  PropertiesVariant Variant() const { return variant_; }
  bool IsFullDialog() const { return variant_ == PropertiesVariant::FlumeData; }

  // Told when the crest choice changed the flume: the dimensions window shows
  // the unconfirmed copy (with its sections when the control section changed).
  std::function<void(const FlumeRecord& flume, bool sectionsChanged)> CrestPreview;

  // FillFlumePropertiesForm: every show.
  void Fill();

  bool HasBox(int box) const;
  const std::string& Text(int box) const;
  // The user's typing; nothing is stored until the box commits.
  void SetText(int box, std::string_view text);
  // Losing the focus or Enter.
  void Commit(int box);
  // OK commits every Text1 box in index order.
  void CommitAllText1();
  bool BoxEnabled(int box) const;

  // Material list (tab 0) and device list (tab 2): typing, picking an entry,
  // leaving the list (or Enter).
  void TypeMaterial(std::string_view text);
  void PickMaterial(std::string_view text);
  void LeaveMaterial();
  void TypeSensor(std::string_view text);
  void PickSensor(std::string_view text);
  void LeaveSensor();

  void PickCrest(int crestType);       // 1 stationary, 2 movable
  void PickMethod(int method);         // 0..4
  void PickFreeboard(int criterion);   // 1 absolute, 2 percentage
  void PickIntervalUnit(int unit);     // 0..3
  void PickDurationUnit(int unit);
  void PickManningItem(const ManningListItem& item);

  // The tab to show after the user chose `newTab` while `previousTab` was
  // shown: the previous one while the wizard restricts the dialog.
  int ChangeTab(int newTab, int previousTab);
  bool DetailVisible() const;
  // The tab the dialog opens on, kept as the number in text that the wizard
  // writes ("0".."3"); it lasts as long as the dialog, so a fresh dialog
  // opens on tab 0. TabFromText reads it (a text that is no number: 0).
  static int TabFromText(std::string_view activeTab);
  void SetActiveTab(std::string_view text) { activeTab_ = text; }
  const std::string& ActiveTab() const { return activeTab_; }
  // OK and Cancel remember the tab in use.
  void RememberTab() { activeTab_ = std::to_string(currentTab_); }

  // Esc: true when the dialog is to cancel (no change, or the user abandons it).
  bool ConfirmEscape();

  // Recomputes both tailwater levels of EditFlume and shows them.
  void UpdateTailwaterLabels();
  void UpdateRevisionLabel();

  const PropertiesDisplay& Display() const { return display_; }
  TailwaterTableEditor& Lookup() { return lookup_; }
  FlumeRecord& Edit() { return doc_.EditFlume; }

 private:
  struct ValueBox {
    std::string Text;
    std::string Written;  // what the program last put into the box
    float Remembered = 0;
  };
  void Write(int box, const std::string& text);
  void WriteValue(int box, float shown, std::string_view format);
  struct EntryList;
  EntryList MaterialList();
  EntryList SensorList();
  void FillList(const EntryList& list);
  // MatchMaterialEntry and MatchGageEntry.
  void MatchEntry(const EntryList& list, bool store);
  void TypeEntry(const EntryList& list, std::string_view text);
  void PickEntry(const EntryList& list, std::string_view text);
  void LeaveEntry(const EntryList& list);
  void ShowTailwaterLevels();
  void CommitText1(int index);
  void CommitDescription();
  void CommitTailwaterInput(int box, bool force);
  void CommitTotalizing(int box);

  PropertiesVariant variant_;
  FlumeDocument& doc_;
  UserInterface& ui_;
  std::array<ValueBox, prop::kBoxCount> boxes_{};
  PropertiesDisplay display_;
  std::string materialWritten_;
  std::string sensorWritten_;
  std::string activeTab_ = "0";
  int currentTab_ = 0;
  TailwaterTableEditor lookup_;
};

}  // namespace trovalin
