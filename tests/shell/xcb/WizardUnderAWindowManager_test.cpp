// The flume wizard walked with the keyboard on a real X display under
// openbox, again and again: after it opens (New, Ctrl+Z), after every change
// of its layout and after every step's dialog, the wizard is mapped, kept
// above the other windows by the window manager, and has the keyboard, so
// that Enter and Alt+N press "Next >". The property dialogs it opens, and
// those opened by their own commands, show their tabs whole. A window that the program shows
// while the window manager has it unmapped is lost to the user: no command
// brings it back, since the program counts it as shown. That happens only
// now and then, when the window system and the window manager cross, so the
// wizard is walked many times (TROVALIN_WIZARD_WALKS, default 12 on each
// screen).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <functional>
#include <memory>
#include <string>

#include "design/gui/WizardForm.h"
#include "model/Document.h"
#include "shell/DocumentCommands.h"
#include "shell/MDIForm1.h"
#include "shell/NewFlumeFrm.h"
#include "shell/xcb/FlumeOnTheDisplay.h"
#include "shell/xcb/XServerFacts.h"
#include "support/gui/Eventually.h"
#include "support/gui/ModalAnswerer.h"
#include "support/gui/SavedFlumeInProgram.h"
#include "support/gui/TabCaptions.h"
#include "support/gui/WholeProgram.h"
#include "support/gui/WindowManagerDisplay.h"
#include "ui/QtUserInterface.h"
#include "ui/WindowHooks.h"

namespace trovalin {
namespace {

using test::ModalAnswerer;

constexpr const char* kWalksVariable = "TROVALIN_WIZARD_WALKS";
constexpr int kDefaultWalks = 12;
// Key syms of the keys typed.
constexpr uint32_t kReturn = 0xff0d, kAlt = 0xffe9, kControl = 0xffe3;

class WizardWalks {
 public:
  explicit WizardWalks(MDIForm1& main) : main_(main) {}

  // Walks the wizard `walks` times; the faults found, one a line.
  QStringList Walk(int walks) {
    for (walk_ = 1; walk_ <= walks; ++walk_) {
      answer_ = std::make_unique<ModalAnswerer>();
      if (!WalkOnce()) {
        // A wizard lost, or one that no longer answers its keys: gone from
        // code, so that the next walk starts as the user would start again.
        WizardForm::Unload();
        (void)QTest::qWaitFor([] { return WizardForm::Loaded() == nullptr; }, test::kEventuallyMs);
      }
      ++walked_;
    }
    answer_.reset();
    return faults_;
  }
  int Walked() const { return walked_; }

 private:
  // Closes whatever modal window comes up as a user would who changes nothing:
  // Cancel, No to saving, Yes to leaving the wizard; New makes the default
  // flume with the wizard. It waits first until the window is on the screen.
  void CloseAsTheUserDoes(QWidget* d) {
    (void)QTest::qWaitForWindowExposed(d, test::kEventuallyMs);
    (void)QTest::qWaitForWindowActive(d, test::kEventuallyMs);
    // A property dialog shows its tabs whole.
    if (d->findChild<QTabWidget*>("SSTab1") != nullptr) {
      if (const QStringList cut = test::TabCaptionsCut(d); !cut.isEmpty())
        faults_ << Where(d->objectName()) + QString(", %1 px wide: ").arg(d->width()) + cut.join("; ");
    }
    if (auto* box = qobject_cast<QMessageBox*>(d)) {
      const bool leave = box->text().startsWith("Do you really want to exit the Flume Wizard");
      const bool save = box->text().startsWith("Save ");
      QAbstractButton* b = box->button(leave ? QMessageBox::Yes : save ? QMessageBox::No : QMessageBox::Ok);
      if (b == nullptr) b = box->defaultButton();
      ASSERT_NE(b, nullptr) << box->text().toStdString();
      b->click();
    } else if (auto* fresh = qobject_cast<NewFlumeFrm*>(d)) {
      fresh->OptionStartingFlume[1]->setChecked(true);
      fresh->CheckUseWizard->setChecked(true);
      fresh->CmdGo->click();
    } else if (auto* input = qobject_cast<QInputDialog*>(d); input != nullptr && d->objectName() != "UserNameInput") {
      input->setTextValue("Lateral 4");  // the new flume's description
      input->accept();
    } else if (auto* cancel = d->findChild<QPushButton*>("CmdCancel"); cancel != nullptr && cancel->isVisible()) {
      cancel->click();
    } else {
      QMetaObject::invokeMethod(d, "reject", Qt::DirectConnection);
    }
  }

