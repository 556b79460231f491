#pragma once
// The two flume property dialogs, one class: FlumeDataForm ("Flume Properties,
// Canal Data, & Design Requirements", four tabs) and its reduced twin
// PropertiesForm ("Flume Properties & Canal Data", the crest and discharge
// tabs). Both edit the document's EditFlume through PropertiesRules and copy
// it into CurrentFlume on OK; the command that opened them records the undo
// level.
#include <QDialog>
#include <QPointer>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "editor/ManningList.h"
#include "editor/PropertiesRules.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace trovalin {

class GridCellEditor;

// Where the dimensions window shows an unconfirmed copy while a property
// dialog changes the crest (with its sections redrawn when the control
// section changed). Its owner sets it; left empty, nothing is previewed.
struct PropertyPreviewHooks {
  std::function<void(const FlumeRecord& flume, bool sectionsChanged)> ShowCrestPreview;
};
PropertyPreviewHooks& PropertyPreview();

class PropertiesForm : public QDialog {
  Q_OBJECT
 public:
  PropertiesForm(PropertiesVariant variant, QWidget* parent = nullptr);
  ~PropertiesForm() override;

  // The dialog of each variant, made on its first use; Unload discards it, so
  // that its next use starts with nothing remembered and on tab 0.
  static PropertiesForm* Instance(PropertiesVariant variant);
  static void Unload(PropertiesVariant variant);

  // Fills the dialog from EditFlume and shows it modally; returns when it hides.
  void ShowModal();
  // The tab the next show opens on, as a number in text (the wizard names it).
  void SetActiveTab(const std::string& tab);

  // The commit of each box by its name, the same work as leaving the box (the
  // focus handler runs CommitBox for it): for a caller that has a box's value
  // committed while the dialog is up, such as one that writes into the box.
  void Gradtxt_LostFocus();
  void HText_LostFocus(int index);
  void NValueTxt_LostFocus();
  void QText_LostFocus(int index);
  void Text1_LostFocus(int index);
  void FillFlumePropertiesForm();
  void UpdateRevisionLabel();

  PropertiesRules& Rules() { return rules_; }
  // OK, Cancel and the Esc rule.
  void CmdCloseOK_Click();
  void CmdCancel_Click();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* BuildCrestTab();
  QWidget* BuildDischargeTab();
  QWidget* BuildHeadTab();
  QWidget* BuildFreeboardTab();
  QWidget* BuildMethodPage(int method);
  QLineEdit* Box(int box, const QString& name, QWidget* parent);
  QLabel* UnitLabel(bool length, QWidget* parent);
  void CommitBox(int box);
  void ListEntryBox(QComboBox* list, std::function<void()> leave);
  void Refresh();
  // Grows the dialog to what its layout needs at its width, wrapped notes
  // included.
  void TakeRoomNeeded();
  // All the methods' pages claim room, or (methodRoomCurrentOnly_) only the
  // page of the method in force.
  void ClaimMethodRoom();
  bool methodRoomCurrentOnly_ = false;
  void RefreshGrid();
  void SetTab(int tab);
  void TabChanged(int index);
  void ManningItemClicked(QTreeWidgetItem* item);
  void CommitLookupBox();
  void Finish(bool ok);

  PropertiesRules rules_;
  std::map<int, QLineEdit*> boxes_;
  std::vector<QLabel*> lengthUnitLabels_;
  std::vector<QLabel*> dischargeUnitLabels_;
  bool loaded_ = false;
  bool refreshing_ = false;
  bool committing_ = false;
  bool tabRevertPending_ = false;
  int previousTab_ = 0;

  QLabel* revisionLabel_ = nullptr;
  QLabel* detailLabel_ = nullptr;
  QTabWidget* tabs_ = nullptr;
  std::vector<QWidget*> tabPics_;
  std::array<QRadioButton*, 3> crestOpt_{};
  QComboBox* materialList_ = nullptr;
  std::array<QLabel*, 2> tailwaterLabels_{};
  QComboBox* methodsList_ = nullptr;
  QStackedWidget* methodPages_ = nullptr;
  QLabel* gradUnits_ = nullptr;
  QTreeWidget* nList_ = nullptr;
  QTableWidget* grid_ = nullptr;
  QLineEdit* editBox_ = nullptr;
  GridCellEditor* cellEditor_ = nullptr;
  QComboBox* sensorList_ = nullptr;
  QComboBox* comboInterval_ = nullptr;
  QComboBox* comboDuration_ = nullptr;
  std::array<QRadioButton*, 3> freeboardOpt_{};
  std::array<QLabel*, 3> requiredLbl_{};
  QLabel* freeboardUnit_ = nullptr;
  QLabel* percentFreeboard_ = nullptr;
  QPushButton* cmdOK_ = nullptr;
  QPushButton* cmdCancel_ = nullptr;
};

}  // namespace trovalin
