// The flume property dialogs on the offscreen platform, opened through the
// document commands as the main window does: OK on an untouched flume, real
// edits with their refusals and questions, the lookup-table grid with its
// floating cell editor, the Manning's n tree, and pictures of every tab.
#include "editor/gui/PropertiesForm.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <cmath>

#include <gtest/gtest.h>

#include "editor/PropertiesFixtures.h"
#include "editor/gui/ManningNList.h"
#include "editor/gui/PropertyWindows.h"
#include "hydraulics/Tailwater.h"
#include "model/AppState.h"
#include "model/Document.h"
#include "model/FlumeFile.h"
#include "model/FlmFixtures.h"
#include "model/FlumeFileIO.h"
#include "model/GlobalTables.h"
#include "model/NumberFormat.h"
#include "model/UndoStack.h"
#include "model/Units.h"
#include "shell/DocumentCommands.h"
#include "shell/ProgramWindowsState.h"
#include "support/gui/LayoutFaults.h"
#include "support/gui/ModalAnswerer.h"
#include "ui/QtText.h"
#include "ui/QtUserInterface.h"
#include "ui/WindowHooks.h"

namespace trovalin {
namespace {

using test::FlmFixturePath;
using test::ModalAnswerer;
using test::PlainFlume;
using test::VersionFlmFixtureNames;

// The plain flume with a lookup table of two rows for its tailwater.
FlumeRecord MetricFlume() {
  FlumeRecord f = PlainFlume();
  f.Revision = 5;
  f.Description = "Lateral 3 at the offtake";
  f.TailwaterMethod = 4;
  f.TailwaterTable[1] = {0.05f, 0.001f, kFalse, kFalse};
  f.TailwaterTable[2] = {0.2f, 0.02f, kFalse, kFalse};
  return f;
}

class PropertiesFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramWindowsState('.');
    SetHost(&host);
    RegisterPropertyWindows();
    Open(MetricFlume());
  }
  void TearDown() override {
    PropertiesForm::Unload(PropertiesVariant::FlumeData);
    PropertiesForm::Unload(PropertiesVariant::Properties);
    SetHost(nullptr);
    ResetProgramWindowsState('.');
  }
  void Open(const FlumeRecord& f) {
    FlumeDocument& d = Document();
    d.CurrentFlume = f;
    d.SavedFlume = f;
    d.MeasuredData = EmptyMeasuredData();
    d.DescriptionWarningShown = true;
    d.FlumeOpen = true;
    ResetUndoStack();
  }
  // Runs the dialog's command; `inside` acts on the dialog while it is up.
  void Run(PropertiesVariant v, std::function<void(PropertiesForm*)> inside) {
    // The body runs from a timer of its own, so that the answerer's timer
    // can still answer the message boxes the body provokes.
    answer.Act([inside](QWidget* w) {
      auto* form = qobject_cast<PropertiesForm*>(w);
      ASSERT_NE(form, nullptr) << w->objectName().toStdString();
      QTimer::singleShot(0, form, [form, inside] {
        inside(form);
        if (form->isVisible()) form->reject();
      });
    });
    if (v == PropertiesVariant::FlumeData) mnuFlumeCanalData_Click();
    else mnuEditData_Click();
    EXPECT_EQ(answer.Pending(), 0);
  }
  static QLineEdit* Edit(QWidget* form, const QString& name) {
    auto* e = form->findChild<QLineEdit*>(name);
    EXPECT_NE(e, nullptr) << name.toStdString();
    return e;
  }
  // Types into a box and presses Enter. A message the entry provokes gets
  // `reply`, queued only now: an answer waiting while events run would be
  // taken by the dialog itself.
  void TypeInto(QLineEdit* e, const QString& text,
                QMessageBox::StandardButton reply = QMessageBox::NoButton) {
    e->setFocus();
    QApplication::processEvents();
    e->selectAll();
    QTest::keyClicks(e, text);
    if (reply != QMessageBox::NoButton) answer.AnswerMessage(reply);
    QTest::keyClick(e, Qt::Key_Return);
  }
  static void ClickOk(QWidget* form) {
    QTest::mouseClick(form->findChild<QPushButton*>("CmdCloseOK"), Qt::LeftButton);
  }
  static QTabWidget* Tabs(QWidget* form) { return form->findChild<QTabWidget*>("SSTab1"); }
  // Runs the dialog on its discharge and tailwater tab, in the Manning's n
  // method with an n that no item of the n list has.
  void RunOnManningTree(PropertiesVariant v, std::function<void(PropertiesForm*, QTreeWidget*)> inside) {
    FlumeRecord f = MetricFlume();
    f.TailwaterMethod = 0;
    f.ManningN = 0.019f;
    Open(f);
    Run(v, [inside](PropertiesForm* form) {
      Tabs(form)->setCurrentIndex(1);
      QApplication::processEvents();
      inside(form, form->findChild<QTreeWidget*>("NList"));
    });
  }

