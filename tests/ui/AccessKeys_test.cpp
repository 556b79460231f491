// A button's access key acts on what the focused box shows: the box commits
// on losing the focus, exactly as before a click with the mouse, and a commit
// that refuses its value stops the click.
#include "ui/AccessKeys.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "support/gui/ModalAnswerer.h"
#include "ui/FormHelpers.h"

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
  InstallAccessKeyFocus();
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

}  // namespace
}  // namespace trovalin
