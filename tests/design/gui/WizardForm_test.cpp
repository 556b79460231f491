#include "design/gui/WizardForm.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "hydraulics/Tailwater.h"
#include "model/AppState.h"
#include "model/Document.h"
#include "model/FlumeFileIO.h"
#include "model/GlobalTables.h"
#include "model/UndoStack.h"
#include "model/Units.h"
#include "model/AppSettings.h"
#include "shell/DocumentCommands.h"
#include "shell/MDIForm1.h"
#include "design/gui/WizardPlacements.h"
#include "shell/ProgramWindowsState.h"
#include "support/gui/Eventually.h"
#include "support/gui/ModalAnswerer.h"
#include "support/gui/UnloadUnderABox.h"
#include "ui/WindowPlacement.h"
#include "ui/QtUserInterface.h"
#include "ui/WindowHooks.h"

namespace trovalin {
namespace {

using test::ModalAnswerer;

// Stands in for the dimensions window: its section tabs, its two
// water-surface boxes and its section editor, a dialog the test answers.
struct DimensionsStandIn {
  QWidget window;
  QTabWidget* tabs;
  std::map<int, int> wsp{{0, 1}, {1, 1}};
  std::vector<int> sectionsEdited;
  bool topmostWhileEditing = true;

  DimensionsStandIn() {
    window.setObjectName("FlumeDimsForm");
    auto* layout = new QVBoxLayout(&window);
    layout->addStretch(2);
    tabs = new QTabWidget(&window);
    tabs->setObjectName("SectionsTab");
    for (const char* t : {"Approach", "Control", "Tailwater"}) tabs->addTab(new QWidget, t);
    tabs->setMinimumHeight(220);
    layout->addWidget(tabs, 1);
    window.setGeometry(100, 160, 1000, 600);
    window.show();
    WindowOpeners& o = Openers();
    o.LoadedFlumeDimsForm = [this] { return &window; };
    o.SetShowWSPChk = [this](int i, int v) { wsp[i] = v; };
    o.ShowWSPChkValue = [this](int i) { return wsp[i]; };
    o.CmdEditSection_Click = [this](int section) {
      sectionsEdited.push_back(section);
      if (WizardForm* w = WizardForm::Loaded()) topmostWhileEditing = w->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
      QDialog editor(&window);
      editor.setObjectName("SectionEditor");
      editor.exec();
    };
  }
};

// The property dialogs as the hooks reach them: the tab each is asked to
// open on, and a modal dialog answered by the test.
struct PropertyDialogsStandIn {
  std::vector<std::string> opened;  // "properties 0", "flumedata 3", ...
  std::string propertiesTab = "0", flumeDataTab = "0";
  PropertyDialogsStandIn() {
    DocumentWindows& w = DocWindows();
    w.SetPropertiesFormActiveTab = [this](const std::string& t) { propertiesTab = t; };
    w.SetFlumeDataFormActiveTab = [this](const std::string& t) { flumeDataTab = t; };
    w.PropertiesForm = [this] { Show("properties " + propertiesTab); };
    w.FlumeDataForm = [this] { Show("flumedata " + flumeDataTab); };
  }
  void Show(const std::string& what) {
    opened.push_back(what);
    QDialog d(MainWindowWidget());
    d.setObjectName("PropertyDialog");
    d.exec();
  }
};

// Counts the times a window is hidden.
struct HideCount : QObject {
  explicit HideCount(QWidget* w) { w->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Hide) ++count;
    return false;
  }
  int count = 0;
};

class WizardFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramWindowsState('.');
    SetHost(&ui_);
    FlumeDocument& d = Document();
    SilentUserInterface silent;
    SetNewFlumeDefaults(d.CurrentFlume, silent);
    d.CurrentFlume.FlumeName = "Untitled";
    d.CurrentFlume.TailwaterAtQmax = 0.5f;
    d.CurrentFlume.TailwaterAtQmin = 0.2f;
    d.SavedFlume = d.CurrentFlume;
    d.MeasuredData = EmptyMeasuredData();
    d.SavedMeasuredData = d.MeasuredData;
    d.FlumeModified = false;
    d.FlumeOpen = true;
    App().UserName = "A. Field";
    RegisterProgramCommands();
    main_ = std::make_unique<MDIForm1>();
    main_->MDIForm_Load();
    main_->SetFlumeOpenState(true, false);
    RegisterShellWindows();
    RegisterDesignWindows();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main_.get()));
  }
  void TearDown() override {
    WizardForm::Unload();
    QApplication::processEvents();
    main_.reset();
    ResetProgramWindowsState('.');
    SetHost(nullptr);
  }

  // The main window's wizard command.
  WizardForm* OpenWizard() {
    QAction* item = main_->findChild<QAction*>("mnuWizard");
    EXPECT_NE(item, nullptr);
    if (item) {
      EXPECT_TRUE(item->isEnabled());
      item->trigger();
    }
    WizardForm* w = WizardForm::Loaded();
    EXPECT_NE(w, nullptr);
    if (w) {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
    }
    return w;
  }
  static QPushButton* Button(WizardForm* w, int i) { return w->WizardButton[static_cast<std::size_t>(i)]; }
  static void Click(WizardForm* w, int i) { QTest::mouseClick(Button(w, i), Qt::LeftButton); }
  static void ExpectState(WizardForm* w, int step, const std::vector<int>& ticked) {
    SCOPED_TRACE(step);
    EXPECT_EQ(w->Label1_0->text(), QString("Instructions:  Step %1").arg(step));
    EXPECT_EQ(w->Steps().Step(), step);
    for (int i = 1; i <= kWizardSteps; ++i) {
      const bool want = std::find(ticked.begin(), ticked.end(), i) != ticked.end();
      EXPECT_EQ(w->Check1[static_cast<std::size_t>(i)]->isChecked(), want) << "box " << i;
      EXPECT_EQ(w->Check1[static_cast<std::size_t>(i)]->font().bold(), i == step) << "box " << i;
      EXPECT_EQ(w->Label1[static_cast<std::size_t>(i)]->font().bold(), i == step) << "label " << i;
    }
    EXPECT_TRUE(Button(w, 0)->isEnabled());
    EXPECT_EQ(Button(w, 1)->isEnabled(), step > 1);
    EXPECT_EQ(Button(w, 2)->isEnabled(), step < 9);
    EXPECT_EQ(Button(w, 3)->isEnabled(), step == 9);
    test::ExpectWizardNothingClipped(w);
  }
  static void Reject(QWidget* w) { QMetaObject::invokeMethod(w, "reject", Qt::DirectConnection); }
  static void Accept(QWidget* w) { QMetaObject::invokeMethod(w, "accept", Qt::DirectConnection); }

  QtUserInterface ui_;
  std::unique_ptr<MDIForm1> main_;
};

