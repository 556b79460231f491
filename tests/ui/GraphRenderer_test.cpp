#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>

#include "ui/GraphRenderer.h"
#include "ui/GraphWidget.h"
#include "platform/TestGraph.h"
#include "support/gui/ModalAnswerer.h"

using namespace trovalin;

namespace {

double ColourDistance(QRgb a, const QColor& b) {
  return std::abs(qRed(a) - b.red()) + std::abs(qGreen(a) - b.green()) + std::abs(qBlue(a) - b.blue());
}

// True when a pixel near `at` (within r) has the colour.
bool ColourNear(const QImage& img, QPointF at, const QColor& c, int r = 2, double tolerance = 90) {
  for (int dy = -r; dy <= r; ++dy)
    for (int dx = -r; dx <= r; ++dx) {
      const QPoint p(static_cast<int>(std::lround(at.x())) + dx, static_cast<int>(std::lround(at.y())) + dy);
      if (img.rect().contains(p) && ColourDistance(img.pixel(p), c) < tolerance) return true;
    }
  return false;
}

QImage Render(const GraphPicture& picture, QSize size) {
  QImage img(size, QImage::Format_RGB32);
  img.fill(Qt::black);
  QPainter p(&img);
  RenderGraph(p, picture, QSizeF(size));
  return img;
}

TEST(GraphRenderer, SeriesLieOnTheirAxesAndLeftOutRowsLeaveAGapThatThePassOverFills) {
  const QSize size(640, 420);
  GraphWidget widget;
  widget.resize(size);
  const test::TestGraphData d = test::BuildTestRatingGraph(widget.View(), 3, false);
  test::SaveScreenshot(&widget, QStringLiteral("rating-graph-three-series"));
  const GraphPicture& full = widget.Picture();
  const GraphLayout lay = LayOutGraph(full, QSizeF(size));

  GraphPicture firstPassOnly = full;
  firstPassOnly.Layers.resize(1);
  const QImage pass1 = Render(firstPassOnly, size);
  const QImage both = Render(full, size);

  const QColor head = ToQColor(9), modular = ToQColor(14);
  // On a solid stretch, halfway between two drawn rows, lies the head curve.
  const auto mid = [&](int j, int series, bool right) {
    const std::size_t n = static_cast<std::size_t>(d.n);
    const double x = (d.x[j] + d.x[j + 1]) / 2;
    const double y = (d.y[series * n + j] + d.y[series * n + j + 1]) / 2;
    return lay.Map(x, y, right);
  };
  EXPECT_TRUE(ColourNear(pass1, mid(3, 0, false), head));
  EXPECT_TRUE(ColourNear(pass1, mid(15, 0, false), head));
  // Between the two rows with warnings there is nothing after pass 1 ...
  EXPECT_FALSE(ColourNear(pass1, mid(9, 0, false), head, 1));
  // ... and pass 2 draws the stretch from row 9 to row 12 dashed: some of it shows.
  bool dashed = false;
  for (int j = 8; j <= 10; ++j) dashed = dashed || ColourNear(both, mid(j, 0, false), head, 2);
  EXPECT_TRUE(dashed);
  // The modular limit is plotted against the right axis: its place on the left
  // axis scale would be far above the plot.
  int found = 0;
  for (int j = 0; j + 1 < d.n; j += 4) found += ColourNear(both, mid(j, 2, true), modular, 3) ? 1 : 0;
  EXPECT_GE(found, 3);
  EXPECT_TRUE(lay.HasRightAxis);
  // Inside the picture, in order: left titles, plot, right axis, legend.
  EXPECT_GT(lay.Plot.left(), 40);
  EXPECT_LT(lay.Plot.right(), lay.Legend.left());
  EXPECT_LE(lay.Legend.right(), size.width());
  EXPECT_LT(lay.Plot.bottom(), size.height() - 30);
  // The background is the kit's white (15).
  EXPECT_EQ(both.pixelColor(2, size.height() - 2), QColor(255, 255, 255));
}

TEST(GraphRenderer, OneSeriesGetsTheDottedGrid) {
  const QSize size(640, 420);
  GraphWidget widget;
  widget.resize(size);
  test::BuildTestRatingGraph(widget.View(), 1, false);
  test::SaveScreenshot(&widget, QStringLiteral("rating-graph-one-series"));
  const GraphLayout lay = LayOutGraph(widget.Picture(), QSizeF(size));
  const QImage img = Render(widget.Picture(), size);
  // Along an interior vertical grid line some pixels are grid grey and some white.
  const double x = lay.Plot.left() + lay.Plot.width() * 2 / widget.Picture().Frame.X.Divisions;
  int grey = 0, white = 0;
  for (int y = static_cast<int>(lay.Plot.top()) + 3; y < lay.Plot.bottom() - 3; ++y) {
    const QRgb p = img.pixel(static_cast<int>(std::lround(x)), y);
    if (ColourDistance(p, QColor(255, 255, 255)) < 20) ++white;
    else if (ColourDistance(p, ToQColor(7)) < 120) ++grey;
  }
  EXPECT_GT(grey, 20);
  EXPECT_GT(white, 20);
}

TEST(GraphRenderer, TheStandInTextReplacesTheGraphUntilItIsCleared) {
  GraphWidget widget;
  widget.resize(400, 300);
  test::BuildTestRatingGraph(widget.View(), 1, false);
  const GraphLayout lay = LayOutGraph(widget.Picture(), QSizeF(400, 300));
  widget.SetStandInText("Fatal Errors in Rating Table");
  EXPECT_TRUE(widget.Picture().StandInText.empty());  // shown only on the action
  widget.SetAction(GraphWidget::kShowStandInText);
  QImage img = widget.ToImage();
  test::SaveScreenshot(&widget, QStringLiteral("graph-fatal-text"));
  // No plot frame, but dark text in the middle.
  const QPoint corner = lay.Plot.bottomLeft().toPoint();
  EXPECT_LT(ColourDistance(img.pixel(corner), QColor(255, 255, 255)), 30);
  int dark = 0;
  for (int x = 100; x < 300; ++x) dark += ColourDistance(img.pixel(x, 150), QColor(0, 0, 0)) < 200 ? 1 : 0;
  for (int y = 140; y < 160 && dark == 0; ++y)
    for (int x = 100; x < 300; ++x) dark += ColourDistance(img.pixel(x, y), QColor(0, 0, 0)) < 200 ? 1 : 0;
  EXPECT_GT(dark, 0);
  widget.SetStandInText("");
  img = widget.ToImage();
  EXPECT_GT(ColourDistance(img.pixel(corner), QColor(255, 255, 255)), 30);
}

TEST(GraphRenderer, AnySizeAndAnyPictureDrawsWithoutFailing) {
  GraphPicture empty;
  GraphPicture graph;
  test::BuildTestRatingGraph(graph, 3, true);
  GraphPicture huge = graph;
  for (GraphPoint& p : huge.Layers[0].Series[0].Points) p.Y = 1e30;
  for (const QSize& s : {QSize(1, 1), QSize(5, 5), QSize(2000, 30), QSize(30, 2000), QSize(1600, 1200)}) {
    for (const GraphPicture* pic : {&empty, &graph, &huge}) {
      const QImage img = Render(*pic, s);
      EXPECT_EQ(img.size(), s);
    }
  }
  // Without a frame only the background is drawn.
  const QImage img = Render(empty, QSize(50, 40));
  EXPECT_EQ(img.pixelColor(25, 20), QColor(255, 255, 255));
}

TEST(GraphRenderer, RenderIntoScalesUniformlyAndCentres) {
  GraphPicture graph;
  test::BuildTestRatingGraph(graph, 1, false);
  QImage img(1000, 400, QImage::Format_RGB32);
  img.fill(Qt::black);
  {
    QPainter p(&img);
    RenderGraphInto(p, graph, QSizeF(500, 400), QRectF(0, 0, 1000, 400));
  }
  // A 500 x 400 picture in a 1000 x 400 box: 250 black pixels on each side.
  EXPECT_EQ(img.pixelColor(240, 200), QColor(0, 0, 0));
  EXPECT_EQ(img.pixelColor(760, 200), QColor(0, 0, 0));
  EXPECT_EQ(img.pixelColor(252, 2), QColor(255, 255, 255));
  EXPECT_EQ(img.pixelColor(747, 397), QColor(255, 255, 255));
}

}  // namespace
