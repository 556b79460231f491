#pragma once
// Measures what a PDF printout really holds: a region of a page rendered by
// poppler at 1200 dpi (0.021 mm a pixel), and the dark runs in it, in
// millimetres from the top left corner of the paper.
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <cmath>

namespace trovalin::test {

inline constexpr double kRasterDpi = 1200;
inline double PxFromMm(double mm) { return mm / 25.4 * kRasterDpi; }
inline double MmFromPx(double px) { return px * 25.4 / kRasterDpi; }

// The part of page `page` (1-based) from (x, y) of size w x h, all mm.
class PdfRegion {
 public:
  PdfRegion(const QString& pdf, int page, double x, double y, double w, double h) : x_(x), y_(y) {
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("region"));
    const int px = static_cast<int>(std::lround(PxFromMm(x))), py = static_cast<int>(std::lround(PxFromMm(y)));
    x_ = MmFromPx(px);
    y_ = MmFromPx(py);
    QProcess p;
    p.start(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QString::number(kRasterDpi), QStringLiteral("-gray"), QStringLiteral("-f"),
             QString::number(page), QStringLiteral("-l"), QString::number(page), QStringLiteral("-x"),
             QString::number(px), QStringLiteral("-y"), QString::number(py), QStringLiteral("-W"),
             QString::number(std::lround(PxFromMm(w))), QStringLiteral("-H"), QString::number(std::lround(PxFromMm(h))),
             QStringLiteral("-singlefile"), pdf, prefix});
    p.waitForFinished(120000);
    image_.load(prefix + QStringLiteral(".pgm"));
  }
  bool Valid() const { return !image_.isNull(); }
  bool Dark(double xMm, double yMm) const {
    const int col = static_cast<int>(std::floor(PxFromMm(xMm - x_))), row = static_cast<int>(std::floor(PxFromMm(yMm - y_)));
    if (col < 0 || row < 0 || col >= image_.width() || row >= image_.height()) return false;
    return qGray(image_.pixel(col, row)) < 128;
  }
  // The dark run through (x, y) along the row: its left and right ends (mm).
  std::pair<double, double> RowRun(double xMm, double yMm) const { return Run(xMm, yMm, true); }
  // Along the column: its top and bottom (mm).
  std::pair<double, double> ColumnRun(double xMm, double yMm) const { return Run(xMm, yMm, false); }
  // The dark pixel with the largest x in the region's row through y; -1 without one.
  double RightmostDark(double yMm) const {
    const int row = static_cast<int>(std::floor(PxFromMm(yMm - y_)));
    for (int c = image_.width() - 1; c >= 0; --c) {
      if (row >= 0 && row < image_.height() && qGray(image_.pixel(c, row)) < 128) return x_ + MmFromPx(c + 1);
    }
    return -1;
  }

 private:
  std::pair<double, double> Run(double xMm, double yMm, bool alongRow) const {
    int col = static_cast<int>(std::floor(PxFromMm(xMm - x_))), row = static_cast<int>(std::floor(PxFromMm(yMm - y_)));
    const auto dark = [&](int c, int r) {
      return c >= 0 && r >= 0 && c < image_.width() && r < image_.height() && qGray(image_.pixel(c, r)) < 128;
    };
    if (!dark(col, row)) return {-1, -1};
    int lo = alongRow ? col : row, hi = lo;
    while (alongRow ? dark(lo - 1, row) : dark(col, lo - 1)) --lo;
    while (alongRow ? dark(hi + 1, row) : dark(col, hi + 1)) ++hi;
    const double origin = alongRow ? x_ : y_;
    return {origin + MmFromPx(lo), origin + MmFromPx(hi + 1)};
  }
  QImage image_;
  double x_, y_;
};

// The dark pixels of a whole page rendered at `dpi` that lie outside the
// rectangle (mm from the paper's top left): what a printer that cannot print
// there would cut off.
inline int DarkPixelsOutside(const QString& pdf, int page, double left, double top, double right, double bottom,
                             int dpi = 150) {
  QTemporaryDir dir;
  const QString prefix = dir.filePath(QStringLiteral("page"));
  QProcess p;
  p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"),
                                        QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                        QString::number(page), QStringLiteral("-singlefile"), pdf, prefix});
  p.waitForFinished(120000);
  QImage image;
  if (!image.load(prefix + QStringLiteral(".pgm"))) return -1;
  const double perMm = dpi / 25.4;
  int dark = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      // A pixel counts as inside when it touches the rectangle at all.
      const bool inside = (x + 1) / perMm > left && x / perMm < right && (y + 1) / perMm > top && y / perMm < bottom;
      if (!inside && qGray(image.pixel(x, y)) < 128) ++dark;
    }
  }
  return dark;
}

}  // namespace trovalin::test
