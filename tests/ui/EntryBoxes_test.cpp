#include "support/gui/Eventually.h"
#include "ui/EntryBoxes.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include "model/GlobalTables.h"

namespace trovalin {
namespace {

TEST(SelectAllText, SelectsTextBoxesOnly) {
  QWidget w;
  auto* edit = new QLineEdit("0.350", &w);
  auto* other = new QLineEdit("x", &w);
  auto* button = new QPushButton("&OK", &w);
  other->move(0, 40);
  button->move(0, 80);
  w.show();
  SelectAllText(edit);
  EXPECT_EQ(edit->selectedText(), "0.350");
  SelectAllText(button);  // nothing to select, nothing breaks
  EXPECT_EQ(button->text(), "&OK");

  SelectAllTextOnFocus(other);
  // Focus goes only to an active window; on a busy machine activation can lag.
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w, ::trovalin::test::kEventuallyMs));
  edit->setFocus();
  QTest::mouseClick(other, Qt::LeftButton, {}, QPoint(2, 5));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !other->selectedText().isEmpty(); }));
  EXPECT_EQ(other->selectedText(), "x");
}

// A number box as every window makes one: its key presses pass the filter.
class NumberBoxFilter : public QObject {
 public:
  NumberBoxFilter(QLineEdit* box, bool minus) : QObject(box), box_(box), minus_(minus) {
    box->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    return watched == box_ && event->type() == QEvent::KeyPress &&
           FilterNumberBoxKey(box_, static_cast<QKeyEvent*>(event), minus_);
  }

 private:
  QLineEdit* box_;
  bool minus_;
};

TEST(FilterNumberBoxKey, EitherSeparatorTypesTheDecimalSeparatorAndStrayKeysBeep) {
  int beeps = 0;
  SetRefusedKeySound([&beeps] { ++beeps; });
  struct Case {
    const char* typed;
    const char* shown;  // with "." standing for the locale's separator
    int beeps;
    bool minus = true;
  };
  const Case cases[] = {
      {"1,5", "1.5", 0},     {"1.5", "1.5", 0},   {"-2,25", "-2.25", 0}, {"+.5", "+.5", 0},
      {"1e9", "19", 1},      {"1 000", "1000", 1}, {"7%", "7", 1},       {"3m", "3", 1},
      {"1,5ft", "1.5", 2},   {"-4", "4", 1, false}, {"+4", "+4", 0, false},
  };
  for (char separator : {'.', ','}) {
    InitGlobalTables(separator);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "separator " << separator << ", typed " << c.typed);
      QLineEdit box;
      new NumberBoxFilter(&box, c.minus);
      beeps = 0;
      QTest::keyClicks(&box, c.typed);
      QString shown = c.shown;
      shown.replace('.', QChar(separator));
      EXPECT_EQ(box.text(), shown);
      EXPECT_EQ(beeps, c.beeps);
    }
  }
  // Editing and command keys are the box's own: nothing refused, nothing beeps.
  InitGlobalTables('.');
  QLineEdit box;
  new NumberBoxFilter(&box, true);
  beeps = 0;
  QTest::keyClicks(&box, "123");
  QTest::keyClick(&box, Qt::Key_Backspace);
  QTest::keyClick(&box, Qt::Key_Left);
  QTest::keyClick(&box, Qt::Key_Delete);
  EXPECT_EQ(box.text(), "1");
  QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(box.selectedText(), "1");
  EXPECT_EQ(beeps, 0);
  // A key held with Alt that no access key took is typing, filtered as the
  // key alone: a letter is refused, never typed into the number.
  struct AltCase {
    char typed;
    const char* shown;
    int beeps;
  };
  const AltCase altCases[] = {{'k', "1", 1}, {'x', "1", 1}, {',', "1.", 0}};
  for (const AltCase& c : altCases) {
    SCOPED_TRACE(testing::Message() << "Alt+" << c.typed);
    box.setText("1");
    beeps = 0;
    QTest::keyClick(&box, c.typed, Qt::AltModifier);
    EXPECT_EQ(box.text(), c.shown);
    EXPECT_EQ(beeps, c.beeps);
  }
  box.setText("1");
  beeps = 0;
  // A locked box is left to itself.
  box.setReadOnly(true);
  QTest::keyClicks(&box, "x,");
  EXPECT_EQ(box.text(), "1");
  EXPECT_EQ(beeps, 0);
  SetRefusedKeySound(nullptr);
}

}  // namespace
}  // namespace trovalin
