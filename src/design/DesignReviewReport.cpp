/*
 * Builds the text of the full flume design review and of one cross-section's data block.
 * BuildReport evaluates the flume once with EvaluateDesign. It then wraps the flume, the result,
 * the output string and two flags in a ReportParts. The Write* helpers append their blocks to that
 * one string in a fixed order: summary, requirements, warnings, control section, design criteria
 * with tailwater data, totalized uncertainty and construction notes. The totalized block may
 * change the caller's flume, so it has to run on the same FlumeRecord the report describes; the
 * public entry turns any std::exception into the failure text.
 */
#include "design/DesignReviewReport.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>

#include "design/DesignEvaluation.h"
#include "design/DesignReview.h"
#include "hydraulics/Geometry.h"
#include "platform/CheckedMath.h"
#include "platform/Cp1252.h"
#include "model/GlobalTables.h"
#include "model/NumberFormat.h"
#include "model/Units.h"
#include "printing/ReportText.h"

namespace trovalin {
namespace {

// Rule printed under every heading; 80 characters matches the width of the longest note lines.
const std::string kDashes(80, '-');

std::string Sep() { return std::string(1, Tables().DecimalSeparator); }

// Upper-cases ASCII letters only; any other byte, including those of UTF-8 sequences, is copied
// unchanged.
std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// An index the table does not contain gives an empty name, so a bad code prints a blank after its
// label instead of failing.
template <typename Table>
std::string NameOr(const Table& table, int index) {
  return table.Contains(index) ? table[index] : std::string();
}

// A time-unit code as stored; one outside the table counts as seconds.
int TimeUnitOf(int16_t code) { return Tables().TimeUnitSeconds.Contains(code) ? code : 0; }

// A plain number in its shortest general form, at most seven significant
// digits, with the program's separator.
std::string GeneralNumber(float v) {
  // Any dot becomes the tables' separator and any lower-case exponent marker becomes 'E', so
  // GeneralNumber matches the rest of the report's numbers.
  std::string s = FormatSignificantDigits(v, 7);
  for (char& c : s) {
    if (c == '.') c = Tables().DecimalSeparator;
    if (c == 'e') c = 'E';
  }
  return s;
}

// The number of readings over the totalizing period, to the nearest whole
// number (halves to even), in 32 bits and at least one: one reading a second
// over a day is 86 400 readings, and a period shorter than half an interval
// still holds the one reading that was made.
int32_t ReadingCount(const FlumeRecord& flume) {
  // Both times are turned into seconds through the time-unit table before dividing, so the units
  // of duration and interval may differ.
  const auto& seconds = Tables().TimeUnitSeconds;
  const double duration = static_cast<double>(flume.TotalizingDuration) * seconds[TimeUnitOf(flume.TotalizingDurationUnit)];
  const double interval = static_cast<double>(flume.TotalizingInterval) * seconds[TimeUnitOf(flume.TotalizingIntervalUnit)];
  // Worked case: a duration of 2 with a unit factor of 3600 and an interval of 15 with a factor of
  // 60 give 7200 / 900 = 8 readings.
  const double ratio = checked::Div(duration, interval);
  // The caller's rounding mode is saved and put back, so nearbyint rounds halves to even here
  // without changing rounding for the rest of the program.
  const int saved = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const double n = std::nearbyint(ratio);
  std::fesetround(saved);
  // Written as !(n >= 1) so that a NaN ratio also falls to one reading, not only zero or negative
  // counts.
  if (!(n >= 1)) return 1;
  // Clamped before the cast, because converting a double above the int32 range to int32_t is
  // undefined.
  if (n > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(n);
}

// sqrt(xc² + head²/n), where head = 100·dh·u/h is the head-measurement part in percent and
// averaging over n readings shrinks it by √n. With xc = 2, dh = 0.003, u = 1.5, h = 0.3 and n = 9:
// head = 1.5, and √(4 + 0.25) ≈ 2.06 %.
float TotalizedUncertainty(float xc, float dh, float u, float h, int32_t n) {
  const double head = checked::Div(100.0 * dh * u, h);
  return checked::ToSingle(checked::Sqrt(static_cast<double>(xc) * xc + head * head / n));
}

// Lx and Sz of the section block.
std::string SectionLength(float metres) {
  // The stored value is multiplied by the display unit factor, printed with three decimals and
  // followed by the unit abbreviation.
  return FormatNumber(metres * Units().LengthFactor, "########0.000") + " " + LengthAbbrevText();
}
// A slope value is printed with two decimals and followed by ":1".
std::string SlopeText(float z) { return FormatNumber(z, "####0.00") + ":1"; }

// Widths count characters, not the bytes of their UTF-8.
std::string PadRight(std::string s, std::size_t width) {
  // Padding counts characters, so a ± or other multibyte character takes one column, as on screen.
  const std::size_t length = Utf8Length(s);
  if (length < width) s.append(width - length, ' ');
  return s;
}

// State that every block writer shares. It holds references to the flume, the evaluation result
// and the one output string. The result is a local of BuildReport and has to outlive this object.
struct ReportParts {
  const FlumeRecord& flume;
  const DesignEvaluationResult& r;
  std::string& out;
  // True unless the crest is movable; it chooses which set of improvement advice is printed.
  bool stationary;
  // True only when the verdict is MayBeImproved; most improvement lines are printed only then.
  bool mayImprove;
  std::string sep;

  void Add(std::string_view s) { out += s; }
  void AddLine(std::string_view s) {
    out += s;
    out += kCrLf;
  }
  // Criteria holds one character per criterion at position (enum value − 1), with '+' meaning
  // passed, so DesignCriterion values start at 1.
  bool Pass(DesignCriterion c) const { return r.Criteria[static_cast<std::size_t>(c) - 1] == '+'; }
  std::string Marker(DesignCriterion c) const { return CriterionMarker(Pass(c)); }
};

// Writes one block per design requirement: a pass/fail marker line with the value and its limit,
// then advice when the limit is missed. The advice text depends on crest type and, except for
// Froude and the accuracy failures, on mayImprove.
void WriteRequirements(ReportParts& p) {
  const DesignEvaluation& e = p.r.Evaluation;
  const FlumeRecord& f = p.flume;

  p.AddLine("             EVALUATION OF FLUME DESIGN FOR EACH DESIGN REQUIREMENT");
  p.Add(kDashes);

  p.Add(kCrLf);
  p.AddLine(p.Marker(DesignCriterion::FroudeAtQmax) + "Froude number at Qmax = " + FormatNumber(e.FroudeQmax, "#####0.000") +
            "             Maximum allowed = 0" + p.sep + "500");
  // The Froude advice is printed whenever the limit is exceeded, whatever the verdict or crest
  // type.
  if (e.FroudeQmax > 0.5f) {
    p.AddLine("   Improve by: Reducing freeboard requirement");
    p.AddLine("  Alternately: Widen or deepen upstream channel");
  }

  p.Add(kCrLf);
  p.AddLine(p.Marker(DesignCriterion::FreeboardAtQmax) + "    Freeboard at Qmax = " + LengthText(e.ActualFreeboard) +
            "   " + "       Minimum allowed = " + LengthText(e.MinimumFreeboard));
  if (p.mayImprove && e.MinimumFreeboard > e.ActualFreeboard) {
    if (p.stationary) {
      p.AddLine("   Improve by: Reduce contraction at Qmax (lower crest and/or widen control section)");
      p.AddLine("  Alternately: Reduce freeboard and/or deepen channel");
    } else {
      p.AddLine("   Improve by: Freeboard requirement must be reduced");
      // This line is added only for criterion 2, the percentage-of-head freeboard that
      // WriteDesignCriteria prints in its else branch.
      if (f.FreeboardCriterion == 2) p.AddLine("           or: Both flume and approach channel must be widened");
    }
  }

  // Both tailwater checks are described as data, so one loop writes Qmax and then Qmin with the
  // same layout.
  struct TailwaterBlock {
    DesignCriterion criterion;
    const char* at;
    float tailwater;
    float allowed;
    const char* stationaryLine;
  };
  const TailwaterBlock tailwaterBlocks[] = {
      {DesignCriterion::TailwaterAtQmax, "Qmax", e.TailwaterQmax, e.AllowedTailwaterQmax,
       "   Improve by: Increase contraction at Qmax (raise crest and/or reduce width of control section)"},
      {DesignCriterion::TailwaterAtQmin, "Qmin", e.TailwaterQmin, e.AllowedTailwaterQmin,
       "   Improve by: Increase contraction at Qmin (raise crest and/or reduce width of crest)"},
  };
  for (const TailwaterBlock& b : tailwaterBlocks) {
    p.Add(kCrLf);
    p.AddLine(p.Marker(b.criterion) + "    Tailwater at " + b.at + " = " + LengthText(b.tailwater) + "   " +
              "       Maximum allowed = " + LengthText(b.allowed));
    // Protection is allowed minus actual tailwater: 0.40 allowed and 0.32 actual give 0.08. It
    // turns negative when the tailwater is above the limit.
    p.AddLine(std::string(36, ' ') + "Submergence Protection at " + b.at + " = " + LengthText(b.allowed - b.tailwater));
    if (p.mayImprove && b.tailwater > b.allowed) {
      if (p.stationary) {
        p.AddLine(b.stationaryLine);
        p.AddLine("  Alternately: Add downstream ramp, if applicable");
      } else {
        p.AddLine("   Improve by: Both flume and approach channel must be widened");
      }
    }
  }

  struct AccuracyBlock {
    DesignCriterion criterion;
    const char* at;
    float head;
    float minHead;
    float uncertainty;
    float allowable;
    float Q;
    bool isQmin;
  };
  const AccuracyBlock accuracyBlocks[] = {
      {DesignCriterion::AccuracyAtQmax, "Qmax", e.HeadQmax, e.MinHeadQmax, e.UncertaintyQmax,
       f.AllowableUncertaintyAtQmax, f.Qmax, false},
      {DesignCriterion::AccuracyAtQmin, "Qmin", e.HeadQmin, e.MinHeadQmin, e.UncertaintyQmin,
       f.AllowableUncertaintyAtQmin, f.Qmin, true},
  };
  for (const AccuracyBlock& b : accuracyBlocks) {
    const std::string at = b.at;
    // When the allowable uncertainty does not exceed the fixed rating uncertainty (printed as 1.9
    // %), no head can meet it, so the minimum head is shown as infinite.
    const bool never = b.allowable <= kFixedRatingUncertainty;
    // Short-circuits, so the rating uncertainty is only computed when the limit is reachable at
    // all.
    const bool ratingTooUncertain = !never && ComputeRatingUncertainty(b.head, b.Q, f, 0) >= b.allowable;
    std::string headText;
    if (never) {
      headText = "  Minimum for accuracy = INFINITE.  Allowable uncertainty must exceed 1" + p.sep + "9 percent.";
    } else if (ratingTooUncertain) {
      headText = "  Minimum for accuracy = INFINITE";
    } else {
      headText = "  Minimum for accuracy = " + LengthText(b.minHead);
    }
    p.Add(kCrLf);
    p.AddLine(p.Marker(b.criterion) + "         Head at " + at + " = " + LengthText(b.head) + "   " + headText);
    // The uncertainty line ends without a line break; the line ends below decide whether an empty
    // line follows it.
    p.Add("                Expected discharge measurement uncertainty at " + at + " = \u00B1" + PercentText(b.uncertainty));
    // At Qmax the block ends with its line; at Qmin an empty line follows
    // unless the rating itself is too uncertain.
    if (b.isQmin && !ratingTooUncertain) p.Add(kCrLf);
    p.Add(kCrLf);
    // The never and too-uncertain messages are printed even when the verdict does not allow
    // improvement.
    if (never) {
      p.AddLine("   ALLOWABLE UNCERTAINTY OF 1" + p.sep + "9% OR LESS CAN NEVER BE ACHIEVED");
      p.AddLine("   Improve by: You must increase allowable uncertainty at " + at);
    } else if (ratingTooUncertain) {
      p.AddLine("   FLUME RATING TABLE UNCERTAINTY EXCEEDS ALLOWABLE UNCERTAINTY");
      p.AddLine("   Improve by: Increase allowable uncertainty at " + at);
      p.AddLine(b.isQmin ? "           or: Reduce control section length" : "           or: Increase control section length");
    } else if (p.mayImprove && b.minHead > b.head) {
      if (!p.stationary) {
        p.AddLine("   Improve by: Control section needs to be narrowed");
        p.AddLine("           or: Allowable uncertainty must be relaxed");
        p.AddLine("           or: Better head detection method must be used");
      } else if (!b.isQmin) {
        p.AddLine("   Improve by: Increase contraction at Qmax (narrow top of control section)");
        p.AddLine("           or: Improve the method of upstream head measurement");
        p.AddLine("           or: Increase allowable uncertainty at Qmax");
      } else {
        p.AddLine("   Improve by: Increase contraction at Qmin (reduce base-width of control section)");
        p.AddLine("  Alternately: Increase allowable uncertainty at Qmin");
      }
    }
  }
}

// Prints the tailwater input that matches TailwaterMethod. Method 0 gives Manning's n and the
// gradient. Methods 1, 2 and 3 give one, two or three fixed points from point slots 0, 1–2 and
// 3–5. Method 4 gives the filled rows of the table. Any other method prints nothing.
void WriteTailwaterData(ReportParts& p) {
  const FlumeRecord& f = p.flume;
  const std::string five(5, ' ');
  auto pointLine = [&](const std::string& q, float level) {
    p.AddLine(five + "Q = " + q + "  --->  y2 = " + LengthText(level));
  };
  // Discharge texts of a group of points padded to the longest, so the arrows line up.
  auto pointGroup = [&](int from, int to) {
    std::size_t width = 0;
    // A first pass finds the widest discharge text in the group; the second pass pads each text to
    // that width.
    for (int i = from; i <= to; ++i) width = std::max(width, Utf8Length(DischargeText(f.TailwaterPointFlows[i])));
    for (int i = from; i <= to; ++i) pointLine(PadRight(DischargeText(f.TailwaterPointFlows[i]), width), f.TailwaterPointLevels[i]);
  };
  switch (f.TailwaterMethod) {
    case 0:
      p.AddLine(five + "Manning's n = " + FormatNumber(f.ManningN, "#####0.0000"));
      p.AddLine(five + "Hydraulic gradient = " + FormatNumber(f.BedSlope, "#####0.000000 ") + LengthAbbrevText() + "/" +
                LengthAbbrevText());
      break;
    case 1:
      pointGroup(0, 0);
      break;
    case 2:
      pointGroup(1, 2);
      break;
    case 3:
      pointGroup(3, 5);
      break;
    case 4:
      // Table rows are read from 1 to 20; a row is skipped if either its level or its discharge is
      // marked blank.
      for (int i = 1; i <= 20; ++i) {
        const TailwaterTableRow& row = f.TailwaterTable[i];
        if (row.LevelBlank == 0 && row.DischargeBlank == 0) pointLine(DischargeText(row.Discharge), row.TailwaterLevel);
      }
      break;
    default:
      break;
  }
}

// Appends the criteria heading, structure type, freeboard and accuracy limits, head detection, the
// design discharges and the tailwater data.
void WriteDesignCriteria(ReportParts& p) {
  const FlumeRecord& f = p.flume;
  const GlobalTables& t = Tables();
  p.Add(kCrLf);
  p.AddLine("                                DESIGN CRITERIA");
  p.AddLine(kDashes);
  p.AddLine("Structure Type:  " + NameOr(t.CrestTypeNames, f.CrestType));
  // The operating depth is printed only for a movable crest.
  if (!p.stationary) p.AddLine("Depth of water above bottom of upstream channel = " + LengthText(f.OperatingDepth));
  std::string freeboard = "Freeboard design criterion:  Freeboard >= ";
  // Criterion 1 is an absolute distance taken from slot 1. Any other value prints slot 2 as a
  // percentage of head.
  if (f.FreeboardCriterion == 1) {
    freeboard += LengthText(f.RequiredFreeboard[1]);
  } else {
    freeboard += FormatNumberTrimmed(f.RequiredFreeboard[2], "#####0.000") + "% of upstream sill-referenced head";
  }
  p.AddLine(freeboard);
  p.AddLine("Allowable discharge measurement errors for a single measurement:");
  p.AddLine("     At minimum discharge: \u00B1" + FormatNumberTrimmed(f.AllowableUncertaintyAtQmin, "#####0.00") + "%");
  p.AddLine("     At maximum discharge: \u00B1" + FormatNumberTrimmed(f.AllowableUncertaintyAtQmax, "#####0.00") + "%");
  p.AddLine("Head detection method: " + f.HeadMeasurementMethod.Padded());
  p.AddLine("     Expected measurement uncertainty = \u00B1" +
            FormatNumberTrimmed(f.HeadUncertainty * Units().LengthFactor, "#####0.000000 ") + LengthAbbrevText());
  p.AddLine("Design discharges and associated tailwater levels:");

  // The values of the two lines end in the same column.
  auto shorterBy = [](float small, float large, float factor) {
    const std::size_t a = Utf8Length(FormatNumber(small * factor, "#####0.000 "));
    const std::size_t b = Utf8Length(FormatNumber(large * factor, "#####0.000 "));
    return std::string(a < b ? b - a : 0, ' ');
  };
  p.AddLine("     Minimum discharge = " + shorterBy(f.Qmin, f.Qmax, Units().DischargeFactor) + DischargeText(f.Qmin) +
            "     Minimum tailwater depth = " + shorterBy(f.TailwaterAtQmin, f.TailwaterAtQmax, Units().LengthFactor) +
            LengthText(f.TailwaterAtQmin));
  p.AddLine("     Maximum discharge = " + DischargeText(f.Qmax) + "     Maximum tailwater depth = " +
            LengthText(f.TailwaterAtQmax));
  // The bed-drop line is printed only for a positive drop.
  if (f.BedDrop > 0) p.AddLine("  Bed drop at structure site = " + LengthText(f.BedDrop));
  p.AddLine("Tailwater calculation method:  " + NameOr(t.TailwaterMethodNames, f.TailwaterMethod));
  WriteTailwaterData(p);
}

// Estimates the uncertainty of a flow totalized over the period from the two single-reading
// uncertainties. This needs a nonzero interval, so it may write into the flume.
void WriteTotalizedUncertainty(ReportParts& p, FlumeRecord& flume) {
  const GlobalTables& t = Tables();
  // A zero interval becomes 1 with unit code 0 before the readings are counted, which gives the
  // division a nonzero divisor. The change stays in the caller's flume, so the printed text and
  // the record agree.
  if (flume.TotalizingInterval == 0) {
    flume.TotalizingInterval = 1;
    flume.TotalizingIntervalUnit = 0;
  }
  const FlumeRecord& f = flume;
  const DesignEvaluation& e = p.r.Evaluation;
  const int32_t n = ReadingCount(f);
  const float xcMin = ComputeRatingUncertainty(e.HeadQmin, f.Qmin, f, 0);
  const float xcMax = ComputeRatingUncertainty(e.HeadQmax, f.Qmax, f, 0);
  const float xMin = TotalizedUncertainty(xcMin, f.HeadUncertainty, e.ExponentQmin, e.HeadQmin, n);
  const float xMax = TotalizedUncertainty(xcMax, f.HeadUncertainty, e.ExponentQmax, e.HeadQmax, n);
  // The average is weighted by discharge: 4 % at Qmin = 0.1 and 2 % at Qmax = 0.9 give (0.4 + 1.8)
  // / 1.0 = 2.2 %.
  const float x = checked::ToSingle(checked::Div(static_cast<double>(xMin) * f.Qmin + static_cast<double>(xMax) * f.Qmax,
                                                 static_cast<double>(f.Qmin) + f.Qmax));

  const int intervalUnit = TimeUnitOf(f.TotalizingIntervalUnit);
  const int durationUnit = TimeUnitOf(f.TotalizingDurationUnit);
  p.Add(kCrLf);
  p.AddLine("              ESTIMATED UNCERTAINTY OF TOTALIZED OR AVERAGED FLOW");
  p.AddLine(kDashes);
  // The unit name takes a plural "s" unless the value is exactly 1.
  p.AddLine("With measurements made every " + GeneralNumber(f.TotalizingInterval) + " " + t.TimeUnitNames[intervalUnit] +
            (f.TotalizingInterval != 1 ? "s" : "") + ", for a duration of " + GeneralNumber(f.TotalizingDuration) + " " +
            t.TimeUnitNames[durationUnit] + (f.TotalizingDuration != 1 ? "s" : "") + ",");
  p.AddLine("the estimated uncertainty of totalized or averaged flow is \u00B1" + FormatNumber(x, "#####0.0") + "%");
  p.Add(kCrLf);
  for (const char* line : {"NOTE: The uncertainty given above is ONLY an estimate.  It is most useful for",
                           "making a comparative evaluation of competing design alternatives.  The estimate",
                           "assumes that there is a relatively uniform distribution of flows between Qmin",
                           "and Qmax during the averaging period.  If the distribution of flows is not",
                           "relatively uniform, the uncertainty associated with one or a few large flows",
                           "will dominate, negating most of the uncertainty improvement normally obtained",
                           "through averaging and totalizing."})
    p.AddLine(line);
}

// The last line is added without CR LF, so the whole report ends without a line break.
void WriteConstructionNotes(ReportParts& p) {
  const DesignEvaluation& e = p.r.Evaluation;
  p.Add(kCrLf);
  p.AddLine("                   CONSTRUCTION NOTES AND OTHER SUGGESTIONS");
  p.AddLine(kDashes);
  p.AddLine("STAFF GAGE OR WATER LEVEL SENSOR LOCATION:  To obtain accurate measurements of");
  p.AddLine("the upstream head, any transition from the upstream canal into the 'approach");
  p.AddLine("section' (the section containing the staff gage or other water level sensor)");
  // The distance quoted for the transition is the head at Qmax.
  p.AddLine("should be completed at least a distance of " + LengthText(e.HeadQmax) + " upstream from the staff");
  p.AddLine("gage or water level sensor.");
  p.Add(kCrLf);
  p.AddLine("CONVERGING TRANSITION:  The most important aspect of construction of the");
  p.AddLine("converging transition is to ensure that the flow transition into the control");
  p.AddLine("section takes place gradually, with no offsets or sudden changes in cross");
  p.AddLine("section within the transition.  The floor ramp and side wall transitions");
  p.AddLine("do not need to be constructed exactly as shown on the drawings, but the");
  p.AddLine("total distance from the gage location to the upstream end of the control");
  p.AddLine("section (throat) should be accurately represented in Trovalin. In some cases");
  p.AddLine("it may be advantageous to construct the floor ramp and sidewall transitions");
  p.AddLine("over different total lengths.  Just be sure to keep the sidewall transition");
  p.AddLine("angle and floor ramp slope each in the range of 2.5:1 to 4.5:1, and enter");
  p.AddLine("the length of the longer transition into Trovalin as the converging");
  p.Add("transition length.");
}

std::string BuildReport(FlumeRecord& flume, const EngineContext& ctx, std::time_t printedAt) {
  const DesignEvaluationResult r = EvaluateDesign(flume, ctx, 0);
  std::string out;
  // The evaluation result is stored in r before p is built, because p keeps a reference to it.
  ReportParts p{flume, r, out, flume.CrestType != MovableCrest, VerdictOf(r.Criteria) == DesignVerdict::MayBeImproved,
                Sep()};

  p.Add(BuildReportHeader(flume, "", printedAt));
  p.Add(std::string(kCrLf) + kCrLf);
  p.AddLine("                       SUMMARY EVALUATION OF FLUME DESIGN");
  p.AddLine(kDashes);
  p.AddLine(VerdictText(VerdictOf(r.Criteria), r.MessageCount));
  p.AddLine(r.CountLine);
  p.Add(kCrLf);

  WriteRequirements(p);
  // The evaluation's warnings block is copied in as it is, with its own line ends.
  p.Add(r.WarningsBlock);

  p.Add(kCrLf);
  p.AddLine("                             CONTROL SECTION DATA");
  p.AddLine(kDashes);
  // The section block's first line is its own heading. It is dropped because the report prints its
  // own heading; a block with no line end leaves an empty line.
  const std::string section = BuildSectionDataReport(flume.Sections[ControlSection], ControlSection);
  const std::size_t firstEnd = section.find(kCrLf);
  p.AddLine(firstEnd == std::string::npos ? std::string() : section.substr(firstEnd + 2));
  if (p.stationary) p.AddLine("Sill Height, p1 = " + LengthText(flume.SillHeight));

  WriteDesignCriteria(p);
  // Runs after WriteDesignCriteria and may change flume's totalizing interval.
  WriteTotalizedUncertainty(p, flume);
  WriteConstructionNotes(p);
  return out;
}

}  // namespace

// Any std::exception thrown while evaluating or formatting gives the fixed failure text instead of
// a partial report.
std::string BuildDesignReviewReport(FlumeRecord& flume, const EngineContext& ctx, std::time_t printedAt) {
  try {
    return BuildReport(flume, ctx, printedAt);
  } catch (const std::exception&) {
    return kDesignReviewFailedText;
  }
}

std::string BuildDesignReviewReport(FlumeRecord& flume) {
  // Builds the engine context with true and stamps the report with the current time.
  return BuildDesignReviewReport(flume, MakeEngineContext(true), std::time(nullptr));
}

// Writes the section name as a heading and then the shape name. Each shape is followed by only its
// own dimension lines, which are joined by CR LF before each line, so there is no trailing break.
// An unknown shape code gets only the first two lines.
std::string BuildSectionDataReport(const CrossSection& section, int16_t sectionIndex) {
  const GlobalTables& t = Tables();
  std::string text = std::string(26, ' ') + "-- " + Upper(NameOr(t.SectionNames, sectionIndex)) + " SECTION DATA --";
  text += kCrLf;
  text += "Section shape = " + Upper(NameOr(t.ShapeNames, section.ShapeCode));
  auto line = [&](const std::string& s) {
    text += kCrLf;
    text += s;
  };
  const std::string L = "     ";
  int16_t flag = 0;
  // The sill width is the top width at depth 0. It is computed before the switch, but only the
  // sill-in shapes print it.
  const std::string sillWidth = SectionLength(ComputeTopWidth(0, section, flag));
  // Shared by the six inset shapes: the outer diameter or focus, then the internal sill height on
  // the same line.
  auto inner = [&](const char* outerName) {
    line(outerName + SectionLength(section.DiameterOrFocus) + L + "Internal sill height = " + SectionLength(section.D1));
  };
  switch (section.ShapeCode) {
    case ShapeSimpleTrapezoid:
      line("Bottom width = " + SectionLength(section.BottomWidth));
      line("Side slopes = " + SlopeText(section.Z1));
      break;
    case ShapeRectangular:
      line("Bottom width = " + SectionLength(section.BottomWidth));
      break;
    case ShapeVShaped:
      line("Side slopes = " + SlopeText(section.Z1));
      break;
    case ShapeCircle:
    case ShapeUShaped:
      line("Diameter = " + SectionLength(section.DiameterOrFocus));
      break;
    case ShapeParabola:
      line("Focal distance = " + SectionLength(section.DiameterOrFocus));
      break;
    case ShapeComplexTrapezoid:
      line("External trapezoid bottom width = " + SectionLength(section.OuterWidth));
      line("Internal bottom width = " + SectionLength(section.BottomWidth));
      line("Internal sill height, D1 = " + SectionLength(section.D1) + L + "Internal trapezoid depth, D2 = " +
           SectionLength(section.D2));
      line("Side slopes: Lower = " + SlopeText(section.Z1) + "   Middle = " + SlopeText(section.Z2) + "   Upper = " +
           SlopeText(section.Z3));
      break;
    case ShapeTrapezoidInCircle:
    case ShapeTrapezoidInUShape:
    case ShapeTrapezoidInParabola:
      line("Bottom width = " + SectionLength(section.BottomWidth) + L + "Side slopes = " + SlopeText(section.Z1));
      // The label for the outer dimension is chosen by the outer shape: a circle, a U shape or a
      // parabola.
      inner(section.ShapeCode == ShapeTrapezoidInCircle   ? "Pipe diameter = "
            : section.ShapeCode == ShapeTrapezoidInUShape ? "Diameter = "
                                                          : "Focal distance = ");
      break;
    case ShapeSillInCircle:
    case ShapeSillInUShape:
    case ShapeSillInParabola:
      line("Sill width = " + sillWidth);
      inner(section.ShapeCode == ShapeSillInCircle   ? "Pipe diameter = "
            : section.ShapeCode == ShapeSillInUShape ? "Diameter = "
                                                     : "Focal distance = ");
      break;
    case ShapeVInRectangle:
      line("Channel width = " + SectionLength(section.BottomWidth));
      line("Side slopes = " + SlopeText(section.Z1));
      line("Internal sill height = " + SectionLength(section.D1));
      break;
    default:
      break;
  }
  return text;
}

}  // namespace trovalin
