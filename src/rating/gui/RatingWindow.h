#pragma once
// What the three rating windows share: one window for each opened flume,
// loaded at its first use, hidden by Close and unloaded with the flume; the
// tabs with their pages; the result grids and graphs with their pop-up menus;
// the row of output buttons under the tabs with the hidden status button; the
// frame of extra table columns; the close box acting as Close; and the
// warnings label and box of a result page.
#include <QDialog>
#include <QPointer>
#include <array>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "hydraulics/HydraulicPoint.h"
#include "ui/Dialogs.h"
#include "ui/WindowInstance.h"
#include "ui/AfterHandler.h"
#include "ui/WindowHooks.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class QVBoxLayout;

namespace trovalin {

class GraphWidget;
class ResultGridView;

class RatingWindow : public QDialog {
  Q_OBJECT

 public:
  // Runs when the window is shown and after the program's own dialogs over it close.
  virtual void Activate() = 0;
  // The output commands of the tab shown.
  virtual void CmdPrint_Click() = 0;
  virtual void CmdClipboard_Click() = 0;
  virtual void CmdPrintToDisk_Click() = 0;
  // Brings a tab to the front; the tab already in front runs its click again.
  void ShowTab(int tab);

 protected:
  RatingWindow(QWidget* parent, const char* name, const char* caption);

  // What a tab's click does: filling the page in front.
  virtual void TabClick(int tab) = 0;
  // The page of `tab` shows a table or graph that is no longer current.
  virtual bool PageStale(int /*tab*/) const { return false; }
  // A page left stale by an activation is computed again before it is shown
  // or output, so every output lays out what the window shows.
  void RefreshStalePage();

  // SSTab1 with one page Picture1_i for each caption, taking the room of `layout`.
  void AddTabs(QVBoxLayout* layout, std::initializer_list<const char*> captions);
  // Only the page of the tab in front takes input.
  void EnableOnlyPage(int tab);

  // A read-only grid of results whose right button pops up mnuPopupGrid; a
  // change of its current cell runs `cellChanged`.
  ResultGridView* AddResultGrid(QVBoxLayout* layout, QWidget* page, const char* name, int stretch,
                              std::function<void()> cellChanged);
  // The graph of a page, drawn by `draw` (forced, printing); its right button
  // pops up mnuPopupGraph. The output buttons save this graph.
  GraphWidget* AddGraph(QVBoxLayout* layout, QWidget* page, const char* name,
                        std::function<void(bool forced, bool printing)> draw);

  struct PopupItem {
    const char* caption;
    const char* name;  // nullptr: the item has no name of its own
    std::function<void()> action;
  };
  QMenu* AddPopupMenu(const char* title, const char* name, std::initializer_list<PopupItem> items);

  // Adds "Printer Setup" ... "Close" under the tabs; the output buttons start
  // hidden. Printer Setup runs the main window's command, and then the
  // activation when `activateAfterSetup`.
  void AddOutputButtons(QVBoxLayout* layout, bool activateAfterSetup);
  // The output buttons of the page shown (Print, Copy and Printer Setup on
  // every result page).
  void ShowOutputButtons(bool resultPage, bool printToDisk, bool saveGraph);

  // The frame "Additional Rating Table Parameters" on `page`: boxes ParamChk_i
  // for the table's own columns (always on, greyed and hidden), for the
  // hydraulic quantities the user may add, and for the warnings column
  // (always on); "Select All" and "Clear All"; and the hidden notice that too
  // many columns may not print, on a background of `noticeColour`.
  QGroupBox* AddColumnFrame(QWidget* page, std::initializer_list<const char*> ownColumns, const char* notice,
                            const char* noticeColour, std::function<void(int box)> boxClicked,
                            std::function<void(bool all)> select);
  // The notice shows for 2.5 seconds.
  void ShowTooManyNotice();

  // A page's bold warnings label and its read-only box of two lines.
  QLabel* AddWarnings(QVBoxLayout* layout, QWidget* page, const QString& labelName, const QString& caption,
                      const QString& boxName, QPlainTextEdit*& box);
  static void ShowWarnings(QLabel* label, QPlainTextEdit* box, const std::string& heading, const std::string& text);
  // The warnings of row `row` (1-based) of a table, or of the whole table for 0.
  static void ShowTableWarnings(int row, const RatingRowList& rows, const ConditionFlags& tableConditions,
                                QLabel* label, QPlainTextEdit* box);

  // The outputs of a table with the status button showing meanwhile: its
  // pages printed (more than 300 rows ask first), its text written to a file
  // or copied to the clipboard. Failures go to the error reporter under `handler`.
  void PrintTable(int rows,
                  const std::function<std::vector<std::vector<std::string>>(int linesPerPage, bool landscape)>& pages,
                  const std::string& sampleLine, bool portrait, const char* handler);
  void TableToDisk(const std::string& text, const char* statusText, const char* handler);
  void CopyTable(const std::string& text);

  void closeEvent(QCloseEvent* event) override;

  QTabWidget* SSTab1 = nullptr;
  std::vector<QWidget*> Picture1;
  GraphWidget* graph_ = nullptr;
  QMenu* mnuPopupGrid = nullptr;
  QMenu* mnuPopupGraph = nullptr;

  std::vector<QCheckBox*> ParamChk;
  std::array<QPushButton*, 2> CmdSelect{};
  QLabel* TooManyToPrintMsg = nullptr;
  QTimer* Timer1 = nullptr;

  QPushButton* CmdPrintSetup = nullptr;
  QPushButton* CmdSaveGraph = nullptr;
  QPushButton* CmdClipboard = nullptr;
  QPushButton* CmdPrintToDisk = nullptr;
  QPushButton* CmdPrint = nullptr;
  QPushButton* CmdClose = nullptr;
  QPushButton* StatusButton = nullptr;
};

// The one instance of a window of the open flume.
template <class W>
class FlumeWindow {
 public:
  static W* Instance();
  static W* Loaded() { return ExistingInstance<W>(); }
  static void Unload() { UnloadInstance<W>(); }
  // The main window's command: the activation, then the modal show.
  static void ShowModal() {
    W* w = Instance();
    w->Activate();
    RunModal(*w);
  }
};

template <class W>
W* FlumeWindow<W>::Instance() {
  return LoadedInstance<W>(MainWindowWidget());
}

}  // namespace trovalin
