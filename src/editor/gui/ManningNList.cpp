#include "editor/gui/ManningNList.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <memory>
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

// A tree view sizes a row without the width its text has, so a wrapped item
// would keep one line's height: the row is measured at its column's width,
// less the indentation of its level.
class WrappingDelegate : public QStyledItemDelegate {
 public:
  explicit WrappingDelegate(QTreeWidget* tree) : QStyledItemDelegate(tree), tree_(tree) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem wrapped = option;
    int depth = tree_->rootIsDecorated() ? 1 : 0;
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent()) ++depth;
    // (A style wraps only in a valid rectangle; its height is not the row's.)
    wrapped.rect = QRect(0, 0, std::max(40, tree_->columnWidth(0) - depth * tree_->indentation()), 1 << 16);
    wrapped.features |= QStyleOptionViewItem::WrapText;
    return QStyledItemDelegate::sizeHint(wrapped, index);
  }

 private:
  QTreeWidget* tree_;
};

}  // namespace

void WrapNValueList(QTreeWidget* list) {
  list->setWordWrap(true);
  list->setUniformRowHeights(false);
  list->setTextElideMode(Qt::ElideNone);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list->header()->setStretchLastSection(true);
  list->header()->setSectionResizeMode(QHeaderView::Stretch);
  list->setItemDelegate(new WrappingDelegate(list));
  // The rows are measured again once the width has settled (a new width can
  // bring or take away the vertical scroll bar, and with it the width again).
  QPointer<QTreeWidget> tree(list);
  auto pending = std::make_shared<bool>(false);
  QObject::connect(list->header(), &QHeaderView::sectionResized, list, [tree, pending] {
    if (*pending) return;
    *pending = true;
    QTimer::singleShot(0, tree, [tree, pending] {
      *pending = false;
      if (tree) tree->doItemsLayout();
    });
  });
}

int NValueListLeastWidth(const QTreeWidget* list) {
  const QFontMetrics fm(list->font());
  const int depth0 = list->rootIsDecorated() ? 1 : 0;
  int widest = 0;
  for (const ManningListItem& m : Items()) {
    const int indent = (m.Level - 1 + depth0) * list->indentation();
    for (const QString& word : Q(m.Text).split(QLatin1Char(' '), Qt::SkipEmptyParts))
      widest = std::max(widest, indent + fm.horizontalAdvance(word));
  }
  const int textMargins = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
  return widest + textMargins + list->verticalScrollBar()->sizeHint().width() + 2 * list->frameWidth();
}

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
