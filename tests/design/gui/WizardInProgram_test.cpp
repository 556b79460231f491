// The wizard in the whole program: a new flume made with the wizard ticked,
// the real dimensions window under it, and every step's own dialog answered.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QAbstractTextDocumentLayout>
#include <QTextLayout>
#include <QTextBlock>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "design/gui/WizardForm.h"
#include "hydraulics/Tailwater.h"
#include "model/AppSettings.h"
#include "model/AppState.h"
#include "model/Document.h"
#include "model/FlumeFileIO.h"
#include "model/GlobalTables.h"
#include "model/UndoStack.h"
#include "model/Units.h"
#include "shell/DocumentCommands.h"
#include "shell/MDIForm1.h"
#include "shell/NewFlumeFrm.h"
#include "design/gui/WizardPlacements.h"
#include "support/gui/ModalAnswerer.h"
#include "support/gui/ScreenRuns.h"
#include "support/gui/TabCaptions.h"
#include "support/gui/WholeProgram.h"
#include "ui/WindowPlacement.h"
#include "ui/QtUserInterface.h"
#include "ui/WindowHooks.h"

namespace trovalin {
namespace {

using test::ModalAnswerer;

constexpr const char* kTabRefused =
    "Access to the other tabs on this form is restricted while the Flume Wizard is being used.";

// The main window as the user sees it, with the windows over it painted where
// they stand on the screen.
void SaveOverMainWindow(QWidget* main, QWidget* over, const QString& name, QWidget* top = nullptr) {
  QPixmap shot = main->grab();
  {
    QPainter p(&shot);
    for (QWidget* window : {over, top}) {
      if (window == nullptr || !window->isVisible()) continue;
      const QPoint at = window->geometry().topLeft() - main->geometry().topLeft();
      p.drawPixmap(at, window->grab());
      // The window system's frame is not drawn offscreen: an outline stands for it.
      p.setPen(Qt::darkGray);
      p.drawRect(QRect(at, window->size()).adjusted(-1, -1, 0, 0));
    }
  }
  test::KeepPicture(shot.toImage(), name);
}

class WizardInProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // The user's decimal separator, as at start-up: the comma run of the
    // suite walks the wizard with a comma.
    const QString point = QLocale::system().decimalPoint();
    SetHost(&ui);
    test::StartWholeProgram(dir.path(), point.size() == 1 && point.at(0).unicode() < 128 ? point.at(0).toLatin1() : '.');
    main = std::make_unique<MDIForm1>();
    main->MDIForm_Load();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    SetFlumeOpenState(false, false);
  }
  void TearDown() override {
    WizardForm::Unload();
    Document().FlumeOpen = false;  // nothing to ask about any more
    UnloadFlumeForms();
    QApplication::processEvents();
    main.reset();
    test::EndWholeProgram();
    SetHost(nullptr);
  }

  // File, New: the built-in default flume with the wizard ticked; or not
  // ticked, and then the units dialog that comes is cancelled.
  WizardForm* NewFlumeWithWizard(bool wizard = true) {
    answer.Act([wizard](QWidget* w) {
      auto* d = qobject_cast<NewFlumeFrm*>(w);
      ASSERT_NE(d, nullptr) << w->objectName().toStdString();
      d->OptionStartingFlume[1]->setChecked(true);
      d->CheckUseWizard->setChecked(wizard);
      d->CmdGo->click();
    });
    ModalAnswerer::InputSeen description;
    answer.AnswerInput("Lateral 4", description);  // the new flume's description
    if (!wizard) answer.Act([](QWidget* d) { Click(d, "CmdCancel"); });
    main->Item("mnuNew")->trigger();
    EXPECT_EQ(answer.Pending(), 0);
    WizardForm* w = WizardForm::Loaded();
    EXPECT_EQ(w != nullptr, wizard);
    if (w != nullptr) {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
    }
    return w;
  }
  QWidget* Dims() const { return Openers().LoadedFlumeDimsForm ? Openers().LoadedFlumeDimsForm() : nullptr; }
  int WspBox(int i) const { return Openers().ShowWSPChkValue(i); }

