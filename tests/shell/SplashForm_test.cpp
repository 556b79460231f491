#include "shell/SplashForm.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "model/AppState.h"
#include "model/Installation.h"
#include "platform/Stopwatch.h"
#include "support/gui/ModalAnswerer.h"

namespace trovalin {
namespace {

class SplashFormTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    App().VersionCaption = "Trovalin32 - Version 1.06.0006 ";
    SetDefaultInstallationConfig();
  }
  void SetUp() override {
    opened.clear();
    SplashForm::SetUrlOpener([this](const QUrl& u) { opened << u.toString(); });
    f = SplashForm::Instance();
  }
  void TearDown() override {
    if (f->isVisible()) {
      f->SplashLoadTime -= 3;
      f->close();
    }
    AboutMode = false;
  }
  // A fresh start-up splash, loaded `secondsAgo` before now.
  void ShowFreshSplash(double secondsAgo = 0) {
    f->ShowSplash();
    f->SplashLoadTime = MonotonicSeconds() - secondsAgo;
  }

  SplashForm* f = nullptr;
  QStringList opened;
};

TEST_F(SplashFormTest, TheSplashShowsTheProgramAndTheHint) {
  ShowFreshSplash();
  EXPECT_EQ(f->windowTitle(), "About Trovalin");
  EXPECT_EQ(f->TitleLabel->text(), "Trovalin");
  const QFont t = f->TitleLabel->font();
  EXPECT_TRUE(t.bold() && t.italic() && t.underline());
  EXPECT_DOUBLE_EQ(t.pointSizeF(), 19.5);
  EXPECT_EQ(f->VersionLabel->text(), "Trovalin32 - Version 1.06.0006 ");
  EXPECT_EQ(f->ExplanationLabel[0]->text(),
            "Software for the design and calibration of long-throated flumes and broad-crested weirs");
  EXPECT_TRUE(f->HowToBeginLbl->isVisible());
  EXPECT_EQ(f->HowToBeginLbl->text(), "Select a command from the File menu or the toolbar to begin.");
  EXPECT_FALSE(f->CmdOK->isVisible());
  EXPECT_FALSE(f->DetailsButton->isVisible());
  for (QLabel* a : f->AuthorsLabel) EXPECT_TRUE(a->font().bold());
  EXPECT_EQ(f->WebLbl[0]->text(), "trovalin.example.org");
  EXPECT_EQ(f->VeskLabel[0]->text(), "Vesk Institute for");
  EXPECT_FALSE(f->FlumeImage->pixmap().isNull());
  // Every control lies inside the window.
  for (QWidget* w : f->findChildren<QWidget*>()) {
    if (w->parentWidget() == f && w->isVisible()) {
      EXPECT_TRUE(f->rect().contains(w->geometry())) << w->objectName().toStdString();
    }
  }
  test::SaveScreenshot(f, "SplashForm");
}

TEST_F(SplashFormTest, ACommandClosesTheSplashOnlyAfterThreeSeconds) {
  ShowFreshSplash(1.0);  // up for one second already
  QElapsedTimer clock;
  clock.start();
  f->CloseSplash();
  EXPECT_GE(clock.elapsed(), 1900);
  EXPECT_LT(clock.elapsed(), 2800);
  EXPECT_FALSE(f->isVisible());
  // Long enough up: at once.
  ShowFreshSplash(5.0);
  clock.restart();
  f->CloseSplash();
  EXPECT_LT(clock.elapsed(), 300);
  EXPECT_FALSE(f->isVisible());
}

TEST_F(SplashFormTest, AKeyOrAClickClosesTheSplashAtOnce) {
  for (int how = 0; how < 3; ++how) {
    ShowFreshSplash();
    QElapsedTimer clock;
    clock.start();
    if (how == 0) QTest::keyClick(f, Qt::Key_A);
    if (how == 1) QTest::keyClick(f->VersionLabel, Qt::Key_Space);  // the window sees keys first
    if (how == 2) QTest::mouseClick(f, Qt::LeftButton, {}, QPoint(5, f->height() / 2));
    EXPECT_LT(clock.elapsed(), 500) << how;
    EXPECT_FALSE(f->isVisible()) << how;
  }
}

