#pragma once
// The program's own open dialog for flume files, chosen in the Options menu
// instead of the system's file dialog. Beside its drive, folder and file lists
// it shows a summary of the file under the selection, read from the file in
// the units saved with that flume. It returns the chosen path or a
// cancellation; it does not open the flume.
//
// Folders are this system's: "/" separates them, and the "drives" are the
// mounted volumes. A file name, a pattern ("*.*") or a path with folders may
// be typed into the name box.
#include <QDialog>
#include <QString>
#include <string>

#include "shell/SummaryLabels.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace trovalin {

class OpenFlumeForm : public QDialog {
  Q_OBJECT

 public:
  explicit OpenFlumeForm(QWidget* parent = nullptr);

  // Shows the dialog of the program modal (loading it on first use, else
  // with the folder, pattern and selection of its last use) and returns what
  // was chosen: the path after "&Load", `cancelled` after "&Cancel". The
  // caller sets `cancelled` false first, as it may be left alone.
  static void Choose(QWidget* parent, std::string& chosenPath, bool& cancelled);
  // Closing the open flume unloads the dialog, so its next use starts afresh
  // in LastFolder.
  static void Unload();
  static OpenFlumeForm* Loaded();

  // Results of the last showing.
  std::string ChosenFlumePath;
  bool OpenCancelled = false;

  // The handlers, callable as the user's actions.
  void CmdOK_Click();
  void CmdCancel_Click();
  void TakeFileName();
  void ShowFlumeFileSummary(const std::string& path);
  void ListLongFileNames();
  void ShowSummaryLabels(bool show);
  // The current folder, without a trailing "/" (except the root itself).
  QString CurrentFolder() const { return folder_; }
  // Moves the folder list (and with it the file list) to a folder; false when
  // it is not there.
  bool SetDirListPath(const QString& path);
  QString FilePattern() const { return pattern_; }

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void reject() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Form_Load();
  void Form_Activate();
  void RefreshFilesList();
  void FillDirList();
  void FillDriveList();
  void SelectDriveOfFolder();
  void SetFilesPattern(const QString& pattern);
  void FilesListSelected(QListWidgetItem* item);
  void LongFilesListSelected(QListWidgetItem* item);
  void DriveList_Change(int index);
  void ComboFileType_Click(int index);
  void TxtFileName_Change(const QString& text);
  QString FolderWithSeparator() const;

  QLabel* labelFilePattern_ = nullptr;
  QLineEdit* txtFileName_ = nullptr;
  QListWidget* filesList_ = nullptr;
  QListWidget* longFilesList_ = nullptr;
  QLabel* labelDir_ = nullptr;
  class MiddleElidedLabel* labelDirValue_ = nullptr;
  QTreeWidget* dirList_ = nullptr;
  QLabel* labelFileType_ = nullptr;
  QComboBox* comboFileType_ = nullptr;
  QLabel* labelDrives_ = nullptr;
  QComboBox* driveList_ = nullptr;
  QPushButton* cmdOK_ = nullptr;
  QPushButton* cmdCancel_ = nullptr;
  SummaryLabels summary_;

  QString folder_;
  QString pattern_ = "*.Flm";
  bool loaded_ = false;
  bool filling_ = false;  // the program is changing a list: its change handlers stay quiet
};

}  // namespace trovalin
