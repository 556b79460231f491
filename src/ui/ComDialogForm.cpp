#include "ui/ComDialogForm.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFontInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeView>
#include <algorithm>

#include "platform/ShellText.h"
#include "ui/WindowPlacement.h"

namespace trovalin {

namespace {

const FileDialogSpec kSpecs[] = {
    {"CMDialogFLMFileOpen", "Open Flume", "Flume Files (*.Flm)|*.Flm|All Files (*.*)|*.*", false},
    {"CMDialogFileSave", "Save Flume", "Flume Files (*.Flm)|*.Flm|All Files (*.*)|*.*", true, "Flm"},
    {"CMDlgFLMDBF", "Open VORDA 3.0 Database", "VORDA 3.0 Databases (*.Dbf)|*.Dbf|All Files (*.*)|*.*", false},
    {"ComDlgSaveTxt", "Save Rating Table", "Text Files (*.Txt;*.Prn;*.Dat)|*.Txt;*.Prn;*.Dat|All Files (*.*)|*.*",
     true, "Txt"},
    {"ComDialogWMF", "Save WMF Graph", "Windows Metafiles (*.Wmf)|*.Wmf|All Files (*.*)|*.*", true, "Wmf"},
    {"ComDlgSavePdf", "Print to PDF File", "PDF Files (*.pdf)|*.pdf|All Files (*.*)|*.*", true, "pdf"},
};

QWidget* ParentOr(QWidget* parent) { return parent != nullptr ? parent : QApplication::activeWindow(); }

// The extensions that a dialog filter's patterns name ("Text Files
// (*.Txt;*.Prn;*.Dat)", as the type box shows it, or with blanks between the
// patterns: Txt, Prn, Dat); none for a pattern such as "*".
QStringList FilterExtensions(const QString& filter) {
  const qsizetype open = filter.lastIndexOf(u'(');
  const qsizetype close = filter.lastIndexOf(u')');
  QStringList extensions;
  if (open < 0 || close < open) return extensions;
  for (const QString& pattern :
       filter.mid(open + 1, close - open - 1).split(QRegularExpression(QStringLiteral("[ ;]")), Qt::SkipEmptyParts)) {
    if (pattern.startsWith(QStringLiteral("*.")) && pattern.size() > 2) extensions << pattern.mid(2);
  }
  return extensions;
}

// Choosing a type in a save dialog writes the type's first extension over the
// name's, in the case its pattern has: "t.flm" would become "t.Flm", which on
// Linux is another file beside it. Where the name already had one of the
// chosen type's extensions, in any case, it keeps the user's. The name is
// noted as the type box's list opens and at every input to the box and the
// list, before the choice they make rewrites it.
class KeepsTheNamesExtension : public QObject {
 public:
  explicit KeepsTheNamesExtension(QFileDialog& dialog) : QObject(&dialog), dialog_(dialog) {
    name_ = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    if (name_.isNull() || types == nullptr) return;
    // The list's own filters may see an input first and make the choice at
    // once; the name noted as the list opened stands for those.
    for (QObject* watched : {static_cast<QObject*>(types), static_cast<QObject*>(types->view()),
                             static_cast<QObject*>(types->view()->viewport())})
      watched->installEventFilter(this);
    QObject::connect(&dialog, &QFileDialog::filterSelected, this, [this](const QString&) { TypeChosen(); });
  }

  bool eventFilter(QObject*, QEvent* event) override {
    if (name_.isNull()) return false;
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::KeyPress:
      case QEvent::Wheel:
      case QEvent::Show:  // the list opened: what is chosen in it comes later
        before_ = name_->text();
        break;
      default:
        break;
    }
    return false;
  }

 private:
  void TypeChosen() {
    if (name_.isNull()) return;
    const QString now = name_->text();
    const QString had = QFileInfo(before_).suffix();
    const QString made = QFileInfo(now).suffix();
    if (now == before_ || had.isEmpty() || made.isEmpty()) return;
    // Only the extension was rewritten, to the chosen type's.
    if (now.chopped(made.size()) != before_.chopped(had.size())) return;
    const QStringList extensions = FilterExtensions(dialog_.selectedNameFilter());
    if (extensions.contains(had, Qt::CaseInsensitive) && extensions.contains(made, Qt::CaseInsensitive))
      name_->setText(before_);
  }

