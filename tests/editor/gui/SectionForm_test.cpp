#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLocale>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "editor/SceneClashes.h"
#include "editor/SketchFixtures.h"
#include "editor/gui/SectionForm.h"
#include "editor/gui/SketchView.h"
#include "model/Document.h"
#include "model/UndoStack.h"
#include "platform/UserInterface.h"
#include "shell/ProgramWindowsState.h"
#include "support/gui/LayoutFaults.h"
#include "support/gui/ModalAnswerer.h"
#include "ui/EntryBoxes.h"
#include "ui/QtText.h"

using namespace trovalin;
using namespace trovalin::sketchtest;
using trovalin::test::ModalAnswerer;
using trovalin::test::SaveScreenshot;
using trovalin::test::ScriptedUserInterface;

namespace {

class SectionFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramWindowsState('.');
    Document().CurrentFlume = DefaultFlume();
    Document().MeasuredData = EmptyMeasuredData();
    SetHost(&ui);  // the defaults' own scripted host put the silent one back
  }
  void TearDown() override { ResetProgramWindowsState('.'); }

  static QLineEdit* Box(QWidget* form, int i) { return form->findChild<QLineEdit*>(QString("SecDimTxt_%1").arg(i)); }
  static void Enter(QWidget* form, int i, const QString& text) {
    QLineEdit* box = Box(form, i);
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Tab);
    QCoreApplication::processEvents();
  }
  static void ChooseShape(QWidget* form, int position) {
    auto* list = form->findChild<QComboBox*>("ChannelList");
    list->setCurrentIndex(position);
    Q_EMIT list->activated(position);
    QCoreApplication::processEvents();
  }
  static void Click(QWidget* form, const char* name) {
    QTest::mouseClick(form->findChild<QPushButton*>(name), Qt::LeftButton);
    QCoreApplication::processEvents();
  }

  ScriptedUserInterface ui;  // the host the editor asks its questions through
};

TEST_F(SectionFormTest, EditingTheApproachAndPressingOk) {
  SectionForm form;
  form.Editor().SetSectionToOpen("0");
  form.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(form.windowTitle(), "Approach Section Dimensions");
  EXPECT_EQ(form.findChild<QComboBox*>("ChannelList")->count(), 7);
  EXPECT_EQ(Box(&form, 0)->text(), "1");
  EXPECT_TRUE(Box(&form, 0)->hasFocus());
  EXPECT_TRUE(form.findChild<QLabel*>("DimensionTipTxt2")->isVisible());
  EXPECT_EQ(form.findChild<QLabel*>("DimensionTipTxt2")->text(), " Bottom width   ");
  Enter(&form, 0, "2.5");
  EXPECT_FLOAT_EQ(form.Editor().Edited().BottomWidth, 2.5f);
  // A negative slope comes back as the previous value; letters never reach the box.
  Enter(&form, 1, "-3");
  EXPECT_EQ(Box(&form, 1)->text(), "1");
  Enter(&form, 1, "1x.5");
  EXPECT_EQ(Box(&form, 1)->text(), "1.5");
  EXPECT_FLOAT_EQ(form.Editor().Edited().Z1, 1.5f);
  SaveScreenshot(&form, "SectionForm_Approach_Trapezoid");
  // A click on a caption or on a parked box's mirror label focuses its box.
  QTest::mouseClick(form.findChild<QLabel*>("SecDimLbl_1"), Qt::LeftButton);
  EXPECT_TRUE(Box(&form, 1)->hasFocus());
  const Primitive& mirror = form.Scene().Get({Part::DimValLbl, 0});
  QTest::mouseClick(form.findChild<QWidget*>("PicChannel_0"), Qt::LeftButton, {},
                    QPoint(static_cast<int>(mirror.Left + 2), static_cast<int>(mirror.Top + mirror.Height / 2)));
  EXPECT_TRUE(Box(&form, 0)->hasFocus());
  Click(&form, "CmdOK");
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_FLOAT_EQ(Document().CurrentFlume.Sections[0].BottomWidth, 2.5f);
  EXPECT_FLOAT_EQ(Document().CurrentFlume.WallGageSlope, 1.5f);
}

