/*
 * Runs the database import command. mnuConvert_Click first closes any open flume through
 * ImportHooks, then makes the single dialog, whose Form_Load asks for a table file; if no record
 * summary could be drawn, the dialog is unloaded without being shown. A table that was read and
 * checked is kept in table_, and the list shows its flumes with their record numbers. Each unit
 * button sets an Import*Unit field and redraws the summary of the selected record. Load builds a
 * FlumeRecord from that record in those units and installs it as the open document. filling_
 * silences list events while the list is refilled, and opening_ stops nested opens.
 */
#include "shell/LoadDBForm.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "model/AppState.h"
#include "platform/CheckedMath.h"
#include "model/DatabaseImport.h"
#include "model/Document.h"
#include "model/Units.h"
#include "platform/UserInterface.h"
#include "platform/ShellText.h"
#include "ui/WindowPlacement.h"
#include "ui/Dialogs.h"
#include "ui/EntryBoxes.h"
#include "ui/BusyPointer.h"
#include "ui/WindowInstance.h"
#include "ui/AfterHandler.h"
#include "ui/ComDialogForm.h"
#include "ui/CommitBox.h"
#include "ui/WindowHooks.h"

namespace trovalin {
namespace {

constexpr int kDesignWidth = 9492;
constexpr int kDesignHeight = 6720;
// Twips, like the design size; divided by 15 below, 5235 / 15 gives a minimum list height of 349
// pixels.
constexpr int kListHeight = 5235;
// Each item carries its table record number, so list rows need not match record positions.
constexpr int kRecordRole = Qt::UserRole;

// The caption's index is the unit code that the matching option stores in the Import*Unit fields.
const char* const kLengthCaptions[5] = {"Meters", "Feet", "Millimeters", "Inches", "Centimeters"};
const char* const kVelocityCaptions[2] = {"Meters/Second", "Feet/Second"};
const char* const kDischargeCaptions[10] = {
    "Cubic Meters/Second",  "Liters/Second",        "Cubic Feet/Second",    "Gallons/Minute",
    "Acre-Feet/Hour",       "Miner's Inch (Ariz.)", "Miner's Inch (Idaho)", "Miner's Inch (Colo.)",
    "Cubic Dekameters/Hour", "Million Gallons/Day",
};

// The dialog offers the first ten discharge units; megaliters per day, the
// eleventh, is shown as megaliters per hour, its nearest neighbour here.
int16_t OfferedDischargeUnit(int16_t unit) { return unit >= 0 && unit <= 9 ? unit : 8; }

// File must exist, no read-only box, explorer style, long names.
constexpr int32_t kDatabaseDialogFlags = 0x281004;

std::optional<std::string> ShowDatabaseFileDialog(QWidget* parent) {
  return ComDialogForm::ShowFileDialog(FileDialogComponent::CMDlgFLMDBF, kDatabaseDialogFlags, App().LastFolder, "",
                                       parent);
}

}  // namespace

// One function-local table shared by every caller; RegisterImportWindows fills it, and the code
// here checks an entry before calling it.
ImportHooks& ImportCommandHooks() {
  static ImportHooks hooks;
  return hooks;
}

void mnuConvert_Click(QWidget* parent) {
  try {
    const ImportHooks& hooks = ImportCommandHooks();
    // A flume that the Close command kept (its save failed or was cancelled)
    // must not be replaced by the import.
    if (hooks.CloseFlume && !hooks.CloseFlume()) return;
    // This check also covers a missing close hook: the import never replaces a flume that is still
    // open.
    if (Document().FlumeOpen) return;
    CallHook(hooks.CloseSplash);
    QPointer<LoadDBForm>& form = WindowInstance<LoadDBForm>();
    // An existing dialog is shown again as it is; only a new one runs Form_Load and asks for a
    // file.
    if (!form) {
      form = new LoadDBForm(parent);
      if (!form->Form_Load()) {
        LoadDBForm::Unload();  // no table: the command ends quietly
        return;
      }
    }
    RunModal(*form);
  } catch (const std::exception& e) {
    // Errors thrown here, including those from building the dialog, are reported as
    // ConvertCanceled and the command ends.
    Host().TrappedError("ConvertCanceled", ErrorNumberOf(e), e.what());
  }
}

LoadDBForm* LoadDBForm::Loaded() { return ExistingInstance<LoadDBForm>(); }

void LoadDBForm::Unload() {
  QPointer<LoadDBForm>& form = WindowInstance<LoadDBForm>();
  // The pointer is cleared so that the next command builds a fresh dialog.
  DeleteAfterHandlerReturns(form.data());
  form = nullptr;
}

LoadDBForm::LoadDBForm(QWidget* parent) : QDialog(parent) {
  SetUpModalDialog(this, "LoadDBForm", "Load Flume from VORDA 3.0 Database");
  // Form_Load and ChooseFileButton_Click both ask through this function object, which opens the
  // file dialog starting in the last folder.
  ChooseDatabaseFile = [this] { return ShowDatabaseFileDialog(this); };

  label2_ = new QLabel("&VORDA 3.0 Database File");
  label2_->setObjectName("Label2_1");
  fileBox_ = new QLineEdit;
  fileBox_->setObjectName("FLMDBFileTxt");
  label2_->setBuddy(fileBox_);
  chooseFileButton_ = new QPushButton;
  chooseFileButton_->setObjectName("ChooseFileButton");
  chooseFileButton_->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
  chooseFileButton_->setAutoDefault(false);

  availLabel_ = new QLabel("&Available Flumes");
  availLabel_->setObjectName("AvailLabel");
  dbList_ = new QListWidget;
  dbList_->setObjectName("DBList1");
  dbList_->setMinimumHeight(kListHeight / 15);
  // Descriptions are long: they wrap rather than run out of sight.
  dbList_->setWordWrap(true);
  dbList_->setResizeMode(QListView::Adjust);
  dbList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  availLabel_->setBuddy(dbList_);

  auto* units = new QGroupBox("Units");
  units->setObjectName("UnitsFrame");
  unitsFrame_ = units;
  auto* unitsGrid = new QGridLayout(units);
  unitsGrid->setVerticalSpacing(0);
  const char* groupCaptions[3] = {"Lengths && Heights", "Water Velocity", "Discharge"};
  // Pointers into the three member arrays, so the loop stores each button under its group and
  // index.
  QRadioButton** groups[3] = {lengthOptions_.data(), velocityOptions_.data(), dischargeOptions_.data()};
  const int counts[3] = {5, 2, 10};
  const char* const* captions[3] = {kLengthCaptions, kVelocityCaptions, kDischargeCaptions};
  const char* names[3] = {"LUnitOpt", "VUnitOpt", "QUnitOpt"};
  // Lengths with the velocity below them, the discharges beside them.
  const int columns[3] = {0, 0, 1};
  // Lengths use rows 0–5 (title, five options) and velocity rows 6–8 in column 0; discharges use
  // rows 0–10 in column 1, so row 11 takes the spare height.
  const int firstRows[3] = {0, 6, 0};
  for (int g = 0; g < 3; ++g) {
    auto* title = new QLabel(groupCaptions[g], units);
    title->setObjectName(QString("Label3_%1").arg(g));
    unitsGrid->addWidget(title, firstRows[g], columns[g]);
    // Each group is a set of its own within the one frame.
    auto* set = new QButtonGroup(units);
    for (int16_t i = 0; i < counts[g]; ++i) {
      auto* o = new QRadioButton(QString::fromUtf8(captions[g][i]), units);
      o->setObjectName(QString("%1_%2").arg(names[g]).arg(i));
      // The button group, not the shared parent, makes each group exclusive; otherwise Qt's
      // auto-exclusivity would let only one of the 17 buttons be checked.
      set->addButton(o, i);
      unitsGrid->addWidget(o, firstRows[g] + 1 + i, columns[g]);
      groups[g][i] = o;
      if (i == 0) title->setBuddy(o);
      // clicked fires only on user action, not on setChecked, so Form_Activate calls the handlers
      // itself after checking a button.
      connect(o, &QRadioButton::clicked, this, [this, g, i] {
        if (g == 0) LUnitOpt_Click(i);
        if (g == 1) VUnitOpt_Click(i);
        if (g == 2) QUnitOpt_Click(i);
      });
    }
  }
  unitsGrid->setColumnMinimumWidth(0, 150);
  unitsGrid->setRowStretch(11, 1);

  auto* summaryFrame = new QGroupBox("Flume Summary");
  summaryFrame->setObjectName("SummaryFrame");
  summaryFrame_ = summaryFrame;
  summary_.Build(summaryFrame);
  // An ignored horizontal size policy keeps a long flume name from widening the dialog.
  summary_.Label(SummaryName)->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  summary_.ShowAll(false);

  cmdLoad_ = new QPushButton("&Load This Flume");
  cmdLoad_->setObjectName("CmdLoadFlumeFromDB");
  cmdLoad_->setDefault(true);
  cmdCancel_ = new QPushButton("&Cancel");
  cmdCancel_->setObjectName("CmdCancel");
  cmdCancel_->setAutoDefault(false);
  // Not placed in any layout and hidden; StatusButtonShown displays it while the imported flume is
  // installed.
  cmdLoadStatus_ = new QPushButton(this);
  cmdLoadStatus_->setObjectName("CmdLoadStatus");
  cmdLoadStatus_->hide();

  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(fileBox_, 1);
  fileRow->addWidget(chooseFileButton_);
  auto* left = new QVBoxLayout;
  left->addWidget(availLabel_);
  left->addWidget(dbList_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cmdLoad_);
  buttons->addWidget(cmdCancel_);
  auto* right = new QVBoxLayout;
  right->addWidget(units);
  right->addWidget(summaryFrame, 1);
  auto* body = new QHBoxLayout;
  body->addLayout(left, 2);
  body->addLayout(right, 3);
  auto* all = new QVBoxLayout(this);
  all->addWidget(label2_);
  all->addLayout(fileRow);
  all->addLayout(body, 1);
  all->addLayout(buttons);

  connect(chooseFileButton_, &QPushButton::clicked, this, &LoadDBForm::ChooseFileButton_Click);
  // The list signals while it is cleared and refilled; filling_ drops those changes so that the
  // summary is drawn once, for row 0.
  connect(dbList_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (!filling_) DBList1_Click(row);
  });
  connect(dbList_, &QListWidget::itemDoubleClicked, this, [this] { CmdLoadFlumeFromDB_Click(); });
  connect(cmdLoad_, &QPushButton::clicked, this, &LoadDBForm::CmdLoadFlumeFromDB_Click);
  connect(cmdCancel_, &QPushButton::clicked, this, &LoadDBForm::CmdCancel_Click);
  SelectAllTextOnFocus(fileBox_);
  // A typed path is committed by opening it, but only while the dialog is visible; a hidden dialog
  // takes the entry as it is.
  CommitBox::Attach(
      fileBox_,
      [this] { return isVisible() ? ResultOfAnswers([this] { OpenTable(); }) : CommitResult::Taken; },
      EntryKeys{true, false, true, false});
}

