// Every window the program opens, at 800x600, 1280x800 and 1920x1080, on a
// real X display under openbox and on the offscreen platform: on its first
// showing the whole window, the window manager's frame and title bar
// included, stands inside the area the screen leaves to windows. Only a
// window manager frames a window, and only once it is mapped, so the frame's
// true size is known to the program only after the window is on the screen;
// what counts is where the window stands once the window manager has framed
// it, read from the X server (offscreen, from the platform's own frames).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "design/gui/WizardForm.h"
#include "model/Document.h"
#include "model/GlobalTables.h"
#include "platform/HelpFile.h"
#include "platform/gui/HelpViewer.h"
#include "printing/gui/OverWriteForm.h"
#include "shell/DocumentCommands.h"
#include "shell/MDIForm1.h"
#include "shell/NewFlumeFrm.h"
#include "shell/SplashForm.h"
#include "shell/xcb/XServerFacts.h"
#include "support/NewFlume.h"
#include "support/gui/Eventually.h"
#include "support/gui/ModalAnswerer.h"
#include "support/gui/ScreenRuns.h"
#include "support/gui/WholeProgram.h"
#include "support/gui/WindowManagerDisplay.h"
#include "ui/AfterHandler.h"
#include "ui/HelpCommands.h"
#include "ui/QtUserInterface.h"
#include "ui/StatusForm.h"
#include "ui/WindowHooks.h"

