#pragma once
// A number box as wide as its text needs in the font it has. Windows scale
// their fonts to the screen after the boxes are made, so a width in pixels
// would cut the number on a large screen; the width here follows the font and
// the text shown, whichever changes.
#include <QString>

class QLineEdit;

namespace trovalin {

// The width `box` needs to show `text` whole in its font, frame and margins
// included.
int TextBoxWidthFor(const QLineEdit* box, const QString& text);

// Keeps `box` exactly as wide as the wider of `sample` and its own text,
// from now on: at every change of its font or of its text.
void FitTextBoxWidth(QLineEdit* box, const QString& sample);

}  // namespace trovalin
