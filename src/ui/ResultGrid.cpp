#include "ui/ResultGrid.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

#include "ui/QtText.h"

namespace trovalin {

namespace {

// Rows kept split into cells before the cache starts again: scrolling through
// a whole large table keeps no more than a few screens' worth of them.
constexpr int kCachedRows = 4096;

}  // namespace

ResultGridModel::ResultGridModel(QObject* parent) : QAbstractTableModel(parent) {}

void ResultGridModel::Reset(const QStringList& heads, int rows, RowText text, const ResultGridLook& look) {
  beginResetModel();
  heads_ = heads;
  rows_ = std::max(0, rows);
  text_ = std::move(text);
  look_ = look;
  cells_.assign(static_cast<std::size_t>(rows_), QStringList());
  cached_ = 0;
  endResetModel();
}

void ResultGridModel::SetHeads(const QStringList& heads) {
  if (heads.size() != heads_.size()) {
    beginResetModel();
    heads_ = heads;
    endResetModel();
    return;
  }
  heads_ = heads;
  if (!heads_.isEmpty()) Q_EMIT headerDataChanged(Qt::Horizontal, 0, static_cast<int>(heads_.size()) - 1);
}

const QStringList& ResultGridModel::Cells(int row) const {
  QStringList& cells = cells_[static_cast<std::size_t>(row)];
  if (cells.isEmpty()) {
    if (cached_ >= kCachedRows) {
      for (QStringList& c : cells_) c.clear();
      cached_ = 0;
    }
    cells = Q(text_ ? text_(row + 1) : std::string()).split(QLatin1Char('\t'));
    ++cached_;
  }
  return cells;
}

QString ResultGridModel::Cell(int row, int column) const {
  if (row < 0 || row >= rows_ || column < 0 || column >= heads_.size()) return {};
  const QStringList& cells = Cells(row);
  return column < cells.size() ? cells[column] : QString();
}

int ResultGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int ResultGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(heads_.size());
}

QVariant ResultGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const bool leading = index.column() < look_.leadingColumns;
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      return Cell(index.row(), index.column());
    case Qt::TextAlignmentRole:
      return static_cast<int>(leading ? look_.leadingAlignment : look_.otherAlignment);
    case Qt::FontRole:
      return look_.font ? QVariant(*look_.font) : QVariant();
    case Qt::BackgroundRole:
      return leading && look_.leadingBrush ? QVariant(*look_.leadingBrush) : QVariant();
    default:
      return {};
  }
}

QVariant ResultGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < heads_.size()) {
    return heads_[section];
  }
  return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags ResultGridModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

ResultGridView::ResultGridView(QWidget* parent)
    : QTableView(parent), model_(new ResultGridModel(this)), frozenView_(new QTableView(this)) {
  setModel(model_);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current, const QModelIndex& previous) {
            Q_EMIT currentCellChanged(current.row(), current.column(), previous.row(), previous.column());
          });

  frozenView_->setModel(model_);
  frozenView_->setSelectionModel(selectionModel());
  frozenView_->setFocusPolicy(Qt::NoFocus);
  frozenView_->setFrameShape(QFrame::NoFrame);
  frozenView_->verticalHeader()->hide();
  frozenView_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  frozenView_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  frozenView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  frozenView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  frozenView_->setContextMenuPolicy(Qt::CustomContextMenu);
  frozenView_->hide();
  viewport()->stackUnder(frozenView_);

  connect(frozenView_, &QAbstractItemView::pressed, this, [this] { setFocus(); });
  connect(frozenView_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    if (contextMenuPolicy() == Qt::CustomContextMenu) {
      Q_EMIT customContextMenuRequested(viewport()->mapFromGlobal(frozenView_->viewport()->mapToGlobal(at)));
    }
  });
  // The frozen view never scrolls sideways, nor to the current cell.
  frozenView_->setAutoScroll(false);
  connect(frozenView_->horizontalScrollBar(), &QScrollBar::valueChanged, frozenView_,
          [this](int value) {
            if (value != 0) frozenView_->horizontalScrollBar()->setValue(0);
          });
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
    // A width given to the last column by its window holds no padding.
    if (!padding_ && column == model_->columnCount() - 1) padded_ = 0;
    frozenView_->setColumnWidth(column, size);
    if (column < frozen_) PlaceFrozenView();
  });
  // Sideways the grid stops only where a column starts at the frozen columns'
  // edge: none stands half under them with its heading cut.
  connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) { SnapAcross(value); });
  connect(verticalScrollBar(), &QScrollBar::valueChanged, frozenView_->verticalScrollBar(), &QScrollBar::setValue);
  connect(frozenView_->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(), &QScrollBar::setValue);
  connect(model_, &QAbstractItemModel::modelReset, this, [this] {
    FitRowHeight();
    SyncFrozenView();
  });
  FitRowHeight();
}

int ResultGridView::RowHeight() const { return verticalHeader()->defaultSectionSize(); }

void ResultGridView::FitRowHeight() {
  // The style's row height, raised to what the grid's font and the cells' own
  // font need. Both views get it explicitly: a header left to itself raises
  // its rows to its own font only, so the grid and its frozen columns would
  // drift apart row by row.
  QHeaderView* rows = verticalHeader();
  const int margin = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, rows);
  int height = style()->pixelMetric(QStyle::PM_HeaderDefaultSectionSizeVertical, nullptr, rows);
  const auto fit = [&](const QFont& font) { height = std::max(height, QFontMetrics(font).height() + margin); };
  fit(font());
  fit(rows->font());
  if (model_->Look().font) fit(*model_->Look().font);
  for (QHeaderView* header : {rows, frozenView_->verticalHeader()}) {
    header->setMinimumSectionSize(height);
    header->setDefaultSectionSize(height);
  }
}