  // Next (or another button); a step's dialog is answered while the click runs.
  void Press(WizardForm* w, int button) {
    QTest::mouseClick(w->WizardButton[static_cast<std::size_t>(button)], Qt::LeftButton);
  }
  // The next modal window is `name`: `inside` runs on it from a timer of its
  // own, so that message boxes it provokes can still be answered.
  void Inside(const char* name, std::function<void(QWidget*)> inside) {
    answer.Act([name, inside](QWidget* d) {
      EXPECT_EQ(d->objectName().toStdString(), name);
      QTimer::singleShot(0, d, [d, inside] { inside(d); });
    });
  }
  static void Click(QWidget* dialog, const char* button) {
    auto* b = dialog->findChild<QPushButton*>(button);
    ASSERT_NE(b, nullptr) << button;
    QTest::mouseClick(b, Qt::LeftButton);
  }
  static QTabWidget* PropertyTabs(QWidget* d) { return d->findChild<QTabWidget*>("SSTab1"); }
  static bool Topmost(QWidget* w) { return w->windowFlags().testFlag(Qt::WindowStaysOnTopHint); }
  static std::vector<bool> Ticks(WizardForm* w) {
    std::vector<bool> t;
    for (int i = 1; i <= kWizardSteps; ++i) t.push_back(w->Check1[static_cast<std::size_t>(i)]->isChecked());
    return t;
  }
  static std::vector<bool> TicksUpTo(int last) {
    std::vector<bool> t(kWizardSteps, false);
    for (int i = 0; i < last; ++i) t[static_cast<std::size_t>(i)] = true;
    return t;
  }
  QTemporaryDir dir;
  QtUserInterface ui;
  ModalAnswerer answer;
  std::unique_ptr<MDIForm1> main;
};


