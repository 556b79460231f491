#include "editor/FlumeDrawingPage.h"

#include <gtest/gtest.h>

#include "editor/SketchFixtures.h"

using namespace trovalin;
using namespace trovalin::sketchtest;

namespace {

void ExpectRect(const SheetRect& r, double left, double top, double width, double height, const char* what) {
  EXPECT_NEAR(r.Left, left, 1e-6) << what;
  EXPECT_NEAR(r.Top, top, 1e-6) << what;
  EXPECT_NEAR(r.Width, width, 1e-6) << what;
  EXPECT_NEAR(r.Height, height, 1e-6) << what;
}

// A letter page, 8.5 x 11 inches = 12240 x 15840 twips, worked by hand:
// a = 122.4, b = 1224, t = 612, g = 244.8, R = (15840 - 1713.6) / 3 = 4708.8.
TEST(FlumeDrawingPage, LetterPageLayout) {
  const FlumeDrawingLayout l = LayoutFlumeDrawingPage(12240, 15840);
  EXPECT_NEAR(l.MarginLeft, 122.4, 1e-9);
  EXPECT_NEAR(l.MarginRight, 1224, 1e-9);
  EXPECT_NEAR(l.MarginTop, 612, 1e-9);
  EXPECT_NEAR(l.Gap, 244.8, 1e-9);
  EXPECT_NEAR(l.RowHeight, 4708.8, 1e-9);
  ExpectRect(l.Profile, 122.4, 612, 10893.6, 4708.8, "profile");
  // Row 2: Ws = (10893.6 - 489.6) / 3 = 3468 at top 612 + 4708.8 + 244.8.
  ExpectRect(l.Channels[0], 122.4, 5565.6, 3468, 4708.8, "approach");
  ExpectRect(l.Channels[1], 3835.2, 5565.6, 3468, 4708.8, "control");
  ExpectRect(l.Channels[2], 7548, 5565.6, 3468, 4708.8, "tailwater");
  // Row 3: We = (10893.6 - 244.8) / 2 = 5324.4 at top 612 + 2 (4953.6).
  ExpectRect(l.Channels[3], 122.4, 10519.2, 5324.4, 4708.8, "upstream view");
  ExpectRect(l.Channels[4], 5691.6, 10519.2, 5324.4, 4708.8, "downstream view");
  // The bottom margin equals the top one, and the right column ends at W - b.
  EXPECT_NEAR(l.Channels[4].Top + l.Channels[4].Height, 15840 - 612, 1e-6);
  EXPECT_NEAR(l.Channels[2].Left + l.Channels[2].Width, 12240 - 1224, 1e-6);
}

TEST(FlumeDrawingPage, LowScreenSqueezesTheRowsNotTheWidth) {
  const FlumeDrawingLayout l = LayoutFlumeDrawingPage(12240, 15840, 10800);
  EXPECT_EQ(l.Width, 12240);
  EXPECT_EQ(l.Height, 10800);
  EXPECT_NEAR(l.RowHeight, (10800 - 1713.6) / 3, 1e-9);
  EXPECT_NEAR(l.Profile.Width, 10893.6, 1e-9);
  // A screen taller than the page changes nothing.
  EXPECT_EQ(LayoutFlumeDrawingPage(12240, 15840, 20000).Height, 15840);
}

TEST(FlumeDrawingPage, TitleCutsTheDescriptionAtSixtyCharacters) {
  UseTables();
  FlumeRecord f = DefaultFlume();
  f.Revision = 7;
  f.Description = std::string(58, 'x') + "  tail that is cut off";
  const FlumeDrawingTitles t = BuildFlumeDrawingTitles(f, "  /home/eng/canal.flm ", 0);
  EXPECT_EQ(t.Title, std::string(58, 'x') + " - Revision 7");
  EXPECT_EQ(t.FileName, "/home/eng/canal.flm");
  EXPECT_FALSE(t.Date.empty());
  f.Description = "Short";
  EXPECT_EQ(BuildFlumeDrawingTitles(f, "", 0).Title, "Short - Revision 7");
}

TEST(FlumeDrawingPage, DrawsEveryPictureWithItsTitleInsideItsTop) {
  UseTables();
  FlumeRecord f = DefaultFlume();
  SketchSurfaceSizes surfaces;
  surfaces.SectionWidth = 231;
  surfaces.SectionHeight = 314;
  surfaces.EndWidth = 355;
  surfaces.EndHeight = 314;
  surfaces.ProfileWidth = 726;
  surfaces.ProfileHeight = 314;
  SketchWindow w = MakeFlumeDrawingSketch(&Measurer(), surfaces, Sizes());
  w.CurrentFlume = &f;
  DrawFlumeDrawingPage(w, f);

  static const char* kTitles[] = {"Approach Section", "Control Section", "Tailwater Section",
                                  "Upstream View",    "Downstream View", "Bottom Profile"};
  for (int i = 0; i < 6; ++i) {
    const SketchScene& sc = w.Scene(i == 5 ? static_cast<int>(PicProfile) : i);
    const PrimitiveKey key{Part::TitleLabel, i};
    const Primitive& p = sc.Get(key);
    EXPECT_TRUE(p.Visible) << kTitles[i];
    EXPECT_EQ(p.Caption, kTitles[i]);
    // 0.2 of a line below the top edge, in surface units (y down); centred.
    EXPECT_NEAR(p.Top, 0.2f * p.Height, 0.05f) << kTitles[i];
    EXPECT_NEAR(p.Left + p.Width / 2, sc.SurfaceWidth() / 2, 0.5f) << kTitles[i];
  }
  EXPECT_FALSE(w.Scene(PicProfile).Visible({Part::ExpStyleFrame, 0}));
  // The sections are dimensioned, the end views are not.
  auto dimensionTextsShown = [&](int scene, int block) {
    int shown = 0;
    for (int i = 0; i < 8; ++i) {
      const PrimitiveKey key{Part::SecDimTxt, 8 * block + i};
      if (w.Scene(scene).Has(key) && w.Scene(scene).Visible(key)) ++shown;
    }
    return shown;
  };
  EXPECT_GT(dimensionTextsShown(PicChannel1, 1), 0);
  EXPECT_EQ(dimensionTextsShown(PicChannel3, 3), 0);
  for (int i = 0; i < kSceneCount; ++i) ExpectAllFinite(w.Scene(i), kTitles[i]);

  // The channel depth's unit stands on the value's line, a blank apart, and
  // every value hides the water line it stands on as the window's box does.
  const SketchScene& profile = w.Scene(PicProfile);
  const Primitive& depth = profile.Get({Part::BPTxt, 0});
  const Primitive& unit = profile.Get({Part::UnitsAbbrevLabel, 0});
  EXPECT_EQ(unit.Caption, "m");
  EXPECT_NEAR(unit.Top, depth.Top, 1e-3);
  EXPECT_GE(unit.Left - (depth.Left + depth.Width), 0.2f * depth.Height);
  for (int i = 0; i <= 8; ++i) EXPECT_TRUE(profile.Get({Part::BPTxt, i}).Style.Opaque) << i;
}

}  // namespace
