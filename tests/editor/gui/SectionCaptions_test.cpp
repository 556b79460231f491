#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRectF>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "editor/CaptionPlaces.h"
#include "editor/SceneClashes.h"
#include "editor/SectionSketch.h"
#include "editor/SketchFixtures.h"
#include "editor/gui/FlumeDimsForm.h"
#include "editor/gui/SectionForm.h"
#include "editor/gui/SketchView.h"
#include "model/AppSettings.h"
#include "hydraulics/Tailwater.h"
#include "model/Document.h"
#include "model/FlumeFileIO.h"
#include "model/UndoStack.h"
#include "platform/UserInterface.h"
#include "shell/MDIForm1.h"
#include "shell/ProgramWindowsState.h"
#include "support/gui/ModalAnswerer.h"
#include "support/gui/ScreenRuns.h"
#include "ui/WindowHooks.h"

using namespace trovalin;
using namespace trovalin::sketchtest;
using trovalin::test::Section;

// Captions of the cross-section sketches beside what they name, and no
// outline through them: on scenes of a table of shapes and picture sizes, and
// in the section editor and the Flume Dimensions window on screens of 800 x
// 600 and 1920 x 1080.

namespace {

using SectionCaptions = DimsSketchTest;

// Shapes and sizes: every shape's sample, the parabolas with 2f = 0.5 m on
// the control section, an inner trapezoid with vertical walls in a parabola
// (its focal length finds no room between the walls), narrow and wide inner
// bottoms, and circles whose wall top lies below the centre; on pictures of
// a small and of a large screen.
struct CaptionCase {
  const char* name;
  CrossSection s;
  int k;
  float depth;
};
std::vector<CaptionCase> CaptionCases() {
  std::vector<CaptionCase> cases;
  for (int shape = 1; shape <= 14; ++shape)
    for (int k : {0, 1, 2}) cases.push_back({"sample", SampleSection(shape), k, 1});
  for (float depth : {0.5f, 1.0f, 2.0f}) {
    cases.push_back({"parabola 2f 0.5", Section(6, 0, 0, 0.5f), 1, depth});
    cases.push_back({"trapezoid in parabola 2f 0.5", Section(10, 0.3f, 0.5f, 0.5f, 0, 0, 0, 0.2f), 1, depth});
    cases.push_back({"sill in parabola 2f 0.5", Section(13, 0, 0, 0.5f, 0, 0, 0, 0.2f), 1, depth});
    cases.push_back({"vertical walls in parabola", Section(10, 0.3f, 0, 0.5f, 0, 0, 0, 0.2f), 1, depth});
    cases.push_back({"vertical walls, low sill", Section(10, 0.2f, 0, 0.5f, 0, 0, 0, 0.05f), 1, depth});
    cases.push_back({"wide inner bottom in parabola", Section(10, 2, 0.5f, 0.5f, 0, 0, 0, 0.2f), 1, depth});
    cases.push_back({"narrow trapezoid in circle", Section(8, 0.2f, 0, 1.2f, 0, 0, 0, 0.2f), 1, depth});
    cases.push_back({"circle above its walls", Section(4, 0, 0, 3), 0, depth});
    cases.push_back({"U with walls", Section(9, 0.2f, 0, 1, 0, 0, 0, 0.2f), 1, depth});
  }
  return cases;
}

// The texts measured in the windows' own font, on pictures about the size of
// the section tab of an 800 x 600 and of a 1920 x 1080 screen, and of the
// editor's picture at its own size and enlarged.
TEST_F(SectionCaptions, DimensionedCaptionsStandBesideWhatTheyNameAndClearOfTheDrawing) {
  const QtTextMeasurer measurer(QApplication::font());
  flume.SillHeight = 0;
  for (const QSizeF size : {QSizeF(420, 170), QSizeF(1075, 410)}) {
    SketchSurfaceSizes surfaces;
    surfaces.SectionWidth = static_cast<float>(size.width());
    surfaces.SectionHeight = static_cast<float>(size.height());
    for (const CaptionCase& c : CaptionCases()) {
      SCOPED_TRACE(std::string(c.name) + ", shape " + std::to_string(c.s.ShapeCode) + ", section " +
                   std::to_string(c.k) + ", depth " + std::to_string(c.depth) + ", width " +
                   std::to_string(size.width()));
      SketchWindow w = MakeFlumeDimsSketch(&measurer, surfaces, Sizes());
      w.CurrentFlume = &flume;
      flume.ChannelDepth = c.depth;
      DrawTab(c.s, c.k, w);
      const SketchScene& sc = w.Scene(c.k);
      // The D1, D2 and sill-width texts stand at the lower left by name and
      // are not this test's: on a small picture a wide section may leave
      // them no room at all.
      std::vector<std::string> faults;
      const std::string lowerLeft[] = {ObjectNameOf({Part::SecDimTxt, 8 * c.k + 6}),
                                       ObjectNameOf({Part::SecDimTxt, 8 * c.k + 7}),
                                       ObjectNameOf({Part::SillWidthLabel, c.k})};
      for (const std::string& f : test::SceneClashes(sc)) {
        if (std::none_of(std::begin(lowerLeft), std::end(lowerLeft),
                         [&](const std::string& n) { return f.find(n + " ") != std::string::npos; }))
          faults.push_back(f);
      }
      const std::string clashes = test::Lines(faults);
      const std::string away = test::CaptionsAwayFromWhatTheyName(sc, c.k, c.s, GetSectionWallHeight(c.k, c.s, flume));
      EXPECT_EQ(clashes, "");
      EXPECT_EQ(away, "");
      if (!clashes.empty() || !away.empty()) {
        SketchView view(&w.Scene(c.k));
        view.resize(size.toSize());
        test::SaveScreenshot(&view, QStringLiteral("SectionCaptions_%1_shape%2_%3").arg(c.name).arg(c.s.ShapeCode).arg(size.width()).replace(' ', '_'));
      }
    }
  }
}

TEST_F(SectionCaptions, EditorOutlinesStayLeftOfTheEntryColumnAndBoxesBesideWhatTheyName) {
  const QtTextMeasurer measurer(QApplication::font());
  flume.SillHeight = 0;
  for (const QSizeF size : {QSizeF(590, 335), QSizeF(1250, 760)}) {
    for (const CaptionCase& c : CaptionCases()) {
      SCOPED_TRACE(std::string(c.name) + ", shape " + std::to_string(c.s.ShapeCode) + ", section " +
                   std::to_string(c.k) + ", depth " + std::to_string(c.depth) + ", width " +
                   std::to_string(size.width()));
      SketchWindow w = MakeSectionEditorSketch(&measurer, static_cast<float>(size.width()),
                                               static_cast<float>(size.height()), Sizes());
      w.CurrentFlume = &flume;
      flume.ChannelDepth = c.depth;
      DrawEditorOn(w, c.s, c.k);
      EXPECT_EQ(test::OutlineThroughTheEntryColumn(w.Scene(0)), "");
      EXPECT_EQ(test::BoxesAwayFromWhatTheyName(w.Scene(0), c.s), "");
      if (HasFailure()) {
        SketchView view(&w.Scene(0));
        view.resize(size.toSize());
        test::SaveScreenshot(&view, QStringLiteral("SectionCaptions_editor_%1_shape%2_%3_%4").arg(c.name).arg(c.s.ShapeCode).arg(c.k).arg(size.width()).replace(' ', '_'));
      }
    }
  }
}

// Sketches that fit their pictures whatever the dimensions: the section's
// outline, its dimension lines, every text and box and the editor's title
// and button lie inside the picture. The flume of a user's trial (channel
// depth 1.25 m, sill 0.42 m, bed drop 0.05 m) with a trapezoid in a parabola
// on its control section whose inner sill (1.9375 m) lies below the tailwater
// bed, as it came over from a rectangle and with 2f = 0.5 ft, where the inner
// bottom is wider than the parabola at the sill; every shape's sample there;
// high inner sills of every compound shape; circles above low walls; an
// approach bed above the tailwater bed.
struct FitCase {
  const char* name;
  CrossSection s;
  int k;
  float depth, sill, drop;
};
std::vector<FitCase> FitCases() {
  std::vector<FitCase> cases = {
      {"trial: trapezoid in parabola", Section(10, 1.5625f, 1.625f, 1.6875f, 0, 0, 0, 1.9375f), 1, 1.25f, 0.42f, 0.05f},
      {"trial: 2f = 0.5 ft", Section(10, 1.5625f, 1.625f, 0.1524f, 0, 0, 0, 1.9375f), 1, 1.25f, 0.42f, 0.05f},
      {"sill in a narrow parabola", Section(13, 0, 0, 0.1524f, 0, 0, 0, 1.9375f), 1, 1.25f, 0.42f, 0.05f},
      {"complex trapezoid, high sill", Section(7, 1, 1, 0, 2, 3, 1, 1.9f, 0.5f), 1, 1.25f, 0.42f, 0.05f},
      {"complex trapezoid, D2 above the walls", Section(7, 1, 0.5f, 0, 2, 3, 1, 0.3f, 3), 1, 1.25f, 0.42f, 0.05f},
      {"trapezoid in circle, high sill", Section(8, 0.5f, 0.5f, 3, 0, 0, 0, 1.9f), 1, 1.25f, 0.42f, 0.05f},
      {"vertical walls in a circle", Section(8, 0.2f, 0, 1.2f, 0, 0, 0, 0.2f), 1, 0.5f, 0, 0},
      {"trapezoid in U, high sill", Section(9, 0.4f, 0.5f, 3, 0, 0, 0, 1.9f), 1, 1.25f, 0.42f, 0.05f},
      {"sill in circle, high sill", Section(11, 0, 0, 3, 0, 0, 0, 1.9f), 1, 1.25f, 0.42f, 0.05f},
      {"sill in U, high sill", Section(12, 0, 0, 3, 0, 0, 0, 1.9f), 1, 1.25f, 0.42f, 0.05f},
      {"circle above low walls", Section(4, 0, 0, 3), 0, 0.5f, 0, 0},
      {"approach bed above the tailwater bed", Section(1, 1, 1.5f, 0), 0, 1, 0.2f, -0.3f},
  };
  for (int shape = 1; shape <= 14; ++shape)
    cases.push_back({"sample on the trial flume", SampleSection(shape), 1, 1.25f, 0.42f, 0.05f});
  return cases;
}

TEST_F(SectionCaptions, EverySketchLiesInsideItsPicture) {
  const QtTextMeasurer measurer(QApplication::font());
  for (const FitCase& c : FitCases()) {
    flume.ChannelDepth = c.depth;
    flume.SillHeight = c.sill;
    flume.BedDrop = c.drop;
    const std::string what = std::string(c.name) + ", shape " + std::to_string(c.s.ShapeCode);
    for (const QSizeF size : {QSizeF(420, 170), QSizeF(1075, 410)}) {
      SCOPED_TRACE(what + ", section tab " + std::to_string(size.width()));
      SketchSurfaceSizes surfaces;
      surfaces.SectionWidth = static_cast<float>(size.width());
      surfaces.SectionHeight = static_cast<float>(size.height());
      SketchWindow w = MakeFlumeDimsSketch(&measurer, surfaces, Sizes());
      w.CurrentFlume = &flume;
      DrawTab(c.s, c.k, w);
      const std::string out = test::Lines(test::OutsideThePicture(w.Scene(c.k)));
      EXPECT_EQ(out, "");
      if (!out.empty()) {
        SketchView view(&w.Scene(c.k));
        view.resize(size.toSize());
        test::SaveScreenshot(&view, QStringLiteral("SketchFit_tab_%1_shape%2_%3").arg(c.name).arg(c.s.ShapeCode).arg(size.width()).replace(' ', '_'));
      }
    }
    for (const QSizeF size : {QSizeF(590, 335), QSizeF(1250, 760)}) {
      SCOPED_TRACE(what + ", editor " + std::to_string(size.width()));
      SketchWindow w = MakeSectionEditorSketch(&measurer, static_cast<float>(size.width()),
                                               static_cast<float>(size.height()), Sizes());
      w.CurrentFlume = &flume;
      SketchScene& sc = w.Scene(0);
      sc.SetCaption({Part::SectionLabel, 0}, c.k == 0 ? "Approach Section (at gaging station)" : "Control Section (throat)");
      sc.SetVisible({Part::SectionLabel, 0}, true);
      DrawEditorOn(w, c.s, c.k);
      const std::string out = test::Lines(test::OutsideThePicture(sc));
      EXPECT_EQ(out, "");
      if (!out.empty()) {
        SketchView view(&sc);
        view.resize(size.toSize());
        test::SaveScreenshot(&view, QStringLiteral("SketchFit_editor_%1_shape%2_%3").arg(c.name).arg(c.s.ShapeCode).arg(size.width()).replace(' ', '_'));
      }
    }
  }
}

// The windows as the program shows them, each in a run of its own on an
// offscreen screen of that size.
class SectionCaptionsOnScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    if (test::RunScreen().isEmpty()) GTEST_SKIP() << "runs on a screen of its own size";
    ResetProgramWindowsState('.');
    Document().CurrentFlume = DefaultFlume();
    SetHost(&ui);
  }
  void TearDown() override { ResetProgramWindowsState('.'); }
  // The control sections of the cases on the window's screen: parabolas of
  // 2f = 0.5 m, with a sill, with an inner trapezoid and with vertical inner
  // walls.
  static std::vector<std::pair<std::string, CrossSection>> Parabolas() {
    return {{"parabola", Section(6, 0, 0, 0.5f)},
            {"trapezoid in parabola", Section(10, 0.3f, 0.5f, 0.5f, 0, 0, 0, 0.2f)},
            {"vertical walls in parabola", Section(10, 0.3f, 0, 0.5f, 0, 0, 0, 0.2f)},
            {"sill in parabola", Section(13, 0, 0, 0.5f, 0, 0, 0, 0.2f)}};
  }
  // The same and a section of every shape.
  static std::vector<std::pair<std::string, CrossSection>> EveryShape() {
    std::vector<std::pair<std::string, CrossSection>> all = Parabolas();
    for (int shape = 1; shape <= 14; ++shape) all.emplace_back("shape " + std::to_string(shape), SampleSection(shape));
    return all;
  }
  QString Name(const std::string& what) const {
    QString name = QString::fromStdString(what);
    name.replace(' ', '_');
    return QStringLiteral("SectionCaptions_%1_%2x%3")
        .arg(name)
        .arg(test::RunScreen().width())
        .arg(test::RunScreen().height());
  }
  test::ScriptedUserInterface ui;
};

