#pragma once
// What the three rating windows share on screen: entry boxes that commit on
// focus and Enter and let only number keys through, the result grids filled
// from tab-separated rows, and the table outputs (printout, text file,
// clipboard) of a report text.
#include <QObject>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "ui/ResultGrid.h"

class QKeyEvent;
class QLineEdit;
class QWidget;

namespace trovalin {

// Makes `box` an entry box that commits through `commit` (ui/CommitBox, with
// the result of what the commit asked): its whole text is selected when it
// gets the focus (and then committed when `commitOnFocusIn`).
void MakeEntryBox(QLineEdit* box, std::function<void()> commit, bool commitOnFocusIn);
// Writes the program's text into an entry box when it differs; a box with the
// focus keeps its whole text selected.
void ShowBoxText(QLineEdit* box, const QString& text);

// Fills a grid: the header cells (tab-separated, each cell's lines joined by
// CR LF), then `rows` rows, row i (1-based) the tab-separated cells that
// `rowText` gives when the row is first painted or read. The first
// `fixedColumns` columns look fixed, are centred and stay in view when the
// grid scrolls sideways; the others are right-aligned. `columnWidth` 0 keeps
// the widths.
void FillResultGrid(ResultGridView* grid, const std::string& header, int rows, ResultGridModel::RowText rowText,
                    int fixedColumns, int columnWidth, int headerHeight);

// The "Print to Disk" of a report: the file dialog, then the text and a line
// end; `opened` runs once the file is open, before the text is written.
void WriteReportToDisk(const std::string& text, const char* handler, const std::function<void()>& opened = {});
void CopyTextToClipboard(const std::string& text);

// A label's height in pixels, the unit the grids' header rows are measured in.
int LabelHeight(const QWidget* label);
// The height of a grid's header row: `labelRows` label heights, and never less
// than `lines` lines of the header's font.
int GridHeaderHeight(const QTableView* grid, const QWidget* label, double labelRows, int lines);

}  // namespace trovalin
