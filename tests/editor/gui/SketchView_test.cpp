/*
 * Exercises the Qt view that shows a SketchScene. SetUp builds a flume-dimensions window whose
 * scenes measure text with the application font. Each test draws a section, end view or profile
 * into a scene and runs the event loop. It then checks the scene's primitives, the widgets
 * attached to the view, or images grabbed from the view or rendered from the scene.
 * ExpectTextsLegible is the shared check that visible captions stay inside the surface and do not
 * overlap. Grabbed images are handed to test::KeepPicture under a name per case.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <string>
#include <vector>

#include "editor/EndViews.h"
#include "editor/ProfileSketch.h"
#include "editor/SectionSketch.h"
#include "editor/SketchFixtures.h"
#include "editor/gui/SketchView.h"
#include "model/GlobalTables.h"
#include "support/gui/ModalAnswerer.h"
#include "support/NewFlume.h"

using namespace trovalin;
using namespace trovalin::sketchtest;

namespace {

// Box of a primitive on its surface, with the right and bottom edges taken as exclusive by
// Overlap.
struct Rect {
  float l, t, r, b;  // surface units, y down
};
// Right and bottom come from left and top plus width and height, so a zero-sized primitive gives a
// degenerate box.
Rect SurfaceRect(const Primitive& p) { return {p.Left, p.Top, p.Left + p.Width, p.Top + p.Height}; }
// The comparisons are strict, so boxes that only share an edge do not overlap: {0,0,10,10} and
// {10,0,20,10} fail at 10 < 10.
bool Overlap(const Rect& a, const Rect& b) { return a.l < b.r && b.l < a.r && a.t < b.b && b.t < a.b; }

// The visible texts of a scene: inside the surface and clear of each other.
void ExpectTextsLegible(const SketchScene& sc, const std::string& what) {
  // Texts checked so far; each new text is tested against every earlier one, so each pair is
  // compared exactly once.
  std::vector<std::pair<PrimitiveKey, Rect>> texts;
  for (PrimitiveKey k : sc.DrawingOrder()) {
    const Primitive& p = sc.Get(k);
    // Hidden primitives, non-text kinds and empty captions are skipped, so an empty label may sit
    // anywhere without failing.
    if (!p.Visible || p.Kind != PrimitiveKind::Text || p.Caption.empty()) continue;
    const Rect r = SurfaceRect(p);
    // Half a unit of slack keeps float rounding of the layout at the surface edges from failing
    // the check.
    EXPECT_GE(r.l, -0.5f) << what << " " << ObjectNameOf(k) << " sticks out left";
    EXPECT_LE(r.r, sc.SurfaceWidth() + 0.5f) << what << " " << ObjectNameOf(k) << " sticks out right";
    EXPECT_GE(r.t, -0.5f) << what << " " << ObjectNameOf(k) << " sticks out at the top";
    EXPECT_LE(r.b, sc.SurfaceHeight() + 0.5f) << what << " " << ObjectNameOf(k) << " sticks out at the bottom";
    for (const auto& [other, o] : texts)
      EXPECT_FALSE(Overlap(r, o)) << what << ": " << ObjectNameOf(k) << " overlaps " << ObjectNameOf(other);
    texts.emplace_back(k, r);
  }
}

// Fixture holding one flume, the font, its measurer and a window sized 420x250 for sections and
// 330x250 for end views.
class SketchViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseTables();
    flume = DefaultFlume();
    font = QApplication::font();
    measurer = std::make_unique<QtTextMeasurer>(font);
    SketchSurfaceSizes surfaces;
    surfaces.SectionWidth = 420;
    surfaces.SectionHeight = 250;
    surfaces.EndWidth = 330;
    surfaces.EndHeight = 250;
    window = MakeFlumeDimsSketch(measurer.get(), surfaces, SketchControlSizes{});
    // The window points at the fixture's flume, so edits a test makes to flume reach every later
    // drawing.
    window.CurrentFlume = &flume;
  }

  FlumeRecord flume;
  QFont font;
  std::unique_ptr<QtTextMeasurer> measurer;
  SketchWindow window;
};

TEST_F(SketchViewTest, EveryShapeDimensionedLooksLikeItsSection) {
  SketchScene& scene = window.Scene(PicChannel1);
  SketchView view(&scene);
  view.resize(420, 250);
  view.show();
  QCoreApplication::processEvents();
  // The text bounds checked by ExpectTextsLegible are the scene's surface, so it must match the
  // view's 420-pixel width.
  ASSERT_EQ(scene.SurfaceWidth(), 420);
  for (int shape = 1; shape <= 14; ++shape) {
    flume.Sections[1] = SampleSection(shape);
    float w = 0, h = 0;
    // The fit is computed on channel 0's scene and the resulting w and h are then used to draw
    // into channel 1's scene.
    FitSectionPictures(flume, window.Scene(PicChannel0), 1.3f, 1.3f, w, h);
    DrawSectionView(flume.Sections[1], window, 1, 1, scene, w, h, true, SketchMode::Dimensioned, flume);
    QCoreApplication::processEvents();
    const std::string name = Tables().ShapeNames[shape];
    ExpectTextsLegible(scene, name);
    // Shape numbers are padded to two digits, e.g. shape 3 gives "Section_03", so the kept
    // pictures sort in shape order.
    test::KeepPicture(view.grab().toImage(), QString("Section_%1").arg(shape, 2, 10, QChar('0')));
  }
}

TEST_F(SketchViewTest, EndViewsOfTheDefaultAndACompoundFlume) {
  // Upstream and downstream end views, each on its own scene, drawn together by DrawEndViews.
  SketchView up(&window.Scene(PicChannel3)), down(&window.Scene(PicChannel4));
  for (SketchView* v : {&up, &down}) {
    v->resize(330, 250);
    v->show();
  }
  QCoreApplication::processEvents();
  const struct {
    const char* name;
    CrossSection control;
    int16_t style;
  } cases[] = {
      {"Default", SampleSection(1), 1},
      {"TrapezoidInCircle", test::Section(8, 0.5f, 0.5f, 1.2f, 0, 0, 0, 0.5f), 2},
  };
  for (const auto& c : cases) {
    flume.Sections[1] = c.control;
    // Case one uses expansion style 1 with the sample section; case two uses style 2 with a
    // trapezoid set in a circle.
    flume.ExpansionStyle = c.style;
    DrawEndViews(window, flume);
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.Scene(PicChannel3).Visible({Part::ConnectLine1, 3}));
    test::KeepPicture(up.grab().toImage(), QString("EndView_Upstream_") + c.name);
    test::KeepPicture(down.grab().toImage(), QString("EndView_Downstream_") + c.name);
  }
}

TEST_F(SketchViewTest, RealControlsLieOverTheirPlaces) {
  SketchWindow editor = MakeSectionEditorSketch(measurer.get(), 600, 360, SketchControlSizes{});
  editor.CurrentFlume = &flume;
  SketchScene& scene = editor.Scene(PicChannel0);
  SketchView view(&scene);
  auto* box = new QLineEdit;
  auto* button = new QPushButton("Make Sill Span Channel Width");
  // Attaching names the widget after its key; the check below expects "SecDimTxt_0" for SecDimTxt
  // index 0.
  view.Attach({Part::SecDimTxt, 0}, box);
  view.Attach({Part::CmdMatchWidth, 0}, button);
  view.resize(600, 360);
  view.show();
  QCoreApplication::processEvents();

  flume.Sections[1] = test::Trapezoid(1.8f, 1);
  editor.EditorSectionNumber = 1;
  float w = 0, h = 0;
  FitSectionPicture(flume, flume.Sections[1], 0, scene, 1.3f, 1.3f, w, h);
  DrawSectionView(flume.Sections[1], editor, 1, 0, scene, w, h, true, SketchMode::Editor, flume);
  QCoreApplication::processEvents();
  const Primitive& place = scene.Get({Part::SecDimTxt, 0});
  EXPECT_EQ(box->objectName(), "SecDimTxt_0");
  // The widget's geometry is the primitive's float place with each coordinate rounded to whole
  // pixels.
  EXPECT_EQ(box->geometry(), QRect(qRound(place.Left), qRound(place.Top), qRound(place.Width), qRound(place.Height)));
  EXPECT_EQ(box->text(), "1.8");
  EXPECT_TRUE(box->isVisible());
  EXPECT_TRUE(button->isVisible());  // 1.8 differs from the approach width 1.6 at the sill
  // What the user types stays until a drawing writes the box again.
  box->setFocus();
  box->selectAll();
  QTest::keyClicks(box, "2.5");
  // Sync after typing must leave the user's text; only the next drawing writes the box.
  view.Sync();
  EXPECT_EQ(box->text(), "2.5");
  // A bottom width equal to the approach width makes the match-width button unnecessary, so it is
  // hidden after the redraw.
  flume.Sections[1].BottomWidth = 1.6f;
  DrawSectionView(flume.Sections[1], editor, 1, 0, scene, w, h, true, SketchMode::Editor, flume);
  QCoreApplication::processEvents();
  EXPECT_EQ(box->text(), "1.6");
  EXPECT_FALSE(button->isVisible());
  test::KeepPicture(view.grab().toImage(), "SectionEditorSketch");
  // The painted image leaves the attached controls to the widgets, the image shows their places.
  const QImage image = RenderSceneToImage(scene, font);
  EXPECT_EQ(image.size(), QSize(600, 360));
}

TEST_F(SketchViewTest, ACaptionShownByALabelOfTheWindowIsNotPaintedUnderIt) {
  // The editor's captions are the window's labels: the view leaves their
  // spot to them, so no second copy of "Z2 = " shows where the label's font
  // sets its letters apart from the painted ones. Hidden, the label shows
  // the bare picture there.
  SketchWindow editor = MakeSectionEditorSketch(measurer.get(), 600, 360, SketchControlSizes{});
  SketchScene& scene = editor.Scene(PicChannel0);
  SketchView view(&scene);
  const PrimitiveKey caption{Part::SecDimLbl, 4};
  auto* label = new QLabel;
  view.Attach(caption, label);
  scene.SetVisible(caption, true);
  view.resize(600, 360);
  view.show();
  QCoreApplication::processEvents();
  // The label takes the primitive's caption as is, including the & mnemonic marker.
  ASSERT_EQ(label->text(), "Z&2 = ");
  ASSERT_TRUE(label->isVisible());
  // With the label hidden, the grab shows only what the view itself painted at the caption's
  // place.
  label->hide();
  const QImage image = view.grab().toImage();
  const QRect spot = view.PlaceOf(caption);
  // Counts pixels darker than mid grey inside the caption's place; zero means the view painted no
  // copy of the text there.
  int dark = 0;
  for (int y = spot.top(); y <= spot.bottom(); ++y)
    for (int x = spot.left(); x <= spot.right(); ++x)
      if (qGray(image.pixel(x, y)) < 128) ++dark;
  EXPECT_EQ(dark, 0);
}

TEST_F(SketchViewTest, CheckBoxShowsTheGreyStateWithoutOfferingIt) {
  SketchScene scene(200, 60, measurer.get());
  scene.Add({Part::ShowWSPChk, 0}, PrimitiveKind::CheckBox);
  scene.SetFixedSize({Part::ShowWSPChk, 0}, 100, 20);
  scene.SetVisible({Part::ShowWSPChk, 0}, true);
  SketchView view(&scene);
  auto* check = new QCheckBox("Ma&x WSP");
  view.Attach({Part::ShowWSPChk, 0}, check);
  view.resize(200, 60);
  view.show();
  const struct {
    int value;
    Qt::CheckState state;
  } steps[] = {{1, Qt::Checked}, {2, Qt::PartiallyChecked}, {0, Qt::Unchecked}, {1, Qt::Checked}};
  for (const auto& s : steps) {
    scene.SetValue({Part::ShowWSPChk, 0}, s.value);
    QCoreApplication::processEvents();
    EXPECT_EQ(check->checkState(), s.state) << s.value;
    // Tristate is on only while the value is 2, so a user's clicks cycle through checked and
    // unchecked alone.
    EXPECT_EQ(check->isTristate(), s.value == 2);
  }
}

TEST_F(SketchViewTest, PrintsTheSceneToAPage) {
  SketchScene& scene = window.Scene(PicChannel0);
  float w = 0, h = 0;
  FitSectionPictures(flume, scene, 1.3f, 1.3f, w, h);
  DrawSectionView(flume.Sections[0], window, 0, 0, scene, w, h, true, SketchMode::Dimensioned, flume);
  QTemporaryDir dir;
  const QString pdf = dir.filePath("section.pdf");
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  PrintScene(printer, scene, font, PaintOptions{true, true});
  // More than 500 bytes shows that the printer wrote a page, not an empty file.
  EXPECT_GT(QFileInfo(pdf).size(), 500);
  // An image at twice the surface size draws the same scene scaled.
  const QImage big = RenderSceneToImage(scene, font, QSize(840, 500));
  test::KeepPicture(big, "Section_Approach_Scaled");
  int dark = 0;
  for (int y = 0; y < big.height(); ++y)
    for (int x = 0; x < big.width(); ++x) dark += qGray(big.pixel(x, y)) < 128 ? 1 : 0;
  // At least 500 dark pixels show the scaled scene was actually drawn.
  EXPECT_GT(dark, 500);
}

TEST_F(SketchViewTest, ProfilesWithBothWaterSurfaces) {
  SketchSurfaceSizes surfaces;
  surfaces.ProfileWidth = 900;
  surfaces.ProfileHeight = 270;
  SketchControlSizes sizes;
  sizes.ValueBoxWidth = 52;
  // Control sizes come from real widgets' size hints, so the laid-out places fit the attached
  // widgets.
  sizes.ValueBoxHeight = QLineEdit().sizeHint().height();
  sizes.OptionWidth = QRadioButton("Gradua&l Expansion").sizeHint().width();
  sizes.OptionHeight = QRadioButton("Gradua&l Expansion").sizeHint().height();
  sizes.CheckBoxWidth = QCheckBox("Ma&x WSP").sizeHint().width();
  sizes.CheckBoxHeight = QCheckBox("Ma&x WSP").sizeHint().height();
  SketchWindow dims = MakeFlumeDimsSketch(measurer.get(), surfaces, sizes);
  dims.CurrentFlume = &flume;
  SketchScene& scene = dims.Scene(PicProfile);
  SketchView view(&scene);
  // Ten bottom-profile boxes with indexes 0 to 9, two water-surface check boxes and three
  // ramp-style options.
  for (int i = 0; i <= 9; ++i) view.Attach({Part::BPTxt, i}, new QLineEdit);
  for (int p = 0; p < 2; ++p) view.Attach({Part::ShowWSPChk, p}, new QCheckBox);
  for (int i = 0; i < 3; ++i) view.Attach({Part::RampStyleOption, i}, new QRadioButton);
  view.resize(900, 270);
  view.show();
  QCoreApplication::processEvents();
  // A tailwater curve through 0.3 m at 0.1 m3/s and 0.72 m at 1 m3/s.
  test::SetTailwaterCurve(flume, 0.1f, 0.3f, 1, 0.72f);
  const struct {
    const char* name;
    int16_t crest;
  } cases[] = {{"Stationary", StationaryCrest}, {"Movable", MovableCrest}};
  for (const auto& c : cases) {
    flume.CrestType = c.crest;
    // A movable crest is drawn over a rectangular control section, a stationary one over a
    // trapezoid.
    flume.Sections[1] = c.crest == MovableCrest ? test::Rectangle(1) : test::Trapezoid(1, 1);
    DrawFlumeProfile(dims, flume);
    QCoreApplication::processEvents();
    // The two water lines are keyed 0 and 11, one per check box index p.
    for (int p = 0; p < 2; ++p) EXPECT_TRUE(scene.Visible({Part::WaterLine, 11 * p})) << c.name << p;
    EXPECT_EQ(view.findChild<QLineEdit*>("BPTxt_0")->text(), "1");
    // Drawing the profile sets the second water-surface check box to checked.
    EXPECT_EQ(view.findChild<QCheckBox*>("ShowWSPChk_1")->checkState(), Qt::Checked);
    ExpectTextsLegible(scene, c.name);
    test::KeepPicture(view.grab().toImage(), QString("Profile_") + c.name);
  }
}

}  // namespace