// A box commits as the focus leaves it, also when Qt hands the focus back
// from the box's own context menu, and the section is drawn again at once.
// That redraw lets no other event run: one would be Qt's deferred delete of
// the menu, which Qt still reads while it moves the focus.
TEST_F(SectionFormTest, ABoxCommitsAndRedrawsWithoutLettingOtherEventsRun) {
  SectionForm form;
  form.Editor().SetSectionToOpen("0");
  form.show();
  QCoreApplication::processEvents();
  QLineEdit* box = Box(&form, 0);
  box->setFocus();
  box->selectAll();
  QTest::keyClicks(box, "2.5");
  bool ran = false;
  QMetaObject::invokeMethod(&form, [&ran] { ran = true; }, Qt::QueuedConnection);
  QTest::keyClick(box, Qt::Key_Tab);
  EXPECT_FLOAT_EQ(form.Editor().Edited().BottomWidth, 2.5f);
  EXPECT_FALSE(ran) << "an event ran inside the commit's redraw";
  QCoreApplication::processEvents();
  EXPECT_TRUE(ran);
}

TEST_F(SectionFormTest, EitherSeparatorKeyTypesADecimalNumber) {
  // "1,5" where the separator is "." and "1.5" where it is ",": 1.5 m, not
  // 15; a letter beeps and stays out.
  int beeps = 0;
  SetRefusedKeySound([&beeps] { ++beeps; });
  for (char separator : {'.', ','}) {
    SCOPED_TRACE(separator);
    UseTables(separator);
    Document().CurrentFlume = DefaultFlume();
    SetHost(&ui);
    SectionForm form;
    form.Editor().SetSectionToOpen("0");
    form.show();
    QCoreApplication::processEvents();
    beeps = 0;
    Enter(&form, 0, separator == '.' ? "1,5" : "1.5");
    EXPECT_FLOAT_EQ(form.Editor().Edited().BottomWidth, 1.5f);
    EXPECT_EQ(Box(&form, 0)->text(), QString("1") + QChar(separator) + "5");
    Enter(&form, 1, "2e1");
    EXPECT_FLOAT_EQ(form.Editor().Edited().Z1, 21);
    EXPECT_EQ(beeps, 1);
  }
  SetRefusedKeySound(nullptr);
}

TEST_F(SectionFormTest, ShapesAndCopiesOnTheControlSection) {
  SectionForm form;
  form.Editor().SetSectionToOpen("1");
  form.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(form.findChild<QComboBox*>("ChannelList")->count(), 14);
  EXPECT_FALSE(form.findChild<QAction*>("mnuCopySection_1")->isEnabled());
  const struct {
    int position;
    const char* name;
  } shapes[] = {{6, "ComplexTrapezoid"}, {7, "TrapezoidInCircle"}, {9, "TrapezoidInParabola"},
                {13, "VShapeInRectangle"}, {3, "Circle"}};
  for (const auto& s : shapes) {
    ChooseShape(&form, s.position);
    EXPECT_EQ(form.Editor().Edited().ShapeCode, s.position + 1);
    EXPECT_TRUE(form.findChild<QLabel*>(QString("SchematicPic_%1").arg(s.position + 1))->isVisible());
    SaveScreenshot(&form, QString("SectionForm_Control_") + s.name);
  }
  // Copying the approach section onto the control section loads it.
  ui.Answer(MessageAnswer::No);  // do not widen to span the channel
  form.findChild<QAction*>("mnuCopySection_0")->trigger();
  QCoreApplication::processEvents();
  EXPECT_EQ(form.Editor().Edited(), Document().CurrentFlume.Sections[0]);
  EXPECT_EQ(ui.Messages().back(), "Make control section sill span the channel width?");
  EXPECT_TRUE(form.findChild<QPushButton*>("CmdMatchWidth")->isVisible());
  Click(&form, "CmdMatchWidth");
  EXPECT_EQ(Box(&form, 0)->text(), "1.6");
  EXPECT_FALSE(form.findChild<QPushButton*>("CmdMatchWidth")->isVisible());
  // Switching to the tailwater section, which offers shapes 1 to 7.
  Click(&form, "SectionButton_2");
  EXPECT_EQ(form.windowTitle(), "Tailwater Section Dimensions");
  EXPECT_EQ(form.findChild<QComboBox*>("ChannelList")->count(), 7);
  EXPECT_EQ(form.Editor().SectionToOpen(), "2");
}

