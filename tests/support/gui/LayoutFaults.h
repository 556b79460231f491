#pragma once
// What a user would find wrong in a shown window, whatever its size: a control
// reaching outside the visible part of its parent, a caption too narrow or too
// low for its text, two controls of one parent lying over each other. Content
// that scrolls (inside a scroll area, a tab bar's scrolled tabs) does not count.
#include <QString>
#include <QStringList>

class QWidget;

namespace trovalin::test {

// One line per fault, naming the control by its object name (or class).
// `floating` names controls that lie over others on purpose (the edit box
// that floats over a grid's current cell).
QStringList LayoutFaults(const QWidget* window, const QStringList& floating = {});

// Shows the window at its smallest and, when it may grow, on a large screen
// (1900 x 1040), saves each to "Layout_<name>_small/large.png" and returns the
// faults found at each size, each line starting with the size.
QStringList LayoutFaultsAtAnySize(QWidget* window, const QString& name, const QStringList& floating = {});

}  // namespace trovalin::test
