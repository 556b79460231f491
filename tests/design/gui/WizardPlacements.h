#pragma once
// What the wizard's window tests compare of its layouts: where the window and
// its parts stand, and that nothing of it is cut or overlaps.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRect>
#include <QScrollBar>
#include <QTextDocument>
#include <vector>

#include "design/gui/WizardForm.h"
#include "ui/FormHelpers.h"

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

// Every caption fits its control, every line of the step's texts fits its box
// (the boxes do not wrap), no two parts overlap, and the window stands on the
// screen, frame and all.
inline void ExpectWizardNothingClipped(WizardForm* w) {
  EXPECT_TRUE(AvailableScreenArea(w).contains(w->frameGeometry())) << "window off the screen";
  for (QPushButton* b : w->WizardButton) {
    EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
    EXPECT_GE(b->height(), b->sizeHint().height()) << b->text().toStdString();
  }
  for (int i = 1; i <= kWizardSteps; ++i) {
    QCheckBox* c = w->Check1[static_cast<std::size_t>(i)];
    EXPECT_GE(c->width(), c->sizeHint().width()) << i;
    EXPECT_TRUE(w->Picture1->rect().contains(c->geometry())) << i;
  }
  EXPECT_GE(w->Label1_0->width(), w->Label1_0->sizeHint().width());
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
  std::vector<QRect> parts{w->Label1_0->geometry(), w->Text1->geometry(), w->Picture1->geometry()};
  if (w->Text2->isVisible()) parts.push_back(w->Text2->geometry());
  for (QPushButton* b : w->WizardButton) parts.push_back(QRect(b->mapTo(w, QPoint(0, 0)), b->size()));
  for (std::size_t a = 0; a < parts.size(); ++a) {
    EXPECT_TRUE(w->rect().contains(parts[a])) << a;
    for (std::size_t b = a + 1; b < parts.size(); ++b) EXPECT_FALSE(parts[a].intersects(parts[b])) << a << " " << b;
  }
}

}  // namespace trovalin::test
