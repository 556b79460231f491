#pragma once
// "Equation": the range the rating equation is fitted over, the hold-K2
// choice and a comment; the equation report (table and results) and the graph
// of the theoretical points against the fitted curve. Hidden by Close,
// unloaded with the flume.
#include <array>
#include <memory>

#include "rating/EquationFormRules.h"
#include "rating/gui/RatingWindow.h"

class QLineEdit;
class QRadioButton;

namespace trovalin {

class EquationForm : public RatingWindow, public FlumeWindow<EquationForm> {
  Q_OBJECT

 public:
  explicit EquationForm(QWidget* parent = nullptr);
  ~EquationForm() override;

  void Activate() override;
  void GraphEquation(bool forced, bool printing);
  EquationFormRules& Rules() { return *rules_; }
  void CmdPrint_Click() override;
  void CmdClipboard_Click() override;
  void CmdPrintToDisk_Click() override;

 protected:
  void reject() override;
  void showEvent(QShowEvent* event) override;

 private:
  void TabClick(int tab) override;
  bool PageStale(int tab) const override { return tab > 0 && !rules_->EquationTableComputed; }
  void ShowBoxes();
  void ShowEquationResults();
  // Room on the report page for `parameters` (the first lines of `results`)
  // whole, for eight rows of the table and for `results` whole, as far as the
  // screen has it: the window grows, never shrinks.
  void TakeRoomForReport(const QString& results, const QString& parameters);
  // The height the results box needs to show `text` whole.
  int ResultsHeightFor(const QString& text) const;
  void ShowRowWarnings();
  std::string Comment() const;

  std::unique_ptr<EquationFormRules> rules_;
  std::array<QRadioButton*, 2> RangeTypeOption{};
  std::array<QLineEdit*, 3> EqRangeTxt{};
  std::array<QLabel*, 3> UnitsTxt{};
  QPushButton* cmdSmartRange = nullptr;
  QCheckBox* K2ZeroCheck = nullptr;
  std::array<QLabel*, 2> EquationImage{};
  QPlainTextEdit* EquationComment = nullptr;
  ResultGridView* EquationGrid = nullptr;
  QPlainTextEdit* EqResultsTxt = nullptr;
  std::array<QLabel*, 2> ErrDescriptionTxt{};
  std::array<QPlainTextEdit*, 2> ErrorMsgs{};
  GraphWidget* EquationGraph = nullptr;
  QLabel* Label1 = nullptr;
  bool roomTaken_ = false;
};

}  // namespace trovalin
