// Random keys, access keys, shortcuts and clicks on the whole program with a
// flume open, as a user in a hurry gives them: windows open and close, menus
// drop down and close, dialogs come up and are answered; in some runs the user
// also copies and pastes, with whatever other programs left on the clipboard,
// in every window in turn. Whatever comes, the
// program must not crash (the sanitizers turn any memory fault into a
// failure) and must end in a state that still makes sense. A program of its
// own: the random user leaves the windows that keep their last choices for
// the process (the New Flume dialog, the settings) as it left them.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QAction>
#include <QClipboard>
#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <iterator>
#include <random>
#include <string>

// The death callback exists only in a sanitized build; the header alone is
// on every machine with the compiler, so ask the compiler how it builds.
#if defined(__SANITIZE_ADDRESS__)
#define TROVALIN_HAVE_SANITIZER_CALLBACK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TROVALIN_HAVE_SANITIZER_CALLBACK 1
#endif
#endif
#ifdef TROVALIN_HAVE_SANITIZER_CALLBACK
#include <sanitizer/common_interface_defs.h>
#endif

#include "model/Document.h"
#include "model/GlobalTables.h"
#include "shell/MDIForm1.h"
#include "shell/SplashForm.h"
#include "shell/Startup.h"
#include "shell/random/ProgramOnAFlume.h"
#include "support/gui/ClipboardContents.h"
#include "support/gui/Eventually.h"

using namespace trovalin;
using test::CloseWindow;
using test::OkToEveryBox;
using test::PressKey;
using test::ProgramOnAFlume;

namespace {

// A design discharge so large that the engine's computation overflows: every
// redraw of the dimensions window's water surfaces reports a trapped error.
constexpr float kDischargeTheEngineFailsOn = 1e20f;

// The keys of the user: typing, moving, the function keys, the menus' access
// keys with Alt, and the shortcuts with Ctrl.
struct KeyChoice {
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
};

const std::vector<KeyChoice>& PlainKeys() {
  static const std::vector<KeyChoice> keys = [] {
    std::vector<KeyChoice> k;
    for (int c = Qt::Key_A; c <= Qt::Key_Z; ++c) k.push_back({static_cast<Qt::Key>(c), Qt::NoModifier});
    for (int c = Qt::Key_0; c <= Qt::Key_9; ++c) k.push_back({static_cast<Qt::Key>(c), Qt::NoModifier});
    for (Qt::Key c : {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Return, Qt::Key_Return, Qt::Key_Escape, Qt::Key_Escape,
                      Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right, Qt::Key_Space, Qt::Key_Backspace,
                      Qt::Key_Delete, Qt::Key_Home, Qt::Key_End, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_F1,
                      Qt::Key_F2, Qt::Key_F4, Qt::Key_F5, Qt::Key_Comma, Qt::Key_Period, Qt::Key_Minus}) {
      k.push_back({c, Qt::NoModifier});
    }
    k.push_back({Qt::Key_Tab, Qt::ShiftModifier});
    k.push_back({Qt::Key_F3, Qt::ShiftModifier});
    return k;
  }();
  return keys;
}

const std::vector<KeyChoice>& ControlKeys() {
  static const std::vector<KeyChoice> keys = [] {
    std::vector<KeyChoice> k;
    for (Qt::Key c : {Qt::Key_A, Qt::Key_C, Qt::Key_D, Qt::Key_E, Qt::Key_F, Qt::Key_G, Qt::Key_M, Qt::Key_N,
                      Qt::Key_O, Qt::Key_P, Qt::Key_Q, Qt::Key_R, Qt::Key_S, Qt::Key_U, Qt::Key_V, Qt::Key_W,
                      Qt::Key_X, Qt::Key_Z, Qt::Key_F4, Qt::Key_F6, Qt::Key_Tab}) {
      k.push_back({c, Qt::ControlModifier});
    }
    return k;
  }();
  return keys;
}

// The dialogs of Qt itself that choose files, printers, colours and fonts
// are closed at once: random keys in them could write a file anywhere.
bool ClosedAtOnce(QWidget* w) {
  return qobject_cast<QFileDialog*>(w) != nullptr || qobject_cast<QPrintDialog*>(w) != nullptr ||
         qobject_cast<QPageSetupDialog*>(w) != nullptr || qobject_cast<QPrintPreviewDialog*>(w) != nullptr ||
         qobject_cast<QColorDialog*>(w) != nullptr || qobject_cast<QFontDialog*>(w) != nullptr;
}

// What the last events were, for the report of a failure or a crash.
std::string& CrashNote() {
  static std::string note;
  return note;
}

#ifdef TROVALIN_HAVE_SANITIZER_CALLBACK
void PrintCrashNote() { std::fprintf(stderr, "\n%s\n", CrashNote().c_str()); }
#endif

// Gives a fixed number of random events from a fixed seed. Each event is sent
// at a turn of whichever event loop runs, so that events go on inside the
// dialogs and menus the earlier ones opened, as a user's keys do; a dialog or
// menu that has taken many events without closing is closed, and so is every
// one still open at the end. A loop that waits with nothing shown ends the run.
class RandomUser : public QObject {
 public:
  // With `failingEngine`, every start sets a design discharge the engine
  // fails on, so that trapped errors come up among the user's events.
  // With `clipboard`, the user also copies and pastes (Ctrl+C, Ctrl+X,
  // Ctrl+Insert, Ctrl+V, Shift+Insert), clicks into the text boxes, finds on
  // the clipboard whatever another program left there, and opens every
  // window of the program in turn by its command.
  RandomUser(ProgramOnAFlume& program, uint32_t seed, int events, bool failingEngine, bool clipboard = false)
      : program_(program), seed_(seed), failingEngine_(failingEngine), clipboard_(clipboard), rng_(seed),
        left_(events) {}

