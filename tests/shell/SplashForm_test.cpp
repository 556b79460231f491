#include "shell/SplashForm.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <utility>
#include <vector>

#include "model/AppState.h"
#include "model/Installation.h"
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
    // A clock of the test's own: each reading is 1/16 s after the one before,
    // however fast the machine runs, and says whether the window was up then.
    now = 1000;
    readings.clear();
    SplashForm::SetClock([this] {
      now += kStep;
      readings.push_back({now, f != nullptr && f->isVisible()});
      return now;
    });
  }
  void TearDown() override {
    if (f->isVisible()) {
      f->SplashLoadTime -= 3;
      f->close();
    }
    AboutMode = false;
    SplashForm::SetClock(nullptr);
  }
  // A fresh start-up splash, loaded `secondsAgo` before now.
  void ShowFreshSplash(double secondsAgo = 0) {
    f->ShowSplash();
    f->SplashLoadTime = now - secondsAgo;
    readings.clear();
  }
  static constexpr double kStep = 1.0 / 16;  // exact in binary
  double now = 0;
  std::vector<std::pair<double, bool>> readings;  // (time, window up)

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
  const double loaded = f->SplashLoadTime;
  f->CloseSplash();
  EXPECT_FALSE(f->isVisible());
  // It stayed up until its clock passed three seconds after loading, and no longer.
  ASSERT_FALSE(readings.empty());
  for (const auto& [t, up] : readings) EXPECT_TRUE(up) << t - loaded;
  EXPECT_GT(readings.back().first, loaded + 3);
  EXPECT_LE(readings.back().first, loaded + 3 + kStep);
  // Long enough up: at once.
  ShowFreshSplash(5.0);
  f->CloseSplash();
  EXPECT_LE(readings.size(), 1u);
  EXPECT_FALSE(f->isVisible());
}

// A load time read from one clock means nothing on the next: a splash loaded
// on a clock that stands at 1000 s closes at once on a clock that stands at
// 0 s (a machine just started), rather than waiting until that one passes 1003 s.
TEST_F(SplashFormTest, ReplacingTheClockLeavesNoLoadTimeBehind) {
  ShowFreshSplash();
  int readingsAfter = 0;
  SplashForm::SetClock([&] {
    ++readingsAfter;
    return readingsAfter < 50 ? 0.0 : 1e9;  // a close that waits on 1003 s waits out the 50
  });
  f->CloseSplash();
  EXPECT_FALSE(f->isVisible());
  EXPECT_LE(readingsAfter, 2);
}

TEST_F(SplashFormTest, AKeyOrAClickClosesTheSplashAtOnce) {
  for (int how = 0; how < 3; ++how) {
    ShowFreshSplash();
    if (how == 0) QTest::keyClick(f, Qt::Key_A);
    if (how == 1) QTest::keyClick(f->VersionLabel, Qt::Key_Space);  // the window sees keys first
    if (how == 2) QTest::mouseClick(f, Qt::LeftButton, {}, QPoint(5, f->height() / 2));
    EXPECT_LE(readings.size(), 1u) << how;  // closed without waiting out its three seconds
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
  std::size_t readingsAtEsc = 0;
  answerer.Act([&](QWidget*) {
    readingsAtEsc = readings.size();
    QTest::keyClick(f, Qt::Key_Escape);
  });
  f->ShowAbout();
  EXPECT_LE(readings.size(), readingsAtEsc + 2);  // OK's close, without waiting out three seconds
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
