/*
 * A modal dialog for picking a flume file from a name box, a file list, a folder tree and
 * file-type and drive lists, with a summary panel for the file named. Every change of folder goes
 * through SetDirListPath, which rebuilds the tree, the folder label, the chosen drive and both
 * file lists. TakeFileName splits the typed text into folder and name and refreshes the summary.
 * The filling_ flag is raised around each fill done in code so the change handlers ignore the
 * signals it causes. Form_Load runs on the first show only and Form_Activate on every show; Choose
 * runs the dialog and reads back ChosenFlumePath and OpenCancelled.
 */
#include "shell/OpenFlumeForm.h"

#include "shell/MiddleElidedLabel.h"
#include "ui/WindowPlacement.h"
#include "ui/Dialogs.h"
#include "ui/EntryBoxes.h"
#include "ui/WindowInstance.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStorageInfo>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <optional>
#include <vector>

#include "hydraulics/Tailwater.h"
#include "model/AppState.h"
#include "model/FlumeSummary.h"
#include "model/OpenDialogRules.h"
#include "platform/UserInterface.h"
#include "platform/ShellText.h"
#include "ui/CommitBox.h"
#include "ui/QtText.h"

namespace trovalin {
namespace {

// Design sizes; the list sizes are divided by 15 below to get pixels, e.g. 4350 / 15 = 290 pixels
// of minimum file-list height.
constexpr int kDesignWidth = 9504;
constexpr int kDesignHeight = 6300;
constexpr int kDirListHeight = 3912;
constexpr int kFilesListHeight = 4350;
constexpr int kLongFilesListWidth = 2052;
// Role under which each folder-tree item keeps its full path, read when the item is double-clicked
// or Enter is pressed on it.
constexpr int kPathRole = Qt::UserRole;

// The folder a path names, made absolute and without a trailing "/".
QString CleanFolder(const QString& path) {
  // cleanPath drops "." and ".." parts and any trailing "/", e.g. "/data/a/../b/" becomes
  // "/data/b"; an empty result falls back to the root.
  QString clean = QDir::cleanPath(QDir(path).absolutePath());
  return clean.isEmpty() ? QString("/") : clean;
}

// The file's own name as the file system reports it for the full path.
QString GetLongFileName(const QString& path) {
  QString name = QFileInfo(path).fileName();
  // The name is cut at the first NUL character, if it holds one.
  const int nul = name.indexOf(QChar(0));
  return nul < 0 ? name : name.left(nul);
}

void SetTextQuietly(QLineEdit* box, const QString& text) {
  // The text is set only when it differs, so an equal name causes no textChanged.
  if (box->text() != text) box->setText(text);
}

// A function-local static: one memory of the last folder on each drive for the whole run, kept
// across unloads of the dialog.
VolumeFolderMemory& VolumeFolders() {
  static VolumeFolderMemory folders;
  return folders;
}

}  // namespace

OpenFlumeForm::OpenFlumeForm(QWidget* parent) : QDialog(parent) {
  setObjectName("OpenFlumeForm");
  setWindowTitle("Open Flume File");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setModal(true);
  // The dialog starts from the process's current directory until Form_Load moves it.
  folder_ = CleanFolder(QDir::currentPath());

  labelFilePattern_ = new QLabel("File &Name");
  labelFilePattern_->setObjectName("LabelFilePattern");
  txtFileName_ = new QLineEdit("*.Flm");
  txtFileName_->setObjectName("TxtFileName");
  labelFilePattern_->setBuddy(txtFileName_);

  filesList_ = new QListWidget;
  filesList_->setObjectName("FilesList");
  longFilesList_ = new QListWidget;
  longFilesList_->setObjectName("LongFilesList");
  // The system's list of short names has nothing to add on a file system
  // without them: the long-name list stands over it and is the one shown.
  filesList_->hide();

  labelDir_ = new QLabel("Di&rectories");
  labelDir_->setObjectName("LabelDir");
  labelDirValue_ = new MiddleElidedLabel;
  labelDirValue_->setObjectName("LabelDirValue");
  labelDirValue_->setTextFormat(Qt::PlainText);
  // Ignored width: a long path never widens the dialog; the label shortens it instead.
  labelDirValue_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  dirList_ = new QTreeWidget;
  dirList_->setObjectName("DirList");
  dirList_->setHeaderHidden(true);
  dirList_->setRootIsDecorated(false);
  dirList_->setIndentation(12);
  labelDir_->setBuddy(dirList_);

  labelFileType_ = new QLabel("List Files of &Type:");
  labelFileType_->setObjectName("LabelFileType");
  comboFileType_ = new QComboBox;
  comboFileType_->setObjectName("ComboFileType");
  labelFileType_->setBuddy(comboFileType_);
  labelDrives_ = new QLabel("&Drives:");
  labelDrives_->setObjectName("LabelDrives");
  driveList_ = new QComboBox;
  driveList_->setObjectName("DriveList");
  driveList_->setProperty("trovalinKind", "DriveList");
  labelDrives_->setBuddy(driveList_);

  cmdOK_ = new QPushButton("&Load");
  cmdOK_->setObjectName("CmdOK");
  cmdCancel_ = new QPushButton("&Cancel");
  cmdCancel_->setObjectName("CmdCancel");
  // Enter belongs to the box or list that has the focus, not to a button.
  for (QPushButton* b : {cmdOK_, cmdCancel_}) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }

