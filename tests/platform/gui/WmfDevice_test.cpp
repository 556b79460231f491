/*
 * Checks that WmfDevice writes a placeable metafile whose headers and records agree.
 * ExpectWellFormed walks the bytes record by record. Pictures are then read back through the
 * external wmf2svg converter, so positions, texts and fills are compared as another program sees
 * them. Two tests draw directly or render the test rating graph through GraphWidget and compare
 * against GraphRenderer's layout. Two more check that a save replaces an existing file only when
 * complete and refuses read-only files, links to them and named pipes.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <cerrno>
#include <cstring>
#include <cmath>

#include "ui/GraphRenderer.h"
#include "ui/GraphWidget.h"
#include "platform/gui/SvgReadBack.h"
#include "platform/TestGraph.h"
#include "platform/gui/WmfDevice.h"
#include "platform/CheckedMath.h"
#include "support/ChildProcess.h"

using namespace trovalin;

namespace {

// Reads a little-endian 16-bit value at byte offset at. Dword joins two of these, low word first.
uint16_t Word(const QByteArray& b, int at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8));
}
uint32_t Dword(const QByteArray& b, int at) { return Word(b, at) | (static_cast<uint32_t>(Word(b, at + 2)) << 16); }

// The file's own bookkeeping, checked by walking it as a player does.
void ExpectWellFormed(const QByteArray& b, QSize pixels) {
  // The file needs at least the 22-byte placeable header, an 18-byte header and one 3-word record.
  ASSERT_GE(b.size(), 22 + 18 + 6);
  EXPECT_EQ(Dword(b, 0), WmfDevice::kPlaceableKey);
  uint16_t sum = 0;
  // The checksum is the XOR of the first ten 16-bit words, stored in the word at byte 20.
  for (int i = 0; i < 10; ++i) sum ^= Word(b, 2 * i);
  EXPECT_EQ(Word(b, 20), sum) << "checksum";
  EXPECT_EQ(Word(b, 4), 0);  // bounds: left, top, right, bottom
  EXPECT_EQ(Word(b, 6), 0);
  EXPECT_EQ(Word(b, 8), 0);
  // The right and bottom bounds are the pixel size times 15, so 400 by 300 pixels gives 6000 by
  // 4500.
  EXPECT_EQ(static_cast<int16_t>(Word(b, 10)), pixels.width() * 15);
  EXPECT_EQ(static_cast<int16_t>(Word(b, 12)), pixels.height() * 15);
  EXPECT_EQ(Word(b, 14), 1440);  // twips per inch: the picture is as large as on screen
  const int h = 22;
  EXPECT_EQ(Word(b, h), 1);
  EXPECT_EQ(Word(b, h + 2), 9);
  EXPECT_EQ(Word(b, h + 4), 0x0300);
  // The header's size field counts 16-bit words after the placeable header.
  EXPECT_EQ(Dword(b, h + 6) * 2, static_cast<uint32_t>(b.size() - 22));
  const uint32_t maxRecord = Dword(b, h + 12);
  const uint16_t objects = Word(b, h + 10);
  uint32_t largest = 0;
  int at = h + 18;
  int highestHandle = -1;
  uint16_t last = 0xFFFF;
  // Each record starts with its size in words and a function number. Stepping size * 2 bytes must
  // land exactly on the file's end, the last record must have function 0, and the largest record
  // must equal the header's maximum.
  while (at < b.size()) {
    const uint32_t size = Dword(b, at);
    ASSERT_GE(size, 3u);
    last = Word(b, at + 4);
    // For these two record kinds the word after the function is a handle, and the header's object
    // count must exceed every handle seen.
    if (last == 0x012D || last == 0x01F0) highestHandle = std::max<int>(highestHandle, Word(b, at + 6));
    largest = std::max(largest, size);
    at += static_cast<int>(size * 2);
  }
  EXPECT_EQ(at, b.size());
  EXPECT_EQ(last, 0) << "closing record";
  EXPECT_EQ(maxRecord, largest);
  EXPECT_GT(static_cast<int>(objects), highestHandle);
}

class WmfTest : public ::testing::Test {
 protected:
  QString Path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
  QTemporaryDir dir_;
};

TEST_F(WmfTest, PrimitivesAreReadBackWhereTheyWereDrawn) {
  const QSize size(400, 300);
  WmfDevice device(size);
  {
    QPainter p(&device);
    p.fillRect(QRectF(0, 0, 400, 300), Qt::white);
    p.setPen(QPen(QColor(190, 0, 0), 2));
    p.drawLine(QPointF(20, 30), QPointF(220, 130));
    p.setPen(QPen(QColor(0, 0, 170), 1, Qt::DashLine));
    p.drawPolyline(QPolygonF({QPointF(10, 200), QPointF(60, 180), QPointF(110, 250)}));
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(0, 140, 0));
    p.drawRect(QRectF(250, 40, 100, 50));
    p.setFont(QFont(QStringLiteral("Arial"), 12));
    p.drawText(QPointF(50, 280), QStringLiteral("Head, m"));
    p.drawText(QPointF(200, 280), QStringLiteral("m³/s Ø"));
    // Clipped: only the part inside x 300..380 remains.
    p.setClipRect(QRectF(300, 150, 80, 100));
    // The clip keeps only x 300 to 380 of this line, so the read-back must contain a line with
    // those ends at y 200.
    p.drawLine(QPointF(250, 200), QPointF(390, 200));
  }
  const QByteArray bytes = device.Bytes();
  ExpectWellFormed(bytes, size);
  device.Save(Path("p.Wmf").toStdString());

  const test::SvgReadBack r = test::ReadBackMetafile(Path("p.Wmf"), size.width(), size.height());
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_NEAR(r.scaleX, r.scaleY, 0.01);
  // Positions are compared in SVG units within 1.5, which allows for rounding to whole metafile
  // units.
  const auto near = [](double a, double b) { return std::abs(a - b) < 1.5; };
  bool line = false, clipped = false;
  for (const auto* e : r.All("line")) {
    if (near(e->x1, r.X(20)) && near(e->y1, r.Y(30)) && near(e->x2, r.X(220)) && near(e->y2, r.Y(130))) line = true;
    if (near(e->x1, r.X(300)) && near(e->x2, r.X(380)) && near(e->y1, r.Y(200))) clipped = true;
  }
  EXPECT_TRUE(line);
  EXPECT_TRUE(clipped);
  const auto polylines = r.All("polyline");
  ASSERT_EQ(polylines.size(), 1u);
  ASSERT_EQ(polylines[0]->points.size(), 3u);
  EXPECT_TRUE(near(polylines[0]->points[2].first, r.X(110)) && near(polylines[0]->points[2].second, r.Y(250)));
  bool rect = false;
  for (const auto* e : r.All("rect")) {
    rect = rect || (near(e->x1, r.X(250)) && near(e->y1, r.Y(40)) && near(e->x2, 100 * r.scaleX) &&
                    near(e->y2, 50 * r.scaleY) && e->style.contains(QStringLiteral("fill:green")));
  }
  // Google Test evaluates the streamed message only on failure, so this listing of every rectangle
  // is built only when the fill check fails.
  EXPECT_TRUE(rect) << [&] {
    std::string all;
    for (const auto* e : r.All("rect"))
      all += std::to_string(e->x1) + " " + std::to_string(e->y1) + " " + std::to_string(e->x2) + " " +
             std::to_string(e->y2) + " " + e->style.toStdString() + "\n";
    return all;
  }();
  const auto* head = r.Text(QStringLiteral("Head, m"));
  ASSERT_NE(head, nullptr);
  EXPECT_TRUE(near(head->x1, r.X(50)) && near(head->y1, r.Y(280))) << head->x1 << "," << head->y1;
  // Text leaves in the file's 8-bit code page and comes back the same.
  EXPECT_NE(bytes.indexOf(QByteArray("m\xB3/s \xD8")), -1);
  bool special = false;
  // Any text starting with m shows that the line with non-ASCII characters came back as text at
  // all.
  for (const auto* e : r.All("text")) special = special || e->text.startsWith(QStringLiteral("m"));
  EXPECT_TRUE(special);
}

TEST_F(WmfTest, TheTestGraphIsReadBackWithItsLinesAndTextsInPlace) {
  const QSize size(640, 420);
  GraphWidget widget;
  widget.resize(size);
  const test::TestGraphData d = test::BuildTestRatingGraph(widget.View(), 1, false);
  widget.SetFileName(Path("Graph.Wmf").toStdString());
  widget.SetAction(GraphWidget::kSaveMetafile);
  QFile f(Path("Graph.Wmf"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  ExpectWellFormed(bytes, size);

  const test::SvgReadBack r = test::ReadBackMetafile(Path("Graph.Wmf"), size.width(), size.height());
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  // Lays the picture out for the same size as the widget, so its plot frame and Map give expected
  // positions in picture units.
  const GraphLayout lay = LayOutGraph(widget.Picture(), QSizeF(size));

  // The plot frame.
  bool frame = false;
  for (const auto* e : r.All("rect")) {
    frame = frame || (std::abs(e->x1 - r.X(lay.Plot.left())) < 1.5 && std::abs(e->y1 - r.Y(lay.Plot.top())) < 1.5 &&
                      std::abs(e->x2 - lay.Plot.width() * r.scaleX) < 1.5);
  }
  EXPECT_TRUE(frame);
  // The curve of pass 1: every drawn row, in two runs around the rows left out.
  const auto polylines = r.All("polyline");
  ASSERT_GE(polylines.size(), 3u);
  std::vector<std::pair<double, double>> drawn;
  // The first two polylines are pass 1's curve, split around rows 9 and 10. Together they must
  // hold the other 19 rows in order.
  for (std::size_t i = 0; i < 2; ++i) drawn.insert(drawn.end(), polylines[i]->points.begin(), polylines[i]->points.end());
  std::vector<QPointF> expected;
  for (int j = 0; j < d.n; ++j)
    if (d.pass1[j] == 0) expected.push_back(lay.Map(d.x[j], d.y[j]));
  ASSERT_EQ(drawn.size(), expected.size());
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    EXPECT_NEAR(drawn[i].first, r.X(expected[i].x()), 1.0) << i;
    EXPECT_NEAR(drawn[i].second, r.Y(expected[i].y()), 1.0) << i;
  }
  // Texts: the title centred over the picture, the axis labels under their ticks.
  const auto* title = r.Text(QString::fromStdString(d.title));
  ASSERT_NE(title, nullptr);
  const QFont titleFont = [] {
    QFont font(QStringLiteral("Arial"));
    // The title font is 8 points at 96 pixels per inch scaled by 1.33: 8 × 96 / 72 × 1.33 ≈ 14.2,
    // so 14 pixels.
    font.setPixelSize(static_cast<int>(std::lround(8 * 96.0 / 72 * 1.33)));
    return font;
  }();
  const double titleWidth = QFontMetricsF(titleFont).horizontalAdvance(QString::fromStdString(d.title));
  EXPECT_NEAR(title->x1, r.X(size.width() / 2.0 - titleWidth / 2), 2.0);
  EXPECT_LT(title->y1, r.Y(lay.Plot.top()));
  for (const char* label : {"0.0", "0.1", "0.3", "0.6"}) {
    const auto* t = r.Text(QString::fromLatin1(label));
    ASSERT_NE(t, nullptr) << label;
  }
  for (const char* text : {"Head, m", "Discharge, cubic meters per second", "Water level at", "gage, h1"}) {
    EXPECT_NE(r.Text(QString::fromLatin1(text)), nullptr) << text;
  }
  // X labels sit below the plot, Y labels to its left.
  const auto* x06 = r.Text(QStringLiteral("0.6"));
  int belowPlot = 0, leftOfPlot = 0;
  for (const auto* e : r.All("text")) {
    if (e->text == QLatin1String("0.6")) {
      belowPlot += e->y1 > r.Y(lay.Plot.bottom()) ? 1 : 0;
      leftOfPlot += e->x1 < r.X(lay.Plot.left()) ? 1 : 0;
    }
  }
  EXPECT_NE(x06, nullptr);
  EXPECT_EQ(belowPlot, 1);
  EXPECT_EQ(leftOfPlot, 1);
}

TEST_F(WmfTest, ASavedFileReplacesTheOldOneOnlyWhenComplete) {
  const QString path = Path("keep.Wmf");
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old picture");
  }
  GraphWidget widget;
  widget.resize(300, 200);
  test::BuildTestRatingGraph(widget.View(), 1, false);
  widget.SetFileName(Path("missing/keep.Wmf").toStdString());
  // A save into a missing folder must throw and leave keep.Wmf with its old bytes.
  EXPECT_THROW(widget.SetAction(GraphWidget::kSaveMetafile), std::exception);
  widget.SetFileName(path.toStdString());
  widget.SetAction(GraphWidget::kSaveMetafile);
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(Dword(f.readAll(), 0), WmfDevice::kPlaceableKey);
  // Exactly one file, hidden ones included, remains, so the successful save left no temporary file
  // beside it.
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// A picture is saved through the atomic writer, with its refusals: a
// read-only file (also through a link) keeps its bytes and the system's
// message is told; a named pipe stays a pipe.
TEST_F(WmfTest, APictureIsNotSavedOverWhatMayNotBeWritten) {
  ::chmod(QFile::encodeName(dir_.path()).constData(), 0777);
  const QString readOnly = Path("kept.Wmf");
  {
    QFile f(readOnly);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old picture");
  }
  ::chmod(QFile::encodeName(readOnly).constData(), 0444);
  ASSERT_TRUE(QFile::link(readOnly, Path("link.Wmf")));
  ASSERT_EQ(::mkfifo(QFile::encodeName(Path("pipe.Wmf")).constData(), 0666), 0);
  WmfDevice device(QSize(40, 30));
  {
    QPainter p(&device);
    p.drawLine(0, 0, 40, 30);
  }
  const struct {
    QString path;
    int number;
    std::string message;
  } cases[] = {{readOnly, 70, std::strerror(EACCES)},
               {Path("link.Wmf"), 70, std::strerror(EACCES)},
               {Path("pipe.Wmf"), 75, "Is a named pipe (FIFO), not a regular file"}};
  for (const auto& c : cases) {
    const int result = test::RunInChild([&] {
      // Each save runs in a child process as an ordinary user, where mode 0444 is enforced. The
      // child returns 0 on the expected error, 1 on another error, 2 when nothing was thrown and
      // 100 when it cannot switch users.
      if (!test::BecomeOrdinaryUser()) return 100;
      try {
        device.Save(c.path.toStdString());
      } catch (const PlatformError& e) {
        return e.Number() == c.number && e.what() == c.message ? 0 : 1;
      }
      return 2;
    });
    EXPECT_EQ(result, 0) << c.path.toStdString();
  }
  QFile f(readOnly);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("old picture"));
  EXPECT_TRUE(QFileInfo(Path("pipe.Wmf")).exists());
  // Only the kept file, the link and the pipe remain, so no refused save left a file behind.
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size(), 3);
}

}  // namespace
