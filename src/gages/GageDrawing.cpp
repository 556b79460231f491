#include "gages/GageDrawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "hydraulics/Conditions.h"
#include "model/FixedText.h"
#include "model/NumberFormat.h"
#include "platform/ShellText.h"

namespace trovalin {
namespace {

constexpr double kTileStrip = 23;      // mm of gage shown again at each end of a tile
constexpr double kTileOverlap = 46;    // mm by which consecutive tiles overlap
constexpr double kNotesPoints = 8;
constexpr double kMaxLabelHeight = 70; // mm
// A gage longer than this many sheets is no gage anyone will paste together;
// the bound also keeps the tiling from running on with a tiny advance.
constexpr int kMaxTiles = 500;

// A tick 30 % of a wide spacing thick would reach past the printable area
// from a mark at the bottom limit: no tick is thicker than twice that limit.
constexpr double kMaxTickThicknessPerBottomLimit = 2;
// The gap between a label and the notes over the baseline.
constexpr double kLabelNoteGap = 0.5;
// A label that must move to fit is tried in steps of this many millimetres.
constexpr double kLabelMoveStep = 0.1;
// Fitted sizes are tried smaller in these steps until they fit.
constexpr double kShrinkStep = 0.98;
constexpr int kMaxShrinkSteps = 60;
// The calibration's two lines of text and their distance from the test bar.
constexpr double kTestTextPoints = 12;
constexpr double kTestTextGap = 5;

// Draws one printed gage on pages, keeping the drawing state of the page.
class GagePrinter {
 public:
  GagePrinter(const WallGagePrintInput& in, const WallGageMarkList& marks, double width, double height,
              const GageTextMeasure& measure)
      : in_(in), marks_(marks), width_(width), height_(height), measure_(measure),
        shown_(static_cast<std::size_t>(marks.Count()) + 1, false),
        labelled_(static_cast<std::size_t>(marks.Count()) + 1, false) {}

  GageDrawingState d;

  void BeginPage() {
    const GageDrawingState metrics = d;
    d = BeginGagePage(width_, height_);
    d.TickThickness = metrics.TickThickness;
    d.MediumTickThickness = metrics.MediumTickThickness;
    d.ShortTickThickness = metrics.ShortTickThickness;
    d.LongTickLength = metrics.LongTickLength;
    d.MediumTickLength = metrics.MediumTickLength;
    d.ShortTickLength = metrics.ShortTickLength;
    d.GageLabelFontSize = metrics.GageLabelFontSize;
    pages_.emplace_back();
    pending_.clear();
  }

  // Tick metrics from the two top marks, with the edges of this printer's
  // page; the labels no higher than their spacing allows and no wider than
  // the room left of the ticks.
  void ComputeMetrics() {
    const GageDrawingState page = BeginGagePage(width_, height_);
    const int n = marks_.Count();
    const double top = marks_(n).Position;
    const double f = in_.LabelSizeFactor;
    d.TickThickness = std::min(0.3 * (top - marks_(n - 1).Position) * 1000,
                               kMaxTickThicknessPerBottomLimit * page.GageBottomEdge);
    d.MediumTickThickness = 0.6 * d.TickThickness;
    d.ShortTickThickness = 0.4 * d.TickThickness;
    const double labelLeft = page.GageLeftEdge + kLabelFrameClearance;
    const double tickRight = page.GageRightEdge - 10;
    // Half the room at most, so the ticks stay on the page and the labels keep the rest.
    d.LongTickLength = std::min(std::min(0.33 * top * 1000, 0.25 * (page.GageRightEdge - page.GageLeftEdge)) * f,
                                std::max(0.0, 0.5 * (tickRight - labelLeft)));
    d.MediumTickLength = 0.8 * d.LongTickLength;
    d.ShortTickLength = 0.6 * d.LongTickLength;
    const double labelHeight =
        std::min(kMaxLabelHeight, f * ComputeBaseLabelHeight(marks_(1).Position, top) * 1000);
    std::vector<std::string> labels;
    for (int i = 1; i <= n; ++i) {
      if (TickKindOf(i, in_.TicksPerLabel, in_.FirstLabelTick) == GageTickKind::Labelled) labels.push_back(marks_(i).Label);
    }
    const double room = tickRight - d.LongTickLength - 5 - labelLeft;
    d.GageLabelFontSize = FitLabelPoints(
        labelHeight * 72 / 25.4, labels, LabelSpacingLimit(marks_, in_.TicksPerLabel, in_.FirstLabelTick, 1000, 0.37),
        room, [&](const std::string& t, double p) { return Height(t, in_.LabelsFont, p); },
        [&](const std::string& t, double p) { return Width(t, in_.LabelsFont, p); });
  }