// Each section's window, at its smallest and on a large screen: nothing cut off,
// nothing lying over anything else.
TEST_F(SectionFormTest, EverySectionShowsEverythingAtAnySize) {
  for (const char* trigger : {"0", "1", "2"}) {
    SectionForm form;
    form.Editor().SetSectionToOpen(trigger);
    EXPECT_EQ(test::LayoutFaultsAtAnySize(&form, QString("SectionForm_") + trigger).join("\n").toStdString(), "");
  }
}

TEST_F(SectionFormTest, TheBottomWidthHintAndTheShapePictureCoverNoCaption) {
  // Every shape of the control section: the hint of box 0, shown when the box
  // takes the focus, stands clear of the box and its caption; the shape's
  // picture stands 1.5 label heights below the top of the last caption,
  // clear of every caption and box.
  SectionForm form;
  form.Editor().SetSectionToOpen("1");
  form.resize(900, 640);
  form.show();
  QCoreApplication::processEvents();
  auto* hint = form.findChild<QLabel*>("DimensionTipTxt2");
  for (int position = 0; position < 14; ++position) {
    SCOPED_TRACE(position + 1);
    ChooseShape(&form, position);
    QLineEdit* box = Box(&form, 0);
    if (!box->isVisible()) continue;
    form.findChild<QComboBox*>("ChannelList")->setFocus();
    box->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    ASSERT_TRUE(hint->isVisible());
    ASSERT_EQ(hint->text(), Q(SectionHintText(0, position + 1)));
    auto* caption = form.findChild<QLabel*>("SecDimLbl_0");
    EXPECT_FALSE(hint->geometry().intersects(box->geometry()));
    if (caption->isVisible()) {
      EXPECT_FALSE(hint->geometry().intersects(caption->geometry()));
    }
    const QLabel* picture = form.findChild<QLabel*>(QString("SchematicPic_%1").arg(position + 1));
    ASSERT_TRUE(picture->isVisible());
    const Primitive& last = form.Scene().Get({Part::SecDimLbl, 7});
    EXPECT_NEAR(picture->y(), last.Top + 1.5f * last.Height, 1.0f);
    for (QWidget* w : form.findChild<QWidget*>("PicChannel_0")->findChildren<QWidget*>()) {
      if (w == picture || w == hint || !w->isVisible() || w->parentWidget() != picture->parentWidget()) continue;
      if (!qobject_cast<QLineEdit*>(w) && !w->objectName().startsWith("SecDimLbl")) continue;
      EXPECT_FALSE(picture->geometry().intersects(w->geometry())) << w->objectName().toStdString();
    }
    if (position == 6) SaveScreenshot(&form, "SectionForm_Control_BottomWidthHint");
  }
}

TEST_F(SectionFormTest, AHintStandsAtItsBoxWhereTheRedrawOfTheBoxLeftHasMovedIt) {
  // A bottom width of 2 draws the trapezoid at a smaller scale as the focus
  // goes on to the side slope: its hint hangs just below the box where the
  // box is now.
  SectionForm form;
  form.Editor().SetSectionToOpen("0");
  form.show();
  QCoreApplication::processEvents();
  const QRect before = Box(&form, 1)->geometry();
  Enter(&form, 0, "2");
  QLineEdit* slope = Box(&form, 1);
  ASSERT_TRUE(slope->hasFocus());
  const QRect box = slope->geometry();
  ASSERT_NE(box.topLeft(), before.topLeft()) << "the redraw moves the box";
  auto* hint = form.findChild<QLabel*>("DimensionTipTxt2");
  ASSERT_TRUE(hint->isVisible());
  EXPECT_EQ(hint->text(), " Side slope Z factor   ");
  EXPECT_EQ(hint->geometry().left(), box.left());
  EXPECT_EQ(hint->geometry().top(), box.top() + box.height() + box.height() / 10);
}