namespace trovalin {
namespace {

QString NameOf(const QWidget* w) {
  return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// Looks at each window of the program each time it comes on the screen, and
// closes the modal ones as a user who changes nothing does.
class WindowsWatched {
 public:
  WindowsWatched() {
    if (QGuiApplication::platformName() == QLatin1String("xcb")) x_ = std::make_unique<test::XServerFacts>();
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
    timer_.start();
  }
  QStringList faults;
  QStringList seen;
  // The number of windows looked at so far.
  int Looked() const { return static_cast<int>(seen.size()); }
  // True while no window is waiting to be looked at or closed.
  bool Idle() const { return !busy_ && QApplication::activeModalWidget() == nullptr; }

  void Look() {
    if (busy_) return;
    busy_ = true;
    // A window hidden again is looked at again when it is next shown.
    looked_.removeIf([](const QPointer<QWidget>& w) { return w.isNull() || !w->isVisible(); });
    // (Looking lets events run, in which windows may go.)
    QList<QPointer<QWidget>> shown;
    for (QWidget* w : QApplication::topLevelWidgets()) shown << w;
    for (const QPointer<QWidget>& w : shown) {
      if (w.isNull() || !w->isVisible() || Looked(w) || !IsAWindow(w)) continue;
      looked_ << w;
      Check(w);
    }
    if (!report_.isNull() && reportShown_) {
      const QPointer<QWidget> w = report_;
      report_.clear();
      Check(w, " report");
    }
    if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && Looked(modal) && modal != report_)
      Close(modal);
    busy_ = false;
  }

 private:
  static bool IsAWindow(const QWidget* w) {
    const Qt::WindowType type = w->windowType();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::Desktop;
  }
  bool Looked(const QWidget* w) const {
    for (const QPointer<QWidget>& p : looked_)
      if (p == w) return true;
    return false;
  }

  void Check(QPointer<QWidget> w, const QString& page = {}) {
    const QString name = NameOf(w) + page;
    if (!QTest::qWaitForWindowExposed(w, test::kEventuallyMs)) {
      faults << name + ": never came on the screen";
      return;
    }
    // The program places a window again once it knows its frame: where it
    // stands after that, and after the window manager has carried it out.
    if (x_ != nullptr && !x_->WindowManagerCaughtUp()) faults << name + ": the window manager did not answer";
    QApplication::processEvents();
    if (x_ != nullptr) (void)x_->WindowManagerCaughtUp();
    QApplication::processEvents();
    if (w.isNull()) return;
    const auto framedNow = [&] { return x_ != nullptr ? x_->FramedGeometry(w->winId()) : w->frameGeometry(); };
    const QRect area = x_ != nullptr ? x_->WorkArea() : w->screen()->availableGeometry();
    // (What the window manager does with the window in the moments after it
    // framed it, the program answers as well.)
    (void)QTest::qWaitFor([&] { return w.isNull() || area.contains(framedNow()); }, test::kEventuallyMs);
    if (w.isNull()) return;
    const QRect framed = framedNow();
    seen << name;
    if (!area.contains(framed)) {
      faults << QString("%1: framed at %2,%3 %4x%5 (inside %6x%7), not within the %8x%9 at %10,%11 left to windows")
                    .arg(name)
                    .arg(framed.x())
                    .arg(framed.y())
                    .arg(framed.width())
                    .arg(framed.height())
                    .arg(w->width())
                    .arg(w->height())
                    .arg(area.width())
                    .arg(area.height())
                    .arg(area.x())
                    .arg(area.y());
    }
    if (const QString shots = test::ShotsFolder(); !shots.isEmpty() && w->screen() != nullptr) {
      test::KeepPicture(w->screen()->grabWindow(0).toImage(),
                        QString("Framed_%1x%2_%3").arg(area.width()).arg(area.height()).arg(name));
    }
    // The Equation window takes room for the fit's results when its report
    // shows: it stays on the screen. (The report is computed outside this
    // look, so that the boxes its computation shows are answered.)
    if (auto* tabs = w->findChild<QTabWidget*>("SSTab1"); page.isEmpty() && NameOf(w) == "EquationForm" && tabs) {
      report_ = w;
      reportShown_ = false;
      QTimer::singleShot(0, tabs, [this, tabs] {
        tabs->setCurrentIndex(1);
        reportShown_ = true;
      });
    }
  }

  // A button captioned Cancel, of a dialog that names its buttons otherwise.
  static QPushButton* CancelButton(QWidget* d) {
    for (QPushButton* b : d->findChildren<QPushButton*>())
      if (b->isVisible() && b->text().remove('&') == "Cancel") return b;
    return nullptr;
  }

  static void Close(QWidget* d) {
    if (auto* box = qobject_cast<QMessageBox*>(d)) {
      QAbstractButton* b = box->button(QMessageBox::No);
      if (b == nullptr) b = box->button(QMessageBox::Cancel);
      if (b == nullptr) b = box->button(QMessageBox::Ok);
      if (b == nullptr) b = box->defaultButton();
      if (b != nullptr) b->click();
    } else if (auto* fresh = qobject_cast<NewFlumeFrm*>(d)) {
      fresh->OptionStartingFlume[1]->setChecked(true);
      fresh->CheckUseWizard->setChecked(false);
      fresh->CmdGo->click();
    } else if (auto* input = qobject_cast<QInputDialog*>(d)) {
      if (input->textValue().isEmpty()) input->setTextValue("Lateral 4");
      input->accept();
    } else if (auto* cancel = d->findChild<QPushButton*>("CmdCancel"); cancel != nullptr && cancel->isVisible()) {
      cancel->click();
    } else if (auto* close = d->findChild<QPushButton*>("CmdClose"); close != nullptr && close->isVisible()) {
      close->click();
    } else if (QPushButton* cancel = CancelButton(d)) {
      cancel->click();
    } else {
      QMetaObject::invokeMethod(d, "reject", Qt::DirectConnection);
    }
  }

  std::unique_ptr<test::XServerFacts> x_;  // under a window manager
  QTimer timer_;
  QList<QPointer<QWidget>> looked_;
  QPointer<QWidget> report_;  // whose report page is to be looked at
  bool reportShown_ = false;
  bool busy_ = false;
};

std::string ShippedHelpFile() {
  return (std::filesystem::path(TROVALIN_FIXTURES_DIR) / ".." / ".." / "resources" / "runtime" / kHelpFileName)
      .lexically_normal()
      .string();
}

void OpenEveryWindow() {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QtUserInterface ui;
  SetHost(&ui);
  test::StartWholeProgram(dir.path());
  HelpFilePath() = ShippedHelpFile();
  WindowsWatched watched;
  // Waits until the window the command opened, and all it opened, have been
  // looked at and closed; `opens` windows at least.
  const auto run = [&](const QString& what, const std::function<void()>& command, int opens = 1) {
    SCOPED_TRACE(what.toStdString());
    const int before = watched.Looked();
    command();
    EXPECT_TRUE(QTest::qWaitFor([&] { return watched.Looked() >= before + opens && watched.Idle(); }, test::kEventuallyMs))
        << what.toStdString() << " showed " << watched.Looked() - before << " windows";
  };
  {
    // The start-up splash, before the main window.
    run("splash", [] { SplashForm::Instance()->ShowSplash(); });
    SplashForm::Instance()->CloseSplash();
    QApplication::processEvents();

    MDIForm1 main;
    main.MDIForm_Load();
    SetFlumeOpenState(false, false);
    main.showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main, test::kEventuallyMs));
    // A new flume, by its dialog and its description.
    run("New", [&] { main.Item("mnuNew")->trigger(); }, 2);
    ASSERT_TRUE(Document().FlumeOpen);
    Document().DescriptionWarningShown = true;
    for (const char* item :
         {"mnuEditData", "mnuFlumeCanalData", "mnuUnits", "mnuUserName", "mnuRatingTables", "mnuEquation",
          "mnuMeasured", "mnuWallGage", "mnuFlumeDataReport", "mnuPrintSetup", "mnuCalibratePrinter",
          "mnuCalibrateScreen", "mnuDesignsForm", "mnuDesignReview", "mnuSketch", "mnuHelpAbout",
          "mnuPrintFlumeDrawing"}) {
      run(item, [&] { main.Item(item)->trigger(); });
    }
    run("the section editor", [] { CallHook(Openers().CmdEditSection_Click, 1); });
    // The drawing printout once the flume counts as saved, and the question
    // before a report file is written over.
    run("the drawing printout", [] { CallHook(DocWindows().FlumeDrawingForm, std::string("printer")); });
    run("the replace question", [&] {
      OverWriteForm form(&main);
      form.Ask(dir.filePath("Lateral 4.Txt"));
    });
    run("the status window", [] {
      StatusForm::Instance()->ShowMessage("The flume was saved.", 0.5, false);
    });
    // The windows that stay open beside the main window.
    run("Help", [&] { main.Item("mnuHelpContents")->trigger(); });
    UnloadWindow(ReleaseHelpViewer());
    run("the wizard", [&] { main.Item("mnuWizard")->trigger(); });
    WizardForm::Unload();
    QApplication::processEvents();
    // The file dialogs (Open asks first whether to save the flume; the
    // import closes it).
    for (const char* item : {"mnuSaveAs", "mnuOpen", "mnuConvert"}) run(item, [&] { main.Item(item)->trigger(); });

    EXPECT_EQ(watched.faults.join("\n").toStdString(), "") << "windows seen: " << watched.seen.join(", ").toStdString();
    Document().FlumeOpen = false;
    UnloadFlumeForms();
    QApplication::processEvents();
  }
  QApplication::processEvents();
  test::EndWholeProgram();
  SetHost(nullptr);
}

TEST(WindowsOffscreen, EveryWindowStandsWholeOnTheScreenFrameIncluded) {
  if (!test::RunScreen().isEmpty()) {
    OpenEveryWindow();
    return;
  }
  for (const QSize screen : {QSize(800, 600), QSize(1280, 800), QSize(1920, 1080)})
    test::RunOnScreen(screen, "WindowsOffscreen.EveryWindowStandsWholeOnTheScreenFrameIncluded", 1);
}

TEST(WindowsUnderAWindowManager, EveryWindowStandsWholeOnTheScreenFrameIncluded) {
  if (test::OnWindowManagerDisplay()) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    ASSERT_TRUE(test::XServerFacts().Connected());
    OpenEveryWindow();
    return;
  }
  test::RunCaseUnderWindowManagerOnEveryScreen();
}

}  // namespace
}  // namespace trovalin
