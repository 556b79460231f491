#pragma once
// "Measured Data Comparison": the measured head and discharge pairs of the
// open flume typed into a grid, the comparison table against the theoretical
// rating at the measured heads, and the graph of the points over the rating
// curve. The points are the flume's: every edit changes MeasuredData at once.
#include <array>

#include "rating/MeasuredComparison.h"
#include "rating/gui/RatingWindow.h"

class QLineEdit;
class QTableWidget;

namespace trovalin {

class MeasuredDataForm : public RatingWindow, public FlumeWindow<MeasuredDataForm> {
  Q_OBJECT

 public:
  explicit MeasuredDataForm(QWidget* parent = nullptr);
  ~MeasuredDataForm() override;

  void Activate() override;
  void GraphCompareTable(bool forced, bool printing);
  void CommitMeasuredCell();
  void CmdInsert_Click();
  void CmdAddRow_Click();
  void CmdDelete_Click();
  void CmdPrint_Click() override;
  void CmdClipboard_Click() override;
  void CmdPrintToDisk_Click() override;
  const MeasuredComparison& Comparison() const { return cmp_; }

 protected:
  void reject() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void TabClick(int tab) override;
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
  // The text the program last wrote into the cell editor: committing it again stores nothing.
  QString editorText_;
  void PlaceEditor();
  int WarningsRow = 0;

  QLabel* Label1 = nullptr;
  QWidget* GridContainer = nullptr;
  QTableWidget* DataGrid = nullptr;
  QLineEdit* EditBox = nullptr;
  QPushButton* CmdInsert = nullptr;
  QPushButton* CmdAddRow = nullptr;
  QPushButton* CmdDelete = nullptr;
  ResultGridView* MeasuredGrid = nullptr;
  std::array<QLabel*, 2> ErrDescriptionTxt{};
  std::array<QPlainTextEdit*, 2> ErrorMsgs{};
  GraphWidget* MeasuredGraph = nullptr;
};

}  // namespace trovalin
