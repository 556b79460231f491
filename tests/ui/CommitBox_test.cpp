// Every path to a command acts on what the entry box shows, through the box's
// one commit box: its routine says whether the value was taken, refused, or
// taken after a question the user answered Yes, and the command stops or goes
// on by that alone.
#include "ui/CommitBox.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest/qtestspontaneevent.h>

#include "model/Document.h"
#include "platform/UserInterface.h"
#include "support/gui/Eventually.h"
#include "support/gui/ModalAnswerer.h"
#include "ui/AccessKeys.h"
#include "ui/ErrorReporter.h"
#include "ui/QtUserInterface.h"

namespace trovalin {
namespace {

using test::ModalAnswerer;

// Asks through the program's question path, as the windows' commits do.
class ProgramHost {
 public:
  ProgramHost() { SetHost(&ui_); }
  ~ProgramHost() { SetHost(nullptr); }

 private:
  QtUserInterface ui_;
};

// A dialog with an entry box whose commit is the program's kind: "99" asks
// whether to keep it, "-1" is refused with a message (the focus stays in the
// box), anything else is stored, and "8" then has the table worked out
// from it warn of what it found. Escape (QDialog's own) rejects it; Go
// records what was stored when it is clicked.
class EntryDialog : public QDialog {
 public:
  EntryDialog() {
    auto* layout = new QVBoxLayout(this);
    box = new QLineEdit("1", this);
    go = new QPushButton("&Go", this);
    layout->addWidget(box);
    layout->addWidget(go);
    CommitBox::Attach(box, [this] { return ResultOfAnswers([this] { Commit(); }); });
    connect(go, &QPushButton::clicked, this, [this] { seenAtClick << stored; });
  }
  void reject() override {
    seenAtReject << stored;
    QDialog::reject();
  }

  QLineEdit* box;
  QPushButton* go;
  QString stored = "1";
  QStringList seenAtClick, seenAtReject;
  int commits = 0;

 private:
  void Commit() {
    ++commits;
    const QString typed = box->text();
    if (typed == stored) return;
    if (typed == "-1") {
      box->setText(stored);
      Host().Message("Value refused.", "", MessageIcon::None);
      box->setFocus();
      return;
    }
    if (typed == "99" && Host().Message("Keep so large a value?", "", MessageIcon::Question, MessageButtons::YesNo) !=
                              MessageAnswer::Yes) {
      box->setText(stored);
      box->setFocus();
      return;
    }
    stored = typed;
    if (typed == "8") {
      const CommitFindings findings;
      Host().Message("The table of 8 has a warning.", "", MessageIcon::Exclamation);
    }
  }
};

void ShowTyped(EntryDialog& dialog, const char* typed) {
  dialog.show();
  dialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog, ::trovalin::test::kEventuallyMs));
  dialog.box->setFocus();
  dialog.box->selectAll();
  QTest::keyClicks(dialog.box, typed);
}

