#include "ui/WindowPlacement.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
#include <cmath>

namespace trovalin {
namespace {

QRect Screen() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// The ratios of a normal window on this screen, worked out from the screen
// size alone (design screen 9600 x 7200 twips, 15 twips to a pixel).
void ExpectedRatios(bool enlarge, double& x, double& y) {
  x = Screen().width() * 15.0 / 9600;
  y = Screen().height() * 15.0 / 7200;
  if (x > 1 && y > 1) {
    if (!enlarge) {
      x = y = 1;
    } else {
      x = (x - 1) / 2 + 1;
      y = (y - 1) / 2 + 1;
    }
  }
}

struct TestForm {
  QWidget form;
  QLabel* label;
  QLineEdit* edit;
  QPushButton* button;
  QComboBox* combo;
  QGroupBox* frame;
  QLabel* inFrame;
  QWidget* laidOut;
  QLabel* inLayout;
  QTabWidget* tabs;
  QPushButton* onTab;

  TestForm() {
    form.setObjectName("TestForm");
    label = new QLabel("Label", &form);
    label->setObjectName("Label1");
    edit = new QLineEdit(&form);
    edit->setObjectName("Text1");
    button = new QPushButton("&OK", &form);
    button->setObjectName("CmdOK");
    combo = new QComboBox(&form);
    combo->setObjectName("Combo1");
    frame = new QGroupBox("Frame", &form);
    frame->setObjectName("Frame1");
    inFrame = new QLabel("In frame", frame);
    inFrame->setObjectName("Label2");
    laidOut = new QWidget(&form);
    laidOut->setObjectName("Panel");
    auto* layout = new QVBoxLayout(laidOut);
    inLayout = new QLabel("laid out", laidOut);
    inLayout->setObjectName("Label3");
    layout->addWidget(inLayout);
    tabs = new QTabWidget(&form);
    tabs->setObjectName("SSTab1");
    auto* page = new QWidget;
    page->setObjectName("Page0");
    tabs->addTab(page, "One");
    onTab = new QPushButton("On tab", page);
    onTab->setObjectName("CmdOnTab");

    QFont f = form.font();
    f.setPointSizeF(8.25);
    form.setFont(f);
    form.move(30, 45);
    PlaceInTwips(&form, 450, 675, 6000, 4500);
    PlaceInTwips(label, 300, 300, 1500, 255);
    PlaceInTwips(edit, 300, 750, 1500, 1200);
    PlaceInTwips(button, 4200, 3600, 1200, 405);
    PlaceInTwips(combo, 2100, 300, 1800, 315);
    PlaceInTwips(frame, 300, 2100, 3000, 1500);
    PlaceInTwips(inFrame, 150, 300, 1500, 255);
    PlaceInTwips(laidOut, 3600, 1200, 2100, 900);
    PlaceInTwips(tabs, 3600, 2250, 2100, 1200);
    PlaceInTwips(onTab, 150, 150, 900, 300);
  }
};

TEST(FitFormToScreen, WindowAndControlsFollowTheScreenByKind) {
  for (bool enlarge : {false, true}) {
    TestForm t;
    double x = 0, y = 0;
    ExpectedRatios(enlarge, x, y);
    const QRect label0 = t.label->geometry(), button0 = t.button->geometry(), combo0 = t.combo->geometry();
    const QRect edit0 = t.edit->geometry(), inFrame0 = t.inFrame->geometry(), onTab0 = t.onTab->geometry();
    const QRect panel0 = t.laidOut->geometry();

    FitFormToScreen(&t.form, 0, 9600, 7200, 6000, 4500, enlarge, true);
    SCOPED_TRACE(enlarge ? "enlarge" : "keep size");
    const bool fit = !(x == 1 && y == 1);
    const double f = fit ? x : 1;

    EXPECT_NEAR(t.form.width(), 400 * x, 1);
    EXPECT_NEAR(t.form.height(), 300 * y, 1);
    EXPECT_NEAR(t.form.x(), 30 * x, 1);
    EXPECT_NEAR(t.form.y(), 45 * y, 1);
    // A button: place and size times the ratios.
    EXPECT_NEAR(t.button->x(), button0.x() * x, 1);
    EXPECT_NEAR(t.button->y(), button0.y() * y, 1);
    EXPECT_NEAR(t.button->width(), button0.width() * x, 1);
    EXPECT_NEAR(t.button->height(), button0.height() * y, 1);
    // A one-line label keeps its centre where the ratios put it and grows by f.
    EXPECT_NEAR(t.label->geometry().center().x(), (label0.x() + label0.width() / 2.0) * x, 1.5);
    EXPECT_NEAR(t.label->width(), label0.width() * f, 1);
    EXPECT_NEAR(t.label->height(), label0.height() * f, 1);
    // A text box higher than 800 twips follows the vertical ratio.
    EXPECT_NEAR(t.edit->height(), edit0.height() * y, 1);
    // A drop-down combo box keeps its height.
    EXPECT_NEAR(t.combo->width(), combo0.width() * x, 1);
    EXPECT_EQ(t.combo->height(), combo0.height());
    // Controls inside a frame and on a tab are scaled in their container.
    EXPECT_NEAR(t.inFrame->width(), inFrame0.width() * f, 1);
    EXPECT_NEAR(t.onTab->width(), onTab0.width() * x, 1);
    EXPECT_NEAR(t.laidOut->width(), panel0.width() * x, 1);
    // Fonts grow once, even where a control sits inside a scaled container.
    EXPECT_NEAR(t.label->font().pointSizeF(), 8.25 * f, 0.01);
    EXPECT_NEAR(t.inFrame->font().pointSizeF(), 8.25 * f, 0.01);
    EXPECT_NEAR(t.inLayout->font().pointSizeF(), 8.25 * f, 0.01);
    EXPECT_NEAR(t.button->font().pointSizeF(), 8.25 * f, 0.01);
    EXPECT_NEAR(t.onTab->font().pointSizeF(), 8.25 * f, 0.01);
    EXPECT_NEAR(t.tabs->font().pointSizeF(), fit ? std::floor(8.25 * f) : 8.25, 0.01);  // whole points
  }
}

TEST(FitFormToScreen, FixedTextKeepsLabelSizes) {
  TestForm t;
  double x = 0, y = 0;
  ExpectedRatios(true, x, y);
  const QRect label0 = t.label->geometry();
  FitFormToScreen(&t.form, 0, 9600, 7200, 6000, 4500, true, false);
  EXPECT_NEAR(t.label->x(), label0.x() * x, 1);
  EXPECT_EQ(t.label->size(), label0.size());
  const double f = x < 1 ? x : 1;
  EXPECT_NEAR(t.label->font().pointSizeF(), 8.25 * f, 0.01);
}

TEST(FitFormToScreen, AMaximizedChildFollowsTheMainWindowsClientArea) {
  QMdiArea area;
  area.resize(960, 630);  // 14400 x 9450 twips: 1.5 times the design client area
  area.show();
  auto* child = new QWidget;
  auto* button = new QPushButton("Go", child);
  button->setObjectName("CmdGo");
  PlaceInTwips(button, 1500, 1500, 1500, 450);
  QFont f = button->font();
  f.setPointSizeF(9);
  button->setFont(f);
  QMdiSubWindow* sub = area.addSubWindow(child);
  sub->show();
  const double x = area.viewport()->width() * 15.0 / 9600, y = area.viewport()->height() * 15.0 / 6300;
  FitFormToScreen(child, 2, 9600, 7200, 9720, 6660, true, true);
  EXPECT_TRUE(sub->isMaximized());
  EXPECT_NEAR(button->x(), 100 * x, 1);
  EXPECT_NEAR(button->y(), 100 * y, 1);
  EXPECT_NEAR(button->width(), 100 * x, 1);
  EXPECT_NEAR(button->height(), 30 * y, 1);
  // Text grows by a third of the extra width only.
  EXPECT_NEAR(button->font().pointSizeF(), 9 * ((x - 1) / 3 + 1), 0.01);
}

// Centred by its frame as the window system has it once the window is on
// the screen, whatever frame was guessed before; a window higher than the
// screen's room is made as high as that, frame included.
TEST(CenterForm, PlacesTheWindowByItsHeightFrameIncluded) {
  const QRect s = Screen();
  for (double share : {0.5, 0.95, 1.3}) {
    QWidget w;
    w.resize(s.width() / 2, static_cast<int>(s.height() * share));
    CenterForm(&w);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QRect frame = w.frameGeometry();
    ASSERT_NE(frame, w.geometry()) << "the platform draws no frame";
    EXPECT_TRUE(s.contains(frame)) << share;
    EXPECT_NEAR(frame.x(), s.x() + (s.width() - frame.width()) / 2.0, 1) << share;
    const double free = s.height() - frame.height();
    EXPECT_NEAR(frame.y(), s.y() + (frame.height() < 0.9 * s.height() ? 0.4 * free : free / 2), 1) << share;
    if (share > 1) {
      EXPECT_EQ(frame.height(), s.height());
    }
  }
}

// Before a window manager has framed a window its frame is guessed, never
// smaller than the one it gets; and a window that reaches past the screen
// when it is first shown is moved onto it, frame and all, however it was
// placed.
TEST(KeepWindowsOnScreen, AWindowShownPartlyOffTheScreenStandsWholeOnIt) {
  const QRect s = Screen();
  QWidget w;
  w.resize(s.width() / 3, s.height() / 3);
  const QMargins guess = FrameMargins(&w);
  w.move(s.right() - w.width() / 2, s.bottom() - w.height() / 2);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  ASSERT_TRUE(FrameKnown(&w));
  const QMargins own = FrameMargins(&w);
  EXPECT_GE(guess.left(), own.left());
  EXPECT_GE(guess.top(), own.top());
  EXPECT_GE(guess.right(), own.right());
  EXPECT_GE(guess.bottom(), own.bottom());
  EXPECT_TRUE(QTest::qWaitFor([&] { return s.contains(w.frameGeometry()); })) << w.frameGeometry().x();
  EXPECT_EQ(w.frameGeometry().bottomRight(), s.bottomRight());
  EXPECT_EQ(w.size(), QSize(s.width() / 3, s.height() / 3));
}

// A window whose texts need more room than its design size grows before it is
// centred, so it stands centred and whole, and a fixed-border one keeps that size.
TEST(SizeToDesign, AWindowThatNeedsMoreRoomIsCentredAtItsFinalSize) {
  const QRect s = Screen();
  QWidget w;
  auto* layout = new QVBoxLayout(&w);
  auto* wide = new QLabel(QString(40, QChar('W')));
  layout->addWidget(wide);
  // Designed 3000 x 1500 twips: 200 x 100 px before fitting, far too narrow for the label.
  SizeToDesign(&w, 3000, 1500);
  EXPECT_GE(w.width(), wide->sizeHint().width());
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  EXPECT_NEAR(w.x(), s.x() + (s.width() - w.frameGeometry().width()) / 2.0, 1);
  EXPECT_NEAR(w.frameGeometry().center().x(), s.center().x(), 2);
  const QSize fitted = w.size();
  FixFormSize(&w);
  EXPECT_EQ(w.minimumSize(), fitted);
  EXPECT_EQ(w.maximumSize(), fitted);
}

TEST(ScaleControlToContainer, FollowsTheReference) {
  QWidget tab, picture(&tab);
  tab.resize(300, 200);
  picture.move(7, 9);
  picture.resize(100, 100);
  // Designed 3000 x 2000 twips (200 x 133 px) with the picture 1500 x 1500.
  ScaleControlToContainer(&picture, 1500, 1500, &tab, 3000, 2000);
  EXPECT_EQ(picture.pos(), QPoint(7, 9));
  EXPECT_NEAR(picture.width(), 300.0 * 15 / 3000 * 1500 / 15, 1);
  EXPECT_NEAR(picture.height(), 200.0 * 15 / 2000 * 1500 / 15, 1);
}

}  // namespace
}  // namespace trovalin
