#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "model/AppSettings.h"
#include "printing/PrinterFonts.h"
#include "support/ScriptedUserInterface.h"

using namespace trovalin;

namespace {

// A font size as the printer calls record it, "9.8", whatever the C library's locale.
std::string OneDecimal(double size) {
  char buf[32];
  const auto written = std::to_chars(buf, buf + sizeof buf, size, std::chars_format::fixed, 1);
  return std::string(buf, written.ptr);
}

// A page of a given printable size with a fixed-pitch font whose characters
// are 0.6 em wide, as the reports font is: a line of n characters at s points
// is n x 0.6 x s x 20 twips wide.
class ModelPrinter : public ReportPrinter {
 public:
  ModelPrinter(double portraitWidth, double portraitHeight) : w_(portraitWidth), h_(portraitHeight) {}

  bool IsLandscape() const override { return landscape_; }
  void SetLandscape(bool l) override {
    landscape_ = l;
    calls.push_back(l ? "landscape" : "portrait");
  }
  double ScaleLeft() const override { return left_; }
  void SetScaleLeft(double t) override { left_ = t; }
  double ScaleWidth() const override { return landscape_ ? h_ : w_; }
  double ScaleHeight() const override { return landscape_ ? w_ : h_; }
  double CurrentX() const override { return x_; }
  void SetCurrentX(double t) override { x_ = t; }
  double CurrentY() const override { return y_; }
  void SetCurrentY(double t) override { y_ = t; }
  double TextWidth(std::string_view text) const override { return text.size() * 0.6 * size_ * 20; }
  double TextHeight(std::string_view) const override { return size_ * 20 * 1.2; }
  std::string FontName() const override { return name_; }
  void SetFontName(std::string_view n) override {
    name_ = std::string(n);
    calls.push_back("name " + name_);
  }
  float FontSize() const override { return size_; }
  void SetFontSize(float s) override {
    size_ = s;
    calls.push_back("size " + OneDecimal(s));
  }
  std::vector<std::string> InstalledFontNames() const override { return {"Courier New", "Arial", "Times New Roman"}; }
  void Print(std::string_view t) override {
    calls.push_back("print '" + std::string(t) + "'");
    y_ += TextHeight(t);
    x_ = 0;
  }
  void PrintItem(std::string_view t) override {
    calls.push_back("item '" + std::string(t) + "'");
    x_ += TextWidth(t);
  }

  std::vector<std::string> calls;
  // The sizes tried while fitting, in order: each SetPrinterFont is a size,
  // a name and an empty item.
  std::vector<std::string> Sizes() const {
    std::vector<std::string> out;
    for (std::size_t i = 2; i < calls.size(); ++i) {
      if (calls[i] == "item ''" && calls[i - 2].rfind("size ", 0) == 0) out.push_back(calls[i - 2].substr(5));
    }
    return out;
  }

 private:
  double w_, h_;
  bool landscape_ = false;
  double left_ = 0, x_ = 0, y_ = 0;
  float size_ = 12;
  std::string name_ = "Arial";
};

// Letter paper with a quarter-inch border: 8 x 10.5 inches printable.
constexpr double kWidth = 8 * 1440.0, kHeight = 10.5 * 1440.0;
// From x = 0 (0.4 inch inside the edge at a 0.75 inch margin) to the right edge.
constexpr double kRoomPortrait = kWidth - 0.4 * 1440, kRoomLandscape = kHeight - 0.4 * 1440;

// The first size of 10, 9.8, 9.6 ... 5.8 at which n characters fit the room.
std::string ExpectedSize(int n, double room) {
  for (int i = 0; i <= 21; ++i) {
    const double s = 10 - 0.2 * i;
    if (n * 0.6 * s * 20 <= room + 1e-6 || i == 21) {
      return OneDecimal(s);
    }
  }
  return "";
}

class FitTest : public ::testing::Test {
 protected:
  void SetUp() override { Settings().ReportsFont = "Courier New"; }
};

TEST_F(FitTest, ALineThatFitsAtTenPointsKeepsTenWithoutAQuestion) {
  test::ScriptedUserInterface ui;
  ModelPrinter p(kWidth, kHeight);
  FitPrinterFontToLine(p, std::string(80, '-'), 0.75f, true);
  EXPECT_TRUE(ui.events.empty());
  EXPECT_FLOAT_EQ(p.FontSize(), 10.0f);
  EXPECT_EQ(p.FontName(), "Courier New");
  EXPECT_DOUBLE_EQ(p.ScaleLeft(), -0.4 * 1440);
  EXPECT_FALSE(p.IsLandscape());
}

TEST_F(FitTest, ShrinksByTwoTenthsToTheFirstSizeThatFits) {
  // Lengths whose fitting size lies between two steps, clear of float rounding.
  for (int n : {100, 130, 145, 150}) {
    test::ScriptedUserInterface ui;
    ModelPrinter p(kWidth, kHeight);
    FitPrinterFontToLine(p, std::string(static_cast<std::size_t>(n), '-'), 0.75f, false);
    const std::vector<std::string> sizes = p.Sizes();
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.front(), "10.0");
    EXPECT_EQ(sizes.back(), ExpectedSize(n, kRoomPortrait)) << n;
    EXPECT_TRUE(ui.events.empty()) << n;
  }
}