  void Box(double x, double y, double w, double h) { pages_.back().Boxes.push_back({x, y, w, h}); }
  // A tick-like box ending at `right`, centred on `level`.
  void Bar(double right, double length, double thickness, double level) {
    Box(right - length, level - thickness / 2, length, thickness);
  }
  void Text(const std::string& text, const std::string& font, double points, double x, double top) {
    pages_.back().Texts.push_back({text, font, points, x, top});
  }
  double Height(const std::string& text, const std::string& font, double points) const {
    return measure_.TextHeight(text, font, points);
  }
  double Width(const std::string& text, const std::string& font, double points) const {
    return measure_.TextWidth(text, font, points);
  }

  double TickRight() const { return d.GageRightEdge - 10; }
  double LabelLeft() const { return d.GageLeftEdge + kLabelFrameClearance; }

  void Tick(int i, double position, double zeroLevel) {
    const double level = zeroLevel + 1000 * position;
    shown_[static_cast<std::size_t>(i)] = true;
    switch (TickKindOf(i, in_.TicksPerLabel, in_.FirstLabelTick)) {
      case GageTickKind::Short:
        Bar(TickRight(), d.ShortTickLength, d.ShortTickThickness, level);
        break;
      case GageTickKind::Medium:
        Bar(TickRight(), d.MediumTickLength, d.MediumTickThickness, level);
        break;
      case GageTickKind::Labelled:
        LabelledTick(i, level);
        break;
    }
  }

  // The tick always stands at its true level; its label waits until every
  // tick of the page is known (PlaceLabels).
  void LabelledTick(int i, double level) {
    const std::string& label = marks_(i).Label;
    const double x0 = d.GageRightEdge - d.LongTickLength - 10;
    const double h = Height(label, in_.LabelsFont, d.GageLabelFontSize);
    // The level runs through the digits; a lone "0" sits on it.
    const double top = label == "0" ? level + h : level + 0.37 * h;
    pending_.push_back({i, x0 - 5 - Width(label, in_.LabelsFont, d.GageLabelFontSize), top, h, level, false});
    Bar(TickRight(), d.LongTickLength, d.TickThickness, level);
    Bar(x0, 1, std::min(0.5, 0.8 * d.TickThickness), level);
  }

  // The labels of the page, placed when everything else on it is drawn,
  // between labelLo_ and labelHi_: first those that fit where they belong,
  // then those that must move to fit, each as little as it can. A label
  // moves no further than keeps its tick's level within its line, and never
  // onto a line, a note or another label; one that cannot is left out (its
  // tick stays).
  void PlaceLabels() {
    struct Rect {
      double Left, Bottom, Right, Top;
    };
    std::vector<Rect> obstacles, labels;
    for (const GageBox& b : pages_.back().Boxes) obstacles.push_back({b.X, b.Y, b.X + b.Width, b.Y + b.Height});
    for (const GageText& t : pages_.back().Texts) {
      obstacles.push_back({t.X, t.Top - Height(t.Text, t.Font, t.Points), t.X + Width(t.Text, t.Font, t.Points), t.Top});
    }
    constexpr double eps = 1e-9;
    const auto clear = [&](const Rect& r) {
      if (r.Bottom < labelLo_ - eps || r.Top > labelHi_ + eps) return false;
      const auto apart = [&](const Rect& o, double gap) {
        return r.Right + gap <= o.Left + eps || r.Left >= o.Right + gap - eps || r.Top + gap <= o.Bottom + eps ||
               r.Bottom >= o.Top + gap - eps;
      };
      return std::all_of(obstacles.begin(), obstacles.end(), [&](const Rect& o) { return apart(o, kLabelNoteGap); }) &&
             std::all_of(labels.begin(), labels.end(), [&](const Rect& o) { return apart(o, 0); });
    };
    for (int pass = 0; pass < 2; ++pass) {
      for (PendingLabel& p : pending_) {
        if (p.Done) continue;
        const double w = Width(marks_(p.Mark).Label, in_.LabelsFont, d.GageLabelFontSize);
        const auto at = [&](double top) { return Rect{p.X, top - p.H, p.X + w, top}; };
        double top = p.Top;
        bool found = p.X >= LabelLeft() - eps && clear(at(top));
        if (!found && pass == 1 && p.X >= LabelLeft() - eps) {
          // Nearest first, up and down, while the level stays within the line.
          for (int k = 1; !found; ++k) {
            const double shift = kLabelMoveStep * k;
            const bool upOk = p.Top + shift - p.H <= p.Level + eps;
            const bool downOk = p.Top - shift >= p.Level - eps;
            if (!upOk && !downOk) break;
            if (upOk && clear(at(p.Top + shift))) {
              top = p.Top + shift;
              found = true;
            } else if (downOk && clear(at(p.Top - shift))) {
              top = p.Top - shift;
              found = true;
            }
          }
        }
        if (!found) continue;
        p.Done = true;
        labels.push_back(at(top));
        Text(marks_(p.Mark).Label, in_.LabelsFont, d.GageLabelFontSize, p.X, top);
        labelled_[static_cast<std::size_t>(p.Mark)] = true;
      }
    }
    pending_.clear();
  }