LoadDBForm::~LoadDBForm() = default;

bool LoadDBForm::Form_Load() {
  PlaceDialog(this, kDesignWidth, kDesignHeight, true, false);
  // Set true only when DrawSummary succeeds, which happens when OpenTableFor selects a first
  // record.
  DatabaseLoaded = false;
  try {
    const std::optional<std::string> path = ChooseDatabaseFile();
    if (!path) return false;  // Cancel: no message
    fileBox_->setText(QString::fromStdString(*path));
    OpenTableFor(Opening::Loading);
  } catch (const std::exception& e) {
    // A non-flume error rethrown by OpenTableFor while loading ends here and is reported under
    // this name.
    Host().TrappedError("FLM_DBF_Cancel", ErrorNumberOf(e), e.what());
    DatabaseLoaded = false;
  }
  QApplication::processEvents();
  // A table with no records leaves this false, so mnuConvert_Click unloads the dialog.
  return DatabaseLoaded;
}

void LoadDBForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Each time the dialog is shown, its unit options are reset from the program's display units.
  Form_Activate();
}

void LoadDBForm::Form_Activate() {
  const DisplayUnits& u = Units();
  if (IsValidLengthUnit(u.LengthUnit)) {
    // An invalid length code leaves the current option checked and ImportLengthUnit unchanged.
    lengthOptions_[static_cast<std::size_t>(u.LengthUnit)]->setChecked(true);
    LUnitOpt_Click(u.LengthUnit);
  }
  // The result is always a valid index: code 10, or any code outside 0–9, selects option 8.
  const int16_t q = OfferedDischargeUnit(u.DischargeUnit);
  dischargeOptions_[static_cast<std::size_t>(q)]->setChecked(true);
  QUnitOpt_Click(q);
  if (IsValidVelocityUnit(u.VelocityUnit)) {
    velocityOptions_[static_cast<std::size_t>(u.VelocityUnit)]->setChecked(true);
    VUnitOpt_Click(u.VelocityUnit);
  }
  // Offered once the dialog stands on the screen.
  if (fileBox_->text().isEmpty()) QTimer::singleShot(0, this, [this] {
      if (isVisible() && fileBox_->text().isEmpty()) ChooseFileButton_Click();
    });
}

