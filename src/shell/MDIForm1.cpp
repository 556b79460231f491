#include "shell/MDIForm1.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QInputDialog>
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
#include "ui/HelpCommands.h"
#include "ui/Topmost.h"
#include "ui/AfterHandler.h"
#include "ui/ComDialogForm.h"
#include "shell/DocumentCommands.h"
#include "shell/ToolbarPictures.h"
#include "shell/UserNameInput.h"
#include "ui/ErrorReporter.h"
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
  commands_ = new CommandRegistry(this);
  whatsThis_ = new WhatsThisDrag(toolBar_->SSCommand1(MainToolBar::kWhatsThisButton), this);
  connect(toolBar_, &MainToolBar::WhatsThisPressed, this, [this] { whatsThis_->Press(); });
  connect(toolBar_, &MainToolBar::WhatsThisReleased, this, [this](QWidget* target, const QPoint& at) { whatsThis_->Drop(target, at); });

  mdiArea_ = new QMdiArea(central);
  mdiArea_->setObjectName("MDIClient");
  mdiArea_->setBackground(QApplication::palette().brush(QPalette::Dark));

  layout->addWidget(toolBar_);
  layout->addWidget(mdiArea_, 1);
  setCentralWidget(central);

  RegisterCommands();
  BuildMenus();
  BuildToolBar();

  // The no-flume state until start-up decides otherwise; nothing of the
  // document is touched here.
  ShowFlumeState(false);

  TheMainForm() = this;
  SetMainWindowWidget(this);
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
  auto menu = [&](QMenu* m, const char* name) {
    m->setObjectName(name);
    m->menuAction()->setObjectName(name);
    return m;
  };
  const CommandRegistry& r = *commands_;

  QMenu* file = menu(bar->addMenu("&File"), "mnuFile");
  r.AddToMenu(file, {"mnuNew", "mnuOpen", "mnuConvert", "-", "mnuWizard", "-", "mnuSave", "mnuSaveAs", "-",
                     "mnuPrintSetup", "mnuPrint", "mnuClip", "-", "mnuClose", "-"});
  for (int i = 1; i <= kRecentFiles; ++i) {
    QAction* a = r.Action(QString("mnuRecent_%1").arg(i));
    a->setVisible(false);
    file->addAction(a);
  }
  mnuRecentSeparator_ = file->addSeparator();
  mnuRecentSeparator_->setObjectName("mnuRecentSeparator");
  mnuRecentSeparator_->setVisible(false);
  r.AddToMenu(file, {"mnuExit"});

  mnuDefine_ = menu(bar->addMenu("Flu&me && Canal"), "mnuDefine");
  r.AddToMenu(mnuDefine_, {"mnuEditData", "mnuEditDims", "-", "mnuUndoDefine"});

  mnuDesign_ = menu(bar->addMenu("&Design"), "mnuDesign");
  QMenu* tips = menu(mnuDesign_->addMenu("&Site Selection Tips"), "mnuSiteTips");
  r.AddToMenu(tips, {"mnuSiteTip_0", "mnuSiteTip_1", "mnuSiteTip_2", "mnuSiteTip_3", "mnuSiteTip_4", "mnuSiteTip_5"});
  r.AddToMenu(mnuDesign_, {"mnuDesignWizard", "-", "mnuFlumeCanalData", "mnuDims", "-", "mnuDesignReview",
                           "mnuDesignsForm", "-", "mnuUndo"});

  mnuReports_ = menu(bar->addMenu("&Reports/Graphs"), "mnuReports");
  r.AddToMenu(mnuReports_, {"mnuRatingTables", "mnuEquation", "mnuMeasured", "mnuWallGage", "-",
                            "mnuFlumeDataReport", "mnuPrintFlumeDrawing", "mnuClipFlumeDrawing"});

  QMenu* options = menu(bar->addMenu("&Options"), "mnuOptions");
  r.AddToMenu(options, {"mnuUnits", "mnuUserName", "mnuCalibrateScreen", "mnuCalibratePrinter", "-", "mnuShowWSP_0",
                        "mnuShowWSP_1", "-", "mnuExplorerDialog_0", "mnuExplorerDialog_1", "-", "mnuSaveSettingsNow",
                        "mnuSaveSettingsOnExit"});

  QMenu* help = menu(bar->addMenu("&Help"), "mnuHelp");
  r.AddToMenu(help, {"mnuHelpContents", "mnuHelpSearch", "-", "mnuSketch", "-", "mnuHelpOnHelp", "-", "mnuHelpAbout"});

  // The dimensions window's pop-up menu; never in the menu bar.
  mnuPopupSection_ = menu(new QMenu("Edit Section Popup", this), "mnuPopupSection");
  r.AddToMenu(mnuPopupSection_, {"mnuPopupEditSection"});
}