TEST_F(WizardInProgramTest, NewFlumeWalkedThroughEveryStepAndSaved) {
  WizardForm* w = NewFlumeWithWizard();
  ASSERT_NE(w, nullptr);
  QPointer<WizardForm> alive(w);
  ASSERT_NE(Dims(), nullptr);
  EXPECT_TRUE(Dims()->isVisible());
  EXPECT_EQ(App().WizardActive, -1);
  EXPECT_TRUE(Topmost(w));
  // No profile is drawn while the data goes in: both boxes and both menu
  // items are off.
  EXPECT_EQ(WspBox(0), 0);
  EXPECT_EQ(WspBox(1), 0);
  EXPECT_FALSE(Settings().ShowWSP(0));
  EXPECT_FALSE(main->mnuShowWSP(0)->isChecked());
  EXPECT_FALSE(main->mnuShowWSP(1)->isChecked());
  test::ExpectWizardNothingClipped(w);
  SaveOverMainWindow(main.get(), w, "WizardForm_full_over_dimensions");

  // 1: the user name; the box in the middle of the main window is not covered.
  bool topmostDuringName = true;
  answer.Act([&](QWidget* d) {
    topmostDuringName = Topmost(w);
    auto* box = qobject_cast<QInputDialog*>(d);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->labelText(), "Enter user name");
    box->setTextValue("B. Canal");
    box->accept();
  });
  Press(w, 2);
  EXPECT_FALSE(topmostDuringName);
  EXPECT_TRUE(Topmost(w));
  EXPECT_EQ(App().UserName, "B. Canal");

  // 2: the units dialog stands at the left of the screen, clear of the wizard.
  QRect unitsFrame;
  Inside("UnitsForm", [&](QWidget* d) {
    unitsFrame = d->frameGeometry();
    EXPECT_FALSE(Topmost(w));
    Click(d, "CmdOK");
  });
  Press(w, 2);
  EXPECT_EQ(answer.Pending(), 0);
  EXPECT_TRUE(Topmost(w));
  const QRect area = AvailableScreenArea(w);
  EXPECT_NEAR(unitsFrame.left(), area.left() + (area.width() - unitsFrame.width()) / 10, 2);
  EXPECT_EQ(Ticks(w), TicksUpTo(2));
  const test::WizardPlacements full = test::WizardPlacementsOf(w);

  // 3: the properties dialog on its crest tab; the other tab is refused.
  Inside("PropertiesForm", [&](QWidget* d) {
    QTabWidget* tabs = PropertyTabs(d);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(tabs->tabText(0), "Fl&ume Crest");
    answer.AnswerMessage(QMessageBox::Ok);
    tabs->setCurrentIndex(1);
    QApplication::processEvents();
    EXPECT_EQ(tabs->currentIndex(), 0);
    auto* description = d->findChild<QLineEdit*>("Text1_0");
    ASSERT_NE(description, nullptr);
    description->selectAll();
    QTest::keyClicks(description, "Lateral 4 long-throated flume");
    Click(d, "CmdCloseOK");
  });
  Press(w, 2);
  EXPECT_EQ(answer.Pending(), 0);
  EXPECT_EQ(answer.texts, QStringList{kTabRefused});  // and no reminder about the description

  // 4: compact, docked on the dimensions window's section tabs.
  EXPECT_EQ(w->LayoutMode(), WizardLayoutMode::Compact);
  EXPECT_FALSE(w->Text2->isVisible());
  auto* sections = Dims()->findChild<QTabWidget*>("SectionsTab");
  ASSERT_NE(sections, nullptr);
  const QRect tabs(sections->mapToGlobal(QPoint(0, 0)), sections->size());
  const QRect screen = AvailableScreenArea(w);
  EXPECT_NEAR(w->geometry().center().y(),
              std::clamp(tabs.center().y(), screen.top() + w->height() / 2, screen.bottom() - w->height() / 2), 2);
  EXPECT_LT(w->height(), full.window.height());
  test::ExpectWizardNothingClipped(w);
  SaveOverMainWindow(main.get(), w, "WizardForm_compact_over_dimensions");

  // Back to 3 restores the full layout exactly; 3 again with Cancel, 4 again.
  Press(w, 1);
  EXPECT_EQ(test::WizardPlacementsOf(w), full);
  EXPECT_EQ(Ticks(w), TicksUpTo(2));
  Inside("PropertiesForm", [](QWidget* d) { Click(d, "CmdCancel"); });
  Press(w, 2);
  Press(w, 2);  // 4 opens nothing
  EXPECT_EQ(answer.Pending(), 0);
  EXPECT_EQ(test::WizardPlacementsOf(w), full);
  EXPECT_EQ(Ticks(w), TicksUpTo(4));

  // 5: the section editor from the approach channel, OK.
  Inside("SectionForm", [&](QWidget* d) {
    EXPECT_FALSE(Topmost(w));
    Click(d, "CmdOK");
  });
  Press(w, 2);
  EXPECT_EQ(answer.Pending(), 0);

  // 6, 7, 8: each property dialog on its own tab, OK, Cancel, OK; a tab
  // change is refused in the second dialog too.
  Inside("PropertiesForm", [](QWidget* d) {
    EXPECT_EQ(PropertyTabs(d)->currentIndex(), 1);
    Click(d, "CmdCloseOK");
  });
  Press(w, 2);
  Inside("FlumeDataForm", [&](QWidget* d) {
    QTabWidget* tabs = PropertyTabs(d);
    EXPECT_EQ(tabs->currentIndex(), 2);
    EXPECT_EQ(tabs->tabText(2), "&Head Measurement");
    answer.AnswerMessage(QMessageBox::Ok);
    tabs->setCurrentIndex(3);
    QApplication::processEvents();
    EXPECT_EQ(tabs->currentIndex(), 2);
    Click(d, "CmdCancel");
  });
  Press(w, 2);
  Inside("FlumeDataForm", [](QWidget* d) {
    EXPECT_EQ(PropertyTabs(d)->currentIndex(), 3);
    EXPECT_EQ(PropertyTabs(d)->tabText(3), "&Freeboard Requirement");
    Click(d, "CmdCloseOK");
  });
  Press(w, 2);
  EXPECT_EQ(answer.Pending(), 0);
  EXPECT_EQ(answer.texts, (QStringList{kTabRefused, kTabRefused}));
  EXPECT_EQ(w->Steps().Step(), 9);
  EXPECT_EQ(Ticks(w), TicksUpTo(8));
  EXPECT_EQ(WspBox(0), 0);  // still no profiles

  // 9: Finish saves through Save As; the profiles come back and the wizard goes.
  const std::string path = dir.filePath("lateral4.flm").toStdString();
  answer.Act([&](QWidget* d) {
    auto* fd = qobject_cast<QFileDialog*>(d);
    ASSERT_NE(fd, nullptr);
    EXPECT_FALSE(Topmost(w));
    fd->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(path));
    QMetaObject::invokeMethod(fd, "accept", Qt::DirectConnection);
  });
  Press(w, 3);
  EXPECT_EQ(answer.Pending(), 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }));
  EXPECT_EQ(App().WizardActive, 0);
  EXPECT_TRUE(Settings().ShowWSP(0));
  EXPECT_TRUE(Settings().ShowWSP(1));
  EXPECT_NE(WspBox(0), 0);
  EXPECT_NE(WspBox(1), 0);
  EXPECT_TRUE(main->mnuShowWSP(0)->isChecked());
  EXPECT_EQ(answer.texts.size(), 2);  // the wizard asked nothing on its way out
  EXPECT_EQ(Document().CurrentFlumePath, path);
  EXPECT_FALSE(Document().FlumeUntitled);

  // The flume reopens as it was saved.
  const FlumeRecord saved = Document().CurrentFlume;
  EXPECT_EQ(saved.Description.Trimmed(), "Lateral 4 long-throated flume");
  SilentUserInterface silent;
  ASSERT_EQ(LoadFlumeFile(path, ComputeTailwaterDepth, silent), FlumeLoadResult::Loaded);
  EXPECT_EQ(Document().SavedFlume, saved);
}