  QtUserInterface host;
  ModalAnswerer answer;
};

// Every box a user can reach takes and loses the focus, on every tab and
// method page, and the grid is walked cell by cell.
void VisitEverything(PropertiesForm* form) {
  QTabWidget* tabs = form->findChild<QTabWidget*>("SSTab1");
  for (int t = 0; t < tabs->count(); ++t) {
    tabs->setCurrentIndex(t);
    QApplication::processEvents();
    for (QLineEdit* e : tabs->widget(t)->findChildren<QLineEdit*>()) {
      if (!e->isVisible() || !e->isEnabled() || e->focusPolicy() == Qt::NoFocus) continue;
      e->setFocus();
      QApplication::processEvents();
    }
  }
  auto* grid = form->findChild<QTableWidget*>("HQLookupGrid");
  auto* box = form->findChild<QLineEdit*>("EditBox");
  if (grid->isVisible()) {
    for (int r = 0; r < 5; ++r) {
      grid->setCurrentCell(r, r % 2);
      box->setFocus();
      QApplication::processEvents();
    }
  }
}

TEST_F(PropertiesFormTest, OkOnEveryFixtureKeepsTheRecordAndPushesNoUndo) {
  for (const std::string& name : VersionFlmFixtureNames()) {
    for (PropertiesVariant v : {PropertiesVariant::FlumeData, PropertiesVariant::Properties}) {
      SCOPED_TRACE(name);
      InitGlobalTables('.');
      ASSERT_EQ(LoadFlumeFile(FlmFixturePath(name), ComputeTailwaterDepth, host), FlumeLoadResult::Loaded);
      Document().DescriptionWarningShown = true;
      ResetUndoStack();
      const FlumeRecord before = Document().CurrentFlume;
      Run(v, [](PropertiesForm* form) {
        VisitEverything(form);
        ClickOk(form);
      });
      {
        auto a = EncodeFlumeRecord(Document().CurrentFlume), b = EncodeFlumeRecord(before);
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
          if (a[i] != b[i]) ADD_FAILURE() << "byte " << i << ": " << int(a[i]) << " was " << int(b[i]);
      }
      EXPECT_TRUE(Document().CurrentFlume == before);
      EXPECT_TRUE(TopUndoCaption().empty());
      // The dialog unloads with the flume, as opening another one does.
      PropertiesForm::Unload(v);
    }
  }
}

TEST_F(PropertiesFormTest, RealEditsAreStoredWithOneUndoLevel) {
  Run(PropertiesVariant::FlumeData, [this](PropertiesForm* form) {
    Tabs(form)->setCurrentIndex(1);
    QApplication::processEvents();
    TypeInto(Edit(form, "Text1_2"), "0.05");
    EXPECT_EQ(Edit(form, "Text1_2")->text(), "0.05");
    TypeInto(Edit(form, "Text1_3"), "0");  // refused silently
    EXPECT_EQ(Edit(form, "Text1_3")->text(), "0.002");
    // The lookup table gives the level at the new maximum: between (0.02, 0.2)
    // and its extension, 0.2 + (0.05 - 0.02) * 0.15 / 0.019.
    EXPECT_EQ(form->findChild<QLabel*>("TailwaterLabel_0")->text(), "0.437");
    ClickOk(form);
  });
  EXPECT_EQ(Document().CurrentFlume.Qmax, 0.05f);
  EXPECT_EQ(Document().CurrentFlume.Qmin, 0.002f);
  EXPECT_NEAR(Document().CurrentFlume.TailwaterAtQmax, 0.2 + 0.03 * 0.15 / 0.019, 1e-5);
  EXPECT_EQ(TopUndoCaption(), kUndoCaptionPropertiesAndRequirements);
  EXPECT_EQ(Document().CurrentFlume.Revision, 6);
  mnuUndo_Click();
  EXPECT_EQ(Document().CurrentFlume, MetricFlume());
}

