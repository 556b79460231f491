/*
 * A window where measured head and discharge pairs are entered and compared with the rating
 * computed for the current flume. On the entry page a QTableWidget shows the points in display
 * units, and a single QLineEdit sits over the current cell. An edit is written back to the
 * document's point list in internal units only when the editor text has changed, which happens on
 * a cell change, a tab switch or close. Opening the comparison or graph page commits and sorts the
 * points, then computes the comparison once until an edit clears cmp_.ComparisonComputed. The
 * flags RefillingDataGrid, SettingEditCell and placingEditor_ stop commits while the code itself
 * moves the current cell or the editor; EditRow is 1-based and EditCol 0-based.
 */
#include "rating/gui/MeasuredDataForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <ctime>
#include <memory>

#include "hydraulics/Conditions.h"
#include "model/ChangeDetection.h"
#include "model/Document.h"
#include "model/GlobalTables.h"
#include "model/NumberFormat.h"
#include "model/Units.h"
#include "platform/UserInterface.h"
#include "model/AppSettings.h"
#include "ui/GraphWidget.h"
#include "printing/ReportText.h"
#include "printing/gui/PrintServices.h"
#include "rating/GraphConventions.h"
#include "rating/gui/RatingOutputs.h"
#include "ui/CommitBox.h"
#include "ui/GridCellEditor.h"
#include "ui/ErrorReporter.h"
#include "ui/WindowPlacement.h"
#include "ui/EntryBoxes.h"
#include "ui/BusyPointer.h"
#include "ui/QtText.h"
#include "ui/QtUserInterface.h"
#include "ui/WindowHooks.h"

