#pragma once
// "Measured Data Comparison": the measured head and discharge pairs of the
// open flume typed into a grid, the comparison table against the theoretical
// rating at the measured heads, and the graph of the points over the rating
// curve. The points are the flume's: every edit changes MeasuredData at once.
#include <array>

#include "rating/MeasuredComparison.h"
#include "rating/gui/RatingWindow.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTimer;

namespace trovalin {

class GraphWidget;

class MeasuredDataForm : public RatingWindow, public FlumeWindow<MeasuredDataForm> {
  Q_OBJECT

 public:
  explicit MeasuredDataForm(QWidget* parent = nullptr);
  ~MeasuredDataForm() override;

  void Activate();
  void GraphCompareTable(bool forced, bool printing);
  void CommitMeasuredCell();
  void ShowTab(int tab);
  void CmdInsert_Click();
  void CmdAddRow_Click();
  void CmdDelete_Click();
  void CmdPrint_Click();
  void CmdClipboard_Click();
  void CmdPrintToDisk_Click();
  const MeasuredComparison& Comparison() const { return cmp_; }

 protected:
  void reject() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void TabClick(int tab);
  void RefillDataGrid();
  void DataCellChanged();
  void MoveTo(int row, int column);
  void ComputeComparison();
  void FillComparisonGrid();
  void ShowPointWarnings(bool fresh);
  void ColumnBoxClicked(int box);
  MeasuredView View() const;

  MeasuredComparison cmp_;
  MeasuredColumnBoxes boxes_ = DefaultMeasuredColumnBoxes();
  int EditRow = 1, EditCol = 0;
  float ValueBeforeEdit = 0;
  bool SettingEditCell = false;
  bool RefillingDataGrid = false;
  bool firstActivation_ = true;
  bool placingEditor_ = false;
  void PlaceEditor();
  int WarningsRow = 0;

  QTabWidget* SSTab1 = nullptr;
  std::array<QWidget*, 3> Picture1{};
  QLabel* Label1 = nullptr;
  QWidget* GridContainer = nullptr;
  QTableWidget* DataGrid = nullptr;
  QLineEdit* EditBox = nullptr;
  QPushButton* CmdInsert = nullptr;
  QPushButton* CmdAddRow = nullptr;
  QPushButton* CmdDelete = nullptr;
  std::array<QCheckBox*, 19> ParamChk{};
  std::array<QPushButton*, 2> CmdSelect{};
  QLabel* TooManyToPrintMsg = nullptr;
  QTimer* Timer1 = nullptr;
  QTableWidget* MeasuredGrid = nullptr;
  std::array<QLabel*, 2> ErrDescriptionTxt{};
  std::array<QPlainTextEdit*, 2> ErrorMsgs{};
  GraphWidget* MeasuredGraph = nullptr;
  QMenu* mnuPopupGrid = nullptr;
  QMenu* mnuPopupGraph = nullptr;
};

}  // namespace trovalin