TEST_F(FitTest, TooWideForPortraitAsksAndTurnsToLandscapeOnYes) {
  // 160 characters do not fit 7.6 inches even at 5.8 points.
  const std::string line(160, '-');
  test::ScriptedUserInterface ui;
  ui.Answer(MessageAnswer::Yes);
  ModelPrinter p(kWidth, kHeight);
  FitPrinterFontToLine(p, line, 0.75f, true);
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0],
            "The printout will not fit on the page at a reasonable font size in portrait orientation.  "
            "Would you like to use landscape orientation?");
  EXPECT_EQ(ui.events[0].icon, MessageIcon::Question);
  EXPECT_EQ(ui.events[0].buttons, MessageButtons::YesNo);
  EXPECT_TRUE(p.IsLandscape());
  // Every size down to 5.8 in portrait, then again from 10 in landscape.
  const std::vector<std::string> sizes = p.Sizes();
  ASSERT_GE(sizes.size(), 23u);
  EXPECT_EQ(sizes[20], "6.0");
  EXPECT_EQ(sizes[21], "5.8");
  EXPECT_EQ(sizes[22], "10.0");
  EXPECT_EQ(sizes.back(), ExpectedSize(160, kRoomLandscape));
}

TEST_F(FitTest, NoKeepsTheSmallestSizeInPortrait) {
  test::ScriptedUserInterface ui;
  ui.Answer(MessageAnswer::No);
  ModelPrinter p(kWidth, kHeight);
  FitPrinterFontToLine(p, std::string(160, '-'), 0.75f, false);
  EXPECT_FALSE(p.IsLandscape());
  EXPECT_NEAR(p.FontSize(), 5.8, 1e-5);
  EXPECT_EQ(p.Sizes().size(), 22u);  // 10.0 down to 5.8
}

TEST_F(FitTest, ALineTooWideEvenInLandscapeIsPrintedAtTheSmallestSizeWithoutAQuestion) {
  test::ScriptedUserInterface ui;
  ModelPrinter p(kWidth, kHeight);
  p.SetLandscape(true);
  FitPrinterFontToLine(p, std::string(400, '-'), 0.75f, false);
  EXPECT_TRUE(ui.events.empty());
  EXPECT_TRUE(p.IsLandscape());
  EXPECT_NEAR(p.FontSize(), 5.8, 1e-5);
}

TEST_F(FitTest, AWiderMarginLeavesLessRoom) {
  // At a 1.35 inch margin x = 0 lies one inch inside the edge.
  test::ScriptedUserInterface ui;
  ModelPrinter p(kWidth, kHeight);
  FitPrinterFontToLine(p, std::string(110, '-'), 1.35f, false);
  EXPECT_NEAR(p.ScaleLeft(), -1440, 0.01);
  EXPECT_EQ(p.Sizes().back(), ExpectedSize(110, kWidth - 1440));
  EXPECT_EQ(p.Sizes().back(), "7.6");
}

TEST(PrinterFontServices, SetPrinterFontSetsBothTwiceAroundAnEmptyItem) {
  ModelPrinter p(kWidth, kHeight);
  SetPrinterFont(p, 9.5f, "Courier New");
  const std::vector<std::string> expected = {"size 9.5", "name Courier New", "item ''", "size 9.5",
                                             "name Courier New"};
  EXPECT_EQ(p.calls, expected);
}

TEST(PrinterFontServices, RefreshPrinterFontKeepsPositionAndFont) {
  ModelPrinter p(kWidth, kHeight);
  p.SetFontName("Courier New");
  p.SetCurrentX(123.4);
  p.SetCurrentY(567.6);
  p.calls.clear();
  RefreshPrinterFont(p);
  EXPECT_EQ(p.calls.front(), "name Arial");  // the first installed font of another name
  EXPECT_EQ(p.calls[1], "print ''");
  EXPECT_EQ(p.FontName(), "Courier New");
  EXPECT_DOUBLE_EQ(p.CurrentX(), 123);  // as whole twips
  EXPECT_DOUBLE_EQ(p.CurrentY(), 568);
}

// A line of n characters at s points is 12 n s twips wide on the model page,
// so the largest size that fits is room / (12 n), cut to tenths.
TEST(PrinterFontServices, AFixedWidthTextGetsTheLargestSizeAtWhichItsWidestLineFits) {
  const std::string wide(80, 'x');
  const struct {
    double width;       // printable width, twips
    double scaleLeft;   // x of the printable left edge
    std::string text;
    float largest;
    float expected;
  } cases[] = {
      {11520, 0, "short\r\n" + wide + "\r\nshort", 12, 12.0f},  // 80 columns at 12 pt fill 8 inches exactly
      {11520, 0, "short", 12, 12.0f},                             // never larger than asked
      {10800, 0, "a\r\n" + wide + "\nb\rc", 12, 11.2f},          // 11.25 pt would fit: 11.2
      {11520, -720, wide, 12, 11.2f},                               // lines start half an inch in
      {11520, 0, std::string(2000, 'x'), 12, 1.0f},                 // at worst 1 point
  };
  for (const auto& c : cases) {
    ModelPrinter p(c.width, 15000);
    p.SetScaleLeft(c.scaleLeft);
    FitPrinterFontToText(p, c.text, c.largest, "Courier New");
    EXPECT_FLOAT_EQ(p.FontSize(), c.expected) << c.width << " " << c.text.size();
    EXPECT_EQ(p.FontName(), "Courier New");
  }
}

}  // namespace
