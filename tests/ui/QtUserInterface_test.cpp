/*
 * Tests drive QtUserInterface through real Qt dialogs and widgets. A test::ModalAnswerer is armed
 * with Act before the call that opens a modal box, and its lambda inspects and answers the box
 * while the call waits, so the call can return. Message boxes are checked for icon, buttons,
 * default, title and the answer they give back, including what Escape and the close box do. Other
 * tests cover the input box, the busy hourglass with the status button and its count pacing, and
 * the status window.
 */
#include "ui/QtUserInterface.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <string>

#include "ui/BusyPointer.h"
#include "ui/StatusForm.h"
#include "support/gui/ModalAnswerer.h"

namespace trovalin {
namespace {

// Each case maps the program's 1-based default-button number to Qt's default button: 3 on
// YesNoCancel picks Cancel. An out-of-range 9 on RetryCancel falls back to Retry, the first
// button. An empty title is shown as "Trovalin".
TEST(QtUserInterface, MessagesShowTheirTextTitleIconButtonsAndDefault) {
  struct Case {
    MessageIcon icon;
    MessageButtons buttons;
    int defaultButton;
    std::string title;
    QMessageBox::Icon qtIcon;
    QMessageBox::StandardButtons qtButtons;
    QMessageBox::StandardButton qtDefault;
    QMessageBox::StandardButton click;
    MessageAnswer answer;
    QString shownTitle;
  };
  const Case cases[] = {
      {MessageIcon::Information, MessageButtons::Ok, 1, "", QMessageBox::Information, QMessageBox::Ok,
       QMessageBox::Ok, QMessageBox::Ok, MessageAnswer::Ok, "Trovalin"},
      {MessageIcon::Question, MessageButtons::YesNo, 2, "Save", QMessageBox::Question,
       QMessageBox::Yes | QMessageBox::No, QMessageBox::No, QMessageBox::Yes, MessageAnswer::Yes, "Save"},
      {MessageIcon::Exclamation, MessageButtons::YesNoCancel, 3, "", QMessageBox::Warning,
       QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel, QMessageBox::No,
       MessageAnswer::No, "Trovalin"},
      {MessageIcon::Critical, MessageButtons::OkCancel, 1, "Trovalin error", QMessageBox::Critical,
       QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok, QMessageBox::Cancel, MessageAnswer::Cancel,
       "Trovalin error"},
      {MessageIcon::None, MessageButtons::RetryCancel, 9, "", QMessageBox::NoIcon,
       QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Retry, QMessageBox::Retry, MessageAnswer::Retry,
       "Trovalin"},
      {MessageIcon::None, MessageButtons::AbortRetryIgnore, 3, "", QMessageBox::NoIcon,
       QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore, QMessageBox::Ignore, QMessageBox::Ignore,
       MessageAnswer::Ignore, "Trovalin"},
  };
  QtUserInterface ui;
  for (const Case& c : cases) {
    test::ModalAnswerer answerer;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton def = QMessageBox::NoButton;
    // The lambda runs while Message is blocked in the box, records what the box shows, then clicks
    // c.click, and that click is what lets Message return.
    answerer.Act([&](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      ASSERT_NE(box, nullptr);
      icon = box->icon();
      buttons = box->standardButtons();
      def = box->standardButton(box->defaultButton());
      box->button(c.click)->click();
    });
    EXPECT_EQ(ui.Message("Some text", c.title, c.icon, c.buttons, c.defaultButton), c.answer);
    // A fresh answerer per case means exactly one box should have been seen, and the ASSERT keeps
    // the [0] reads below in range.
    ASSERT_EQ(answerer.texts.size(), 1);
    EXPECT_EQ(answerer.texts[0], "Some text");
    EXPECT_EQ(answerer.titles[0], c.shownTitle);
    EXPECT_EQ(icon, c.qtIcon);
    EXPECT_EQ(buttons, c.qtButtons);
    EXPECT_EQ(def, c.qtDefault);
  }
}

// Escape and the close box cancel a question that has Cancel among its
// answers; one without (Yes/No, Abort/Retry/Ignore) waits for a button, since
// taking either for "No" would throw away the changes a save question is about.
TEST(QtUserInterface, OnlyAQuestionWithCancelIsAnsweredByEscapeOrTheCloseBox) {
  struct Case {
    MessageButtons buttons;
    bool dismissed;  // by Escape and by the close box
    QMessageBox::StandardButton click;
    MessageAnswer answer;
  };
  const Case cases[] = {
      {MessageButtons::YesNo, false, QMessageBox::Yes, MessageAnswer::Yes},
      {MessageButtons::AbortRetryIgnore, false, QMessageBox::Retry, MessageAnswer::Retry},
      {MessageButtons::YesNoCancel, true, QMessageBox::NoButton, MessageAnswer::Cancel},
      {MessageButtons::OkCancel, true, QMessageBox::NoButton, MessageAnswer::Cancel},
  };
  QtUserInterface ui;
  for (const Case& c : cases) {
    // Every case runs twice, once dismissed by Escape and once by the close box, and both must
    // behave alike.
    for (bool byEscape : {true, false}) {
      SCOPED_TRACE(std::string(byEscape ? "Escape, buttons " : "close box, buttons ") +
                   std::to_string(static_cast<int>(c.buttons)));
      test::ModalAnswerer answerer;
      bool stayed = false;
      answerer.Act([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        if (byEscape) {
          // As typed: the key goes to the focused button and on to the box.
          QWidget* focused = box->focusWidget() != nullptr ? box->focusWidget() : box;
          QTest::keyClick(focused, Qt::Key_Escape);
        } else {
          box->close();
        }
        // Lets the key or close event take effect before visibility tells whether the box refused
        // to go.
        QApplication::processEvents();
        stayed = box->isVisible();
        // Only a box that stayed open is clicked, so NoButton in the dismissed cases is never
        // used.
        if (stayed) box->button(c.click)->click();
      });
      const MessageAnswer answer = ui.Message("Save /home/a/x.flm?", "", MessageIcon::Question, c.buttons, 1);
      EXPECT_EQ(stayed, !c.dismissed);
      EXPECT_EQ(answer, c.answer);
    }
  }
}

// The description a new flume proposes is long: the box shows all of it.
TEST(QtUserInterface, InputBoxShowsTheWholeProposedText) {
  QtUserInterface ui;
  const std::string proposed = "Default flume: rectangular canal, 0.75 m wide, stationary crest";
  test::ModalAnswerer answerer;
  test::ModalAnswerer::InputSeen shown;
  int needed = 0;
  answerer.Act([&](QWidget* w) {
    auto* edit = w->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    // The width the proposed text needs is measured with the line edit's own font, so the check
    // holds at any font size.
    needed = edit->fontMetrics().horizontalAdvance(QString::fromStdString(proposed));
    shown.editWidth = edit->width();
    test::SaveScreenshot(w, "DescriptionInput");
    qobject_cast<QDialog*>(w)->accept();
  });
  // Accepting without typing must return the proposed text unchanged.
  EXPECT_EQ(ui.InputBox("Enter a description for this flume", "", proposed), std::optional<std::string>(proposed));
  EXPECT_GT(shown.editWidth, needed);
}

TEST(QtUserInterface, InputBoxGivesTheTypedTextOrNothingOnCancel) {
  QtUserInterface ui;
  test::ModalAnswerer answerer;
  QString proposed, title, prompt;
  answerer.Act([&](QWidget* w) {
    auto* d = qobject_cast<QInputDialog*>(w);
    ASSERT_NE(d, nullptr);
    proposed = d->textValue();
    title = d->windowTitle();
    prompt = d->labelText();
    auto* edit = d->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    // Selecting everything first makes the typed text replace the proposed one instead of being
    // inserted into it.
    edit->selectAll();
    QTest::keyClicks(edit, "Bo Ek");
    QTest::keyClick(edit, Qt::Key_Return);
  });
  EXPECT_EQ(ui.InputBox("Enter user name", "", "unknown"), std::optional<std::string>("Bo Ek"));
  EXPECT_EQ(proposed, "unknown");
  EXPECT_EQ(title, "Trovalin");
  EXPECT_EQ(prompt, "Enter user name");

  // The same answerer is re-armed: a rejected box yields nullopt, not the proposed text.
  answerer.Act([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
  EXPECT_EQ(ui.InputBox("Enter user name", "", "unknown"), std::nullopt);
}

TEST(QtUserInterface, BusyShowsTheStatusButtonAndTheHourglass) {
  QWidget window;
  window.resize(300, 200);
  auto* button = new QPushButton("idle", &window);
  button->setObjectName("StatusButton");
  button->hide();
  auto* other = new QPushButton("other", &window);
  window.show();
  QtUserInterface ui;

  // With no status button set, Busy only pushes the wait cursor, and BusyEnd must pop it so none
  // is left.
  ui.Busy("Computing...");  // no button yet: the hourglass alone
  EXPECT_TRUE(BusyPointerShown());
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  ui.BusyEnd();
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  ui.SetStatusButton(button);
  ui.Busy("Printing...");
  EXPECT_TRUE(button->isVisible());
  EXPECT_EQ(button->text(), "Printing...");
  // The button must be raised, which puts it last among its parent's children and so painted above
  // the other controls.
  EXPECT_EQ(window.children().last(), button);  // in front of the other controls
  // A second Busy before BusyEnd only changes the caption, and the single BusyEnd that follows
  // must clear the cursor completely.
  ui.Busy("Copying...");                       // a new caption, still one hourglass
  EXPECT_EQ(button->text(), "Copying...");
  ui.BusyEnd();
  EXPECT_FALSE(button->isVisible());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  (void)other;
}

// A count is paced on one clock only: a host that showed "1 of 9" at 1000 s
// on a test's clock shows the next count at once when the clock is replaced by
// one at 0 s (a machine just started), then paces the counts on that clock.
TEST(QtUserInterface, ReplacingTheClockLeavesNoPacingBehind) {
  QWidget window;
  auto* button = new QPushButton(&window);
  window.show();
  QtUserInterface ui;
  ui.SetStatusButton(button);
  // SetClock is static and affects every instance, so the test restores the real clock with
  // nullptr before finishing.
  QtUserInterface::SetClock([] { return 1000.0; });
  ui.Busy("Computing...1 of 9");
  QtUserInterface::SetClock([] { return 0.0; });
  // The new clock's 0 s lies before the 1000 s of the earlier count, and this count is still shown
  // at once.
  ui.Busy("Computing...2 of 9");
  EXPECT_EQ(button->text().toStdString(), "Computing...2 of 9");
  // Another count at 0 s on the same clock comes too soon and leaves the caption as it was.
  ui.Busy("Computing...3 of 9");  // the same instant on the same clock: too soon
  EXPECT_EQ(button->text().toStdString(), "Computing...2 of 9");
  QtUserInterface::SetClock(nullptr);
  ui.BusyEnd();
}

TEST(QtUserInterface, StatusMessagesGoToTheStatusWindow) {
  QtUserInterface ui;
  // The spy counts Timer1 timeouts: StatusModal is expected to block until the timer fires once,
  // 0.3 s giving a 300 ms interval, and then hide the window.
  QSignalSpy ranOut(StatusForm::Instance()->Timer1, &QTimer::timeout);
  ui.StatusModal("Flume Saved", 0.3);
  EXPECT_EQ(ranOut.count(), 1);  // waited until its time ran out
  EXPECT_EQ(StatusForm::Instance()->Timer1->interval(), 300);
  EXPECT_FALSE(StatusForm::Instance()->isVisible());
  // Status, unlike StatusModal, returns with the window still shown, and HideStatus is what takes
  // it down.
  ui.Status("Loading flume", 5);
  EXPECT_TRUE(StatusForm::Instance()->isVisible());
  EXPECT_EQ(StatusForm::Instance()->StatusLabel->text(), "Loading flume");
  ui.HideStatus();
  EXPECT_FALSE(StatusForm::Instance()->isVisible());
}

}  // namespace
}  // namespace trovalin
