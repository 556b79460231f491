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

class QComboBox;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace trovalin {

class RatingForm : public RatingWindow, public FlumeWindow<RatingForm> {
  Q_OBJECT

 public:
  explicit RatingForm(QWidget* parent = nullptr);
  ~RatingForm() override;

  void Activate() override;
  // The graph's drawing member (also called by name when the graph is printed).
  void GraphRatingData(bool forced, bool printing);

  RatingFormRules& Rules() { return *rules_; }
  int CurrentPage() const;
  void ShowPage(int page) { ShowTab(page); }

  void CmdPrint_Click() override;
  void CmdPrintToDisk_Click() override;
  void CmdClipboard_Click() override;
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
  void ConnectRangeBox(QLineEdit* box, RatingBox which);
  void ShowBoxes();
  void TabClick(int page) override;
  bool PageStale(int page) const override;
  void FillRatingGrid();
  void ShowRowWarnings();
  void ComputeDitchTable();
  void FillDitchGrid();
  void WidenForDitchGrid();
  void ShowDitchWarnings();
  void GraphListClick(int list);
  void ShowRatingWarnings(QLabel* heading, QPlainTextEdit* box);
  void PrintRatingTable();
  void PrintDitchTable();
  void ColumnBoxClicked(int box);
  bool OutputAllowed();

  std::unique_ptr<RatingFormRules> rules_;
  bool loaded_ = false;
  bool switchingPage_ = false;
  bool settingLists_ = false;
  RatingGraphChoices graphChoices_;

  std::array<QRadioButton*, 2> TableOpt{};
  QLabel* RangeLabel = nullptr;
  QLineEdit* RangeMinTxt = nullptr;
  QLineEdit* RangeMaxTxt = nullptr;
  QLineEdit* RangeIncrementTxt = nullptr;
  QPushButton* cmdSmartRange = nullptr;

  ResultGridView* ResultGrid = nullptr;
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
  ResultGridView* DitchGrid = nullptr;
  // The window's width when the ditchrider's table was first shown, or the
  // width it was widened to since; a window the user has resized keeps its width.
  int ditchWidth_ = -1;
  QPlainTextEdit* DitchErrorsTxt = nullptr;

  QMenu* mnuPopupClip = nullptr;
};

}  // namespace trovalin