namespace trovalin {

namespace {

// The document's measured points, shared with the rest of the program: every commit, insert and
// delete here changes them directly.
MeasuredPointList& Points() { return Document().MeasuredData; }

QString PointText(float shown) { return Q(FormatNumberTrimmed(shown, "###0.###")); }

}  // namespace

// Builds three pages, Data Entry, Rating Table Comparison and Graph, plus the output buttons and
// popup menus, then fills the entry grid. The final block must run after every widget exists.
MeasuredDataForm::MeasuredDataForm(QWidget* parent) : RatingWindow(parent, "MeasuredDataForm", "Measured Data Comparison") {
  auto* layout = new QVBoxLayout(this);
  AddTabs(layout, {"Data &Entry", "&Rating Table Comparison", "&Graph"});
  QFont bold = font();
  bold.setBold(true);

  // Data entry.
  auto* el = new QHBoxLayout(Picture1[0]);
  auto* left = new QVBoxLayout;
  Label1 = new QLabel("Measured Data", Picture1[0]);
  Label1->setObjectName("Label1");
  Label1->setFont(bold);
  left->addWidget(Label1);
  GridContainer = new QWidget(Picture1[0]);
  GridContainer->setObjectName("GridContainer");
  auto* gcl = new QVBoxLayout(GridContainer);
  gcl->setContentsMargins(0, 0, 0, 0);
  DataGrid = new QTableWidget(GridContainer);
  DataGrid->setObjectName("DataGrid");
  DataGrid->setColumnCount(2);
  DataGrid->verticalHeader()->setVisible(false);
  DataGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  DataGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DataGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  gcl->addWidget(DataGrid);
  EditBox = new QLineEdit(GridContainer);
  EditBox->setObjectName("EditBox");
  EditBox->setAlignment(Qt::AlignCenter);
  EditBox->setFrame(true);
  EditBox->hide();
  // Both the grid and its viewport are watched: focus on the grid is passed on to the editor, and
  // mouse moves over either put the editor back over its cell.
  DataGrid->installEventFilter(this);
  DataGrid->viewport()->installEventFilter(this);
  // The window's own keys (moves between cells) come first.
  CommitBox::Attach(EditBox, [this] {
    // Placing the editor over another cell moves no value.
    if (placingEditor_) return CommitResult::Taken;
    return ResultOfAnswers([this] { CommitMeasuredCell(); });
  });
  EditBox->installEventFilter(this);
  // When the current cell changes, DataCellChanged runs while EditRow and EditCol still name the
  // cell being left, so that cell's edit is committed first.
  connect(DataGrid, &QTableWidget::currentCellChanged, this, [this] { DataCellChanged(); });
  // Scrolling moves the cells, so the editor follows its cell.
  connect(DataGrid->verticalScrollBar(), &QScrollBar::valueChanged, this,
          [this] { PositionCellEditor(DataGrid, EditBox); });
  left->addWidget(GridContainer, 1);
  auto* rowButtons = new QHBoxLayout;
  CmdInsert = new QPushButton("&Insert Row", Picture1[0]);
  CmdInsert->setObjectName("CmdInsert");
  CmdAddRow = new QPushButton("&Add Row", Picture1[0]);
  CmdAddRow->setObjectName("CmdAddRow");
  CmdDelete = new QPushButton("&Delete Row", Picture1[0]);
  CmdDelete->setObjectName("CmdDelete");
  for (QPushButton* b : {CmdInsert, CmdAddRow, CmdDelete}) {
    b->setAutoDefault(false);
    rowButtons->addWidget(b);
  }
  connect(CmdInsert, &QPushButton::clicked, this, [this] { CmdInsert_Click(); });
  connect(CmdAddRow, &QPushButton::clicked, this, [this] { CmdAddRow_Click(); });
  connect(CmdDelete, &QPushButton::clicked, this, [this] { CmdDelete_Click(); });
  left->addLayout(rowButtons);
  el->addLayout(left, 1);

  QGroupBox* params = AddColumnFrame(
      Picture1[0],
      {"Water Level at Gage (h1)", "Measured Discharge (Q)", "Computed Discharge (Q)", "Abs. Error", "% Error"},
      "Rating tables may not fit on the printed page if you select more than 5 columns of additional data.",
      "#ffffc0", [this](int box) { ColumnBoxClicked(box); },
      [this](bool all) {
        // Select-all and select-none switch only boxes 5 through 17. ColumnBoxClicked runs only
        // for boxes whose state really changes, so boxes_, the stale flags and the saved mask
        // follow each change.
        for (int box = 5; box <= 17; ++box) {
          QCheckBox* c = ParamChk[static_cast<std::size_t>(box)];
          if (c->isChecked() != all) {
            c->setChecked(all);
            ColumnBoxClicked(box);
          }
        }
      });
  for (QPushButton* b : CmdSelect) b->setAutoDefault(false);
  el->addWidget(params, 1);

  // Comparison table.
  auto* tl = new QVBoxLayout(Picture1[1]);
  // A change of the current row in the comparison grid refreshes the warning box. Passing false
  // lets ShowPointWarnings skip the refresh when the row is the same.
  MeasuredGrid = AddResultGrid(tl, Picture1[1], "MeasuredGrid", 1, [this] { ShowPointWarnings(false); });
  ErrDescriptionTxt[0] = AddWarnings(tl, Picture1[1], "ErrDescriptionTxt_0", "Err&ors", "ErrorMsgs_0", ErrorMsgs[0]);
  auto* gl = new QVBoxLayout(Picture1[2]);
  MeasuredGraph = AddGraph(gl, Picture1[2], "MeasuredGraph",
                           [this](bool forced, bool printing) { GraphCompareTable(forced, printing); });
  ErrDescriptionTxt[1] = AddWarnings(gl, Picture1[2], "ErrDescriptionTxt_1", "Err&ors", "ErrorMsgs_1", ErrorMsgs[1]);

  // Buttons.
  AddOutputButtons(layout, false);
  mnuPopupGrid = AddPopupMenu("PopupGrid", "mnuPopupGrid",
                              {{"&Print Table", nullptr, [this] { CmdPrint_Click(); }},
                               {"&Copy to Clipboard", nullptr, [this] { CmdClipboard_Click(); }},
                               {"Print to &Disk", nullptr, [this] { CmdPrintToDisk_Click(); }}});
  mnuPopupGraph = AddPopupMenu(
      "PopupGraph", "mnuPopupGraph",
      {{"&Print Graph", nullptr, [this] { CmdPrint_Click(); }},
       {"&Save Graph", nullptr, [this] { OutputGraph(kSaveGraph, MeasuredGraph, StatusButton); }},
       {"&Copy to Clipboard", nullptr, [this] { CmdClipboard_Click(); }}});

  SizeToDesign(this, 9276, 6600);
  // SettingEditCell stays set while the grid is first filled and placed on (0,0), so
  // DataCellChanged commits nothing. EditRow 1 and EditCol 0 name that same cell in this form's
  // numbering.
  SettingEditCell = true;
  RefillDataGrid();
  DataGrid->setCurrentCell(0, 0);
  EditRow = 1;
  EditCol = 0;
  SettingEditCell = false;
}

MeasuredDataForm::~MeasuredDataForm() = default;

// Bundles pointers to the document's points and to cmp_ with the column choices. The pointers
// reach live data, so FillComparisonGrid points its copy at its own snapshot instead.
MeasuredView MeasuredDataForm::View() const {
  MeasuredView v;
  v.Points = &Document().MeasuredData;
  v.Comparison = &cmp_;
  v.Boxes = boxes_;
  return v;
}

// Rebuilds every grid row from the document, showing each value multiplied by its unit factor. An
// empty list is first replaced by EmptyMeasuredData. RefillingDataGrid keeps the cell changes made
// here from committing anything.
void MeasuredDataForm::RefillDataGrid() {
  RefillingDataGrid = true;
  const int row = std::max(0, DataGrid->currentRow());
  const int column = std::max(0, DataGrid->currentColumn());
  DataGrid->setHorizontalHeaderLabels(
      {"Head\n" + Q(Tables().LengthUnitNames[Units().LengthUnit]),
       "Discharge\n" + Q(Tables().DischargeUnitNames[Units().DischargeUnit])});
  // Tall enough for the two-line labels plus 8 pixels.
  DataGrid->horizontalHeader()->setMinimumHeight(2 * QFontMetrics(font()).lineSpacing() + 8);
  MeasuredPointList& points = Points();
  if (points.Count() == 0) points = EmptyMeasuredData();
  DataGrid->setRowCount(points.Count());
  for (int i = 1; i <= points.Count(); ++i) {
    const float values[2] = {points(i).HeadAtGage * Units().LengthFactor, points(i).Discharge * Units().DischargeFactor};
    for (int c = 0; c < 2; ++c) {
      auto* item = new QTableWidgetItem(PointText(values[c]));
      item->setTextAlignment(Qt::AlignCenter);
      DataGrid->setItem(i - 1, c, item);
    }
  }
  // The row that was current stays current when it still exists.
  DataGrid->setCurrentCell(std::min(row, points.Count() - 1), column);
  RefillingDataGrid = false;
  EditRow = DataGrid->currentRow() + 1;
  EditCol = DataGrid->currentColumn();
}

// Refreshes the entry page from the document and puts the editor on the current cell. A nonzero
// saved column mask is then applied to boxes 5–17, each change going through ColumnBoxClicked; a
// mask of 0 leaves the boxes as they are.
void MeasuredDataForm::Activate() {
  try {
    RefillDataGrid();
    PlaceEditor();
    // ValueBeforeEdit is the value RoundMeasuredEntry falls back on for this cell.
    ValueBeforeEdit = ParseSingle(S(EditBox->text()));
    const int32_t mask = Settings().MeasuredColumnMask;
    if (mask != 0) {
      ApplyMeasuredColumnMask(mask, boxes_);
      for (int i = 5; i <= 17; ++i) {
        QCheckBox* c = ParamChk[static_cast<std::size_t>(i)];
        const bool on = boxes_[i] > 0;
        if (c->isChecked() != on) {
          c->setChecked(on);
          ColumnBoxClicked(i);
        }
      }
    }
    firstActivation_ = false;
  } catch (const std::exception& e) {
    ReportTrappedError("MeasuredDataForm_Activate", e);
  }
}

// Hiding the editor to move it takes its focus away; that is no commit of the user's.
void MeasuredDataForm::PlaceEditor() {
  // While this is set, the CommitBox callback answers Taken, so moving the editor writes no value.
  placingEditor_ = true;
  LoadCellEditor(DataGrid, EditBox);
  placingEditor_ = false;
  // Saving the placed text lets CommitMeasuredCell tell a visited cell from an edited one.
  editorText_ = EditBox->text();
}

// The order matters: commit the cell being left, then move the editor, then take the new EditRow
// and EditCol. Done the other way round, the old text would be written into the new cell.
void MeasuredDataForm::DataCellChanged() {
  if (SettingEditCell || RefillingDataGrid) return;
  CommitMeasuredCell();
  PlaceEditor();
  EditRow = DataGrid->currentRow() + 1;
  EditCol = DataGrid->currentColumn();
  ValueBeforeEdit = ParseSingle(S(EditBox->text()));
  if (isVisible()) {
    EditBox->setFocus();
    EditBox->selectAll();
  }
}

// Nothing happens for a row outside 1..Count or for unchanged text. Otherwise the text is rounded,
// the editor and grid item show the rounded text, and the point gets the value divided by the unit
// factor. Example: with a factor of 2, an entry of 5 is stored as 2.5.
void MeasuredDataForm::CommitMeasuredCell() {
  MeasuredPointList& points = Points();
  if (EditRow < 1 || EditRow > points.Count()) return;
  // A cell only visited keeps its point as it was, every digit of it.
  if (EditBox->text() == editorText_) return;
  std::string shown;
  const float v = RoundMeasuredEntry(S(EditBox->text()), ValueBeforeEdit, shown);
  // Any real edit makes the comparison stale, so the next visit to a result page recomputes it.
  cmp_.ComparisonComputed = false;
  EditBox->setText(Q(shown));
  editorText_ = EditBox->text();
  ValueBeforeEdit = v;
  // SettingEditCell is set around the item update so DataCellChanged stays inactive meanwhile.
  SettingEditCell = true;
  if (QTableWidgetItem* item = DataGrid->item(EditRow - 1, EditCol)) item->setText(Q(shown));
  SettingEditCell = false;
  if (EditCol == 0) {
    points(EditRow).HeadAtGage = v / Units().LengthFactor;
  } else {
    points(EditRow).Discharge = v / Units().DischargeFactor;
  }
}

// Rows outside the grid are ignored. Setting the current cell fires DataCellChanged, which commits
// and moves the editor.
void MeasuredDataForm::MoveTo(int row, int column) {
  if (row < 0 || row >= DataGrid->rowCount()) return;
  DataGrid->setCurrentCell(row, column);
  EditBox->selectAll();
}

bool MeasuredDataForm::eventFilter(QObject* watched, QEvent* event) {
  // The focus is handed over after the current event, once the grid has finished taking it.
  if (watched == DataGrid && event->type() == QEvent::FocusIn) {
    // The grid never keeps the focus: typing goes into the cell editor.
    QTimer::singleShot(0, EditBox, [this] {
      if (EditBox->isVisible()) EditBox->setFocus();
    });
    return false;
  }
  if ((watched == DataGrid || watched == DataGrid->viewport()) && event->type() == QEvent::MouseMove) {
    PositionCellEditor(DataGrid, EditBox);
    return false;
  }
  // Deferred so the editor is placed after the grid's new geometry has been laid out.
  if (watched == DataGrid && event->type() == QEvent::Resize) {
    QTimer::singleShot(0, this, [this] { PositionCellEditor(DataGrid, EditBox); });
    return false;
  }
  // Objects other than the grid, its viewport and the editor go to the base filter.
  if (watched != EditBox) return QDialog::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::FocusIn:
      // selectAll is queued to run after the focus change completes. The value on entry becomes
      // ValueBeforeEdit.
      QTimer::singleShot(0, EditBox, [this] { EditBox->selectAll(); });
      ValueBeforeEdit = ParseSingle(S(EditBox->text()));
      return false;
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      // Without Shift, Ctrl or Alt, Left and Right stay in the editor and move the text cursor;
      // with one of them, they switch the column.
      const bool modified = (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) != 0;
      const int row = DataGrid->currentRow();
      switch (key->key()) {
        case Qt::Key_Up:
          if (row > 0) MoveTo(row - 1, DataGrid->currentColumn());
          // Up on the first row is consumed and does nothing.
          return true;
        case Qt::Key_Down:
          if (row + 1 < DataGrid->rowCount()) {
            MoveTo(row + 1, DataGrid->currentColumn());
          } else {
            // Down on the last row commits first, because CmdAddRow_Click moves the current cell
            // with RefillingDataGrid set, so DataCellChanged would not commit the edit.
            CommitMeasuredCell();
            CmdAddRow_Click();
            EditBox->selectAll();
          }
          return true;
        case Qt::Key_Left:
          if (modified && DataGrid->currentColumn() == 1) {
            MoveTo(row, 0);
            return true;
          }
          return false;
        case Qt::Key_Right:
          if (modified && DataGrid->currentColumn() == 0) {
            MoveTo(row, 1);
            return true;
          }
          return false;
        default:
          break;
      }
      return false;
    }
    case QEvent::MouseMove:
      PositionCellEditor(DataGrid, EditBox);
      return false;
    default:
      return false;
  }
}