TEST_F(PropertiesFormTest, CommaSeparatorIsTypedAndShown) {
  InitGlobalTables(',');
  Run(PropertiesVariant::FlumeData, [this](PropertiesForm* form) {
    EXPECT_EQ(Edit(form, "Text1_3")->text(), "0,002");
    // The implied origin of the two-point power curve too.
    EXPECT_EQ(Edit(form, "DummyText_0")->text(), "0,000");
    EXPECT_EQ(Edit(form, "DummyText_1")->text(), "0,000");
    Tabs(form)->setCurrentIndex(1);
    QApplication::processEvents();
    TypeInto(Edit(form, "Text1_2"), "0,05");
    EXPECT_EQ(Edit(form, "Text1_2")->text(), "0,05");
    ClickOk(form);
  });
  InitGlobalTables('.');
  EXPECT_EQ(Document().CurrentFlume.Qmax, 0.05f);
}

TEST_F(PropertiesFormTest, QuestionsAndMessagesOfRealEdits) {
  Run(PropertiesVariant::FlumeData, [this](PropertiesForm* form) {
    TypeInto(Edit(form, "Text1_1"), "0.02", QMessageBox::No);
    EXPECT_EQ(Edit(form, "Text1_1")->text(), "0.00015");
    Tabs(form)->setCurrentIndex(2);
    QApplication::processEvents();
    TypeInto(Edit(form, "Text1_7"), "1.9", QMessageBox::Ok);
    EXPECT_EQ(Edit(form, "Text1_7")->text(), "8");
    // Letters never reach a numeric box.
    QLineEdit* unc = Edit(form, "Text1_8");
    unc->setFocus();
    unc->selectAll();
    QTest::keyClicks(unc, "5x");
    EXPECT_EQ(unc->text(), "5");
    ClickOk(form);
  });
  ASSERT_EQ(answer.texts.size(), 2);
  EXPECT_EQ(answer.texts[0].toStdString(), kLargeRoughnessQuestion);
  EXPECT_EQ(answer.texts[1].toStdString(), AllowableUncertaintyMessage());
  EXPECT_EQ(answer.titles[0], "Trovalin");
  EXPECT_EQ(Document().CurrentFlume.RoughnessHeight, 0.00015f);
  EXPECT_EQ(Document().CurrentFlume.AllowableUncertaintyAtQmax, 5);
  EXPECT_EQ(TopUndoCaption(), kUndoCaptionPropertiesAndRequirements);
}

TEST_F(PropertiesFormTest, EscapeAsksOnlyAfterAChange) {
  // Unchanged: Esc closes at once.
  Run(PropertiesVariant::Properties, [](PropertiesForm* form) {
    QTest::keyClick(form, Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
  });
  EXPECT_TRUE(answer.texts.isEmpty());

  Run(PropertiesVariant::Properties, [this](PropertiesForm* form) {
    TypeInto(Edit(form, "Text1_0"), "Lateral 4");
    answer.AnswerMessage(QMessageBox::No);
    QTest::keyClick(form, Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible()) << "No keeps the dialog open with the edits";
    EXPECT_EQ(Edit(form, "Text1_0")->text(), "Lateral 4");
    answer.AnswerMessage(QMessageBox::Yes);
    QTest::keyClick(form, Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
  });
  EXPECT_EQ(answer.texts, QStringList({"Abandon changes?", "Abandon changes?"}));
  EXPECT_EQ(Document().CurrentFlume, MetricFlume());
  EXPECT_TRUE(TopUndoCaption().empty());
}

TEST_F(PropertiesFormTest, ReopensOnTheTabLastUsedAndTheWizardKeepsItsTab) {
  Run(PropertiesVariant::FlumeData, [](PropertiesForm* form) {
    Tabs(form)->setCurrentIndex(3);
    ClickOk(form);
  });
  Run(PropertiesVariant::FlumeData, [](PropertiesForm* form) {
    EXPECT_EQ(Tabs(form)->currentIndex(), 3);
    form->SetActiveTab("1");
    ClickOk(form);
  });
  // The wizard names the tab; the others stay closed to it.
  DocWindows().SetFlumeDataFormActiveTab("1");
  App().WizardActive = -1;
  Run(PropertiesVariant::FlumeData, [this](PropertiesForm* form) {
    EXPECT_EQ(Tabs(form)->currentIndex(), 1);
    answer.AnswerMessage(QMessageBox::Ok);
    Tabs(form)->setCurrentIndex(0);
    QApplication::processEvents();
    EXPECT_EQ(Tabs(form)->currentIndex(), 1);
    ClickOk(form);
  });
  EXPECT_EQ(answer.texts, QStringList({kWizardTabMessage}));
}

TEST_F(PropertiesFormTest, MovableCrestIsPreviewedAndMakesTheThroatRectangular) {
  int previews = 0;
  PropertyPreview().ShowCrestPreview = [&](const FlumeRecord& f, bool sections) {
    ++previews;
    EXPECT_TRUE(sections);
    EXPECT_EQ(f.Sections[ControlSection].ShapeCode, ShapeRectangular);
  };
  Run(PropertiesVariant::Properties, [](PropertiesForm* form) {
    QRadioButton* movable = form->findChild<QRadioButton*>("CrestTypeOpt_2");
    QTest::mouseClick(movable, Qt::LeftButton, Qt::NoModifier, QPoint(8, movable->height() / 2));
    EXPECT_TRUE(movable->isChecked());
    form->findChild<QPushButton*>("CmdCancel")->click();
  });
  PropertyPreview().ShowCrestPreview = nullptr;
  EXPECT_EQ(previews, 1);
  EXPECT_EQ(Document().CurrentFlume, MetricFlume()) << "Cancel drops the copy";
}

TEST_F(PropertiesFormTest, ManningTreePickWritesN) {
  FlumeRecord f = MetricFlume();
  f.TailwaterMethod = 0;
  Open(f);
  Run(PropertiesVariant::Properties, [](PropertiesForm* form) {
    Tabs(form)->setCurrentIndex(1);
    QApplication::processEvents();
    auto* tree = form->findChild<QTreeWidget*>("NList");
    ASSERT_EQ(tree->topLevelItemCount(), 5);
    QTreeWidgetItem* excavated = tree->topLevelItem(1);
    QTreeWidgetItem* notMaintained = excavated->child(4);
    ASSERT_EQ(notMaintained->text(0), "Channels not maintained, weeds and brush uncut");
    excavated->setExpanded(true);
    notMaintained->setExpanded(true);
    QTreeWidgetItem* leaf = notMaintained->child(2);
    tree->scrollToItem(leaf);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(leaf).center());
    EXPECT_EQ(form->findChild<QLineEdit*>("NValueTxt")->text(), "0.11");
    EXPECT_EQ(form->findChild<QLabel*>("DetailLabel")->text(), "same, highest flow stage   n=0.110");
    EXPECT_TRUE(form->findChild<QLabel*>("DetailLabel")->isVisible());
    test::SaveScreenshot(form, "PropertiesForm_manning_tree");
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                      tree->visualItemRect(notMaintained).center());
    EXPECT_TRUE(form->findChild<QLabel*>("DetailLabel")->text().isEmpty());
    ClickOk(form);
  });
  EXPECT_EQ(Document().CurrentFlume.ManningN, 0.11f);
}

