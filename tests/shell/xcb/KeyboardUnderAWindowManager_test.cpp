// The keyboard after a question, on a real X display under openbox, played
// as the user plays it: real keys, real clicks and the window manager's
// close box. Once the question is answered, the window beneath is the X
// server's focus and Qt's active window, its control has the focus, and the
// next key typed goes there. The window system and the window manager race
// over the focus as a modal window closes, and a loss showed once in a few
// tries, so every sequence is tried many times over.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <initializer_list>
#include <vector>

#include "shell/MDIForm1.h"
#include "shell/xcb/FlumeOnTheDisplay.h"
#include "shell/xcb/XServerFacts.h"
#include "support/gui/Eventually.h"
#include "support/gui/ModalAnswerer.h"
#include "support/gui/SavedFlumeInProgram.h"
#include "support/gui/WindowManagerDisplay.h"

namespace trovalin {
namespace {

using test::ModalAnswerer;
using test::SavedFlumeInProgram;
using test::XServerFacts;

// Key syms of the keys typed.
constexpr uint32_t kEscape = 0xff1b, kReturn = 0xff0d, kTab = 0xff09, kControl = 0xffe3, kAlt = 0xffe9;
constexpr int kTries = 24;

bool Eventually(const std::function<bool()>& condition) {
  return QTest::qWaitFor(condition, ::trovalin::test::kEventuallyMs);
}

QString NameOf(const QWidget* w) {
  if (w == nullptr) return "none";
  return w->objectName().isEmpty() ? QString(w->metaObject()->className()) : w->objectName();
}

// Where the keyboard is, as Qt and the X server see it.
QString KeyboardNow(const XServerFacts& x, const QWidget* window) {
  return QString("active window %1, focus %2, X focus %3 (the window %4)")
      .arg(NameOf(QApplication::activeWindow()), NameOf(QApplication::focusWidget()))
      .arg(x.InputFocus())
      .arg(window != nullptr ? XServerFacts::IdOf(window) : 0);
}

// Counts the events of a kind (for a key press, of one key) that reach a
// control.
class Arriving : public QObject {
 public:
  Arriving(QWidget* control, QEvent::Type type, int key = 0) : control_(control), type_(type), key_(key) {
    control->installEventFilter(this);
  }
  ~Arriving() override {
    if (control_ != nullptr) control_->removeEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == type_ && (type_ != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() == key_))
      ++count;
    return false;
  }
  int count = 0;

