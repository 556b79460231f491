#pragma once
// "Flume Design": the user chooses how the control section may change and by
// what increment, looks through the alternatives the search finds with the
// review of each, and makes one of them the current design or keeps the
// current one. The window works on its own copy of the flume and writes it
// back only through Keep and Apply.
#include <QDialog>
#include <functional>

#include "design/AlternativeDesigns.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace trovalin {

class ResultGridView;

class DesignsForm : public QDialog {
  Q_OBJECT

 public:
  explicit DesignsForm(QWidget* parent = nullptr);
  ~DesignsForm() override;

  // Shows the window modally, loading it first when needed; the close box
  // unloads it, so the next showing starts afresh.
  static void ShowModal(QWidget* parent);

  // The clock that paces the search's captions, in seconds; tests may replace it.
  static void SetClock(std::function<double()> clock);

  QTabWidget* SSTab1;
  QLabel* TipLabel;
  QLabel* Label1;
  QLineEdit* DesignIncTxt;
  QComboBox* UnitsList;
  QRadioButton* SillAdjustOpt[5];  // 1..4
  ResultGridView* ReviewGrid;
  QPushButton* CmdApply;
  QLabel* ReviewLbl;
  QPlainTextEdit* ReviewMsg;
  QPushButton* CmdCancel;
  QPushButton* CmdPrintSetup;
  QPushButton* CmdClipboard;
  QPushButton* CmdPrintToDisk;
  QPushButton* CmdPrint;
  QPushButton* CmdClose;
  QPushButton* StatusButton;
  QMenu* mnuPopupGrid;

  const DesignSearchState& State() const { return state_; }
  bool Searching() const { return searching_; }
  bool UnloadRequested() const { return unload_; }

  void CmdClose_Click();
  void CmdCancel_Click();
  void CmdApply_Click();
  void CmdClipboard_Click();
  void CmdPrintToDisk_Click();
  void CmdPrint_Click();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // Tell the engine whether this window is visible: while it is, failures
  // trapped in the engine are shown to no one.
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class SearchHost;
  void Activate();
  void WriteHeadings();
  void SSTab1_Click(int tab);
  void CommitIncrement();
  void UnitsList_Click(int index);
  void SillAdjustOpt_Click(int index);
  void ShowReviewControls(bool visible);
  bool HighlightedAcceptable() const;
  void FillAlternativesGrid();
  void ShowReviewOfRow(int row);
  void HideAndReset(int result);
  bool ChangedInWindow() const;

  DesignSearchState state_;
  // The window's copy as the activation made it, before anything was changed.
  FlumeRecord openedAs_;
  bool askBeforeCancel_ = true;
  bool searching_ = false;
  bool cancelRequested_ = false;
  bool filling_ = false;
  bool unload_ = false;
  QString lastIncrementText_;
};

}  // namespace trovalin
