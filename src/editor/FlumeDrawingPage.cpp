#include "editor/FlumeDrawingPage.h"

#include <exception>

#include "editor/EndViews.h"
#include "editor/ProfileLayout.h"
#include "editor/ProfileSketch.h"
#include "editor/SectionSketch.h"
#include "model/FixedText.h"
#include "printing/ReportText.h"

namespace trovalin {

FlumeDrawingLayout LayoutFlumeDrawingPage(double pageWidth, double pageHeight, double screenHeight) {
  FlumeDrawingLayout l;
  l.Width = pageWidth;
  l.Height = screenHeight > 0 && pageHeight > screenHeight ? screenHeight : pageHeight;
  // The sheet fills the page, so its inner width is the page's.
  const double s = l.Width;
  l.MarginLeft = 0.01 * s;
  l.MarginRight = 0.1 * s;
  l.MarginTop = 0.05 * s;
  l.Gap = 0.02 * s;
  l.RowHeight = (l.Height - 2 * (l.MarginTop + l.Gap)) / 3;
  const double a = l.MarginLeft, t = l.MarginTop, g = l.Gap, r = l.RowHeight;
  const double inner = l.Width - a - l.MarginRight;
  l.Profile = {a, t, inner, r};
  const double ws = (inner - 2 * g) / 3;
  const double row2 = t + r + g;
  for (int i = 0; i < 3; ++i) l.Channels[i] = {a + i * (ws + g), row2, ws, r};
  const double we = (inner - g) / 2;
  const double row3 = t + 2 * (r + g);
  l.Channels[3] = {l.Profile.Left, row3, we, r};
  l.Channels[4] = {l.Profile.Left + we + g, row3, we, r};
  return l;
}

FlumeDrawingTitles BuildFlumeDrawingTitles(const FlumeRecord& flume, const std::string& path, std::time_t now) {
  FlumeDrawingTitles titles;
  titles.Title = TrimBlanks(FitToWidth(flume.Description.Padded(), 60)) + " - Revision " +
                 std::to_string(flume.Revision);
  titles.FileName = TrimBlanks(path);
  titles.Date = FormatGeneralDate(now);
  return titles;
}

namespace {

constexpr const char* kTitles[6] = {"Approach Section", "Control Section", "Tailwater Section",
                                    "Upstream View",    "Downstream View", "Bottom Profile"};

// A failed drawing leaves its picture as far as it got; the sheet still shows the others.
template <class Draw>
void DrawQuietly(Draw&& draw) {
  try {
    draw();
  } catch (const std::exception&) {
  }
}

}  // namespace

void DrawFlumeDrawingPage(SketchWindow& window, const FlumeRecord& flume) {
  DrawQuietly([&] { DrawFlumeProfile(window, flume); });
  DrawQuietly([&] {
    float w = 0, h = 0;
    FitSectionPictures(flume, window.Scene(PicChannel0), 1.365f, 1.365f, w, h);
    for (int k = 0; k < 3; ++k) {
      DrawSectionView(flume.Sections[k], window, k, k, window.Scene(k), w, h, true, SketchMode::Dimensioned, flume);
    }
  });
  DrawQuietly([&] { DrawEndViews(window, flume); });
  SketchScene& profile = window.Scene(PicProfile);
  // The expansion choice is the dimensions window's control; the sheet has none.
  profile.SetVisible({Part::ExpStyleFrame, 0}, false);
  for (int i = 0; i < 3; ++i) {
    if (profile.Has({Part::RampStyleOption, i})) profile.SetVisible({Part::RampStyleOption, i}, false);
  }
  window.LetEventsRun();

  // Titles just inside the top edge of each picture, centred on the sketch's
  // centre line (the sections' x origin) or on the profile's width.
  for (int i = 0; i < 6; ++i) {
    SketchScene& sc = window.Scene(i == 5 ? static_cast<int>(PicProfile) : i);
    const PrimitiveKey key{Part::TitleLabel, i};
    PrimitiveStyle bold;
    bold.Bold = true;
    sc.SetStyle(key, bold);
    sc.SetCaption(key, kTitles[i]);
    DrawQuietly([&] {
      const float left = i == 5 ? (sc.Frame().Width - sc.Width(key)) / 2 + sc.Frame().Left : -sc.Width(key) / 2;
      sc.Move(key, left, sc.Frame().Top - 0.2f * sc.Height(key));
      sc.SetVisible(key, true);
    });
    // The texts stand clear of the title, too.
    DrawQuietly([&] {
      if (i == 5)
        PlaceProfileCaptionsClear(sc);
      else if (i < 3)
        KeepSectionTextsClear(sc, i, flume.Sections[i], GetSectionWallHeight(i, flume.Sections[i], window.Current()));
    });
  }
}

}  // namespace trovalin