  // Runs all events; false when the program could not be started. A user
  // who ends the program starts it again; that is done here, outside every
  // event pass of the program that ended.
  bool Run() {
#ifdef TROVALIN_HAVE_SANITIZER_CALLBACK
    __sanitizer_set_death_callback(PrintCrashNote);
#endif
    // Before the events begin and after they end nobody types: whatever box
    // the program shows then (a failure reported at start-up, a redraw that
    // was still due) is closed.
    QTimer closer;
    int closerTries = 0;
    QObject::connect(&closer, &QTimer::timeout, [&] {
      if (stepping_) return;
      QWidget* w = QApplication::activePopupWidget();
      if (w == nullptr) w = QApplication::activeModalWidget();
      if (w != nullptr && w->isVisible()) CloseWindow(w, closerTries++ % 3);
    });
    closer.start(0);
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    const QMetaObject::Connection turns =
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { LoopTurns(); });
    const QMetaObject::Connection wakes =
        QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, this, [this] { idle_ = false; });
    outermostLevel_ = QThread::currentThread()->loopLevel() + 1;
    bool started = true;
    for (bool first = true; started && (first || left_ > 0); first = false) {
      if (!first) {
        Note("restart");
      }
      started = program_.Start();
      if (!started) break;
      if (failingEngine_) Document().CurrentFlume.Qmax = kDischargeTheEngineFailsOn;
      stepping_ = true;
      Next();
      loop_.exec();
    }
    QObject::disconnect(turns);
    QObject::disconnect(wakes);
#ifdef TROVALIN_HAVE_SANITIZER_CALLBACK
    __sanitizer_set_death_callback(nullptr);
#endif
    return started;
  }
  // The seed and the last events, for a failure's message.
  std::string Note() const {
    std::string s = "seed " + std::to_string(seed_) + ", " + std::to_string(sent_) + " events sent; the last:";
    for (const std::string& e : recent_) s += "\n  " + e;
    return s;
  }

 private:
  // The next event comes when the program waits for input: at the turn of
  // one of its event loops (the main loop, a dialog's, a menu's), never in a
  // pass of events that a handler asks for while it computes or draws, where
  // the program may keep the user's input out.
  void Next() { due_ = true; }
  void LoopTurns() {
    idle_ = true;
    idleLevel_ = QThread::currentThread()->loopLevel();
    if (!due_ || !stepping_) return;
    due_ = false;
    QTimer::singleShot(0, this, [this] { Step(); });
  }
  void Finish() {
    stepping_ = false;
    loop_.quit();
  }
  // The run ends where the program can no longer be used: a loop of its own
  // that waits on a window nobody sees never ends, and a dialog or menu that
  // comes back each time it is closed leaves the user nothing else to do.
  // The test program ends there with what the user did last and the dialogs
  // that are hidden: no loop of the program's own can be left from here.
  [[noreturn]] void Stuck(const std::string& what) {
    std::string hidden;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (qobject_cast<QDialog*>(w) != nullptr && !w->isVisible()) hidden += " " + Name(w);
    }
    std::fprintf(stderr, "Random input test: %s; hidden dialogs:%s\n%s\n", what.c_str(),
                 hidden.empty() ? " none" : hidden.c_str(), Note().c_str());
