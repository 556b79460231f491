/*
 * Finds layout faults in a shown window and returns one readable line for each fault. A widget is
 * a fault when it reaches outside its parent, when its caption is narrower than its text needs,
 * when it is a wrapped label shorter than its text, or when it is a caption lower than one line of
 * its font. Two visible siblings that overlap are also a fault. LayoutFaultsAtAnySize shows the
 * window, resizes it to its smallest size and, unless its size is fixed, to a large one. At each
 * size it saves a screenshot and collects the faults, each prefixed with the window's name and the
 * size.
 */
#include "support/gui/LayoutFaults.h"

#include <QAbstractButton>
#include <QApplication>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QRubberBand>
#include <QSizeGrip>
#include <QSplitterHandle>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QWidget>

#include "support/gui/ModalAnswerer.h"

namespace trovalin::test {

namespace {

// When the widget has no object name, its class name is used, so every fault still names
// something.
QString NameOf(const QWidget* w) {
  const QString name = w->objectName();
  return name.isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : name;
}

QString Plain(QString text) {
  // Mnemonic marks take no room; a doubled one shows as one "&".
  text.replace(QLatin1String("&&"), QChar(0x1));
  // Doubled marks are swapped for a placeholder first, so removing single marks leaves them whole.
  // For example, "Save && &Quit" becomes "Save \x1 &Quit", then "Save \x1 Quit", then "Save &
  // Quit".
  text.remove(QLatin1Char('&'));
  text.replace(QChar(0x1), QLatin1Char('&'));
  return text;
}

// A caption with several lines is measured by its widest line, not by the sum of its lines.
int WidestLine(const QWidget* w, const QString& text) {
  int widest = 0;
  for (const QString& line : text.split(QLatin1Char('\n'))) widest = std::max(widest, w->fontMetrics().horizontalAdvance(line));
  return widest;
}

// Widgets drawn by Qt over or inside others on purpose, or whose content
// scrolls: their geometry says nothing about what the user sees.
bool Skipped(const QWidget* w) {
  // A child that is a window of its own is not laid out inside its parent, so it is skipped as
  // well.
  return qobject_cast<const QSizeGrip*>(w) != nullptr || qobject_cast<const QRubberBand*>(w) != nullptr ||
         qobject_cast<const QFocusFrame*>(w) != nullptr || qobject_cast<const QSplitterHandle*>(w) != nullptr ||
         w->isWindow();
}

// Inside a scroll area, a tab bar, a combo box or the main window's document
// area the parts are the scrolled content or Qt's own: not checked.
bool InsideScrolledOrComposite(const QWidget* w, const QWidget* window) {
  // The walk stops at the window, so a window that is itself a scroll area does not exempt its own
  // widgets.
  for (const QWidget* p = w->parentWidget(); p != nullptr && p != window; p = p->parentWidget()) {
    if (qobject_cast<const QAbstractScrollArea*>(p) != nullptr || qobject_cast<const QTabBar*>(p) != nullptr ||
        qobject_cast<const QComboBox*>(p) != nullptr || qobject_cast<const QMdiArea*>(p) != nullptr) {
      return true;
    }
  }
  return false;
}

// The width a caption needs to show its whole text, or 0 when it has no text of its own to check.
int NeededWidth(const QWidget* w) {
  // Wrapped and rich-text labels return 0 here; wrapped labels are checked by height further down.
  if (const auto* label = qobject_cast<const QLabel*>(w)) {
    if (label->text().isEmpty() || label->wordWrap() || label->textFormat() == Qt::RichText ||
        (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()))) {
      return 0;
    }
    // Mnemonic marks are removed only when the label has a buddy; any other label is measured with
    // its text as it stands.
    const QString text = label->buddy() != nullptr ? Plain(label->text()) : label->text();
    // For example, a 100 px line with frame 1, margin 2 and indent -1 needs 100 + 2 + 4 + 0 = 106
    // px.
    return WidestLine(w, text) + 2 * label->frameWidth() + 2 * label->margin() + std::max(0, label->indent());
  }
  // Check boxes and radio buttons are tested before the general button branch because they are
  // also QAbstractButton.
  if (const auto* box = qobject_cast<const QCheckBox*>(w)) {
    if (box->text().isEmpty()) return 0;
    return WidestLine(w, Plain(box->text())) + w->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w) +
           w->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, w);
  }
  if (const auto* radio = qobject_cast<const QRadioButton*>(w)) {
    if (radio->text().isEmpty()) return 0;
    return WidestLine(w, Plain(radio->text())) +
           w->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, w) +
           w->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, w);
  }
  if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
    if (button->text().isEmpty()) return 0;
    // For example, 60 px of text with a 16 px icon needs 60 + 20 + 4 = 84 px.
    const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
    return WidestLine(w, Plain(button->text())) + icon + 4;
  }
  if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
    // The chosen entry, beside the drop-down arrow.
    if (combo->isEditable() || combo->currentText().isEmpty()) return 0;
    // The width of the drop-down arrow is taken as the scroll-bar extent.
    const int arrow = w->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, w);
    return WidestLine(w, combo->currentText()) + arrow + 4;
  }
  if (const auto* group = qobject_cast<const QGroupBox*>(w)) {
    if (group->title().isEmpty()) return 0;
    // A checkable group box is allowed 20 px more for its check box.
    return WidestLine(w, Plain(group->title())) + (group->isCheckable() ? 20 : 0);
  }
  return 0;
}

}  // namespace