TEST_F(SectionFormTest, APinnedHintFollowsItsBoxWhenEnterRedrawsTheSketch) {
  // A side slope of 3 committed by Enter draws the trapezoid at a smaller
  // scale and moves the slope's box while it keeps the focus: its hint stands
  // where it stands when the box takes the focus afresh.
  SectionForm form;
  form.Editor().SetSectionToOpen("0");
  form.show();
  QCoreApplication::processEvents();
  QLineEdit* slope = Box(&form, 1);
  slope->setFocus();
  QCoreApplication::processEvents();
  auto* hint = form.findChild<QLabel*>("DimensionTipTxt2");
  ASSERT_TRUE(hint->isVisible());
  const QRect before = slope->geometry();
  slope->selectAll();
  QTest::keyClicks(slope, "3");
  QTest::keyClick(slope, Qt::Key_Return);
  QCoreApplication::processEvents();
  ASSERT_TRUE(slope->hasFocus());
  ASSERT_NE(slope->geometry().topLeft(), before.topLeft()) << "the redraw moves the box";
  ASSERT_TRUE(hint->isVisible());
  const QRect followed = hint->geometry();
  Box(&form, 0)->setFocus();
  QCoreApplication::processEvents();
  slope->setFocus();
  QCoreApplication::processEvents();
  ASSERT_EQ(hint->text(), " Side slope Z factor   ");
  EXPECT_EQ(followed, hint->geometry());
}

TEST_F(SectionFormTest, CancelAndTheCloseBoxLeaveTheFlumeAlone) {
  const FlumeRecord before = Document().CurrentFlume;
  {
    SectionForm form;
    form.Editor().SetSectionToOpen("2");
    form.show();
    QCoreApplication::processEvents();
    Enter(&form, 0, "4");
    Click(&form, "cmdCancel");
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_EQ(Document().CurrentFlume, before);
  }
  for (MessageAnswer answer : {MessageAnswer::No, MessageAnswer::Cancel, MessageAnswer::Yes}) {
    SectionForm form;
    form.Editor().SetSectionToOpen("2");
    form.show();
    QCoreApplication::processEvents();
    Enter(&form, 0, "4");
    ui.Answer(answer);
    form.close();
    QCoreApplication::processEvents();
    EXPECT_EQ(ui.Messages().back(), "Keep modifications?");
    EXPECT_EQ(form.isVisible(), answer == MessageAnswer::Cancel);
    if (answer == MessageAnswer::Yes) {
      EXPECT_FLOAT_EQ(Document().CurrentFlume.Sections[2].BottomWidth, 4);
    } else {
      EXPECT_EQ(Document().CurrentFlume, before);
    }
  }
}

TEST_F(SectionFormTest, TheCloseBoxAsksOnlyAfterARealChange) {
  // A never-saved flume (revision 0), with values finer than the boxes show,
  // in metres and in feet: tabbing through every box and closing asks
  // nothing, stores no rounded display value and reports no OK. (Its gage
  // slopes differ from the approach section's, which a store sets.)
  FlumeRecord f = DefaultFlume();
  SetHost(&ui);
  ASSERT_EQ(f.Revision, 0);
  ASSERT_NE(f.WallGageSlope, f.Sections[0].Z1);
  f.Sections[0].BottomWidth = 1.234567f;
  f.Sections[1].BottomWidth = 0.3048f;
  f.Sections[2].Z1 = 1.333333f;
  for (int16_t unit : {0, 1}) {
    for (int section = 0; section < 3; ++section) {
      SCOPED_TRACE(testing::Message() << "unit " << unit << ", section " << section);
      SetUnitFactors(unit, 0, 0);
      Document().CurrentFlume = f;
      ResetUndoStack();
      const std::size_t asked = ui.Messages().size();
      ModalAnswerer answerer;
      answerer.Act([](QWidget* w) {
        // On a busy machine the dialog may not be active yet.
        w->activateWindow();
        (void)QTest::qWaitForWindowActive(w);
        for (int i = 0; i < 12; ++i) {
          QWidget* focus = w->focusWidget() != nullptr ? w->focusWidget() : w;
          QTest::keyClick(focus, Qt::Key_Tab);
        }
        QCoreApplication::processEvents();
        w->close();
      });
      EXPECT_FALSE(EditFlumeSection(section));
      EXPECT_EQ(ui.Messages().size(), asked) << "no question";
      EXPECT_EQ(Document().CurrentFlume, f);
      EXPECT_TRUE(TopUndoCaption().empty());
    }
  }
  SetUnitFactors(0, 0, 0);
  // After a change the question comes, and Yes is the OK it stands for.
  Document().CurrentFlume = f;
  ModalAnswerer answerer;
  answerer.Act([](QWidget* w) {
    QLineEdit* box = w->findChild<QLineEdit*>("SecDimTxt_0");
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, "2");
    w->close();
  });
  ui.Answer(MessageAnswer::Yes);
  EXPECT_TRUE(EditFlumeSection(0));
  EXPECT_EQ(ui.Messages().back(), "Keep modifications?");
  EXPECT_FLOAT_EQ(Document().CurrentFlume.Sections[0].BottomWidth, 2);
  EXPECT_EQ(TopUndoCaption(), "&Undo Change to Approach Section Geometry");
}

