#include "shell/MDIForm1.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "model/AppState.h"
#include "model/Document.h"
#include "platform/UserInterface.h"
#include "model/AppSettings.h"
#include "platform/HelpFile.h"
#include "platform/gui/HelpViewer.h"
#include "platform/CheckedMath.h"
#include "model/FlumeFileIO.h"
#include "printing/gui/TextPrinter.h"
#include "ui/Topmost.h"
#include "ui/AfterHandler.h"
#include "ui/ComDialogForm.h"
#include "shell/DocumentCommands.h"
#include "shell/ToolbarPictures.h"
#include "shell/UserNameInput.h"
#include "ui/ErrorReporter.h"
#include "ui/LoadedWindows.h"
#include "ui/QtText.h"
#include "shell/SplashForm.h"

namespace trovalin {

namespace {

MDIForm1*& TheMainForm() {
  static MDIForm1* form = nullptr;
  return form;
}

// "Trovalin" and the number 32 as text.
QString BaseCaption() { return QString("Trovalin") + QString::number(32); }

// Shows the hourglass for the lifetime of the object.
class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

MDIForm1* MainForm() { return TheMainForm(); }

MDIForm1::MDIForm1(QWidget* parent) : QMainWindow(parent) {
  setObjectName("MDIForm1");
  setWindowIcon(ProgramIcon());
  setWindowTitle(BaseCaption());

  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  toolBar_ = new MainToolBar(central);
  connect(toolBar_, &MainToolBar::ButtonClicked, this, &MDIForm1::ToolButtonClick);
  whatsThis_ = new WhatsThisDrag(toolBar_->SSCommand1(MainToolBar::kWhatsThisButton), this);
  connect(toolBar_, &MainToolBar::WhatsThisPressed, this, [this] { whatsThis_->Press(); });
  connect(toolBar_, &MainToolBar::WhatsThisReleased, this, [this](QWidget* target, const QPoint& at) { whatsThis_->Drop(target, at); });

  mdiArea_ = new QMdiArea(central);
  mdiArea_->setObjectName("MDIClient");
  mdiArea_->setBackground(QApplication::palette().brush(QPalette::Dark));

  layout->addWidget(toolBar_);
  layout->addWidget(mdiArea_, 1);
  setCentralWidget(central);

  BuildMenus();
  // Every box of the program's windows would otherwise keep Ctrl+A, Ctrl+E,
  // Ctrl+U, Ctrl+W and Ctrl+Z for its own editing (eventFilter).
  qApp->installEventFilter(this);

  // The no-flume state until start-up decides otherwise; nothing of the
  // document is touched here.
  ShowFlumeState(false);

  TheMainForm() = this;
  SetMainWindowWidget(this);
  TrackLoadedWindows();
  Commands().ShowHelpTopic = [this](int32_t n) { ShowHelpTopic(n); };
  Commands().ShowHelpPopup = [this](int32_t n, QWidget* dragged) { ShowHelpPopup(n, dragged); };
  Commands().EnableDimsCommands = [this](bool enabled) { EnableDimsCommands(enabled); };
  Commands().PopupSectionMenu = [this](const QPoint& at) { mnuPopupSection_->popup(at); };
  Commands().HideToolTip = [this] { HideToolTip(); };

  // What the document commands need of this window.
  MainWindowLink& link = MainWindow();
  link.Window = this;
  link.ShowFlumeState = [this](bool open) { ShowFlumeState(open); };
  link.SetCaption = [this](const std::string& caption) { setWindowTitle(Q(caption)); };
  link.SetUndoItems = [this](const std::string& caption) { SetUndoItems(caption); };
  link.ListRecentFiles = [this] { ListRecentFiles(Settings().RecentFiles); };
  link.ShowDimensionsWindow = [this] { mnuDims_Click(); };
  link.ShowUnitsDialog = [this] { mnuUnits_Click(); };
  link.RunWizard = [this] { mnuWizard_Click(); };
  link.CloseSplash = [] { CallHook(Openers().CloseSplash); };
  ConnectUndoItems();
}

MDIForm1::~MDIForm1() {
  qApp->removeEventFilter(this);
  if (TheMainForm() == this) {
    TheMainForm() = nullptr;
    SetMainWindowWidget(nullptr);
    Commands().ShowHelpTopic = nullptr;
    Commands().ShowHelpPopup = nullptr;
    Commands().EnableDimsCommands = nullptr;
    Commands().PopupSectionMenu = nullptr;
    Commands().HideToolTip = nullptr;
  }
  if (MainWindow().Window == this) MainWindow() = MainWindowLink{};
}

// ---------------------------------------------------------------------------
// Menus

void MDIForm1::BuildMenus() {
  QMenuBar* bar = menuBar();
  auto menu = [&](const char* name, const char* caption) {
    QMenu* m = bar->addMenu(caption);
    m->setObjectName(name);
    m->menuAction()->setObjectName(name);
    return m;
  };
  auto item = [&](QMenu* m, const QString& name, const QString& caption, const char* shortcut,
                  std::function<void()> handler) {
    QAction* a = m->addAction(caption);
    a->setObjectName(name);
    if (shortcut != nullptr) {
      a->setShortcut(QKeySequence(shortcut));
      shortcutItems_.push_back(a);
    }
    connect(a, &QAction::triggered, this, [handler = std::move(handler)] {
      if (handler) handler();
    });
    return a;
  };
  // A check mark the handler itself reverses: undo the toggle Qt makes.
  auto checkItem = [&](QMenu* m, const QString& name, const QString& caption, bool checked,
                       std::function<void()> handler) {
    QAction* a = m->addAction(caption);
    a->setObjectName(name);
    a->setCheckable(true);
    a->setChecked(checked);
    connect(a, &QAction::triggered, this, [a, handler = std::move(handler)] {
      a->setChecked(!a->isChecked());
      if (handler) handler();
    });
    return a;
  };
  // Items of the menus that exist only for an open flume must not run from
  // their shortcut keys while no flume is open.
  auto flumeOnly = [](std::function<void()> f) {
    return [f = std::move(f)] {
      if (Document().FlumeOpen && f) f();
    };
  };

  // File
  QMenu* file = menu("mnuFile", "&File");
  item(file, "mnuNew", "&New Flume", "Ctrl+N", [this] { CallHook(Commands().mnuNew_Click); });
  item(file, "mnuOpen", "&Open Existing Flume File", "Ctrl+O", [this] { CallHook(Commands().mnuOpen_Click); });
  item(file, "mnuConvert", "&Load Flume from VORDA 3.0 Database", "Shift+F3",
       [this] { CallHook(Commands().mnuConvert_Click); });
  file->addSeparator();
  flumeItems_.push_back(item(file, "mnuWizard", "Review Data for Current Flume Using the Flume Wi&zard", "Ctrl+Z",
                             [this] { mnuWizard_Click(); }));
  file->addSeparator();
  flumeItems_.push_back(item(file, "mnuSave", "&Save Flume", "Ctrl+S", [this] { mnuSave_Click(); }));
  flumeItems_.push_back(
      item(file, "mnuSaveAs", "Save Flume &As...", "Ctrl+A", [this] { CallHook(Commands().mnuSaveAs_Click); }));
  file->addSeparator();
  item(file, "mnuPrintSetup", "P&rinter Setup", nullptr, [this] { mnuPrintSetup_Click(); });
  flumeItems_.push_back(
      item(file, "mnuPrint", "&Print Flume Drawing", "Ctrl+P", [this] { FlumeDrawingOutput("printer"); }));
  flumeItems_.push_back(
      item(file, "mnuClip", "Copy Flume Drawing to Clip&board", nullptr, [this] { FlumeDrawingOutput("clipboard"); }));
  file->addSeparator();
  flumeItems_.push_back(item(file, "mnuClose", "&Close", nullptr, [this] { mnuClose_Click(); }));
  file->addSeparator();
  for (int i = 1; i <= kRecentFiles; ++i) {
    QAction* a = item(file, QString("mnuRecent_%1").arg(i), i < 10 ? QString("&%1").arg(i) : QString("1&0"), nullptr,
                      [this, i] {
                        if (Commands().mnuRecent_Click) Commands().mnuRecent_Click(i);
                      });
    a->setVisible(false);
    mnuRecent_[static_cast<std::size_t>(i - 1)] = a;
  }
  mnuRecentSeparator_ = file->addSeparator();
  mnuRecentSeparator_->setObjectName("mnuRecentSeparator");
  mnuRecentSeparator_->setVisible(false);
  item(file, "mnuExit", "E&xit", nullptr, [this] { close(); });

  // Flume & Canal
  mnuDefine_ = menu("mnuDefine", "Flu&me && Canal");
  item(mnuDefine_, "mnuEditData", "Flume &Properties && Canal Data", nullptr, flumeOnly([this] { mnuEditData_Click(); }));
  mnuEditDims_ = item(mnuDefine_, "mnuEditDims", "&Dimensions", nullptr, flumeOnly([this] { mnuDims_Click(); }));
  mnuDefine_->addSeparator();
  mnuUndoDefine_ = item(mnuDefine_, "mnuUndoDefine", "&Undo", nullptr, flumeOnly([this] { CallHook(Commands().mnuUndo_Click); }));
  mnuUndoDefine_->setEnabled(false);

  // Design
  mnuDesign_ = menu("mnuDesign", "&Design");
  QMenu* tips = mnuDesign_->addMenu("&Site Selection Tips");
  tips->setObjectName("mnuSiteTips");
  tips->menuAction()->setObjectName("mnuSiteTips");
  const char* const tipCaptions[6] = {"Upstream C&hannel",  "Upstrea&m Structures", "&Freeboard",
                                      "&Tailwater Levels",  "&Sediment Transport",  "&Construction Stability"};
  for (int i = 0; i < 6; ++i) {
    item(tips, QString("mnuSiteTip_%1").arg(i), tipCaptions[i], nullptr,
         [this, i] { ShowHelpTopic(help::kSiteSelectionTips + i); });
  }
  flumeItems_.push_back(item(mnuDesign_, "mnuDesignWizard", "Flume &Wizard", nullptr, flumeOnly([this] { mnuWizard_Click(); })));
  mnuDesign_->addSeparator();
  item(mnuDesign_, "mnuFlumeCanalData", "&Flume Properties, Canal Data, && Design Requirements", "Ctrl+F",
       flumeOnly([this] { mnuFlumeCanalData_Click(); }));
  mnuDims_ = item(mnuDesign_, "mnuDims", "&Dimensions", "Ctrl+G", flumeOnly([this] { mnuDims_Click(); }));
  mnuDesign_->addSeparator();
  item(mnuDesign_, "mnuDesignReview", "&Review Current Design", "Ctrl+D", flumeOnly([this] { mnuDesignReview_Click(); }));
  item(mnuDesign_, "mnuDesignsForm", "Evaluate &Alternative Designs", "Ctrl+E",
       flumeOnly([this] { CallHook(Commands().mnuDesignsForm_Click); }));
  mnuDesign_->addSeparator();
  mnuUndo_ = item(mnuDesign_, "mnuUndo", "&Undo", nullptr, flumeOnly([this] { CallHook(Commands().mnuUndo_Click); }));
  mnuUndo_->setEnabled(false);

  // Reports/Graphs
  mnuReports_ = menu("mnuReports", "&Reports/Graphs");
  item(mnuReports_, "mnuRatingTables", "&Rating Tables && Graphs", "Ctrl+R", flumeOnly([] { CallHook(Openers().RatingForm); }));
  item(mnuReports_, "mnuEquation", "Rating &Equation", "Ctrl+Q", flumeOnly([] { CallHook(Openers().EquationForm); }));
  item(mnuReports_, "mnuMeasured", "&Measured Data Comparison", "Ctrl+M",
       flumeOnly([] { CallHook(Openers().MeasuredDataForm); }));
  item(mnuReports_, "mnuWallGage", "&Wall Gages", "Ctrl+W", flumeOnly([] { CallHook(Openers().WallGageForm); }));
  mnuReports_->addSeparator();
  item(mnuReports_, "mnuFlumeDataReport", "&Flume Data Report", nullptr, flumeOnly([] {
         if (Openers().ReportForm) Openers().ReportForm(0);
       }));
  item(mnuReports_, "mnuPrintFlumeDrawing", "Flume &Drawing Printout", nullptr,
       flumeOnly([this] { FlumeDrawingOutput("printer"); }));
  item(mnuReports_, "mnuClipFlumeDrawing", "&Copy Flume Drawing to Clipboard", nullptr,
       flumeOnly([this] { FlumeDrawingOutput("clipboard"); }));

  // Options
  QMenu* options = menu("mnuOptions", "&Options");
  item(options, "mnuUnits", "&Units", "Ctrl+U", [this] { mnuUnits_Click(); });
  item(options, "mnuUserName", "User &Name", nullptr, [this] { mnuUserName_Click(); });
  item(options, "mnuCalibrateScreen", "Calibrate Screen for Wall Gage &Preview", nullptr,
       [] { CallHook(Openers().CalibrateForm); });
  item(options, "mnuCalibratePrinter", "Calibrate Printer for Wall Gage &Output", nullptr,
       [] { CallHook(Openers().PrnCalForm); });
  options->addSeparator();
  mnuShowWSP_[0] = checkItem(options, "mnuShowWSP_0", "Show M&aximum Water Surface Profile", Settings().ShowWSP(0),
                             [this] { mnuShowWSP_Click(0); });
  mnuShowWSP_[1] = checkItem(options, "mnuShowWSP_1", "Show &Minimum Water Surface Profile", Settings().ShowWSP(1),
                             [this] { mnuShowWSP_Click(1); });
  options->addSeparator();
  for (int i = 0; i < 2; ++i) {
    mnuExplorerDialog_[static_cast<std::size_t>(i)] =
        checkItem(options, QString("mnuExplorerDialog_%1").arg(i),
                  i == 0 ? "&Explorer File-Open Dialog" : "&File-Open Dialog with Flume Summary",
                  (i == 0) == Settings().ExplorerDialogFlag, [this, i] {
                    // The chosen dialog carries the check mark, the other loses it.
                    Settings().ExplorerDialogFlag = (i == 0);
                    ShowOptionChecks();
                  });
  }
  options->addSeparator();
  item(options, "mnuSaveSettingsNow", "&Save Current Settings as Defaults", nullptr, [this] { mnuSaveSettingsNow_Click(); });
  mnuSaveSettingsOnExit_ =
      checkItem(options, "mnuSaveSettingsOnExit", "Save Settings On E&xit", Settings().SaveSettingsOnExit, [this] {
        // Nothing is written now; the choice counts when the program ends.
        Settings().SaveSettingsOnExit = !Settings().SaveSettingsOnExit;
        ShowOptionChecks();
      });

  // Help
  QMenu* help = menu("mnuHelp", "&Help");
  item(help, "mnuHelpContents", "&Contents", nullptr, [this] { ShowHelpContents(); });
  item(help, "mnuHelpSearch", "&Search for Help on...", nullptr, [this] { ShowHelpSearch(); });
  help->addSeparator();
  item(help, "mnuSketch", "&Review Flume Definition Sketch", nullptr, [] { CallHook(Openers().DefSketchForm); });
  help->addSeparator();
  item(help, "mnuHelpOnHelp", "&How to Use Help", nullptr, [this] { ShowHelpOnHelp(); });
  help->addSeparator();
  item(help, "mnuHelpAbout", "&About Trovalin", nullptr, [] { CallHook(Openers().AboutBox); });

  // The dimensions window's pop-up menu; never in the menu bar.
  mnuPopupSection_ = new QMenu("Edit Section Popup", this);
  mnuPopupSection_->setObjectName("mnuPopupSection");
  mnuPopupSection_->menuAction()->setObjectName("mnuPopupSection");
  item(mnuPopupSection_, "mnuPopupEditSection", "&Edit This Cross-Section", nullptr,
       [this] { mnuPopupEditSection_Click(); });
}

QAction* MDIForm1::Item(const QString& name) const { return findChild<QAction*>(name); }

bool MDIForm1::IsMenuShortcut(const QKeySequence& keys, bool enabledOnly) const {
  return std::any_of(shortcutItems_.begin(), shortcutItems_.end(), [&](const QAction* a) {
    return (a->isEnabled() || !enabledOnly) && a->shortcut() == keys;
  });
}

// A text box with the focus asks first for the keys it edits with, and a line
// edit claims Ctrl+A, Ctrl+E, Ctrl+U and Ctrl+Z (select all, end of line,
// delete line, undo). In this window the menu's shortcut keys come first, in
// whichever box of whichever child the user is typing. Dialogs are windows of
// their own and keep their keys.
bool MDIForm1::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    auto* w = qobject_cast<QWidget*>(watched);
    if (w != nullptr && w->window() == this &&
        IsMenuShortcut(QKeySequence(static_cast<QKeyEvent*>(event)->keyCombination()), true)) {
      event->ignore();
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void MDIForm1::MDIForm_Load() {
  setWindowTitle(BaseCaption());
  toolBar_->LayOut();
  ShowOptionChecks();
  // The error reporter's Cancel saves through Save As and then ends the
  // program the normal way, through this window.
  SetErrorReporterHooks({[this] {
                           bool saved = false;
                           DoMenuSaveAs(saved);
                         },
                         [self = QPointer<MDIForm1>(this)] {
                           if (self) self->close();
                         }});
  showMaximized();
}

// ---------------------------------------------------------------------------
// Toolbar and help

void MDIForm1::HideToolTip() { toolBar_->HideToolTip(); }

void MDIForm1::ToolButtonClick(int index) {
  HideToolTip();
  QCoreApplication::processEvents();
  switch (index) {
    case 0: CallHook(Commands().mnuNew_Click); break;
    case 1: CallHook(Commands().mnuOpen_Click); break;
    case 2: mnuSave_Click(); break;
    case 3: FlumeDrawingOutput("printer"); break;
    case 4: mnuWizard_Click(); break;
    case 5: mnuDims_Click(); break;
    case 6: mnuPopupEditSection_Click(); break;
    case 7: mnuFlumeCanalData_Click(); break;
    case 8: CallHook(Commands().mnuDesignsForm_Click); break;
    case 9:
      if (Openers().ReportForm) Openers().ReportForm(-1);
      break;
    case 10: CallHook(Openers().RatingForm); break;
    case 11: CallHook(Openers().MeasuredDataForm); break;
    case 12: CallHook(Openers().EquationForm); break;
    case 13: CallHook(Openers().WallGageForm); break;
    case 14: CallHook(Openers().DefSketchForm); break;
    default: break;
  }
}

// ---------------------------------------------------------------------------
// What's-this help

void MDIForm1::ShowHelpPopup(int32_t whatsThisNumber, QWidget* dragged) {
  whatsThis_->ShowPopup(whatsThisNumber, dragged);
}

void MDIForm1::ShowHelpTopic(int32_t contextNumber) {
  WaitCursor wait;
  HelpViewer::Instance()->ShowTopic(HelpFilePath(), contextNumber);
}

void MDIForm1::ShowHelpContents() {
  WaitCursor wait;
  HelpViewer::Instance()->ShowContents(HelpFilePath());
}

void MDIForm1::ShowHelpSearch() {
  WaitCursor wait;
  HelpViewer::Instance()->ShowSearch(HelpFilePath());
}

void MDIForm1::ShowHelpOnHelp() {
  WaitCursor wait;
  HelpViewer::Instance()->ShowHelpOnHelp();
}

// ---------------------------------------------------------------------------
// Commands

void MDIForm1::FlumeDrawingOutput(const char* destination) {
  if (!Document().FlumeOpen) return;
  QCoreApplication::processEvents();
  if (Commands().ShowFlumeDrawingOutput) Commands().ShowFlumeDrawingOutput(destination);
}

void MDIForm1::mnuClose_Click() { CallHook(Commands().mnuClose_Click); }

void MDIForm1::mnuDesignReview_Click() {
  if (Openers().ReportForm) Openers().ReportForm(1);
}

void MDIForm1::mnuDims_Click() { ShowDimsWindow(); }

void MDIForm1::EnableDimsCommands(bool enabled) {
  mnuDims_->setEnabled(enabled);
  mnuEditDims_->setEnabled(enabled);
  // The window has its own place in the menus; its button stays out of the toolbar.
  toolBar_->SSCommand1(5)->setVisible(false);
}

void MDIForm1::ShowDimsWindow() {
  if (!Openers().FlumeDimsForm) return;
  QWidget* w = Openers().FlumeDimsForm();
  if (w == nullptr) return;
  if (dimsSubWindow_.isNull() || dimsSubWindow_->widget() != w) {
    dimsSubWindow_ = mdiArea_->addSubWindow(w);
    // Closed, the frame is deleted by the window inside it once the handler
    // on the stack has returned; Qt's own delete on close would also come
    // inside a message box that a handler still waiting on the window opens.
    dimsSubWindow_->setAttribute(Qt::WA_DeleteOnClose, false);
    // The sub-window's own menu closes it by Ctrl+W as well as Ctrl+F4 on
    // this desktop; Ctrl+W is the Wall Gages command here, so the menu keeps
    // only the keys no menu item has (a key with two owners runs neither).
    if (QMenu* menu = dimsSubWindow_->systemMenu()) {
      for (QAction* a : menu->actions()) {
        QList<QKeySequence> keys = a->shortcuts();
        keys.removeIf([this](const QKeySequence& k) { return IsMenuShortcut(k, false); });
        a->setShortcuts(keys);
      }
    }
    dimsSubWindow_->showMaximized();
  } else if (dimsSubWindow_->isMinimized()) {
    dimsSubWindow_->showMaximized();
  } else {
    dimsSubWindow_->show();
  }
  mdiArea_->setActiveSubWindow(dimsSubWindow_);
}

void MDIForm1::mnuEditData_Click() { CallHook(Commands().mnuEditData_Click); }

void MDIForm1::mnuFlumeCanalData_Click() { CallHook(Commands().mnuFlumeCanalData_Click); }

void MDIForm1::mnuPopupEditSection_Click() {
  if (!Openers().CmdEditSection_Click || !Openers().CurrentSectionTab) return;
  Openers().CmdEditSection_Click(Openers().CurrentSectionTab());
}

void MDIForm1::mnuPrintSetup_Click() {
  CallHook(Openers().CloseSplash);
  CallHook(Openers().PrnSetupForm);
}

void MDIForm1::ChangePrinter() {
  // The dialog works on the program's one printer, so the printer chosen is
  // the one every later printout uses. Cancel is silent.
  try {
    ChooseProgramPrinter(this);
    QCoreApplication::processEvents();
  } catch (const std::exception& e) {
    ReportFailure(e);
  }
}

void MDIForm1::mnuSave_Click() { CallHook(Commands().mnuSave_Click); }

void MDIForm1::mnuShowWSP_Click(int16_t Index) {
  if (Index < 0 || Index > 1) return;
  // The check mark is the setting the drawing routines read.
  Settings().ShowWSP(Index) = !Settings().ShowWSP(Index);
  const bool on = Settings().ShowWSP(Index);
  mnuShowWSP_[static_cast<std::size_t>(Index)]->setChecked(on);
  WindowOpeners& o = Openers();
  QWidget* dims = o.LoadedFlumeDimsForm ? o.LoadedFlumeDimsForm() : nullptr;
  if (dims == nullptr) return;
  if (o.ShowWSPChkValue && o.SetShowWSPChk && o.ShowWSPChkValue(Index) != (on ? 1 : 0)) {
    o.SetShowWSPChk(Index, on ? 1 : 0);
  }
  if (dims->isVisible() && o.DrawWaterSurfaceProfiles) o.DrawWaterSurfaceProfiles();
}

void MDIForm1::mnuUnits_Click() { CallHook(Openers().UnitsForm); }

void MDIForm1::mnuUserName_Click() { AskUserName(this); }

void MDIForm1::mnuWizard_Click() {
  if (!Document().FlumeOpen || !Openers().WizardForm) return;
  QWidget* w = Openers().WizardForm();
  if (w == nullptr) return;
  // In the topmost layer from its mapping on; then the window the user
  // works in, with the keyboard (Enter presses its "Next >").
  SetWindowTopmost(w, -1);
  w->show();
  w->raise();
  w->activateWindow();
}

void MDIForm1::LoadAppSettings() {
  ::trovalin::LoadAppSettings();
  // Reports line up their columns only in a fixed-pitch face: a stored face
  // that is none (or is not found) gives way to the default.
  AppSettings& s = Settings();
  if (!IsFixedPitchFont(s.ReportsFont)) s.ReportsFont = AppSettings{}.ReportsFont;
  ShowOptionChecks();
}

void MDIForm1::ShowOptionChecks() {
  const AppSettings& st = Settings();
  mnuSaveSettingsOnExit_->setChecked(st.SaveSettingsOnExit);
  mnuExplorerDialog_[0]->setChecked(st.ExplorerDialogFlag);
  mnuExplorerDialog_[1]->setChecked(!st.ExplorerDialogFlag);
  mnuShowWSP_[0]->setChecked(st.ShowWSP(0));
  mnuShowWSP_[1]->setChecked(st.ShowWSP(1));
}

void MDIForm1::mnuSaveSettingsNow_Click() {
  const SettingsStore store = UserSettingsStore();
  // The user asked for the save: a failed one must not pass for done.
  if (const FileFailure f = WriteAppSettings(true, store))
    ReportFileError(FileAction::Save, SettingsNotSavedMessage(store.Path(), f, false));
}

void MDIForm1::UpdateRecentFiles(const std::string& NewFile, RangeArray<std::string, 1, 10>& Files) {
  ::trovalin::UpdateRecentFiles(NewFile, Files);
  ListRecentFiles(Files);
}

void MDIForm1::DoMenuSaveAs(bool& saved) { saved = Commands().DoMenuSaveAs ? Commands().DoMenuSaveAs() : false; }

void MDIForm1::ListRecentFiles(const RangeArray<std::string, 1, 10>& Files) {
  mnuRecentSeparator_->setVisible(RecentFileSeparatorVisible(Files));
  for (int i = 1; i <= kRecentFiles; ++i) {
    QAction* a = mnuRecent_[static_cast<std::size_t>(i - 1)];
    const std::string& path = Files(i);
    if (path.empty()) {
      a->setVisible(false);
      continue;
    }
    // A "&" of the path is shown as itself, not taken as an access key.
    std::string shown;
    for (char c : path) shown += (c == '&') ? std::string("&&") : std::string(1, c);
    a->setText(Q(RecentFileCaption(i, shown)));
    a->setVisible(true);
  }
}

// ---------------------------------------------------------------------------
// States

void MDIForm1::SetFlumeOpenState(bool open, bool updateRecent) {
  // The document commands' switch calls back for this window's part; a link
  // that routes that call here again must not start the switch over.
  if (switchingState_) {
    ShowFlumeState(open);
    return;
  }
  switchingState_ = true;
  ::trovalin::SetFlumeOpenState(open, updateRecent);
  switchingState_ = false;
}

void MDIForm1::ShowFlumeState(bool open) {
  mnuDefine_->menuAction()->setVisible(open);
  mnuDesign_->menuAction()->setVisible(open);
  mnuReports_->menuAction()->setVisible(open);
  for (QAction* a : flumeItems_) a->setEnabled(open);
  toolBar_->ShowFlumeState(open);
  if (!open) setWindowTitle(BaseCaption());
}

void MDIForm1::SetUndoItems(const std::string& caption) {
  const bool any = !caption.empty();
  for (QAction* a : {mnuUndo_, mnuUndoDefine_}) {
    a->setText(any ? Q(caption) : QString("&Undo"));
    a->setEnabled(any);
  }
}

void MDIForm1::ShowFlumeCaption() {
  setWindowTitle(Document().FlumeOpen ? Q(FlumeWindowCaption(Document().CurrentFlume)) : BaseCaption());
}

void MDIForm1::closeEvent(QCloseEvent* event) {
  if (Commands().QueryUnload && !Commands().QueryUnload()) {
    event->ignore();
    return;
  }
  HideToolTip();
  mdiArea_->closeAllSubWindows();
  UnloadWindow(HelpViewer::Release());
  event->accept();
}

}  // namespace trovalin
