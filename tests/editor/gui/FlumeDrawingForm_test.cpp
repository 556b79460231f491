#include "editor/gui/FlumeDrawingForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QPageSize>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "editor/CaptionPlaces.h"
#include "editor/SceneClashes.h"
#include "editor/SketchFixtures.h"
#include "hydraulics/Tailwater.h"
#include "model/AppSettings.h"
#include "model/Document.h"
#include "model/FlumeFileIO.h"
#include "printing/gui/PdfText.h"
#include "printing/gui/TextPrinter.h"
#include "shell/ProgramWindowsState.h"
#include "support/ScriptedUserInterface.h"
#include "support/gui/Eventually.h"
#include "support/gui/LayoutFaults.h"
#include "support/gui/ModalAnswerer.h"
#include "support/gui/ScreenRuns.h"

using namespace trovalin;
using namespace trovalin::sketchtest;

namespace {

class FlumeDrawingFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramWindowsState('.');
    Document().CurrentFlume = DefaultFlume();
    Document().CurrentFlume.Description = "Main canal flume at km 4.2";
    Document().CurrentFlume.Revision = 3;
    Document().CurrentFlumePath = "/data/canals/km42.flm";
    pdf_ = dir_.filePath(QStringLiteral("drawing.pdf"));
    Printer().UsePdfFile(pdf_);
    Printer().Device().setPageSize(QPageSize(QPageSize::Letter));
  }
  void TearDown() override { ResetProgramWindowsState('.'); }

  // Shows the page for `destination` and lets its activation run.
  void ShowFor(FlumeDrawingForm& form, const char* destination) {
    form.SetDestination(destination);
    form.show();
    QApplication::processEvents();
    QApplication::processEvents();
  }

  QTemporaryDir dir_;
  QString pdf_;
};

TEST_F(FlumeDrawingFormTest, PrinterYesPrintsOnePageWithEveryViewAndTheTitleBlock) {
  test::ScriptedUserInterface ui;
  ui.Answer(MessageAnswer::Yes);
  FlumeDrawingForm form;
  ShowFor(form, "PRINTER");
  ASSERT_EQ(ui.Messages(), std::vector<std::string>{"Print flume drawing on printer?"});
  EXPECT_EQ(ui.events[0].buttons, MessageButtons::YesNo);
  ASSERT_EVENTUALLY(!form.isVisible());
  ASSERT_TRUE(QFileInfo::exists(pdf_));

  const test::PdfInfo info = test::ReadPdfInfo(pdf_);
  EXPECT_EQ(info.pages, 1);
  EXPECT_NEAR(info.width, 612, 1);
  EXPECT_NEAR(info.height, 792, 1);
  // The PDF's fonts set "fl" and "fi" as ligatures.
  const QString text = test::PdfPages(pdf_).join(QString()).replace(QChar(0xFB02), QStringLiteral("fl")).replace(
      QChar(0xFB01), QStringLiteral("fi"));
  for (const char* t : {"Main canal flume at km 4.2 - Revision 3", "/data/canals/km42.flm", "Bottom Profile",
                        "Approach Section", "Control Section", "Tailwater Section", "Upstream View",
                        "Downstream View", "All dimensions are in"}) {
    EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t;
  }
  // Every word lies on the page.
  for (const test::PdfWord& w : test::PdfWords(pdf_)) {
    EXPECT_GE(w.xMin, 0) << w.text.toStdString();
    EXPECT_LE(w.xMax, info.width) << w.text.toStdString();
    EXPECT_GE(w.yMin, 0) << w.text.toStdString();
    EXPECT_LE(w.yMax, info.height) << w.text.toStdString();
  }
}