TEST_F(SectionFormTest, TheCallerPushesOneUndoLevelForAnyChange) {
  // Edited through the control button but changed the approach (by switching):
  // the undo level is pushed all the same, with the opened section's caption.
  ModalAnswerer answerer;
  answerer.Act([](QWidget* w) {
    auto* form = qobject_cast<SectionForm*>(w);
    ASSERT_NE(form, nullptr);
    QTest::mouseClick(form->findChild<QPushButton*>("SectionButton_0"), Qt::LeftButton);
    QLineEdit* box = form->findChild<QLineEdit*>("SecDimTxt_0");
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, "3");
    QTest::mouseClick(form->findChild<QPushButton*>("CmdOK"), Qt::LeftButton);
  });
  const FlumeRecord before = Document().CurrentFlume;
  EXPECT_TRUE(EditFlumeSection(1));
  EXPECT_FLOAT_EQ(Document().CurrentFlume.Sections[0].BottomWidth, 3);
  EXPECT_EQ(TopUndoCaption(), "&Undo Change to Control Section Geometry");
  ASSERT_TRUE(PopUndo());
  EXPECT_EQ(Document().CurrentFlume, before);
  // Cancel pushes nothing.
  answerer.Act([](QWidget* w) { QTest::mouseClick(w->findChild<QPushButton*>("cmdCancel"), Qt::LeftButton); });
  EXPECT_FALSE(EditFlumeSection(0));
  EXPECT_TRUE(TopUndoCaption().empty());
}

TEST_F(SectionFormTest, WrongTriggerShowsTheInternalError) {
  SectionForm form;
  form.Editor().SetSectionToOpen("7");
  form.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(ui.Messages().back(), "Internal Error.  Wrong SectionID passed to this form.");
}