// The keyboard picks from the Manning's n tree as the mouse does: each move
// of the highlight to a leaf writes and commits its n and shows its text,
// to a head it blanks the text; Enter on a head expands it and leaves the
// dialog up. The next opening shows a highlight only beside the n kept.
TEST_F(PropertiesFormTest, ManningTreePicksFromTheKeyboardAsFromTheMouse) {
  const QString unpainted = "smooth, steel surface, unpainted   n=0.014";
  for (PropertiesVariant v : {PropertiesVariant::Properties, PropertiesVariant::FlumeData}) {
    SCOPED_TRACE(v == PropertiesVariant::Properties ? "Properties" : "FlumeData");
    FlumeRecord f = MetricFlume();
    f.TailwaterMethod = 0;
    f.ManningN = 0.02f;
    Open(f);
    auto tree = [](PropertiesForm* form) {
      Tabs(form)->setCurrentIndex(1);
      QApplication::processEvents();
      auto* t = form->findChild<QTreeWidget*>("NList");
      t->setFocus(Qt::TabFocusReason);
      QApplication::processEvents();
      return t;
    };
    auto n = [](PropertiesForm* form) { return form->findChild<QLineEdit*>("NValueTxt")->text(); };
    auto detail = [](PropertiesForm* form) { return form->findChild<QLabel*>("DetailLabel")->text(); };

    Run(v, [&](PropertiesForm* form) {
      QTreeWidget* t = tree(form);
      const struct {
        std::function<void()> keys;
        QString current;  // empty: wherever a page takes it
        bool expanded;    // the current item, once the keys are done
      } steps[] = {
          {[t] { QTest::keyClick(t, Qt::Key_Home); }, "LINED OR BUILT-UP CHANNELS", false},
          {[t] { QTest::keyClick(t, Qt::Key_Return); }, "LINED OR BUILT-UP CHANNELS", true},
          {[t] { QTest::keyClick(t, Qt::Key_Down); }, "Metal", false},
          {[t] { QTest::keyClick(t, Qt::Key_Enter, Qt::KeypadModifier); }, "Metal", true},
          {[t] { QTest::keyClick(t, Qt::Key_Down); }, unpainted, false},
          {[t] { QTest::keyClick(t, Qt::Key_Down); }, "smooth, steel surface, painted     n=0.017", false},
          {[t] { QTest::keyClick(t, Qt::Key_End); }, "CLOSED CONDUITS FLOWING PARTLY FULL, NON-METALLIC", false},
          {[t] { QTest::keyClick(t, Qt::Key_PageUp); }, "", false},
          {[t] { QTest::keyClick(t, Qt::Key_Home); }, "LINED OR BUILT-UP CHANNELS", true},
          {[t] { QTest::keyClick(t, Qt::Key_PageDown); }, "", false},
          {[t] { QTest::keyClick(t, Qt::Key_Home); }, "LINED OR BUILT-UP CHANNELS", true},
          {[t] { QTest::keyClicks(t, "cor"); }, "corrugated   n=0.030", false},
          {[t] { QTest::keyClick(t, Qt::Key_Up); }, "smooth, steel surface, painted     n=0.017", false},
          {[t] { QTest::keyClick(t, Qt::Key_Up); }, unpainted, false},
      };
      bool leafSeen = false, headSeen = false;
      for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        const float nBefore = Document().EditFlume.ManningN;
        const QString boxBefore = n(form);
        steps[i].keys();
        ASSERT_TRUE(form->isVisible()) << "a key of the list pressed a button of the dialog";
        QTreeWidgetItem* current = t->currentItem();
        ASSERT_NE(current, nullptr);
        if (!steps[i].current.isEmpty()) {
          EXPECT_EQ(current->text(0), steps[i].current);
          EXPECT_EQ(current->isExpanded(), steps[i].expanded);
        }
        // What a click on the item would have done.
        const ManningListItem* item = PickedManningItem(current);
        ASSERT_NE(item, nullptr);
        if (item->ItemData > 0) {
          leafSeen = true;
          const QString picked = Q(FormatNumberTrimmed(item->ItemData / 1000.0, "##0.0000"));
          EXPECT_EQ(n(form), picked);
          EXPECT_EQ(Document().EditFlume.ManningN, ParseSingle(picked.toStdString()));
          EXPECT_EQ(detail(form), current->text(0));
        } else {
          headSeen = true;
          EXPECT_EQ(n(form), boxBefore);
          EXPECT_EQ(Document().EditFlume.ManningN, nBefore);
          EXPECT_EQ(detail(form), "");
        }
      }
      EXPECT_TRUE(leafSeen && headSeen);
      EXPECT_EQ(Document().EditFlume.ManningN, 0.014f);
      // On a leaf, already picked, Enter is the dialog's OK as anywhere else.
      QTest::keyClick(t, Qt::Key_Return);
      EXPECT_FALSE(form->isVisible());
    });
    EXPECT_EQ(Document().CurrentFlume.ManningN, 0.014f);

    // Opened again, the leaf of the n kept is highlighted; a move to another
    // leaf, then Cancel, keeps that n.
    Run(v, [&](PropertiesForm* form) {
      QTreeWidget* t = tree(form);
      ASSERT_NE(t->currentItem(), nullptr);
      EXPECT_EQ(t->currentItem()->text(0), unpainted);
      EXPECT_EQ(n(form), "0.014");
      QTest::keyClick(t, Qt::Key_Down);
      EXPECT_EQ(n(form), "0.017");
      form->findChild<QPushButton*>("CmdCancel")->click();
    });
    EXPECT_EQ(Document().CurrentFlume.ManningN, 0.014f);
    // No highlight stands beside another n than the one kept (the focus,
    // come by Tab, stands on the first head).
    Run(v, [&](PropertiesForm* form) {
      QTreeWidget* t = tree(form);
      EXPECT_EQ(t->currentItem(), t->topLevelItem(0));
      EXPECT_TRUE(t->selectedItems().isEmpty());
      EXPECT_EQ(n(form), "0.014");
    });
    EXPECT_EQ(Document().CurrentFlume.ManningN, 0.014f);
  }
}

