/*
 * Builds the flume data report as one CR LF separated text: a header, the crest type, lining and
 * roughness, the bottom profile lengths, the vertical dimensions, and then the three cross-section
 * reports. A movable-crest flume shows its crest radius and operating water level in place of the
 * converging transition, the sill height and the diverging transition. Every length is a stored
 * metre value multiplied by the display length factor.
 */
#include "gages/FlumeDataReport.h"

#include "design/DesignReviewReport.h"
#include "hydraulics/EnergyLosses.h"
#include "model/GlobalTables.h"
#include "model/NumberFormat.h"
#include "model/Units.h"
#include "printing/ReportText.h"

namespace trovalin {
namespace {

constexpr const char* kCrLf = "\r\n";

// A stored length in display units with its abbreviation.
std::string Length(float metres) {
  // Formats to three decimals in display units; when the unit has no abbreviation the text ends in
  // a bare space.
  const DisplayUnits& u = Units();
  const GlobalTables& t = Tables();
  const std::string unit = t.LengthUnitAbbrevs.Contains(u.LengthUnit) ? t.LengthUnitAbbrevs[u.LengthUnit] : "";
  return FormatNumber(metres * u.LengthFactor, "######0.000") + " " + unit;
}

}  // namespace

// Stamps the report with the current time; the other overload takes a fixed time instead.
std::string BuildFlumeDataReport(const FlumeRecord& flume) { return BuildFlumeDataReport(flume, std::time(nullptr)); }

std::string BuildFlumeDataReport(const FlumeRecord& flume, std::time_t printedAt) {
  const GlobalTables& t = Tables();
  const bool movable = flume.CrestType == MovableCrest;
  // Example: sill height 0.2 with bed drop -0.3 sums to -0.1, so the diverging length gets an
  // asterisk and the footnote below.
  const bool belowTailwater = flume.SillHeight + flume.BedDrop <= 0;
  std::string r = BuildReportHeader(flume, "", printedAt) + kCrLf;
  r += std::string("                               FLUME DATA REPORT") + kCrLf;
  r += std::string(79, '-') + kCrLf;
  r += std::string("                             GENERAL DATA ON FLUME") + kCrLf;
  const std::string crest = t.CrestTypeNames.Contains(flume.CrestType) ? t.CrestTypeNames[flume.CrestType] : "";
  r += "Type of structure: " + crest + kCrLf;
  if (movable) r += "Movable crest radius: " + Length(flume.SillRadius) + kCrLf;
  r += "Type of lining: " + flume.LiningMaterial.Padded() + kCrLf;
  const std::string unit =
      t.LengthUnitAbbrevs.Contains(Units().LengthUnit) ? t.LengthUnitAbbrevs[Units().LengthUnit] : "";
  // Roughness repeats Length's unit lookup but keeps six decimals.
  r += "Roughness height of flume: " + FormatNumber(flume.RoughnessHeight * Units().LengthFactor, "######0.000000") +
       " " + unit + kCrLf + kCrLf;
  r += std::string("                              BOTTOM PROFILE DATA") + kCrLf;
  r += "Length per section:  Approach section, La = " + Length(flume.ApproachLength) + kCrLf;
  if (movable) {
    r += "                         Crest radius, R  = " + Length(flume.SillRadius) + kCrLf;
  } else {
    r += "                Converging transition, Lb = " + Length(flume.ConvergingLength) + kCrLf;
  }
  r += "                      Control section, L  = " + Length(flume.ControlLength) + kCrLf;
  if (!movable) {
    const float expansion = GetExpansionLength(flume);
    r += "                 Diverging transition, Ld = " + Length(expansion);
    if (belowTailwater) r += "*";
    // Only expansion style 2 with a positive length is marked truncated.
    if (flume.ExpansionStyle == 2 && expansion > 0) r += " (truncated)";
    r += kCrLf;
    if (belowTailwater) {
      r += std::string(kCrLf) + "*Note: Diverging transition length estimated based on required" + kCrLf +
           "       lateral expansion at invert of tailwater channel" + kCrLf;
    }
  }
  r += kCrLf;
  r += "Vertical dimensions: Upstream channel depth = " + Length(flume.ChannelDepth) + kCrLf;
  if (movable) {
    r += "                      Operating water level = " + Length(flume.OperatingDepth) + kCrLf;
  } else {
    r += "                         Height of sill, p1 = " + Length(flume.SillHeight) + kCrLf;
  }
  r += "                                   Bed drop = " + Length(flume.BedDrop) + kCrLf;
  if (!movable) {
    // The slope is printed only for styles 1 and 2 with a nonzero slope; when the sill is below
    // tailwater, the same number is labelled an expansion ratio.
    if ((flume.ExpansionStyle == 1 || flume.ExpansionStyle == 2) && flume.DivergingSlope != 0) {
      r += belowTailwater ? "       Diverging transition expansion ratio = " : "                 Diverging transition slope = ";
      r += FormatNumber(flume.DivergingSlope, "######0.000") + ":1";
    } else {
      // These two lines end without CR LF because each section below starts with two.
      r += "                       Diverging transition = Abrupt Expansion";
    }
  }
  // Each of the three sections follows a blank line, so the text ends without a final line break.
  for (int16_t i = 0; i < 3; ++i) {
    r += std::string(kCrLf) + kCrLf + BuildSectionDataReport(flume.Sections[static_cast<std::size_t>(i)], i);
  }
  return r;
}

}  // namespace trovalin
