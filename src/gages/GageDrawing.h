#pragma once
// Wall gages as display lists: the marks of a gage table, the kinds of its
// ticks, and the pages of a true-scale printed gage (one page, or tiles that
// overlap by 46 mm) with their spine, labels, headings, baseline, notes and
// frames. Printed pages are in millimetres of the printable area, x to the
// right from its left edge and y upward from its bottom edge, so a back end
// only maps millimetres to its device at the exact factor. The printer test of
// the calibration dialog is drawn on the same page model.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "hydraulics/HydraulicPoint.h"

namespace trovalin {

// One mark of the gage being drawn.
struct WallGageMark {
  std::string Label;   // the value as printed next to a labelled tick
  float Value = 0;     // head or discharge in display units
  float Position = 0;  // m from the gage's zero along the gage (times the printer ratio on paper)
};
using WallGageMarkList = OneBasedList<WallGageMark>;

// A filled black box: left, bottom, width and height.
struct GageBox {
  double X = 0, Y = 0, Width = 0, Height = 0;
};

// A line of text placed by its left edge and the top of its line.
struct GageText {
  std::string Text;
  std::string Font;
  double Points = 0;
  double X = 0;    // left edge
  double Top = 0;  // top of the text's line (y upward: the text lies below it)
};

struct GagePage {
  std::vector<GageBox> Boxes;
  std::vector<GageText> Texts;
};

// How big a text is in the units of the drawing it goes into.
class GageTextMeasure {
 public:
  virtual ~GageTextMeasure() = default;
  virtual double TextWidth(std::string_view text, std::string_view font, double points) const = 0;
  virtual double TextHeight(std::string_view text, std::string_view font, double points) const = 0;
};

// The limits of a printed gage page (mm), set when the page begins.
struct GageDrawingState {
  double GageLeftEdge = 0, GageRightEdge = 0, GageTopEdge = 0, GageBottomEdge = 0;
  double GagePageHeight = 0, GageTileAdvance = 0;
  double TickThickness = 0, MediumTickThickness = 0, ShortTickThickness = 0;
  double LongTickLength = 0, MediumTickLength = 0, ShortTickLength = 0;
  double GageLabelFontSize = 0;
};

// The limits on a printable area of the given size (mm): 3 mm in at the left,
// 8 mm at the right, 12 mm at the top and bottom.
GageDrawingState BeginGagePage(double printableWidth, double printableHeight);

enum class GageTickKind { Labelled, Medium, Short };
// Mark i (1-based) of a gage labelled every `ticksPerLabel` ticks from the
// offset `firstLabelTick`: labelled marks are f + 1, f + 1 + s, ...; with 4 or
// 10 ticks per label the mark halfway between two labels is medium.
GageTickKind TickKindOf(int i, int ticksPerLabel, int firstLabelTick);

// The label pattern: "########0", and "." with `decimals` zeros (kept in 0..9).
std::string GageLabelFormat(int decimals);

// 0.08 * sqrt(top - bottom), m: the height of the labels before their size factor.
double ComputeBaseLabelHeight(double bottom, double top);

// What the marks are made of.
struct GageMarkInput {
  int Gage = 0;            // 0 fixed-head intervals, 1 fixed-discharge intervals
  int Reference = 0;       // 1: zero at the upstream channel bottom
  float Z = 0;             // slope of the wall the gage lies on; 0 vertical
  int Decimals = 0;
  int16_t HeadLabelKind = 0;  // gage 0: 0 head labels, 1 flow labels
  float SillHeight = 0;
  float LengthFactor = 1, DischargeFactor = 1;
  float Ratio = 1;         // the printer calibration; 1 on screen
};
WallGageMarkList BuildWallGageMarks(const RatingRowList& rows, const GageMarkInput& in);

// Everything a printed gage needs besides its marks.
struct WallGagePrintInput {
  GageMarkInput Marks;
  int TicksPerLabel = 1;
  int FirstLabelTick = 0;
  float LabelSizeFactor = 1;
  std::string LabelsFont = "Arial", NotesFont = "Arial";
  std::string UnitAbbrev;      // printed above the spine
  std::string UnitCaption;     // "Gage shows discharge in ..." / "Gage shows upstream head in ..."
  std::string FlumePath;       // the full path of the flume file
  std::string Description;     // the flume's description
  int Revision = 0;
  ConditionFlags TableConditions{};
};

struct PrintedWallGage {
  std::vector<GagePage> Pages;  // a page per tile; empty when refused
  bool Tiled = false;
  bool RoundingWarning = false;
  std::string Refusal;          // the message when nothing can be printed
  GageDrawingState Drawing;     // as the last page left it
  WallGageMarkList Marks;
  // What cannot stand inside the page: labelled marks whose label is on no
  // page (a mark on the baseline needs none), and the unit with the notes
  // above the gage.
  std::vector<int> LeftOutLabels;
  bool HeadingLeftOut = false;
};

// Where the labels of a page may lie, and how far they must keep from the
// tile frame and its alignment lines (mm).
inline constexpr double kLabelFrameClearance = 6.3;  // from the left limit: past the alignment lines
inline constexpr double kFrameLineClearance = 0.65;  // from the top and bottom frame lines

// The size of texts that must fit: the largest, up to `points`, at which no
// text's line is higher than `maxHeight` nor wider than `maxWidth` (as
// `height` and `width` measure them). At least 1 point.
double FitLabelPoints(double points, const std::vector<std::string>& labels, double maxHeight, double maxWidth,
                      const std::function<double(const std::string&, double)>& height,
                      const std::function<double(const std::string&, double)>& width);

// How high a label may be so that the labels of neighbouring labelled marks
// never lie over each other: the least gap between their levels (positions
// times `scale`), where a label placed with its top `rise` text heights above
// its level (a lone "0" one height) needs the gap h (1 + rise(lower) -
// rise(upper)). Infinite with fewer than two labelled marks.
double LabelSpacingLimit(const WallGageMarkList& marks, int ticksPerLabel, int firstLabelTick, double scale,
                         double rise);

// The question asked before a gage is printed that does not fit its page;
// empty when everything fits.
std::string GageFitQuestion(const PrintedWallGage& gage);

inline constexpr const char* kGageBoundsMessage =
    "Cannot print gage because upper and lower bound are the same or reversed.";
inline constexpr const char* kGageFatalMessage = "Fatal Error in Rating Table";
inline constexpr const char* kGagePageTooSmallMessage =
    "The printable height of the page is too small for a tiled wall gage.  Please choose a larger paper size.";
inline constexpr const char* kGageRoundingMessage =
    "Due to your choice of gage range, tick interval and rounding options, the labels on the wall gage that was "
    "just printed may be rounded to a degree that makes them misleading and inaccurate.\n\nPlease increase the "
    "number of significant digits shown on the gage, and print the gage again for comparison.";

// The printed gage on pages of the given printable size (mm). Every tick
// stands at its true level; labels are sized to the spacing of their marks and
// to the room left of the ticks, and move inward (or are left out) to stay
// inside the page, clear of the frame, the lines and the notes. One page is
// used only when the unit and the notes above the spine fit on it too.
PrintedWallGage BuildPrintedWallGage(const RatingRowList& rows, const WallGagePrintInput& in, double printableWidth,
                                     double printableHeight, const GageTextMeasure& measure);

// The notes' sentences.
std::string GageInstallSentence(float z);
std::string GageBaselineSentence(int reference);

// The screen preview of a gage: the same marks and tick kinds, the printer's
// page width across (mm) and the gage's length up (m), fitted to a box.
struct GagePreviewInput {
  GageMarkInput Marks;  // its Ratio is not used: the screen shows the gage uncorrected
  int TicksPerLabel = 1;
  int FirstLabelTick = 0;
  float LabelSizeFactor = 1;
  std::string LabelsFont = "Arial";
  std::string UnitAbbrev;
  int TextSizeFactor = 86;      // the screen calibration, points (kept in 1..500)
  // No label, the unit's included, is drawn smaller (points): on a small
  // box the fitted size would be too small to read.
  double LeastLabelPoints = 0;
  double PrintableWidth = 190;  // mm of the printer's page
  double ScreenHeight = 768;    // px
  // The box the preview is fitted into (px): its place and size as first laid out.
  double BoxLeft = 0, BoxTop = 0, BoxWidth = 300, BoxHeight = 400;
};

struct GagePreview {
  // The fitted picture box (px, in the same frame as the input box).
  double Left = 0, Top = 0, Width = 0, Height = 0;
  // What the box shows: x from 0 to ViewWidth (mm), y from ViewBottom up to ViewTop (m).
  double ViewWidth = 0, ViewBottom = 0, ViewTop = 0;
  double FontPoints = 0;        // the labels' size
  // Boxes: X and Width in mm, Y and Height in m; texts: X in mm, Top in m.
  GagePage Page;
  GageDrawingState Drawing;
};

// At least two rows. `pixels` measures texts on the screen in pixels.
GagePreview BuildGagePreview(const RatingRowList& rows, const GagePreviewInput& in, const GageTextMeasure& pixels);

// The printer test of the calibration: a 2 mm bar of the usable page height
// rounded down to whole centimetres (at most 25 cm) below the top limit, its
// right edge 10 mm left of the right limit, and the two lines of text in the
// middle of the page, or as far left (and as small) as keeps them 5 mm clear
// of the bar on narrow paper.
struct PrinterTestPage {
  GagePage Page;
  float NominalLength = 0;  // m
};
PrinterTestPage BuildPrinterTestPage(double printableWidth, double printableHeight, std::string_view notesFont,
                                     const GageTextMeasure& measure);

// The length of the test line for a usable page height (m): rounded down to
// whole centimetres, at most 25 cm.
float CalibrationTestLength(double usableHeight);

}  // namespace trovalin
