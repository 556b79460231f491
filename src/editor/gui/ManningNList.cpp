#include "editor/gui/ManningNList.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QSignalBlocker>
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

// Enter on a head expands it and is taken, so the dialog's default button
// does not see it; on a leaf (already picked when the highlight came to it)
// it goes on as usual.
class EnterExpandsHeads : public QObject {
 public:
  explicit EnterExpandsHeads(QTreeWidget* tree) : QObject(tree), tree_(tree) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != tree_ || event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    QTreeWidgetItem* item = tree_->currentItem();
    if (item == nullptr || item->childCount() == 0) return false;
    item->setExpanded(true);
    return true;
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
  {
    // Emptying moves the highlight, which is no pick.
    const QSignalBlocker quiet(list);
    list->clear();
  }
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

void PickNValueListItems(QTreeWidget* list, std::function<void(QTreeWidgetItem*)> pick) {
  // A click whose press moved the highlight picks twice; a pick is the same
  // each time.
  QObject::connect(list, &QTreeWidget::itemClicked, list, [pick](QTreeWidgetItem* item) { pick(item); });
  QObject::connect(list, &QTreeWidget::currentItemChanged, list, [pick](QTreeWidgetItem* item) {
    if (item != nullptr) pick(item);
  });
  list->installEventFilter(new EnterExpandsHeads(list));
}

void KeepNValueHighlightOf(QTreeWidget* list, float n) {
  if (list == nullptr) return;
  const ManningListItem* current = PickedManningItem(list->currentItem());
  if (current != nullptr && ManningItemStores(*current, n)) return;
  const QSignalBlocker quiet(list);
  list->setCurrentItem(nullptr);
  list->clearSelection();
}

}  // namespace trovalin