TEST_F(SectionCaptionsOnScreen, TheEditorsParabolaPassesLeftOfItsCaptions) {
  for (const auto& [what, section] : Parabolas()) {
    SCOPED_TRACE(what);
    Document().CurrentFlume.Sections[ControlSection] = section;
    SectionForm form;
    form.Editor().SetSectionToOpen("1");
    form.show();
    QCoreApplication::processEvents();
    auto* view = form.findChild<SketchView*>("PicChannel_0");
    view->Sync();
    const SketchScene& sc = form.Scene();
    ASSERT_TRUE(sc.Visible({Part::Parabola, 0}));
    // The captions, mirror labels and the picture as the window shows them.
    for (QWidget* w : view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      const QString name = w->objectName();
      if (!w->isVisible() || !(name.startsWith("SecDimLbl") || name.startsWith("SchematicPic"))) continue;
      for (PrimitiveKey k : sc.DrawingOrder()) {
        if (!test::SectionOutline(k) || !sc.Visible(k)) continue;
        EXPECT_FALSE(test::DrawnThrough(sc, sc.Get(k), QRectF(w->geometry())))
            << ObjectNameOf(k) << " runs through " << name.toStdString();
      }
    }
    EXPECT_EQ(test::OutlineThroughTheEntryColumn(sc), "");
    test::SaveScreenshot(&form, Name("editor_" + what));
  }
}