// Inserts a zero point before the current row. Example: with the third row current, r is 3, the
// new point goes to index 2, and the old third row becomes row 4. The editor is then placed on the
// new row with ValueBeforeEdit 0.
void MeasuredDataForm::CmdInsert_Click() {
  MeasuredPointList& points = Points();
  const int r = std::max(1, DataGrid->currentRow() + 1);
  points.Items().insert(points.Items().begin() + (r - 1), MeasuredPoint{});
  RefillingDataGrid = true;
  DataGrid->insertRow(r - 1);
  for (int c = 0; c < 2; ++c) {
    auto* item = new QTableWidgetItem("0");
    item->setTextAlignment(Qt::AlignCenter);
    DataGrid->setItem(r - 1, c, item);
  }
  DataGrid->setCurrentCell(r - 1, std::max(0, EditCol));
  RefillingDataGrid = false;
  EditRow = r;
  EditBox->setText("0");
  ValueBeforeEdit = 0;
  PlaceEditor();
  cmp_.ComparisonComputed = false;
}

// Appends a zero point and a matching grid row. r is the old row count, which is the 0-based index
// of the new row, so EditRow is r + 1. The new row is scrolled into view and the editor gets the
// focus.
void MeasuredDataForm::CmdAddRow_Click() {
  MeasuredPointList& points = Points();
  points.Add(MeasuredPoint{});
  RefillingDataGrid = true;
  const int r = DataGrid->rowCount();
  DataGrid->insertRow(r);
  for (int c = 0; c < 2; ++c) {
    auto* item = new QTableWidgetItem("0");
    item->setTextAlignment(Qt::AlignCenter);
    DataGrid->setItem(r, c, item);
  }
  DataGrid->setCurrentCell(r, std::max(0, DataGrid->currentColumn()));
  RefillingDataGrid = false;
  EditRow = r + 1;
  EditCol = DataGrid->currentColumn();
  EditBox->setText("0");
  ValueBeforeEdit = 0;
  DataGrid->scrollToItem(DataGrid->item(r, EditCol));
  PlaceEditor();
  EditBox->setFocus();
  EditBox->selectAll();
  cmp_.ComparisonComputed = false;
}