 private:
  QPointer<QWidget> control_;
  QEvent::Type type_;
  int key_;
};

// The keyboard is back in `control` of `window`: the X server's input focus
// and Qt's active window are the window, the focus is the control, and a key
// typed on the keyboard arrives there. "" when so, else what is wrong.
QString KeyboardBackIn(XServerFacts& x, QWidget* window, QWidget* control) {
  if (!Eventually([&] {
        return QApplication::activeWindow() == window && QApplication::focusWidget() == control &&
               x.InputFocus() == XServerFacts::IdOf(window);
      })) {
    return "the keyboard is not back in " + NameOf(control) + ": " + KeyboardNow(x, window);
  }
  Arriving keys(control, QEvent::KeyPress, Qt::Key_7);
  x.Type({'7'});
  if (!Eventually([&] { return keys.count > 0; })) return "the key typed went nowhere: " + KeyboardNow(x, window);
  return {};
}

// The modal window is up with the keyboard, the window manager done with it.
bool UpWithTheKeyboard(XServerFacts& x, QWidget* w) {
  return QTest::qWaitForWindowActive(w, ::trovalin::test::kEventuallyMs) && x.WindowManagerCaughtUp() &&
         Eventually([&] { return x.InputFocus() == XServerFacts::IdOf(w); });
}

// Puts the focus into the box as a click does and types `text` over its
// whole text on the keyboard. "" when the box then holds it, else what went
// wrong.
QString TypeOnTheKeyboard(XServerFacts& x, QLineEdit* box, const QString& text) {
  box->setFocus(Qt::MouseFocusReason);
  // The box selects its whole text once more after taking the focus.
  QApplication::processEvents();
  box->selectAll();
  for (QChar c : text) x.Type({c.unicode()});
  if (!Eventually([&] { return box->text() == text; })) {
    return "typed " + text + ", the box holds " + box->text() + ": " + KeyboardNow(x, box->window());
  }
  return {};
}

// One of the user's sequences: a modal window opened from the dimensions
// window, a value changed in it and a question brought up, the question
// answered on the keyboard; the keyboard must then be back where it was
// before the question.
struct Sequence {
  const char* name;
  // Where the user is before the window opens: the control that has the
  // keyboard back when the window closed with the question.
  std::function<QWidget*(SavedFlumeInProgram&)> start;
  // Opens the modal window as the user does.
  std::function<void(SavedFlumeInProgram&, XServerFacts&)> open;
  // In the window up with the keyboard: changes a value and brings up the
  // question. Returns the control the keyboard goes back to when the window
  // stays after the question, else null.
  std::function<QWidget*(QDialog*, XServerFacts&)> provoke;
  const char* question;
  std::vector<uint32_t> answer;  // the keys that answer it
};

TEST(KeyboardUnderAWindowManager, TheKeyboardComesBackAfterEveryQuestion) {
  if (!test::HereOnTheWindowManagersDisplay()) return;
  test::FlumeOnTheDisplay on;
  ASSERT_TRUE(on.Ready());
  XServerFacts& x = on.x;
  SavedFlumeInProgram& program = on.program;

  // The section editor on its close box, a value changed, No to keeping it.
  auto editSection = [](QDialog* d, XServerFacts& x) -> QWidget* {
    auto* width = d->findChild<QLineEdit*>("SecDimTxt_0");
    EXPECT_TRUE(width != nullptr && Eventually([&] { return width->hasFocus(); })) << "no Bottom Width box";
    if (width == nullptr) return nullptr;
    // The box selects its whole text as it takes the focus; one digit typed
    // over it is a new value.
    EXPECT_TRUE(Eventually([&] { return width->selectedText() == width->text() && x.WindowManagerCaughtUp(); }));
    const char digit = width->text() == "2" ? '3' : '2';
    x.Type({static_cast<uint32_t>(digit)});
    EXPECT_TRUE(Eventually([&] { return width->text() == QString(QChar(digit)); })) << width->text().toStdString();
    x.AskToClose(XServerFacts::IdOf(d));
    return nullptr;
  };
  // Where the user works in the dimensions window: the Sill Height box.
  auto inSillHeight = [](SavedFlumeInProgram& p) -> QWidget* {
    p.SillHeightBox()->setFocus(Qt::MouseFocusReason);
    return p.SillHeightBox();
  };
  const std::vector<Sequence> sequences = {
      // The property dialog by Ctrl+F, a roughness typed, Tab, Escape, Yes to
      // abandoning it.
      {"the property dialog's Escape", inSillHeight, [](SavedFlumeInProgram&, XServerFacts& x) { x.Type({kControl, 'f'}); },
       [](QDialog* d, XServerFacts& x) -> QWidget* {
         auto* rough = d->findChild<QLineEdit*>("Text1_1");
         EXPECT_TRUE(rough != nullptr && Eventually([&] { return rough->isVisible(); })) << "no Roughness Height box";
         if (rough == nullptr) return nullptr;
         EXPECT_EQ(TypeOnTheKeyboard(x, rough, "0.0003").toStdString(), "");
         x.Type({kTab});
         x.Type({kEscape});
         return nullptr;
       },
       "Abandon changes?", {'y'}},
      {"the Edit Approach Section button",
       [](SavedFlumeInProgram& p) -> QWidget* {
         p.Dims()->findChild<QTabWidget*>("SectionsTab")->setCurrentIndex(0);
         return p.Dims()->findChild<QPushButton*>("CmdEditSection_0");
       },
       [](SavedFlumeInProgram& p, XServerFacts& x) {
         auto* edit = p.Dims()->findChild<QPushButton*>("CmdEditSection_0");
         x.Click(edit->mapToGlobal(edit->rect().center()));
       },
       editSection, "Keep modifications?", {'n'}},
      {"the menu command, from the Sill Height box",
       [inSillHeight](SavedFlumeInProgram& p) -> QWidget* {
         p.Dims()->findChild<QTabWidget*>("SectionsTab")->setCurrentIndex(0);
         return inSillHeight(p);
       },
       [](SavedFlumeInProgram& p, XServerFacts&) { p.Main().Item("mnuPopupEditSection")->trigger(); }, editSection,
       "Keep modifications?", {'n'}},
      // The Equation window, a head too high typed into Maximum, Escape: the
      // message, OK, and the keyboard is back in Maximum.
      {"the Equation window's Maximum", inSillHeight,
       [](SavedFlumeInProgram&, XServerFacts& x) { x.Type({kControl, 'q'}); },
       [](QDialog* d, XServerFacts& x) -> QWidget* {
         auto* byHead = d->findChild<QRadioButton*>("RangeTypeOption_0");
         auto* max = d->findChild<QLineEdit*>("EqRangeTxt_1");
         EXPECT_TRUE(byHead != nullptr && max != nullptr) << "no range of heads";
         if (byHead == nullptr || max == nullptr) return nullptr;
         // Alt+H picks the range of heads, Alt+X goes to Maximum, which
         // selects its whole text; the 5 typed over it.
         Arriving into(max, QEvent::FocusIn);
         x.Type({kAlt, 'h'});
         x.Type({kAlt, 'x'});
         EXPECT_TRUE(Eventually([&] {
           return into.count > 0 && byHead->isChecked() && max->hasFocus() && !max->text().isEmpty() &&
                  max->selectedText() == max->text();
         })) << "Maximum " << max->text().toStdString() << ", " << KeyboardNow(x, d).toStdString();
         x.Type({'5'});
         EXPECT_TRUE(Eventually([&] { return max->text() == "5"; })) << max->text().toStdString();
         x.Type({kEscape});
         return max;
       },
       "exceeds the upstream channel depth", {kReturn}},
  };

  for (const Sequence& s : sequences) {
    const int failedBefore = testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
    for (int tryNumber = 1; tryNumber <= kTries; ++tryNumber) {
      SCOPED_TRACE(testing::Message() << s.name << ", try " << tryNumber);
      // The user clicks back into the main window where a fault left the
      // keyboard nowhere, and tries the next sequence.
      if (QApplication::activeWindow() != &program.Main()) program.Main().activateWindow();
      QWidget* before = s.start(program);
      ASSERT_NE(before, nullptr);
      ASSERT_TRUE(Eventually([&] {
        return QApplication::activeWindow() == &program.Main() && x.InputFocus() == XServerFacts::IdOf(&program.Main());
      })) << KeyboardNow(x, &program.Main()).toStdString();
      before->setFocus(Qt::MouseFocusReason);
      ASSERT_TRUE(x.WindowManagerCaughtUp());

      ModalAnswerer answer;
      bool driven = false, seen = false, stays = false, staysExpected = false;
      QString question;
      QString inWindow;  // what is wrong with the keyboard in a window that stays
      answer.Act([&](QWidget* w) {
        auto* d = qobject_cast<QDialog*>(w);
        QTimer::singleShot(0, w, [&, d] {
          driven = true;
          if (d == nullptr || !UpWithTheKeyboard(x, d)) {
            ADD_FAILURE() << "the window did not come up with the keyboard: " << KeyboardNow(x, d).toStdString();
            if (d != nullptr) d->reject();
            return;
          }
          answer.Act([&](QWidget* q) {
            auto* box = qobject_cast<QMessageBox*>(q);
            seen = true;
            question = box != nullptr ? box->text() : NameOf(q);
            if (box == nullptr) return;
            QTimer::singleShot(0, box, [&, box] {
              EXPECT_TRUE(UpWithTheKeyboard(x, box)) << "the question has not the keyboard";
              for (uint32_t key : s.answer) x.Type({key});
            });
          });
          QWidget* inside = s.provoke(d, x);
          EXPECT_TRUE(Eventually([&] { return seen; })) << "no question";
          EXPECT_TRUE(Eventually([&] {
            QWidget* modal = QApplication::activeModalWidget();
            return modal == nullptr || modal == d;
          })) << "the question stayed";
          staysExpected = inside != nullptr;
          if (inside == nullptr) return;
          stays = d->isVisible();
          if (stays) inWindow = KeyboardBackIn(x, d, inside);
          d->reject();
        });
      });
      s.open(program, x);
      ASSERT_TRUE(Eventually([&] { return driven && QApplication::activeModalWidget() == nullptr; }))
          << "no window came, or it stayed";
      EXPECT_TRUE(question.contains(s.question)) << "not the question: " << question.toStdString();
      if (staysExpected) {
        EXPECT_TRUE(stays) << "the window closed after the message";
        EXPECT_EQ(inWindow.toStdString(), "");
      } else {
        EXPECT_EQ(KeyboardBackIn(x, &program.Main(), before).toStdString(), "");
      }
      // One loss is told once: the sequence's next tries would start from it.
      if (testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() > failedBefore) break;
    }
  }
}

}  // namespace
}  // namespace trovalin