TEST_F(WizardFormTest, WalkTheNineStepsWithNextAndBack) {
  DimensionsStandIn dims;
  PropertyDialogsStandIn props;
  ModalAnswerer answer;

  WizardForm* w = OpenWizard();
  ASSERT_NE(w, nullptr);
  // On its way the wizard is never hidden (under a window manager a window
  // hidden and shown again at once may be left unmapped), and after each
  // step's dialog it has the keyboard again.
  HideCount hides(w);
  const auto hasTheKeyboard = [w] { return QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }); };
  EXPECT_TRUE(hasTheKeyboard());
  EXPECT_EQ(w->windowTitle(), "Flume Wizard");
  EXPECT_EQ(App().WizardActive, -1);
  EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_FALSE(w->isModal());
  EXPECT_TRUE(main_->isEnabled());
  // Opening unticks both water-surface boxes.
  EXPECT_EQ(dims.wsp[0], 0);
  EXPECT_EQ(dims.wsp[1], 0);
  ExpectState(w, 1, {});
  EXPECT_TRUE(w->Text1->toPlainText().startsWith("The Flume Wizard will guide you through the entry of\n"));
  EXPECT_EQ(w->Text2->toPlainText(), "Click the 'Next >' button to begin.");
  EXPECT_EQ(w->Check1[6]->text(), "Discharge range && tailwater levels");  // shown with one &
  EXPECT_EQ(w->Label1[6]->text(), "6)");
  test::SaveScreenshot(main_.get(), "WizardForm_full_over_main");  // the wizard is a separate window
  test::SaveScreenshot(w, "WizardForm_full");

  // Step 1: the user-name box, answered with a new name.
  ModalAnswerer::InputSeen seen;
  answer.AnswerInput("B. Canal", seen);
  Click(w, 2);
  EXPECT_EQ(answer.Pending(), 0);
  EXPECT_EQ(App().UserName, "B. Canal");
  ExpectState(w, 2, {1});
  EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

  // Step 2: the units dialog, cancelled: the step counts as done all the same.
  QString unitsTitle;
  bool topmostDuringUnits = true;
  answer.Act([&](QWidget* d) {
    unitsTitle = d->windowTitle();
    topmostDuringUnits = w->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    Reject(d);
  });
  Click(w, 2);
  EXPECT_EQ(answer.Pending(), 0);
  EXPECT_EQ(unitsTitle, "Flume Design Units");
  EXPECT_FALSE(topmostDuringUnits);
  EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(hasTheKeyboard());
  ExpectState(w, 3, {1, 2});
  const test::WizardPlacements full = test::WizardPlacementsOf(w);
  EXPECT_TRUE(full.hintShown);

  // Step 3: the properties dialog on its crest tab, answered with OK.
  answer.Act(Accept);
  Click(w, 2);
  EXPECT_EQ(props.opened, (std::vector<std::string>{"properties 0"}));
  ExpectState(w, 4, {1, 2, 3});

  // Step 4: the compact layout, docked on the dimensions window's section tabs.
  EXPECT_EQ(w->LayoutMode(), WizardLayoutMode::Compact);
  EXPECT_TRUE(hasTheKeyboard());
  EXPECT_FALSE(w->Text2->isVisible());
  const QRect text1 = w->Text1->geometry(), list = w->Picture1->geometry();
  EXPECT_EQ(list.top(), text1.top());       // the checklist beside the instructions
  EXPECT_GT(list.left(), text1.right());
  EXPECT_GE(text1.height(), list.height());
  for (int i = 0; i < 4; ++i) {
    const QRect b = Button(w, i)->geometry();
    // Over the checklist, on the heading's row.
    EXPECT_LT(Button(w, i)->mapTo(w, QPoint(0, Button(w, i)->height())).y(), list.top()) << i;
    EXPECT_GT(Button(w, i)->mapTo(w, QPoint(0, Button(w, i)->height())).y(), w->Label1_0->geometry().top()) << i;
    EXPECT_LT(b.width(), list.width());
  }
  const int finishRight = Button(w, 3)->mapTo(w, QPoint(Button(w, 3)->width(), 0)).x();
  EXPECT_NEAR(finishRight, list.right() + 1, 2);  // right-aligned with the checklist
  EXPECT_EQ(Button(w, 1)->mapTo(w, QPoint(Button(w, 1)->width(), 0)).x(),
            Button(w, 2)->mapTo(w, QPoint(0, 0)).x());  // Back touches Next
  // Cancel stands a tenth of its width left of Back, Next a tenth of its width left of Finish.
  EXPECT_NEAR(Button(w, 1)->x() - (Button(w, 0)->x() + Button(w, 0)->width()), Button(w, 0)->width() / 10.0, 1);
  EXPECT_NEAR(Button(w, 3)->x() - (Button(w, 2)->x() + Button(w, 2)->width()), Button(w, 2)->width() / 10.0, 1);
  const QRect tabs(dims.tabs->mapToGlobal(QPoint(0, 0)), dims.tabs->size());
  // Centred on the tabs' height and 1.5 tab lefts into the dimensions window,
  // kept on the screen with its frame.
  const QRect area = AvailableScreenArea(w);
  const QRect frame = w->frameGeometry();
  EXPECT_NEAR(frame.top(),
              std::clamp(tabs.center().y() - frame.height() / 2, area.top(), area.top() + area.height() - frame.height()), 2);
  const int dockLeft =
      dims.window.mapToGlobal(QPoint(0, 0)).x() + static_cast<int>(1.5 * dims.tabs->mapTo(&dims.window, QPoint(0, 0)).x());
  EXPECT_EQ(w->frameGeometry().left(), std::min(dockLeft, area.left() + area.width() - w->frameGeometry().width()));
  EXPECT_TRUE(area.contains(w->frameGeometry()));
  EXPECT_LT(w->height(), full.window.height());
  EXPECT_EQ(w->Text2->toPlainText(), "");
  test::SaveScreenshot(w, "WizardForm_compact");

  // Back to step 3 restores the full layout exactly, and unticks box 3.
  Click(w, 1);
  ExpectState(w, 3, {1, 2});
  EXPECT_EQ(test::WizardPlacementsOf(w), full);
  answer.Act(Reject);
  Click(w, 2);  // step 3 again: the dialog cancelled
  EXPECT_EQ(w->LayoutMode(), WizardLayoutMode::Compact);
  Click(w, 2);  // step 4 opens nothing
  EXPECT_EQ(answer.Pending(), 0);
  ExpectState(w, 5, {1, 2, 3, 4});
  EXPECT_EQ(test::WizardPlacementsOf(w), full);  // step 5 is full again

  // Step 5: the section editor from the approach section.
  answer.Act(Accept);
  Click(w, 2);
  EXPECT_EQ(dims.sectionsEdited, (std::vector<int>{0}));
  EXPECT_FALSE(dims.topmostWhileEditing);
  ExpectState(w, 6, {1, 2, 3, 4, 5});

  // Back from 6 unticks 5 and leaves 6 unticked; Next runs step 5 again.
  Click(w, 1);
  ExpectState(w, 5, {1, 2, 3, 4});
  answer.Act(Reject);
  Click(w, 2);
  EXPECT_EQ(dims.sectionsEdited, (std::vector<int>{0, 0}));

  // Steps 6, 7 and 8: the property dialogs on their tabs.
  for (int i = 0; i < 3; ++i) {
    answer.Act(i == 1 ? Reject : Accept);
    Click(w, 2);
  }
  EXPECT_EQ(answer.Pending(), 0);
  EXPECT_EQ(props.opened,
            (std::vector<std::string>{"properties 0", "properties 0", "properties 1", "flumedata 2", "flumedata 3"}));
  ExpectState(w, 9, {1, 2, 3, 4, 5, 6, 7, 8});
  EXPECT_TRUE(w->Text1->toPlainText().contains("REPORTS/GRAPHS MENU\n  * "));
  EXPECT_EQ(w->WizardButton[2]->isEnabled(), false);
  test::SaveScreenshot(w, "WizardForm_step9");

  // Finish with the Save As dialog cancelled: still open at step 9, topmost.
  answer.Act(Reject);
  Click(w, 3);
  EXPECT_EQ(answer.Pending(), 0);
  ASSERT_EQ(WizardForm::Loaded(), w);
  ExpectState(w, 9, {1, 2, 3, 4, 5, 6, 7, 8});
  EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(hasTheKeyboard());
  EXPECT_EQ(dims.wsp[0], 0);
  EXPECT_EQ(hides.count, 0);

  // The close box asks; No keeps the wizard at its step, Yes unloads it.
  answer.AnswerMessage(QMessageBox::No);
  w->windowHandle()->close();  // the close box
  EXPECT_EQ(answer.Pending(), 0);
  ASSERT_EQ(answer.texts.size(), 1);
  EXPECT_EQ(answer.texts[0], "Do you really want to exit the Flume Wizard before completing all 9 steps?");
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(App().WizardActive, -1);
  ExpectState(w, 9, {1, 2, 3, 4, 5, 6, 7, 8});
  answer.AnswerMessage(QMessageBox::Yes);
  w->windowHandle()->close();  // the close box
  EXPECT_EQ(answer.Pending(), 0);
  EXPECT_EQ(App().WizardActive, 0);
  EXPECT_TRUE(QTest::qWaitFor([] { return WizardForm::Loaded() == nullptr; }));
}