// The command each toolbar button runs, by the button's index; the last
// button is the what's-this button, no command.
const char* const kToolBarCommands[MainToolBar::kToolButtons - 1] = {
    "mnuNew",           "mnuOpen",         "mnuSave",     "mnuPrint",         "mnuWizard",
    "mnuDims",          "mnuPopupEditSection", "mnuFlumeCanalData", "mnuDesignsForm", "ReportFormAsItIs",
    "mnuRatingTables",  "mnuMeasured",     "mnuEquation", "mnuWallGage",      "mnuSketch",
};

void MDIForm1::BuildToolBar() {
  for (int i = 0; i < MainToolBar::kToolButtons - 1; ++i) {
    if (const CommandSpec* c = commands_->Spec(kToolBarCommands[i]))
      toolBar_->SetButtonCommand(i, QIcon(ToolbarPicture(i)), c->toolTip);
  }
}

QAction* MDIForm1::Item(const QString& name) const { return findChild<QAction*>(name); }

bool MDIForm1::IsMenuShortcut(const QKeySequence& keys, bool enabledOnly) const {
  return commands_->IsShortcut(keys, enabledOnly);
}

void MDIForm1::UpdateCommands() { commands_->Update(); }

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
  if (index >= 0 && index < MainToolBar::kToolButtons - 1) commands_->Run(kToolBarCommands[index]);
}

// ---------------------------------------------------------------------------
// What's-this help

void MDIForm1::ShowHelpPopup(int32_t whatsThisNumber, QWidget* dragged) {
  whatsThis_->ShowPopup(whatsThisNumber, dragged);
}

void MDIForm1::ShowHelpTopic(int32_t contextNumber) {
  WaitCursor wait;
  TheHelpViewer()->ShowTopic(HelpFilePath(), contextNumber);
}

void MDIForm1::ShowHelpContents() {
  WaitCursor wait;
  TheHelpViewer()->ShowContents(HelpFilePath());
}

void MDIForm1::ShowHelpSearch() {
  WaitCursor wait;
  TheHelpViewer()->ShowSearch(HelpFilePath());
}

void MDIForm1::ShowHelpOnHelp() {
  WaitCursor wait;
  TheHelpViewer()->ShowHelpOnHelp();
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
  dimsEnabled_ = enabled;
  UpdateCommands();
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
  mnuShowWSP(Index)->setChecked(on);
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
  mnuSaveSettingsOnExit()->setChecked(st.SaveSettingsOnExit);
  mnuExplorerDialog(0)->setChecked(st.ExplorerDialogFlag);
  mnuExplorerDialog(1)->setChecked(!st.ExplorerDialogFlag);
  mnuShowWSP(0)->setChecked(st.ShowWSP(0));
  mnuShowWSP(1)->setChecked(st.ShowWSP(1));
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
    QAction* a = mnuRecent(i);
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
  flumeShown_ = open;
  UpdateCommands();
  toolBar_->ShowFlumeState(open);
  if (!open) setWindowTitle(BaseCaption());
}

void MDIForm1::SetUndoItems(const std::string& caption) {
  const bool any = !caption.empty();
  for (const char* name : {"mnuUndo", "mnuUndoDefine"}) Item(name)->setText(any ? Q(caption) : QString("&Undo"));
  undoEnabled_ = any;
  UpdateCommands();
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
  UnloadWindow(ReleaseHelpViewer());
  event->accept();
}

}  // namespace trovalin
