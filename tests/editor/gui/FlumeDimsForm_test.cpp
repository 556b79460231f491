#include "editor/gui/FlumeDimsForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QFontInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "design/DesignReview.h"
#include "editor/EndViews.h"
#include "editor/SectionSketch.h"
#include "editor/SceneClashes.h"
#include "editor/SketchFixtures.h"
#include "editor/ProfileSketch.h"
#include "hydraulics/EnergyLosses.h"
#include "hydraulics/Tailwater.h"
#include "model/Document.h"
#include "model/FlumeFile.h"
#include "model/FlumeFileIO.h"
#include "model/NumberFormat.h"
#include "model/UndoStack.h"
#include "model/Units.h"
#include "model/AppSettings.h"
#include "platform/HelpFile.h"
#include "shell/MDIForm1.h"
#include "shell/ProgramWindowsState.h"
#include "support/gui/LayoutFaults.h"
#include "support/gui/ModalAnswerer.h"
#include "support/gui/ScreenRuns.h"
#include "ui/HelpCommands.h"
#include "ui/QtText.h"
#include "ui/WindowHooks.h"

using namespace trovalin;
using namespace trovalin::sketchtest;
using trovalin::test::SaveScreenshot;
using trovalin::test::ScriptedUserInterface;

namespace {

class FlumeDimsFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramWindowsState('.');
    Document().CurrentFlume = DefaultFlume();
    SetHost(&ui);
  }
  void TearDown() override { ResetProgramWindowsState('.'); }

  // A fixture flume as the program opens it (the display units become the file's).
  void Load(const std::string& name) {
    const std::string path = std::string(TROVALIN_FIXTURES_DIR) + "/flm/" + name + ".flm";
    ASSERT_EQ(LoadFlumeFile(path, ComputeTailwaterDepth, ui), FlumeLoadResult::Loaded) << name;
    Document().FlumeOpen = true;
    Document().DescriptionWarningShown = true;
    ResetUndoStack();
    ui.events.clear();
  }

  // Types into box i and presses Enter, which commits and keeps the focus there.
  static void Enter(FlumeDimsForm& form, int i, const QString& text) {
    QLineEdit* box = form.BPTxt(i);
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
    QCoreApplication::processEvents();
  }
  static void Show(FlumeDimsForm& form) {
    // As large as it stands in a main window on a large screen, whatever
    // screen the run has (a window shown alone is first kept to the screen).
    form.show();
    form.resize(1100, 720);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
  }

  // Shows the main window and opens the dimensions window in it, as the
  // program does once a flume is open; the window, or null.
  static FlumeDimsForm* OpenInMainWindow(MDIForm1& main) {
    main.show();
    QCoreApplication::processEvents();
    main.mnuDims_Click();
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    return LoadedFlumeDims();
  }

  ScriptedUserInterface ui;
};

TEST_F(FlumeDimsFormTest, ProfileBoxesCommitRefuseAndMakeOneUndoLevel) {
  FlumeDimsForm form;
  Show(form);
  FlumeRecord& f = Document().CurrentFlume;
  EXPECT_EQ(form.BPTxt(0)->text(), QStringLiteral("1"));
  EXPECT_EQ(form.BPTxt(1)->text(), QStringLiteral("0.3"));

  Enter(form, 0, "0.2");  // below the sill: the last value comes back, silently
  EXPECT_FLOAT_EQ(f.ChannelDepth, 1.0f);
  EXPECT_EQ(form.BPTxt(0)->text(), QStringLiteral("1"));
  EXPECT_TRUE(ui.Messages().empty());
  EXPECT_EQ(TopUndoCaption(), "");

  Enter(form, 0, "1.4");
  Enter(form, 2, "2.6");
  Enter(form, 4, "2.2");
  EXPECT_FLOAT_EQ(f.ChannelDepth, 1.4f);
  EXPECT_FLOAT_EQ(f.ApproachLength, 2.6f);
  EXPECT_FLOAT_EQ(f.ControlLength, 2.2f);
  EXPECT_EQ(TopUndoCaption(), std::string(kUndoCaptionBottomProfile));
  ASSERT_TRUE(PopUndo());
  EXPECT_FLOAT_EQ(Document().CurrentFlume.ChannelDepth, 1.0f);
  EXPECT_EQ(TopUndoCaption(), "");

  // Letters never reach a number box; the description takes them.
  form.BPTxt(3)->selectAll();
  QTest::keyClicks(form.BPTxt(3), "x1y");
  EXPECT_EQ(form.BPTxt(3)->text(), QStringLiteral("1"));
  Enter(form, 9, "Lateral canal");
  EXPECT_EQ(Document().CurrentFlume.Description.Trimmed(), "Lateral canal");
}

// How many times each picture's scene changed, for telling which views a
// commit drew again: a drawing of the profile moves dozens of its parts,
// while a commit that draws nothing only rewrites up to three box texts.
struct Revisions {
  explicit Revisions(FlumeDimsForm& form) {
    for (int i = 0; i < 5; ++i) at[i] = form.Sketch().Scene(i).Revision();
    at[5] = form.Sketch().Scene(PicProfile).Revision();
  }
  uint64_t at[6] = {};
};

enum Views : unsigned { kProfile = 1, kSections = 2, kControl = 4, kEnds = 8 };

// The value a box shows, read back as the user would (display units).
double Shown(const FlumeDimsForm& form, int box) {
  return static_cast<double>(ParseSingle(form.BPTxt(box)->text().toStdString()));
}

constexpr double kFoot = 0.3048;

