#pragma once
// The read-only grid of a computed table (rating tables, the ditchrider's
// table, the measured comparison, the equation table, the designs). Its rows
// are texts of tab-separated cells that the model asks for only when a row is
// painted or read, so a table of ten thousand rows fills at once; every row
// has the same fixed height, tall enough for the grid's font and the cells'
// (and kept so when either changes). The first columns can be frozen: a second view
// over the grid's left edge shows them, shares the grid's model and
// selection and scrolls with it vertically, so they stay in view when the
// grid scrolls sideways.
#include <QAbstractTableModel>
#include <QBrush>
#include <QFont>
#include <QStringList>
#include <QTableView>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace trovalin {

// How the cells of a grid look: the leading columns with an alignment (and,
// when shaded, the colour of fixed cells) of their own, the others with theirs.
struct ResultGridLook {
  int leadingColumns = 0;
  Qt::Alignment leadingAlignment = Qt::AlignCenter;
  Qt::Alignment otherAlignment = Qt::AlignRight | Qt::AlignVCenter;
  std::optional<QBrush> leadingBrush;
  std::optional<QFont> font;  // none: the grid's own font
};

class ResultGridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  // The text of table row `row` (1-based): its cells joined by tabs.
  using RowText = std::function<std::string(int row)>;

  explicit ResultGridModel(QObject* parent = nullptr);

  // New contents: one column per header cell, `rows` rows read through `text`.
  // Cells beyond the header's count are not shown; missing cells are empty.
  void Reset(const QStringList& heads, int rows, RowText text, const ResultGridLook& look);
  // New header texts over the same rows (the column count follows them).
  void SetHeads(const QStringList& heads);
  const QStringList& Heads() const { return heads_; }
  const ResultGridLook& Look() const { return look_; }
  // The text a cell shows (0-based row and column).
  QString Cell(int row, int column) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  const QStringList& Cells(int row) const;

  QStringList heads_;
  int rows_ = 0;
  RowText text_;
  ResultGridLook look_;
  // Rows already split into cells; an empty list is a row not asked for yet.
  mutable std::vector<QStringList> cells_;
  mutable int cached_ = 0;
};

class ResultGridView : public QTableView {
  Q_OBJECT

 public:
  explicit ResultGridView(QWidget* parent = nullptr);

  ResultGridModel* Model() const { return model_; }
  // Keeps the first `columns` columns in view when the grid scrolls sideways.
  void SetFrozenColumns(int columns);
  int FrozenColumns() const { return frozen_; }
  // The height of every row, in the grid and in its frozen view alike.
  int RowHeight() const;
  // The view that shows the frozen columns (hidden when there are none).
  QTableView* FrozenView() const { return frozenView_; }

  int rowCount() const { return model_->rowCount(); }
  int columnCount() const { return model_->columnCount(); }
  int currentRow() const { return currentIndex().row(); }
  int currentColumn() const { return currentIndex().column(); }
  void setCurrentCell(int row, int column);
  QString CellText(int row, int column) const { return model_->Cell(row, column); }
  QString HeaderText(int column) const;

  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

 Q_SIGNALS:
  void currentCellChanged(int row, int column, int previousRow, int previousColumn);

 protected:
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void updateGeometries() override;

 private:
  void SyncFrozenView();
  void FitRowHeight();
  void PlaceFrozenView();
  int FrozenWidth() const;
  // The scroll value nearest `value` (the next one above it when `up`, else
  // the one at or below it) at which a column starts at the frozen columns'
  // edge; `value` itself where no column starts above it.
  int ColumnStop(int value, bool up) const;
  void SnapAcross(int value);
  // Widens the last column by what makes the end of the scroll range a
  // column stop, or takes back what it was widened by where none is needed.
  void PadLastColumn();

  ResultGridModel* model_;
  QTableView* frozenView_;
  int frozen_ = 0;
  int across_ = 0;  // the last scroll value sideways, a column stop
  bool snapping_ = false;
  int padded_ = 0;  // the pixels the last column is widened by
  bool padding_ = false;
};

}  // namespace trovalin