// With one row or none, the data are reset to EmptyMeasuredData and Activate rebuilds the page.
// Otherwise the current row's point is erased.
void MeasuredDataForm::CmdDelete_Click() {
  MeasuredPointList& points = Points();
  if (DataGrid->rowCount() <= 1) {
    points = EmptyMeasuredData();
    cmp_.ComparisonComputed = false;
    Activate();
    return;
  }
  const int r = std::max(1, DataGrid->currentRow() + 1);
  points.Items().erase(points.Items().begin() + (r - 1));
  RefillingDataGrid = true;
  // When the last row is deleted, the current cell moves up first. Example: with 4 rows and row 4
  // current, index 2 becomes current, index 3 is removed, and EditRow ends at 3.
  if (r == DataGrid->rowCount()) {
    DataGrid->setCurrentCell(r - 2, std::max(0, DataGrid->currentColumn()));
    EditRow = r - 1;
  }
  DataGrid->removeRow(r - 1);
  RefillingDataGrid = false;
  EditRow = DataGrid->currentRow() + 1;
  EditCol = DataGrid->currentColumn();
  PlaceEditor();
  ValueBeforeEdit = ParseSingle(S(EditBox->text()));
  cmp_.ComparisonComputed = false;
}

// A box change only alters which columns are shown, so the grid and graph are marked stale while
// the computed comparison is kept. Checking a box that brings the count above 11 shows a notice,
// and the new mask is saved to the settings.
void MeasuredDataForm::ColumnBoxClicked(int box) {
  boxes_[box] = ParamChk[static_cast<std::size_t>(box)]->isChecked() ? 1 : 0;
  cmp_.ComparisonGridFilled = false;
  cmp_.ComparisonGraphDrawn = false;
  if (boxes_[box] > 0 && CountMeasuredColumns(boxes_) > 11) ShowTooManyNotice();
  Settings().MeasuredColumnMask = GetMeasuredColumnMask(boxes_);
}