// The flow Manning's equation gives at depth y in the plain flume's
// tailwater trapezoid (bottom 0.5 m, side slopes 1:1).
double PlainTrapezoidManningFlow(double y, double n, double slope) {
  const double area = (0.5 + y) * y;
  const double perimeter = 0.5 + 2 * y * std::sqrt(2.0);
  return area * std::pow(area / perimeter, 2.0 / 3.0) * std::sqrt(slope) / n;
}

void ExpectTailwaterOfItsN(const FlumeRecord& f) {
  EXPECT_NEAR(PlainTrapezoidManningFlow(f.TailwaterAtQmin, f.ManningN, f.BedSlope) / f.Qmin, 1, 1e-3);
  EXPECT_NEAR(PlainTrapezoidManningFlow(f.TailwaterAtQmax, f.ManningN, f.BedSlope) / f.Qmax, 1, 1e-3);
}

// A pick of the Manning's n tree recomputes the tailwater levels, which lets
// events through: keys that come faster than the picks each still act on
// what the one before left, and the pick follows the item they end on.
TEST_F(PropertiesFormTest, ManningTreeFollowsKeysFasterThanItsPicks) {
  for (PropertiesVariant v : {PropertiesVariant::Properties, PropertiesVariant::FlumeData}) {
    SCOPED_TRACE(v == PropertiesVariant::Properties ? "Properties" : "FlumeData");
    RunOnManningTree(v, [](PropertiesForm* form, QTreeWidget* t) {
      QLineEdit* n = Edit(form, "NValueTxt");
      auto* detail = form->findChild<QLabel*>("DetailLabel");
      // Keys that are all there before any is handled.
      auto post = [t](std::initializer_list<Qt::Key> keys) {
        for (Qt::Key k : keys) {
          QCoreApplication::postEvent(t, new QKeyEvent(QEvent::KeyPress, k, Qt::NoModifier));
          QCoreApplication::postEvent(t, new QKeyEvent(QEvent::KeyRelease, k, Qt::NoModifier));
        }
      };
      QTreeWidgetItem* metal = t->topLevelItem(0)->child(0);
      t->topLevelItem(0)->setExpanded(true);
      metal->setExpanded(true);
      QTreeWidgetItem* corrugated = metal->child(2);
      ASSERT_EQ(corrugated->text(0), "corrugated   n=0.030");
      QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, t->visualItemRect(metal->child(0)).center());
      EXPECT_EQ(n->text(), "0.014");

      post({Qt::Key_Down, Qt::Key_Down});
      QTRY_COMPARE(t->currentItem(), corrugated);
      QApplication::processEvents();
      EXPECT_EQ(t->selectedItems(), QList<QTreeWidgetItem*>{corrugated});
      EXPECT_EQ(n->text(), "0.03");
      EXPECT_EQ(detail->text(), corrugated->text(0));
      EXPECT_EQ(Document().EditFlume.ManningN, 0.03f);
      ExpectTailwaterOfItsN(Document().EditFlume);

      // Enter on a leaf is OK, once the pick the key before made is done.
      post({Qt::Key_Up, Qt::Key_Return});
      QTRY_VERIFY(!form->isVisible());
    });
    EXPECT_EQ(Document().CurrentFlume.ManningN, 0.017f);
    ExpectTailwaterOfItsN(Document().CurrentFlume);
  }
}

