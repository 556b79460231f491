#pragma once
// "&Load Flume from VORDA 3.0 Database": imports one flume from a table of the
// predecessor program. The dialog lists the table's flumes by description,
// shows a summary of the selected one in the units the user picks, and on
// "&Load This Flume" makes it the open flume as a new, unsaved document.
//
// The dialog is loaded on its first use and unloads itself when no table could
// be opened then; "&Load This Flume" and "&Cancel" only hide it, so a later use
// shows the same table and selection again.
#include <QDialog>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/Dbase.h"
#include "shell/SummaryLabels.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace trovalin {

// What the import needs of the document commands and the main window; each is
// set when its owner starts, and one left empty is skipped.
struct ImportHooks {
  // The Close command: asks to save a changed flume; false when the flume
  // stays open (the save failed or was cancelled), and the import then does
  // not start.
  std::function<bool()> CloseFlume;
  std::function<void()> CloseSplash;
  std::function<void()> UnloadFlumeForms;
  std::function<void(bool open, bool updateRecent)> SetFlumeOpenState;
  std::function<void()> ShowDimensionsWindow;  // the main window's mnuDims_Click
};
ImportHooks& ImportCommandHooks();

// The command of the File menu.
void mnuConvert_Click(QWidget* parent);

class LoadDBForm : public QDialog {
  Q_OBJECT

 public:
  explicit LoadDBForm(QWidget* parent = nullptr);
  ~LoadDBForm() override;

  static LoadDBForm* Loaded();
  static void Unload();

  // The load handler: the file dialog, then the table. False when no table
  // could be opened, and the dialog is to be unloaded.
  bool Form_Load();

  void ChooseFileButton_Click();
  void OpenTable();
  void DBList1_Click(int row);
  void DrawSummary();
  void CmdLoadFlumeFromDB_Click();
  void CmdCancel_Click();
  void LUnitOpt_Click(int16_t index);
  void QUnitOpt_Click(int16_t index);
  void VUnitOpt_Click(int16_t index);
  void ShowFlumeChoiceControls(bool show);

  bool DatabaseLoaded = false;
  std::string LastDatabaseFile;
  int16_t ImportLengthUnit = 0;
  int16_t ImportDischargeUnit = 0;
  int16_t ImportVelocityUnit = 0;

  // The file dialog "Open VORDA 3.0 Database": the chosen path, or nothing
  // on Cancel. Tests put their own chooser here.
  std::function<std::optional<std::string>()> ChooseDatabaseFile;

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void reject() override;

 private:
  enum class Opening { Loading, Choosing };
  void OpenTableFor(Opening context);
  void Form_Activate();
  void NotAFlumeDatabase();
  int CurrentRecord() const;

  QLabel* label2_ = nullptr;
  QLineEdit* fileBox_ = nullptr;
  QPushButton* chooseFileButton_ = nullptr;
  QLabel* availLabel_ = nullptr;
  QListWidget* dbList_ = nullptr;
  QWidget* unitsFrame_ = nullptr;
  QWidget* summaryFrame_ = nullptr;
  std::array<QRadioButton*, 5> lengthOptions_{};
  std::array<QRadioButton*, 2> velocityOptions_{};
  std::array<QRadioButton*, 10> dischargeOptions_{};
  QPushButton* cmdLoad_ = nullptr;
  QPushButton* cmdCancel_ = nullptr;
  QPushButton* cmdLoadStatus_ = nullptr;
  SummaryLabels summary_;

  std::unique_ptr<DbaseTable> table_;
  bool opening_ = false;  // a table is being opened: the box's focus changes are the program's
  bool filling_ = false;
};

}  // namespace trovalin