  // The spine from `bottom` to `top` (m above the bottom limit).
  void VerticalBar(double bottom, double top) {
    const double y0 = d.GageBottomEdge + 1000 * bottom;
    const double y1 = d.GageBottomEdge + 1000 * top;
    Box(TickRight() - d.TickThickness, std::min(y0, y1), d.TickThickness, std::fabs(y1 - y0));
  }

  std::string DescriptionLine() const {
    const std::string first60 = FitToWidth(in_.Description, 60);
    return TrimBlanks(first60) + " - Revision " + std::to_string(in_.Revision);
  }

  // The notes' size for a line no wider than `room`: 8 points, less for a
  // line (a long path) that would run past the page.
  double NotePoints(const std::string& line, double room) const {
    return FitLabelPoints(
        kNotesPoints, {line}, std::numeric_limits<double>::infinity(), room,
        [&](const std::string& t, double p) { return Height(t, in_.NotesFont, p); },
        [&](const std::string& t, double p) { return Width(t, in_.NotesFont, p); });
  }

  double UnitPoints() const { return 0.5 * d.GageLabelFontSize; }
  double NoteHeight() const { return Height("Test", in_.NotesFont, kNotesPoints); }

  // The unit's top over the spine's top (mm): 1.2 of its height, and higher
  // where a thick top tick would reach into it.
  double UnitRise() const {
    const double hu = Height(in_.UnitAbbrev, in_.LabelsFont, UnitPoints());
    return std::max(1.2 * hu, d.TickThickness / 2 + kLabelNoteGap + hu);
  }

  // How far the unit and the notes reach above the spine's top (mm).
  double HeadingHeight() const {
    return UnitRise() + 3 * Height(HeadingLines()[0], in_.NotesFont, kNotesPoints) + 5;
  }

  std::array<std::string, 3> HeadingLines() const {
    return {GageBaselineSentence(in_.Marks.Reference) + "  " + GageInstallSentence(in_.Marks.Z), in_.FlumePath,
            DescriptionLine()};
  }

  void BackboneAndHeading(double bottom, double top, bool withHeading) {
    VerticalBar(bottom, top);
    if (!withHeading) return;
    const double unitPoints = UnitPoints();
    const double spineTop = d.GageBottomEdge + 1000 * top;
    const double unitTop = spineTop + UnitRise();
    Text(in_.UnitAbbrev, in_.LabelsFont, unitPoints, TickRight() - Width(in_.UnitAbbrev, in_.LabelsFont, unitPoints),
         unitTop);
    const std::array<std::string, 3> lines = HeadingLines();
    const double hn = Height(lines[0], in_.NotesFont, kNotesPoints);
    double lineTop = unitTop + 3 * hn + 5;
    for (const std::string& line : lines) {
      const double points = NotePoints(line, TickRight() - LabelLeft());
      Text(line, in_.NotesFont, points, TickRight() - Width(line, in_.NotesFont, points), lineTop);
      lineTop -= hn;
    }
  }

  std::string PageLabel(int page) const {
    return ExtractFileName(in_.FlumePath) + " (Page " + std::to_string(page) + ")";
  }

  void PageNumber(int page) {
    const double x = d.GageLeftEdge + 10;
    const double h = NoteHeight();
    const std::string label = PageLabel(page);
    Text(label, in_.NotesFont, NotePoints(label, TickRight() - x), x, d.GageBottomEdge - (h - 1));
  }

