/*
 * The shared base of the rating windows: build helpers create the tabs, grids, graph, pop-up
 * menus, output buttons, column frame and warnings boxes, and wire their signals to the pure
 * virtual hooks each window supplies (TabClick, Activate and the Cmd*_Click handlers). A window
 * calls the Add helpers while it builds itself. AddTabs must run before ShowTab, RefreshStalePage
 * or EnableOnlyPage, and AddOutputButtons before ShowOutputButtons or the table outputs, since
 * these use SSTab1, Picture1 and the buttons. The grid and graph pop-ups open mnuPopupGrid and
 * mnuPopupGraph, which the window assigns itself. Each table output shows the status button while
 * it works.
 */
#include "rating/gui/RatingWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "hydraulics/Conditions.h"
#include "ui/GraphWidget.h"
#include "printing/ReportText.h"
#include "printing/gui/PrintJob.h"
#include "printing/gui/PrintServices.h"
#include "printing/gui/TextPrinter.h"
#include "rating/gui/RatingOutputs.h"
#include "ui/Dialogs.h"
#include "ui/BusyPointer.h"
#include "ui/QtText.h"
#include "ui/ResultGrid.h"

namespace trovalin {

namespace {

// A warnings box two lines high in whatever font it has: the window scales its
// fonts to the screen after the box is made, so its height follows the font.
class TwoLineTextBox : public QPlainTextEdit {
 public:
  // A fixed vertical policy makes layouts give the box exactly the two-line height that its size
  // hints report.
  explicit TwoLineTextBox(QWidget* parent) : QPlainTextEdit(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  // Both hints report the same height, so a layout can neither shrink nor stretch the box
  // vertically.
  QSize sizeHint() const override { return {QPlainTextEdit::sizeHint().width(), TwoLines()}; }
  QSize minimumSizeHint() const override { return {QPlainTextEdit::minimumSizeHint().width(), TwoLines()}; }

 protected:
  void changeEvent(QEvent* e) override {
    QPlainTextEdit::changeEvent(e);
    // After a font change, updateGeometry makes the layout ask for the new two-line height.
    if (e->type() == QEvent::FontChange) updateGeometry();
  }

 private:
  // For example, a line spacing of 16, a document margin of 4 and a frame width of 1 give 32 + 8 +
  // 2 = 42 px.
  int TwoLines() const {
    return QFontMetrics(font()).lineSpacing() * 2 + static_cast<int>(2 * document()->documentMargin()) +
           2 * frameWidth();
  }
};

// The printout's name, which a PDF file's proposed name carries.
std::string PrintoutName(std::string_view handler) {
  // Any handler name not listed here gets the generic "Rating Table".
  if (handler == "PrintDitchTable") return "Ditchrider's Table";
  if (handler == "PrintEquationTable") return "Rating Equation Report";
  if (handler == "PrintMeasuredTable") return "Measured Data Table";
  return "Rating Table";
}

}  // namespace

RatingWindow::RatingWindow(QWidget* parent, const char* name, const char* caption) : QDialog(parent) {
  setObjectName(name);
  setWindowTitle(caption);
  // Removes the title bar's context-help button.
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
}

void RatingWindow::ShowTab(int tab) {
  // Setting the index that is already current emits no currentChanged, so the click is run
  // directly.
  if (SSTab1->currentIndex() == tab) {
    TabClick(tab);
  } else {
    SSTab1->setCurrentIndex(tab);
  }
}

void RatingWindow::RefreshStalePage() {
  const int tab = SSTab1->currentIndex();
  // Tab 0 is never refreshed here; other tabs are recomputed only when the window reports their
  // page stale.
  if (tab > 0 && PageStale(tab)) TabClick(tab);
}

void RatingWindow::AddTabs(QVBoxLayout* layout, std::initializer_list<const char*> captions) {
  SSTab1 = new QTabWidget(this);
  SSTab1->setObjectName("SSTab1");
  for (const char* caption : captions) {
    auto* page = new QWidget(SSTab1);
    // Pages are named by position: the first is Picture1_0.
    page->setObjectName(QString("Picture1_%1").arg(Picture1.size()));
    SSTab1->addTab(page, caption);
    Picture1.push_back(page);
  }
  layout->addWidget(SSTab1, 1);
  // Connected once the pages stand: adding the first one makes it current.
  connect(SSTab1, &QTabWidget::currentChanged, this, [this](int tab) { TabClick(tab); });
}

void RatingWindow::EnableOnlyPage(int tab) {
  // Every page except the one at `tab` is disabled; a `tab` outside the pages disables them all.
  for (std::size_t i = 0; i < Picture1.size(); ++i) Picture1[i]->setEnabled(static_cast<int>(i) == tab);
}

ResultGridView* RatingWindow::AddResultGrid(QVBoxLayout* layout, QWidget* page, const char* name, int stretch,
                                        std::function<void()> cellChanged) {
  auto* grid = new ResultGridView(page);
  grid->setObjectName(name);
  grid->setContextMenuPolicy(Qt::CustomContextMenu);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  connect(grid, &QWidget::customContextMenuRequested, this,
          [this, grid](const QPoint& p) { mnuPopupGrid->popup(grid->viewport()->mapToGlobal(p)); });
  // The callback is moved into the lambda and runs on each change of the current cell.
  connect(grid, &ResultGridView::currentCellChanged, this, [changed = std::move(cellChanged)] { changed(); });
  layout->addWidget(grid, stretch);
  return grid;
}

GraphWidget* RatingWindow::AddGraph(QVBoxLayout* layout, QWidget* page, const char* name,
                                    std::function<void(bool forced, bool printing)> draw) {
  auto* graph = new GraphWidget(page);
  graph->setObjectName(name);
  graph->setMinimumSize(300, 200);
  graph->SetDrawingMember(std::move(draw));
  connect(graph, &GraphWidget::MouseUp, this, [this, graph](int button, QPoint at) {
    // Only button value 2 opens the graph menu; other buttons do nothing here.
    if (button == 2) mnuPopupGraph->popup(graph->mapToGlobal(at));
  });
  layout->addWidget(graph, 1);
  // graph_ keeps the last graph added, and that is the one Save Graph outputs.
  graph_ = graph;
  return graph;
}

QMenu* RatingWindow::AddPopupMenu(const char* title, const char* name, std::initializer_list<PopupItem> items) {
  auto* menu = new QMenu(title, this);
  menu->setObjectName(name);
  for (const PopupItem& item : items) {
    // The action is bound to this window as its context, so the connection ends when the window is
    // destroyed.
    QAction* a = menu->addAction(item.caption, this, item.action);
    if (item.name != nullptr) a->setObjectName(item.name);
  }
  return menu;
}

void RatingWindow::AddOutputButtons(QVBoxLayout* layout, bool activateAfterSetup) {
  auto* row = new QHBoxLayout;
  // The lambda captures row by reference; it is used only while this function runs.
  const auto button = [&](const char* caption, const char* name) {
    QPushButton* b = CommandButton(name, caption, this);
    row->addWidget(b);
    return b;
  };
  CmdPrintSetup = button("Prin&ter Setup", "CmdPrintSetup");
  row->addStretch(1);
  CmdSaveGraph = button("&Save Graph", "CmdSaveGraph");
  CmdClipboard = button("&Copy to Clipboard", "CmdClipboard");
  CmdPrintToDisk = button("Print to &Disk", "CmdPrintToDisk");
  CmdPrint = button("&Print", "CmdPrint");
  CmdClose = button("&Close", "CmdClose");
  // Close stays visible; the other five wait for ShowOutputButtons.
  for (QPushButton* b : {CmdPrintSetup, CmdSaveGraph, CmdClipboard, CmdPrintToDisk, CmdPrint}) b->hide();
  layout->addLayout(row);
  StatusButton = new QPushButton(this);
  StatusButton->setObjectName("StatusButton");
  StatusButton->hide();
  // reject() hides the dialog and keeps its state.
  connect(CmdClose, &QPushButton::clicked, this, [this] { reject(); });
  connect(CmdPrintSetup, &QPushButton::clicked, this, [this, activateAfterSetup] {
    CallHook(Commands().mnuPrintSetup_Click);
    // Printer Setup can change the page layout, so the window activates again and recomputes a
    // page that the activation left stale.
    if (activateAfterSetup) {
      Activate();
      RefreshStalePage();
    }
  });
  connect(CmdSaveGraph, &QPushButton::clicked, this, [this] { OutputGraph(kSaveGraph, graph_, StatusButton); });
  connect(CmdClipboard, &QPushButton::clicked, this, [this] { CmdClipboard_Click(); });
  connect(CmdPrintToDisk, &QPushButton::clicked, this, [this] { CmdPrintToDisk_Click(); });
  connect(CmdPrint, &QPushButton::clicked, this, [this] { CmdPrint_Click(); });
}

void RatingWindow::ShowOutputButtons(bool resultPage, bool printToDisk, bool saveGraph) {
  CmdPrint->setVisible(resultPage);
  CmdClipboard->setVisible(resultPage);
  CmdPrintSetup->setVisible(resultPage);
  // Print to Disk and Save Graph show only on a result page, and only when asked for.
  CmdPrintToDisk->setVisible(resultPage && printToDisk);
  CmdSaveGraph->setVisible(resultPage && saveGraph);
}

QGroupBox* RatingWindow::AddColumnFrame(QWidget* page, std::initializer_list<const char*> ownColumns,
                                        const char* notice, const char* noticeColour,
                                        std::function<void(int box)> boxClicked, std::function<void(bool all)> select) {
  std::vector<const char*> captions(ownColumns);
  // The own columns take the first indexes. For example, with 3 own columns they are 0 to 2, the
  // thirteen quantities 3 to 15 (last is 15), and Errors is 16.
  const int first = static_cast<int>(captions.size());
  for (const char* quantity : {"Froude Number (Fr)", "Required Head Loss (H1-H2)", "Head-to-Crest Length Ratio (H1/L)",
                               "Upstream Energy Head (H1)", "Upstream Depth (y1)", "Upstream Velocity (Va)",
                               "Discharge Coefficient (Cd)", "Velocity Coefficient (Cv)",
                               "Maximum Allowable Tailwater Head (h2)", "Actual Tailwater Head (h2)",
                               "Actual Tailwater Depth (y2)", "Submergence Ratio (H2/H1)", "Modular Limit"}) {
    captions.push_back(quantity);
  }
  const int last = static_cast<int>(captions.size()) - 1;
  captions.push_back("Errors");
  auto* params = new QGroupBox("Additional Rating Table Parameters", page);
  auto* pl = new QVBoxLayout(params);
  // Thirteen boxes one under the other: close enough that the window, with
  // its frame, keeps to the height of a small screen.
  pl->setSpacing(3);
  for (std::size_t i = 0; i < captions.size(); ++i) {
    const int box = static_cast<int>(i);
    auto* c = new QCheckBox(captions[i], params);
    c->setObjectName(QString("ParamChk_%1").arg(box));
    ParamChk.push_back(c);
    // Own columns and Errors still get a box in ParamChk, so each box index matches its column
    // position, but they are left out of the layout and get no click handler.
    if (box < first || box > last) {
      // Always on: greyed and hidden.
      c->setTristate(true);
      c->setCheckState(Qt::PartiallyChecked);
      c->setEnabled(false);
      c->setVisible(false);
      continue;
    }
    pl->addWidget(c);
    // boxClicked receives the index into ParamChk, which counts the own columns too.
    connect(c, &QCheckBox::clicked, this, [boxClicked, box] { boxClicked(box); });
  }
  auto* sel = new QHBoxLayout;
  const char* selCaptions[] = {"&Select All", "&Clear All"};
  for (int i = 0; i < 2; ++i) {
    auto* b = new QPushButton(selCaptions[i], params);
    b->setObjectName(QString("CmdSelect_%1").arg(i));
    CmdSelect[static_cast<std::size_t>(i)] = b;
    sel->addWidget(b);
    // The first button passes true (Select All), the second false (Clear All).
    connect(b, &QPushButton::clicked, this, [select, i] { select(i == 0); });
  }
  pl->addLayout(sel);
  TooManyToPrintMsg = new QLabel(notice, params);
  TooManyToPrintMsg->setObjectName("TooManyToPrintMsg");
  TooManyToPrintMsg->setWordWrap(true);
  TooManyToPrintMsg->setAlignment(Qt::AlignCenter);
  TooManyToPrintMsg->setStyleSheet(
      QString("background-color: %1; border: 1px solid #808080; padding: 3px;").arg(noticeColour));
  // Its room is kept while it is hidden, so showing it never grows the window
  // past the screen.
  QSizePolicy noticePolicy = TooManyToPrintMsg->sizePolicy();
  noticePolicy.setRetainSizeWhenHidden(true);
  TooManyToPrintMsg->setSizePolicy(noticePolicy);
  TooManyToPrintMsg->setVisible(false);
  pl->addWidget(TooManyToPrintMsg);
  pl->addStretch(1);
  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setSingleShot(true);
  Timer1->setInterval(2500);
  // A single shot of 2500 ms hides the notice again.
  connect(Timer1, &QTimer::timeout, this, [this] { TooManyToPrintMsg->setVisible(false); });
  return params;
}

void RatingWindow::ShowTooManyNotice() {
  TooManyToPrintMsg->setVisible(true);
  // Calling start on a running timer restarts it, so repeated notices stay up 2.5 s after the last
  // one.
  Timer1->start();
}

QLabel* RatingWindow::AddWarnings(QVBoxLayout* layout, QWidget* page, const QString& labelName,
                                  const QString& caption, const QString& boxName, QPlainTextEdit*& box) {
  auto* label = new QLabel(caption, page);
  label->setObjectName(labelName);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  layout->addWidget(label);
  box = new TwoLineTextBox(page);
  box->setObjectName(boxName);
  box->setReadOnly(true);
  // The buddy makes a mnemonic in the label's caption move the focus to the box.
  label->setBuddy(box);
  layout->addWidget(box);
  return label;
}

void RatingWindow::ShowWarnings(QLabel* label, QPlainTextEdit* box, const std::string& heading,
                                const std::string& text) {
  label->setText(Q(heading));
  box->setPlainText(QLines(text));
}

void RatingWindow::ShowTableWarnings(int row, const RatingRowList& rows, const ConditionFlags& tableConditions,
                                     QLabel* label, QPlainTextEdit* box) {
  std::string text, heading;
  int16_t count = 0;
  // Rows above 32767 would not fit int16_t, so they fall back to 0 and show the whole table's
  // warnings. For example, row 40000 gives 0.
  BuildWarningText(static_cast<int16_t>(row > 32767 ? 0 : row), rows, tableConditions, text, heading, count);
  ShowWarnings(label, box, heading, text);
}

void RatingWindow::PrintTable(
    int rows, const std::function<std::vector<std::vector<std::string>>(int linesPerPage, bool landscape)>& pages,
    const std::string& sampleLine, bool portrait, const char* handler) {
  // Declining the long-printout question prints nothing.
  if (rows > 300 && !ConfirmLongPrintout()) return;
  if (!PreparePrintout(PrintoutName(handler))) return;
  // The status object lives to the end of the function, across the printing of every page.
  const StatusButtonShown status(StatusButton, "Printing...");
  PrintReportPages(pages, sampleLine, portrait, ReportAsTrappedError(handler));
}

void RatingWindow::TableToDisk(const std::string& text, const char* statusText, const char* handler) {
  // The status tells of the writing, once the user has chosen the file.
  StatusButtonShown status(StatusButton);
  // The status is captured by reference; its text is shown only from inside WriteReportToDisk,
  // once the file is open, so a cancelled dialog shows no status text.
  WriteReportToDisk(text, handler, [&status, statusText] { status.Show(statusText); });
}

void RatingWindow::CopyTable(const std::string& text) {
  const StatusButtonShown status(StatusButton, "Copying...");
  CopyTextToClipboard(text);
}

void RatingWindow::closeEvent(QCloseEvent* event) {
  // Only a close from the window system is turned into a hide; a close from the program goes on to
  // QDialog.
  if (event->spontaneous()) {
    // The close box acts as Close: the window is hidden and keeps its state.
    event->ignore();
    reject();
    return;
  }
  QDialog::closeEvent(event);
}

}  // namespace trovalin