TEST_F(SectionCaptionsOnScreen, TheSectionTabsKeepTheirCaptionsBesideTheirLines) {
  RegisterProgramWindows();
  for (const auto& [what, section] : EveryShape()) {
    SCOPED_TRACE(what);
    Document().CurrentFlume = DefaultFlume();
    Document().CurrentFlume.Sections[ControlSection] = section;
    Document().FlumeOpen = true;
    auto main = std::make_unique<MDIForm1>();
    main->resize(test::RunScreen());
    main->show();
    QCoreApplication::processEvents();
    main->mnuDims_Click();
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    FlumeDimsForm* form = LoadedFlumeDims();
    ASSERT_NE(form, nullptr);
    form->findChild<QTabWidget*>("ViewsTab")->setCurrentIndex(0);
    form->findChild<QTabWidget*>("SectionsTab")->setCurrentIndex(1);
    QCoreApplication::processEvents();
    const SketchScene& sc = form->Sketch().Scene(ControlSection);
    const FlumeRecord& f = Document().CurrentFlume;
    EXPECT_EQ(test::Lines(test::SceneClashes(sc)), "");
    EXPECT_EQ(test::CaptionsAwayFromWhatTheyName(sc, ControlSection, section,
                                                 GetSectionWallHeight(ControlSection, section, f)),
              "");
    test::SaveScreenshot(form, Name("tab_" + what));
    Document().FlumeOpen = false;  // closing the window here closes no flume
    main.reset();
  }
  Openers() = WindowOpeners{};
  DocWindows() = DocumentWindows{};
}

