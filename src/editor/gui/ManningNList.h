#pragma once
// The Manning's n reference tree beside the n box of the property dialogs.
#include <functional>

class QTreeWidget;
class QTreeWidgetItem;

namespace trovalin {

struct ManningListItem;

// Makes the tree show every item whole within its own width: long items wrap
// onto further lines, and the rows follow when the width changes.
void WrapNValueList(QTreeWidget* list);

// The least width at which the wrapped tree still shows every word of every
// item whole at its level, in its font; wider only wraps less.
int NValueListLeastWidth(const QTreeWidget* list);

// Empties the tree and adds the reference items, every head collapsed. Each
// item carries n x 1000 (0 for a head) as its data.
void FillNValueList(QTreeWidget* list);

// The reference item behind a tree item of that list; null for anything else.
const ManningListItem* PickedManningItem(const QTreeWidgetItem* item);

// The keyboard picks as the mouse does: `pick` runs for an item clicked and
// for each item the highlight moves to (arrows, Home/End, PgUp/PgDn, typed
// letters). Enter on a head only expands it: it goes no further, so it does
// not press the dialog's default button.
void PickNValueListItems(QTreeWidget* list, std::function<void(QTreeWidgetItem*)> pick);

// Leaves the highlight on the list's current item only when that is a leaf
// whose pick stores `n`: a highlight never stands beside another n. Nothing
// is picked.
void KeepNValueHighlightOf(QTreeWidget* list, float n);

}  // namespace trovalin