void ResultGridView::SetFrozenColumns(int columns) {
  frozen_ = std::max(0, columns);
  frozenView_->setObjectName(objectName() + QStringLiteral("Frozen"));
  // By pixels, so that a column never stops half under the frozen ones.
  setHorizontalScrollMode(frozen_ > 0 ? ScrollPerPixel : ScrollPerItem);
  SyncFrozenView();
}

void ResultGridView::SyncFrozenView() {
  if (frozen_ <= 0) {
    frozenView_->hide();
    return;
  }
  frozenView_->setSelectionMode(selectionMode());
  frozenView_->setSelectionBehavior(selectionBehavior());
  frozenView_->setEditTriggers(NoEditTriggers);
  frozenView_->setShowGrid(showGrid());
  frozenView_->setTextElideMode(textElideMode());
  frozenView_->setWordWrap(wordWrap());
  frozenView_->horizontalHeader()->setDefaultAlignment(horizontalHeader()->defaultAlignment());
  // The later columns stay in the frozen view, cut off at its right edge: its
  // header then draws the frozen columns' heads as the grid's own header does.
  for (int c = 0; c < model_->columnCount(); ++c) frozenView_->setColumnWidth(c, columnWidth(c));
  frozenView_->show();
  PlaceFrozenView();
}

int ResultGridView::FrozenWidth() const {
  int width = 0;
  for (int c = 0; c < frozen_ && c < model_->columnCount(); ++c) {
    if (!isColumnHidden(c)) width += columnWidth(c);
  }
  return width;
}

int ResultGridView::ColumnStop(int value, bool up) const {
  const int edge = FrozenWidth();
  int below = 0;
  for (int c = frozen_; c < model_->columnCount(); ++c) {
    if (isColumnHidden(c)) continue;
    const int stop = horizontalHeader()->sectionPosition(c) - edge;
    if (stop <= value) below = std::max(below, stop);
    if (up && stop > value) return stop;
  }
  return up ? value : below;
}

void ResultGridView::SnapAcross(int value) {
  if (frozen_ <= 0 || snapping_) return;
  const int stop = ColumnStop(value, value > across_ && ColumnStop(value, false) != value);
  across_ = stop;
  if (stop == value) return;
  snapping_ = true;
  horizontalScrollBar()->setValue(stop);
  snapping_ = false;
  across_ = horizontalScrollBar()->value();
}

void ResultGridView::PadLastColumn() {
  const int last = model_->columnCount() - 1;
  if (padding_ || last < frozen_) return;
  // Scrolled to its end, the grid stands at a column stop too: the last column
  // takes the room that is left, rather than a column standing cut under the
  // frozen ones. The scroll range stays what the viewport cannot hold.
  const int table = horizontalHeader()->length() - padded_;
  const int end = table - viewport()->width();
  int pad = 0;
  if (frozen_ > 0 && end > 0 && ColumnStop(end, false) != end) pad = ColumnStop(end, true) - end;
  if (pad == padded_) return;
  padding_ = true;
  const int width = columnWidth(last) - padded_ + pad;
  padded_ = pad;
  setColumnWidth(last, width);
  padding_ = false;
}

void ResultGridView::PlaceFrozenView() {
  if (frozen_ <= 0) return;
  const QRect port = viewport()->geometry();
  const int head = horizontalHeader()->isHidden() ? 0 : horizontalHeader()->height();
  frozenView_->horizontalHeader()->setFixedHeight(std::max(0, head));
  frozenView_->horizontalHeader()->setHidden(horizontalHeader()->isHidden());
  frozenView_->setGeometry(port.left(), port.top() - head, std::min(FrozenWidth(), port.width()),
                           port.height() + head);
  frozenView_->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

void ResultGridView::setCurrentCell(int row, int column) { setCurrentIndex(model_->index(row, column)); }

QString ResultGridView::HeaderText(int column) const {
  return model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

void ResultGridView::scrollTo(const QModelIndex& index, ScrollHint hint) {
  if (frozen_ <= 0 || !index.isValid()) {
    QTableView::scrollTo(index, hint);
    return;
  }
  QScrollBar* across = horizontalScrollBar();
  if (index.column() < frozen_) {
    // A frozen cell is always in view across: only its row is scrolled to.
    const int keep = across->value();
    QTableView::scrollTo(index, hint);
    across->setValue(keep);
    return;
  }
  QTableView::scrollTo(index, hint);
  // Not hidden under the frozen columns.
  const int hidden = FrozenWidth() - visualRect(index).left();
  if (hidden > 0) across->setValue(across->value() - hidden);
}

void ResultGridView::changeEvent(QEvent* event) {
  QTableView::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
    FitRowHeight();
    PlaceFrozenView();
  }
}

void ResultGridView::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  PlaceFrozenView();
}

void ResultGridView::updateGeometries() {
  QTableView::updateGeometries();
  PadLastColumn();
  PlaceFrozenView();
}

}  // namespace trovalin