  // One walk: opened by New or by Ctrl+Z, every step by Enter or Alt+N,
  // back from step 5 to the compact step 4 and on again, Finish with Save
  // As cancelled, then Cancel. False when it could not go on.
  bool WalkOnce() {
    if (!TakesTheKeyboard(&main_, "the main window before the wizard opens")) return false;
    const bool byNew = walk_ % 2 == 1 || !Document().FlumeOpen;
    if (!byNew && !PropertyDialogsByTheirCommands()) return false;
    if (byNew) {
      if (Document().FlumeOpen) ExpectDialog();  // not saved
      ExpectDialog();  // the new flume's dialog
      ExpectDialog();  // its description
    }
    x_.Type({kControl, byNew ? uint32_t{'n'} : uint32_t{'z'}});
    const char* opened = byNew ? "opened by New" : "opened by Ctrl+Z";
    if (!QTest::qWaitFor([&] { return Wizard() != nullptr && Wizard()->isVisible() && answer_->Pending() == 0; },
                         test::kEventuallyMs)) {
      faults_ << Where(opened) + ": no wizard";
      return false;
    }
    if (!Kept(opened)) return false;
    for (int step = 1; step <= 8; ++step) {
      if (step != 4) ExpectDialog();
      // Enter on odd steps, the access key of "Next >" on even ones.
      if (!PressNext(step, step % 2 == 1)) return false;
      if (!Kept(QString("step %1 after step %2%3").arg(step + 1).arg(step).arg(step == 4 ? "" : "'s dialog"))) return false;
      if (step == 4) {
        // Back to the compact layout and on again.
        x_.Type({kAlt, 'b'});
        if (!QTest::qWaitFor([&] { return Wizard() != nullptr && Wizard()->Steps().Step() == 4; }, test::kEventuallyMs)) {
          faults_ << Where("step 5") + ": Alt+B did not press Back";
          return false;
        }
        if (!Kept("step 4 again, by Back") || !PressNext(4, false) || !Kept("step 5 again")) return false;
      }
    }
    // Finish, and Save As cancelled: the wizard stays at step 9.
    if (!TypedOpensADialog({kAlt, 'f'}, "step 9: Alt+F did not press Finish")) return false;
    if (!Kept("step 9 after Save As")) return false;
    // Cancel, and Yes to leaving.
    QPointer<WizardForm> w = Wizard();
    ExpectDialog();
    w->WizardButton[0]->click();
    if (!QTest::qWaitFor([&] { return w.isNull() && answer_->Pending() == 0; }, test::kEventuallyMs)) {
      faults_ << Where("step 9") + ": Cancel did not close the wizard";
      return false;
    }
    return true;
  }

  // The property dialogs opened without the wizard, by Ctrl+F and from the
  // menu, and closed.
  bool PropertyDialogsByTheirCommands() {
    if (!TypedOpensADialog({kControl, 'f'}, "Ctrl+F opened no dialog")) return false;
    ExpectDialog();
    main_.Item("mnuEditData")->trigger();
    return TakesTheKeyboard(&main_, "the main window after the property dialogs");
  }

  // The next modal window is closed as the user does.
  void ExpectDialog() {
    answer_->Act([this](QWidget* d) { CloseAsTheUserDoes(d); });
  }

