#pragma once
// A number box as wide as its text needs in the font it has. Windows scale
// their fonts to the screen after the boxes are made, so a width in pixels
// would cut the number on a large screen; the width here follows the font and
// the text shown, whichever changes. And the heights of a text box that
// wraps its text: for all of a text, or for whole lines.
#include <QString>

class QLineEdit;
class QPlainTextEdit;

namespace trovalin {

// The width `box` needs to show `text` whole in its font, frame and margins
// included.
int TextBoxWidthFor(const QLineEdit* box, const QString& text);

// Keeps `box` exactly as wide as the wider of `sample` and its own text,
// from now on: at every change of its font or of its text.
void FitTextBoxWidth(QLineEdit* box, const QString& sample);

// The height a plain-text box that wraps at its width needs to show `text`
// whole when it is `width` wide, frame and margins included, with its
// vertical scroll bar standing or without it.
int TextBoxHeightFor(const QPlainTextEdit* box, const QString& text, int width, bool scrollBar = true);

// The greatest height up to `height` at which the box shows only whole lines
// (at least one).
int WholeLinesHeight(const QPlainTextEdit* box, int height);

}  // namespace trovalin