TEST_F(FlumeDimsFormTest, EveryProfileBoxOfAFixtureFlumeChecksStoresAndRedraws) {
  // The fixture is shown in feet: p = 0.42 m, bed drop 0.05 m, channel depth
  // 1.25 m, truncated ramp (half the full ramp) of slope 5.5.
  struct Case {
    const char* fixture;
    int box;
    const char* typed;
    float FlumeRecord::*field;
    double stored;  // metres (the slope a ratio); for a refused value the fixture's
    bool accepted;
    unsigned views;               // what is drawn again
    int otherBox = -1;            // a box the commit rewrites as well,
    double otherShown = 0;        // and the value it shows then (display units)
  } cases[] = {
      {"v1_stationary", 0, "0.5", &FlumeRecord::ChannelDepth, 1.25, false, 0},  // below the sill
      {"v1_stationary", 0, "0", &FlumeRecord::ChannelDepth, 1.25, false, 0},
      {"v1_stationary", 0, "5", &FlumeRecord::ChannelDepth, 5 * kFoot, true, kProfile | kSections | kEnds},
      {"v1_stationary", 1, "5", &FlumeRecord::SillHeight, 0.42, false, 0},  // above the channel depth
      // A lower sill shortens the ramp: 5.5 (0.3048 + 0.05) / 2 m.
      {"v1_stationary", 1, "1", &FlumeRecord::SillHeight, kFoot, true, kProfile | kControl | kEnds, 5,
       5.5 * (kFoot + 0.05) / 2 / kFoot},
      {"v1_stationary", 1, "0", &FlumeRecord::SillHeight, 0, true, kProfile | kControl | kEnds, 5,
       5.5 * 0.05 / 2 / kFoot},
      {"v1_stationary", 2, "-1", &FlumeRecord::ApproachLength, 2.75, false, 0},
      {"v1_stationary", 2, "10", &FlumeRecord::ApproachLength, 10 * kFoot, true, kProfile},
      {"v1_stationary", 3, "-0.5", &FlumeRecord::ConvergingLength, 1.125, false, 0},
      {"v1_stationary", 3, "0", &FlumeRecord::ConvergingLength, 0, true, kProfile},
      {"v1_stationary", 4, "0", &FlumeRecord::ControlLength, 1.875, false, 0},
      {"v1_stationary", 4, "junk", &FlumeRecord::ControlLength, 1.875, false, 0},  // letters never arrive: the text stays
      {"v1_stationary", 4, "7", &FlumeRecord::ControlLength, 7 * kFoot, true, kProfile},
      // A 4 ft truncated ramp over 0.47 m: slope 2 (4 ft) / 0.47 m.
      {"v1_stationary", 5, "4", &FlumeRecord::DivergingSlope, 2 * 4 * kFoot / 0.47, true, kProfile | kEnds, 6,
       2 * 4 * kFoot / 0.47},
      {"v1_stationary", 6, "-2", &FlumeRecord::DivergingSlope, 5.5, false, 0},
      {"v1_stationary", 6, "6", &FlumeRecord::DivergingSlope, 6, true, kProfile | kEnds, 5, 6 * 0.47 / 2 / kFoot},
      {"v1_stationary", 7, "0.5", &FlumeRecord::BedDrop, 0.5 * kFoot, true, kProfile | kSections | kEnds, 5,
       5.5 * (0.42 + 0.5 * kFoot) / 2 / kFoot},
      {"v1_stationary", 7, "-0.1", &FlumeRecord::BedDrop, -0.1 * kFoot, true, kProfile | kSections | kEnds, 5,
       5.5 * (0.42 - 0.1 * kFoot) / 2 / kFoot},
      {"v1_stationary", 8, "-1", &FlumeRecord::SillRadius, 0.085, false, 0},
      {"v1_stationary", 8, "0.5", &FlumeRecord::SillRadius, 0.5 * kFoot, true, kProfile},
      // A movable crest: box 1 is the operating depth, and only the profile moves.
      {"v1_movable", 1, "2", &FlumeRecord::OperatingDepth, 2 * kFoot, true, kProfile},
      {"v1_movable", 1, "5", &FlumeRecord::OperatingDepth, 0.42, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fixture) + " box " + std::to_string(c.box) + " typed " + c.typed);
    Load(c.fixture);
    FlumeDimsForm form;
    Show(form);
    const FlumeRecord before = Document().CurrentFlume;
    const QString shownBefore = form.BPTxt(c.box)->text();
    const Revisions was(form);
    Enter(form, c.box, c.typed);
    const Revisions now(form);
    const FlumeRecord f = Document().CurrentFlume;

    EXPECT_NEAR(f.*c.field, c.stored, 2e-6);
    EXPECT_TRUE(ui.events.empty());  // refused or taken, nothing is said
    if (!c.accepted) {
      // Not even rounded to what the box showed.
      EXPECT_TRUE(f == before);
      EXPECT_EQ(form.BPTxt(c.box)->text(), shownBefore);
      EXPECT_EQ(TopUndoCaption(), "");
    } else {
      EXPECT_EQ(TopUndoCaption(), std::string(kUndoCaptionBottomProfile));
      ASSERT_TRUE(PopUndo());
      EXPECT_TRUE(Document().CurrentFlume == before);
      EXPECT_FALSE(PopUndo());  // one level for the edit
    }
    if (c.otherBox >= 0) {
      EXPECT_NEAR(Shown(form, c.otherBox), c.otherShown, 6e-5);
    }
    // Nothing is ever stored that the box would not show again.
    if (c.box != 6 && c.box != 5) {
      EXPECT_NEAR(Shown(form, c.box), (f.*c.field) / kFoot, 6e-5);
    }

    const bool profile = now.at[5] - was.at[5] > 3;
    EXPECT_EQ(profile, (c.views & kProfile) != 0);
    for (int i = 0; i < 3; ++i) {
      const bool expected = (c.views & kSections) != 0 || (i == 1 && (c.views & kControl) != 0);
      EXPECT_EQ(now.at[i] != was.at[i], expected) << "section " << i;
    }
    for (int i = 3; i < 5; ++i) EXPECT_EQ(now.at[i] != was.at[i], (c.views & kEnds) != 0) << "end view " << i;
  }
}

TEST_F(FlumeDimsFormTest, ASillThatSpansTheChannelFollowsItsTopWidth) {
  // Trapezoidal approach 1 m wide at the bottom with 1:1 sides: 1.6 m wide at
  // the 0.3 m sill, 1.8 m at 0.4 m.
  FlumeRecord& f = Document().CurrentFlume;
  f.Sections[ApproachSection] = test::Trapezoid(1, 1);
  for (const auto& [controlWidth, expected] : {std::pair{1.6f, 1.8f}, std::pair{1.5f, 1.5f}}) {
    SCOPED_TRACE(controlWidth);
    f.SillHeight = 0.3f;
    f.Sections[ControlSection] = test::Rectangle(controlWidth);
    FlumeDimsForm form;
    Show(form);
    Enter(form, 1, "0.4");
    EXPECT_FLOAT_EQ(f.SillHeight, 0.4f);
    EXPECT_NEAR(f.Sections[ControlSection].BottomWidth, expected, 1e-6);
    // The control section's sketch shows the width it now has.
    const SketchScene& control = form.Sketch().Scene(1);
    bool labelled = false;
    for (PrimitiveKey key : control.DrawingOrder()) {
      const Primitive& p = control.Get(key);
      if (p.Visible && p.Kind == PrimitiveKind::Text && p.Caption == FormatNumberTrimmed(expected, "#####0.####"))
        labelled = true;
    }
    EXPECT_TRUE(labelled);
    ResetUndoStack();
  }
}

TEST_F(FlumeDimsFormTest, ABoxEnteredByTabOrClickIsTypedOverAfterTheOneLeftWasChanged) {
  FlumeDimsForm form;
  Show(form);
  FlumeRecord& f = Document().CurrentFlume;
  // As a user types: each key goes to the box that has the focus, and the
  // window handles what is pending between two keys.
  auto type = [](const QString& keys) {
    for (const QChar c : keys) {
      QTest::keyClicks(QApplication::focusWidget(), QString(c));
      QCoreApplication::processEvents();
    }
  };
  auto tab = [] {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCoreApplication::processEvents();
  };
  form.BPTxt(2)->setFocus(Qt::TabFocusReason);
  QCoreApplication::processEvents();
  type("2.5");
  tab();  // commits 2.5 and redraws the profile
  ASSERT_EQ(QApplication::focusWidget(), form.BPTxt(3));
  EXPECT_EQ(form.BPTxt(3)->selectedText(), QStringLiteral("0.9"));
  type("1.2");
  tab();
  EXPECT_FLOAT_EQ(f.ApproachLength, 2.5f);
  EXPECT_FLOAT_EQ(f.ConvergingLength, 1.2f);  // not 0.91.2
  EXPECT_EQ(form.BPTxt(3)->text(), QStringLiteral("1.2"));

  // Back into the changed box with Shift+Tab, and a click into another box.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  QCoreApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), form.BPTxt(3));
  EXPECT_EQ(form.BPTxt(3)->selectedText(), QStringLiteral("1.2"));
  type("1.5");
  QTest::mouseClick(form.BPTxt(4), Qt::LeftButton, {}, QPoint(4, form.BPTxt(4)->height() / 2));
  QCoreApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), form.BPTxt(4));
  EXPECT_EQ(form.BPTxt(4)->selectedText(), QStringLiteral("2"));
  type("3");
  QTest::keyClick(form.BPTxt(4), Qt::Key_Return);
  EXPECT_FLOAT_EQ(f.ConvergingLength, 1.5f);
  EXPECT_FLOAT_EQ(f.ControlLength, 3.0f);
}