  // The keys typed open a dialog, which is closed; else `fault`.
  bool TypedOpensADialog(std::initializer_list<uint32_t> keys, const QString& fault) {
    ExpectDialog();
    x_.Type(keys);
    if (QTest::qWaitFor([&] { return answer_->Pending() == 0 && QApplication::activeModalWidget() == nullptr; },
                        test::kEventuallyMs))
      return true;
    faults_ << Where(fault) + " (" + KeyboardIn() + ")";
    return false;
  }

  static WizardForm* Wizard() { return WizardForm::Loaded(); }

  QString Where(const QString& what) const { return QString("walk %1, %2").arg(walk_).arg(what); }

  // The key typed at `step` presses "Next >": the next step comes, and the
  // step's dialog has come and gone.
  bool PressNext(int step, bool enter) {
    const char* key = enter ? "Enter" : "Alt+N";
    if (enter) {
      x_.Type({kReturn});
    } else {
      x_.Type({kAlt, 'n'});
    }
    if (QTest::qWaitFor(
            [&] {
              return Wizard() != nullptr && Wizard()->Steps().Step() == step + 1 && answer_->Pending() == 0 &&
                     QApplication::activeModalWidget() == nullptr;
            },
            test::kEventuallyMs)) {
      return true;
    }
    faults_ << Where(QString("step %1").arg(step)) + QString(": %1 did not press Next > (%2)").arg(key, KeyboardIn());
    return false;
  }

  // Where the keys went, as the program sees it.
  static QString KeyboardIn() {
    auto name = [](const QWidget* w) {
      return w == nullptr ? QString("none") : w->objectName().isEmpty() ? w->metaObject()->className() : w->objectName();
    };
    QString in = "active window " + name(QApplication::activeWindow()) + ", focus " + name(QApplication::focusWidget());
    if (QApplication::activePopupWidget() != nullptr) in += ", pop-up " + name(QApplication::activePopupWidget());
    return in;
  }

  // What is wrong with the wizard as the window system and the window
  // manager have it, from the user's side; empty when nothing is.
  QStringList WhatIsWrong(QWidget* w) const {
    QStringList wrong;
    const WId id = w->winId();
    if (!x_.Viewable(id)) wrong << "not mapped";
    if (!x_.NormalState(id)) wrong << "not in the normal state";
    if (!x_.KeptAbove(id)) wrong << "not kept above the other windows";
    if (!x_.StackedAbove(id, main_.winId())) wrong << "under the main window";
    if (x_.InputFocus() != id) wrong << "without the input focus";
    if (QApplication::activeWindow() != w) {
      const QWidget* active = QApplication::activeWindow();
      wrong << "not the active window (" + (active != nullptr ? active->objectName() : QString("none")) + " is)";
    }
    return wrong;
  }

  // The wizard is on the screen, above the others, with the keyboard, once
  // the window manager has caught up with all the program asked of it.
  bool Kept(const QString& where) {
    WizardForm* w = Wizard();
    if (w == nullptr || !w->isVisible()) {
      faults_ << Where(where) + ": the wizard is not shown";
      return false;
    }
    QStringList wrong;
    (void)QTest::qWaitFor([&] { return (wrong = WhatIsWrong(w)).isEmpty(); }, test::kEventuallyMs);
    if (wrong.isEmpty()) {
      if (!x_.WindowManagerCaughtUp()) {
        faults_ << Where(where) + ": the window manager did not answer";
        return false;
      }
      QApplication::processEvents();
      wrong = WhatIsWrong(w);
    }
    if (!wrong.isEmpty()) faults_ << Where(where) + ": the wizard is " + wrong.join(", ");
    return wrong.isEmpty();
  }

  bool TakesTheKeyboard(QWidget* w, const QString& where) {
    if (QTest::qWaitFor([&] { return QApplication::activeWindow() == w && x_.InputFocus() == w->winId(); }, test::kEventuallyMs))
      return true;
    faults_ << Where(where) + ": without the keyboard";
    return false;
  }

