#pragma once
// "Equation": the range the rating equation is fitted over, the hold-K2
// choice and a comment; the equation report (table and results) and the graph
// of the theoretical points against the fitted curve. Hidden by Close,
// unloaded with the flume.
#include <QDialog>
#include <QPointer>
#include <array>
#include <memory>

#include "rating/EquationFormRules.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;

namespace trovalin {

class GraphWidget;

class EquationForm : public QDialog {
  Q_OBJECT

 public:
  static EquationForm* Instance();
  static void Unload();
  static void ShowModal();

  explicit EquationForm(QWidget* parent = nullptr);
  ~EquationForm() override;

  void Activate();
  void GraphEquation(bool forced, bool printing);
  EquationFormRules& Rules() { return *rules_; }
  void ShowTab(int tab);
  void CmdPrint_Click();
  void CmdClipboard_Click();
  void CmdPrintToDisk_Click();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void TabClick(int tab);
  void ShowBoxes();
  void ShowEquationResults();
  void ShowRowWarnings();
  std::string Comment() const;

  std::unique_ptr<EquationFormRules> rules_;
  QTabWidget* SSTab1 = nullptr;
  std::array<QWidget*, 3> Picture1{};
  std::array<QRadioButton*, 2> RangeTypeOption{};
  std::array<QLineEdit*, 3> EqRangeTxt{};
  std::array<QLabel*, 3> UnitsTxt{};
  QPushButton* cmdSmartRange = nullptr;
  QCheckBox* K2ZeroCheck = nullptr;
  std::array<QLabel*, 2> EquationImage{};
  QPlainTextEdit* EquationComment = nullptr;
  QTableWidget* EquationGrid = nullptr;
  QPlainTextEdit* EqResultsTxt = nullptr;
  std::array<QLabel*, 2> ErrDescriptionTxt{};
  std::array<QPlainTextEdit*, 2> ErrorMsgs{};
  GraphWidget* EquationGraph = nullptr;
  QLabel* Label1 = nullptr;
  QPushButton* CmdPrintSetup = nullptr;
  QPushButton* CmdSaveGraph = nullptr;
  QPushButton* CmdClipboard = nullptr;
  QPushButton* CmdPrintToDisk = nullptr;
  QPushButton* CmdPrint = nullptr;
  QPushButton* CmdClose = nullptr;
  QPushButton* StatusButton = nullptr;
  QMenu* mnuPopupGrid = nullptr;
  QMenu* mnuPopupGraph = nullptr;
};

}  // namespace trovalin
