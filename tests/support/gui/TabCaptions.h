#pragma once
// Whether a window's tab control shows every tab's caption whole.
#include <QFontMetrics>
#include <QString>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace trovalin::test {

// The captions of the window's tab control SSTab1 that the user cannot read
// whole: the tab bar scrolls (its arrows are shown), or a tab reaches past
// the bar or the tab control, or is narrower than its caption.
inline QStringList TabCaptionsCut(const QWidget* dialog) {
  QStringList cut;
  auto* tabs = dialog->findChild<QTabWidget*>("SSTab1");
  if (tabs == nullptr) return {"no tabs"};
  QTabBar* bar = tabs->tabBar();
  for (const QToolButton* arrow : bar->findChildren<QToolButton*>()) {
    if (arrow->isVisible()) cut << "scroll arrows shown";
  }
  const QRect barInTabs(bar->mapTo(tabs, QPoint(0, 0)), bar->size());
  if (!tabs->rect().contains(barInTabs)) cut << "tab bar past the tab control";
  for (int i = 0; i < bar->count(); ++i) {
    const QRect r = bar->tabRect(i);
    // The caption as drawn: "&&" shows as "&", a single "&" marks the key.
    const QString shown = QString(bar->tabText(i)).replace("&&", "\x01").remove('&').replace("\x01", "&");
    if (!bar->rect().contains(r) || r.width() < bar->fontMetrics().horizontalAdvance(shown))
      cut << shown + QString(" (%1 px wide at %2, bar %3 px)").arg(r.width()).arg(r.left()).arg(bar->width());
  }
  return cut;
}

}  // namespace trovalin::test