  MDIForm1& main_;
  test::XServerFacts x_;
  std::unique_ptr<ModalAnswerer> answer_;
  QStringList faults_;
  int walk_ = 0;
  int walked_ = 0;
};

void WalkTheWizard(int walks) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  test::XServerFacts x;
  ASSERT_TRUE(x.Connected());
  QtUserInterface ui;
  SetHost(&ui);
  test::StartWholeProgram(dir.path());
  {
    MDIForm1 main;
    main.MDIForm_Load();
    SetFlumeOpenState(false, false);
    main.showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main, test::kEventuallyMs));
    WizardWalks walker(main);
    const QStringList faults = walker.Walk(walks);
    EXPECT_EQ(faults.join("\n").toStdString(), "") << faults.size() << " faults in " << walker.Walked() << " walks";
    WizardForm::Unload();
    Document().FlumeOpen = false;  // nothing to ask about any more
    UnloadFlumeForms();
    QApplication::processEvents();
  }
  QApplication::processEvents();
  test::EndWholeProgram();
  SetHost(nullptr);
}

TEST(WizardUnderAWindowManager, StaysMappedAboveAndWithTheKeyboardThroughEveryStep) {
  if (test::OnWindowManagerDisplay()) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    bool ok = false;
    const int walks = qEnvironmentVariableIntValue(kWalksVariable, &ok);
    WalkTheWizard(ok && walks > 0 ? walks : kDefaultWalks);
    return;
  }
  test::RunCaseUnderWindowManagerOnEveryScreen();
}

// What the user asks for from the main window while the wizard is up (Design,
// Flume Wizard, by mouse; a value typed into the dimensions window; then a
// menu's item by mouse) stands above the wizard, whole: the question of
// File, Exit, and the property dialog of Design, Flume & Canal Data.
TEST(WizardUnderAWindowManager, WhatTheMainWindowAsksForStandsAboveTheWizard) {
  if (!test::HereOnTheWindowManagersDisplay()) return;
  struct Case {
    const char* menu;
    const char* item;
  };
  const Case cases[] = {{"mnuFile", "mnuExit"}, {"mnuDesign", "mnuFlumeCanalData"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    ModalAnswerer answer;
    test::FlumeOnTheDisplay on;
    ASSERT_TRUE(on.Ready());
    test::XServerFacts& x = on.x;
    test::SavedFlumeInProgram& program = on.program;
    ASSERT_TRUE(x.WindowManagerCaughtUp());
    MDIForm1& main = program.Main();
    x.ClickMenuItem(main, main.findChild<QMenu*>("mnuDesign"), main.Item("mnuDesignWizard"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          WizardForm* w = WizardForm::Loaded();
          return w != nullptr && w->isVisible() && x.Viewable(w->winId()) && x.KeptAbove(w->winId());
        },
        test::kEventuallyMs))
        << "no wizard above the other windows";
    ASSERT_TRUE(x.WindowManagerCaughtUp());
    const WId wizard = test::XServerFacts::IdOf(WizardForm::Loaded());
    program.TypeSillHeight("0.45");
    QString title;
    bool above = false, keptAbove = false;
    answer.Act([&](QWidget* asked) {
      title = asked->windowTitle();
      (void)QTest::qWaitForWindowExposed(asked, test::kEventuallyMs);
      if (x.WindowManagerCaughtUp()) {
        above = x.StackedAbove(test::XServerFacts::IdOf(asked), wizard);
        keptAbove = x.KeptAbove(test::XServerFacts::IdOf(asked));
      }
      if (auto* box = qobject_cast<QMessageBox*>(asked)) {
        box->button(QMessageBox::No)->click();
      } else {
        QMetaObject::invokeMethod(asked, "reject", Qt::QueuedConnection);
      }
    });
    x.ClickMenuItem(main, main.findChild<QMenu*>(c.menu), main.Item(c.item));
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.Pending() == 0; }, test::kEventuallyMs)) << "nothing was asked";
    EXPECT_TRUE(above) << title.toStdString() << " stands under the wizard";
    EXPECT_TRUE(keptAbove) << title.toStdString() << " is not in the wizard's layer";
    WizardForm::Unload();
  }
}

}  // namespace
}  // namespace trovalin