TEST(CommitBox, TheRoutineSaysWhatBecameOfTheValue) {
  ProgramHost host;
  struct Case {
    const char* typed;
    QMessageBox::StandardButton answer;  // NoButton: nothing is asked
    CommitResult result;
    const char* stored;
  };
  const Case cases[] = {
      {"5", QMessageBox::NoButton, CommitResult::Taken, "5"},
      {"-1", QMessageBox::Ok, CommitResult::Refused, "1"},
      {"99", QMessageBox::Yes, CommitResult::TakenAfterYes, "99"},
      {"99", QMessageBox::No, CommitResult::Refused, "1"},
      {"1", QMessageBox::NoButton, CommitResult::Taken, "1"},
      // A finding of what the value led to is no refusal of it.
      {"8", QMessageBox::Ok, CommitResult::Taken, "8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " " + std::to_string(c.answer));
    ModalAnswerer answer;
    EntryDialog dialog;
    ShowTyped(dialog, c.typed);
    if (c.answer != QMessageBox::NoButton) answer.AnswerMessage(c.answer);
    EXPECT_EQ(CommitBox::Of(dialog.box)->Commit(), c.result);
    EXPECT_EQ(dialog.stored, c.stored);
    EXPECT_EQ(answer.Pending(), 0);
    EXPECT_EQ(answer.texts.size(), c.answer == QMessageBox::NoButton ? 0 : 1);
  }
}

TEST(CommitBox, EnterAndLeavingCommitOnceAndOnlyNumberKeysAreTyped) {
  ProgramHost host;
  EntryDialog dialog;
  ShowTyped(dialog, "2x,5");
  // "x" is no part of a number; "," types the separator.
  EXPECT_EQ(dialog.box->text(), "2.5");
  QTest::keyClick(dialog.box, Qt::Key_Return);
  EXPECT_EQ(dialog.stored, "2.5");
  EXPECT_EQ(dialog.commits, 1);
  EXPECT_TRUE(dialog.isVisible()) << "Enter went on to the dialog";
  dialog.box->selectAll();
  QTest::keyClicks(dialog.box, "7");
  dialog.go->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(dialog.stored, "7");
  EXPECT_EQ(dialog.commits, 2);
  EXPECT_EQ(LastLeave().result, CommitResult::Taken);
}

// A message a commit shows takes the focus from the box: that is the commit
// still running, not a second one.
TEST(CommitBox, TheFocusItsMessageTakesIsNoSecondCommit) {
  ProgramHost host;
  ModalAnswerer answer;
  EntryDialog dialog;
  ShowTyped(dialog, "-1");
  answer.AnswerMessage(QMessageBox::Ok);
  const unsigned before = LastLeave().serial;
  dialog.go->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(answer.Pending(), 0);
  EXPECT_EQ(dialog.commits, 1);
  EXPECT_EQ(LastLeave().serial, before + 1);
  EXPECT_EQ(LastLeave().result, CommitResult::Refused);
  ASSERT_EVENTUALLY(dialog.box->hasFocus());
}

// A commit runs inside the handling of the input event that started it: no
// event that came after that one is handled before it returns.
TEST(CommitBox, EventsWaitWhileACommitRuns) {
  ProgramHost host;
  EntryDialog dialog;
  ShowTyped(dialog, "5");
  bool ranInside = false, ran = false, running = false;
  CommitBox::Attach(dialog.box, [&] {
    running = CommitRunning();
    QTimer::singleShot(0, &dialog, [&] { ran = true; });
    LetEventsRun();
    Host().ProcessEvents();
    Host().Busy("Computing...");
    Host().BusyEnd();
    ranInside = ran;
    return CommitResult::Taken;
  });
  EXPECT_FALSE(CommitRunning());
  CommitBox::Of(dialog.box)->Commit();
  EXPECT_TRUE(running);
  EXPECT_FALSE(ranInside) << "events ran inside the commit";
  ASSERT_EVENTUALLY(ran);
  // Outside a commit they run.
  ran = false;
  QTimer::singleShot(0, &dialog, [&] { ran = true; });
  LetEventsRun();
  EXPECT_TRUE(ran);
}

enum class Path { Escape, CloseBox, AccessKey, Click };

const char* Name(Path p) {
  switch (p) {
    case Path::Escape: return "Escape";
    case Path::CloseBox: return "the close box";
    case Path::AccessKey: return "Alt+G";
    case Path::Click: return "a click on Go";
  }
  return "";
}

void Take(Path path, EntryDialog& dialog, const ModalAnswerer& answer) {
  switch (path) {
    case Path::Escape: QTest::keyClick(dialog.box, Qt::Key_Escape); break;
    case Path::CloseBox: {
      QCloseEvent close;
      QSpontaneKeyEvent::setSpontaneous(&close);
      // As the window system sends it; the dialog's own close handling rejects it.
      QCoreApplication::sendEvent(dialog.windowHandle(), &close);
      break;
    }
    case Path::AccessKey: QTest::keyClick(dialog.box, Qt::Key_G, Qt::AltModifier); break;
    case Path::Click: {
      // As the window system sends a quick click: the press, and the release
      // after it; a message the press's commit showed had the release, which
      // went to the message's window and is lost to the button.
      const QPoint at = dialog.go->rect().center();
      const QPoint global = dialog.go->mapToGlobal(at);
      QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
      QSpontaneKeyEvent::setSpontaneous(&press);
      // Straight to the application, which gives the button the focus first
      // as with a press from the window system (sendEvent would make it the
      // program's own).
      qApp->notify(dialog.go, &press);
      if (answer.texts.isEmpty()) {
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QSpontaneKeyEvent::setSpontaneous(&release);
        qApp->notify(dialog.go, &release);
      }
      break;
    }
  }
}

// Escape and the close box (a Cancel), an access key and a click act on what
// the box shows: a refused value stops them; a value taken after Yes, or
// taken with a message of what it led to, lets them go on.
TEST(CommitBox, EveryPathStopsAtARefusalAndGoesOnAfterYes) {
  InstallCommandFocus();
  ProgramHost host;
  struct Case {
    const char* typed;
    QMessageBox::StandardButton answer;
    bool goesOn;
    const char* stored;
  };
  const Case cases[] = {
      {"5", QMessageBox::NoButton, true, "5"},
      {"-1", QMessageBox::Ok, false, "1"},
      {"99", QMessageBox::Yes, true, "99"},
      {"99", QMessageBox::No, false, "1"},
      {"8", QMessageBox::Ok, true, "8"},
  };
  // How the user answers the message: the button pressed by the keyboard
  // (Space) or clicked with the mouse; the keys and clicks of the answer are
  // no command of their own.
  enum class By { Keyboard, Mouse };
  for (const Path path : {Path::Escape, Path::CloseBox, Path::AccessKey, Path::Click})
  for (const By by : {By::Keyboard, By::Mouse})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(Name(path)) + ", typed " + c.typed + (by == By::Mouse ? ", answered by mouse" : ""));
      ModalAnswerer answer;
      EntryDialog dialog;
      ShowTyped(dialog, c.typed);
      if (c.answer != QMessageBox::NoButton) {
        answer.Act([&answer, &c, by](QWidget* w) {
          auto* box = qobject_cast<QMessageBox*>(w);
          ASSERT_NE(box, nullptr);
          answer.texts << box->text();
          QAbstractButton* b = box->button(c.answer);
          ASSERT_NE(b, nullptr);
          if (by == By::Keyboard) {
            b->setFocus();
            QTest::keyClick(b, Qt::Key_Space);
          } else {
            QTest::mouseClick(b, Qt::LeftButton);
          }
        });
      }
      Take(path, dialog, answer);
      EXPECT_EQ(answer.Pending(), 0);
      EXPECT_EQ(dialog.stored, c.stored);
      const bool go = path == Path::AccessKey || path == Path::Click;
      const QStringList& seen = go ? dialog.seenAtClick : dialog.seenAtReject;
      // After a question the click comes once the key is done with.
      if (c.goesOn) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !seen.isEmpty(); }, ::trovalin::test::kEventuallyMs));
      }
      EXPECT_EQ(seen, c.goesOn ? QStringList{c.stored} : QStringList{});
      EXPECT_EQ(dialog.isVisible(), !(c.goesOn && !go));
      EXPECT_FALSE(dialog.go->isDown()) << "Go stays drawn pressed";
      if (!c.goesOn) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.box->hasFocus(); }, ::trovalin::test::kEventuallyMs)) << "the focus left the box";
      }
      EXPECT_EQ(dialog.commits, 1);
    }
}

// The question before a shut-down after a trapped error waits for a button:
// Escape answers nothing (as No, it would throw the work away).
TEST(CommitBox, TheSaveQuestionAfterATrappedErrorWaitsForAButton) {
  ProgramHost host;
  Document().FlumeOpen = true;
  QString text;
  bool escapeClosedIt = true;
  ModalAnswerer answer;
  answer.Act([&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    text = box->text();
    QTest::keyClick(box, Qt::Key_Escape);
    QApplication::processEvents();
    escapeClosedIt = !box->isVisible();
    box->button(QMessageBox::No)->click();
  });
  PromptSaveBeforeExit();
  Document().FlumeOpen = false;
  EXPECT_EQ(answer.Pending(), 0);
  EXPECT_TRUE(text.contains("Do you want to save your work before Trovalin shuts down?")) << text.toStdString();
  EXPECT_FALSE(escapeClosedIt);
}

}  // namespace
}  // namespace trovalin
