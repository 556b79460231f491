#include "gages/GageDrawing.h"

#include <algorithm>
#include <cmath>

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

// Draws one printed gage on pages, keeping the drawing state of the page.
class GagePrinter {
 public:
  GagePrinter(const WallGagePrintInput& in, const WallGageMarkList& marks, double width, double height,
              const GageTextMeasure& measure)
      : in_(in), marks_(marks), width_(width), height_(height), measure_(measure) {}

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
  }

  // Tick metrics from the two top marks, with the edges of this printer's page.
  void ComputeMetrics() {
    const GageDrawingState page = BeginGagePage(width_, height_);
    const int n = marks_.Count();
    const double top = marks_(n).Position;
    const double f = in_.LabelSizeFactor;
    d.TickThickness = 0.3 * (top - marks_(n - 1).Position) * 1000;
    d.MediumTickThickness = 0.6 * d.TickThickness;
    d.ShortTickThickness = 0.4 * d.TickThickness;
    d.LongTickLength = std::min(0.33 * top * 1000, 0.25 * (page.GageRightEdge - page.GageLeftEdge)) * f;
    d.MediumTickLength = 0.8 * d.LongTickLength;
    d.ShortTickLength = 0.6 * d.LongTickLength;
    const double labelHeight =
        std::min(kMaxLabelHeight, f * ComputeBaseLabelHeight(marks_(1).Position, top) * 1000);
    d.GageLabelFontSize = labelHeight * 72 / 25.4;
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

  void Tick(int i, double position, double zeroLevel) {
    const double level = zeroLevel + 1000 * position;
    switch (TickKindOf(i, in_.TicksPerLabel, in_.FirstLabelTick)) {
      case GageTickKind::Short:
        Bar(TickRight(), d.ShortTickLength, d.ShortTickThickness, level);
        break;
      case GageTickKind::Medium:
        Bar(TickRight(), d.MediumTickLength, d.MediumTickThickness, level);
        break;
      case GageTickKind::Labelled:
        LabelledTick(marks_(i).Label, level);
        break;
    }
  }

  void LabelledTick(const std::string& label, double level) {
    const double x0 = d.GageRightEdge - d.LongTickLength - 10;
    const double h = Height(label, in_.LabelsFont, d.GageLabelFontSize);
    // The level runs through the digits; a lone "0" sits on it.
    const double top = label == "0" ? level + h : level + 0.37 * h;
    const double bottom = top - h;
    if (bottom < 0 || top > height_) return;
    Text(label, in_.LabelsFont, d.GageLabelFontSize, x0 - 5 - Width(label, in_.LabelsFont, d.GageLabelFontSize), top);
    Bar(TickRight(), d.LongTickLength, d.TickThickness, level);
    Bar(x0, 1, std::min(0.5, 0.8 * d.TickThickness), level);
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

  void BackboneAndHeading(double bottom, double top, bool withHeading) {
    VerticalBar(bottom, top);
    if (!withHeading) return;
    const double unitPoints = 0.5 * d.GageLabelFontSize;
    const double hu = Height(in_.UnitAbbrev, in_.LabelsFont, unitPoints);
    const double spineTop = d.GageBottomEdge + 1000 * top;
    const double unitTop = spineTop + 1.2 * hu;
    Text(in_.UnitAbbrev, in_.LabelsFont, unitPoints, TickRight() - Width(in_.UnitAbbrev, in_.LabelsFont, unitPoints),
         unitTop);
    const std::string lines[3] = {GageBaselineSentence(in_.Marks.Reference) + "  " + GageInstallSentence(in_.Marks.Z),
                                  in_.FlumePath, DescriptionLine()};
    const double hn = Height(lines[0], in_.NotesFont, kNotesPoints);
    double lineTop = unitTop + 3 * hn + 5;
    for (const std::string& line : lines) {
      Text(line, in_.NotesFont, kNotesPoints, TickRight() - Width(line, in_.NotesFont, kNotesPoints), lineTop);
      lineTop -= hn;
    }
  }

  std::string PageLabel(int page) const {
    return ExtractFileName(in_.FlumePath) + " (Page " + std::to_string(page) + ")";
  }

  void PageNumber(int page) {
    const double x = d.GageLeftEdge + 10;
    const double h = Height("Test", in_.NotesFont, kNotesPoints);
    Text(PageLabel(page), in_.NotesFont, kNotesPoints, x, d.GageBottomEdge - (h - 1));
  }

  void BaselineNotes(double zeroOffset, int page) {
    const double x = d.GageLeftEdge + 10;
    const double y0 = d.GageBottomEdge + zeroOffset;
    const std::string sentence =
        GageBaselineSentence(in_.Marks.Reference) + "   " + GageInstallSentence(in_.Marks.Z);
    const double h = Height(sentence, in_.NotesFont, kNotesPoints);
    Text(sentence, in_.NotesFont, kNotesPoints, x, y0 + 2.5 + h);
    Box(x, y0, TickRight() - x, 2);
    double lineTop = y0 - 1;
    for (const std::string& line : {in_.UnitCaption, in_.FlumePath, DescriptionLine()}) {
      Text(line, in_.NotesFont, kNotesPoints, x, lineTop);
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

  void SinglePage() {
    BeginPage();
    const int n = marks_.Count();
    for (int i = 1; i <= n; ++i) Tick(i, marks_(i).Position, d.GageBottomEdge);
    BackboneAndHeading(0, marks_(n).Position, true);
    BaselineNotes(0, 0);
    for (int i = 1; i <= n; ++i) rounding_ = rounding_ || Misleading(i);
  }

  void Tile(double start, double tileHeight, int page, bool isLast) {
    const int n = marks_.Count();
    const double strip = kTileStrip / 1000;
    const double top = marks_(n).Position;
    const double spineTop = top > start + tileHeight - strip ? d.GagePageHeight / 1000 : top - start + strip;
    BackboneAndHeading(page == 1 ? strip : 0, spineTop, isLast);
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

  bool Tiled(std::string& refusal) {
    const GageDrawingState page = BeginGagePage(width_, height_);
    const double advance = page.GageTileAdvance / 1000;
    const double top = marks_(marks_.Count()).Position;
    if (!(advance > 0) || std::ceil(top / advance) > kMaxTiles) {
      refusal = kGagePageTooSmallMessage;
      return false;
    }
    double start = 0;
    int pageNo = 1;
    int style = 1;
    while (start < top) {
      BeginPage();
      const bool isLast = start + d.GageTileAdvance / 1000 >= top;
      Tile(start, d.GagePageHeight / 1000, pageNo, isLast);
      Frame(style);
      style = style == 1 ? 0 : 1;
      start += d.GageTileAdvance / 1000;
      ++pageNo;
    }
    return true;
  }

  std::vector<GagePage> TakePages() { return std::move(pages_); }
  bool Rounding() const { return rounding_; }

 private:
  const WallGagePrintInput& in_;
  const WallGageMarkList& marks_;
  double width_, height_;
  const GageTextMeasure& measure_;
  std::vector<GagePage> pages_;
  bool rounding_ = false;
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
  const double top = out.Marks(out.Marks.Count()).Position;
  if (top + 0.3 * p.d.GageLabelFontSize / 72 / 39.37008 + 0.015 < printableHeight / 1000) {
    p.SinglePage();
  } else {
    out.Tiled = true;
    if (!p.Tiled(out.Refusal)) return out;
  }
  out.Pages = p.TakePages();
  out.RoundingWarning = p.Rounding();
  out.Drawing = p.d;
  return out;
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
  d.LongTickLength = std::min(0.33 * pn * 1000, 0.25 * W) * f;
  d.MediumTickLength = 0.8 * d.LongTickLength;
  d.ShortTickLength = 0.6 * d.LongTickLength;
  const double textSize = std::clamp(in.TextSizeFactor, 1, 500);
  const double span = pn - p1;
  out.FontPoints = span > 0 && in.ScreenHeight > 0
                       ? f * (textSize / 98) * 0.75 * (out.Height / in.ScreenHeight / 1.2) * 9.4 * b / 0.015 / span * 1.8
                       : 1;
  d.GageLabelFontSize = out.FontPoints;

  // Texts are measured in pixels and placed in the view's units.
  const double metresPerPixel = 1.2 * h / out.Height;
  const double mmPerPixel = W / out.Width;
  const auto height = [&](const std::string& t, double points) {
    return pixels.TextHeight(t, in.LabelsFont, points) * metresPerPixel;
  };
  const auto width = [&](const std::string& t, double points) {
    return pixels.TextWidth(t, in.LabelsFont, points) * mmPerPixel;
  };
  const double right = d.GageRightEdge - 5;
  const auto bar = [&](double length, double thickness, double level) {
    out.Page.Boxes.push_back({right - length, level - thickness / 2, length, thickness});
  };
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
        out.Page.Texts.push_back({label, in.LabelsFont, out.FontPoints, x0 - 5 - width(label, out.FontPoints), top});
        bar(d.LongTickLength, d.TickThickness, level);
        break;
      }
    }
  }
  // The spine, as wide (mm) as the labelled ticks are thick (m) times 1000.
  const double spineWidth = 1000 * d.TickThickness;
  out.Page.Boxes.push_back({right - spineWidth, d.GageBottomEdge + p1, spineWidth, pn - p1});
  const double unitPoints = out.FontPoints / 2;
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
  const double x = (d.GageLeftEdge + d.GageRightEdge) / 2;
  const double y = (d.GageBottomEdge + d.GageTopEdge) / 2;
  const std::string first = "The test line shown to the right";
  const std::string second = "should be " + FormatGeneral(out.NominalLength * 100) + " centimeters long.";
  const double h = measure.TextHeight(first, font, 12);
  out.Page.Texts.push_back({first, font, 12, x, printableHeight - y});
  out.Page.Texts.push_back({second, font, 12, x, printableHeight - y - h});
  return out;
}

}  // namespace trovalin