  QFileDialog& dialog_;
  QPointer<QLineEdit> name_;
  QString before_;
};

}  // namespace

const FileDialogSpec& FileDialogSpecOf(FileDialogComponent component) {
  return kSpecs[static_cast<int>(component)];
}

std::optional<std::string> ComDialogForm::ShowFileDialog(FileDialogComponent component, int32_t flags,
                                                         const std::string& initialFolder,
                                                         const std::string& fileName, QWidget* parent) {
  const FileDialogSpec& spec = FileDialogSpecOf(component);
  QFileDialog dialog(ParentOr(parent), spec.Title);
  dialog.setObjectName(spec.Name);
  // The same dialog on every desktop, and one that tests can drive.
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  // The descriptions already name their patterns.
  dialog.setOption(QFileDialog::HideNameFilterDetails, true);
  QStringList filters;
  for (const std::string& f : TranslateFileFilter(spec.Filter)) filters << QString::fromStdString(f);
  dialog.setNameFilters(filters);
  // The patterns are written as the extensions a saved name gets ("*.Flm");
  // the listing takes them without regard to case, so "canal.FLM" shows too.
  dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
  if (spec.Save) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, (flags & kFlagOverwritePrompt) == 0);
    // The replace question is asked for the name with its extension.
    dialog.setDefaultSuffix(QString::fromLatin1(spec.DefaultExtension));
    new KeepsTheNamesExtension(dialog);
  } else {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode((flags & kFlagFileMustExist) != 0 ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  }
  const QString folder = QString::fromStdString(initialFolder);
  if (!folder.isEmpty() && QFileInfo(folder).isDir()) dialog.setDirectory(folder);
  if (!fileName.empty()) {
    const QString name = QString::fromStdString(fileName);
    const QFileInfo info(name);
    if (info.isAbsolute() && info.dir().exists()) dialog.setDirectory(info.dir());
    dialog.selectFile(info.isAbsolute() ? info.fileName() : name);
  }
  // Wide enough for the columns of the detail view, within the screen.
  const QRect screen = AvailableScreenArea(dialog.parentWidget() != nullptr ? dialog.parentWidget() : &dialog);
  dialog.resize(dialog.sizeHint().expandedTo(QSize(std::min(780, screen.width() * 9 / 10),
                                                   std::min(480, screen.height() * 9 / 10))));
  // Size, type and date as wide as they need, the name taking the rest.
  if (auto* details = dialog.findChild<QTreeView*>("treeView")) {
    QHeaderView* header = details->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < header->count(); ++c) header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return QDir::cleanPath(dialog.selectedFiles().first()).toStdString();
}

bool IsFixedPitchFont(const std::string& family) {
  return QFontInfo(QFont(QString::fromStdString(family))).fixedPitch();
}

std::optional<QFont> ComDialogForm::ShowFontDialog(const QFont& current, QWidget* parent, bool fixedPitchOnly) {
  QFontDialog dialog(ParentOr(parent));
  dialog.setObjectName("ComDialogPrinter");
  QFontDialog::FontDialogOptions options = QFontDialog::DontUseNativeDialog | QFontDialog::ScalableFonts;
  if (fixedPitchOnly) options |= QFontDialog::MonospacedFonts;
  dialog.setOptions(options);
  // The list of faces is made when the current font is set: set after the
  // options, it offers only the faces they allow.
  dialog.setCurrentFont(current);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.selectedFont();
}

bool ComDialogForm::ShowPrinterDialog(QPrinter& printer, QWidget* parent) {
  QPrintDialog dialog(&printer, ParentOr(parent));
  dialog.setObjectName("CMDialogPrint");
  // Setup only (no page range, no copies): the system's print queues, and
  // "Print to File (PDF)" after them.
  dialog.setOptions(QAbstractPrintDialog::PrintToFile);
  // It chooses the printer; nothing is printed when it closes.
  dialog.setWindowTitle(QStringLiteral("Print Setup"));
  if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
    if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) ok->setText(QStringLiteral("OK"));
  }
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace trovalin
