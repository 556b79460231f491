#pragma once
// The program's own pictures, drawn rather than shipped: the flume of the
// about box, the three sponsors' emblems, and the two definition sketches of a
// long-throated flume (stationary and movable crest) with the dimensions the
// program asks for.
#include <QPixmap>
#include <QRectF>

class QPainter;

namespace trovalin {

enum class Sponsor { Vesk, Qir, Yelt };

void DrawFlumePicture(QPainter& p, const QRectF& area);
void DrawSponsorEmblem(QPainter& p, const QRectF& area, Sponsor sponsor);
void DrawStationaryCrestSketch(QPainter& p, const QRectF& area);
void DrawMovableCrestSketch(QPainter& p, const QRectF& area);

// The same drawings as pictures of a given size in pixels.
QPixmap FlumePicture(int width, int height);
QPixmap SponsorEmblem(int size, Sponsor sponsor);

}  // namespace trovalin
