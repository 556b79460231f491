#pragma once
// A paint device that records what a QPainter draws as a placeable Windows
// metafile: pens, brushes, fonts, lines, polylines, polygons, rectangles,
// ellipses and text. Coordinates are the device's pixels (96 per inch), stored
// in twips so that thin lines and small text keep their place. Images are not
// recorded: the program's pictures are vector drawings.
#include <QByteArray>
#include <QPaintDevice>
#include <QSize>
#include <memory>
#include <string>

namespace trovalin {

class WmfPaintEngine;

class WmfDevice : public QPaintDevice {
 public:
  static constexpr int kUnitsPerPixel = 15;  // twips per pixel at 96 per inch
  static constexpr uint32_t kPlaceableKey = 0x9AC6CDD7u;

  explicit WmfDevice(const QSize& pixels);
  ~WmfDevice() override;

  QPaintEngine* paintEngine() const override;
  QSize Size() const { return size_; }

  // The whole file: the placeable header, the metafile header, the records and
  // the closing record. Complete once the painter has ended.
  QByteArray Bytes() const;
  // Writes the file through a temporary file that replaces the old one; throws
  // PlatformError with the file error number and the system's text.
  void Save(const std::string& path) const;

 protected:
  int metric(PaintDeviceMetric metric) const override;

 private:
  QSize size_;
  std::unique_ptr<WmfPaintEngine> engine_;
};

}  // namespace trovalin