#ifdef TROVALIN_HAVE_SANITIZER_CALLBACK
    __sanitizer_print_stack_trace();
#endif
    std::fflush(stderr);
    std::_Exit(1);
  }
  // Closes what the program shows; closes without an event between them
  // are counted.
  void Close(QWidget* boxed) {
    if (++closesInARow_ > kMostClosesInARow) {
      Stuck(std::to_string(kMostClosesInARow) + " closes in a row have not ended what the program shows, now " +
            Name(boxed));
    }
    Note("close " + Name(boxed));
    // Closing may bring up a box of its own (a value refused as its box
    // loses the focus), whose loop takes the next events.
    Next();
    CloseWindow(boxed, closeTries_++);
  }

  void Step() {
    if (!idle_ || QThread::currentThread()->loopLevel() != idleLevel_) {
      Next();
      return;
    }
    QWidget* modal = QApplication::activeModalWidget();
    QWidget* popup = QApplication::activePopupWidget();
    QWidget* boxed = popup != nullptr ? popup : modal;
    // A loop told to end (its dialog closed at this turn) still finishes its
    // pass; one that turns again with nothing shown waits for good.
    const int level = QThread::currentThread()->loopLevel();
    if (level > outermostLevel_ && (boxed == nullptr || !boxed->isVisible())) {
      if (++idleTurns_ > 1) {
        Stuck("an event loop (level " + std::to_string(level) + ") waits with no dialog or menu shown");
      }
      Next();
      return;
    }
    idleTurns_ = 0;
    if (boxed != watched_) {
      watched_ = boxed;
      eventsInWatched_ = 0;
      closeTries_ = 0;
    }
    if (modal != nullptr && modal->isVisible() && ClosedAtOnce(modal)) {
      Close(modal);
      return;
    }
    // Below the user's own loop only a shown dialog or menu can wait; in
    // the user's own loop every handler has returned.
    const bool tooDeep = depth_ >= kDeepest;
    // A user who copies and pastes stays longer in each window.
    const int most = clipboard_ ? kMostEventsInOneBoxWhenPasting : kMostEventsInOneBox;
    if (boxed != nullptr && (left_ <= 0 || tooDeep || eventsInWatched_ >= most)) {
      // The end, or a box that has had enough: close what is open, innermost first.
      Close(boxed);
      return;
    }
    if (boxed == nullptr && (left_ <= 0 || program_.Ended())) {
      // The end, or the user ended the program: Run starts it again.
      Finish();
      return;
    }
    closesInARow_ = 0;
    --left_;
    ++eventsInWatched_;
    Next();
    ++depth_;
    SendOne();
    --depth_;
  }

  void SendOne() {
    if (clipboard_ && ClipboardEvent()) return;
    QWindow* window = Target();
    if (window == nullptr) return;
    const int kind = Pick(100);
    if (kind < 40) {
      const KeyChoice& k = PlainKeys()[static_cast<std::size_t>(Pick(static_cast<int>(PlainKeys().size())))];
      Key(window, k.key, k.modifiers);
    } else if (kind < 58) {
      // An access key: every letter, whether or not a menu or control has it.
      Key(window, static_cast<Qt::Key>(Qt::Key_A + Pick(26)), Qt::AltModifier);
    } else if (kind < 68) {
      const KeyChoice& k = ControlKeys()[static_cast<std::size_t>(Pick(static_cast<int>(ControlKeys().size())))];
      Key(window, k.key, k.modifiers);
    } else if (kind < 71) {
      // Alt alone puts the menu bar into its keyboard mode.
      Key(window, Qt::Key_Alt, Qt::AltModifier);
    } else {
      Click(window);
    }
  }

  // An event of the clipboard runs, or false for one of every run's own.
  bool ClipboardEvent() {
    const int kind = Pick(100);
    if (kind < 10) {
      // The next window, when nothing else is open over the main window.
      MDIForm1* main = MainForm();
      if (main == nullptr || !main->isVisible() || QApplication::activeModalWidget() != nullptr ||
          QApplication::activePopupWidget() != nullptr) {
        return false;
      }
      // (Not those that may close the flume: the others open only with a flume.)
      const auto& commands = test::WindowCommands();
      while (commands[nextWindow_ % commands.size()].closesFlume) ++nextWindow_;
      const test::WindowCommand& command = commands[nextWindow_++ % commands.size()];
      Note("open " + command.name);
      main->activateWindow();
      QApplication::setActiveWindow(main);
      command.open(*main);
      return true;
    }
    if (kind < 18) {
      // Another program leaves something on the clipboard, or leaves.
      const auto& contents = test::ClipboardContents();
      const test::ClipboardContent& content = contents[static_cast<std::size_t>(Pick(static_cast<int>(contents.size())))];
      Note(std::string("the clipboard: ") + content.name);
      content.put(QClipboard::Clipboard);
      return true;
    }
    QWindow* window = Target();
    if (window == nullptr) return true;
    if (kind < 40) {
      static const KeyChoice keys[] = {{Qt::Key_C, Qt::ControlModifier},  {Qt::Key_X, Qt::ControlModifier},
                                       {Qt::Key_Insert, Qt::ControlModifier}, {Qt::Key_V, Qt::ControlModifier},
                                       {Qt::Key_V, Qt::ControlModifier},  {Qt::Key_Insert, Qt::ShiftModifier},
                                       {Qt::Key_Insert, Qt::ShiftModifier}};
      const KeyChoice& k = keys[Pick(static_cast<int>(std::size(keys)))];
      Key(window, k.key, k.modifiers);
      return true;
    }
    if (kind < 58) {
      ClickATextBox(window);
      return true;
    }
    return false;
  }

  // A click into one of the window's text boxes that take typing.
  void ClickATextBox(QWindow* window) {
    QWidget* top = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->windowHandle() == window) top = w;
    }
    if (top == nullptr) return;
    // The line edits, and the plain and rich text boxes (by their
    // viewports), each kind as likely as the others.
    std::vector<QWidget*> kinds[2];
    for (QWidget* w : top->findChildren<QWidget*>()) {
      if (!w->isVisible() || !w->isEnabled()) continue;
      if (auto* line = qobject_cast<QLineEdit*>(w); line != nullptr && !line->isReadOnly()) kinds[0].push_back(line);
      if (auto* plain = qobject_cast<QPlainTextEdit*>(w); plain != nullptr && !plain->isReadOnly()) {
        kinds[1].push_back(plain->viewport());
      }
      if (auto* rich = qobject_cast<QTextEdit*>(w); rich != nullptr && !rich->isReadOnly()) {
        kinds[1].push_back(rich->viewport());
      }
    }
    std::vector<QWidget*>& boxes = kinds[0].empty() ? kinds[1] : kinds[1].empty() ? kinds[0] : kinds[Pick(2)];
    if (boxes.empty()) return;
    QWidget* box = boxes[static_cast<std::size_t>(Pick(static_cast<int>(boxes.size())))];
    const QPoint at = box->mapTo(top, box->rect().center());
    Note(Name(window) + " click into " + Name(box->parentWidget()) + " " + Name(box));
    const QPointF global = window->mapToGlobal(QPointF(at));
    QPointer<QWindow> w(window);
    clock_ += 1000;
    qt_handleMouseEvent(w, at, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, Qt::NoModifier, clock_);
    if (w == nullptr) return;
    clock_ += 10;
    qt_handleMouseEvent(w, at, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, Qt::NoModifier, clock_);
  }

  // Where the user's input goes: the open menu, else the modal dialog, else
  // the active window. Now and then the user turns to another of the
  // program's windows, most often the main window.
  QWindow* Target() {
    if (QWidget* popup = QApplication::activePopupWidget()) return popup->windowHandle();
    if (QWidget* modal = QApplication::activeModalWidget()) {
      return modal->isVisible() ? modal->windowHandle() : nullptr;
    }
    std::vector<QWidget*> windows;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (UserWindow(w)) windows.push_back(w);
    }
    if (windows.empty()) return nullptr;
    QWidget* active = QApplication::activeWindow();
    QWidget* target = UserWindow(active) ? active : nullptr;
    MDIForm1* main = MainForm();
    const int turn = Pick(12);
    if (target == nullptr || turn == 0) target = main != nullptr && UserWindow(main) ? main : windows.front();
    if (turn == 1) target = windows[static_cast<std::size_t>(Pick(static_cast<int>(windows.size())))];
    if (target != active) {
      Note("activate " + Name(target));
      target->activateWindow();
      QApplication::setActiveWindow(target);
    }
    return target->windowHandle();
  }

  // A window the user works in: shown, framed, not a tip or a status line.
  static bool UserWindow(QWidget* w) {
    if (w == nullptr || !w->isWindow() || !w->isVisible() || w->windowHandle() == nullptr) return false;
    if (w->windowFlags().testFlag(Qt::FramelessWindowHint)) return false;
    const Qt::WindowType type = w->windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Tool;
  }

  // Keys and clicks go in as the window system gives them (shortcuts first),
  // without the event pass that QTest adds after each: the program's own
  // event loops take them, as they take a user's.
  void Key(QWindow* window, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    Note(Name(window) + " key " + QKeySequence(QKeyCombination(modifiers, key)).toString().toStdString());
    QString text;
    if ((modifiers & (Qt::ControlModifier | Qt::AltModifier)) == 0) {
      if (key >= Qt::Key_A && key <= Qt::Key_Z) text = QChar('a' + (key - Qt::Key_A));
      else if ((key >= Qt::Key_0 && key <= Qt::Key_9) || key == Qt::Key_Space || key == Qt::Key_Comma ||
               key == Qt::Key_Period || key == Qt::Key_Minus) text = QChar(static_cast<char16_t>(key));
      else if (key == Qt::Key_Return) text = "\r";
      else if (key == Qt::Key_Tab) text = "\t";
      else if (key == Qt::Key_Escape) text = QChar(27);
      else if (key == Qt::Key_Backspace) text = QChar(8);
    }
    QPointer<QWindow> w(window);
    qt_handleKeyEvent(window, QEvent::KeyPress, key, modifiers, text);
    if (w != nullptr) qt_handleKeyEvent(w, QEvent::KeyRelease, key, key == Qt::Key_Alt ? Qt::NoModifier : modifiers, text);
  }

  void Click(QWindow* window) {
    const QSize size = window->size();
    if (size.isEmpty()) return;
    QPoint at(Pick(size.width()), Pick(size.height()));
    // A third of the clicks on the main window go to its menu bar, where the
    // menus and the maximized window's buttons are.
    MDIForm1* main = MainForm();
    if (main != nullptr && window == main->windowHandle() && Pick(3) == 0) {
      const QRect bar(main->menuBar()->mapTo(main, QPoint(0, 0)), main->menuBar()->size());
      at = bar.topLeft() + QPoint(Pick(std::max(1, bar.width())), Pick(std::max(1, bar.height())));
    }
    const int how = Pick(10);
    const Qt::MouseButton button = how < 8 ? Qt::LeftButton : Qt::RightButton;
    Note(Name(window) + (how == 9 ? " double-click " : button == Qt::LeftButton ? " click " : " right-click ") +
         std::to_string(at.x()) + "," + std::to_string(at.y()));
    const QPointF global = window->mapToGlobal(QPointF(at));
    QPointer<QWindow> w(window);
    for (int i = 0; i < (how == 9 ? 2 : 1) && w != nullptr; ++i) {
      // A double click's second press follows the first at once; separate
      // clicks lie further apart than a double click's interval.
      clock_ += i == 0 ? 1000 : 10;
      qt_handleMouseEvent(w, at, global, button, button, QEvent::MouseButtonPress, Qt::NoModifier, clock_);
      if (w == nullptr) break;
      clock_ += 10;
      qt_handleMouseEvent(w, at, global, Qt::NoButton, button, QEvent::MouseButtonRelease, Qt::NoModifier, clock_);
    }
  }

  int Pick(int n) { return static_cast<int>(std::uniform_int_distribution<int>(0, n - 1)(rng_)); }

  static std::string Name(QObject* o) {
    if (o == nullptr) return "-";
    const QString name = o->objectName();
    return std::string(o->metaObject()->className()) + (name.isEmpty() ? "" : " " + name.toStdString());
  }

  void Note(const std::string& what) {
    ++sent_;
    recent_.push_back(std::to_string(sent_) + ": " + what);
    if (recent_.size() > 12) recent_.pop_front();
    CrashNote() = "Random input test: " + Note();
  }

  static constexpr int kMostEventsInOneBox = 12;
  static constexpr int kMostEventsInOneBoxWhenPasting = 30;
  // Far more than the boxes that closing the deepest stack of them can bring.
  static constexpr int kMostClosesInARow = 200;
  // Events given while the program handles earlier ones, one inside another.
  static constexpr int kDeepest = 6;

  ProgramOnAFlume& program_;
  uint32_t seed_;
  bool failingEngine_;
  bool clipboard_;
  std::size_t nextWindow_ = 0;  // the window the next open command opens
  std::mt19937 rng_;
  int left_;
  int sent_ = 0;
  int depth_ = 0;
  int outermostLevel_ = 1;  // the level of the user's own loop
  int idleTurns_ = 0;  // turns of a loop inside it with nothing shown
  int closesInARow_ = 0;
  bool stepping_ = false;  // the events are being given
  bool due_ = false;  // the next event waits for a loop's turn
  bool idle_ = false;  // a loop has turned and passes its events
  int idleLevel_ = 0;  // the loop that turned
  QPointer<QWidget> watched_;
  int eventsInWatched_ = 0;
  int closeTries_ = 0;
  int clock_ = 0;  // the events' time stamps, in milliseconds
  std::deque<std::string> recent_;
  QEventLoop loop_;
};