TEST_F(WizardInProgramTest, CloseBoxRatingWindowAndClosingTheFlume) {
  WizardForm* w = NewFlumeWithWizard();
  ASSERT_NE(w, nullptr);

  // The close box asks; No keeps the wizard at its step.
  ModalAnswerer::InputSeen seen;
  answer.AnswerInput(nullptr, seen);
  Press(w, 2);
  answer.AnswerMessage(QMessageBox::No);
  w->windowHandle()->close();
  EXPECT_EQ(answer.Pending(), 0);
  ASSERT_EQ(answer.texts.size(), 1);
  EXPECT_EQ(answer.texts[0], "Do you really want to exit the Flume Wizard before completing all 9 steps?");
  ASSERT_EQ(WizardForm::Loaded(), w);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->Steps().Step(), 2);
  EXPECT_EQ(App().WizardActive, -1);

  // The rating tables window takes the wizard out of the topmost layer, and
  // its closing does not put it back.
  bool topmostUnderRating = true;
  answer.Act([&](QWidget* d) {
    topmostUnderRating = Topmost(w);
    QMetaObject::invokeMethod(d, "reject", Qt::DirectConnection);
  });
  main->Item("mnuRatingTables")->trigger();
  EXPECT_EQ(answer.Pending(), 0);
  EXPECT_FALSE(topmostUnderRating);
  EXPECT_FALSE(Topmost(w));
  EXPECT_EQ(answer.texts.size(), 1);

  // Closing the flume asks about the flume only and unloads the wizard.
  QPointer<WizardForm> alive(w);
  answer.AnswerMessage(QMessageBox::No);  // not saved
  main->Item("mnuClose")->trigger();
  EXPECT_EQ(answer.Pending(), 0);
  ASSERT_EQ(answer.texts.size(), 2);
  EXPECT_TRUE(answer.texts[1].startsWith("Save ")) << answer.texts[1].toStdString();
  EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }));
  EXPECT_EQ(App().WizardActive, 0);
  EXPECT_FALSE(Document().FlumeOpen);
}

// A wizard left without a saved flume, by Cancel or with its flume, gives
// the water-surface profiles back as the user had them.
TEST_F(WizardInProgramTest, LeftUnsavedTheWizardGivesTheProfilesBack) {
  main->mnuShowWSP(1)->trigger();  // the user keeps the minimum profile off
  ASSERT_FALSE(Settings().ShowWSP(1));
  const auto expectProfilesAsTheUserHadThem = [this] {
    EXPECT_TRUE(Settings().ShowWSP(0));
    EXPECT_TRUE(main->mnuShowWSP(0)->isChecked());
    EXPECT_FALSE(Settings().ShowWSP(1));
    EXPECT_FALSE(main->mnuShowWSP(1)->isChecked());
  };
  WizardForm* w = NewFlumeWithWizard();
  ASSERT_NE(w, nullptr);
  ASSERT_FALSE(Settings().ShowWSP(0));
  QPointer<WizardForm> alive(w);
  answer.AnswerMessage(QMessageBox::Yes);
  Press(w, 0);
  EXPECT_EQ(answer.Pending(), 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }));
  expectProfilesAsTheUserHadThem();
  EXPECT_NE(WspBox(0), 0);
  EXPECT_EQ(WspBox(1), 0);

  // Opened on the flume again and left by closing the flume.
  main->Item("mnuWizard")->trigger();
  alive = WizardForm::Loaded();
  ASSERT_FALSE(alive.isNull());
  EXPECT_EQ(WspBox(0), 0);
  EXPECT_FALSE(Settings().ShowWSP(0));
  answer.AnswerMessage(QMessageBox::No);  // not saved
  main->Item("mnuClose")->trigger();
  EXPECT_EQ(answer.Pending(), 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }));
  EXPECT_FALSE(Document().FlumeOpen);
  expectProfilesAsTheUserHadThem();
}