QStringList LayoutFaults(const QWidget* window, const QStringList& floating) {
  QStringList faults;
  // findChildren is recursive, so every descendant is visited, not only the direct children.
  const QList<QWidget*> all = window->findChildren<QWidget*>();
  for (const QWidget* w : all) {
    if (Skipped(w) || !w->isVisibleTo(window) || InsideScrolledOrComposite(w, window)) continue;
    const QWidget* parent = w->parentWidget();
    if (parent == nullptr) continue;
    // The parent's rectangle is widened by 1 px on each side: a child at -1,-1 passes, while one
    // at -2 is reported.
    const QRect g = w->geometry();
    // Reaching outside its parent: the cut part is never shown.
    if (!parent->rect().adjusted(-1, -1, 1, 1).contains(g)) {
      faults << QString("%1 reaches outside %2 (%3,%4 %5x%6 in %7x%8)")
                    .arg(NameOf(w), NameOf(parent))
                    .arg(g.x())
                    .arg(g.y())
                    .arg(g.width())
                    .arg(g.height())
                    .arg(parent->width())
                    .arg(parent->height());
    }
    const int needed = NeededWidth(w);
    // There is 1 px of slack: a width of 99 against a need of 100 passes, and 98 is reported.
    if (needed > 0 && w->width() + 1 < needed) {
      faults << QString("%1 is %2 wide, its text needs %3").arg(NameOf(w)).arg(w->width()).arg(needed);
    }
    if (const auto* label = qobject_cast<const QLabel*>(w); label != nullptr && label->wordWrap() &&
                                                            !label->text().isEmpty()) {
      // The height a wrapped label needs is taken at its present width, with the same 1 px of
      // slack.
      const int h = label->heightForWidth(label->width());
      if (h > label->height() + 1) {
        faults << QString("%1 is %2 high, its text needs %3").arg(NameOf(w)).arg(label->height()).arg(h);
      }
    }
    // Only widgets whose caption width was measured are checked against the height of one line.
    if (needed > 0 && w->height() + 1 < w->fontMetrics().height()) {
      faults << QString("%1 is %2 high, lower than one line of its text").arg(NameOf(w)).arg(w->height());
    }
  }
  // Two visible controls of one parent lying over each other.
  for (const QWidget* parent : all) {
    // Composite parents and their contents are skipped here too, since their children are Qt's
    // own.
    if (!parent->isVisibleTo(window) || InsideScrolledOrComposite(parent, window) ||
        qobject_cast<const QAbstractScrollArea*>(parent) != nullptr || qobject_cast<const QTabBar*>(parent) != nullptr ||
        qobject_cast<const QComboBox*>(parent) != nullptr || qobject_cast<const QMdiArea*>(parent) != nullptr) {
      continue;
    }
    QList<const QWidget*> children;
    for (QObject* o : parent->children()) {
      auto* c = qobject_cast<QWidget*>(o);
      // Names listed in floating are excluded from the overlap check only; the checks above still
      // apply to them.
      if (c != nullptr && !Skipped(c) && c->isVisibleTo(window) && !floating.contains(c->objectName())) children << c;
    }
    for (int i = 0; i < children.size(); ++i) {
      for (int j = i + 1; j < children.size(); ++j) {
        const QRect both = children[i]->geometry().intersected(children[j]->geometry());
        // An overlap of 2 px or less in either direction is ignored; 3 by 3 px is reported.
        if (both.width() > 2 && both.height() > 2) {
          faults << QString("%1 and %2 overlap").arg(NameOf(children[i]), NameOf(children[j]));
        }
      }
    }
  }
  return faults;
}

QStringList LayoutFaultsAtAnySize(QWidget* window, const QString& name, const QStringList& floating) {
  QStringList faults;
  window->show();
  // A window that is never exposed yields this one fault and nothing else.
  if (!QTest::qWaitForWindowExposed(window)) return {name + " was never shown"};
  std::vector<std::pair<QString, QSize>> sizes = {
      {"small", window->minimumSize().expandedTo(window->minimumSizeHint())}};
  // A window whose minimum and maximum sizes are equal is checked at one size only.
  if (window->minimumSize() != window->maximumSize()) {
    // The large size is 1900 by 1040, shrunk to the window's maximum where that is smaller.
    sizes.emplace_back("large", QSize(1900, 1040).boundedTo(window->maximumSize()));
  }
  for (const auto& [label, size] : sizes) {
    window->resize(size);
    QApplication::processEvents();
    SaveScreenshot(window, QString("Layout_%1_%2").arg(name, label));
    for (const QString& f : LayoutFaults(window, floating)) faults << QString("%1 %2: %3").arg(name, label, f);
  }
  return faults;
}

}  // namespace trovalin::test