// The sheet is the flume as the window was made, just after the output's
// save: a value committed while the window stands (its showing takes the
// focus from the box being typed in) is neither drawn nor printed under the
// title of the revision that does not hold it.
TEST_F(FlumeDrawingFormTest, PrintsTheFlumeAsItWasWhenTheWindowWasMade) {
  // The printed words, without the date and time, which move on.
  auto print = [this](const std::function<void()>& late) -> QStringList {
    QFile::remove(pdf_);
    test::ScriptedUserInterface ui;
    ui.Answer(MessageAnswer::Yes);
    QStringList words;
    {
      FlumeDrawingForm form;
      if (late) late();
      ShowFor(form, "printer");
      EXPECT_TRUE(QTest::qWaitFor([&form] { return !form.isVisible(); }));
    }
    for (const test::PdfWord& w : test::PdfWords(pdf_))
      if (!w.text.contains(':') && !w.text.contains('/')) words << w.text;
    return words;
  };
  const FlumeRecord made = Document().CurrentFlume;
  const QStringList asMade = print(nullptr);
  ASSERT_FALSE(asMade.isEmpty());
  auto commit = [] {
    Document().CurrentFlume.SillHeight += 0.15f;
    Document().CurrentFlume.ControlLength += 0.5f;
  };
  EXPECT_EQ(print(commit), asMade);
  EXPECT_EQ(Document().CurrentFlume.SillHeight, made.SillHeight + 0.15f) << "the commit stands";
  // Made with those values, the sheet shows them.
  EXPECT_NE(print(nullptr), asMade);
}

TEST_F(FlumeDrawingFormTest, PrinterNoPrintsNothingAndCloses) {
  test::ScriptedUserInterface ui;
  ui.Answer(MessageAnswer::No);
  FlumeDrawingForm form;
  ShowFor(form, "printer");
  ASSERT_EVENTUALLY(!form.isVisible());
  EXPECT_FALSE(QFileInfo::exists(pdf_));
}

TEST_F(FlumeDrawingFormTest, BlackAndWhitePrintingLeavesTheScreenBlue) {
  Settings().PrintBlueLines_In_BlackAndWhite = true;
  test::ScriptedUserInterface ui;
  ui.Answer(MessageAnswer::Yes);
  FlumeDrawingForm form;
  ShowFor(form, "printer");
  ASSERT_EVENTUALLY(!form.isVisible());
  EXPECT_TRUE(QFileInfo::exists(pdf_));
  EXPECT_EQ(form.Sketch().Scene(PicProfile).Get({Part::WaterLine, 0}).Style.Color, 0x0000FFu);
}

TEST_F(FlumeDrawingFormTest, ClipboardShowsTheInstructionAndStays) {
  test::ScriptedUserInterface ui;
  FlumeDrawingForm form;
  ShowFor(form, "Clipboard");
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0],
            "To copy the flume drawing to the clipboard, clear this message box by clicking OK, then press "
            "Alt-PrintScreen on your keyboard.");
  EXPECT_TRUE(form.isVisible());
  EXPECT_FALSE(QFileInfo::exists(pdf_));
  EXPECT_EQ(form.findChild<QLabel*>("FlumeTitleLabel")->text(),
            QStringLiteral("Main canal flume at km 4.2 - Revision 3"));
  EXPECT_EQ(form.findChild<QLabel*>("FilenameLabel")->text(), QStringLiteral("/data/canals/km42.flm"));
  test::SaveScreenshot(&form, QStringLiteral("FlumeDrawingForm"));
  EXPECT_EQ(test::LayoutFaultsAtAnySize(&form, "FlumeDrawingForm").join("\n").toStdString(), "");
  form.close();
}

TEST_F(FlumeDrawingFormTest, AnyOtherDestinationDoesNothing) {
  test::ScriptedUserInterface ui;
  FlumeDrawingForm form;
  ShowFor(form, "plotter");
  EXPECT_TRUE(ui.Messages().empty());
  EXPECT_TRUE(form.isVisible());
  form.close();
}