// On the screen: the wizard's heading and the lines of the step's
// instructions, wrapped lines counted.
QRect InstructionsShown(const WizardForm* w) {
  const QRect heading(w->Label1_0->mapToGlobal(QPoint(0, 0)), w->Label1_0->size());
  const int lines = static_cast<int>(w->Text1->document()->documentLayout()->documentSize().height());
  const int high = 2 * w->Text1->frameWidth() + 2 * static_cast<int>(w->Text1->document()->documentMargin()) +
                   lines * w->Text1->fontMetrics().lineSpacing();
  return heading.united(QRect(w->Text1->mapToGlobal(QPoint(0, 0)), QSize(w->Text1->width(), std::min(high, w->Text1->height()))));
}

// Instructions wrapped to a strip read as a text: no line of a paragraph ends
// where the next word would have fitted. Lists (indented lines) keep their
// breaks.
QStringList LinesEndingEarly(const QPlainTextEdit* text) {
  QStringList early;
  if (text->lineWrapMode() == QPlainTextEdit::NoWrap) return early;
  const QFontMetrics fm = text->fontMetrics();
  const qreal room = text->viewport()->width() - 2 * text->document()->documentMargin();
  for (QTextBlock b = text->document()->begin(); b.isValid(); b = b.next()) {
    const QTextLayout* layout = b.layout();
    for (int i = 0; i < layout->lineCount(); ++i) {
      const QTextLine line = layout->lineAt(i);
      QString next;
      if (i + 1 < layout->lineCount()) {
        next = b.text().mid(layout->lineAt(i + 1).textStart());
      } else if (b.next().isValid() && !b.text().trimmed().isEmpty() && !b.next().text().isEmpty() &&
                 !b.next().text().front().isSpace()) {
        next = b.next().text();
      }
      next = next.section(' ', 0, 0, QString::SectionSkipEmpty);
      if (!next.isEmpty() && line.naturalTextWidth() + fm.horizontalAdvance(' ' + next) < room)
        early << b.text().mid(line.textStart(), line.textLength());
    }
  }
  return early;
}