// What must hold whatever the user did: the program is up again after the
// boxes closed, the flume's menus are shown exactly while a flume is open,
// and every entry of the menu bar is a live menu.
void ExpectASaneMainWindow(const std::string& note) {
  MDIForm1* main = MainForm();
  ASSERT_NE(main, nullptr) << note;
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << note;
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << note;
  for (const char* name : {"mnuDefine", "mnuDesign", "mnuReports"}) {
    QAction* a = main->Item(name);
    ASSERT_NE(a, nullptr) << name;
    EXPECT_EQ(a->isVisible(), Document().FlumeOpen) << name << "; " << note;
  }
  for (QAction* a : main->menuBar()->actions()) {
    ASSERT_NE(a->menu(), nullptr) << a->objectName().toStdString() << "; " << note;
    EXPECT_EQ(a->menu()->menuAction(), a) << note;
  }
}

// One random user's run: fixed seeds, so that a failure comes back the same;
// the seed and the last events are printed with it (and, under the
// sanitizers, with a crash). Together the runs take about a minute and a half.
struct RandomRun {
  uint32_t seed;
  int events;
  bool failingEngine;
  bool clipboard = false;  // copies, pastes and every window in turn
};

class RandomInput : public ::testing::TestWithParam<RandomRun> {};

