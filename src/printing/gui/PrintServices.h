#pragma once
// The output services the table, report and graph windows share on screen:
// choosing the file of a "Print to Disk" command, and printing, saving or
// copying a graph.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "printing/ReportFiles.h"

class QAbstractButton;
class QByteArray;
class QImage;
class QMimeData;

namespace trovalin {

class GraphWidget;

// The save dialog of a text report, then the "File Exists" question for an
// existing file. True with the file open for writing (replaced, or appended
// to after three empty lines); false on Cancel in either dialog, and then no
// file is touched. A file that cannot be opened throws PlatformError for the
// calling window's error report.
bool OpenTextReportFile(TextReportFile& file);

// The save dialog of a graph picture ("Save WMF Graph"), which asks itself
// before replacing a file. True with the chosen name; LastFolder follows it.
bool AskMetafileName(std::string& fileName);

// Output modes of OutputGraph.
enum GraphOutputMode : int16_t { kPrintGraph = 1, kSaveGraph = 2, kCopyGraph = 3 };

// First makes sure the flume is saved with its revision (EnsureFlumeSaved);
// then prints the graph on a landscape page in the centred 90 % (the control takes
// the page's proportions meanwhile and is drawn with printing fonts), saves it
// as a Windows metafile, or copies it to the clipboard as an image (with the
// metafile beside it). Every failure is reported and leaves the graph, the
// status button and the pointer as they were.
void OutputGraph(int16_t mode, GraphWidget* graph, QAbstractButton* statusButton);

// What a copied graph puts on the clipboard, which takes it over: the
// picture, and the metafile beside it as "image/x-wmf".
QMimeData* GraphClipboardData(const QImage& image, const QByteArray& metafile);

// Redraws the graph through the window that owns it, by the control's name
// ("RatingGraph", "MeasuredGraph", "EquationGraph"), forced, with the given
// printing flag. A control of another name is left alone.
void RedrawGraph(GraphWidget* graph, bool printing);

}  // namespace trovalin
