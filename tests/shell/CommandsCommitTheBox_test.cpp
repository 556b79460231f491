// Every command of the main window acts on what the box being typed in shows,
// exactly as after Tab: a saved flume open, 0.4 typed into Sill Height (the
// file holds 0.25) and the focus left in the box, then the command by its
// shortcut key, by the mouse on its menu item, by the toolbar, by the close
// box or by the dialog it opens.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTest>
#include <QTimer>
#include <QtTest/qtestspontaneevent.h>
#include <functional>

#include "model/Document.h"
#include "shell/MDIForm1.h"
#include "support/gui/ModalAnswerer.h"
#include "support/gui/SavedFlumeInProgram.h"

namespace trovalin {
namespace {

using test::ModalAnswerer;
using test::SavedFlumeInProgram;

// What shows that the command took the typed value.
enum class Outcome {
  Saved,  // the file holds 0.4
  Kept,   // the flume holds 0.4 after the dialog's OK
  Asked,  // the flume counts as changed: leaving it asks to save it (answered No)
};

struct Case {
  const char* name;
  Outcome outcome;
  std::function<void(SavedFlumeInProgram&, ModalAnswerer&)> run;
};

// The dialog the command opens is closed by its button `name` (from a timer of
// its own, so that what the button provokes can still be answered).
void CloseDialogBy(ModalAnswerer& answer, const char* dialog, const char* button) {
  answer.Act([dialog, button](QWidget* d) {
    EXPECT_EQ(d->objectName().toStdString(), dialog) << d->metaObject()->className() << " " << d->windowTitle().toStdString() << " " << (qobject_cast<QMessageBox*>(d) ? qobject_cast<QMessageBox*>(d)->text().toStdString() : "");
    QTimer::singleShot(0, d, [d, button] {
      auto* b = d->findChild<QPushButton*>(button);
      ASSERT_NE(b, nullptr) << button;
      QTest::mouseClick(b, Qt::LeftButton);
    });
  });
}

void CloseBox(QWidget* window) {
  QCloseEvent close;
  QSpontaneKeyEvent::setSpontaneous(&close);
  QCoreApplication::sendEvent(window->windowHandle(), &close);
}

TEST(CommandsCommitTheBox, EveryCommandOfTheMainWindowTakesTheValueTyped) {
  const Case cases[] = {
      {"Ctrl+S", Outcome::Saved,
       [](SavedFlumeInProgram& p, ModalAnswerer&) { QTest::keyClick(p.SillHeightBox(), Qt::Key_S, Qt::ControlModifier); }},
      {"File, Save Flume clicked", Outcome::Saved,
       [](SavedFlumeInProgram& p, ModalAnswerer&) { p.ClickMenuItem("mnuFile", "mnuSave"); }},
      {"toolbar Save", Outcome::Saved,
       [](SavedFlumeInProgram& p, ModalAnswerer&) { QTest::mouseClick(p.Main().SSCommand1(2), Qt::LeftButton); }},
      {"Ctrl+F, OK", Outcome::Kept,
       [](SavedFlumeInProgram& p, ModalAnswerer& a) {
         CloseDialogBy(a, "FlumeDataForm", "CmdCloseOK");
         QTest::keyClick(p.SillHeightBox(), Qt::Key_F, Qt::ControlModifier);
       }},
      {"Flume & Canal, Flume Properties clicked, OK", Outcome::Kept,
       [](SavedFlumeInProgram& p, ModalAnswerer& a) {
         CloseDialogBy(a, "PropertiesForm", "CmdCloseOK");
         p.ClickMenuItem("mnuDefine", "mnuEditData");
       }},
      {"toolbar properties, OK", Outcome::Kept,
       [](SavedFlumeInProgram& p, ModalAnswerer& a) {
         CloseDialogBy(a, "FlumeDataForm", "CmdCloseOK");
         QTest::mouseClick(p.Main().SSCommand1(7), Qt::LeftButton);
       }},
      {"toolbar Edit cross sections, OK", Outcome::Kept,
       [](SavedFlumeInProgram& p, ModalAnswerer& a) {
         CloseDialogBy(a, "SectionForm", "CmdOK");
         QTest::mouseClick(p.Main().SSCommand1(6), Qt::LeftButton);
       }},
      {"Ctrl+E, Keep Current Design and Close", Outcome::Kept,
       [](SavedFlumeInProgram& p, ModalAnswerer& a) {
         CloseDialogBy(a, "DesignsForm", "CmdClose");
         QTest::keyClick(p.SillHeightBox(), Qt::Key_E, Qt::ControlModifier);
       }},
      {"File, Close clicked", Outcome::Asked,
       [](SavedFlumeInProgram& p, ModalAnswerer&) { p.ClickMenuItem("mnuFile", "mnuClose"); }},
      {"File, Exit clicked", Outcome::Asked,
       [](SavedFlumeInProgram& p, ModalAnswerer&) { p.ClickMenuItem("mnuFile", "mnuExit"); }},
      {"the main window's close box", Outcome::Asked,
       [](SavedFlumeInProgram& p, ModalAnswerer&) { CloseBox(&p.Main()); }},
      {"the dimensions window's close box", Outcome::Asked,
       [](SavedFlumeInProgram& p, ModalAnswerer&) {
         auto* frame = qobject_cast<QMdiSubWindow*>(p.Dims()->parentWidget());
         ASSERT_NE(frame, nullptr);
         frame->close();  // what its close button does
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ModalAnswerer answer;
    SavedFlumeInProgram program(dir.path());
    ASSERT_TRUE(program.Ready());
    program.TypeSillHeight("0.4");
    if (c.outcome == Outcome::Asked) answer.AnswerMessage(QMessageBox::No);
    c.run(program, answer);
    QApplication::processEvents();
    EXPECT_EQ(answer.Pending(), 0);
    switch (c.outcome) {
      case Outcome::Saved:
        EXPECT_FLOAT_EQ(program.OnDisk().SillHeight, 0.4f);
        EXPECT_EQ(answer.texts.size(), 0);
        break;
      case Outcome::Kept:
        EXPECT_FLOAT_EQ(Document().CurrentFlume.SillHeight, 0.4f);
        EXPECT_EQ(answer.texts.size(), 0);
        break;
      case Outcome::Asked:
        EXPECT_EQ(answer.texts.size(), 1);
        if (!answer.texts.isEmpty()) {
          EXPECT_TRUE(answer.texts[0].contains("Lateral.flm")) << answer.texts[0].toStdString();
        }
        break;
    }
  }
}

// Answers every message box that comes up with OK, noting whether the
// window `over` was up while it showed.
class MessageWatch {
 public:
  explicit MessageWatch(QWidget* over) : over_(over) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr || !box->isVisible()) return;
      texts << box->text();
      if (over_ == nullptr || !over_->isVisible()) shownWithoutWindow = true;
      box->accept();
    });
    timer_.start(20);
  }
  QStringList texts;
  bool shownWithoutWindow = false;