// Whether the flume could be saved as it stands (a save refuses a record that
// holds a number that is not finite).
bool Savable(const FlumeRecord& f) {
  try {
    CheckFlumeRecordValues(f);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Both boxes of a movable crest take 0: the flume is drawn and reviewed with
// fatal points, never with an internal error box.
TEST_F(FlumeDimsFormTest, AMovableCrestWithNoOperatingDepthAndNoRadiusRaisesNoErrorBox) {
  Document().CurrentFlume.CrestType = MovableCrest;
  test::ModalAnswerer answer;
  for (int i = 0; i < 10; ++i) answer.AnswerMessage(QMessageBox::Ok);
  FlumeDimsForm form;
  Show(form);
  Enter(form, 8, "0");  // sill radius
  Enter(form, 1, "0");  // operating depth
  Enter(form, 8, "0");
  form.UpdateAllViews();
  QCoreApplication::processEvents();
  EXPECT_EQ(Document().CurrentFlume.OperatingDepth, 0.0f);
  EXPECT_EQ(Document().CurrentFlume.SillRadius, 0.0f);
  EXPECT_EQ(answer.texts.join("\n").toStdString(), "");
  for (const test::ShownEvent& e : ui.events) ADD_FAILURE() << e.title << ": " << e.text;
}

TEST_F(FlumeDimsFormTest, AHugeEntryWhoseConsequencesAreNotFiniteIsRefusedLikeAnOutOfRangeOne) {
  // Typed digit by digit (no exponent key needed): 2e38 and 3.4e38, the
  // largest single-precision number, and their negatives.
  const QString twoE38 = "2" + QString(38, '0');
  const QString near = "34" + QString(37, '0');
  struct Case {
    const char* fixture;  // "" is the default flume in metres
    std::vector<std::pair<int, QString>> entries;  // typed in this order
  } cases[] = {
      {"", {{5, twoE38}}},  // the diverging slope would be 2e38 / 0.3
      {"", {{6, twoE38}}},  // and here the expansion length 2e38 x 0.3 is finite
      {"", {{2, near}, {3, near}}},  // the profile's width extent overflows
      {"", {{2, twoE38}, {4, twoE38}}},
      {"", {{0, near}}},             // 1.4 x the depth overflows the height extent
      {"", {{7, near}, {0, near}}},  // depth + drop overflows
      {"", {{7, "-" + near}}},
      {"", {{1, near}}},  // above the channel depth anyway
      {"", {{8, near}}},
      {"v1_stationary", {{2, near}}},  // feet: the metres would be finite, the shown feet not
      {"v1_stationary", {{7, twoE38}}},
      {"v1_stationary", {{0, twoE38}}},
      {"v1_movable", {{1, twoE38}}},
  };
  // A trapped-error box would wait for an answer: it is closed, and counted.
  test::ModalAnswerer answer;
  for (int i = 0; i < 40; ++i) answer.AnswerMessage(QMessageBox::Ok);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fixture) + " " + std::to_string(c.entries.back().first));
    if (*c.fixture != 0) {
      Load(c.fixture);
    } else {
      Document().CurrentFlume = DefaultFlume();
      UseTables();
      ResetUndoStack();
    }
    FlumeDimsForm form;
    Show(form);
    for (const auto& [box, text] : c.entries) {
      const FlumeRecord before = Document().CurrentFlume;
      const QString shown = form.BPTxt(box)->text();
      Enter(form, box, text);
      const FlumeRecord& f = Document().CurrentFlume;
      EXPECT_TRUE(Savable(f));
      // Refused: the flume keeps its values and the box shows its value again;
      // or taken, with every box showing a finite number.
      if (f == before) {
        EXPECT_EQ(form.BPTxt(box)->text(), shown) << box;
      }
      for (int i = 0; i <= 8; ++i) {
        double v = 0;
        EXPECT_TRUE(TryParseDouble(S(form.BPTxt(i)->text()), v) && std::isfinite(v))
            << "box " << i << ": " << S(form.BPTxt(i)->text());
      }
    }
    // Nothing is said: no message, no trapped error.
    EXPECT_TRUE(ui.events.empty()) << (ui.events.empty() ? "" : ui.events.front().text);
    EXPECT_EQ(answer.texts.join("\n").toStdString(), "");
    ui.events.clear();
    answer.texts.clear();
  }
}

TEST_F(FlumeDimsFormTest, WaterSurfaceBoxesMenuAndDrawingAgreeAfterEveryClick) {
  // The main window's menu items are the switches; Qmin 0 cannot be drawn.
  RegisterProgramWindows();
  MDIForm1 main;
  Document().CurrentFlume.Qmin = 0;
  FlumeDimsForm form;
  Show(form);
  const SketchScene& sc = form.Sketch().Scene(PicProfile);
  auto drawn = [&sc](int p) { return sc.Visible({Part::WaterLine, 11 * p}); };
  auto click = [&form](int p) {
    auto* box = form.findChild<QCheckBox*>(QStringLiteral("ShowWSPChk_%1").arg(p));
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    QCoreApplication::processEvents();
  };
  struct State {
    bool menu;
    Qt::CheckState box;
    bool drawn;
  };
  auto expect = [&](int p, State s, const char* step) {
    SCOPED_TRACE(std::string("profile ") + std::to_string(p) + ", " + step);
    auto* box = form.findChild<QCheckBox*>(QStringLiteral("ShowWSPChk_%1").arg(p));
    EXPECT_EQ(main.mnuShowWSP(p)->isChecked(), s.menu);
    EXPECT_EQ(Settings().ShowWSP(p), s.menu);
    EXPECT_EQ(box->checkState(), s.box);
    EXPECT_EQ(drawn(p), s.drawn);
  };
  expect(1, {true, Qt::PartiallyChecked, false}, "opened");
  click(1);  // a grey box is switched off
  expect(1, {false, Qt::Unchecked, false}, "first click");
  click(1);  // on again, and grey again: still no minimum profile
  expect(1, {true, Qt::PartiallyChecked, false}, "second click");
  // A drawable minimum: the box ticks when it is switched on.
  Document().CurrentFlume.Qmin = 0.05f;
  click(1);
  expect(1, {false, Qt::Unchecked, false}, "third click");
  click(1);
  expect(1, {true, Qt::Checked, true}, "fourth click");
  // The maximum profile, drawn from the start.
  expect(0, {true, Qt::Checked, true}, "opened");
  click(0);
  expect(0, {false, Qt::Unchecked, false}, "first click");
  main.mnuShowWSP(0)->trigger();  // the menu item itself
  expect(0, {true, Qt::Checked, true}, "menu");
  Openers() = WindowOpeners{};
  DocWindows() = DocumentWindows{};
}

TEST_F(FlumeDimsFormTest, TheReviewFollowsAChangeOfDisplayUnitsAtOnce) {
  FlumeDimsForm form;
  Show(form);
  form.findChild<QTabWidget*>("ViewsTab")->setCurrentIndex(2);
  auto* review = form.findChild<QPlainTextEdit*>("VeryBriefReviewTxt");
  const QString metres = review->toPlainText();
  Units().LengthUnit = 1;  // feet
  SetUnitFactors(1, 0, 0);
  ASSERT_NE(Q(BriefDesignReviewText(Document().CurrentFlume)), metres);
  form.UnitsChanged();
  QCoreApplication::processEvents();
  EXPECT_EQ(review->toPlainText(), Q(BriefDesignReviewText(Document().CurrentFlume)).replace("\r\n", "\n"));
  EXPECT_EQ(form.BPTxt(0)->text(), QStringLiteral("3.2808"));
}