// Tab into the Manning's n tree gives it a current item to start from,
// where Enter expands the head rather than pressing OK.
TEST_F(PropertiesFormTest, TabIntoTheManningTreeGivesItACurrentItem) {
  for (PropertiesVariant v : {PropertiesVariant::Properties, PropertiesVariant::FlumeData}) {
    SCOPED_TRACE(v == PropertiesVariant::Properties ? "Properties" : "FlumeData");
    RunOnManningTree(v, [](PropertiesForm* form, QTreeWidget* t) {
      QLineEdit* n = Edit(form, "NValueTxt");
      n->setFocus();
      QApplication::processEvents();
      for (int i = 0; i < 40 && !t->hasFocus(); ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      ASSERT_TRUE(t->hasFocus());
      QTreeWidgetItem* lined = t->topLevelItem(0);
      EXPECT_EQ(t->currentItem(), lined);
      EXPECT_TRUE(t->selectedItems().isEmpty()) << "no highlight beside an n of no item";
      test::SaveScreenshot(t, "PropertiesForm_manning_tree_tabbed_into");
      EXPECT_EQ(n->text(), "0.019");
      EXPECT_EQ(form->findChild<QLabel*>("DetailLabel")->text(), "");
      QTest::keyClick(t, Qt::Key_Return);
      ASSERT_TRUE(form->isVisible()) << "Enter on the list pressed OK";
      EXPECT_TRUE(lined->isExpanded());
      QTest::keyClick(t, Qt::Key_Down);
      EXPECT_EQ(t->currentItem(), lined->child(0));
    });
  }
}

TEST_F(PropertiesFormTest, MethodPagesKeepTheDialogsWidthAndTheNListNeedsNoSideScrolling) {
  for (PropertiesVariant v : {PropertiesVariant::FlumeData, PropertiesVariant::Properties}) {
    Run(v, [](PropertiesForm* form) {
      Tabs(form)->setCurrentIndex(1);
      QApplication::processEvents();
      const QSize before = form->size();
      auto* methods = form->findChild<QComboBox*>("MethodsList");
      for (int m : {0, 1, 2, 3, 4, 0}) {
        SCOPED_TRACE(m);
        methods->setCurrentIndex(m);
        Q_EMIT methods->activated(m);
        QApplication::processEvents();
        EXPECT_EQ(form->size(), before);
      }
      // Every item, the longest opened out, is read whole without scrolling sideways.
      auto* tree = form->findChild<QTreeWidget*>("NList");
      tree->expandAll();
      QApplication::processEvents();
      EXPECT_EQ(tree->horizontalScrollBar()->maximum(), 0);
      const QFontMetrics fm(tree->font());
      int tallest = 0;
      for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) {
        const QRect r = tree->visualItemRect(*it);
        const QString text = (*it)->text(0);
        EXPECT_LE(r.right(), tree->viewport()->width()) << text.toStdString();
        // A text longer than its row is wide stands on more than one line.
        if (fm.horizontalAdvance(text) > r.width()) {
          EXPECT_GE(r.height(), 2 * fm.lineSpacing()) << text.toStdString();
        }
        tallest = std::max(tallest, r.height());
      }
      EXPECT_GE(tallest, 3 * fm.lineSpacing()) << "the mountain streams, on three lines at least";
      tree->scrollToItem(tree->topLevelItem(2)->child(0));
      test::SaveScreenshot(form, QString("%1_manning_tree_open").arg(form->objectName()));
      form->findChild<QPushButton*>("CmdCancel")->click();
    });
  }
}