// Shows or hides the list, both frames, the Load button and the list caption together.
void LoadDBForm::ShowFlumeChoiceControls(bool show) {
  for (QWidget* w : {static_cast<QWidget*>(dbList_), unitsFrame_, summaryFrame_, static_cast<QWidget*>(cmdLoad_),
                     static_cast<QWidget*>(availLabel_)}) {
    w->setVisible(show);
  }
}

void LoadDBForm::ChooseFileButton_Click() {
  try {
    const std::optional<std::string> path = ChooseDatabaseFile();
    if (!path) {
      fileBox_->clear();  // Cancel, once the dialog stands
      return;
    }
    fileBox_->setText(QString::fromStdString(*path));
    ShowFlumeChoiceControls(true);
    OpenTable();
  } catch (const std::exception& e) {
    Host().TrappedError("ChooseDBF_File_Cancel", ErrorNumberOf(e), e.what());
    fileBox_->clear();
  }
}

void LoadDBForm::OpenTable() { OpenTableFor(Opening::Choosing); }

void LoadDBForm::NotAFlumeDatabase() { Host().Message(kNotFlumeDatabaseText, "", MessageIcon::None); }

void LoadDBForm::OpenTableFor(Opening context) {
  // The missing-file branch calls ChooseFileButton_Click, which opens a table again, so opening_
  // is cleared before that call.
  if (opening_) return;
  // A path typed from the current folder is the table's in full from here on.
  const std::string path = AbsolutePath(fileBox_->text().toStdString());
  if (path.empty()) return;
  opening_ = true;
  if (!FileExists(path)) {
    Host().Message(path + " does not exist.", "", MessageIcon::None);
    // The box goes back to the last table that opened, so cancelling the file dialog that follows
    // still leaves that path on show.
    fileBox_->setText(QString::fromStdString(LastDatabaseFile));
    opening_ = false;
    ChooseFileButton_Click();
    return;
  }
  try {
    // The whole table is read and checked before the dialog lets go of the
    // one it shows, so a file that is not a flume table changes nothing.
    auto table = std::make_unique<DbaseTable>(DbaseTable::ReadFile(path));
    CheckFlumeDatabase(*table);
    const std::vector<DatabaseFlumeEntry> flumes = ListDatabaseFlumes(*table);
    table_ = std::move(table);
    // The list is cleared only after the new table has passed its checks, so a rejected file
    // leaves the old entries in place.
    filling_ = true;
    dbList_->clear();
    for (const DatabaseFlumeEntry& f : flumes) {
      auto* item = new QListWidgetItem(QString::fromStdString(f.Description), dbList_);
      item->setData(kRecordRole, f.Record);
    }
    filling_ = false;
    LastDatabaseFile = path;
    // Cleared before row 0 is selected, so a failing summary does not leave the dialog marked as
    // opening.
    opening_ = false;
    if (dbList_->count() > 0) {
      dbList_->setCurrentRow(0);  // the first record, which draws the summary
    } else {
      summary_.ShowAll(false);
    }
  } catch (const FlumeDatabaseError&) {
    opening_ = false;
    filling_ = false;
    NotAFlumeDatabase();
    // When loading, this makes Form_Load return false, and the command unloads the dialog.
    if (context == Opening::Loading) DatabaseLoaded = false;
    fileBox_->clear();
  } catch (const DbaseError&) {
    // A truncated, damaged or other kind of file is no flume database either.
    opening_ = false;
    filling_ = false;
    NotAFlumeDatabase();
    if (context == Opening::Loading) DatabaseLoaded = false;
    fileBox_->clear();
  } catch (const std::exception& e) {
    opening_ = false;
    filling_ = false;
    // While loading, other errors go on to Form_Load, which reports them; after a later choice
    // they are reported here.
    if (context == Opening::Loading) throw;
    Host().TrappedError("ChooseDBF_File_Cancel", ErrorNumberOf(e), e.what());
    fileBox_->clear();
  }
}