  std::string BaselineSentence() const {
    return GageBaselineSentence(in_.Marks.Reference) + "   " + GageInstallSentence(in_.Marks.Z);
  }
  void BaselineNotes(double zeroOffset, int page) {
    const double x = d.GageLeftEdge + 10;
    const double y0 = d.GageBottomEdge + zeroOffset;
    // The notes end short of the ticks, which at the zero line may be thick.
    const double room = TickRight() - d.LongTickLength - 1 - kLabelNoteGap - x;
    const std::string sentence = BaselineSentence();
    const double h = Height(sentence, in_.NotesFont, kNotesPoints);
    Text(sentence, in_.NotesFont, NotePoints(sentence, room), x, y0 + 2.5 + h);
    Box(x, y0, TickRight() - x, 2);
    double lineTop = y0 - 1;
    for (const std::string& line : {in_.UnitCaption, in_.FlumePath, DescriptionLine()}) {
      Text(line, in_.NotesFont, NotePoints(line, room), x, lineTop);
      lineTop -= h;
    }
    if (page != 0) PageNumber(page);
  }

  // A labelled mark whose label reads back further than half a step from its value.
  bool Misleading(int i) const {
    if (marks_.Count() < 2 || TickKindOf(i, in_.TicksPerLabel, in_.FirstLabelTick) != GageTickKind::Labelled) {
      return false;
    }
    const double step = std::fabs(static_cast<double>(marks_(2).Value) - marks_(1).Value);
    if (!(step > 0)) return false;
    return std::fabs(static_cast<double>(ParseSingle(marks_(i).Label)) - marks_(i).Value) >= 0.5 * step;
  }

  // One page holds the gage when its top mark with 0.3 label heights and
  // 15 mm fits the printable height, and the top tick, the unit and the
  // notes above the spine stay on the page too.
  bool FitsOnePage() const {
    const double top = marks_(marks_.Count()).Position;
    if (!(top + 0.3 * d.GageLabelFontSize / 72 / 39.37008 + 0.015 < height_ / 1000)) return false;
    const GageDrawingState page = BeginGagePage(width_, height_);
    const double level = page.GageBottomEdge + 1000 * top;
    return level + d.TickThickness / 2 <= height_ && level + HeadingHeight() <= height_;
  }

  void SinglePage() {
    BeginPage();
    labelLo_ = 0;
    labelHi_ = height_;
    const int n = marks_.Count();
    for (int i = 1; i <= n; ++i) Tick(i, marks_(i).Position, d.GageBottomEdge);
    BackboneAndHeading(0, marks_(n).Position, true);
    BaselineNotes(0, 0);
    PlaceLabels();
    for (int i = 1; i <= n; ++i) rounding_ = rounding_ || Misleading(i);
  }

  // Whether the unit and the notes fit below the frame's top above the top
  // mark of a tile starting at `start`.
  bool HeadingFitsOnTile(double start) const {
    const GageDrawingState page = BeginGagePage(width_, height_);
    const double level = page.GageBottomEdge + kTileStrip + 1000 * (marks_(marks_.Count()).Position - start);
    return level + HeadingHeight() <= page.GageTopEdge - kFrameLineClearance;
  }

  void Tile(double start, double tileHeight, int page, bool withHeading) {
    const int n = marks_.Count();
    const double strip = kTileStrip / 1000;
    const double top = marks_(n).Position;
    labelLo_ = d.GageBottomEdge + kFrameLineClearance;
    labelHi_ = d.GageTopEdge - kFrameLineClearance;
    const double spineTop = top > start + tileHeight - strip ? d.GagePageHeight / 1000 : top - start + strip;
    BackboneAndHeading(page == 1 ? strip : 0, spineTop, withHeading);
    const double zero = d.GageBottomEdge + kTileStrip;
    for (int i = n; i >= 1; --i) {
      const double rel = marks_(i).Position - start;
      if (rel < -strip) break;
      if (rel > tileHeight - strip) continue;
      Tick(i, rel, zero);
      rounding_ = rounding_ || Misleading(i);
    }
    if (page == 1) {
      BaselineNotes(kTileStrip, 1);
    } else {
      PageNumber(page);
    }
  }

  void Frame(int style) {
    const double L = d.GageLeftEdge, R = d.GageRightEdge, B = d.GageBottomEdge, T = d.GageTopEdge;
    const double inset = style == 1 ? 0 : 2;
    const double l = L + inset, r = R - inset;
    const double w = 0.3, half = 0.15;
    Box(l - half, B - half, w, T - B + w);
    Box(r - half, B - half, w, T - B + w);
    Box(l - half, B - half, r - l + w, w);
    Box(l - half, T - half, r - l + w, w);
    // Joining lines: where the next sheet's strip lies over this one.
    const double joinLeft = style == 1 ? L - 0.3 : L + 1.7;
    const double joinRight = style == 1 ? R + 0.3 : R - 1.7;
    for (double y : {B + kTileStrip, T - kTileStrip}) {
      Box(joinLeft, y - 0.3, 3.6, 0.6);
      Box(joinRight - 3.6, y - 0.3, 3.6, 0.6);
    }
    // Alignment lines: inside the strips on even sheets, just beyond them on odd ones.
    for (double x : {L + 5, R - 5}) {
      if (style == 0) {
        Box(x - 0.3, B - 0.3, 0.6, 23.6);
        Box(x - 0.3, T - 23.3, 0.6, 23.6);
      } else {
        Box(x - 0.3, B + 24.7, 0.6, 23.6);
        Box(x - 0.3, T - 48.3, 0.6, 23.6);
      }
    }
  }