// The grid's cell at table row r (1-based), column c, in the grid's viewport.
QPoint CellCentre(QTableWidget* grid, int r, int c) {
  return grid->visualRect(grid->model()->index(r - 1, c)).center();
}

TEST_F(PropertiesFormTest, LookupGridEntersSortsAndErases) {
  Run(PropertiesVariant::Properties, [this](PropertiesForm* form) {
    Tabs(form)->setCurrentIndex(1);
    QApplication::processEvents();
    auto* grid = form->findChild<QTableWidget*>("HQLookupGrid");
    auto* box = form->findChild<QLineEdit*>("EditBox");
    ASSERT_TRUE(grid->isVisible());
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), "Discharge\n" + QString::fromStdString(
                                                                          Tables().DischargeUnitNames[0]));
    EXPECT_EQ(grid->item(0, 0)->text(), "0.001");
    EXPECT_EQ(grid->item(2, 0)->text(), "---");

    // A click places the box over the cell, 2 pixels larger each way.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(grid, 4, 0));
    QApplication::processEvents();
    EXPECT_EQ(grid->currentRow(), 3);
    const QRect cell = grid->visualRect(grid->model()->index(3, 0));
    const QRect placed(grid->viewport()->mapTo(box->parentWidget(), cell.topLeft()), cell.size());
    EXPECT_EQ(box->geometry(), placed.adjusted(-1, -1, 1, 1));
    EXPECT_TRUE(box->hasFocus());

    // A discharge alone sorts after the complete rows; the box follows it.
    QTest::keyClicks(box, "0.01");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(grid->item(2, 0)->text(), "0.01");
    EXPECT_EQ(grid->currentRow(), 2);
    // Shift+Right moves to its level; the level completes the row, which
    // moves between the other two, and the levels are recomputed.
    QTest::keyClick(box, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(grid->currentColumn(), 1);
    QTest::keyClicks(box, "0.1");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(grid->item(1, 0)->text(), "0.01");
    EXPECT_EQ(grid->item(1, 1)->text(), "0.1");
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(box->text(), "0.1");
    // Qmin 0.002 lies between (0.001, 0.05) and (0.01, 0.1).
    EXPECT_EQ(form->findChild<QLabel*>("TailwaterLabel_1")->text(), "0.056");

    // Up and Down move between rows, committing on the way.
    QTest::keyClick(box, Qt::Key_Up);
    EXPECT_EQ(grid->currentRow(), 0);
    QTest::keyClick(box, Qt::Key_Up);
    EXPECT_EQ(grid->currentRow(), 0);
    QTest::keyClick(box, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(grid->currentColumn(), 0);
    // A discharge that another row already has is refused.
    box->selectAll();
    QTest::keyClicks(box, "0.0200");
    answer.AnswerMessage(QMessageBox::Ok);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(box->text(), "0.001");

    // Erase the middle row: two complete rows stay; the next erase is refused.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(grid, 2, 0));
    auto* erase = form->findChild<QPushButton*>("CmdErase");
    QTest::mouseClick(erase, Qt::LeftButton);
    EXPECT_EQ(grid->item(1, 0)->text(), "0.02");
    EXPECT_EQ(grid->item(2, 0)->text(), "---");
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(grid, 1, 0));
    answer.AnswerMessage(QMessageBox::Ok);
    QTest::mouseClick(erase, Qt::LeftButton);
    EXPECT_EQ(grid->item(0, 0)->text(), "0.001");

    // Scrolled away under the header, the cell has no box.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(grid, 1, 1));
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
    QApplication::processEvents();
    EXPECT_FALSE(box->isVisible());
    grid->verticalScrollBar()->setValue(0);
    QApplication::processEvents();
    EXPECT_TRUE(box->isVisible());
    test::SaveScreenshot(form, "PropertiesForm_lookup_grid");
    ClickOk(form);
  });
  EXPECT_EQ(answer.texts, QStringList({kDuplicateDischargeMessage, kEraseLastPointsMessage}));
  const FlumeRecord& f = Document().CurrentFlume;
  EXPECT_EQ(f.TailwaterTable[1].Discharge, 0.001f);
  EXPECT_EQ(f.TailwaterTable[2].Discharge, 0.02f);
  EXPECT_NE(f.TailwaterTable[3].LevelBlank, kFalse);
  EXPECT_EQ(TopUndoCaption(), kUndoCaptionProperties);
}