// Leaving the entry page commits the open cell, sorts the points and rebuilds the grid in sorted
// order. Only then is the comparison computed for a result page.
void MeasuredDataForm::TabClick(int tab) {
  try {
    EnableOnlyPage(tab);
    // Lets the newly enabled page paint before the possibly long computation.
    QApplication::processEvents();
    if (tab != 0) {
      CommitMeasuredCell();
      SortMeasuredData(Points());
      Activate();
    }
    ShowOutputButtons(tab != 0, tab == 1, tab == 2);
    if (tab == 0) return;
    SetBusyPointer(true);
    ComputeComparison();
    // The grid is filled, or the graph drawn, only if the page still shown is the one clicked.
    if (SSTab1->currentIndex() == 1 && tab == 1) FillComparisonGrid();
    if (SSTab1->currentIndex() == 2 && tab == 2) GraphCompareTable(false, false);
  } catch (const std::exception& e) {
    ReportTrappedError("MeasuredTabsErrorTrap", e);
  }
  // Outside the try block, so the busy pointer is cleared after an error too.
  SetBusyPointer(false);
}

void MeasuredDataForm::ComputeComparison() {
  FlumeDocument& doc = Document();
  CheckFlumeChanged(doc.CurrentFlume, doc.SavedFlume, doc.MeasuredData, doc.MeasuredData);
  // A comparison already computed is reused. Edits, inserts, deletes and reject clear the flag.
  if (cmp_.ComparisonComputed) return;
  MeasuredGrid->hide();
  const StatusButtonScope progress(StatusButton);
  bool ok = false;
  {
    const StatusButtonShown status(StatusButton, "Computing...");
    ok = ComputeMeasuredComparison(cmp_, doc.CurrentFlume, doc.MeasuredData, MakeEngineContext());
  }
  // When the computation fails, the window goes back to the entry page.
  if (!ok) SSTab1->setCurrentIndex(0);
}