// Closing the flume while the wizard is the active window asks its question
// in a box over the wizard, the wizard's child, and the wizard is unloaded
// meanwhile: it goes only once the box has closed.
TEST_F(WizardFormTest, AWizardUnloadedUnderABoxOverItGoesOnceTheBoxHasClosed) {
  QPointer<WizardForm> w = OpenWizard();
  ASSERT_NE(w, nullptr);
  const test::UnderABox seen = test::UnloadUnderABoxOver(w, [] { WizardForm::Unload(); });
  EXPECT_EQ(WizardForm::Loaded(), nullptr);
  EXPECT_EQ(App().WizardActive, 0);
  EXPECT_TRUE(seen.keptAsItUnloads);
  EXPECT_TRUE(seen.keptWhileTheBoxWaits);
  EXPECT_TRUE(seen.keptUntilTheHandlerReturns);
  ASSERT_EVENTUALLY(w.isNull());
}

TEST_F(WizardFormTest, CancelAsksAndBackRestoresNothingButTheTick) {
  ModalAnswerer answer;
  WizardForm* w = OpenWizard();
  ASSERT_NE(w, nullptr);
  // No dimensions window and no property dialogs: their steps do nothing.
  ModalAnswerer::InputSeen seen;
  answer.AnswerInput(nullptr, seen);  // the user-name box cancelled keeps the name
  Click(w, 2);
  EXPECT_EQ(App().UserName, "A. Field");
  answer.Act(Reject);
  Click(w, 2);
  Click(w, 2);  // step 3: no dialog yet
  Click(w, 2);  // step 4: compact, no tabs to dock on: stays where it was
  EXPECT_EQ(answer.Pending(), 0);
  ExpectState(w, 5, {1, 2, 3, 4});

  // The user cannot tick the checklist. Enter presses Next, or the button
  // that has the focus.
  QTest::mouseClick(w->Check1[6], Qt::LeftButton);
  QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, w->Check1[7]->mapTo(w, w->Check1[7]->rect().center()));
  ExpectState(w, 5, {1, 2, 3, 4});
  QTest::keyClick(w->Text1, Qt::Key_Return);
  ExpectState(w, 6, {1, 2, 3, 4, 5});
  Button(w, 1)->setFocus();
  QTest::keyClick(Button(w, 1), Qt::Key_Return);
  ExpectState(w, 5, {1, 2, 3, 4});

  answer.AnswerMessage(QMessageBox::No);
  Click(w, 0);
  EXPECT_EQ(answer.Pending(), 0);
  ASSERT_EQ(WizardForm::Loaded(), w);
  ExpectState(w, 5, {1, 2, 3, 4});
  answer.AnswerMessage(QMessageBox::Yes);
  Click(w, 0);
  EXPECT_EQ(App().WizardActive, 0);
  EXPECT_TRUE(QTest::qWaitFor([] { return WizardForm::Loaded() == nullptr; }));

  // The next opening starts afresh at step 1.
  w = OpenWizard();
  ASSERT_NE(w, nullptr);
  ExpectState(w, 1, {});
  EXPECT_EQ(App().WizardActive, -1);
  // Closing the flume unloads it without a question.
  DocWindows().UnloadWizardForm();
  EXPECT_EQ(App().WizardActive, 0);
  EXPECT_EQ(answer.texts.size(), 2);
}