// After the duplicate-discharge message the box has the focus back with its
// value selected: what is typed next replaces it.
TEST_F(PropertiesFormTest, TheLookupBoxSelectsItsValueWhenTheFocusComesBack) {
  QString afterMessage, typed;
  Run(PropertiesVariant::Properties, [&](PropertiesForm* form) {
    Tabs(form)->setCurrentIndex(1);
    QApplication::processEvents();
    auto* grid = form->findChild<QTableWidget*>("HQLookupGrid");
    auto* box = form->findChild<QLineEdit*>("EditBox");
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(grid, 2, 0));
    EXPECT_TRUE(QTest::qWaitFor([box] { return box->hasFocus() && box->selectedText() == "0.02"; }));
    QTest::keyClicks(box, "0.001");
    answer.AnswerMessage(QMessageBox::Ok);
    QTest::keyClick(box, Qt::Key_Return);
    afterMessage = box->text();
    // The window system gives the dialog back its activation (the offscreen
    // platform leaves that to the program).
    QApplication::setActiveWindow(form);
    EXPECT_TRUE(QTest::qWaitFor([box] { return box->hasFocus() && box->selectedText() == box->text(); }))
        << box->hasFocus() << " [" << box->selectedText().toStdString() << "]";
    QTest::keyClicks(box, "7");
    typed = box->text();
    ClickOk(form);
  });
  EXPECT_EQ(answer.texts, QStringList({kDuplicateDischargeMessage}));
  EXPECT_EQ(afterMessage, "0.02");
  EXPECT_EQ(typed, "7");
}

TEST_F(PropertiesFormTest, PicturesOfEveryTab) {
  for (PropertiesVariant v : {PropertiesVariant::FlumeData, PropertiesVariant::Properties}) {
    Run(v, [v](PropertiesForm* form) {
      const QString base = v == PropertiesVariant::FlumeData ? "FlumeDataForm" : "PropertiesForm";
      QTabWidget* tabs = Tabs(form);
      for (int t = 0; t < tabs->count(); ++t) {
        tabs->setCurrentIndex(t);
        QApplication::processEvents();
        const QSize shown = form->size();
        // The grid's edit box floats over its current cell.
        const QStringList faults = test::LayoutFaultsAtAnySize(form, QString("%1_tab%2").arg(base).arg(t), {"EditBox"});
        EXPECT_EQ(faults.join("\n").toStdString(), "");
        form->resize(shown);
        QApplication::processEvents();
        if (t != 1) {
          test::SaveScreenshot(form, QString("%1_tab%2").arg(base).arg(t));
          continue;
        }
        auto* methods = form->findChild<QComboBox*>("MethodsList");
        for (int m = 0; m <= 4; ++m) {
          methods->setCurrentIndex(m);
          Q_EMIT methods->activated(m);
          QApplication::processEvents();
          EXPECT_EQ(form->findChild<QStackedWidget*>("TailwaterDetailPages")->currentIndex(), m);
          test::SaveScreenshot(form, QString("%1_tab1_method%2").arg(base).arg(m));
        }
      }
      form->findChild<QPushButton*>("CmdCancel")->click();
    });
  }
}

}  // namespace
}  // namespace trovalin
