#pragma once
// Draws a GraphPicture with a QPainter: the same code serves the screen, the
// printer, images and metafiles. The picture is laid out for a logical size
// (the graph control's size in pixels at 96 per inch); the caller's painter
// transform maps that size onto the device. It stands beside the window
// foundation, not in platform/gui, because its axis labels take the program's
// number patterns and decimal separator.
#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include "platform/GraphKit.h"

class QPainter;

namespace trovalin {

QColor ToQColor(int kitColour);

// Where the parts of a picture go at a given logical size.
struct GraphLayout {
  QRectF Plot;            // the area inside the axes
  bool HasRightAxis = false;
  QPointF TitleAnchor;    // centre of the title's first line
  QRectF Legend;          // empty when there is no legend
  double XMin = 0, XMax = 1, YMin = 0, YMax = 1, YRMin = 0, YRMax = 1;

  QPointF Map(double x, double y, bool rightAxis = false) const;
};

GraphLayout LayOutGraph(const GraphPicture& picture, const QSizeF& logicalSize);

// Draws the whole picture into the logical rectangle (0, 0, size).
void RenderGraph(QPainter& painter, const GraphPicture& picture, const QSizeF& logicalSize);

// Draws the picture laid out at logicalSize, scaled uniformly and centred into
// `target` (device coordinates of the painter).
void RenderGraphInto(QPainter& painter, const GraphPicture& picture, const QSizeF& logicalSize,
                     const QRectF& target);

}  // namespace trovalin
