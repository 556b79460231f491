#pragma once
// "Rating Tables": the table choices, the standard rating table, the rating
// graph and the ditchrider's table of the open flume, with their printouts,
// text files and clipboard copies. Hidden, not unloaded, by Close; one window
// for each opened flume.
#include <array>
#include <memory>

#include "rating/RatingFormRules.h"
#include "rating/RatingGraph.h"
#include "rating/gui/RatingWindow.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QTimer;
class QToolButton;

namespace trovalin {

class GraphWidget;

class RatingForm : public RatingWindow, public FlumeWindow<RatingForm> {
  Q_OBJECT

 public:
  explicit RatingForm(QWidget* parent = nullptr);
  ~RatingForm() override;

  // Runs when the window is shown and after the program's own dialogs over it close.
  void Activate();
  // The graph's drawing member (also called by name when the graph is printed).
  void GraphRatingData(bool forced, bool printing);

  RatingFormRules& Rules() { return *rules_; }
  int CurrentPage() const;
  void ShowPage(int page);

  // The output commands of the page shown.
  void CmdPrint_Click();
  void CmdPrintToDisk_Click();
  void CmdClipboard_Click();
  void CopyAsText(bool withTabs);
  void CmdClose_Click();

 protected:
  void reject() override;

 private:
  void Load();
  void BuildChoicesPage(QWidget* page);
  void BuildTablePage(QWidget* page);
  void BuildGraphPage(QWidget* page);
  void BuildDitchPage(QWidget* page);
  void BuildButtons();
  void ShowBoxes();
  void TabClick(int page);
  void FillRatingGrid();
  void ShowRowWarnings();
  void ComputeDitchTable();
  void FillDitchGrid();
  void ShowDitchWarnings();
  void GraphListClick(int list);
  void ShowRatingWarnings(QLabel* heading, QPlainTextEdit* box);
  void PrintRatingTable();
  void PrintDitchTable();
  void ColumnBoxClicked(int box);
  void ShowTooManyNotice();
  bool OutputAllowed();

  std::unique_ptr<RatingFormRules> rules_;
  bool loaded_ = false;
  bool switchingPage_ = false;
  bool settingLists_ = false;
  RatingGraphChoices graphChoices_;

  QTabWidget* SSTab1 = nullptr;
  std::array<QWidget*, 4> Picture1{};
  std::array<QRadioButton*, 2> TableOpt{};
  QLabel* RangeLabel = nullptr;
  QLineEdit* RangeMinTxt = nullptr;
  QLineEdit* RangeMaxTxt = nullptr;
  QLineEdit* RangeIncrementTxt = nullptr;
  QPushButton* cmdSmartRange = nullptr;
  std::array<QCheckBox*, 16> ParamChk{};
  std::array<QPushButton*, 2> CmdSelect{};
  QLabel* TooManyToPrintMsg = nullptr;
  QTimer* Timer1 = nullptr;

  QTableWidget* ResultGrid = nullptr;
  std::array<QLabel*, 3> ErrDescriptionTxt{};
  std::array<QPlainTextEdit*, 2> ErrorMsgs{};
  QLabel* Label1 = nullptr;

  std::array<QComboBox*, 3> GraphList{};
  QCheckBox* SyncAxesCheck = nullptr;
  GraphWidget* RatingGraph = nullptr;

  QLineEdit* DitchMinTxt = nullptr;
  QLineEdit* DitchMaxTxt = nullptr;
  QLineEdit* DitchIncrementTxt = nullptr;
  QToolButton* DitchIncUp = nullptr;
  QToolButton* DitchIncDown = nullptr;
  QCheckBox* ShowSlopeDistCheck = nullptr;
  QLabel* ZLbl = nullptr;
  QLineEdit* ZTxt = nullptr;
  std::array<QLabel*, 3> DitchUnitLbl{};
  QLabel* DitchTableHeadingLbl = nullptr;
  QTableWidget* DitchGrid = nullptr;
  QPlainTextEdit* DitchErrorsTxt = nullptr;

  QMenu* mnuPopupGrid = nullptr;
  QMenu* mnuPopupClip = nullptr;
  QMenu* mnuPopupGraph = nullptr;
};

}  // namespace trovalin