TEST_F(SplashFormTest, AboutWhileTheSplashIsUpBecomesTheModalAboutBox) {
  ShowFreshSplash();
  test::ModalAnswerer answerer;
  bool okShown = false, detailsShown = false, hintShown = true, wasModal = false;
  QString detailsTitle, detailsText;
  answerer.Act([&](QWidget* w) {
    ASSERT_EQ(w, f);
    wasModal = f->isModal();
    okShown = f->CmdOK->isVisible();
    detailsShown = f->DetailsButton->isVisible();
    hintShown = f->HowToBeginLbl->isVisible();
    test::SaveScreenshot(f, "AboutBox");
    QTimer::singleShot(0, f->DetailsButton, &QPushButton::click);
  });
  answerer.Act([&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    detailsTitle = box->windowTitle();
    detailsText = box->text();
    EXPECT_EQ(box->icon(), QMessageBox::Information);
    box->button(QMessageBox::Ok)->click();
  });
  answerer.Act([&](QWidget* w) {
    ASSERT_EQ(w, f);
    QTest::keyClick(f, Qt::Key_A);  // other keys do nothing in the about box
    EXPECT_TRUE(f->isVisible());
    QTest::keyClick(f->CmdOK, Qt::Key_Return);
  });
  f->ShowAbout();
  EXPECT_EQ(answerer.Pending(), 0);
  EXPECT_TRUE(wasModal);
  EXPECT_TRUE(okShown);
  EXPECT_TRUE(detailsShown);
  EXPECT_FALSE(hintShown);
  EXPECT_FALSE(f->isVisible());
  EXPECT_FALSE(AboutMode);
  EXPECT_EQ(detailsTitle, "About Trovalin");
  const QString rule(72, '-');
  EXPECT_EQ(detailsText, "Trovalin32 - Version 1.06.0006 \n" + rule +
                             "\nTo report problems or make suggestions\nfor improvement, contact:\n\n"
                             "the Trovalin support desk\nsupport@trovalin.example.org\n\n"
                             "The latest version of Trovalin is available at:\n"
                             "https://trovalin.example.org/download/\n" +
                             rule);
}

TEST_F(SplashFormTest, EscClosesTheAboutBoxThroughOk) {
  test::ModalAnswerer answerer;
  answerer.Act([&](QWidget*) { QTest::keyClick(f, Qt::Key_Escape); });
  QElapsedTimer clock;
  clock.start();
  f->ShowAbout();
  EXPECT_LT(clock.elapsed(), 1500);
  EXPECT_FALSE(f->isVisible());
  EXPECT_FALSE(AboutMode);
}

TEST_F(SplashFormTest, LinkBoxesTurnBlueUnderTheMouseAndOpenTheirAddress) {
  ShowFreshSplash();
  QLineEdit* link = f->WebLbl[2];
  const QColor normal = f->palette().color(QPalette::WindowText);
  QTest::mouseMove(link, QPoint(10, 5));
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(link, &enter);
  EXPECT_EQ(link->palette().color(QPalette::Text), QColor(0, 0, 255));
  QTest::mouseMove(f->FlumeImage, QPoint(20, 20));
  QEvent enterImage(QEvent::Enter);
  QApplication::sendEvent(f->FlumeImage, &enterImage);
  EXPECT_EQ(link->palette().color(QPalette::Text), normal);

  QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(10, 5));
  EXPECT_EQ(opened, QStringList{"https://qir.example.org/"});
  EXPECT_EQ(link->selectedText(), link->text());
  EXPECT_TRUE(f->isVisible());  // a click on a link does not close the window
}

}  // namespace
}  // namespace trovalin