TEST_F(FlumeDimsFormTest, LeavingABoxUnchangedAndTheDescriptionBox) {
  FlumeDimsForm form;
  Show(form);
  const FlumeRecord before = Document().CurrentFlume;
  const Revisions was(form);
  // Through every number box without typing: nothing is stored, pushed or drawn.
  for (int i = 0; i <= 8; ++i) {
    form.BPTxt(i)->setFocus();
    QCoreApplication::processEvents();
  }
  form.BPTxt(9)->setFocus();
  QCoreApplication::processEvents();
  EXPECT_TRUE(Document().CurrentFlume == before);
  EXPECT_EQ(TopUndoCaption(), "");
  EXPECT_EQ(Revisions(form).at[1], was.at[1]);

  // The description is stored trimmed, pushes its level and draws nothing.
  const Revisions beforeText(form);
  Enter(form, 9, "   Lateral 4, km 2.5   ");
  EXPECT_EQ(Document().CurrentFlume.Description.Trimmed(), "Lateral 4, km 2.5");
  EXPECT_EQ(form.BPTxt(9)->text(), QStringLiteral("Lateral 4, km 2.5"));
  EXPECT_EQ(TopUndoCaption(), std::string(kUndoCaptionBottomProfile));
  const Revisions afterText(form);
  EXPECT_LE(afterText.at[5] - beforeText.at[5], 1u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(afterText.at[i], beforeText.at[i]);
  // Enter leaves the focus in the box.
  EXPECT_TRUE(form.BPTxt(9)->hasFocus());
}

TEST_F(FlumeDimsFormTest, SlopeAndExpansionOptionsRedrawAndRemember) {
  FlumeDimsForm form;
  Show(form);
  FlumeRecord& f = Document().CurrentFlume;
  auto* abrupt = form.findChild<QRadioButton*>("RampStyleOption_0");
  auto* gradual = form.findChild<QRadioButton*>("RampStyleOption_1");
  ASSERT_NE(abrupt, nullptr);
  EXPECT_TRUE(gradual->isChecked());
  EXPECT_FLOAT_EQ(f.DivergingSlope, 6);
  const FlumeRecord gradualFlume = f;
  Revisions was(form);
  abrupt->click();
  QCoreApplication::processEvents();
  Revisions now(form);
  EXPECT_EQ(f.ExpansionStyle, 0);
  EXPECT_FLOAT_EQ(f.DivergingSlope, 0);
  EXPECT_FLOAT_EQ(GetExpansionLength(f), 0);
  EXPECT_FALSE(form.BPTxt(5)->isVisible());  // no ramp, no ramp length
  EXPECT_FALSE(form.BPTxt(6)->isVisible());
  for (int i : {3, 4, 5}) EXPECT_NE(now.at[i], was.at[i]) << i;  // the end views and the profile
  was = now;
  gradual->click();
  QCoreApplication::processEvents();
  now = Revisions(form);
  EXPECT_EQ(f.ExpansionStyle, 1);
  EXPECT_FLOAT_EQ(f.DivergingSlope, 6);
  // 6:1 from the 0.3 m sill down to the tailwater bed: 1.8 m.
  EXPECT_EQ(form.BPTxt(5)->text(), QStringLiteral("1.8"));
  EXPECT_EQ(form.BPTxt(6)->text(), QStringLiteral("6"));
  for (int i : {3, 4, 5}) EXPECT_NE(now.at[i], was.at[i]) << i;
  EXPECT_TRUE(f == gradualFlume);
  // Both clicks are one level, which gives the gradual ramp back.
  EXPECT_EQ(TopUndoCaption(), std::string(kUndoCaptionBottomProfile));
  ASSERT_TRUE(PopUndo());
  EXPECT_TRUE(Document().CurrentFlume == gradualFlume);
  EXPECT_FALSE(PopUndo());
  form.UpdateAllViews();

  // A slope box change moves the expansion length with it.
  Enter(form, 6, "3");
  EXPECT_EQ(form.BPTxt(5)->text(), QStringLiteral("0.9"));

  form.findChild<QPushButton*>("CmdFixLengths")->click();
  EXPECT_EQ(TopUndoCaption(), std::string(kUndoCaptionLengthAdjustments));
}

TEST_F(FlumeDimsFormTest, MainWindowItemsAreOffWhileTheWindowIsUpAndOnWhenMinimizedOrGone) {
  std::vector<bool> calls;
  Commands().EnableDimsCommands = [&calls](bool enabled) { calls.push_back(enabled); };
  QMdiArea area;
  area.resize(1000, 700);
  area.show();
  auto* form = new FlumeDimsForm;
  ASSERT_FALSE(calls.empty());
  EXPECT_FALSE(calls.back());  // loaded: off
  QMdiSubWindow* frame = area.addSubWindow(form);
  frame->showMaximized();
  QCoreApplication::processEvents();
  EXPECT_FALSE(calls.back());
  frame->showMinimized();
  QCoreApplication::processEvents();
  EXPECT_TRUE(calls.back());
  frame->showMaximized();
  QCoreApplication::processEvents();
  EXPECT_FALSE(calls.back());
  delete frame;  // unloaded with its frame
  EXPECT_TRUE(calls.back());
}

// A command run from one of the window's own handlers may unload it (Close and
// New do): the window and its frame go only once that handler has returned. The
// detailed-review label's handler reads the window again after its command.
TEST_F(FlumeDimsFormTest, UnloadedFromItsOwnHandlerTheWindowGoesOnlyAfterTheHandlerReturns) {
  std::vector<bool> calls;
  Commands().EnableDimsCommands = [&calls](bool enabled) { calls.push_back(enabled); };
  QMdiArea area;
  area.resize(1000, 700);
  area.show();
  QPointer<FlumeDimsForm> form = new FlumeDimsForm;
  QPointer<QMdiSubWindow> frame = area.addSubWindow(form);
  frame->showMaximized();
  QCoreApplication::processEvents();
  bool aliveInHandler = false;
  Commands().mnuDesignReview_Click = [&] {
    form->Unload();
    aliveInHandler = !form.isNull() && !frame.isNull();
  };
  auto* label = form->findChild<QLabel*>("DetailedReviewLabel");
  ASSERT_NE(label, nullptr);
  const QPointF at(label->width() / 2.0, label->height() / 2.0);
  QMouseEvent release(QEvent::MouseButtonRelease, at, label->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(label, &release);
  EXPECT_TRUE(aliveInHandler);
  ASSERT_FALSE(form.isNull());
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(calls.back(), true);  // the main window's items are on again at once
  EXPECT_TRUE(QTest::qWaitFor([&] { return form.isNull() && frame.isNull(); }));
  EXPECT_EQ(std::count(calls.begin(), calls.end(), true), 1);  // and not a second time when it goes
}

TEST_F(FlumeDimsFormTest, RightClickOnASectionPopsUpTheSectionMenuAndTheProfileHandsOnTheFocus) {
  std::vector<QPoint> popups;
  Commands().PopupSectionMenu = [&popups](const QPoint& at) { popups.push_back(at); };
  FlumeDimsForm form;
  Show(form);
  auto* sections = form.findChild<QTabWidget*>("SectionsTab");
  for (int i = 0; i < 3; ++i) {
    sections->setCurrentIndex(i);
    QCoreApplication::processEvents();
    auto* picture = form.findChild<QWidget*>(QStringLiteral("PicChannel_%1").arg(i));
    const QPoint at(picture->width() / 3, picture->height() / 3);
    QTest::mouseClick(picture, Qt::LeftButton, {}, at);
    EXPECT_EQ(popups.size(), static_cast<std::size_t>(i));  // the left button does nothing
    QTest::mouseClick(picture, Qt::RightButton, {}, at);
    ASSERT_EQ(popups.size(), static_cast<std::size_t>(i + 1));
    EXPECT_EQ(popups.back(), picture->mapToGlobal(at));
    EXPECT_EQ(form.CurrentSectionTab(), i);
  }
  // The end views have no such menu.
  QTest::mouseClick(form.findChild<QWidget*>("PicChannel_3"), Qt::RightButton, {}, QPoint(10, 10));
  EXPECT_EQ(popups.size(), 3u);

  // A click on the profile's background sends the focus to the box that had it
  // last; a hidden box leaves it on the profile.
  auto* profile = form.findChild<QWidget*>("PicProfile");
  form.BPTxt(4)->setFocus();
  QCoreApplication::processEvents();
  profile->setFocus(Qt::MouseFocusReason);
  QCoreApplication::processEvents();
  EXPECT_TRUE(form.BPTxt(4)->hasFocus());
  EXPECT_TRUE(form.BPTxt(4)->hasSelectedText());
  form.findChild<QPushButton*>("CmdFixLengths")->setFocus();
  form.BPTxt(4)->hide();
  profile->setFocus(Qt::MouseFocusReason);
  QCoreApplication::processEvents();
  EXPECT_TRUE(profile->hasFocus());
}

TEST_F(FlumeDimsFormTest, WhatsThisNumbersOfTheControlsAndThePaintedCaptions) {
  FlumeDimsForm form;
  Show(form);
  auto numberAt = [&form](const QString& name, QPoint local = QPoint(2, 2)) {
    auto* w = form.findChild<QWidget*>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w != nullptr ? WhatsThisNumberAt(w, w->mapToGlobal(local)) : 0;
  };
  EXPECT_EQ(WhatsThisNumberAt(&form, form.mapToGlobal(QPoint(1, 1))), help::kFlumeDimsForm);
  for (int i = 0; i <= 9; ++i) EXPECT_EQ(numberAt(QStringLiteral("BPTxt_%1").arg(i)), help::kBPTxt + i);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(numberAt(QStringLiteral("RampStyleOption_%1").arg(i)), help::kRampStyleOption + i);
    EXPECT_EQ(numberAt(QStringLiteral("CmdEditSection_%1").arg(i)), help::kCmdEditSection + i);
  }
  for (int i = 0; i < 2; ++i) EXPECT_EQ(numberAt(QStringLiteral("ShowWSPChk_%1").arg(i)), help::kShowWSPChk + i);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(numberAt(QStringLiteral("PicChannel_%1").arg(i)), help::kPicChannel + i);
  EXPECT_EQ(numberAt("VeryBriefReviewTxt"), help::kPicChannel + 5);
  EXPECT_EQ(numberAt("SectionsTab"), help::kSectionsTab);
  EXPECT_EQ(numberAt("ViewsTab"), help::kViewsTab);

  // The captions painted on the profile answer for themselves; the rest of the
  // picture is the profile's.
  const SketchScene& sc = form.Sketch().Scene(PicProfile);
  auto middleOf = [&sc](PrimitiveKey key) {
    const Primitive& p = sc.Get(key);
    return QPoint(static_cast<int>(p.Left + p.Width / 2), static_cast<int>(p.Top + p.Height / 2));
  };
  EXPECT_EQ(numberAt("PicProfile", middleOf({Part::UnitsLabel, 0})), help::kUnitsLabel);
  EXPECT_EQ(numberAt("PicProfile", middleOf({Part::Label2, 2})), help::kBPTxt + 2);
  EXPECT_EQ(numberAt("PicProfile", middleOf({Part::Label2, 6})), help::kBPTxt + 6);
  const Primitive& frame = sc.Get({Part::ExpStyleFrame, 0});
  EXPECT_EQ(numberAt("PicProfile", QPoint(static_cast<int>(frame.Left + 1), static_cast<int>(frame.Top + 1))),
            help::kRampStyleOption);
  EXPECT_EQ(numberAt("PicProfile", QPoint(2, form.findChild<QWidget*>("PicProfile")->height() - 2)),
            help::kPicProfile);
}

TEST_F(FlumeDimsFormTest, TipsOfTheBoxesStandBesideThemAndStayWhileTheBoxHasTheFocus) {
  FlumeDimsForm form;
  Show(form);
  auto* tip = form.findChild<QLineEdit*>("DimensionTipTxt2");
  ASSERT_NE(tip, nullptr);
  EXPECT_FALSE(tip->isVisible());  // opening the window shows no tip

  const struct {
    int box;
    bool below;  // the tip hangs below the box, else it sits above it
  } boxes[] = {{2, false}, {0, true}, {4, false}, {9, true}};
  for (const auto& b : boxes) {
    SCOPED_TRACE(b.box);
    QLineEdit* box = form.BPTxt(b.box);
    box->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    ASSERT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->text().toStdString(), std::string(kDimensionTips[static_cast<std::size_t>(b.box)]));
    if (b.below) {
      EXPECT_GE(tip->geometry().top(), box->geometry().bottom());
    } else {
      EXPECT_LE(tip->geometry().bottom(), box->geometry().top());
    }
    // Pinned: the pointer over another box leaves it as it is.
    QEnterEvent e(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(form.BPTxt(b.box == 4 ? 2 : 4), &e);
    EXPECT_EQ(tip->text().toStdString(), std::string(kDimensionTips[static_cast<std::size_t>(b.box)]));
  }
  form.findChild<QPushButton*>("CmdFixLengths")->setFocus(Qt::TabFocusReason);
  QCoreApplication::processEvents();
  EXPECT_FALSE(tip->isVisible());
}

TEST_F(FlumeDimsFormTest, ATipStandsAtItsBoxWhereTheRedrawOfTheBoxLeftHasMovedIt) {
  // A longer approach rescales the profile as the focus goes on to the
  // converging length: its tip sits just above the box where the box is now.
  FlumeDimsForm form;
  Show(form);
  auto* tip = form.findChild<QLineEdit*>("DimensionTipTxt2");
  QLineEdit* approach = form.BPTxt(2);
  QLineEdit* converge = form.BPTxt(3);
  approach->setFocus(Qt::TabFocusReason);
  QCoreApplication::processEvents();
  const QRect before = converge->geometry();
  approach->selectAll();
  QTest::keyClicks(approach, "9");
  converge->setFocus(Qt::TabFocusReason);
  QCoreApplication::processEvents();
  const QRect box = converge->geometry();
  ASSERT_NE(box.topLeft(), before.topLeft()) << "the redraw moves the box";
  ASSERT_TRUE(tip->isVisible());
  EXPECT_EQ(tip->geometry().left(), box.left());
  EXPECT_EQ(tip->geometry().top(), box.top() - static_cast<int>(1.1 * tip->height()));
}

TEST_F(FlumeDimsFormTest, TabsEnableOnlyTheirPictureAndTheReviewIsShown) {
  FlumeDimsForm form;
  Show(form);
  auto* views = form.findChild<QTabWidget*>("ViewsTab");
  views->setCurrentIndex(2);
  EXPECT_TRUE(form.findChild<QWidget*>("PicChannel_5")->isEnabled());
  EXPECT_FALSE(form.findChild<QWidget*>("PicChannel_3")->isEnabled());
  views->setCurrentIndex(0);
  EXPECT_TRUE(form.findChild<QWidget*>("PicChannel_3")->isEnabled());
  EXPECT_FALSE(form.findChild<QPlainTextEdit*>("VeryBriefReviewTxt")->toPlainText().isEmpty());

  // The label above the review invites a click while the pointer is on it and
  // runs the detailed review.
  views->setCurrentIndex(2);
  QCoreApplication::processEvents();
  int reviews = 0;
  Commands().mnuDesignReview_Click = [&reviews] { ++reviews; };
  auto* label = form.findChild<QLabel*>("DetailedReviewLabel");
  auto enter = [](QWidget* w) {
    QEnterEvent e(QPointF(1, 1), QPointF(1, 1), QPointF(w->mapToGlobal(QPoint(1, 1))));
    QCoreApplication::sendEvent(w, &e);
  };
  enter(label);
  EXPECT_EQ(label->text(), QStringLiteral("Click here for detailed design review"));
  QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(2, 2));
  EXPECT_EQ(reviews, 1);
  for (const char* away : {"VeryBriefReviewTxt", "PicChannel_5"}) {
    enter(label);
    enter(form.findChild<QWidget*>(away));
    EXPECT_EQ(label->text(), QStringLiteral("Type CTRL+D for detailed design review")) << away;
  }
}

