// A button's access key acts on what the focused box shows: the box commits
// on losing the focus, exactly as before a click with the mouse, and a commit
// that refuses its value stops the click.
#include "ui/AccessKeys.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QToolButton>
#include <QtTest/qtestspontaneevent.h>
#include <QEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "support/gui/ModalAnswerer.h"
#include "ui/EntryBoxes.h"

namespace trovalin {
namespace {

// How the box's commit treats a value other than "bad".
enum class Refusal { None, Message, KeepFocus };

// A box that stores its text on leaving, as the windows' entry boxes do, and
// a button that records what was stored when it was clicked.
class EntryDialog : public QDialog {
 public:
  explicit EntryDialog(Refusal refusal) : refusal_(refusal) {
    auto* layout = new QVBoxLayout(this);
    box = new QLineEdit("1", this);
    go = new QPushButton("&Go", this);
    layout->addWidget(box);
    layout->addWidget(go);
    box->installEventFilter(this);
    connect(go, &QPushButton::clicked, this, [this] { seenAtClick << stored; });
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == box && FocusLeavesBox(event)) Commit();
    return QDialog::eventFilter(watched, event);
  }

  QLineEdit* box;
  QPushButton* go;
  QString stored = "1";
  QStringList seenAtClick;
  int commits = 0;

