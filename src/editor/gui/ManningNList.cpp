#include "editor/gui/ManningNList.h"

#include <QTreeWidget>
#include <vector>

#include "editor/ManningList.h"
#include "ui/QtText.h"

namespace trovalin {
namespace {

constexpr int kIndexRole = Qt::UserRole;
constexpr int kDataRole = Qt::UserRole + 1;

// Built once the separator is known, as the leaf texts contain it.
const std::vector<ManningListItem>& Items() {
  static const std::vector<ManningListItem> items = ManningNItems();
  return items;
}

}  // namespace

void FillNValueList(QTreeWidget* list) {
  list->clear();
  const std::vector<ManningListItem>& items = Items();
  QTreeWidgetItem* heads[4] = {};
  for (std::size_t i = 0; i < items.size(); ++i) {
    const ManningListItem& m = items[i];
    if (m.Level < 1 || m.Level > 3) continue;
    QTreeWidgetItem* parent = m.Level > 1 ? heads[m.Level - 1] : nullptr;
    auto* item = parent != nullptr ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(list);
    item->setText(0, Q(m.Text));
    item->setToolTip(0, Q(m.Text));
    item->setData(0, kIndexRole, static_cast<int>(i));
    item->setData(0, kDataRole, m.ItemData);
    heads[m.Level] = item;
  }
  list->collapseAll();
}

const ManningListItem* PickedManningItem(const QTreeWidgetItem* item) {
  if (item == nullptr || item->treeWidget() == nullptr) return nullptr;
  bool ok = false;
  const int i = item->data(0, kIndexRole).toInt(&ok);
  const std::vector<ManningListItem>& items = Items();
  if (!ok || i < 0 || i >= static_cast<int>(items.size())) return nullptr;
  return &items[i];
}

}  // namespace trovalin
