#include "rating/gui/RatingOutputs.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "platform/CheckedMath.h"
#include "model/GlobalTables.h"
#include "model/NumberFormat.h"
#include "printing/ReportFiles.h"
#include "printing/gui/PrintServices.h"
#include "ui/ErrorReporter.h"
#include "ui/EntryBoxes.h"
#include "ui/QtText.h"

namespace trovalin {

namespace {

class EntryBoxFilter : public QObject {
 public:
  EntryBoxFilter(QLineEdit* box, std::function<void()> commit, bool commitOnFocusIn)
      : QObject(box), box_(box), commit_(std::move(commit)), onFocusIn_(commitOnFocusIn) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != box_) return false;
    switch (event->type()) {
      case QEvent::FocusIn: {
        // Selected after the click that gave the focus has placed its caret.
        QPointer<QLineEdit> box(box_);
        QTimer::singleShot(0, box_, [box] {
          if (box) box->selectAll();
        });
        if (onFocusIn_ && FocusEntersBox(event)) Commit();
        return false;
      }
      case QEvent::FocusOut:
        if (FocusLeavesBox(event)) Commit();
        return false;
      case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
          Commit();
          return true;
        }
        return FilterNumberBoxKey(box_, key);
      }
      default:
        return false;
    }
  }

 private:
  // A message box that a commit shows takes the focus from the box: that is
  // the same commit still running, not a second one.
  void Commit() {
    if (committing_) return;
    committing_ = true;
    struct Done {
      bool& flag;
      ~Done() { flag = false; }
    } done{committing_};
    commit_();
  }

  QLineEdit* box_;
  std::function<void()> commit_;
  bool onFocusIn_;
  bool committing_ = false;
};

}  // namespace

void MakeEntryBox(QLineEdit* box, std::function<void()> commit, bool commitOnFocusIn) {
  box->installEventFilter(new EntryBoxFilter(box, std::move(commit), commitOnFocusIn));
}

void ShowBoxText(QLineEdit* box, const QString& text) {
  if (box->text() == text) return;
  const bool focused = box->hasFocus();
  box->setText(text);
  if (focused) box->selectAll();
}

void FillResultGrid(ResultGridView* grid, const std::string& header, int rows, ResultGridModel::RowText rowText,
                    int fixedColumns, int columnWidth, int headerHeight) {
  const QStringList heads = QLines(header).split(QLatin1Char('\t'));
  grid->setUpdatesEnabled(false);
  grid->verticalHeader()->setVisible(false);
  ResultGridLook look;
  look.leadingColumns = fixedColumns;
  look.leadingAlignment = Qt::AlignCenter;
  look.otherAlignment = Qt::AlignRight | Qt::AlignVCenter;
  look.leadingBrush = grid->palette().button();
  // Numbers line up on their decimal points with the blanks the cell texts carry.
  QFont mono(QStringLiteral("Courier New"));
  mono.setPointSizeF(grid->font().pointSizeF());
  look.font = mono;
  grid->Model()->Reset(heads, rows, std::move(rowText), look);
  if (columnWidth > 0) {
    // Never narrower than the column's header words or its widest cell of the first rows.
    const QFontMetrics headFont(grid->horizontalHeader()->font());
    const QFontMetrics cellFont(mono);
    const int measured = std::min(rows, 200);
    for (int c = 0; c < grid->columnCount(); ++c) {
      int width = columnWidth;
      for (const QString& line : heads[c].split(QLatin1Char('\n'))) {
        width = std::max(width, headFont.horizontalAdvance(line) + 14);
      }
      for (int r = 0; r < measured; ++r) width = std::max(width, cellFont.horizontalAdvance(grid->CellText(r, c)) + 10);
      grid->setColumnWidth(c, width);
    }
  }
  if (headerHeight > 0) grid->horizontalHeader()->setMinimumHeight(headerHeight);
  grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
  grid->SetFrozenColumns(fixedColumns);
  grid->setUpdatesEnabled(true);
}

void WriteReportToDisk(const std::string& text, const char* handler, const std::function<void()>& opened) {
  try {
    TextReportFile file;
    if (!OpenTextReportFile(file)) return;
    if (opened) opened();
    file.WriteLine(text);
    file.Close();
  } catch (const std::exception& e) {
    ReportTrappedError(handler, e);
  }
}

void CopyTextToClipboard(const std::string& text) {
  QClipboard* clip = QApplication::clipboard();
  clip->clear();
  clip->setText(Q(text));
}

int LabelHeight(const QWidget* label) { return QFontMetrics(label->font()).height() + 2; }

int GridHeaderHeight(const QTableView* grid, const QWidget* label, double labelRows, int lines) {
  return std::max(static_cast<int>(std::lround(labelRows * LabelHeight(label))),
                  lines * QFontMetrics(grid->horizontalHeader()->font()).lineSpacing() + 8);
}

}  // namespace trovalin