TEST_F(FlumeDimsFormTest, ZeroApproachAndConvergingLengthsLeaveEveryProfileBoxFree) {
  // This flume has neither approach nor converging length: their captions
  // and boxes would all stand on the gage's station.
  const std::string path = std::string(TROVALIN_FIXTURES_DIR) + "/flm-summary/feet.Flm";
  ASSERT_EQ(LoadFlumeFile(path, ComputeTailwaterDepth, ui), FlumeLoadResult::Loaded);
  Document().FlumeOpen = true;
  Document().DescriptionWarningShown = true;
  ASSERT_EQ(Document().CurrentFlume.ApproachLength, 0);
  ASSERT_EQ(Document().CurrentFlume.ConvergingLength, 0);
  for (const QSize size : {QSize(1100, 720), QSize(760, 480)}) {
    FlumeDimsForm form;
    form.resize(size);
    form.show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    const QString name = QStringLiteral("FlumeDimsForm_feet_%1x%2").arg(size.width()).arg(size.height());
    SaveScreenshot(&form, name);
    auto* profile = form.findChild<QWidget*>("PicProfile");
    ASSERT_NE(profile, nullptr);
    // Only the boxes lying over each other count here.
    QStringList overlaps;
    for (const QString& fault : test::LayoutFaults(profile))
      if (fault.endsWith(QLatin1String(" overlap"))) overlaps << fault;
    EXPECT_EQ(overlaps.join("\n").toStdString(), "") << name.toStdString();
    // The painted captions of the row below the bed, and the boxes above them.
    const SketchScene& sc = form.Sketch().Scene(PicProfile);
    std::vector<PrimitiveKey> row;
    for (int i : {2, 3, 4, 5, 10})
      for (PrimitiveKey k : {PrimitiveKey{Part::Label2, i}, PrimitiveKey{Part::BPTxt, i}})
        if (sc.Has(k) && sc.Visible(k)) row.push_back(k);
    ASSERT_GE(row.size(), 7u);  // approach, converging, control: caption and box; the tailwater caption
    for (std::size_t a = 0; a < row.size(); ++a) {
      for (std::size_t b = a + 1; b < row.size(); ++b) {
        const BoxPlace p = sc.Box(row[a]), q = sc.Box(row[b]);
        // A caption touching its box's lower edge is not an overlap.
        const float e = 0.02f * std::min(p.Height, q.Height);
        const bool across = p.Left + e < q.Left + q.Width && q.Left + e < p.Left + p.Width;
        const bool upDown = p.Top - p.Height + e < q.Top && q.Top - q.Height + e < p.Top;
        EXPECT_FALSE(across && upDown) << ObjectNameOf(row[a]) << " and " << ObjectNameOf(row[b]) << " at "
                                       << name.toStdString();
      }
    }
  }
}

