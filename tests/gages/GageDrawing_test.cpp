#include <gtest/gtest.h>

#include <algorithm>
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
  in.TicksPerLabel = 4;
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

  // Every mark at 12 + 1000 h above the printable bottom, ending at 172 mm;
  // the first is labelled, and its label "0.00" would reach below the
  // printable bottom, so it is left out with its tick.
  const std::vector<GageBox> ticks = Ticks(g.Pages[0], 172);
  ASSERT_EQ(ticks.size(), 20u);
  for (int i = 2; i <= 21; ++i) {
    const GageBox& t = ticks[static_cast<std::size_t>(i - 2)];
    EXPECT_NEAR(t.Y + t.Height / 2, 12 + 1000 * rows(i).HeadAtGage, 1e-4) << i;
    const GageTickKind kind = TickKindOf(i, 4, 0);
    const double length = kind == GageTickKind::Labelled ? 44.75 : kind == GageTickKind::Medium ? 35.8 : 26.85;
    const double thick = kind == GageTickKind::Labelled ? 3 : kind == GageTickKind::Medium ? 1.8 : 1.2;
    EXPECT_NEAR(t.Width, length, 1e-6) << i;
    EXPECT_NEAR(t.Height, thick, 1e-4) << i;
  }
  // The labels stand 5 mm left of the long ticks, their level through the digits.
  const GageText* label = nullptr;
  for (const GageText& t : g.Pages[0].Texts) {
    EXPECT_NE(t.Text, "0.00");
    if (t.Text == "0.04") label = &t;
  }
  ASSERT_NE(label, nullptr);
  const double h = 1.15 * d.GageLabelFontSize * kMmPerPoint;
  EXPECT_NEAR(label->Top, 52 + 0.37 * h, 1e-4);
  EXPECT_NEAR(label->X + ModelMeasure().TextWidth("0.04", "", d.GageLabelFontSize), 172 - 44.75 - 5, 1e-9);
}

TEST(PrintedGage, ALoneZeroSitsOnItsTickAndLabelsOffThePageAreLeftOut) {
  WallGagePrintInput in = Input(0);
  const RatingRowList rows = gagetest::HeadRows(2, 0.1f);  // labels "0", "0", "0"
  const PrintedWallGage g = BuildPrintedWallGage(rows, in, kWidth, kHeight, ModelMeasure());
  ASSERT_EQ(g.Pages.size(), 1u);
  const double h = 1.15 * g.Drawing.GageLabelFontSize * kMmPerPoint;
  std::vector<double> tops;
  for (const GageText& t : g.Pages[0].Texts) {
    if (t.Text == "0") tops.push_back(t.Top);
  }
  // Levels 12, 112 and 212 mm: each "0" has its bottom on its level.
  ASSERT_EQ(tops.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(tops[i], 12 + 100.0 * static_cast<double>(i) + h, 1e-4);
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
  // A page a little higher tiles: an advance of 100 - 70 = 30 mm makes 34 tiles of 1 m.
  EXPECT_EQ(BuildPrintedWallGage(gagetest::HeadRows(20, 0.05f), in, kWidth, 100, ModelMeasure()).Pages.size(), 34u);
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
