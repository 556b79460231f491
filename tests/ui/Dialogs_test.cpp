#include "ui/Dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QTimer>

#include "support/gui/HiddenDialogWatch.h"

namespace trovalin {
namespace {

// A dialog closed while it is still being shown (its show handling lets
// events run, and one of them closes it) makes RunModal return at once, with
// the result its closing gave, and modal only as long as it was up.
class ClosedAsItShows : public QDialog {
 protected:
  void showEvent(QShowEvent* e) override {
    QDialog::showEvent(e);
    if (closed_) return;
    closed_ = true;
    QTimer::singleShot(0, this, [this] { done(7); });
    QCoreApplication::processEvents();
  }

 private:
  bool closed_ = false;
};

TEST(RunModal, ADialogClosedWhileItIsShownReturnsWithoutWaiting) {
  ClosedAsItShows dialog;
  int result = -1;
  bool waited = true;
  QEventLoop program;
  QTimer::singleShot(0, [&] {
    test::HiddenDialogWatch watch([&] { return &dialog; });
    result = RunModal(dialog);
    waited = watch.Waited();
    program.quit();
  });
  program.exec();
  EXPECT_FALSE(waited) << "a loop waited on the hidden dialog";
  EXPECT_EQ(result, 7);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_FALSE(dialog.testAttribute(Qt::WA_ShowModal));
}

// A dialog that stays up is modal while it waits and gives its answer.
TEST(RunModal, ADialogThatStaysUpWaitsModalForItsAnswer) {
  QDialog dialog;
  bool modalWhileUp = false;
  QTimer::singleShot(0, &dialog, [&] {
    modalWhileUp = QApplication::activeModalWidget() == &dialog;
    dialog.done(3);
  });
  EXPECT_EQ(RunModal(dialog), 3);
  EXPECT_TRUE(modalWhileUp);
  EXPECT_FALSE(dialog.testAttribute(Qt::WA_ShowModal));
}

}  // namespace
}  // namespace trovalin