void MeasuredDataForm::FillComparisonGrid() {
  if (!cmp_.ComparisonComputed) return;
  if (!cmp_.ComparisonGridFilled) {
    MeasuredGrid->hide();
    cmp_.ComparisonDischargeFormat = BuildDischargeFormat(cmp_.PointRows);
    // The grid reads its rows from a copy, so it shows the comparison it was
    // filled with until it is filled again.
    struct Shown {
      MeasuredPointList Points;
      MeasuredComparison Comparison;
      MeasuredView View;
    };
    // Each row callback owns the snapshot through the shared pointer, so it stays alive as long as
    // the grid's callback.
    auto shown = std::make_shared<Shown>(Shown{Points(), cmp_, View()});
    // The copied View still points at the document and cmp_; it is made to point at the snapshot.
    shown->View.Points = &shown->Points;
    shown->View.Comparison = &shown->Comparison;
    // Only rows present in both the points and the comparison are shown.
    const int rows = std::min(shown->Points.Count(), shown->Comparison.PointRows.Count());
    FillResultGrid(MeasuredGrid, BuildComparisonGridHeader(shown->View), std::max(0, rows),
                   [shown](int i) { return FormatComparisonRow(shown->View, 0, i); }, 1,
                   static_cast<int>(std::lround(1.05 * CmdClose->sizeHint().width())),
                   GridHeaderHeight(MeasuredGrid, Label1, 2.4, 3));
    MeasuredGrid->show();
    cmp_.ComparisonGridFilled = true;
    // Resetting WarningsRow makes the next ShowPointWarnings refresh whatever row is current.
    WarningsRow = 0;
  }
  MeasuredGrid->setFocus();
  if (MeasuredGrid->rowCount() > 0) MeasuredGrid->setCurrentCell(0, MeasuredGrid->columnCount() > 1 ? 1 : 0);
  ShowPointWarnings(true);
}