 private:
  void Commit() {
    ++commits;
    if (box->text() != "bad") {
      stored = box->text();
      return;
    }
    box->setText(stored);
    if (refusal_ == Refusal::Message) QMessageBox::information(this, "Trovalin", "Value refused.");
    if (refusal_ == Refusal::KeepFocus) box->setFocus();
  }
  Refusal refusal_;
};

struct Case {
  const char* name;
  Refusal refusal;
  const char* typed;
  QStringList seenAtClick;  // what the click saw stored; empty: no click
  int messages;
};

TEST(AccessKeys, CommitTheFocusedBoxBeforeTheClick) {
  InstallCommandFocus();
  const Case cases[] = {
      {"accepted", Refusal::None, "5", {"5"}, 0},
      {"refused with a message", Refusal::Message, "bad", {}, 1},
      {"refused, the focus kept in the box", Refusal::KeepFocus, "bad", {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ModalAnswerer answerer;
    EntryDialog dialog(c.refusal);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    dialog.box->setFocus();
    dialog.box->selectAll();
    QTest::keyClicks(dialog.box, c.typed);
    if (c.messages > 0) answerer.AnswerMessage(QMessageBox::Ok);
    QTest::keyClick(dialog.box, Qt::Key_G, Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_EQ(dialog.commits, 1);
    EXPECT_EQ(dialog.seenAtClick, c.seenAtClick);
    EXPECT_EQ(answerer.texts.size(), c.messages);
    EXPECT_EQ(answerer.Pending(), 0);
    // Where the mouse would have left the focus: on the button it clicked, or
    // in the box that refused.
    EXPECT_EQ(dialog.focusWidget(), c.refusal == Refusal::KeepFocus ? static_cast<QWidget*>(dialog.box)
                                                                    : static_cast<QWidget*>(dialog.go));
  }
}


// How the box of a window commits: on losing the focus, as most boxes do, or
// on its editingFinished signal, which Qt sends on popup focus-out too.
enum class CommitOn { FocusOut, EditingFinished };

// A main window with what runs a command without taking the focus: a menu
// item (File, Save, Ctrl+S), a toolbar button, a picture's pop-up menu, and
// the window's close box. Every command records the value stored when it ran.
class CommandWindow : public QMainWindow {
 public:
  CommandWindow(CommitOn on, Refusal refusal) : refusal_(refusal) {
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    tool = new QToolButton(central);
    tool->setText("Save");
    tool->setFocusPolicy(Qt::NoFocus);
    box = new QLineEdit("1", central);
    picture = new QLabel("picture", central);
    picture->setMinimumSize(100, 60);
    layout->addWidget(tool);
    layout->addWidget(box);
    layout->addWidget(picture);
    setCentralWidget(central);
    file = menuBar()->addMenu("&File");
    save = file->addAction("&Save", this, [this] { Run("menu"); });
    save->setShortcut(QKeySequence("Ctrl+S"));
    popup = new QMenu(this);
    popupSave = popup->addAction("&Save", this, [this] { Run("pop-up"); });
    connect(tool, &QToolButton::clicked, this, [this] { Run("toolbar"); });
    picture->installEventFilter(this);
    if (on == CommitOn::FocusOut) {
      box->installEventFilter(this);
    } else {
      connect(box, &QLineEdit::editingFinished, this, [this] { Commit(); });
    }
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == box && FocusLeavesBox(event)) Commit();
    if (watched == picture && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
      popup->popup(picture->mapToGlobal(QPoint(10, 10)));
      return true;
    }
    return QMainWindow::eventFilter(watched, event);
  }
  void closeEvent(QCloseEvent* event) override {
    Run("close");
    QMainWindow::closeEvent(event);
  }

  QLineEdit* box;
  QToolButton* tool;
  QLabel* picture;
  QMenu* file;
  QMenu* popup;
  QAction* save;
  QAction* popupSave;
  QString stored = "1";
  QStringList seen;  // "command=stored value"
  // A menu was open while the commit's message was up.
  bool menuUnderMessage = false;

 private:
  void Run(const char* command) { seen << QString("%1=%2").arg(command, stored); }
  void Commit() {
    if (box->text() != "bad") {
      stored = box->text();
      return;
    }
    box->setText(stored);
    if (refusal_ == Refusal::Message) {
      if (QApplication::activePopupWidget() != nullptr) menuUnderMessage = true;
      QMessageBox::information(this, "Trovalin", "Value refused.");
    }
    if (refusal_ == Refusal::KeepFocus || refusal_ == Refusal::Message) box->setFocus();
  }
  Refusal refusal_;
};

// Clicks the menu's item once the menu has come up; a menu that did not come
// up has been stopped.
void ClickItemOf(QMenu* menu, QAction* item) {
  QApplication::processEvents();
  if (!menu->isVisible()) return;
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
}

// The close box, as the window system sends it.
void CloseBox(QWidget* window) {
  QCloseEvent close;
  QSpontaneKeyEvent::setSpontaneous(&close);
  QCoreApplication::sendEvent(window->windowHandle(), &close);
}

struct CommandPath {
  const char* name;
  const char* command;
  std::function<void(CommandWindow&)> run;
};

TEST(CommandFocus, EveryCommandCommitsTheFocusedBoxFirstAndARefusalStopsIt) {
  InstallCommandFocus();
  const CommandPath paths[] = {
      {"menu item clicked", "menu",
       [](CommandWindow& w) {
         QTest::mouseClick(w.menuBar(), Qt::LeftButton, {}, w.menuBar()->actionGeometry(w.file->menuAction()).center());
         ClickItemOf(w.file, w.save);
       }},
      {"menu by its keys", "menu",
       [](CommandWindow& w) {
         QTest::keyClick(w.box, Qt::Key_F, Qt::AltModifier);
         QApplication::processEvents();
         if (w.file->isVisible()) QTest::keyClick(w.file, Qt::Key_S);
       }},
      {"shortcut key", "menu", [](CommandWindow& w) { QTest::keyClick(w.box, Qt::Key_S, Qt::ControlModifier); }},
      {"toolbar button", "toolbar", [](CommandWindow& w) { QTest::mouseClick(w.tool, Qt::LeftButton); }},
      {"pop-up menu", "pop-up",
       [](CommandWindow& w) {
         QTest::mouseClick(w.picture, Qt::RightButton);
         ClickItemOf(w.popup, w.popupSave);
       }},
      {"close box", "close", [](CommandWindow& w) { CloseBox(&w); }},
  };
  for (const CommitOn on : {CommitOn::FocusOut, CommitOn::EditingFinished}) {
    for (const Refusal refusal : {Refusal::None, Refusal::Message, Refusal::KeepFocus}) {
      for (const CommandPath& path : paths) {
        SCOPED_TRACE(testing::Message() << path.name << (on == CommitOn::FocusOut ? ", on focus-out" : ", on editingFinished")
                                        << ", refusal " << static_cast<int>(refusal));
        test::ModalAnswerer answerer;
        CommandWindow w(on, refusal);
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        w.box->setFocus();
        w.box->selectAll();
        const bool refused = refusal != Refusal::None;
        QTest::keyClicks(w.box, refused ? "bad" : "5");
        if (refusal == Refusal::Message) answerer.AnswerMessage(QMessageBox::Ok);
        path.run(w);
        QApplication::processEvents();
        EXPECT_EQ(w.seen, refused ? QStringList() : QStringList{QString(path.command) + "=5"});
        EXPECT_EQ(answerer.texts.size(), refusal == Refusal::Message ? 1 : 0);
        EXPECT_EQ(answerer.Pending(), 0);
        EXPECT_FALSE(w.menuUnderMessage) << "a menu opened under the message";
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a menu opened after a refused commit";
        if (QWidget* open = QApplication::activePopupWidget()) open->close();
        // The window stays, with the focus in the box, unless it has closed.
        EXPECT_EQ(w.isVisible(), refused || path.command != QString("close"));
        if (w.isVisible()) {
          EXPECT_EQ(w.focusWidget(), w.box);
        }
      }
    }
  }
}

}  // namespace
}  // namespace trovalin
