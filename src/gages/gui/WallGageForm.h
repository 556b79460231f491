#pragma once
// "Wall Gages": the settings of the two wall gages of the open flume (options
// tab), their tables (data tab) and their previews and true-scale printing
// (plots tab). The rules live in WallGageController, the tables in
// GageTables, the drawings in GageDrawing; the window shows them.
#include <QDialog>
#include <QRectF>
#include <array>
#include <memory>

#include "gages/WallGageController.h"
#include "gages/GageDrawing.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QToolButton;

namespace trovalin {

// A preview picture: draws a gage preview's display list in its own box.
class GagePreviewPicture : public QWidget {
 public:
  explicit GagePreviewPicture(QWidget* parent);
  void Show(const GagePreview& preview);
  const GagePreview& Preview() const { return preview_; }
  // Where the gage is drawn inside the picture (px).
  QRectF FittedBox() const;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  GagePreview preview_;
};

class WallGageForm : public QDialog {
  Q_OBJECT

 public:
  explicit WallGageForm(QWidget* parent = nullptr);
  ~WallGageForm() override;

  // The program's window, loaded on first use and kept while the flume is open.
  static void ShowModal(QWidget* parent);
  // Closing the flume unloads it, so the next flume starts afresh.
  static void Unload();

  WallGageController& Controller() { return *c_; }

  // Handlers, as the controls run them.
  void Form_Activate();
  void SSTab1_Click(int tab);
  void ComputeGageTables();
  void FillGageGrids();
  void RefreshGagePreview(int g);
  // The fatal-table warning, wrapped to the width of its gage's preview slot.
  void PlacePreviewWarning(int g);
  // Grown to what its texts need after an activation, and moved back inside the screen.
  void KeepWholeOnScreen();
  // Draws again every preview of the plots tab that is stale, when it is shown.
  void RefreshStalePreviews();
  void ShowRowWarnings(int g);
  void CmdGagePlot_Click(int g);
  void CmdPrint_Click();
  void CmdPrintToDisk_Click();
  void CmdClipboard_Click();
  void CmdPrintSetup_Click();
  void CmdCalibratePrinter_Click();
  void CmdCalibrateScreen_Click();
  void CmdClose_Click();

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void reject() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* BuildOptionsPage();
  QWidget* BuildDataPage();
  QWidget* BuildPlotsPage();
  QWidget* BuildPlotFrame(int g);
  void ShowView();
  void CommitBox(QLineEdit* box);
  void GageEntryBox(QLineEdit* box);
  void ShowButtonsForTab(int tab);
  bool OutputAllowed();

  std::unique_ptr<WallGageController> c_;
  bool loaded_ = false;
  bool showing_ = false;  // the window writes its controls: their signals change nothing

  QTabWidget* tabs_ = nullptr;
  std::array<QCheckBox*, 2> gageCheck_{};
  std::array<std::array<QLineEdit*, 3>, 2> rangeBox_{};
  std::array<std::array<QLabel*, 3>, 2> unitLabel_{};
  std::array<QRadioButton*, 2> reference_{};
  QLineEdit* slopeBox_ = nullptr;
  std::array<QTableWidget*, 2> grid_{};
  std::array<QLabel*, 2> gridLabel_{};
  QLabel* errDescription_ = nullptr;
  QPlainTextEdit* errorMsgs_ = nullptr;
  QMenu* popup_ = nullptr;
  std::array<QGroupBox*, 2> plotFrame_{};
  std::array<QRadioButton*, 4> slopeOption_{};
  std::array<QLineEdit*, 2> labelSize_{};
  std::array<QComboBox*, 2> interval_{};
  std::array<QLabel*, 2> intervalLabel_{};
  std::array<QLineEdit*, 2> decimals_{};
  std::array<QLabel*, 2> firstLabel_{};
  std::array<QWidget*, 2> firstSpin_{};
  std::array<QRadioButton*, 2> labelKind_{};
  std::array<QWidget*, 2> previewSlot_{};
  std::array<GagePreviewPicture*, 2> preview_{};
  std::array<QLabel*, 2> previewWarning_{};
  QPushButton* cmdPrintSetup_ = nullptr;
  QPushButton* cmdCalibratePrinter_ = nullptr;
  QPushButton* cmdCalibrateScreen_ = nullptr;
  QPushButton* cmdClipboard_ = nullptr;
  QPushButton* cmdPrintToDisk_ = nullptr;
  QPushButton* cmdPrint_ = nullptr;
  QPushButton* statusButton_ = nullptr;
};

}  // namespace trovalin