// Two painted or placed parts of a scene that cover the same spot (surface units).
bool Overlap(const Primitive& a, const Primitive& b) {
  return a.Left + 1 < b.Left + b.Width && b.Left + 1 < a.Left + a.Width && a.Top + 1 < b.Top + b.Height &&
         b.Top + 1 < a.Top + a.Height;
}

TEST_F(FlumeDimsFormTest, InTheMainWindowAtEveryScreenSizeNothingOverlapsOrIsCut) {
  // The user's separator, as at start-up: the comma run of the suite shows commas.
  const QString point = QLocale::system().decimalPoint();
  UseTables(point == QStringLiteral(",") ? ',' : '.');
  RegisterProgramWindows();
  Document().CurrentFlume.Description = "Lateral canal 4 at km 12.5, headworks of the Rio Seco scheme";
  Document().FlumeOpen = true;
  const QString locale = point == QStringLiteral(",") ? "comma" : "point";
  for (const QSize screen : {QSize(800, 600), QSize(1280, 800), QSize(1920, 1080)}) {
    const QString name = QStringLiteral("FlumeDimsForm_%1x%2_%3").arg(screen.width()).arg(screen.height()).arg(locale);
    SCOPED_TRACE(name.toStdString());
    auto main = std::make_unique<MDIForm1>();
    main->resize(screen);
    FlumeDimsForm* form = OpenInMainWindow(*main);
    ASSERT_NE(form, nullptr);
    form->findChild<QTabWidget*>("ViewsTab")->setCurrentIndex(2);
    QCoreApplication::processEvents();
    SaveScreenshot(form, name);
    SaveScreenshot(main.get(), name + "_main");

    EXPECT_EQ(test::LayoutFaults(form).join("\n").toStdString(), "");
    const SketchScene& sc = form->Sketch().Scene(PicProfile);
    // The top row: caption, box and unit of the channel depth, the
    // description, the units caption and the expansion options, each clear
    // of the others and inside the picture.
    const std::vector<PrimitiveKey> row = {{Part::Label2, 0},    {Part::BPTxt, 0},     {Part::UnitsAbbrevLabel, 0},
                                           {Part::BPTxt, 9},     {Part::UnitsLabel, 0}, {Part::ExpStyleFrame, 0}};
    for (std::size_t a = 0; a < row.size(); ++a) {
      const Primitive& p = sc.Get(row[a]);
      EXPECT_TRUE(p.Visible) << ObjectNameOf(row[a]);
      EXPECT_GE(p.Left, 0) << ObjectNameOf(row[a]);
      EXPECT_LE(p.Left + p.Width, sc.SurfaceWidth()) << ObjectNameOf(row[a]);
      EXPECT_GE(p.Top, 0) << ObjectNameOf(row[a]);
      for (std::size_t b = a + 1; b < row.size(); ++b)
        EXPECT_FALSE(Overlap(p, sc.Get(row[b]))) << ObjectNameOf(row[a]) << " and " << ObjectNameOf(row[b]);
    }
    // No caption painted on the profile lies under a box or another caption.
    std::vector<PrimitiveKey> captions, places;
    for (PrimitiveKey key : sc.DrawingOrder()) {
      const Primitive& p = sc.Get(key);
      if (!p.Visible) continue;
      if (p.Kind == PrimitiveKind::Text && !p.Caption.empty()) captions.push_back(key);
      if (p.Kind == PrimitiveKind::ValueBox || p.Kind == PrimitiveKind::CheckBox ||
          p.Kind == PrimitiveKind::OptionButton || p.Kind == PrimitiveKind::Frame)
        places.push_back(key);
    }
    for (std::size_t a = 0; a < captions.size(); ++a) {
      const Primitive& t = sc.Get(captions[a]);
      std::vector<PrimitiveKey> others(captions.begin() + static_cast<std::ptrdiff_t>(a) + 1, captions.end());
      others.insert(others.end(), places.begin(), places.end());
      for (PrimitiveKey o : others) {
        const Primitive& q = sc.Get(o);
        // Line heights hold some blank room above and below the letters: a
        // caption resting on a box's edge is not under it.
        const float across = std::min(t.Left + t.Width, q.Left + q.Width) - std::max(t.Left, q.Left);
        const float upDown = std::min(t.Top + t.Height, q.Top + q.Height) - std::max(t.Top, q.Top);
        EXPECT_FALSE(across > 2 && upDown > 0.3f * std::min(t.Height, q.Height))
            << ObjectNameOf(captions[a]) << " \"" << t.Caption << "\" and " << ObjectNameOf(o);
      }
    }
    // Every caption and box of the profile and of the section tabs stands
    // inside its picture, crossed by no line (the slope triangle's "1" is
    // clear of the minimum water surface) and on no other caption.
    for (int i : {static_cast<int>(PicProfile), 0, 1, 2}) {
      EXPECT_EQ(test::Lines(test::SceneClashes(form->Sketch().Scene(i))), "") << "picture " << i;
    }
    // The unit stands right of the channel-depth box, readable.
    EXPECT_EQ(sc.Caption({Part::UnitsAbbrevLabel, 0}), "m");
    // The options follow the width: at the picture's right edge.
    const Primitive& options = sc.Get({Part::ExpStyleFrame, 0});
    EXPECT_NEAR(options.Left + options.Width, sc.SurfaceWidth(), 8);
    // The description shows whole where the row has room for it.
    QLineEdit* description = form->BPTxt(9);
    const int needed = description->fontMetrics().horizontalAdvance(description->text()) + 8;
    if (screen.width() >= 1280) {
      EXPECT_GE(description->width(), needed);
    }
    // The review: the reports' fixed-pitch font, at most 7 points.
    auto* review = form->findChild<QPlainTextEdit*>("VeryBriefReviewTxt");
    EXPECT_TRUE(QFontInfo(review->font()).fixedPitch());
    EXPECT_LE(review->font().pointSizeF(), 7.0);
    EXPECT_LE(form->findChild<QLabel*>("DetailedReviewLabel")->font().pointSizeF(), 7.0);

    Document().FlumeOpen = false;  // closing the window here closes no flume
    main.reset();
    Document().FlumeOpen = true;
    EXPECT_EQ(LoadedFlumeDims(), nullptr);
  }
  Document().FlumeOpen = false;
  Openers() = WindowOpeners{};
  DocWindows() = DocumentWindows{};
}