TEST_F(WizardFormTest, FinishSavesTheFlumeWhichReopensIdentical) {
  DimensionsStandIn dims;
  ModalAnswerer answer;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  Document().CurrentFlume.Description = "Wizard check flume";
  Document().CurrentFlume.SillHeight = 0.3f;
  const std::string path = (dir.path() + "/wizard.flm").toStdString();

  WizardForm* w = OpenWizard();
  ASSERT_NE(w, nullptr);
  QPointer<WizardForm> alive(w);
  ModalAnswerer::InputSeen seen;
  answer.AnswerInput(nullptr, seen);
  answer.Act(Reject);  // units
  answer.Act(Reject);  // section editor
  for (int step = 1; step < 9; ++step) Click(w, 2);
  EXPECT_EQ(answer.Pending(), 0);
  ExpectState(w, 9, {1, 2, 3, 4, 5, 6, 7, 8});

  answer.Act([&](QWidget* d) {
    auto* fd = qobject_cast<QFileDialog*>(d);
    ASSERT_NE(fd, nullptr);
    fd->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(path));
    QMetaObject::invokeMethod(fd, "accept", Qt::DirectConnection);
  });
  Click(w, 3);
  EXPECT_EQ(answer.Pending(), 0);
  // Saved: the profiles are drawn again and the wizard has closed, asking nothing.
  EXPECT_EQ(dims.wsp[0], 1);
  EXPECT_EQ(dims.wsp[1], 1);
  EXPECT_EQ(App().WizardActive, 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }));
  EXPECT_TRUE(answer.texts.isEmpty());
  EXPECT_EQ(Document().CurrentFlumePath, path);

  const FlumeRecord written = Document().CurrentFlume;
  SilentUserInterface silent;
  SetNewFlumeDefaults(Document().CurrentFlume, silent);
  ASSERT_NE(Document().CurrentFlume, written);
  ASSERT_EQ(LoadFlumeFile(path, ComputeTailwaterDepth, silent), FlumeLoadResult::Loaded);
  // The record as read, before the reader brings its tailwater depths up to date.
  EXPECT_EQ(Document().SavedFlume, written);
  EXPECT_EQ(Document().CurrentFlume.SillHeight, written.SillHeight);
  EXPECT_EQ(Document().CurrentFlume.Description.Trimmed(), "Wizard check flume");
}

}  // namespace
}  // namespace trovalin