int LoadDBForm::CurrentRecord() const {
  QListWidgetItem* item = dbList_->currentItem();
  // -1 when nothing is selected, for example while the list is empty.
  return item ? item->data(kRecordRole).toInt() : -1;
}

void LoadDBForm::DBList1_Click(int row) {
  // Row -1 arrives when the list is cleared or left empty.
  if (row < 0) return;
  DrawSummary();
}

void LoadDBForm::DrawSummary() {
  const int record = CurrentRecord();
  // Unit clicks made before any table has opened stop here.
  if (!table_ || record < 0) return;
  try {
    summary_.SetLines(BuildDatabaseSummary(*table_, record,
                                           {ImportLengthUnit, ImportDischargeUnit, ImportVelocityUnit}));
    summary_.ShowAll(true);
    DatabaseLoaded = true;
  } catch (const std::exception&) {
    // Nothing of an earlier record stays on show beside a record that failed.
    summary_.SetLines({});
    summary_.ShowAll(false);
    NotAFlumeDatabase();
    DatabaseLoaded = false;
    // Clearing the path means a later commit of the box has nothing to open.
    fileBox_->clear();
  }
}

void LoadDBForm::LUnitOpt_Click(int16_t index) {
  ImportLengthUnit = index;
  DrawSummary();
}

