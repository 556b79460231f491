/*
 * Builds and drives the equation window, a three-tab dialog (options, equation report, graph) that
 * keeps all state and computation in an EquationFormRules object and only shows its results. Each
 * option edit goes to the rules, and then ShowBoxes re-reads the range texts and units. Opening a
 * result tab computes the table and fits the equation. The grid, the results text and the graph
 * are then filled lazily, guarded by flags on the rules. The print, clipboard and disk commands
 * read the current tab and build their output from the rules' view together with the comment.
 */
#include "rating/gui/EquationForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>

#include "hydraulics/Conditions.h"
#include "model/Document.h"
#include "platform/UserInterface.h"
#include "ui/GraphWidget.h"
#include "printing/ReportText.h"
#include "printing/gui/PrintServices.h"
#include "rating/gui/RatingOutputs.h"
#include "ui/ErrorReporter.h"
#include "ui/WindowPlacement.h"
#include "ui/BusyPointer.h"
#include "ui/QtText.h"
#include "ui/QtUserInterface.h"
#include "ui/TextBoxWidth.h"
#include "ui/WindowHooks.h"

namespace trovalin {

// rules_ is created before any widget, because every handler below dereferences it.
EquationForm::EquationForm(QWidget* parent) : RatingWindow(parent, "EquationForm", "Equation") {
  rules_ = std::make_unique<EquationFormRules>(Document().CurrentFlume, MakeEngineContext());
  auto* layout = new QVBoxLayout(this);
  AddTabs(layout, {"&Options", "&Equation Report", "&Graph"});

  // Options.
  auto* ol = new QVBoxLayout(Picture1[0]);
  auto* frame = new QGroupBox("Range for Fitting Rating Equation", Picture1[0]);
  auto* fl = new QGridLayout(frame);
  const char* opts[] = {"Curve-Fit Over a Range of Upstream Heads ( &H )", "Curve-Fit Over a Range of Discharges ( &Q )"};
  // The radio index k is the range type handed to the rules; Activate checks the button at
  // rules_->FitRangeType.
  for (int k = 0; k < 2; ++k) {
    auto* o = new QRadioButton(opts[k], frame);
    o->setObjectName(QString("RangeTypeOption_%1").arg(k));
    RangeTypeOption[static_cast<std::size_t>(k)] = o;
    fl->addWidget(o, k, 0, 1, 3);
    connect(o, &QRadioButton::clicked, this, [this, k] {
      rules_->RangeTypeClick(static_cast<int16_t>(k));
      ShowBoxes();
    });
  }
  const char* labels[] = {"Mi&nimum", "Ma&ximum", "&Increment"};
  for (int j = 0; j < 3; ++j) {
    auto* label = new QLabel(labels[j], frame);
    auto* box = new QLineEdit(frame);
    box->setObjectName(QString("EqRangeTxt_%1").arg(j));
    box->setAlignment(Qt::AlignRight);
    label->setBuddy(box);
    EqRangeTxt[static_cast<std::size_t>(j)] = box;
    UnitsTxt[static_cast<std::size_t>(j)] = new QLabel(frame);
    UnitsTxt[static_cast<std::size_t>(j)]->setObjectName(QString("UnitsTxt_%1").arg(j));
    fl->addWidget(label, j + 2, 0);
    fl->addWidget(box, j + 2, 1);
    fl->addWidget(UnitsTxt[static_cast<std::size_t>(j)], j + 2, 2);
    // Each box commits its text to the rules. ShowBoxes then re-shows the rules' texts for all
    // three boxes along with their unit names.
    MakeEntryBox(
        box,
        [this, j, box] {
          if (!rules_) return;
          rules_->CommitBox(j, S(box->text()));
          ShowBoxes();
        },
        true);
  }
  cmdSmartRange = new QPushButton("S&mart Range", frame);
  cmdSmartRange->setObjectName("cmdSmartRange");
  fl->addWidget(cmdSmartRange, 5, 1);
  // The rules pick a range, and the boxes re-show what they chose.
  connect(cmdSmartRange, &QPushButton::clicked, this, [this] {
    rules_->ApplySmartEquationRange(true);
    ShowBoxes();
  });
  fl->setColumnStretch(3, 1);
  ol->addWidget(frame);
  auto* k2Row = new QHBoxLayout;
  K2ZeroCheck = new QCheckBox("&Do not compute head offset (hold K2 = 0)", Picture1[0]);
  K2ZeroCheck->setObjectName("K2ZeroCheck");
  k2Row->addWidget(K2ZeroCheck);
  const char* pictures[] = {"<span style='font-size:14pt'>Q = K<sub>1</sub> h<sub>1</sub><sup>u</sup></span>",
                            "<span style='font-size:14pt'>Q = K<sub>1</sub> (h<sub>1</sub> + K<sub>2</sub>)<sup>u</sup></span>"};
  for (int i = 0; i < 2; ++i) {
    EquationImage[static_cast<std::size_t>(i)] = new QLabel(pictures[i], Picture1[0]);
    EquationImage[static_cast<std::size_t>(i)]->setObjectName(QString("EquationImage_%1").arg(i));
    EquationImage[static_cast<std::size_t>(i)]->setTextFormat(Qt::RichText);
    k2Row->addWidget(EquationImage[static_cast<std::size_t>(i)]);
  }
  k2Row->addStretch(1);
  ol->addLayout(k2Row);
  // Only one equation picture shows at a time: the K1 h1^u form while K2 is held at 0, the offset
  // form otherwise.
  connect(K2ZeroCheck, &QCheckBox::clicked, this, [this](bool on) {
    rules_->HoldK2Click(on);
    EquationImage[0]->setVisible(on);
    EquationImage[1]->setVisible(!on);
  });
  auto* commentLabel = new QLabel("Commen&t", Picture1[0]);
  EquationComment = new QPlainTextEdit(Picture1[0]);
  EquationComment->setObjectName("EquationComment");
  commentLabel->setBuddy(EquationComment);
  ol->addWidget(commentLabel);
  ol->addWidget(EquationComment, 1);
  connect(EquationComment, &QPlainTextEdit::textChanged, this, [this] { rules_->CommentChanged(); });

  // Equation report.
  auto* rl = new QVBoxLayout(Picture1[1]);
  // The grid's current-row callback refreshes the warnings of the row now selected.
  EquationGrid = AddResultGrid(rl, Picture1[1], "EquationGrid", 3, [this] { ShowRowWarnings(); });
  EqResultsTxt = new QPlainTextEdit(Picture1[1]);
  EqResultsTxt->setObjectName("EqResultsTxt");
  EqResultsTxt->setReadOnly(true);
  QFont mono("Courier New");
  mono.setPointSizeF(10.5);
  EqResultsTxt->setFont(mono);
  rl->addWidget(EqResultsTxt, 2);
  ErrDescriptionTxt[0] = AddWarnings(rl, Picture1[1], "ErrDescriptionTxt_0", "E&rrors", "ErrorMsgs_0", ErrorMsgs[0]);
  // Label1 refers to the first warnings box and serves GridHeaderHeight as a measure.
  Label1 = ErrDescriptionTxt[0];

  // Graph.
  auto* gl = new QVBoxLayout(Picture1[2]);
  EquationGraph =
      AddGraph(gl, Picture1[2], "EquationGraph", [this](bool forced, bool printing) { GraphEquation(forced, printing); });
  ErrDescriptionTxt[1] = AddWarnings(gl, Picture1[2], "ErrDescriptionTxt_1", "Errors", "ErrorMsgs_1", ErrorMsgs[1]);

  // Buttons.
  AddOutputButtons(layout, true);
  mnuPopupGrid = AddPopupMenu("PopupGrid", "mnuPopupGrid",
                              {{"&Print Equation Table", "mnuPrintGrid", [this] { CmdPrint_Click(); }},
                               {"&Copy to Clipboard", "mnuClip", [this] { CmdClipboard_Click(); }},
                               {"Print to &Disk", "mnuPrintToDisk", [this] { CmdPrintToDisk_Click(); }}});
  mnuPopupGraph = AddPopupMenu(
      "PopupGraph", "mnuPopupGraph",
      {{"&Print Graph", "mnuPrintGraph", [this] { CmdPrint_Click(); }},
       {"&Save Graph", "mnuSaveGraph", [this] { OutputGraph(kSaveGraph, EquationGraph, StatusButton); }},
       {"&Copy to Clipboard", "mnuClipboard", [this] { CmdClipboard_Click(); }}});

  SizeToDesign(this, 9156, 6720);
}

void EquationForm::showEvent(QShowEvent* event) {
  RatingWindow::showEvent(event);
  // roomTaken_ makes this run once, on the first show only.
  if (roomTaken_) return;
  // Once its pages are laid out, the window takes room for the results of a
  // fit whose note line shows too, before it is first seen.
  roomTaken_ = true;
  PlaceByFrame(this, [this] {
    EquationView sample;
    // Only the lengths of the sample texts matter here. The sample's values are never put into the
    // results box.
    sample.Fit = {1.23456f, -0.012345f, 1.5678f, 0.99999};
    TakeRoomForReport(QLines(BuildEquationResultsText(sample)), QLines(BuildEquationParametersText(sample)).trimmed());
    CenterForm(this);
  });
}

// The text is measured at the current page's width less the margins of the report page's layout.
int EquationForm::ResultsHeightFor(const QString& text) const {
  // At the width of the page (all pages of the tabs are as wide).
  const QMargins page = Picture1[1]->layout()->contentsMargins();
  return TextBoxHeightFor(EqResultsTxt, text, SSTab1->currentWidget()->width() - page.left() - page.right());
}

void EquationForm::TakeRoomForReport(const QString& results, const QString& parameters) {
  // The equation and its parameters always show whole; the rest of the
  // results, the comment with it, as far as the screen has room, in whole
  // lines. The table shows eight rows at least where the screen has room for
  // them beside the parameters (three on the smallest), and takes the rest.
  const int lines = QFontMetrics(EqResultsTxt->font()).lineSpacing();
  // fewest is the larger of three lines plus 8 and the parameters' height, rounded by
  // WholeLinesHeight.
  const int fewest = WholeLinesHeight(EqResultsTxt, std::max(3 * lines + 8, ResultsHeightFor(parameters)));
  const auto tableRows = [this](int rows) {
    // The grid's least height covers its header, the given rows, both frames and the horizontal
    // scroll bar, so the scroll bar never covers those rows.
    EquationGrid->setMinimumHeight(GridHeaderHeight(EquationGrid, Label1, 4, 5) + rows * EquationGrid->RowHeight() +
                                   2 * EquationGrid->frameWidth() +
                                   EquationGrid->horizontalScrollBar()->sizeHint().height());
  };
  // Sets the results height, forces every layout to recompute, and returns the window's resulting
  // least height.
  const auto leastHeightWith = [this](int resultsHeight) {
    EqResultsTxt->setFixedHeight(resultsHeight);
    // (The layouts above the page keep their old measures until asked afresh.)
    for (QLayout* l : findChildren<QLayout*>()) l->invalidate();
    for (QWidget* w : findChildren<QWidget*>()) w->updateGeometry();
    layout()->activate();
    return minimumSizeHint().height();
  };
  const int room = RoomInsideFrame(this).height();
  tableRows(8);
  int spare = room - leastHeightWith(fewest);
  // When eight rows do not fit, rows are removed at whole-row cost. A spare of -50 with rows 20
  // high removes (50 + 19) / 20 = 3 rows, leaving 5, and never fewer than 3. The spare is then
  // measured again.
  if (spare < 0) {
    const int row = std::max(1, EquationGrid->RowHeight());
    tableRows(std::max(3, 8 - (-spare + row - 1) / row));
    spare = room - leastHeightWith(fewest);
  }
  // most lets the results box take any spare room on top of fewest, in whole lines, and is never
  // below fewest.
  const int most = std::max(fewest, WholeLinesHeight(EqResultsTxt, fewest + std::max(0, spare)));
  // The results box gets the height its text needs, clamped between fewest and most.
  const int least = leastHeightWith(std::clamp(ResultsHeightFor(results), fewest, most));
  // The window only grows, never past the room inside the frame. An unchanged height returns
  // before resizing.
  const int high = std::min(std::max(height(), least), room);
  if (high == height()) return;
  resize(width(), high);
  // Grown on the screen, not off its foot.
  KeepInsideScreen(this);
}

EquationForm::~EquationForm() = default;

std::string EquationForm::Comment() const { return S(EquationComment->toPlainText()); }

// The rules reload first, and then the widgets mirror their state. Any exception is reported
// instead of propagated.
void EquationForm::Activate() {
  try {
    rules_->Activate();
    RangeTypeOption[static_cast<std::size_t>(rules_->FitRangeType)]->setChecked(true);
    K2ZeroCheck->setChecked(rules_->HoldK2Zero);
    EquationImage[0]->setVisible(rules_->HoldK2Zero);
    EquationImage[1]->setVisible(!rules_->HoldK2Zero);
    ShowBoxes();
  } catch (const std::exception& e) {
    ReportTrappedError("EquationForm_Activate", e);
  }
}

void EquationForm::ShowBoxes() {
  for (int j = 0; j < 3; ++j) {
    ShowBoxText(EqRangeTxt[static_cast<std::size_t>(j)], Q(rules_->BoxText(j)));
    UnitsTxt[static_cast<std::size_t>(j)]->setText(Q(rules_->UnitName()));
  }
}

void EquationForm::TabClick(int tab) {
  try {
    EnableOnlyPage(tab);
    // Lets the page switch paint before the computation, which may take a while.
    QApplication::processEvents();
    ShowOutputButtons(tab != 0, tab == 1, tab == 2);
    if (tab == 0) return;
    SetBusyPointer(true);
    const StatusButtonScope progress(StatusButton);
    // A table about to be computed again is no longer the one the grid shows:
    // the grid stays hidden until it is filled with the new one, so no message
    // of the computation or the fit stands over the old table.
    if (!rules_->EquationTableComputed) EquationGrid->setVisible(false);
    {
      const StatusButtonShown status(StatusButton, "Computing...");
      // A failed computation turns back to the options tab. The fit still runs, but the checks of
      // the current index below then skip showing results.
      if (!rules_->ComputeEquationTable()) {
        SetBusyPointer(false);
        SSTab1->setCurrentIndex(0);
      }
      rules_->FitEquation(Host());
    }
    if (tab == 1 && SSTab1->currentIndex() == 1) ShowEquationResults();
    if (tab == 2 && SSTab1->currentIndex() == 2) GraphEquation(false, false);
  } catch (const std::exception& e) {
    ReportTrappedError("EquationTabsErrorTrap", e);
  }
  // Reached after both the normal and the error path, so the busy pointer never stays on.
  SetBusyPointer(false);
}

void EquationForm::ShowEquationResults() {
  EquationFormRules& r = *rules_;
  if (!r.EquationTableComputed) return;
  // The grid is filled only while EquationGridFilled is unset, so revisiting the tab does not
  // refill it.
  if (!r.EquationGridFilled) {
    EquationGrid->setVisible(false);
    r.EquationDischargeFormat = BuildDischargeFormat(r.EquationRows);
    const EquationView view = r.View(Comment());
    // The grid reads its rows from a copy, so it shows the table it was filled
    // with until it is filled again.
    struct Shown {
      RatingRowList Rows;
      ConditionFlags Conditions;
      EquationView View;
    };
    // The shared pointer keeps the copy alive as long as the row callback. Its view is pointed at
    // the copy's own rows and conditions.
    auto shown = std::make_shared<Shown>(Shown{*view.Rows, *view.Conditions, view});
    shown->View.Rows = &shown->Rows;
    shown->View.Conditions = &shown->Conditions;
    FillResultGrid(EquationGrid, BuildEquationGridHeader(), shown->Rows.Count(),
                   [shown](int i) { return FormatEquationRow(shown->View, 0, i); }, 0,
                   static_cast<int>(std::lround(0.95 * EquationGrid->viewport()->width() / 6)),
                   GridHeaderHeight(EquationGrid, Label1, 4, 5));
    EquationGrid->setVisible(true);
    const QString results = QLines(BuildEquationResultsText(view));
    EqResultsTxt->setPlainText(results);
    TakeRoomForReport(results, QLines(BuildEquationParametersText(view)).trimmed());
    r.EquationGridFilled = true;
  }
  EquationGrid->setFocus();
  // Selecting a cell in row 0 makes ShowRowWarnings show the first row's warnings.
  if (EquationGrid->rowCount() > 0) EquationGrid->setCurrentCell(0, 1);
  ShowRowWarnings();
}

void EquationForm::ShowRowWarnings() {
  const EquationFormRules& r = *rules_;
  // With no current cell, currentRow is -1, so row becomes 0 and the method returns.
  const int row = EquationGrid->currentRow() + 1;
  if (row <= 0 || !r.EquationTableComputed) return;
  ShowTableWarnings(row, r.EquationRows, r.EquationTableConditions, ErrDescriptionTxt[0], ErrorMsgs[0]);
}

void EquationForm::GraphEquation(bool forced, bool printing) {
  EquationFormRules& r = *rules_;
  // The graph is drawn once unless forced.
  if (r.EquationGraphDrawn && !forced) return;
  EquationGraph->SetDrawingDone(0);
  BuildEquationGraph(EquationGraph->View(), r.Flume(), r.View(Comment()), printing);
  EquationGraph->SetDrawingDone(1);
  // Row 0 shows the warnings of the whole table beneath the graph.
  ShowTableWarnings(0, r.EquationRows, r.EquationTableConditions, ErrDescriptionTxt[1], ErrorMsgs[1]);
  r.EquationGraphDrawn = true;
}

void EquationForm::CmdPrint_Click() {
  // Each output command first requires FlumeSavedForOutput and refreshes a stale page.
  if (!FlumeSavedForOutput()) return;
  RefreshStalePage();
  const int tab = SSTab1->currentIndex();
  if (tab == 2) {
    OutputGraph(kPrintGraph, EquationGraph, StatusButton);
    return;
  }
  if (tab != 1 || !rules_->EquationTableComputed) return;
  const EquationView view = rules_->View(Comment());
  // The time is taken once, so every page of one printout shows the same time.
  const std::time_t now = std::time(nullptr);
  PrintTable(
      rules_->EquationRows.Count(), [&](int lpp, bool) { return PaginateEquationReport(view, rules_->Flume(), lpp, now); },
      std::string(78, '-'), false, "PrintEquationTable");
}

void EquationForm::CmdClipboard_Click() {
  if (!FlumeSavedForOutput()) return;
  RefreshStalePage();
  const int tab = SSTab1->currentIndex();
  if (tab == 2) {
    OutputGraph(kCopyGraph, EquationGraph, StatusButton);
  } else if (tab == 1 && rules_->EquationTableComputed) {
    CopyTable(BuildEquationReport(rules_->View(Comment()), rules_->Flume(), std::time(nullptr)));
  }
}

void EquationForm::CmdPrintToDisk_Click() {
  if (!FlumeSavedForOutput()) return;
  RefreshStalePage();
  // Disk output does not read the tab, so it works from any tab once the table is computed.
  if (!rules_->EquationTableComputed) return;
  const std::string text = BuildEquationReport(rules_->View(Comment()), rules_->Flume(), std::time(nullptr));
  TableToDisk(text, "Printing to disk...", "PrintEquationToDisk");
}

// The window returns to the options tab and closes the rules before the dialog is rejected.
void EquationForm::reject() {
  ShowTab(0);
  rules_->Close();
  QDialog::reject();
}

}  // namespace trovalin