  auto* summaryFrame = new QGroupBox("Flume Summary");
  summaryFrame->setObjectName("FileSummaryFrame");
  summary_.Build(summaryFrame);
  summary_.Label(SummaryName)->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

  auto* grid = new QGridLayout;
  grid->addWidget(labelFilePattern_, 0, 0);
  grid->addWidget(txtFileName_, 1, 0);
  grid->addWidget(filesList_, 2, 0);
  // Same grid cell as the hidden filesList_, so the shown list takes its place.
  grid->addWidget(longFilesList_, 2, 0);
  grid->addWidget(labelFileType_, 3, 0);
  grid->addWidget(comboFileType_, 4, 0);
  grid->addWidget(labelDir_, 0, 1);
  grid->addWidget(labelDirValue_, 1, 1);
  grid->addWidget(dirList_, 2, 1);
  grid->addWidget(labelDrives_, 3, 1);
  grid->addWidget(driveList_, 4, 1);
  // 2052 / 15 = 136 pixels of minimum width for each column.
  grid->setColumnMinimumWidth(0, kLongFilesListWidth / 15);
  grid->setColumnMinimumWidth(1, kLongFilesListWidth / 15);
  longFilesList_->setMinimumHeight(kFilesListHeight / 15);
  dirList_->setMinimumHeight(kDirListHeight / 15);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cmdOK_);
  buttons->addWidget(cmdCancel_);
  auto* right = new QVBoxLayout;
  right->addLayout(buttons);
  right->addWidget(summaryFrame, 1);

  auto* all = new QHBoxLayout(this);
  all->addLayout(grid, 3);
  all->addLayout(right, 2);

  connect(cmdOK_, &QPushButton::clicked, this, &OpenFlumeForm::CmdOK_Click);
  connect(cmdCancel_, &QPushButton::clicked, this, &OpenFlumeForm::CmdCancel_Click);
  connect(txtFileName_, &QLineEdit::textChanged, this, &OpenFlumeForm::TxtFileName_Change);
  connect(filesList_, &QListWidget::currentItemChanged, this,
          [this](QListWidgetItem* item) { FilesListSelected(item); });
  connect(longFilesList_, &QListWidget::currentItemChanged, this,
          [this](QListWidgetItem* item) { LongFilesListSelected(item); });
  connect(filesList_, &QListWidget::itemDoubleClicked, this, [this] { CmdOK_Click(); });
  connect(longFilesList_, &QListWidget::itemDoubleClicked, this, [this] { CmdOK_Click(); });
  // A single click only re-takes the typed name; a double click moves into the folder.
  connect(dirList_, &QTreeWidget::itemClicked, this, [this] { TakeFileName(); });
  connect(dirList_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    if (item && SetDirListPath(item->data(0, kPathRole).toString())) TakeFileName();
  });
  // activated fires only on a user's choice, never on setCurrentIndex, so the refills below do not
  // reach these handlers.
  connect(driveList_, &QComboBox::activated, this, &OpenFlumeForm::DriveList_Change);
  connect(comboFileType_, &QComboBox::activated, this, &OpenFlumeForm::ComboFileType_Click);
  SelectAllTextOnFocus(txtFileName_);
  // While the dialog is visible, committing the name box takes the typed name through
  // ResultOfAnswers; while hidden the entry counts as taken without it.
  CommitBox::Attach(
      txtFileName_,
      [this] { return isVisible() ? ResultOfAnswers([this] { TakeFileName(); }) : CommitResult::Taken; },
      EntryKeys{true, false, true, false});
  // Enter in these three widgets is handled by eventFilter.
  for (QWidget* w : {static_cast<QWidget*>(filesList_), static_cast<QWidget*>(longFilesList_),
                     static_cast<QWidget*>(dirList_)}) {
    w->installEventFilter(this);
  }
}

