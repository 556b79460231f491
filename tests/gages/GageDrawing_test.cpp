#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <cmath>
#include <string>
#include <vector>

#include "gages/GageDrawing.h"
#include "gages/GageFixtures.h"
#include "model/NumberFormat.h"

using namespace trovalin;

namespace {

constexpr double kMmPerPoint = 25.4 / 72;

// Text of a fixed-pitch model font: each character half its size wide, the
// line 1.15 times its size high.
class ModelMeasure : public GageTextMeasure {
 public:
  double TextWidth(std::string_view text, std::string_view, double points) const override {
    return 0.5 * points * kMmPerPoint * static_cast<double>(text.size());
  }
  double TextHeight(std::string_view, std::string_view, double points) const override {
    return 1.15 * points * kMmPerPoint;
  }
};

// A4 with 10 mm margins.
constexpr double kWidth = 190, kHeight = 277;

WallGagePrintInput Input(int decimals = 2) {
  WallGagePrintInput in;
  in.Marks.Decimals = decimals;
  in.UnitAbbrev = "m";
  in.UnitCaption = "Gage shows upstream head in m";
  in.FlumePath = "/home/user/flumes/Canal.Flm";
  in.Description = "Test flume";
  in.Revision = 3;
  return in;
}

// The boxes ending at the tick line, i.e. the ticks and the spine.
std::vector<GageBox> Ticks(const GagePage& page, double right) {
  std::vector<GageBox> out;
  for (const GageBox& b : page.Boxes) {
    // Not the spine (long upward) nor the baseline (across the page).
    if (std::fabs(b.X + b.Width - right) < 1e-9 && b.Height < 50 && b.Width < 100) out.push_back(b);
  }
  std::sort(out.begin(), out.end(), [](const GageBox& a, const GageBox& b) { return a.Y < b.Y; });
  return out;
}

TEST(GageTickKinds, FollowTheIntervalAndTheFirstLabelledTick) {
  const auto kinds = [](int s, int f, int n) {
    std::string k;
    for (int i = 1; i <= n; ++i) {
      const GageTickKind t = TickKindOf(i, s, f);
      k += t == GageTickKind::Labelled ? 'L' : t == GageTickKind::Medium ? 'M' : 's';
    }
    return k;
  };
  EXPECT_EQ(kinds(1, 0, 5), "LLLLL");
  EXPECT_EQ(kinds(2, 0, 6), "LsLsLs");
  EXPECT_EQ(kinds(2, 1, 6), "sLsLsL");
  EXPECT_EQ(kinds(4, 0, 12), "LsMsLsMsLsMs");
  EXPECT_EQ(kinds(5, 2, 12), "ssLssssLssss");
  // Every 10th from 7: 8, 18 labelled; 3, 13 medium.
  EXPECT_EQ(kinds(10, 7, 20), "ssMssssLssssMssssLss");
}

TEST(GageMarks, PositionsAreReferencedHeadsAlongTheWallTimesTheRatio) {
  const RatingRowList rows = gagetest::HeadRows(10, 0.05f);
  GageMarkInput in;
  in.Z = 1.5f;
  in.Reference = 1;
  in.SillHeight = 0.3f;
  in.Ratio = 1.02f;
  in.Decimals = 3;
  const WallGageMarkList marks = BuildWallGageMarks(rows, in);
  ASSERT_EQ(marks.Count(), 11);
  for (int i = 1; i <= 11; ++i) {
    const double h = rows(i).HeadAtGage;
    EXPECT_NEAR(marks(i).Position, 1.02 * (h + 0.3) * std::sqrt(3.25), 2e-6) << i;
    EXPECT_EQ(marks(i).Label, FormatNumber(h, "########0.000"));
  }
  in.HeadLabelKind = 1;  // flow labels carry the discharge
  EXPECT_EQ(BuildWallGageMarks(rows, in)(3).Label, FormatNumber(0.2, "########0.000"));
  EXPECT_EQ(GageLabelFormat(12), "########0.000000000");
  EXPECT_EQ(GageLabelFormat(0), "########0");
}

TEST(PrintedGage, OnePageHasTrueScaleTicksOfThreeKinds) {
  WallGagePrintInput in = Input();
  // Labels 100 mm apart: the label size is 0.08 x sqrt(0.2) m, far below that spacing.
  in.TicksPerLabel = 10;
  const RatingRowList rows = gagetest::HeadRows(20, 0.01f);  // 0 to 0.20 by 0.01
  const PrintedWallGage g = BuildPrintedWallGage(rows, in, kWidth, kHeight, ModelMeasure());
  ASSERT_TRUE(g.Refusal.empty());
  ASSERT_EQ(g.Pages.size(), 1u);
  EXPECT_FALSE(g.Tiled);
  const GageDrawingState& d = g.Drawing;
  EXPECT_DOUBLE_EQ(d.GageRightEdge, 182);
  EXPECT_DOUBLE_EQ(d.GageBottomEdge, 12);
  EXPECT_NEAR(d.TickThickness, 3, 1e-4);
  EXPECT_NEAR(d.LongTickLength, 44.75, 1e-9);
  EXPECT_NEAR(d.GageLabelFontSize, 0.08 * std::sqrt(0.2) * 1000 * 72 / 25.4, 1e-3);
  EXPECT_NEAR(d.GageLabelFontSize, 101.4, 0.05);

  // Every mark at 12 + 1000 h above the printable bottom, ending at 172 mm,
  // the first (on the baseline) too.
  const std::vector<GageBox> ticks = Ticks(g.Pages[0], 172);
  ASSERT_EQ(ticks.size(), 21u);
  for (int i = 1; i <= 21; ++i) {
    const GageBox& t = ticks[static_cast<std::size_t>(i - 1)];
    EXPECT_NEAR(t.Y + t.Height / 2, 12 + 1000 * rows(i).HeadAtGage, 1e-4) << i;
    const GageTickKind kind = TickKindOf(i, 10, 0);
    const double length = kind == GageTickKind::Labelled ? 44.75 : kind == GageTickKind::Medium ? 35.8 : 26.85;
    const double thick = kind == GageTickKind::Labelled ? 3 : kind == GageTickKind::Medium ? 1.8 : 1.2;
    EXPECT_NEAR(t.Width, length, 1e-6) << i;
    EXPECT_NEAR(t.Height, thick, 1e-4) << i;
  }
  // The labels stand 5 mm left of the long ticks, their level through the
  // digits; the baseline stands for "0.00", whose label would lie on it.
  const GageText* label = nullptr;
  for (const GageText& t : g.Pages[0].Texts) {
    EXPECT_NE(t.Text, "0.00");
    if (t.Text == "0.10") label = &t;
  }
  ASSERT_NE(label, nullptr);
  const double h = 1.15 * d.GageLabelFontSize * kMmPerPoint;
  EXPECT_NEAR(label->Top, 112 + 0.37 * h, 1e-4);
  EXPECT_NEAR(label->X + ModelMeasure().TextWidth("0.10", "", d.GageLabelFontSize), 172 - 44.75 - 5, 1e-9);
  EXPECT_TRUE(g.LeftOutLabels.empty());
  EXPECT_EQ(GageFitQuestion(g), "");
}

TEST(PrintedGage, ALoneZeroSitsOnItsTick) {
  WallGagePrintInput in = Input(0);
  const RatingRowList rows = gagetest::HeadRows(3, 0.06f);  // labels "0", "0", "0", "0"
  const PrintedWallGage g = BuildPrintedWallGage(rows, in, kWidth, kHeight, ModelMeasure());
  ASSERT_EQ(g.Pages.size(), 1u);
  const double h = 1.15 * g.Drawing.GageLabelFontSize * kMmPerPoint;
  std::vector<double> tops;
  for (const GageText& t : g.Pages[0].Texts) {
    if (t.Text == "0") tops.push_back(t.Top);
  }
  std::sort(tops.begin(), tops.end());
  // Levels 72, 132 and 192 mm: each "0" has its bottom on its level. The one
  // at 12 mm would stand on the baseline and its notes, and the baseline marks it.
  ASSERT_EQ(tops.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(tops[i], 72 + 60.0 * static_cast<double>(i) + h, 1e-4);
  EXPECT_TRUE(g.LeftOutLabels.empty());
  // Rounded to whole metres every label is 0: misleading.
  EXPECT_TRUE(g.RoundingWarning);
}

TEST(PrintedGage, RoundingWarnsWhenALabelIsHalfAStepOff) {
  // Discharge steps of 0.004 display units labelled on the discharge gage.
  const RatingRowList rows = gagetest::SmallDischargeStepRows();
  for (auto [decimals, warned] : {std::pair{2, true}, std::pair{3, false}}) {
    WallGagePrintInput in = Input(decimals);
    in.Marks.Gage = 1;
    EXPECT_EQ(BuildPrintedWallGage(rows, in, kWidth, kHeight, ModelMeasure()).RoundingWarning, warned) << decimals;
  }
}

TEST(PrintedGage, ALongGageIsTiledWithOverlapsFramesAndNotes) {
  WallGagePrintInput in = Input();
  // Mark 0.20 (the fifth) short: a label there would reach below the second tile.
  in.TicksPerLabel = 2;
  in.FirstLabelTick = 1;
  const RatingRowList rows = gagetest::HeadRows(20, 0.05f);  // 0 to 1.00 by 0.05
  const PrintedWallGage g = BuildPrintedWallGage(rows, in, kWidth, kHeight, ModelMeasure());
  ASSERT_TRUE(g.Tiled);
  // An advance of 277 - 24 - 46 = 207 mm: tiles start at 0, .207, .414, .621, .828.
  ASSERT_EQ(g.Pages.size(), 5u);
  const auto tickAt = [&](std::size_t page, double y) {
    for (const GageBox& b : Ticks(g.Pages[page], 172)) {
      if (std::fabs(b.Y + b.Height / 2 - y) < 1e-3) return true;
    }
    return false;
  };
  // Mark 0.20: 12 + 23 + 200 mm up on page 1, 35 - 7 on page 2.
  EXPECT_TRUE(tickAt(0, 235));
  EXPECT_TRUE(tickAt(1, 28));
  const auto hasText = [&](std::size_t page, const std::string& s) {
    for (const GageText& t : g.Pages[page].Texts)
      if (t.Text == s) return true;
    return false;
  };
  for (std::size_t p = 0; p < 5; ++p) {
    EXPECT_TRUE(hasText(p, "Canal.Flm (Page " + std::to_string(p + 1) + ")")) << p;
    EXPECT_EQ(hasText(p, "m"), p == 4) << p;  // the unit on the last tile only
    EXPECT_EQ(hasText(p, "Gage shows upstream head in m"), p == 0) << p;
    // Odd pages framed on the limits, even ones 2 mm inside.
    const double frameX = p % 2 == 0 ? 3 : 5;
    bool frame = false;
    for (const GageBox& b : g.Pages[p].Boxes) {
      frame = frame || (std::fabs(b.X - (frameX - 0.15)) < 1e-9 && std::fabs(b.Width - 0.3) < 1e-9 && b.Height > 200);
    }
    EXPECT_TRUE(frame) << p;
  }
}

TEST(PrintedGage, RefusesWhatCannotBePrinted) {
  WallGagePrintInput in = Input();
  EXPECT_EQ(BuildPrintedWallGage(gagetest::HeadRows(0, 0.1f), in, kWidth, kHeight, ModelMeasure()).Refusal,
            kGageBoundsMessage);
  in.TableConditions[7] = kTrue;
  EXPECT_EQ(BuildPrintedWallGage(gagetest::HeadRows(5, 0.1f), in, kWidth, kHeight, ModelMeasure()).Refusal,
            kGageFatalMessage);
  in.TableConditions[7] = kFalse;
  // 70 mm of printable height leaves no advance for a tile.
  const PrintedWallGage g = BuildPrintedWallGage(gagetest::HeadRows(20, 0.05f), in, kWidth, 70, ModelMeasure());
  EXPECT_EQ(g.Refusal, kGagePageTooSmallMessage);
  EXPECT_TRUE(g.Pages.empty());
  // A page a little higher tiles: an advance of 100 - 70 = 30 mm makes 34 tiles of 1 m,
  // and the 34th, with the top mark 10 mm over its zero line, has no room
  // below its frame for the unit and the notes: a 35th shows the top again with them.
  const PrintedWallGage low = BuildPrintedWallGage(gagetest::HeadRows(20, 0.05f), in, kWidth, 100, ModelMeasure());
  ASSERT_EQ(low.Pages.size(), 35u);
  const auto hasUnit = [](const GagePage& page) {
    return std::any_of(page.Texts.begin(), page.Texts.end(), [](const GageText& t) { return t.Text == "m"; });
  };
  EXPECT_FALSE(hasUnit(low.Pages[33]));
  EXPECT_TRUE(hasUnit(low.Pages[34]));
  EXPECT_FALSE(low.HeadingLeftOut);
}

TEST(PrinterTest, TheBarIsTheUsableHeightInWholeCentimetresAtMostTwentyFive) {
  EXPECT_FLOAT_EQ(CalibrationTestLength(0.1937), 0.19f);
  EXPECT_FLOAT_EQ(CalibrationTestLength(0.253), 0.25f);
  EXPECT_FLOAT_EQ(CalibrationTestLength(0.2499), 0.24f);
  const PrinterTestPage t = BuildPrinterTestPage(kWidth, kHeight, "Arial", ModelMeasure());
  EXPECT_FLOAT_EQ(t.NominalLength, 0.25f);
  ASSERT_EQ(t.Page.Boxes.size(), 1u);
  const GageBox& bar = t.Page.Boxes[0];
  EXPECT_NEAR(bar.Height, 250, 1e-4);
  EXPECT_DOUBLE_EQ(bar.Width, 2);
  EXPECT_DOUBLE_EQ(bar.X + bar.Width, 172);
  EXPECT_NEAR(kHeight - (bar.Y + bar.Height), 12, 1e-9);
  ASSERT_EQ(t.Page.Texts.size(), 2u);
  EXPECT_EQ(t.Page.Texts[1].Text, "should be 25 centimeters long.");
  EXPECT_FLOAT_EQ(BuildPrinterTestPage(kWidth, 217.7, "Arial", ModelMeasure()).NominalLength, 0.19f);
}

// On A4 the two lines begin in the middle of the page; on A5 (and narrower)
// they move left, and shrink where they must, to keep 5 mm clear of the bar.
TEST(PrinterTest, TheTextKeepsClearOfTheBarOnNarrowPaper) {
  for (double width : {kWidth, 148 - 12.7, 105 - 12.7, 60.0}) {
    SCOPED_TRACE(width);
    const PrinterTestPage t = BuildPrinterTestPage(width, 197.3, "Arial", ModelMeasure());
    const GageBox& bar = t.Page.Boxes.at(0);
    const double left = BeginGagePage(width, 197.3).GageLeftEdge;
    for (const GageText& text : t.Page.Texts) {
      const double right = text.X + ModelMeasure().TextWidth(text.Text, text.Font, text.Points);
      EXPECT_LE(right, bar.X - 5 + 1e-9) << text.Text;
      EXPECT_GE(text.X, left - 1e-9);
      EXPECT_EQ(text.Points, width >= 100 ? 12 : text.Points);
      if (width == kWidth) {
        EXPECT_DOUBLE_EQ(text.X, (3 + 182) / 2.0);
      }
      if (width < 80) {
        EXPECT_LT(text.Points, 12);
      }
    }
  }
}

}  // namespace

namespace {

GagePreviewInput PreviewInput(int s = 1, int f = 0) {
  GagePreviewInput in;
  in.Marks.Decimals = 2;
  in.TicksPerLabel = s;
  in.FirstLabelTick = f;
  in.UnitAbbrev = "m";
  in.PrintableWidth = kWidth;
  in.ScreenHeight = 800;
  in.BoxWidth = 300;
  in.BoxHeight = 400;
  return in;
}

// The kinds of the ticks of a display list from their lengths, bottom up.
std::string KindsByLength(std::vector<GageBox> boxes, double right, double longLength) {
  std::sort(boxes.begin(), boxes.end(), [](const GageBox& a, const GageBox& b) { return a.Y < b.Y; });
  std::string k;
  for (const GageBox& b : boxes) {
    if (std::fabs(b.X + b.Width - right) > 1e-9) continue;
    const double r = b.Width / longLength;
    if (std::fabs(r - 1) < 1e-6) k += 'L';
    if (std::fabs(r - 0.8) < 1e-6) k += 'M';
    if (std::fabs(r - 0.6) < 1e-6) k += 's';
  }
  return k;
}

}  // namespace

TEST(GagePreview, ATallGageNarrowsTheBoxAndAShortOneChangesItsHeight) {
  const double W = kWidth - 11;
  const GagePreview tall = BuildGagePreview(gagetest::HeadRows(20, 0.05f), PreviewInput(), ModelMeasure());
  const double l = 1000 * (1.0 + 0.6 * 0.08);
  EXPECT_DOUBLE_EQ(tall.Height, 400);
  EXPECT_NEAR(tall.Width, 400 * W / l, 1e-6);
  EXPECT_NEAR(tall.Left + tall.Width / 2, 150, 1e-9);
  EXPECT_NEAR(tall.ViewTop - tall.ViewBottom, 1.2 * l / 1000, 1e-6);

  const GagePreview shortGage = BuildGagePreview(gagetest::HeadRows(5, 0.01f), PreviewInput(), ModelMeasure());
  const double b = 0.08 * std::sqrt(0.05);
  const double ls = 1000 * (0.05 + 0.6 * b);
  EXPECT_DOUBLE_EQ(shortGage.Width, 300);
  EXPECT_NEAR(shortGage.Height, 1.2 * 300 * ls / W, 1e-4);
  EXPECT_NEAR(shortGage.Top + shortGage.Height / 2, 200, 1e-9);
  // Text size factor 98 and label size 1: 0.75 x 9.4 x 1.8 / 1.2 / 0.015 x (box / screen) x b / span.
  GagePreviewInput in = PreviewInput();
  in.TextSizeFactor = 98;
  const GagePreview p = BuildGagePreview(gagetest::HeadRows(5, 0.01f), in, ModelMeasure());
  EXPECT_NEAR(p.FontPoints, 0.75 * 9.4 * 1.8 / 1.2 / 0.015 * (p.Height / 800) * b / 0.05, 1e-4);
}

TEST(GagePreview, TicksAreOfTheKindsOfThePrintedGage) {
  // 0.05 to 0.20 m: every label of the print stays on the page.
  RatingRowList rows;
  for (int i = 5; i <= 20; ++i) {
    RatingRow r;
    r.HeadAtGage = 0.01f * static_cast<float>(i);
    rows.Add(r);
  }
  for (int s : {1, 2, 4, 5, 10}) {
    for (int f = 0; f < s; ++f) {
      const GagePreview preview = BuildGagePreview(rows, PreviewInput(s, f), ModelMeasure());
      WallGagePrintInput in = Input();
      in.TicksPerLabel = s;
      in.FirstLabelTick = f;
      const PrintedWallGage printed = BuildPrintedWallGage(rows, in, kWidth, kHeight, ModelMeasure());
      ASSERT_EQ(printed.Pages.size(), 1u);
      std::vector<GageBox> ticks;
      for (const GageBox& box : printed.Pages[0].Boxes)
        if (box.Width > 5 && box.Width < 100) ticks.push_back(box);  // not the index marks nor the baseline
      const std::string fromPreview =
          KindsByLength(preview.Page.Boxes, preview.Drawing.GageRightEdge - 5, preview.Drawing.LongTickLength);
      EXPECT_EQ(fromPreview, KindsByLength(ticks, 172, printed.Drawing.LongTickLength)) << s << " " << f;
      EXPECT_EQ(fromPreview.size(), 16u);
    }
  }
}

namespace {

struct Rect {
  double left, bottom, right, top;
  bool Overlaps(const Rect& o) const {
    constexpr double eps = 1e-6;
    return left < o.right - eps && o.left < right - eps && bottom < o.top - eps && o.bottom < top - eps;
  }
};

Rect TextRect(const GageText& t, const GageTextMeasure& m) {
  return {t.X, t.Top - m.TextHeight(t.Text, t.Font, t.Points), t.X + m.TextWidth(t.Text, t.Font, t.Points), t.Top};
}

// Everything that would be lost at the paper's edge or unreadable on it: a box
// or a text outside the printable area, a text over a line or over another
// text, a label over a frame's or an alignment line's place.
std::vector<std::string> PageFaults(const PrintedWallGage& g, double width, double height, const GageTextMeasure& m) {
  std::vector<std::string> faults;
  constexpr double eps = 1e-6;
  const auto outside = [&](const Rect& r) {
    return r.left < -eps || r.bottom < -eps || r.right > width + eps || r.top > height + eps;
  };
  for (std::size_t p = 0; p < g.Pages.size(); ++p) {
    const GagePage& page = g.Pages[p];
    const std::string where = "page " + std::to_string(p + 1) + ": ";
    std::vector<Rect> boxes;
    for (const GageBox& b : page.Boxes) {
      boxes.push_back({b.X, b.Y, b.X + b.Width, b.Y + b.Height});
      if (outside(boxes.back())) faults.push_back(where + "box at " + std::to_string(b.X) + "," + std::to_string(b.Y));
    }
    for (std::size_t i = 0; i < page.Texts.size(); ++i) {
      const GageText& t = page.Texts[i];
      const Rect r = TextRect(t, m);
      if (outside(r)) faults.push_back(where + "'" + t.Text + "' outside");
      for (const Rect& b : boxes) {
        if (r.Overlaps(b)) faults.push_back(where + "'" + t.Text + "' on a line");
      }
      for (std::size_t j = i + 1; j < page.Texts.size(); ++j) {
        if (r.Overlaps(TextRect(page.Texts[j], m))) faults.push_back(where + "'" + t.Text + "' on '" + page.Texts[j].Text + "'");
      }
      // On a tile the labels stand inside the frame, right of its alignment lines.
      if (g.Tiled && t.Points == g.Drawing.GageLabelFontSize) {
        const GageDrawingState& d = g.Drawing;
        if (r.left < d.GageLeftEdge + 5.3 || r.bottom < d.GageBottomEdge + 0.15 || r.top > d.GageTopEdge - 0.15) {
          faults.push_back(where + "label '" + t.Text + "' over the frame");
        }
      }
    }
  }
  return faults;
}

// Heads 0.06 i^0.625 m for discharges of 0.01 i: the spacing of a fixed
// discharge interval gage, 60 mm at the bottom down to 16 mm at the top.
RatingRowList DischargeLikeRows() {
  RatingRowList rows;
  for (int i = 0; i <= 10; ++i) {
    RatingRow r;
    r.HeadAtGage = static_cast<float>(0.06 * std::pow(i, 0.625));
    r.Discharge = 0.01f * static_cast<float>(i);
    rows.Add(r);
  }
  return rows;
}

}  // namespace

// The gages of a new flume and their like on A4 and on Letter and A5 with a
// quarter inch border: no tick, label or note leaves the printable area, none
// lies over another or over a line, and no tick is left out.
TEST(PrintedGageFit, NothingLeavesThePrintableAreaAndNothingLiesOverAnything) {
  const struct Paper {
    const char* name;
    double width, height;
  } papers[] = {{"A4", kWidth, kHeight}, {"Letter", 215.9 - 12.7, 279.4 - 12.7}, {"A5", 148 - 12.7, 210 - 12.7}};
  struct GageCase {
    const char* name;
    RatingRowList rows;
    int gage, ticksPerLabel;
    float z;
    int reference;
    std::string path;
  };
  const std::string longPath = "/home/user/" + std::string(150, 'f') + "/Canal.Flm";
  const GageCase gages[] = {
      {"head 0 to 0.70 by 0.02", gagetest::HeadRows(35, 0.02f), 0, 1, 0, 0, "/tmp/flumes/Canal.Flm"},
      {"head 0 to 0.20 by 0.01", gagetest::HeadRows(20, 0.01f), 0, 1, 0, 0, "/tmp/flumes/Canal.Flm"},
      {"discharge", DischargeLikeRows(), 1, 1, 0, 0, "/tmp/flumes/Canal.Flm"},
      {"every 4th of 1 m, on a slope, from the channel bottom", gagetest::HeadRows(100, 0.01f), 0, 4, 1.5f, 1,
       "/tmp/flumes/Canal.Flm"},
      {"a long path", gagetest::HeadRows(20, 0.01f), 0, 1, 0, 0, longPath},
  };
  for (const Paper& paper : papers) {
    for (const GageCase& c : gages) {
      SCOPED_TRACE(std::string(paper.name) + ", " + c.name);
      WallGagePrintInput in = Input();
      in.Marks.Gage = c.gage;
      in.Marks.Z = c.z;
      in.Marks.Reference = c.reference;
      in.Marks.SillHeight = 0.3f;
      in.TicksPerLabel = c.ticksPerLabel;
      in.FlumePath = c.path;
      const PrintedWallGage g = BuildPrintedWallGage(c.rows, in, paper.width, paper.height, ModelMeasure());
      ASSERT_TRUE(g.Refusal.empty());
      const std::vector<std::string> faults = PageFaults(g, paper.width, paper.height, ModelMeasure());
      EXPECT_TRUE(faults.empty()) << faults.size() << " faults, first: " << faults.front();
      if (!g.Tiled) {
        EXPECT_EQ(Ticks(g.Pages[0], paper.width - 18).size(), static_cast<std::size_t>(c.rows.Count()));
      }
      EXPECT_FALSE(g.HeadingLeftOut);
    }
  }
}

// The labels of a fixed-discharge gage at 60 to 16 mm spacing are sized to
// the least spacing: the line of the model font (1.15 of its size) is 16.4 mm.
TEST(PrintedGageFit, ALabelIsNoHigherThanTheSpacingOfItsMarks) {
  WallGagePrintInput in = Input();
  in.Marks.Gage = 1;
  const RatingRowList rows = DischargeLikeRows();
  const double least = 60 * (std::pow(10, 0.625) - std::pow(9, 0.625));
  const PrintedWallGage g = BuildPrintedWallGage(rows, in, kWidth, kHeight, ModelMeasure());
  const double line = 1.15 * g.Drawing.GageLabelFontSize * kMmPerPoint;
  EXPECT_LE(line, least + 1e-9);
  EXPECT_GE(line, 0.98 * least);
  // Every label but that of the baseline's mark is printed.
  EXPECT_TRUE(g.LeftOutLabels.empty());
  std::set<std::string> labels;
  for (const GagePage& page : g.Pages)
    for (const GageText& t : page.Texts)
      if (t.Points == g.Drawing.GageLabelFontSize) labels.insert(t.Text);
  EXPECT_EQ(labels.size(), 10u);
  // Every other tick labelled: the least gap of labelled marks counts.
  in.TicksPerLabel = 2;
  const PrintedWallGage half = BuildPrintedWallGage(rows, in, kWidth, kHeight, ModelMeasure());
  const double leastOfPairs = 60 * (std::pow(10, 0.625) - std::pow(8, 0.625));
  EXPECT_NEAR(1.15 * half.Drawing.GageLabelFontSize * kMmPerPoint, leastOfPairs, 0.02 * leastOfPairs);
  // The spacing limit itself: a lone "0" below sits on its level and needs 1.63 heights.
  const WallGageMarkList marks = BuildWallGageMarks(gagetest::HeadRows(2, 0.1f), GageMarkInput{});
  EXPECT_NEAR(LabelSpacingLimit(marks, 1, 0, 1000, 0.37), 100, 1e-3);  // "0", "0", "0"
  GageMarkInput decimals;
  decimals.Decimals = 1;
  EXPECT_NEAR(LabelSpacingLimit(BuildWallGageMarks(gagetest::HeadRows(2, 0.1f), decimals), 1, 0, 1000, 0.37), 100,
              1e-3);  // "0.0", "0.1", "0.2"
  const WallGageMarkList mixed = BuildWallGageMarks(gagetest::HeadRows(2, 1.0f), GageMarkInput{});  // "0", "1", "2"
  EXPECT_NEAR(LabelSpacingLimit(mixed, 1, 0, 1000, 0.37), 1000 / 1.63, 1e-3);
  EXPECT_TRUE(std::isinf(LabelSpacingLimit(mixed, 10, 0, 1000, 0.37)));
}

// Labels wider than the room left of the ticks shrink to it. A label that
// would lie on the baseline's notes moves up clear of them as long as its
// line still holds its tick's level; one whose tick stands lower is left
// out, and the question before printing names it.
TEST(PrintedGageFit, LabelsShrinkToTheRoomMoveClearOfTheNotesOrAreLeftOut) {
  WallGagePrintInput in = Input(6);
  const PrintedWallGage wide =
      BuildPrintedWallGage(gagetest::Rows({{0.0f, 0}, {0.1f, 0}, {0.2f, 0}}), in, kWidth, kHeight, ModelMeasure());
  ASSERT_FALSE(wide.Tiled);
  const double room = 172 - wide.Drawing.LongTickLength - 5 - (3 + kLabelFrameClearance);
  const double labelWidth = ModelMeasure().TextWidth("0.100000", "", wide.Drawing.GageLabelFontSize);
  EXPECT_LE(labelWidth, room + 1e-9);
  EXPECT_GE(labelWidth, 0.98 * room);
  EXPECT_TRUE(PageFaults(wide, kWidth, kHeight, ModelMeasure()).empty());
  EXPECT_EQ(GageFitQuestion(wide), "");

  // One labelled mark 20 mm above the zero line: its label, 41 mm high
  // across the baseline's sentence, moves up until it clears the sentence's
  // top (12 + 2.5 + 3.25 mm) by 0.5 mm.
  in = Input(2);
  in.TicksPerLabel = 2;
  in.FirstLabelTick = 1;
  const PrintedWallGage moved =
      BuildPrintedWallGage(gagetest::Rows({{0.0f, 0}, {0.02f, 0}, {0.2f, 0}}), in, kWidth, kHeight, ModelMeasure());
  const double h = 1.15 * moved.Drawing.GageLabelFontSize * kMmPerPoint;
  const double sentenceTop = 12 + 2.5 + 1.15 * 8 * kMmPerPoint;
  const GageText* label = nullptr;
  for (const GageText& t : moved.Pages.at(0).Texts)
    if (t.Text == "0.02") label = &t;
  ASSERT_NE(label, nullptr);
  EXPECT_GE(label->Top - h, sentenceTop + 0.5 - 1e-9);
  EXPECT_LE(label->Top - h, sentenceTop + 0.5 + 0.1 + 1e-9);
  EXPECT_LE(label->Top - h, 32);
  EXPECT_TRUE(PageFaults(moved, kWidth, kHeight, ModelMeasure()).empty());

  // 3 mm above the zero line no label line can hold its level above the notes.
  in = Input(6);
  in.TicksPerLabel = 2;
  in.FirstLabelTick = 1;
  const PrintedWallGage low = BuildPrintedWallGage(gagetest::Rows({{0.0f, 0}, {0.003f, 0}, {0.1f, 0}, {0.2f, 0}}),
                                                   in, kWidth, kHeight, ModelMeasure());
  EXPECT_EQ(low.LeftOutLabels, std::vector<int>{2});
  EXPECT_TRUE(PageFaults(low, kWidth, kHeight, ModelMeasure()).empty());
  const std::string question = GageFitQuestion(low);
  EXPECT_NE(question.find("\n\nthe label 0.003000 (the ticks are printed)\n\n"), std::string::npos) << question;
  EXPECT_NE(question.find("Do you want to print the gage anyway?"), std::string::npos);
}

// A gage that fits the page by its top mark but not with the unit and the
// notes above it is tiled, so nothing stands above the printable top.
TEST(PrintedGageFit, TheHeadingOfAOnePageGageStaysOnThePage) {
  WallGagePrintInput in = Input();
  in.TicksPerLabel = 10;
  // With the top at 0.22 m the notes end 4 mm below the printable top; at
  // 0.23 m, where the top mark alone would still fit, they would pass it by 6 mm.
  for (float top : {0.17f, 0.20f, 0.22f, 0.23f, 0.25f}) {
    SCOPED_TRACE(top);
    const RatingRowList rows = gagetest::HeadRows(10, top / 10);
    const PrintedWallGage g = BuildPrintedWallGage(rows, in, kWidth, kHeight, ModelMeasure());
    EXPECT_TRUE(PageFaults(g, kWidth, kHeight, ModelMeasure()).empty());
    const bool hasUnit = std::any_of(g.Pages.back().Texts.begin(), g.Pages.back().Texts.end(),
                                     [](const GageText& t) { return t.Text == "m"; });
    EXPECT_TRUE(hasUnit);
    EXPECT_EQ(g.Tiled, top > 0.225f);
  }
}

// On a small box the fitted labels would be too small to read: none, the
// unit's included, is drawn below the least size the window asks for; each
// label still stands at its mark by the 0.45 rule at that size, and one that
// would then reach over the label below it is left out (its tick stays).
TEST(GagePreview, NoLabelIsSmallerThanTheLeastReadableSizeNorLiesOverAnother) {
  GagePreviewInput in = PreviewInput();
  in.Marks.Gage = 1;  // discharge labels, crowded towards the top
  in.BoxWidth = 60;
  in.BoxHeight = 120;
  const RatingRowList rows = DischargeLikeRows();
  const GagePreview fitted = BuildGagePreview(rows, in, ModelMeasure());
  const double least = 3 * fitted.FontPoints;  // more than the spacing of the upper marks allows
  in.LeastLabelPoints = least;
  const GagePreview p = BuildGagePreview(rows, in, ModelMeasure());
  EXPECT_DOUBLE_EQ(p.FontPoints, least);
  EXPECT_EQ(p.Page.Boxes.size(), fitted.Page.Boxes.size());  // every tick
  const double metresPerPixel = (p.ViewTop - p.ViewBottom) / p.Height;
  std::vector<std::pair<double, double>> spans;
  for (const GageText& t : p.Page.Texts) {
    EXPECT_GE(t.Points, least) << t.Text;
    if (t.Text == in.UnitAbbrev) continue;
    // The label's top 0.45 of its height above its mark.
    const double h = ModelMeasure().TextHeight(t.Text, t.Font, t.Points) * metresPerPixel;
    bool atAMark = false;
    for (const GageBox& b : p.Page.Boxes) atAMark |= std::fabs(b.Y + b.Height / 2 + 0.45 * h - t.Top) < 1e-9;
    EXPECT_TRUE(atAMark) << t.Text;
    spans.emplace_back(t.Top - h, t.Top);
  }
  ASSERT_GT(spans.size(), 2u);
  EXPECT_LT(spans.size(), fitted.Page.Texts.size() - 1);  // crowded labels left out
  std::sort(spans.begin(), spans.end());
  for (std::size_t i = 1; i < spans.size(); ++i) EXPECT_LE(spans[i - 1].second, spans[i].first + 1e-9) << i;
}

// On screen as on paper: the preview's labels of the fixed-discharge gage are
// no higher than the least spacing of their marks and stand in the room left
// of the ticks, so none lies over another.
TEST(GagePreview, LabelsAreNoHigherThanTheirSpacingAllows) {
  GagePreviewInput in = PreviewInput();
  in.Marks.Gage = 1;
  in.TextSizeFactor = 200;  // a large calibration would make them overlap
  const GagePreview p = BuildGagePreview(DischargeLikeRows(), in, ModelMeasure());
  const double metresPerPixel = (p.ViewTop - p.ViewBottom) / p.Height;
  const double mmPerPixel = p.ViewWidth / p.Width;
  std::vector<std::pair<double, double>> spans;
  for (const GageText& t : p.Page.Texts) {
    if (t.Points != p.FontPoints) continue;  // the unit
    const double h = ModelMeasure().TextHeight(t.Text, t.Font, t.Points) * metresPerPixel;
    spans.emplace_back(t.Top - h, t.Top);
    EXPECT_GE(t.X, kLabelFrameClearance - 1e-9) << t.Text;
    EXPECT_LE(t.X + ModelMeasure().TextWidth(t.Text, t.Font, t.Points) * mmPerPixel,
              p.ViewWidth - p.Drawing.LongTickLength - 10 + 1e-9);
  }
  ASSERT_EQ(spans.size(), 11u);
  std::sort(spans.begin(), spans.end());
  for (std::size_t i = 1; i < spans.size(); ++i) EXPECT_LE(spans[i - 1].second, spans[i].first + 1e-9) << i;
  const double least = 0.06 * (std::pow(10, 0.625) - std::pow(9, 0.625));
  EXPECT_GE(spans.back().second - spans.back().first, 0.95 * least);
}