TEST_F(FlumeDimsFormTest, ValueBoxesShowSixDigitValuesWhole) {
  // Feet: a 1 m depth reads 3.2808, a 3.3 m rise -10.8268.
  Units().LengthUnit = 1;
  SetUnitFactors(1, 0, 0);
  Document().CurrentFlume.BedDrop = -3.3f;
  FlumeDimsForm form;
  Show(form);
  EXPECT_EQ(form.BPTxt(0)->text(), QStringLiteral("3.2808"));
  EXPECT_EQ(form.BPTxt(7)->text(), QStringLiteral("-10.8268"));
  for (int i = 0; i <= 8; ++i) {
    QLineEdit* box = form.BPTxt(i);
    if (!box->isVisible()) continue;
    // The frame and the box's margins on both sides, and the cursor.
    const int frame = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box);
    EXPECT_GE(box->width(), box->fontMetrics().horizontalAdvance(box->text()) + 2 * frame + 4 + 1)
        << i << " " << S(box->text());
  }
}

TEST_F(FlumeDimsFormTest, TheReviewLabelIsSetBackOverTheViewsTab) {
  FlumeDimsForm form;
  Show(form);
  auto* views = form.findChild<QTabWidget*>("ViewsTab");
  views->setCurrentIndex(2);
  QCoreApplication::processEvents();
  auto* label = form.findChild<QLabel*>("DetailedReviewLabel");
  auto enter = [](QWidget* w) {
    QEnterEvent e(QPointF(1, 1), QPointF(1, 1), QPointF(w->mapToGlobal(QPoint(1, 1))));
    QCoreApplication::sendEvent(w, &e);
  };
  auto move = [](QWidget* w) {
    QMouseEvent e(QEvent::MouseMove, QPointF(3, 3), QPointF(w->mapToGlobal(QPoint(3, 3))), Qt::NoButton,
                  Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
  };
  const QString invitation = "Click here for detailed design review";
  const QString plain = "Type CTRL+D for detailed design review";
  for (QWidget* away : {static_cast<QWidget*>(views->tabBar()), static_cast<QWidget*>(views)}) {
    enter(label);
    ASSERT_EQ(label->text(), invitation);
    move(away);
    EXPECT_EQ(label->text(), plain) << away->metaObject()->className();
  }
  // The page around the label, reached from the label itself, reports a move.
  enter(label);
  move(form.findChild<QWidget*>("PicChannel_5"));
  EXPECT_EQ(label->text(), plain);
}

// What the window's pictures differ in from a drawing made afresh: a new set
// of primitives laid out for the pictures' present sizes and the window's
// control sizes, drawn once from the current flume as the window's redraw
// draws it. One line per difference, "<picture>: <part> <what>".
std::vector<std::string> DifferencesFromAFreshDrawing(FlumeDimsForm& form) {
  SketchWindow& shown = form.Sketch();
  const SketchScene& profile = shown.Scene(PicProfile);
  SketchControlSizes sizes;
  sizes.ValueBoxWidth = profile.Get({Part::BPTxt, 0}).Width;
  sizes.ValueBoxHeight = profile.Get({Part::BPTxt, 0}).Height;
  sizes.CheckBoxWidth = profile.Get({Part::ShowWSPChk, 0}).Width;
  sizes.CheckBoxHeight = profile.Get({Part::ShowWSPChk, 0}).Height;
  sizes.OptionWidth = profile.Get({Part::RampStyleOption, 0}).Width;
  sizes.OptionHeight = profile.Get({Part::RampStyleOption, 0}).Height;
  SketchSurfaceSizes surfaces;
  surfaces.SectionWidth = shown.Scene(PicChannel0).SurfaceWidth();
  surfaces.SectionHeight = shown.Scene(PicChannel0).SurfaceHeight();
  surfaces.EndWidth = shown.Scene(PicChannel3).SurfaceWidth();
  surfaces.EndHeight = shown.Scene(PicChannel3).SurfaceHeight();
  surfaces.ProfileWidth = profile.SurfaceWidth();
  surfaces.ProfileHeight = profile.SurfaceHeight();
  const QtTextMeasurer measurer(form.font());
  SketchWindow fresh = MakeFlumeDimsSketch(&measurer, surfaces, sizes);
  for (int i = 1; i < 3; ++i) {
    SketchScene& sc = fresh.Scene(i);
    sc.SetSurfaceSize(shown.Scene(i).SurfaceWidth(), shown.Scene(i).SurfaceHeight());
  }
  fresh.Scene(PicChannel4).SetSurfaceSize(shown.Scene(PicChannel4).SurfaceWidth(),
                                          shown.Scene(PicChannel4).SurfaceHeight());
  fresh.CurrentFlume = &Document().CurrentFlume;
  fresh.WaterSurfaceMenuChecked = [](int p) { return Settings().ShowWSP(p); };
  for (int p = 0; p < 2; ++p) fresh.Scene(PicProfile).SetValue({Part::ShowWSPChk, p}, Settings().ShowWSP(p) ? 1 : 0);
  const FlumeRecord& f = Document().CurrentFlume;
  DrawFlumeProfile(fresh, f);
  float w = 0, h = 0;
  FitSectionPictures(f, fresh.Scene(PicChannel0), 1.3f, 1.3f, w, h);
  for (int i = 0; i < 3; ++i)
    DrawSectionView(f.Sections[i], fresh, i, i, fresh.Scene(i), w, h, true, SketchMode::Dimensioned, f);
  DrawEndViews(fresh, f);

  std::vector<std::string> differences;
  for (int i = 0; i < kSceneCount; ++i) {
    const SketchScene& a = shown.Scene(i);
    const SketchScene& b = fresh.Scene(i);
    const std::string picture = i == PicProfile ? "PicProfile" : "PicChannel_" + std::to_string(i);
    for (PrimitiveKey k : a.DrawingOrder()) {
      const Primitive& p = a.Get(k);
      const Primitive& q = b.Get(k);
      auto differ = [&](const char* what, float x, float y) {
        if (std::fabs(x - y) > 0.5f)
          differences.push_back(picture + ": " + ObjectNameOf(k) + " " + what + " " + std::to_string(x) + " for " +
                                std::to_string(y));
      };
      if (p.Visible != q.Visible) {
        differences.push_back(picture + ": " + ObjectNameOf(k) + (p.Visible ? " shown" : " hidden"));
        continue;
      }
      if (!p.Visible || k.part == Part::DummyTxt || k.part == Part::DummyLine) continue;
      if (p.Kind == PrimitiveKind::Line) {
        differ("X1", p.X1, q.X1);
        differ("Y1", p.Y1, q.Y1);
        differ("X2", p.X2, q.X2);
        differ("Y2", p.Y2, q.Y2);
      } else {
        differ("Left", p.Left, q.Left);
        differ("Top", p.Top, q.Top);
        differ("Width", p.Width, q.Width);
        differ("Height", p.Height, q.Height);
      }
      if (p.Caption != q.Caption)
        differences.push_back(picture + ": " + ObjectNameOf(k) + " \"" + p.Caption + "\" for \"" + q.Caption + "\"");
      if (p.Value != q.Value) differences.push_back(picture + ": " + ObjectNameOf(k) + " value differs");
    }
  }
  return differences;
}

// Opened in the main window, maximized on the screen, a flume with a movable
// crest shows what a first drawing at the final size shows, however the
// window was drawn while it took that size: the operating-depth box stands
// with its upper edge at the level it gives, the water-surface boxes stand
// clear of the staff gage at their own place at the picture's left, and the
// pool starts right of them. So it stays after the crest is made stationary
// in the property dialog, after the window is drawn again at once, and while
// the water surfaces are taken away and brought back one by one.
TEST_F(FlumeDimsFormTest, AFlumeOpenedInTheMainWindowIsPlacedAsAFreshDrawingPlacesIt) {
  RegisterProgramWindows();
  const QSize run = test::RunScreen();
  const QString size =
      run.isEmpty() ? QStringLiteral("window") : QStringLiteral("%1x%2").arg(run.width()).arg(run.height());
  Load("v1_movable");
  ASSERT_EQ(Document().CurrentFlume.CrestType, MovableCrest);
  auto main = std::make_unique<MDIForm1>();
  FlumeDimsForm* form = OpenInMainWindow(*main);
  ASSERT_NE(form, nullptr);

  auto expectPlacedAfresh = [&](const std::string& when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(test::Lines(DifferencesFromAFreshDrawing(*form)), "");
    const SketchScene& sc = form->Sketch().Scene(PicProfile);
    const FlumeRecord& f = Document().CurrentFlume;
    const float level = sc.Line({Part::Line1, 0}).Y1 +
                        (f.CrestType == MovableCrest ? f.OperatingDepth : f.SillHeight);
    EXPECT_NEAR(sc.Get({Part::BPTxt, 1}).Top, sc.ToSurfaceY(level), 1.0f) << "the box stands off its level";
    const QRect box = form->BPTxt(1)->geometry();
    EXPECT_NEAR(box.top(), sc.ToSurfaceY(level), 1.5) << "the window's box stands off its level";
    for (int p = 0; p < 2; ++p) {
      const Primitive& check = sc.Get({Part::ShowWSPChk, p});
      const QRectF r(check.Left, check.Top, check.Width, check.Height);
      for (PrimitiveKey k : sc.DrawingOrder()) {
        if (k.part != Part::GageLine && k.part != Part::GageMark) continue;
        EXPECT_FALSE(test::DrawnThrough(sc, sc.Get(k), r)) << ObjectNameOf(k) << " under ShowWSPChk_" << p;
      }
      EXPECT_FALSE(r.intersects(QRectF(sc.Get({Part::Label2, 9}).Left, sc.Get({Part::Label2, 9}).Top,
                                       sc.Get({Part::Label2, 9}).Width, sc.Get({Part::Label2, 9}).Height)))
          << "ShowWSPChk_" << p << " on the gage's caption";
      if (sc.Visible({Part::WaterLine, 11 * p})) {
        EXPECT_NEAR(sc.Get({Part::WaterLine, 11 * p}).X1,
                    std::max(sc.Get({Part::Line1, 0}).X1, check.Left + check.Width), 0.5f);
      }
    }
    // Painting sizes the hidden tabs' pictures: only after the comparison.
    SaveScreenshot(form, "FlumeDimsForm_opened_" + size + "_" + QString::fromStdString(when));
    QCoreApplication::processEvents();
  };
  expectPlacedAfresh("movable");

  // The crest made stationary in the property dialog, and OK.
  test::ModalAnswerer answer;
  answer.Act([](QWidget* w) {
    QTimer::singleShot(0, w, [w] {
      auto* stationary = w->findChild<QRadioButton*>("CrestTypeOpt_1");
      ASSERT_NE(stationary, nullptr);
      QTest::mouseClick(stationary, Qt::LeftButton, Qt::NoModifier, QPoint(8, stationary->height() / 2));
      QTest::mouseClick(w->findChild<QPushButton*>("CmdCloseOK"), Qt::LeftButton);
    });
  });
  main->mnuEditData_Click();
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(answer.Pending(), 0);
  ASSERT_EQ(Document().CurrentFlume.CrestType, StationaryCrest);
  expectPlacedAfresh("stationary");
  form->UpdateAllViews();
  QCoreApplication::processEvents();
  expectPlacedAfresh("stationary_again");
  // Each water surface taken away and brought back by its box.
  for (int p : {0, 1}) {
    auto* check = form->findChild<QCheckBox*>(QStringLiteral("ShowWSPChk_%1").arg(p));
    for (const char* state : {"off", "on"}) {
      QTest::mouseClick(check, Qt::LeftButton, Qt::NoModifier, QPoint(6, check->height() / 2));
      QCoreApplication::processEvents();
      EXPECT_EQ(Settings().ShowWSP(p), std::string(state) == "on");
      expectPlacedAfresh("surface_" + std::to_string(p) + "_" + state);
    }
  }

  Document().FlumeOpen = false;  // closing the window here closes no flume
  main.reset();
  EXPECT_EQ(LoadedFlumeDims(), nullptr);
  Openers() = WindowOpeners{};
  DocWindows() = DocumentWindows{};
}

// The test above with the main window maximized on screens of 800 x 600 and
// 1920 x 1080, each in a run of its own on an offscreen screen of that size.
TEST(FlumeDimsOnScreens, AFlumeOpenedInTheMainWindowIsPlacedAsAFreshDrawingPlacesIt) {
  if (!test::RunScreen().isEmpty()) GTEST_SKIP() << "the run on one screen itself";
  for (const QSize size : {QSize(800, 600), QSize(1920, 1080)}) {
    test::RunOnScreen(size, "FlumeDimsFormTest.AFlumeOpenedInTheMainWindowIsPlacedAsAFreshDrawingPlacesIt", 1);
  }
}

TEST_F(FlumeDimsFormTest, ScreenshotsOfThreeFlumes) {
  {
    FlumeDimsForm form;
    Show(form);
    SaveScreenshot(&form, "FlumeDimsForm_default");
    form.findChild<QTabWidget*>("ViewsTab")->setCurrentIndex(2);
    form.findChild<QTabWidget*>("SectionsTab")->setCurrentIndex(1);
    QCoreApplication::processEvents();
    SaveScreenshot(&form, "FlumeDimsForm_review");
  }
  Document().CurrentFlume.CrestType = MovableCrest;
  {
    FlumeDimsForm form;
    Show(form);
    EXPECT_EQ(Document().CurrentFlume.CrestType, MovableCrest);
    SaveScreenshot(&form, "FlumeDimsForm_movable");
  }
  Document().CurrentFlume = DefaultFlume();
  Document().CurrentFlume.Sections[ControlSection] = SampleSection(7);
  {
    FlumeDimsForm form;
    Show(form);
    form.findChild<QTabWidget*>("SectionsTab")->setCurrentIndex(1);
    QCoreApplication::processEvents();
    SaveScreenshot(&form, "FlumeDimsForm_compound");
  }
}

}  // namespace