  // Tiles up the gage; the unit and the notes go on the last tile that shows
  // the top mark with room for them below the frame, which may be one tile
  // past the one that completes the marks.
  bool Tiled(std::string& refusal) {
    const GageDrawingState page = BeginGagePage(width_, height_);
    const double advance = page.GageTileAdvance / 1000;
    const double strip = kTileStrip / 1000;
    const double top = marks_(marks_.Count()).Position;
    if (!(advance > 0) || std::ceil(top / advance) + std::ceil(strip / advance) + 1 > kMaxTiles) {
      refusal = kGagePageTooSmallMessage;
      return false;
    }
    double start = 0;
    int pageNo = 1;
    int style = 1;
    headingLeftOut_ = true;
    while (true) {
      const bool marksDone = start + advance >= top;
      const bool heading = marksDone && HeadingFitsOnTile(start);
      BeginPage();
      Tile(start, d.GagePageHeight / 1000, pageNo, heading);
      Frame(style);
      PlaceLabels();
      if (heading) {
        headingLeftOut_ = false;
        break;
      }
      // Past the marks, one more tile only while it shows the top mark.
      if (marksDone && top - (start + advance) < -strip) break;
      style = style == 1 ? 0 : 1;
      start += advance;
      ++pageNo;
    }
    return true;
  }

  std::vector<GagePage> TakePages() { return std::move(pages_); }
  bool Rounding() const { return rounding_; }
  bool HeadingLeftOut() const { return headingLeftOut_; }

  std::vector<int> LeftOutLabels() const {
    std::vector<int> out;
    for (int i = 1; i <= marks_.Count(); ++i) {
      const auto k = static_cast<std::size_t>(i);
      // The baseline itself stands for a mark at the gage's zero.
      if (shown_[k] && !labelled_[k] && marks_(i).Position > 0 &&
          TickKindOf(i, in_.TicksPerLabel, in_.FirstLabelTick) == GageTickKind::Labelled) {
        out.push_back(i);
      }
    }
    return out;
  }

 private:
  struct PendingLabel {
    int Mark = 0;
    double X = 0, Top = 0, H = 0, Level = 0;
    bool Done = false;
  };