// The program filling the whole of the offscreen platform's 800 x 600
// screen: every step's dialog leaves the step's instructions in view and
// shows its whole layout, and the compact wizard of step 4 covers none of the
// profile's boxes that the step asks the user to edit.
TEST_F(WizardInProgramTest, OnEveryScreenEachStepLeavesWhatItAsksForInView) {
  const QSize screen = test::RunScreen();
  const QString screenName = qEnvironmentVariable("TROVALIN_TEST_SCREEN");
  if (screen.isEmpty()) GTEST_SKIP() << "run by WizardOnScreens.EachStepLeavesWhatItAsksForInView";
  main->showMaximized();
  QApplication::processEvents();
  const QRect area = AvailableScreenArea(main.get());
  ASSERT_EQ(area.size(), screen);
  WizardForm* w = NewFlumeWithWizard();
  ASSERT_NE(w, nullptr);
  QPointer<WizardForm> alive(w);
  int dialogsSeen = 0;
  // The dialog and the instructions as they stand: all of the instructions
  // in view, the whole of the dialog's layout on the screen.
  auto expectClear = [&](QWidget* d, const QString& what) {
    const QRect dialog = d->frameGeometry(), instructions = InstructionsShown(w);
    EXPECT_FALSE(dialog.intersects(instructions)) << what.toStdString();
    EXPECT_TRUE(area.contains(instructions)) << what.toStdString();
    EXPECT_EQ(LinesEndingEarly(w->Text1).join(" | ").toStdString(), "") << what.toStdString();
    EXPECT_TRUE(area.contains(dialog)) << what.toStdString();
    EXPECT_GE(d->width(), d->minimumSizeHint().width()) << what.toStdString();
    EXPECT_GE(d->height(), d->minimumSizeHint().height()) << what.toStdString();
    // The edit box floats over the lookup table's current cell.
    EXPECT_EQ(test::LayoutFaults(d, {"EditBox"}).join("\n").toStdString(), "") << what.toStdString();
    SaveOverMainWindow(main.get(), w, QString("WizardForm_%1_step%2_%3").arg(screenName).arg(w->Steps().Step()).arg(what), d);
  };
  // Step 6's dialog grows with the tailwater method's page: every method,
  // picked from the list as the user does, leaves the instructions clear.
  auto everyMethod = [&](QWidget* d) {
    auto* methods = d->findChild<QComboBox*>("MethodsList");
    ASSERT_NE(methods, nullptr);
    methods->setFocus();
    for (int method : {0, 4, 1, 3, 2}) {
      while (methods->currentIndex() != method)
        QTest::keyClick(methods, methods->currentIndex() < method ? Qt::Key_Down : Qt::Key_Up);
      // The dialog takes its new size when its layouts next run; the room
      // is made after that.
      QApplication::processEvents();
      (void)QTest::qWaitFor(
          [&] {
            return test::LayoutFaults(d, {"EditBox"}).isEmpty() && area.contains(d->frameGeometry()) &&
                   !d->frameGeometry().intersects(InstructionsShown(w));
          },
          2000);
      expectClear(d, QString("PropertiesForm_method%1").arg(method));
    }
  };
  // The step's dialog, as it stands when shown, then closed with `button`.
  auto expectInView = [&](const char* name, const char* button) {
    answer.Act([&, name, button](QWidget* d) {
      ++dialogsSeen;
      EXPECT_EQ(d->objectName().toStdString(), name);
      expectClear(d, name);
      if (w->Steps().Step() == 6) everyMethod(d);
      if (button == nullptr) {
        QMetaObject::invokeMethod(d, "reject", Qt::DirectConnection);
      } else {
        Click(d, button);
      }
    });
  };
  struct Step {
    const char* dialog;
    const char* button;
  } steps[] = {{"UserNameInput", nullptr},       // 1: the user-name box
               {"UnitsForm", "CmdCancel"},       // 2
               {"PropertiesForm", "CmdCancel"},  // 3
               {nullptr, nullptr},               // 4: no dialog
               {"SectionForm", nullptr},         // 5
               {"PropertiesForm", "CmdCancel"},  // 6
               {"FlumeDataForm", "CmdCancel"},   // 7
               {"FlumeDataForm", "CmdCancel"}};  // 8
  for (int step = 1; step <= 8; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    const Step& s = steps[step - 1];
    ASSERT_EQ(w->Steps().Step(), step);
    const QRect before = w->frameGeometry();
    if (step == 4) {
      // The profile's boxes and options, all clear of the compact wizard.
      ASSERT_EQ(w->LayoutMode(), WizardLayoutMode::Compact);
      EXPECT_TRUE(area.contains(w->frameGeometry()));
      int boxes = 0;
      for (QWidget* c : Dims()->findChild<QWidget*>("PicProfile")->findChildren<QWidget*>()) {
        if (!c->isVisible() || !(c->objectName().startsWith("BPTxt_") || c->objectName().startsWith("RampStyleOption_")))
          continue;
        ++boxes;
        EXPECT_FALSE(QRect(c->mapToGlobal(QPoint(0, 0)), c->size()).intersects(w->frameGeometry()))
            << c->objectName().toStdString();
      }
      EXPECT_GE(boxes, 9);
      SaveOverMainWindow(main.get(), w, QString("WizardForm_%1_step4").arg(screenName));
    } else {
      expectInView(s.dialog, s.button);
    }
    Press(w, 2);
    EXPECT_EQ(answer.Pending(), 0);
    // The wizard is back where it stood.
    if (step != 3 && step != 4) {
      EXPECT_EQ(w->frameGeometry().topLeft(), before.topLeft());
    }
  }
  EXPECT_EQ(dialogsSeen, 7);
  ASSERT_FALSE(alive.isNull());

  // 9: Finish's file dialog opens at the size of the program's other save
  // dialogs (here Save As from the menu while the wizard is up).
  QSize saveAs, finish;
  auto sizeAndCancel = [](QSize& size) {
    return [&size](QWidget* d) {
      EXPECT_NE(qobject_cast<QFileDialog*>(d), nullptr) << d->objectName().toStdString();
      size = d->size();
      QMetaObject::invokeMethod(d, "reject", Qt::DirectConnection);
    };
  };
  answer.Act(sizeAndCancel(saveAs));
  main->Item("mnuSaveAs")->trigger();
  answer.Act(sizeAndCancel(finish));
  Press(w, 3);
  EXPECT_EQ(answer.Pending(), 0);
  EXPECT_TRUE(saveAs.isValid());
  EXPECT_EQ(finish, saveAs);
}