// row is 1-based, so no current row gives 0 and returns early. fresh forces a refresh even when
// the row is unchanged.
void MeasuredDataForm::ShowPointWarnings(bool fresh) {
  const int row = MeasuredGrid->currentRow() + 1;
  if (row <= 0 || !cmp_.ComparisonComputed) return;
  if (row == WarningsRow && !fresh) return;
  WarningsRow = row;
  ShowTableWarnings(row, cmp_.PointRows, cmp_.PointConditions, ErrDescriptionTxt[0], ErrorMsgs[0]);
}

void MeasuredDataForm::GraphCompareTable(bool forced, bool printing) {
  // An undrawn graph is drawn once; after that it is redrawn only when forced, as for printing.
  if (!cmp_.ComparisonComputed || (cmp_.ComparisonGraphDrawn && !forced)) return;
  MeasuredGraph->SetDrawingDone(0);
  const GraphResult result = BuildMeasuredGraph(MeasuredGraph->View(), Document().CurrentFlume, View(), printing);
  if (result == GraphResult::FatalText) {
    MeasuredGraph->SetStandInText(kFatalTableText);
    MeasuredGraph->SetAction(GraphWidget::kShowStandInText);
    MeasuredGraph->SetDrawingDone(1);
    // The box tells which points are fatal rather than keeping earlier warnings.
    ShowTableWarnings(0, cmp_.PointRows, cmp_.PointConditions, ErrDescriptionTxt[1], ErrorMsgs[1]);
    return;
  }
  MeasuredGraph->SetStandInText("");
  MeasuredGraph->SetDrawingDone(1);
  // Only a Drawn result marks the graph as drawn; any other result leaves it undrawn, so the next
  // visit tries again.
  if (result != GraphResult::Drawn) return;
  ShowTableWarnings(0, cmp_.CurveRows, cmp_.CurveConditions, ErrDescriptionTxt[1], ErrorMsgs[1]);
  cmp_.ComparisonGraphDrawn = true;
}

void MeasuredDataForm::CmdPrint_Click() {
  if (!FlumeSavedForOutput()) return;
  const int tab = SSTab1->currentIndex();
  if (tab == 2) {
    OutputGraph(kPrintGraph, MeasuredGraph, StatusButton);
    return;
  }
  if (tab != 1 || !cmp_.ComparisonComputed) return;
  const MeasuredView view = View();
  // The sample line is 11 dashes per selected column; 6 columns give 66.
  const std::string sample(static_cast<std::size_t>(11 * CountMeasuredColumns(boxes_)), '-');
  // One timestamp is taken, so every page shows the same time.
  const std::time_t now = std::time(nullptr);
  PrintTable(
      Points().Count(), [&](int lpp, bool) { return PaginateMeasuredTable(view, Document().CurrentFlume, lpp, now); },
      sample, false, "PrintMeasuredTable");
}

void MeasuredDataForm::CmdClipboard_Click() {
  if (!FlumeSavedForOutput()) return;
  const int tab = SSTab1->currentIndex();
  if (tab == 2) {
    OutputGraph(kCopyGraph, MeasuredGraph, StatusButton);
  } else if (tab == 1 && cmp_.ComparisonComputed) {
    CopyTable(BuildMeasuredTableText(View(), Document().CurrentFlume, std::time(nullptr)));
  }
}

void MeasuredDataForm::CmdPrintToDisk_Click() {
  if (!FlumeSavedForOutput() || !cmp_.ComparisonComputed) return;
  const std::string text = BuildMeasuredTableText(View(), Document().CurrentFlume, std::time(nullptr));
  TableToDisk(text, "Printing...", "PrintMeasuredTableToDisk");
}

// Closing commits the open cell, sorts the points, returns to the entry page and marks the
// comparison stale, so reopening recomputes it.
void MeasuredDataForm::reject() {
  CommitMeasuredCell();
  SortMeasuredData(Points());
  ShowTab(0);
  cmp_.ComparisonComputed = false;
  QDialog::reject();
}

}  // namespace trovalin