// The user's trial: the stationary flume of file version 1 (in feet), its
// control section turned into a trapezoid in a parabola with the dimensions
// of the rectangle it was, then 2f = 0.5 typed and Tab: the sketch, its
// boxes and the section's title stay inside the picture, and so does the
// control section's tab of the Flume Dimensions window.
TEST_F(SectionCaptionsOnScreen, TheTrialsTrapezoidInAParabolaFitsTheEditorAndItsTab) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString copy = folder.filePath("v1_stationary.flm");
  ASSERT_TRUE(QFile::copy(QStringLiteral(TROVALIN_FIXTURES_DIR "/flm/v1_stationary.flm"), copy));
  ASSERT_EQ(LoadFlumeFile(copy.toStdString(), ComputeTailwaterDepth, ui), FlumeLoadResult::Loaded);
  auto outside = [](const SketchScene& sc, const SketchView* view) {
    std::string faults = test::Lines(test::OutsideThePicture(sc));
    // The value boxes and buttons as the window shows them.
    for (QWidget* w : view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (w->isVisible() && !view->rect().contains(w->geometry()))
        faults += w->objectName().toStdString() + " sticks out of the picture\n";
    return faults;
  };
  {
    SectionForm form;
    form.Editor().SetSectionToOpen("1");
    form.show();
    QCoreApplication::processEvents();
    auto* list = form.findChild<QComboBox*>("ChannelList");
    list->setCurrentIndex(ShapeTrapezoidInParabola - 1);
    Q_EMIT list->activated(ShapeTrapezoidInParabola - 1);
    QCoreApplication::processEvents();
    auto* view = form.findChild<SketchView*>("PicChannel_0");
    auto* focal = form.findChild<QLineEdit*>("SecDimTxt_2");
    ASSERT_EQ(focal->text(), "5.5364");
    view->Sync();
    EXPECT_EQ(outside(form.Scene(), view), "") << "as the shape is chosen";
    test::SaveScreenshot(&form, Name("trial_editor_chosen"));
    focal->setFocus();
    focal->selectAll();
    QTest::keyClicks(focal, "0.5");
    QTest::keyClick(focal, Qt::Key_Tab);
    QCoreApplication::processEvents();
    view->Sync();
    ASSERT_TRUE(form.Scene().Visible({Part::Parabola, 0}));
    EXPECT_EQ(outside(form.Scene(), view), "") << "with 2f = 0.5";
    test::SaveScreenshot(&form, Name("trial_editor_2f"));
  }
  RegisterProgramWindows();
  Document().CurrentFlume.Sections[ControlSection] =
      Section(ShapeTrapezoidInParabola, 1.5625f, 1.625f, 0.5f * 0.3048f, 0, 0, 0, 1.9375f);
  Document().FlumeOpen = true;
  {
    auto main = std::make_unique<MDIForm1>();
    main->resize(test::RunScreen());
    main->show();
    QCoreApplication::processEvents();
    main->mnuDims_Click();
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    FlumeDimsForm* form = LoadedFlumeDims();
    ASSERT_NE(form, nullptr);
    form->findChild<QTabWidget*>("ViewsTab")->setCurrentIndex(0);
    form->findChild<QTabWidget*>("SectionsTab")->setCurrentIndex(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(test::Lines(test::OutsideThePicture(form->Sketch().Scene(ControlSection))), "");
    test::SaveScreenshot(form, Name("trial_tab_2f"));
    Document().FlumeOpen = false;
    main.reset();
  }
  Openers() = WindowOpeners{};
  DocWindows() = DocumentWindows{};
}

TEST(SectionCaptionsOnScreens, EditorAndSectionTabsOnSmallAndLargeScreens) {
  if (!test::RunScreen().isEmpty()) GTEST_SKIP() << "the run on one screen itself";
  for (const QSize size : {QSize(800, 600), QSize(1920, 1080)})
    test::RunOnScreen(size, "SectionCaptionsOnScreen.*", 3);
}

}  // namespace