// The sheet of the default flume, of a truncated ramp with a complex
// trapezoid for its approach, and of the movable-crest sample in feet: on the
// screen (the run on each screen size) and as the printer gets it (laid out
// at the printable area of a Letter page, as the PDF shows it), every caption
// and value stands inside its picture, crossed by no line and lying on no
// other caption.
TEST_F(FlumeDrawingFormTest, EveryCaptionOfTheSheetStandsClearOnScreenAndOnPaper) {
  const bool comma = QLocale::system().decimalPoint() == QStringLiteral(",");
  UseTables(comma ? ',' : '.');
  const QString screen = test::RunScreen().isEmpty()
                             ? QStringLiteral("window")
                             : QStringLiteral("%1x%2").arg(test::RunScreen().width()).arg(test::RunScreen().height());
  struct Flume {
    const char* name;
    const char* fixture;  // a sample file, or none
  };
  for (const Flume& f : {Flume{"default", nullptr}, Flume{"truncated", nullptr}, Flume{"movable", "v8_all_fields"},
                         Flume{"walls in parabola", nullptr}}) {
    SCOPED_TRACE(f.name);
    Document().CurrentFlume = DefaultFlume();
    if (f.fixture != nullptr) {
      test::ScriptedUserInterface ui;
      const std::string path = std::string(TROVALIN_FIXTURES_DIR) + "/flm/" + f.fixture + ".flm";
      ASSERT_EQ(LoadFlumeFile(path, ComputeTailwaterDepth, ui), FlumeLoadResult::Loaded);
    } else if (std::string(f.name) == "truncated") {
      Document().CurrentFlume.ExpansionStyle = 2;
      Document().CurrentFlume.Sections[0] = test::Section(7, 1, 1, 1, 2, 3, 1, 0.2f, 0.2f);
    } else if (std::string(f.name) == "walls in parabola") {
      // Its focal length finds no room between the inner walls.
      Document().CurrentFlume.Sections[ControlSection] = test::Section(10, 0.3f, 0, 0.5f, 0, 0, 0, 0.2f);
    }
    test::ScriptedUserInterface ui;
    FlumeDrawingForm form;
    ShowFor(form, "clipboard");
    test::SaveScreenshot(&form, QStringLiteral("FlumeDrawingForm_%1_%2_%3").arg(f.name, screen, comma ? "comma" : "point"));
    QtTextMeasurer measurer(form.font());
    QPrinter& printer = Printer().Device();
    const PrintedFlumeDrawing printed = DrawPrintedFlumeDrawing(
        Printer().PrintableArea(), printer.logicalDpiX(), printer.logicalDpiY(), Document().CurrentFlume, &measurer);
    for (int i = 0; i < kSceneCount; ++i) {
      SCOPED_TRACE(i == PicProfile ? std::string("profile") : "picture " + std::to_string(i));
      EXPECT_EQ(test::Lines(test::SceneClashes(form.Sketch().Scene(i))), "") << "on the screen";
      EXPECT_EQ(test::Lines(test::SceneClashes(printed.Sketch.Scene(i))), "") << "on paper";
      if (i > 2) continue;
      // The section pictures' captions beside what they name.
      const CrossSection& s = Document().CurrentFlume.Sections[i];
      const float wall = GetSectionWallHeight(i, s, Document().CurrentFlume);
      EXPECT_EQ(test::CaptionsAwayFromWhatTheyName(form.Sketch().Scene(i), i, s, wall), "") << "on the screen";
      EXPECT_EQ(test::CaptionsAwayFromWhatTheyName(printed.Sketch.Scene(i), i, s, wall), "") << "on paper";
    }
    form.close();
  }
}

// The test above on screens of 800 x 600, 1920 x 1080 and 2560 x 1440, each
// in a run of its own on an offscreen screen of that size.
TEST(FlumeDrawingOnScreens, EveryCaptionOfTheSheetStandsClear) {
  if (!test::RunScreen().isEmpty()) GTEST_SKIP() << "the run on one screen itself";
  for (const QSize size : {QSize(800, 600), QSize(1920, 1080), QSize(2560, 1440)}) {
    test::RunOnScreen(size, "FlumeDrawingFormTest.EveryCaptionOfTheSheetStandsClearOnScreenAndOnPaper", 1);
  }
}

}  // namespace
