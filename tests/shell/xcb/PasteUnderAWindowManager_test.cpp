// Pastes on a real X display under openbox, with the real keyboard and mouse
// (XTEST), into the Equation window's comment of the program started on a
// flume, while the X clipboard offers nothing: nobody has copied anything
// yet, or the program that copied has gone. Qt hands a text box data with no
// format at all then.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <cstring>
#include <string>

#include "support/gui/Eventually.h"
#include "shell/MDIForm1.h"
#include "shell/random/ProgramOnAFlume.h"
#include "shell/xcb/XServerFacts.h"
#include "support/gui/WindowManagerDisplay.h"

namespace trovalin {
namespace {

using test::ProgramOnAFlume;
using test::XServerFacts;

// Key syms of the keys typed.
constexpr uint32_t kControl = 0xffe3, kShift = 0xffe1, kInsert = 0xff63;

// Another program takes the clipboard and the selection and ends: its window,
// and with it what it owned, goes with its connection.
bool ClaimTheClipboardAndLeave() {
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c) != 0) {
    xcb_disconnect(c);
    return false;
  }
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const xcb_window_t w = xcb_generate_id(c);
  xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                    XCB_COPY_FROM_PARENT, 0, nullptr);
  bool owned = true;
  for (const char* name : {"CLIPBOARD", "PRIMARY"}) {
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    if (atom == nullptr) return false;
    xcb_set_selection_owner(c, w, atom->atom, XCB_CURRENT_TIME);
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr);
    owned = owned && owner != nullptr && owner->owner == w;
    std::free(owner);
    std::free(atom);
  }
  xcb_disconnect(c);
  return owned;
}

bool OffersNothing(QClipboard::Mode mode) {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData(mode);
  return data == nullptr || data->formats().isEmpty();
}

struct Case {
  const char* name;
  bool ownerGone;  // else nothing has been copied since the display started
  const char* way;
};

TEST(PasteUnderAWindowManager, TheEquationWindowsCommentTakesAPasteOfAClipboardThatOffersNothing) {
  if (!test::HereOnTheWindowManagersDisplay(QSize(800, 600))) return;
  const Case cases[] = {{"nothing copied", false, "Ctrl+V"},
                        {"the owner gone", true, "Ctrl+V"},
                        {"the owner gone", true, "Shift+Insert"},
                        {"the owner gone", true, "the middle button"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ", " + c.way);
    XServerFacts x;
    ASSERT_TRUE(x.Connected());
    if (c.ownerGone) {
      ASSERT_TRUE(ClaimTheClipboardAndLeave());
    }
    ProgramOnAFlume program;
    ASSERT_TRUE(program.Start());
    QPointer<MDIForm1> main = MainForm();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main, ::trovalin::test::kEventuallyMs));
    ASSERT_TRUE(x.WindowManagerCaughtUp());
    ASSERT_TRUE(QTest::qWaitFor([&] { return x.InputFocus() == main->winId(); }, ::trovalin::test::kEventuallyMs));
    ASSERT_TRUE(QTest::qWaitFor([] { return OffersNothing(QClipboard::Clipboard); }, ::trovalin::test::kEventuallyMs));
    EXPECT_TRUE(OffersNothing(QClipboard::Selection));

    // In the Equation window (its own event loop): a click into the comment,
    // the paste, and a letter typed after it, which shows once the paste is done.
    enum Stage { kOpening, kFocusing, kPasted, kDone } stage = kOpening;
    QPointer<QPlainTextEdit> comment;
    QString before, after;
    bool busy = false;
    QTimer steps;
    QObject::connect(&steps, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (busy || modal == nullptr || !modal->isVisible()) return;
      busy = true;
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        box->button(QMessageBox::Ok) != nullptr ? box->button(QMessageBox::Ok)->click() : box->reject();
      } else if (stage == kOpening && QApplication::activeWindow() == modal && x.WindowManagerCaughtUp()) {
        comment = modal->findChild<QPlainTextEdit*>("EquationComment");
        if (comment != nullptr) {
          before = comment->toPlainText();
          x.Click(comment->viewport()->mapToGlobal(comment->viewport()->rect().center()));
          stage = kFocusing;
        }
      } else if (stage == kFocusing && comment != nullptr && comment->hasFocus()) {
        const QPoint center = comment->viewport()->mapToGlobal(comment->viewport()->rect().center());
        if (std::string(c.way) == "Ctrl+V") x.Type({kControl, 'v'});
        else if (std::string(c.way) == "Shift+Insert") x.Type({kShift, kInsert});
        else x.Click(center, 2);
        x.Type({'x'});
        stage = kPasted;
      } else if (stage == kPasted && comment != nullptr && comment->toPlainText().count('x') > before.count('x')) {
        after = comment->toPlainText();
        stage = kDone;
        test::CloseWindow(modal);
      }
      busy = false;
    });
    steps.start(20);
    x.Type({kControl, 'q'});
    EXPECT_TRUE(QTest::qWaitFor([&] { return stage == kDone && QApplication::activeModalWidget() == nullptr; }, ::trovalin::test::kEventuallyMs))
        << "stage " << stage;
    steps.stop();
    // Only the letter typed after the paste came in.
    EXPECT_EQ(after.size(), before.size() + 1) << "\"" << before.toStdString() << "\" became \"" << after.toStdString()
                                               << "\"";
  }
}

}  // namespace
}  // namespace trovalin
