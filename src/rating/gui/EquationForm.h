#pragma once
// "Equation": the range the rating equation is fitted over, the hold-K2
// choice and a comment; the equation report (table and results) and the graph
// of the theoretical points against the fitted curve. Hidden by Close,
// unloaded with the flume.
#include <array>
#include <memory>

#include "rating/EquationFormRules.h"
#include "rating/gui/RatingWindow.h"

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

class EquationForm : public RatingWindow, public FlumeWindow<EquationForm> {
  Q_OBJECT

 public:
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
  QMenu* mnuPopupGrid = nullptr;
  QMenu* mnuPopupGraph = nullptr;
};

}  // namespace trovalin