void OpenFlumeForm::Choose(QWidget* parent, std::string& chosenPath, bool& cancelled) {
  QPointer<OpenFlumeForm>& form = WindowInstance<OpenFlumeForm>();
  // OpenCancelled is cleared before each run, since only Cancel sets it.
  LoadedInstance<OpenFlumeForm>(parent)->OpenCancelled = false;
  RunModal(*form);
  // The window can be gone after the modal run; then chosenPath and cancelled keep the values the
  // caller passed in.
  if (!form) return;
  chosenPath = form->ChosenFlumePath;
  // cancelled is only ever set here, never cleared.
  if (form->OpenCancelled) cancelled = true;
}

void OpenFlumeForm::Unload() { UnloadInstance<OpenFlumeForm>(); }

OpenFlumeForm* OpenFlumeForm::Loaded() { return ExistingInstance<OpenFlumeForm>(); }

void OpenFlumeForm::Form_Load() {
  // Set first, so showEvent never runs this load twice.
  loaded_ = true;
  PlaceDialog(this, kDesignWidth, kDesignHeight, true, false);
  FillDriveList();
  // The dialog starts in the last folder used; one that is gone is passed over.
  const std::string& last = App().LastFolder;
  // A remembered folder that is gone makes SetDirListPath return false and change nothing, so only
  // the file list of the current folder is filled; otherwise the current folder is shown in full.
  if (!last.empty() && CleanFolder(QString::fromStdString(last)) != folder_) {
    if (!SetDirListPath(QString::fromStdString(last))) RefreshFilesList();
  } else {
    SetDirListPath(folder_);
  }
  // The combo is filled under filling_; ComboFileType_Click is then called once by hand with
  // filling_ down, which puts the pattern in the name box and fills the lists.
  filling_ = true;
  comboFileType_->clear();
  comboFileType_->addItems({"Flume Files (*.Flm)", "All files (*.*)"});
  // Its column never narrows past the whole name of a file type.
  comboFileType_->setMinimumWidth(comboFileType_->sizeHint().width());
  comboFileType_->setCurrentIndex(0);
  filling_ = false;
  ComboFileType_Click(0);
  // The summary stays hidden until a file name is taken.
  ShowSummaryLabels(false);
}

void OpenFlumeForm::showEvent(QShowEvent* e) {
  if (!loaded_) Form_Load();
  QDialog::showEvent(e);
  // Runs after the base show on every show, so the file list is re-read each time the dialog
  // opens.
  Form_Activate();
}

void OpenFlumeForm::Form_Activate() {
  RefreshFilesList();
  // An empty folder leaves the summary as it was and puts the focus in the name box.
  if (filesList_->count() == 0) {
    txtFileName_->setFocus();
    return;
  }
  filling_ = true;
  // Both rows are set under filling_ so neither list handler fires; the one explicit call below
  // then takes the first file once.
  filesList_->setCurrentRow(0);
  longFilesList_->setCurrentRow(0);
  filling_ = false;
  LongFilesListSelected(longFilesList_->item(0));
}

// e.g. "/" stays "/" and "/data" becomes "/data/".
QString OpenFlumeForm::FolderWithSeparator() const { return folder_.endsWith('/') ? folder_ : folder_ + "/"; }

bool OpenFlumeForm::SetDirListPath(const QString& path) {
  // An empty path re-reads the current folder; a path that is not a folder returns false and
  // changes nothing.
  const QString folder = CleanFolder(path.isEmpty() ? folder_ : path);
  if (!QFileInfo(folder).isDir()) return false;
  folder_ = folder;
  FillDirList();
  labelDirValue_->SetFullText(folder_);
  SelectDriveOfFolder();
  // The folder is remembered against its drive's root so that DriveList_Change can come back to
  // it; with no drive chosen nothing is remembered.
  if (driveList_->currentIndex() >= 0) VolumeFolders().Remember(S(driveList_->currentData().toString()), S(folder_));
  RefreshFilesList();
  return true;
}