TEST_P(RandomInput, KeysAccessKeysShortcutsAndClicksNeverCrashTheProgram) {
  const RandomRun& run = GetParam();
  ProgramOnAFlume program;
  RandomUser user(program, run.seed, run.events, run.failingEngine, run.clipboard);
  ASSERT_TRUE(user.Run()) << "the program did not start; seed " << run.seed;
  ExpectASaneMainWindow(user.Note());
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomInput,
                         ::testing::Values(RandomRun{46, 1200, false}, RandomRun{1216, 4000, false},
                                           RandomRun{20261216, 4000, true}, RandomRun{4646, 4000, true},
                                           RandomRun{7, 4000, false}, RandomRun{8080, 4000, true},
                                           RandomRun{1984, 4000, false}, RandomRun{31, 4000, true},
                                           RandomRun{1217, 3000, false, true}, RandomRun{5150, 3000, true, true}),
                         [](const ::testing::TestParamInfo<RandomRun>& info) {
                           return "Seed" + std::to_string(info.param.seed) +
                                  (info.param.failingEngine ? "WithTheEngineFailing" : "") +
                                  (info.param.clipboard ? "CopyingAndPastingInEveryWindow" : "");
                         });

// The sequence of the recorded crash: a value typed into a box of the
// maximized dimensions window, and a menu opened by its access key. Qt takes
// the focus from the box while it opens the menu; a commit of the box then
// reported the engine's failure in a box of its own, whose event loop closed
// the menu that Qt was still opening, and Qt's menu bar went on with the
// menu it no longer had. Now the menu opens; the value is committed (and
// the failure told) when the focus really leaves the box, and the menus
// work on.
TEST(MenuAccessKeys, AMenuOpensOverADimensionsBoxWhoseCommitReportsAFailure) {
  ProgramOnAFlume program;
  MDIForm1* main = program.StartInFront();
  ASSERT_NE(main, nullptr);
  QWindow* window = main->windowHandle();
  // A design discharge the engine fails on, so that every redraw of the
  // profile's water surfaces reports a trapped error.
  Document().CurrentFlume.Qmax = kDischargeTheEngineFailsOn;
  auto* box = main->findChild<QLineEdit*>("BPTxt_1");
  ASSERT_NE(box, nullptr);
  box->setFocus(Qt::MouseFocusReason);
  ASSERT_TRUE(box->hasFocus());
  box->setText(box->text() == "0.5" ? "0.6" : "0.5");
  QMenu* design = main->findChild<QMenu*>("mnuDesign");
  ASSERT_NE(design, nullptr);
  {
    OkToEveryBox answers;
    PressKey(window, Qt::Key_D, Qt::AltModifier);
    ASSERT_EVENTUALLY(QApplication::activeModalWidget() == nullptr);
    for (const QString& t : answers.texts) EXPECT_TRUE(t.contains("QtoH")) << t.toStdString();
    if (QApplication::activePopupWidget() != nullptr) PressKey(window, Qt::Key_Escape, Qt::NoModifier);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  }
  // The menu bar works on: the menu opens by its key and closes again.
  {
    OkToEveryBox answers;
    main->activateWindow();
    QApplication::setActiveWindow(main);
    PressKey(window, Qt::Key_D, Qt::AltModifier);
    ASSERT_EVENTUALLY(QApplication::activePopupWidget() == design);
    PressKey(design->windowHandle(), Qt::Key_Escape, Qt::NoModifier);
    ASSERT_EVENTUALLY(!design->isVisible());
    EXPECT_TRUE(answers.texts.isEmpty()) << answers.texts.join("\n").toStdString();
  }
  EXPECT_TRUE(main->isVisible());
  ExpectASaneMainWindow("after the access keys");
}

}  // namespace