// Every shape of every section, with the dimensions the section holds, at
// the dialog's least size (as the wizard gives it on a small screen), at its
// own size and enlarged: each value box on the sketch, with the unit after
// it, stands inside the sketch left of the entry column, crossed by none of
// the section's lines and lying on no caption, box or picture; a box parked
// in the column stands in place of its mirror label with its unit whole; and
// the hint of each box, shown as it takes the focus, lies inside the picture
// on no caption, box or picture.
TEST_F(SectionFormTest, EveryShapeKeepsItsBoxesUnitAndHintClearAtEverySize) {
  const bool comma = QLocale::system().decimalPoint() == QStringLiteral(",");
  UseTables(comma ? ',' : '.');
  Document().CurrentFlume = DefaultFlume();
  const QString locale = comma ? "comma" : "point";
  for (int section = 0; section < 3; ++section) {
    SectionForm form;
    form.Editor().SetSectionToOpen(std::to_string(section));
    form.show();
    QCoreApplication::processEvents();
    const QSize own = form.size();
    auto* view = form.findChild<SketchView*>("PicChannel_0");
    auto* hint = form.findChild<QLabel*>("DimensionTipTxt2");
    auto* list = form.findChild<QComboBox*>("ChannelList");
    const SketchScene& sc = form.Scene();
    for (const QSize size : {form.minimumSizeHint(), own, QSize(1400, 900)}) {
      form.resize(size);
      QCoreApplication::processEvents();
      for (int position = 0; position < list->count(); ++position) {
        ChooseShape(&form, position);
        const int shape = form.Editor().Edited().ShapeCode;
        const QString name = QStringLiteral("SectionForm_%1_shape%2_%3x%4_%5")
                                 .arg(section).arg(shape).arg(size.width()).arg(size.height()).arg(locale);
        SCOPED_TRACE(name.toStdString());
        view->Sync();
        // What a box, its unit or a hint must not lie on.
        std::vector<std::pair<std::string, QRect>> taken;
        int columnLeft = view->width();
        for (QWidget* w : view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
          if (!w->isVisible() || w == hint) continue;
          taken.emplace_back(w->objectName().toStdString(), w->geometry());
          if (w->objectName().startsWith("SecDimLbl") || w->objectName().startsWith("SchematicPic"))
            columnLeft = std::min(columnLeft, w->x());
        }
        for (PrimitiveKey k : sc.DrawingOrder()) {
          const Primitive& p = sc.Get(k);
          if (p.Visible && p.Kind == PrimitiveKind::Text && !p.Caption.empty() && k.part != Part::SecDimLbl)
            taken.emplace_back(ObjectNameOf(k), view->PlaceOf(k));
        }
        const PrimitiveKey unitKey{Part::UnitsAbbrevLabel, 0};
        const int carrier = !sc.Visible(unitKey) ? -1 : Box(&form, 0)->isVisible() ? 0 : 2;
        auto expectClear = [&](const std::string& what, const QRect& r, const std::vector<std::string>& own) {
          for (const auto& [other, place] : taken) {
            if (other == what || std::find(own.begin(), own.end(), other) != own.end()) continue;
            EXPECT_FALSE(r.adjusted(1, 1, -1, -1).intersects(place)) << what << " lies on " << other;
          }
        };
        for (int i = 0; i < 8; ++i) {
          QLineEdit* box = Box(&form, i);
          if (!box->isVisible()) continue;
          const std::string what = ObjectNameOf({Part::SecDimTxt, i});
          const QRect g = box->geometry();
          const Primitive& mirror = sc.Get({Part::DimValLbl, i});
          const bool parked = std::abs(g.left() - mirror.Left) <= 1 &&
                              std::abs(g.top() - (mirror.Top + mirror.Height / 2 - g.height() / 1.6)) <= 1;
          std::vector<std::string> own = {ObjectNameOf({Part::DimValLbl, i})};
          QRect group = g;
          std::vector<QRect> parts = {g};
          if (i == carrier) {
            const QRect unit = view->PlaceOf(unitKey);
            group = g.united(unit);
            parts.push_back(unit);
            own.push_back(ObjectNameOf(unitKey));
            expectClear(ObjectNameOf(unitKey), unit, {what});
          }
          EXPECT_TRUE(view->rect().contains(group)) << what << " and its unit leave the picture";
          if (parked) {
            EXPECT_FALSE(mirror.Visible) << what << " parked over its mirror label";
          } else {
            EXPECT_LE(group.right(), columnLeft) << what << " stands in the entry column";
            expectClear(what, g, own);
            for (PrimitiveKey k : sc.DrawingOrder()) {
              const Primitive& p = sc.Get(k);
              if (!p.Visible) continue;
              // A dimension's value stands on its own dimension lines.
              const bool itsOwn = (i == 2 && k.part == Part::Centerline) ||
                                  (i == 6 && (k.part == Part::BaseExtLine || k.part == Part::D1ExtLine ||
                                              k.part == Part::D1DimLine)) ||
                                  (i == 7 && (k.part == Part::D1ExtLine || k.part == Part::D2ExtLine ||
                                              k.part == Part::D2DimLine));
              if (itsOwn) continue;
              for (const QRect& part : parts)
                EXPECT_FALSE(test::DrawnThrough(sc, p, part)) << ObjectNameOf(k) << " runs through " << what;
            }
          }
          // The box's hint, as it takes the focus.
          list->setFocus();
          box->setFocus(Qt::TabFocusReason);
          QCoreApplication::processEvents();
          ASSERT_TRUE(hint->isVisible()) << what;
          EXPECT_TRUE(view->rect().contains(hint->geometry())) << what << "'s hint leaves the picture";
          expectClear("hint of " + what, hint->geometry(), {});
        }
        SaveScreenshot(&form, name);
      }
    }
  }
}

}  // namespace