void OpenFlumeForm::FillDirList() {
  filling_ = true;
  dirList_->clear();
  const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
  const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
  // The open folders from the root down to the current one, then its own folders.
  QStringList parts = folder_.split('/', Qt::SkipEmptyParts);
  auto* item = new QTreeWidgetItem(dirList_, QStringList("/"));
  item->setIcon(0, open);
  item->setData(0, kPathRole, QString("/"));
  QString path;
  for (const QString& p : parts) {
    path += "/" + p;
    auto* child = new QTreeWidgetItem(item, QStringList(p));
    child->setIcon(0, open);
    child->setData(0, kPathRole, path);
    item = child;
  }
  QTreeWidgetItem* current = item;
  const QStringList subfolders =
      QDir(folder_).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
  for (const QString& s : subfolders) {
    auto* child = new QTreeWidgetItem(current, QStringList(s));
    child->setIcon(0, closed);
    // FolderWithSeparator keeps children of the root at "/x" rather than "//x".
    child->setData(0, kPathRole, FolderWithSeparator() + s);
  }
  dirList_->expandAll();
  dirList_->setCurrentItem(current);
  dirList_->scrollToItem(current);
  filling_ = false;
}

void OpenFlumeForm::FillDriveList() {
  filling_ = true;
  driveList_->clear();
  std::vector<MountedVolume> mounted;
  for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
    // Only valid volumes go to OfferedVolumeRoots; each offered root is both the item's text and
    // its data.
    if (v.isValid()) mounted.push_back({S(v.rootPath()), v.fileSystemType().toStdString()});
  }
  for (const std::string& r : OfferedVolumeRoots(mounted)) driveList_->addItem(Q(r), Q(r));
  filling_ = false;
  SelectDriveOfFolder();
}

void OpenFlumeForm::SelectDriveOfFolder() {
  std::vector<std::string> roots;
  for (int i = 0; i < driveList_->count(); ++i) roots.push_back(S(driveList_->itemData(i).toString()));
  filling_ = true;
  driveList_->setCurrentIndex(VolumeOfFolder(roots, S(folder_)));
  filling_ = false;
}

void OpenFlumeForm::RefreshFilesList() {
  filling_ = true;
  filesList_->clear();
  QDir dir(folder_);
  // The pattern may hold several filters split on ';', e.g. "*.Flm;*.txt"; an empty pattern gives
  // no filters, and QDir then lists every file.
  dir.setNameFilters(pattern_.split(';', Qt::SkipEmptyParts));
  dir.setFilter(QDir::Files | QDir::NoDotAndDotDot);
  dir.setSorting(QDir::Name | QDir::IgnoreCase);
  filesList_->addItems(dir.entryList());
  filling_ = false;
  ListLongFileNames();
}

void OpenFlumeForm::ListLongFileNames() {
  filling_ = true;
  longFilesList_->clear();
  for (int i = 0; i < filesList_->count(); ++i) {
    const QString full = FolderWithSeparator() + filesList_->item(i)->text();
    // One row per hidden row in the same order, so a row index names the same file in both lists.
    longFilesList_->addItem(QString::fromStdString(ExtractFileName(GetLongFileName(full).toStdString())));
  }
  filling_ = false;
}

void OpenFlumeForm::SetFilesPattern(const QString& pattern) {
  pattern_ = pattern;
  RefreshFilesList();
  // The name box now holds the pattern, so the summary is re-read for it.
  TakeFileName();
}

void OpenFlumeForm::TxtFileName_Change(const QString& text) {
  if (filling_) return;
  // Only a bare pattern changes the filter while typing; any other text waits until the box is
  // committed.
  if (IsBarePattern(S(text))) SetFilesPattern(text);
}

