#pragma once
// What the wizard's window tests compare of its layouts: where the window and
// its parts stand, and that nothing of it is cut or overlaps.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QRect>
#include <QScrollBar>
#include <QStringList>
#include <QTextDocument>
#include <vector>

#include "design/gui/WizardForm.h"
#include "support/gui/LayoutFaults.h"
#include "ui/WindowPlacement.h"

namespace trovalin::test {

struct WizardPlacements {
  QRect window, text1, picture1;
  std::vector<QRect> buttons;
  bool hintShown = false;
  bool operator==(const WizardPlacements&) const = default;
};

inline WizardPlacements WizardPlacementsOf(const WizardForm* w) {
  WizardPlacements p{w->geometry(), w->Text1->geometry(), w->Picture1->geometry(), {}, w->Text2->isVisible()};
  for (const QPushButton* b : w->WizardButton) p.buttons.push_back(b->geometry());
  return p;
}

// Nothing of the window is cut or lies over another part (the shared layout
// check), every line of the step's texts fits its box (the boxes do not
// wrap), and the window stands on the screen, frame and all.
inline void ExpectWizardNothingClipped(WizardForm* w) {
  EXPECT_TRUE(AvailableScreenArea(w).contains(w->frameGeometry())) << "window off the screen";
  EXPECT_EQ(LayoutFaults(w), QStringList{});
  for (QPlainTextEdit* box : {w->Text1, w->Text2}) {
    if (!box->isVisible()) continue;
    const QFontMetrics fm(box->font());
    const int room = box->viewport()->width() - 2 * static_cast<int>(box->document()->documentMargin());
    for (const QString& line : box->toPlainText().split('\n')) {
      EXPECT_LE(fm.horizontalAdvance(line), room) << box->objectName().toStdString() << ": " << line.toStdString();
    }
  }
  // The instructions that do not fit scroll; the hint's lines show without.
  if (w->Text1->isVisible()) {
    EXPECT_TRUE(w->Text1->verticalScrollBar()->isVisible());
  }
  if (w->Text2->isVisible()) {
    EXPECT_EQ(w->Text2->verticalScrollBar()->maximum(), 0);
  }
}

}  // namespace trovalin::test