void LoadDBForm::QUnitOpt_Click(int16_t index) {
  ImportDischargeUnit = index;
  DrawSummary();
}

void LoadDBForm::VUnitOpt_Click(int16_t index) {
  ImportVelocityUnit = index;
  DrawSummary();
}

void LoadDBForm::CmdLoadFlumeFromDB_Click() {
  const int record = CurrentRecord();
  // Load with no table or no selection does nothing and the dialog stays open.
  if (!table_ || record < 0) return;
  FlumeRecord flume;
  try {
    // Every field is read and checked before anything of the program changes.
    flume = BuildImportedFlume(*table_, record, {ImportLengthUnit, ImportDischargeUnit, ImportVelocityUnit});
  } catch (const std::exception&) {
    NotAFlumeDatabase();
    return;
  }
  const ImportHooks& hooks = ImportCommandHooks();
  // Any forms of an earlier flume are unloaded before the imported one becomes the document.
  CallHook(hooks.UnloadFlumeForms);
  {
    // The status button shows only for this block, around installing the flume and setting the
    // open state.
    const StatusButtonShown status(cmdLoadStatus_, "Loading...");
    InstallImportedFlume(Document(), flume);
    if (hooks.SetFlumeOpenState) {
      hooks.SetFlumeOpenState(true, false);
    } else {
      // Without the hook, only the flag is set; menus, undo stack and caption are left as they
      // were.
      Document().FlumeOpen = true;
    }
  }
  // The modal dialog ends before the dimensions window of the new flume is shown.
  done(QDialog::Accepted);
  CallHook(hooks.ShowDimensionsWindow);
}

void LoadDBForm::CmdCancel_Click() { done(QDialog::Rejected); }

// Escape and other rejections go through Cancel, which rejects the dialog.
void LoadDBForm::reject() { CmdCancel_Click(); }

void LoadDBForm::closeEvent(QCloseEvent* e) {
  // Closing a visible dialog rejects it first; a hidden one simply accepts the close.
  if (isVisible()) CmdCancel_Click();
  e->accept();
}

}  // namespace trovalin