void OpenFlumeForm::TakeFileName() {
  // The typed text is split against the current folder into a folder part and a name part.
  const TypedName typed = SplitTypedName(S(txtFileName_->text()), S(folder_));
  // A folder that is not there is passed over; the name behind it remains.
  if (!typed.Folder.empty()) SetDirListPath(Q(typed.Folder));
  SetTextQuietly(txtFileName_, Q(typed.Name));
  // The summary is read for the current folder plus whatever the box holds, pattern included.
  ShowFlumeFileSummary((FolderWithSeparator() + txtFileName_->text()).toStdString());
}

void OpenFlumeForm::ShowSummaryLabels(bool show) { summary_.ShowAll(show); }

void OpenFlumeForm::ShowFlumeFileSummary(const std::string& path) {
  const FlumeFileSummary s = ReadFlumeFileSummary(path, ComputeTailwaterDepth);
  switch (s.Kind) {
    case FlumeFileSummary::Hidden:
      ShowSummaryLabels(false);
      break;
    // The panel keeps what it showed.
    case FlumeFileSummary::Kept:
      break;
    case FlumeFileSummary::NotValid:
      summary_.ShowOnlyDescription(QString::fromUtf8(kNotValidFlumeFileText));
      break;
    case FlumeFileSummary::Shown:
      summary_.SetLines(s.Lines);
      ShowSummaryLabels(true);
      break;
  }
}

void OpenFlumeForm::FilesListSelected(QListWidgetItem* item) {
  if (filling_ || item == nullptr) return;
  QApplication::processEvents();
  SetTextQuietly(txtFileName_, item->text());
  TakeFileName();
}

void OpenFlumeForm::LongFilesListSelected(QListWidgetItem* item) {
  if (filling_ || item == nullptr) return;
  QApplication::processEvents();
  SetTextQuietly(txtFileName_, item->text());
  TakeFileName();
}

void OpenFlumeForm::DriveList_Change(int index) {
  if (filling_ || index < 0) return;
  const QString root = driveList_->itemData(index).toString();
  QStorageInfo volume(root);
  // A drive that is not ready gets a message, and the drive list goes back to the current folder's
  // drive; the folder itself is unchanged.
  if (!volume.isValid() || !volume.isReady()) {
    Host().Message("Drive " + root.toStdString() + " not ready.", "", MessageIcon::Information);
    SelectDriveOfFolder();
    TakeFileName();
    return;
  }
  const std::optional<std::string> last = VolumeFolders().FolderOn(S(root));
  // The last folder used on that drive, or its root when none is remembered or that folder is
  // gone.
  if (!last || !SetDirListPath(Q(*last))) SetDirListPath(root);
  TakeFileName();
}

void OpenFlumeForm::ComboFileType_Click(int index) {
  if (filling_) return;
  const QString pattern = Q(FileTypePattern(index));
  // setText is done under filling_ so TxtFileName_Change skips it and SetFilesPattern applies the
  // pattern just once.
  filling_ = true;
  txtFileName_->setText(pattern);
  filling_ = false;
  SetFilesPattern(pattern);
}

void OpenFlumeForm::CmdOK_Click() {
  // The path and the last folder are stored even when the dialog stays open.
  ChosenFlumePath = (FolderWithSeparator() + txtFileName_->text()).toStdString();
  App().LastFolder = FolderWithSeparator().toStdString();
  // A folder without a matching file has nothing to load: the dialog stays.
  if (filesList_->count() > 0) done(QDialog::Accepted);
}

void OpenFlumeForm::CmdCancel_Click() {
  ChosenFlumePath.clear();
  // Choose reads this flag after the modal run.
  OpenCancelled = true;
  App().LastFolder = FolderWithSeparator().toStdString();
  done(QDialog::Rejected);
}

void OpenFlumeForm::reject() { CmdCancel_Click(); }

void OpenFlumeForm::closeEvent(QCloseEvent* e) {
  // A form that is already hidden is not cancelled again; the close goes ahead either way.
  if (isVisible()) CmdCancel_Click();
  e->accept();
}

bool OpenFlumeForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // Enter in either file list loads; in the tree it moves into the current folder.
      if (watched == filesList_ || watched == longFilesList_) {
        CmdOK_Click();
      } else if (watched == dirList_) {
        QTreeWidgetItem* item = dirList_->currentItem();
        if (item && SetDirListPath(item->data(0, kPathRole).toString())) TakeFileName();
      }
      // Enter is swallowed even when nothing was done, so the watched widget never sees it.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace trovalin