  const WallGagePrintInput& in_;
  const WallGageMarkList& marks_;
  double width_, height_;
  const GageTextMeasure& measure_;
  std::vector<GagePage> pages_;
  std::vector<PendingLabel> pending_;
  std::vector<bool> shown_, labelled_;
  double labelLo_ = 0, labelHi_ = 0;
  bool rounding_ = false;
  bool headingLeftOut_ = false;
};

}  // namespace

GageDrawingState BeginGagePage(double printableWidth, double printableHeight) {
  GageDrawingState d;
  d.GageLeftEdge = 3;
  d.GageRightEdge = printableWidth - 3 - 5;
  d.GageTopEdge = printableHeight - 12;
  d.GageBottomEdge = 12;
  d.GagePageHeight = d.GageTopEdge - d.GageBottomEdge;
  d.GageTileAdvance = d.GagePageHeight - kTileOverlap;
  return d;
}

GageTickKind TickKindOf(int i, int s, int f) {
  if (s <= 1) return GageTickKind::Labelled;
  const int r = ((i - f) % s + s) % s;
  if (i > f && r == 1) return GageTickKind::Labelled;
  if ((s == 4 || s == 10) && r == s / 2 + 1) return GageTickKind::Medium;
  return GageTickKind::Short;
}

std::string GageLabelFormat(int decimals) {
  decimals = std::clamp(decimals, 0, 9);
  std::string format = "########0";
  if (decimals > 0) format += "." + std::string(static_cast<std::size_t>(decimals), '0');
  return format;
}

double ComputeBaseLabelHeight(double bottom, double top) { return 0.08 * std::sqrt(std::max(0.0, top - bottom)); }

WallGageMarkList BuildWallGageMarks(const RatingRowList& rows, const GageMarkInput& in) {
  WallGageMarkList marks;
  const std::string format = GageLabelFormat(in.Decimals);
  const bool flowLabels = in.Gage == 1 || in.HeadLabelKind == 1;
  const float along = static_cast<float>(std::sqrt(1 + static_cast<double>(in.Z) * in.Z));
  for (const RatingRow& row : rows) {
    WallGageMark m;
    m.Value = flowLabels ? row.Discharge * in.DischargeFactor : row.HeadAtGage * in.LengthFactor;
    m.Label = FormatNumber(m.Value, format);
    m.Position = in.Ratio * (row.HeadAtGage + (in.Reference == 1 ? in.SillHeight : 0.0f)) * along;
    marks.Add(m);
  }
  return marks;
}

std::string GageInstallSentence(float z) {
  return z != 0 ? "Install on " + FormatGeneral(z) + ":1 (h:v) slope." : "Install gage vertically.";
}

std::string GageBaselineSentence(int reference) {
  return reference == 1 ? "Bottom of baseline is invert of upstream channel." : "Bottom of baseline is top of sill.";
}

PrintedWallGage BuildPrintedWallGage(const RatingRowList& rows, const WallGagePrintInput& in, double printableWidth,
                                     double printableHeight, const GageTextMeasure& measure) {
  PrintedWallGage out;
  if (rows.Count() < 2) {
    out.Refusal = kGageBoundsMessage;
    return out;
  }
  // Blocked rows hold zeros that would put marks in the middle of the gage.
  if (HasFatalErrors(in.TableConditions)) {
    out.Refusal = kGageFatalMessage;
    return out;
  }
  out.Marks = BuildWallGageMarks(rows, in.Marks);
  GagePrinter p(in, out.Marks, printableWidth, printableHeight, measure);
  p.ComputeMetrics();
  if (p.FitsOnePage()) {
    p.SinglePage();
  } else {
    out.Tiled = true;
    if (!p.Tiled(out.Refusal)) return out;
  }
  out.Pages = p.TakePages();
  out.RoundingWarning = p.Rounding();
  out.LeftOutLabels = p.LeftOutLabels();
  out.HeadingLeftOut = p.HeadingLeftOut();
  out.Drawing = p.d;
  return out;
}

double FitLabelPoints(double points, const std::vector<std::string>& labels, double maxHeight, double maxWidth,
                      const std::function<double(const std::string&, double)>& height,
                      const std::function<double(const std::string&, double)>& width) {
  const auto tallest = [&](double p) {
    double h = 0;
    for (const std::string& l : labels) h = std::max(h, height(l, p));
    return h;
  };
  const auto widest = [&](double p) {
    double w = 0;
    for (const std::string& l : labels) w = std::max(w, width(l, p));
    return w;
  };
  const auto fits = [&](double p) { return tallest(p) <= maxHeight && widest(p) <= maxWidth; };
  if (!(points > 1)) return 1;
  if (labels.empty() || fits(points)) return points;
  // Text grows with its size: scale down to the limits, then step down to what the measure really gives.
  double scale = 1;
  const double h = tallest(points), w = widest(points);
  if (h > maxHeight && h > 0) scale = std::min(scale, maxHeight / h);
  if (w > maxWidth && w > 0) scale = std::min(scale, maxWidth / w);
  double p = std::max(1.0, points * std::max(0.0, scale));
  for (int k = 0; k < kMaxShrinkSteps && p > 1 && !fits(p); ++k) p = std::max(1.0, p * kShrinkStep);
  return p;
}

double LabelSpacingLimit(const WallGageMarkList& marks, int ticksPerLabel, int firstLabelTick, double scale,
                         double rise) {
  double limit = std::numeric_limits<double>::infinity();
  int lower = 0;
  for (int i = 1; i <= marks.Count(); ++i) {
    if (TickKindOf(i, ticksPerLabel, firstLabelTick) != GageTickKind::Labelled) continue;
    if (lower > 0) {
      const double gap = scale * (static_cast<double>(marks(i).Position) - marks(lower).Position);
      const double riseLower = marks(lower).Label == "0" ? 1 : rise;
      const double riseUpper = marks(i).Label == "0" ? 1 : rise;
      const double need = 1 + riseLower - riseUpper;
      if (need > 0) limit = std::min(limit, std::fabs(gap) / need);
    }
    lower = i;
  }
  return limit;
}

std::string GageFitQuestion(const PrintedWallGage& gage) {
  if (gage.LeftOutLabels.empty() && !gage.HeadingLeftOut) return {};
  std::string text = "Parts of this wall gage do not fit inside the printable area of the page and will be left out:";
  if (!gage.LeftOutLabels.empty()) {
    text += "\n\nthe label";
    text += gage.LeftOutLabels.size() > 1 ? "s " : " ";
    for (std::size_t k = 0; k < gage.LeftOutLabels.size(); ++k) {
      if (k > 0) text += k + 1 == gage.LeftOutLabels.size() ? " and " : ", ";
      const int i = gage.LeftOutLabels[k];
      if (i >= 1 && i <= gage.Marks.Count()) text += gage.Marks(i).Label;
    }
    text += " (the ticks are printed)";
  }
  if (gage.HeadingLeftOut) text += "\n\nthe unit and the notes above the gage";
  text += "\n\nA larger paper size or a smaller label size factor may make room.  Do you want to print the gage anyway?";
  return text;
}

GagePreview BuildGagePreview(const RatingRowList& rows, const GagePreviewInput& in, const GageTextMeasure& pixels) {
  GagePreview out;
  GageMarkInput markInput = in.Marks;
  markInput.Ratio = 1;
  const WallGageMarkList marks = BuildWallGageMarks(rows, markInput);
  const int n = marks.Count();
  if (n < 2) return out;
  const double p1 = marks(1).Position, pn = marks(n).Position;
  const double b = ComputeBaseLabelHeight(p1, pn);
  const double W = in.PrintableWidth - 6 - 5;
  const double E = in.BoxHeight, F = in.BoxWidth;
  const double h = pn - p1 + 0.6 * b;
  const double l = 1000 * h;
  if (!(W > 0) || !(l > 0) || !(E > 0) || !(F > 0)) return out;
  // A tall gage keeps the box's height and narrows it; a short one keeps its width.
  if (l / W > E / F) {
    out.Height = E;
    out.Top = in.BoxTop;
    out.Width = E * W / l;
    out.Left = in.BoxLeft + F / 2 - out.Width / 2;
  } else {
    out.Width = F;
    out.Left = in.BoxLeft;
    out.Height = 1.2 * F * l / W;
    out.Top = in.BoxTop + E / 2 - out.Height / 2;
  }
  out.ViewWidth = W;
  out.ViewTop = pn + 0.1 * h + 0.6 * b;
  out.ViewBottom = out.ViewTop - 1.2 * h;

  GageDrawingState& d = out.Drawing;
  d.GageLeftEdge = 0;
  d.GageRightEdge = W;
  d.GageTopEdge = pn + 0.6 * b;
  d.GageBottomEdge = 0;
  const double f = in.LabelSizeFactor;
  d.TickThickness = 0.3 * (pn - marks(n - 1).Position);
  d.MediumTickThickness = 0.4 * d.TickThickness;
  d.ShortTickThickness = 0.2 * d.TickThickness;
  d.LongTickLength =
      std::min(std::min(0.33 * pn * 1000, 0.25 * W) * f, std::max(0.0, 0.5 * (W - 5 - kLabelFrameClearance)));
  d.MediumTickLength = 0.8 * d.LongTickLength;
  d.ShortTickLength = 0.6 * d.LongTickLength;
  const double textSize = std::clamp(in.TextSizeFactor, 1, 500);
  const double span = pn - p1;
  out.FontPoints = span > 0 && in.ScreenHeight > 0
                       ? f * (textSize / 98) * 0.75 * (out.Height / in.ScreenHeight / 1.2) * 9.4 * b / 0.015 / span * 1.8
                       : 1;

  // Texts are measured in pixels and placed in the view's units.
  const double metresPerPixel = 1.2 * h / out.Height;
  const double mmPerPixel = W / out.Width;
  const auto height = [&](const std::string& t, double points) {
    return pixels.TextHeight(t, in.LabelsFont, points) * metresPerPixel;
  };
  const auto width = [&](const std::string& t, double points) {
    return pixels.TextWidth(t, in.LabelsFont, points) * mmPerPixel;
  };
  // As on paper, no label is higher than the spacing of the labelled marks
  // allows nor wider than the room left of the ticks.
  std::vector<std::string> labels;
  for (int i = 1; i <= n; ++i) {
    if (TickKindOf(i, in.TicksPerLabel, in.FirstLabelTick) == GageTickKind::Labelled) labels.push_back(marks(i).Label);
  }
  out.FontPoints = FitLabelPoints(out.FontPoints, labels,
                                  LabelSpacingLimit(marks, in.TicksPerLabel, in.FirstLabelTick, 1, 0.45),
                                  W - d.LongTickLength - 10 - kLabelFrameClearance, height, width);
  // Read before all: a label that must stand larger than the spacing of the
  // marks allows reaches towards its neighbour.
  out.FontPoints = std::max(out.FontPoints, in.LeastLabelPoints);
  d.GageLabelFontSize = out.FontPoints;
  const double right = d.GageRightEdge - 5;
  const auto bar = [&](double length, double thickness, double level) {
    out.Page.Boxes.push_back({right - length, level - thickness / 2, length, thickness});
  };
  double lastLabelTop = -std::numeric_limits<double>::infinity();
  for (int i = 1; i <= n; ++i) {
    const double level = d.GageBottomEdge + marks(i).Position;
    switch (TickKindOf(i, in.TicksPerLabel, in.FirstLabelTick)) {
      case GageTickKind::Short:
        bar(d.ShortTickLength, d.ShortTickThickness, level);
        break;
      case GageTickKind::Medium:
        bar(d.MediumTickLength, d.MediumTickThickness, level);
        break;
      case GageTickKind::Labelled: {
        const std::string& label = marks(i).Label;
        const double x0 = d.GageRightEdge - d.LongTickLength - 5;
        const double th = height(label, out.FontPoints);
        const double top = label == "0" ? level + th : level + 0.45 * th;
        // A label raised to the least size may reach over the one drawn
        // below it: its tick stands, the label is left out, so that what
        // shows can be read.
        if (!(top - th < lastLabelTop - 1e-9 * std::fabs(th))) {
          out.Page.Texts.push_back({label, in.LabelsFont, out.FontPoints, x0 - 5 - width(label, out.FontPoints), top});
          lastLabelTop = top;
        }
        bar(d.LongTickLength, d.TickThickness, level);
        break;
      }
    }
  }
  // The spine, as wide (mm) as the labelled ticks are thick (m) times 1000.
  const double spineWidth = 1000 * d.TickThickness;
  out.Page.Boxes.push_back({right - spineWidth, d.GageBottomEdge + p1, spineWidth, pn - p1});
  const double unitPoints = std::max(out.FontPoints / 2, in.LeastLabelPoints);
  const double hu = height(in.UnitAbbrev, unitPoints);
  out.Page.Texts.push_back(
      {in.UnitAbbrev, in.LabelsFont, unitPoints, right - width(in.UnitAbbrev, unitPoints), d.GageBottomEdge + pn + 1.2 * hu});
  return out;
}

float CalibrationTestLength(double usableHeight) {
  return MinSingle(0.25f, RoundToIncrement(static_cast<float>(usableHeight), 0.01f, -1));
}

PrinterTestPage BuildPrinterTestPage(double printableWidth, double printableHeight, std::string_view notesFont,
                                     const GageTextMeasure& measure) {
  PrinterTestPage out;
  const GageDrawingState d = BeginGagePage(printableWidth, printableHeight);
  out.NominalLength = CalibrationTestLength(std::fabs(d.GageTopEdge - d.GageBottomEdge) / 1000);
  // The bar hangs from 12 mm below the top of the printable area, 2 mm wide.
  const double length = 1000.0 * out.NominalLength;
  const double right = d.GageRightEdge - 10;
  const double topY = printableHeight - d.GageBottomEdge;
  out.Page.Boxes.push_back({right - 2, topY - length, 2, length});
  const std::string font(notesFont);
  const std::string first = "The test line shown to the right";
  const std::string second = "should be " + FormatGeneral(out.NominalLength * 100) + " centimeters long.";
  // The lines begin in the middle of the page; on narrow paper they move left,
  // and if need be shrink, to keep clear of the bar the user measures.
  const double clearRight = right - 2 - kTestTextGap;
  const double points = FitLabelPoints(
      kTestTextPoints, {first, second}, std::numeric_limits<double>::infinity(), clearRight - d.GageLeftEdge,
      [&](const std::string& t, double p) { return measure.TextHeight(t, font, p); },
      [&](const std::string& t, double p) { return measure.TextWidth(t, font, p); });
  const auto widest = [&](double p) {
    return std::max(measure.TextWidth(first, font, p), measure.TextWidth(second, font, p));
  };
  const double x = std::max(d.GageLeftEdge, std::min((d.GageLeftEdge + d.GageRightEdge) / 2, clearRight - widest(points)));
  const double y = (d.GageBottomEdge + d.GageTopEdge) / 2;
  const double h = measure.TextHeight(first, font, points);
  out.Page.Texts.push_back({first, font, points, x, printableHeight - y});
  out.Page.Texts.push_back({second, font, points, x, printableHeight - y - h});
  return out;
}

}  // namespace trovalin