// Both property dialogs show every tab's caption whole, on every screen,
// however they are opened: from their menu items (Ctrl+F), before the wizard
// was used and after it, and by the wizard's steps, which keep them on one
// tab and beside the wizard.
TEST_F(WizardInProgramTest, OnEveryScreenPropertyDialogsShowEveryTabCaptionWhole) {
  const QSize screen = test::RunScreen();
  const QString screenName = qEnvironmentVariable("TROVALIN_TEST_SCREEN");
  if (screen.isEmpty()) GTEST_SKIP() << "run by WizardOnScreens.EachStepLeavesWhatItAsksForInView";
  main->showMaximized();
  QApplication::processEvents();
  int seen = 0;
  auto expectWhole = [&](const char* name, const QString& how) {
    answer.Act([&, name, how](QWidget* d) {
      ++seen;
      EXPECT_EQ(d->objectName().toStdString(), name);
      EXPECT_EQ(test::TabCaptionsCut(d).join("; ").toStdString(), "") << how.toStdString() << ", " << name << ", "
                                                                 << d->width() << " px wide";
      test::SaveScreenshot(d, QString("PropertyTabs_%1_%2_%3").arg(screenName, how, name));
      Click(d, "CmdCancel");
    });
  };
  auto byTheMenus = [&](const QString& how) {
    for (const auto& [item, name] : {std::pair{"mnuEditData", "PropertiesForm"}, std::pair{"mnuFlumeCanalData", "FlumeDataForm"}}) {
      expectWhole(name, how);
      main->Item(item)->trigger();
      EXPECT_EQ(answer.Pending(), 0);
    }
  };
  NewFlumeWithWizard(false);
  ASSERT_TRUE(Document().FlumeOpen);
  byTheMenus("menu");

  main->Item("mnuWizard")->trigger();
  WizardForm* w = WizardForm::Loaded();
  ASSERT_NE(w, nullptr);
  const char* dialogs[] = {"UserNameInput", "UnitsForm", "PropertiesForm", nullptr,
                           "SectionForm", "PropertiesForm", "FlumeDataForm", "FlumeDataForm"};
  for (int step = 1; step <= 8; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    const char* name = dialogs[step - 1];
    if (step == 3 || step >= 6) {
      expectWhole(name, QString("wizard_step%1").arg(step));
    } else if (name != nullptr) {
      answer.Act([](QWidget* d) { QMetaObject::invokeMethod(d, "reject", Qt::DirectConnection); });
    }
    Press(w, 2);
    EXPECT_EQ(answer.Pending(), 0);
  }
  QPointer<WizardForm> alive(w);
  answer.AnswerMessage(QMessageBox::Yes);
  Press(w, 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }));
  byTheMenus("menu_after_wizard");
  EXPECT_EQ(seen, 8);
}

// The tests above on screens of 800 x 600, 1280 x 800, 1920 x 1080 and
// 2560 x 1440, each in a run of its own on an offscreen screen of that size.
TEST(WizardOnScreens, EachStepLeavesWhatItAsksForInView) {
  if (!test::RunScreen().isEmpty()) GTEST_SKIP() << "the run on one screen itself";
  for (const QSize size : {QSize(800, 600), QSize(1280, 800), QSize(1920, 1080), QSize(2560, 1440)}) {
    test::RunOnScreen(size, "WizardInProgramTest.OnEveryScreen*", 2);
  }
}

}  // namespace
}  // namespace trovalin
