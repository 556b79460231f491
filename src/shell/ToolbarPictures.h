#pragma once
// The pictures of the main window's toolbar buttons and its window icon,
// drawn at run time so they stay crisp at any size.
#include <QIcon>
#include <QPixmap>
#include <QSize>

namespace trovalin {

// The size the picture of toolbar button i is drawn at (button 14 is wide).
QSize ToolbarPictureSize(int index);
// The picture of toolbar button i (0..15); an empty pixmap for other numbers.
QPixmap ToolbarPicture(int index);
// The program's window icon: a flume in profile with water flowing over its sill.
QIcon ProgramIcon();

}  // namespace trovalin
