/*
 * The rating windows' shared screen helpers. Entry boxes get a commit box and a focus filter that
 * selects their text. Result grids are reset from a tab-separated header and a row callback, then
 * sized from their header words and first cells. Report texts go to a chosen text file or to the
 * clipboard. The height helpers turn label heights and header lines into pixel heights for grid
 * header rows.
 */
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
#include "ui/CommitBox.h"
#include "ui/ErrorReporter.h"
#include "ui/EntryBoxes.h"
#include "ui/QtText.h"

namespace trovalin {

namespace {

// Selects the whole text as a box gets the focus, and commits then where
// the window asks for it; everything else goes through the box's commit box.
class EntryBoxFocus : public QObject {
 public:
  // The filter is parented to the box, so Qt deletes it together with the box.
  EntryBoxFocus(QLineEdit* box, CommitBox* commit, bool commitOnFocusIn)
      : QObject(box), box_(box), commit_(commit), onFocusIn_(commitOnFocusIn) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != box_ || event->type() != QEvent::FocusIn) return false;
    // Selected after the click that gave the focus has placed its caret.
    QPointer<QLineEdit> box(box_);
    // The QPointer turns null if the box is destroyed before the deferred call runs, and the
    // selection is then skipped.
    QTimer::singleShot(0, box_, [box] {
      if (box) box->selectAll();
    });
    // The commit runs only if the window asked for it, FocusEntersBox accepts the event, and the
    // commit box still exists (the QPointer is null once it is destroyed).
    if (onFocusIn_ && FocusEntersBox(event) && commit_ != nullptr) commit_->Commit();
    // Returning false lets the box handle its own focus event as usual.
    return false;
  }

 private:
  QLineEdit* box_;
  QPointer<CommitBox> commit_;
  bool onFocusIn_;
};

}  // namespace

void MakeEntryBox(QLineEdit* box, std::function<void()> commit, bool commitOnFocusIn) {
  CommitBox* entry = CommitBox::Attach(box, [commit = std::move(commit)] { return ResultOfAnswers(commit); });
  box->installEventFilter(new EntryBoxFocus(box, entry, commitOnFocusIn));
}

void ShowBoxText(QLineEdit* box, const QString& text) {
  // Rewriting equal text would move the caret and drop the user's selection, so an equal text is
  // left alone.
  if (box->text() == text) return;
  const bool focused = box->hasFocus();
  box->setText(text);
  if (focused) box->selectAll();
}

void FillResultGrid(ResultGridView* grid, const std::string& header, int rows, ResultGridModel::RowText rowText,
                    int fixedColumns, int columnWidth, int headerHeight) {
  const QStringList heads = QLines(header).split(QLatin1Char('\t'));
  // Painting stays off through the reset and the width measuring, and is turned back on at the
  // end.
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
    // Only the first 200 rows are measured, which bounds the cost for long tables: 1000 rows
    // measure 200, 50 rows measure all 50.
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
  // The first fixedColumns columns are passed to SetFrozenColumns, matching the leading look set
  // above.
  grid->SetFrozenColumns(fixedColumns);
  grid->setUpdatesEnabled(true);
}

void WriteReportToDisk(const std::string& text, const char* handler, const std::function<void()>& opened) {
  try {
    TextReportFile file;
    // If the file cannot be opened or the dialog is cancelled, nothing runs: no callback and no
    // text.
    if (!OpenTextReportFile(file)) return;
    if (opened) opened();
    file.WriteLine(text);
    file.Close();
  } catch (const std::exception& e) {
    // Any std::exception from opening, writing or closing is reported under the handler's name
    // instead of escaping.
    ReportTrappedError(handler, e);
  }
}

void CopyTextToClipboard(const std::string& text) {
  QClipboard* clip = QApplication::clipboard();
  // The clipboard is emptied before the new text is set.
  clip->clear();
  clip->setText(Q(text));
}

// The font's line height plus 2 px.
int LabelHeight(const QWidget* label) { return QFontMetrics(label->font()).height() + 2; }

int GridHeaderHeight(const QTableView* grid, const QWidget* label, double labelRows, int lines) {
  // For example, labelRows 1.5 with a 16 px label gives 24, and 2 lines of 15 px spacing give 38;
  // the header is 38 px.
  return std::max(static_cast<int>(std::lround(labelRows * LabelHeight(label))),
                  lines * QFontMetrics(grid->horizontalHeader()->font()).lineSpacing() + 8);
}

}  // namespace trovalin