 private:
  QPointer<QWidget> over_;
  QTimer timer_;
};

// A dialog's close box while a box holds a value its commit refuses: the
// refusal's message comes over the dialog, which stays open, as Tab and then
// the close box would leave it.
TEST(CommandsCommitTheBox, TheCloseBoxOfADialogStopsAtARefusedValue) {
  struct DialogCase {
    const char* item;    // the main window's menu item that opens the dialog
    const char* dialog;
    int tab;             // the tab the box is on; -1: no tabs
    const char* box;
    const char* typed;
  };
  const DialogCase cases[] = {
      {"mnuFlumeCanalData", "FlumeDataForm", 2, "Text1_7", "0"},
      {"mnuRatingTables", "RatingForm", 0, "RangeMaxTxt", "999999"},
      {"mnuWallGage", "WallGageForm", 0, "HTxt_1", "999999"},
      {"mnuDesignsForm", "DesignsForm", -1, "DesignIncTxt", "999999"},
  };
  for (const DialogCase& c : cases) {
    SCOPED_TRACE(c.dialog);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ModalAnswerer answer;
    SavedFlumeInProgram program(dir.path());
    ASSERT_TRUE(program.Ready());
    bool stayed = false;
    QStringList messages;
    bool messageWithoutDialog = false;
    answer.Act([&](QWidget* d) {
      EXPECT_EQ(d->objectName().toStdString(), c.dialog);
      QTimer::singleShot(0, d, [&, d] {
        if (c.tab >= 0) d->findChild<QTabWidget*>()->setCurrentIndex(c.tab);
        auto* box = d->findChild<QLineEdit*>(c.box);
        ASSERT_NE(box, nullptr);
        box->setFocus();
        QApplication::processEvents();
        box->selectAll();
        QTest::keyClicks(box, c.typed);
        {
          MessageWatch watch(d);
          CloseBox(d);
          QApplication::processEvents();
          stayed = d->isVisible();
          messages = watch.texts;
          messageWithoutDialog = watch.shownWithoutWindow;
        }
        // The box holds its last good value again: the close box closes.
        if (d->isVisible()) CloseBox(d);
        if (auto* dialog = qobject_cast<QDialog*>(d); dialog != nullptr && dialog->isVisible()) dialog->reject();
      });
    });
    program.Main().Item(c.item)->trigger();
    QApplication::processEvents();
    EXPECT_EQ(answer.Pending(), 0);
    EXPECT_TRUE(stayed) << "the dialog closed over the refused value";
    EXPECT_EQ(messages.size(), 1) << messages.join(" | ").toStdString();
    EXPECT_FALSE(messageWithoutDialog) << "the message came once the dialog had gone";
  }
}

// Alt and a letter that is no access key types nothing into a number box:
// the value typed before it stays, and leaving stores it.
TEST(CommandsCommitTheBox, AltAndALetterTypeNothingIntoANumberBox) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  SavedFlumeInProgram program(dir.path());
  ASSERT_TRUE(program.Ready());
  program.TypeSillHeight("0.4");
  QTest::keyClick(program.SillHeightBox(), Qt::Key_K, Qt::AltModifier);
  EXPECT_EQ(program.SillHeightBox()->text(), "0.4");
  QTest::keyClick(program.SillHeightBox(), Qt::Key_Tab);
  EXPECT_FLOAT_EQ(Document().CurrentFlume.SillHeight, 0.4f);
}

}  // namespace
}  // namespace trovalin
