/*
 * Searches for acceptable flume designs between a least and a most contracted bound. Run sets the
 * bounds by crest type, GenerateCandidateDesigns steps the varied dimension between them,
 * EvaluateAlternatives reviews each candidate into state_.Candidates, and RefineAcceptableRange
 * trims that list to its acceptable run and inserts special designs found by bisection. When
 * nothing is acceptable but FindRetryRange finds a qualifying pair of neighbours, the increment is
 * divided by ten and Run loops over that narrower range once the host agrees. The host carries all
 * progress, messages and cancellation; a cancel is checked before each listed candidate is
 * reviewed and between refinement stages, and it latches in the Search object for the rest of the
 * run.
 */
#include "design/AlternativeDesigns.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>

#include "design/ControlSectionSizing.h"
#include "design/DesignReview.h"
#include "hydraulics/Conditions.h"
#include "hydraulics/Geometry.h"
#include "hydraulics/RatingEngine.h"
#include "model/ChangeDetection.h"
#include "model/Document.h"
#include "model/NumberFormat.h"
#include "platform/UserInterface.h"

namespace trovalin {
namespace {

constexpr const char* kIncompatible = "The method of contraction adjustment and the control section shape are incompatible.";
constexpr const char* kRetryQuestion =
    "An acceptable design was not found, but a range that may contain an acceptable design was identified.  The "
    "analysis will now be repeated within this range using a smaller design increment.";
constexpr const char* kNotFound = "An acceptable design was not found.";
constexpr const char* kCouldNotBeFound =
    "An acceptable design could not be found.  Please review the flumes that were evaluated and the warning messages "
    "in the design review summary to learn how you might modify the design to obtain an acceptable flume.";
constexpr const char* kTooManyCandidates =
    "The design evaluation increment gives more than 2000 alternatives.  Only the first 1999 steps from the least "
    "contracted design and the most contracted design are evaluated; the designs between them are left out.  A "
    "larger increment covers the whole range.";

// Bisections halve their interval each step; the bound only guards against a
// tolerance that is zero or not a number.
constexpr int kBisectionStepLimit = 60;

// The engine's one message on the way (zero discharges or tailwater levels)
// goes to the search's host.
class HostMessages : public SilentUserInterface {
 public:
  explicit HostMessages(DesignSearchHost& host) : host_(host) {}
  // Every engine message is answered Ok whatever buttons it asked for, so the engine never waits
  // on a choice; the title and default button are dropped.
  MessageAnswer Message(std::string_view text, std::string_view, MessageIcon icon, MessageButtons, int) override {
    host_.ShowMessage(text, icon);
    return MessageAnswer::Ok;
  }

 private:
  DesignSearchHost& host_;
};

// The dimension each method steps.
enum class Varied { Sill, SillAndInner, BottomWidth, Diameter };

// Method 3 steps the sill with the inner dimension D1 shifted alongside, method 4 steps bottom
// width or diameter depending on the control shape, and every other method steps the sill height.
Varied VariedDimension(const FlumeRecord& working) {
  switch (working.ContractionMethod) {
    case 3:
      return Varied::SillAndInner;
    case 4:
      return SideContractionVariesWidth(working.Sections[ControlSection].ShapeCode) ? Varied::BottomWidth
                                                                                    : Varied::Diameter;
    default:
      return Varied::Sill;
  }
}

// Returns a reference so callers can read and overwrite the stepped value through one call; Sill
// and SillAndInner both map to SillHeight, and callers apply the D1 shift of SillAndInner
// separately.
float& VariedValue(FlumeRecord& f, Varied v) {
  CrossSection& c = f.Sections[ControlSection];
  switch (v) {
    case Varied::BottomWidth:
      return c.BottomWidth;
    case Varied::Diameter:
      return c.DiameterOrFocus;
    default:
      return f.SillHeight;
  }
}

// Two records that differ in no design field (the revision set alike, so a
// never-saved flume does not count as changed).
bool SameDesign(const FlumeRecord& a, const FlumeRecord& b) {
  // Copies are compared because the revision must be forced equal; both sides get the same empty
  // measured data.
  FlumeRecord x = a;
  FlumeRecord y = b;
  x.Revision = 1;
  y.Revision = 1;
  const MeasuredPointList none = EmptyMeasuredData();
  return !CheckFlumeChanged(x, y, none, none);
}

// Whether a list from first to last by `increment` can hold a design strictly
// between them: the two differ in the varied dimension by more than its float
// resolution, and the increment is not lost in that dimension's value.
bool CanStepBetween(const FlumeRecord& first, const FlumeRecord& last, float increment, const FlumeRecord& working) {
  const Varied varied = VariedDimension(working);
  FlumeRecord a = first;
  FlumeRecord b = last;
  // VariedValue needs non-const records, hence the copies a and b.
  const float x0 = VariedValue(a, varied);
  const float x1 = VariedValue(b, varied);
  const float low = MinSingle(x0, x1);
  const float high = MaxSingle(x0, x1);
  // False when no float lies strictly between the two values, for example when they are equal.
  if (!(std::nextafter(low, high) < high)) return false;
  const float magnitude = MaxSingle(std::fabs(x0), std::fabs(x1));
  // The increment must exceed a millionth of the larger magnitude: with values near 2.0 the
  // threshold is 2e-6, so an increment of 1e-6 gives false.
  return increment > magnitude * 1e-6f;
}

// The ends left after bisection and the last midpoint reviewed; Mid equals A until the first step.
struct Bracket {
  FlumeRecord A, B, Mid;
};

// Holds references to the caller's state, host and context, so all three must outlive the run.
class Search {
 public:
  Search(DesignSearchState& state, DesignSearchHost& host, const EngineContext& ctx)
      : state_(state), host_(host), ctx_(ctx) {}

  DesignSearchOutcome Run();

 private:
  // Once true, cancelled_ stays set even if the host later stops reporting a request.
  bool Cancelled() {
    if (!host_.CancelRequested()) return false;
    cancelled_ = true;
    return true;
  }
  DesignAlternative Review(const FlumeRecord& f) { return ReviewCandidate(f, ctx_); }
  bool EvaluateAlternatives(const std::vector<FlumeRecord>& designs);
  void RefineAcceptableRange(int& count, bool& pairFound, FlumeRecord& first, FlumeRecord& last);
  template <typename Test>
  Bracket Bisect(const FlumeRecord& a, const FlumeRecord& b, Test test);
  FlumeRecord FindAcceptabilityBoundary(const FlumeRecord& a, const FlumeRecord& b);
  FlumeRecord FindIntermediateDesign(const FlumeRecord& a, const FlumeRecord& b);
  FlumeRecord FindBedDropDesign(const FlumeRecord& a, const FlumeRecord& b);

  DesignSearchState& state_;
  DesignSearchHost& host_;
  const EngineContext& ctx_;
  bool cancelled_ = false;
};

// Replaces state_.Candidates with one review per design, in order; on cancel it returns false and
// keeps the reviews done so far.
bool Search::EvaluateAlternatives(const std::vector<FlumeRecord>& designs) {
  auto& candidates = state_.Candidates;
  candidates.clear();
  candidates.reserve(designs.size());
  const std::size_t n = designs.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (Cancelled()) return false;
    // The last caption of the run is no step: it stands over what comes next
    // (the retry question), so it is always shown.
    host_.ShowProgress("Evaluating Design Alternative " + std::to_string(i + 1) + " of " + std::to_string(n),
                       i + 1 < n);
    candidates.push_back(Review(designs[i]));
  }
  return true;
}

// One end moves to the midpoint each step, as `test` says (+1 moves a, -1
// moves b, 0 stops), until the midpoint moves less than a twentieth of the
// increment.
template <typename Test>
Bracket Search::Bisect(const FlumeRecord& a, const FlumeRecord& b, Test test) {
  // With an increment of 0.01 the tolerance is 0.0005, so bisection stops once a midpoint lies
  // less than that from the current A end.
  const float tolerance = state_.SearchIncrement / 20;
  Bracket r{a, b, a};
  for (int step = 0; step < kBisectionStepLimit; ++step) {
    float change = 0;
    r.Mid = InterpolateDesign(r.A, r.B, change);
    // Each step costs one full design review of the midpoint.
    const int side = test(Review(r.Mid));
    if (side > 0) {
      r.A = r.Mid;
    } else if (side < 0) {
      r.B = r.Mid;
    } else {
      break;
    }
    // Written as a negated comparison so that a NaN change also ends the loop.
    if (!(change >= tolerance)) break;
  }
  return r;
}

// The end on the acceptable side of the boundary.
FlumeRecord Search::FindAcceptabilityBoundary(const FlumeRecord& a, const FlumeRecord& b) {
  // The side of a decides the test: midpoints that agree with a replace a and the others replace
  // b, so A stays on a's side and B on the other.
  const bool acceptableA = IsAcceptable(Review(a).Flags);
  const Bracket r =
      Bisect(a, b, [&](const DesignAlternative& mid) { return IsAcceptable(mid.Flags) == acceptableA ? 1 : -1; });
  return acceptableA ? r.A : r.B;
}

FlumeRecord Search::FindIntermediateDesign(const FlumeRecord& a, const FlumeRecord& b) {
  return Bisect(
      a, b,
      [](const DesignAlternative& mid) {
        // Positive while extra freeboard still exceeds submergence protection, which moves a
        // toward b; equality ends the bisection at that midpoint.
        const float x = ExtraFreeboard(mid.Evaluation) - SubmergenceProtection(mid.Evaluation);
        return x > 0 ? 1 : (x < 0 ? -1 : 0);
      }).Mid;
}

FlumeRecord Search::FindBedDropDesign(const FlumeRecord& a, const FlumeRecord& b) {
  return Bisect(
      a, b,
      [](const DesignAlternative& mid) {
        // Available head loss below the bed drop moves a, above it moves b; the returned Mid is
        // the last midpoint reviewed.
        const float x = AvailableHeadLoss(mid.Flume, mid.Evaluation) - mid.Flume.BedDrop;
        return x < 0 ? 1 : (x > 0 ? -1 : 0);
      }).Mid;
}

// Works on state_.Candidates in place: trims to the acceptable run, widens it by one refined
// design at each end, and may insert two special designs; count returns the final list length, or
// 0 when nothing was acceptable.
void Search::RefineAcceptableRange(int& count, bool& pairFound, FlumeRecord& first, FlumeRecord& last) {
  auto& c = state_.Candidates;
  const int n = static_cast<int>(c.size());
  // 1-based positions, as the rows of the list are numbered.
  auto at = [&](int i) -> DesignAlternative& { return c[static_cast<std::size_t>(i - 1)]; };
  // Zero means no acceptable candidate seen yet, since positions start at 1.
  int iFirst = 0;
  int iLast = 0;
  for (int i = 1; i <= n; ++i) {
    if (!IsAcceptable(at(i).Flags)) continue;
    if (iFirst == 0) iFirst = i;
    iLast = i;
  }

  // With nothing acceptable the full list stays for display, and first and last take the retry
  // range when one exists.
  if (iFirst == 0) {
    count = 0;
    pairFound = FindRetryRange(c, first, last);
    if (pairFound) {
      // One tenth, however many pairs qualified.
      state_.SearchIncrement /= 10;
      // The working flume records the divided increment as well.
      state_.WorkingFlume.EvaluationIncrement = state_.SearchIncrement;
      host_.IncrementChanged(state_.SearchIncrement);
    }
    return;
  }

  // Both ends moved out to the boundary of acceptability.
  if (iFirst > 1) {
    // The unacceptable neighbour is replaced by the boundary design on the acceptable side, which
    // becomes the new first acceptable entry.
    at(iFirst - 1) = Review(FindAcceptabilityBoundary(at(iFirst - 1).Flume, at(iFirst).Flume));
    --iFirst;
  }
  if (Cancelled()) return;
  if (iLast < n) {
    at(iLast + 1) = Review(FindAcceptabilityBoundary(at(iLast).Flume, at(iLast + 1).Flume));
    ++iLast;
  }
  // If bisection landed on the neighbour itself the two entries are the same design and the
  // duplicate is dropped; the iFirst < iLast guard keeps at least one entry.
  if (iFirst < n && iFirst < iLast && SameDesign(at(iFirst).Flume, at(iFirst + 1).Flume)) ++iFirst;
  if (iLast > 1 && iFirst < iLast && SameDesign(at(iLast).Flume, at(iLast - 1).Flume)) --iLast;

  // The tail is erased first so the head erase does not shift iLast; n=10, iFirst=3, iLast=7 keeps
  // entries 3 to 7, five designs.
  c.erase(c.begin() + iLast, c.end());
  c.erase(c.begin(), c.begin() + (iFirst - 1));
  const int m = static_cast<int>(c.size());
  count = m;
  if (Cancelled()) return;

  // Where the submergence protection overtakes the extra freeboard.
  for (int i = 1; i <= m; ++i) {
    const DesignEvaluation& e = at(i).Evaluation;
    if (!(SubmergenceProtection(e) > ExtraFreeboard(e))) continue;
    if (i > 1) {
      DesignAlternative d = Review(FindIntermediateDesign(at(i - 1).Flume, at(i).Flume));
      d.Comment = "Intermediate";
      c.insert(c.begin() + (i - 1), std::move(d));
      count = m + 1;
    }
    break;
  }

  // A bed-drop design is sought only with a positive drop and at least two listed designs, between
  // the first neighbours whose available head losses straddle the drop.
  const float drop = state_.WorkingFlume.BedDrop;
  if (drop > 0 && count > 1) {
    for (int i = 1; i + 1 <= count; ++i) {
      const float lossHere = AvailableHeadLoss(at(i).Flume, at(i).Evaluation);
      const float lossNext = AvailableHeadLoss(at(i + 1).Flume, at(i + 1).Evaluation);
      if (!(lossHere < drop && drop < lossNext)) continue;
      DesignAlternative d = Review(FindBedDropDesign(at(i).Flume, at(i + 1).Flume));
      d.Comment = "= Bed Drop";
      c.insert(c.begin() + i, std::move(d));
      ++count;
      break;
    }
  }
}

// Returns at once while the list stands; otherwise warns about discharge and tailwater data, sets
// bounds by crest type, then loops through generation, evaluation and refinement until an
// acceptable range, a cancel, a refusal or no further retry range.
DesignSearchOutcome Search::Run() {
  if (state_.AlternativesValid) return DesignSearchOutcome::AlreadyValid;
  FlumeRecord& working = state_.WorkingFlume;
  HostMessages messages(host_);
  // A copy of the context whose host is the adapter, so engine warnings reach the search host
  // while ctx_ stays unchanged.
  EngineContext warn = ctx_;
  warn.Host = &messages;
  CheckDischargeAndTailwaterData(working, warn);
  host_.ShowProgress("Building Alternative Designs...", false);

  FlumeRecord first;
  FlumeRecord last;
  if (working.CrestType == MovableCrest) {
    SetMovableCrestWidthBounds(working, first, last);
  } else {
    SetStationaryCrestBounds(working, first, last);
  }

  bool pairFound = false;
  int count = 0;
  bool declined = false;
  for (;;) {
    std::vector<FlumeRecord> designs;
    // A refusal clears the list and leaves AlternativesValid false.
    if (!GenerateCandidateDesigns(designs, first, last, state_.SearchIncrement, working, host_)) {
      state_.Candidates.clear();
      host_.HideProgress();
      return DesignSearchOutcome::Refused;
    }
    // A cancel during evaluation leaves cancelled_ set for the handling below.
    if (!EvaluateAlternatives(designs)) break;
    RefineAcceptableRange(count, pairFound, first, last);
    // Loops only when nothing was acceptable and a retry pair was found; first and last already
    // hold that pair.
    if (cancelled_ || count > 0 || !pairFound) break;
    // A range narrower than the float resolution of its dimension holds no
    // design between its ends, however fine the increment.
    if (!CanStepBetween(first, last, state_.SearchIncrement, working)) {
      pairFound = false;
      break;
    }
    if (!host_.ConfirmRetry(kRetryQuestion)) {
      declined = true;
      break;
    }
  }

  if (cancelled_) {
    state_.Candidates.clear();
    host_.HideProgress();
    return DesignSearchOutcome::Cancelled;
  }
  // A decline leaves the not-found text on the status caption instead of hiding progress; like a
  // cancel it clears the list.
  if (declined) {
    state_.Candidates.clear();
    host_.ShowProgress(kNotFound, false);
    return DesignSearchOutcome::Cancelled;
  }
  host_.HideProgress();
  // Marked valid whether or not a design was found, so later calls return AlreadyValid until the
  // flag is reset.
  state_.AlternativesValid = true;
  host_.ShowCandidates();
  // The closing message comes after ShowCandidates, so the list is already on screen.
  if (count == 0) {
    host_.ShowMessage(kCouldNotBeFound, MessageIcon::None);
    return DesignSearchOutcome::NoneFound;
  }
  return DesignSearchOutcome::Found;
}

}  // namespace

const RangeArray<std::string, 0, 4>& IncrementUnitNames() {
  // Built once on first use; indices 0 to 4 pair with IncrementUnitFactors.
  static const RangeArray<std::string, 0, 4> names = [] {
    RangeArray<std::string, 0, 4> n;
    const char* text[] = {"feet", "inches", "meters", "centimeters", "millimeters"};
    for (int i = 0; i <= 4; ++i) n[i] = text[i];
    return n;
  }();
  return names;
}

const RangeArray<float, 0, 4>& IncrementUnitFactors() {
  static const RangeArray<float, 0, 4> factors = [] {
    RangeArray<float, 0, 4> f;
    // Units per metre, index-aligned with the names; metres, at index 2, has factor 1.
    const float values[] = {3.28084f, 39.37008f, 1, 100, 1000};
    for (int i = 0; i <= 4; ++i) f[i] = values[i];
    return f;
  }();
  return factors;
}

// Every neighbouring pair is scanned and first and last are overwritten on each match, so the
// result is the last qualifying pair; each criterion may be passed by either member. With fewer
// than two candidates no pair exists and false is returned.
bool FindRetryRange(const std::vector<DesignAlternative>& candidates, FlumeRecord& first, FlumeRecord& last) {
  bool found = false;
  for (std::size_t i = 0; i + 1 < candidates.size(); ++i) {
    const CriteriaPassFlags& a = candidates[i].Flags;
    const CriteriaPassFlags& b = candidates[i + 1].Flags;
    bool qualifies = true;
    for (DesignCriterion k : {DesignCriterion::FreeboardAtQmax, DesignCriterion::TailwaterAtQmax,
                              DesignCriterion::TailwaterAtQmin, DesignCriterion::FroudeAtQmax})
      qualifies = qualifies && (Passes(a, k) || Passes(b, k));
    if (!qualifies) continue;
    found = true;
    first = candidates[i].Flume;
    last = candidates[i + 1].Flume;
  }
  return found;
}

bool IsAcceptable(const CriteriaPassFlags& flags) {
  return Passes(flags, DesignCriterion::FreeboardAtQmax) && Passes(flags, DesignCriterion::TailwaterAtQmax) &&
         Passes(flags, DesignCriterion::TailwaterAtQmin) && Passes(flags, DesignCriterion::FroudeAtQmax);
}

// Sill 0.3, bed drop 0.1, head 0.5 and tailwater 0.6 at Qmin give 0.5 + 0.4 - 0.6 = 0.3 for Qmin;
// the smaller of that and the Qmax value is returned.
float AvailableHeadLoss(const FlumeRecord& candidate, const DesignEvaluation& e) {
  const float base = candidate.SillHeight + candidate.BedDrop;
  return MinSingle(e.HeadQmin + base - e.TailwaterQmin, e.HeadQmax + base - e.TailwaterQmax);
}

DesignAlternative ReviewCandidate(const FlumeRecord& flume, const EngineContext& ctx) {
  DesignAlternative a;
  a.Flume = flume;
  // Any std::exception from the review is caught; other exception types pass through.
  try {
    a.Review = ReviewDesignAlternative(flume, a.Evaluation, a.Flags, a.Comment, ctx);
  } catch (const std::exception&) {
    // The search goes on; this candidate is simply not acceptable.
    a.Evaluation = DesignEvaluation();
    // The evaluation is reset to defaults, and the criteria text and pass flags are built from the
    // same dashes so the two agree.
    a.Evaluation.Criteria = "------";
    a.Flags = PassFlagsOf("------");
    a.Review = kDesignReviewFailedText;
    a.Comment = "---";
  }
  return a;
}

DesignSearchOutcome BuildAlternativeDesigns(DesignSearchState& state, DesignSearchHost& host, const EngineContext& ctx) {
  // The Search lives only for this call.
  return Search(state, host, ctx).Run();
}

DesignSearchOutcome BuildAlternativeDesigns(DesignSearchState& state, DesignSearchHost& host) {
  return BuildAlternativeDesigns(state, host, MakeEngineContext(false));
}

// The lower depth is the larger of the depth giving Froude number 0.5 at Qmax and the tailwater at
// Qmax less the bed drop; the upper depth is nine tenths of a circular approach's diameter,
// otherwise the channel depth.
void SetStationaryCrestBounds(const FlumeRecord& flume, FlumeRecord& first, FlumeRecord& last) {
  const float yLow =
      MaxSingle(FindDepthForFroudeNumber(flume, 0.5f, flume.Qmax), flume.TailwaterAtQmax - flume.BedDrop);
  FlumeRecord w = flume;
  // Method 1 first extends the control section down to the bed in the working copy w.
  if (flume.ContractionMethod == 1) {
    ExtendControlSectionToBed(flume.Sections[ControlSection], w.Sections[ControlSection], flume.SillHeight,
                              w.SillHeight);
  }
  const int16_t low = SizeControlSection(yLow, w, first);
  // A negative sill height is clamped to zero before w is used further.
  if (w.SillHeight <= 0) w.SillHeight = 0;
  // A positive sizing result makes w itself the first bound for method 1; other methods instead
  // set w to minimum contraction.
  if (low > 0) {
    if (flume.ContractionMethod == 1) {
      first = w;
    } else {
      SetMinimumContraction(w);
    }
  }
  const CrossSection& approach = w.Sections[ApproachSection];
  const float yHigh = approach.ShapeCode == ShapeCircle ? static_cast<float>(0.9 * approach.DiameterOrFocus)
                                                        : w.ChannelDepth;
  // w carries over from the lower bound, including any minimum contraction set above.
  if (SizeControlSection(yHigh, w, last) > 0) {
    last = w;
    SetMaximumContraction(last);
  }
}

// The narrowest bound has a near-zero bottom width of 0.001; the widest takes the smaller top
// width of the approach at the sill radius and of the tailwater section at the sill radius plus
// the bed drop. The shape flag is not read.
void SetMovableCrestWidthBounds(const FlumeRecord& flume, FlumeRecord& first, FlumeRecord& last) {
  last = flume;
  last.Sections[ControlSection].BottomWidth = 0.001f;
  first = flume;
  int16_t flag = 0;
  first.Sections[ControlSection].BottomWidth =
      MinSingle(ComputeTopWidth(flume.SillRadius, flume.Sections[ApproachSection], flag),
                ComputeTopWidth(flume.SillRadius + flume.BedDrop, flume.Sections[TailwaterSection], flag));
}

bool GenerateCandidateDesigns(std::vector<FlumeRecord>& candidates, const FlumeRecord& first, const FlumeRecord& last,
                              float increment, const FlumeRecord& working, DesignSearchHost& host) {
  candidates.assign(1, first);
  const int method = working.ContractionMethod;
  const int shape = working.Sections[ControlSection].ShapeCode;
  // Method 3 needs a shape code of at least ShapeComplexTrapezoid, and method 4 rejects a V shape.
  if ((method == 3 && shape < ShapeComplexTrapezoid) || (method == 4 && shape == ShapeVShaped)) {
    host.ShowMessage(kIncompatible, MessageIcon::None);
    return false;
  }
  // Without a step no candidate would ever follow the first.
  if (!(increment > 0) || !std::isfinite(increment)) return false;

  const Varied varied = VariedDimension(working);
  // Sill methods raise the varied value from first to last, while width and diameter methods lower
  // it, so the sign of the step, the stop test and the rounding direction all follow this flag.
  const bool raising = varied == Varied::Sill || varied == Varied::SillAndInner;
  FlumeRecord firstCopy = first;
  FlumeRecord lastCopy = last;
  const float x0 = VariedValue(firstCopy, varied);
  const float end = VariedValue(lastCopy, varied);
  const int16_t direction = raising ? -1 : 1;
  const float step = raising ? increment : -increment;

  // If rounding lands within a thousandth of an increment of x0, the unrounded step is used so the
  // first generated value differs from first.
  float e = RoundToIncrement(x0 + step, increment, direction);
  if (std::fabs(e - x0) < 0.001 * increment) e = x0 + step;
  // A multiple within a thousandth of an increment of the last bound is that bound.
  const float stop = raising ? end - 0.001f * increment : end + 0.001f * increment;
  bool capped = false;
  // With end 0.5 and increment 0.1 a raising stop is 0.4999, so a multiple at 0.5 does not
  // duplicate the last bound.
  while (raising ? e < stop : e > stop) {
    // first counts toward the cap and last is appended after the loop, so the list holds at most
    // kMaximumCandidates entries.
    if (static_cast<int>(candidates.size()) >= kMaximumCandidates - 1) {
      capped = true;
      break;
    }
    FlumeRecord c = first;
    // Method 1 reshapes the control section for the new sill relative to x0, and SillAndInner
    // shifts D1 by the same amount as the sill, before the value itself is set.
    if (varied == Varied::Sill && method == 1) AdjustControlSectionForSill(c.Sections[ControlSection], e, x0);
    if (varied == Varied::SillAndInner) c.Sections[ControlSection].D1 += e - x0;
    VariedValue(c, varied) = e;
    candidates.push_back(c);
    // Later values are rounded with direction 0, unlike the first.
    const float next = RoundToIncrement(e + step, increment, 0);
    // An increment below the float resolution of the dimension never advances.
    if (!(raising ? next > e : next < e)) break;
    e = next;
  }
  if (capped) host.ShowMessage(kTooManyCandidates, MessageIcon::Exclamation);
  // last is appended in every non-refused case, capped or not.
  candidates.push_back(last);
  return true;
}

FlumeRecord InterpolateDesign(const FlumeRecord& a, const FlumeRecord& b, float& change) {
  FlumeRecord mid = a;
  // Method 1 moves only the sill, reshaping the control section to match, and change is the sill's
  // half-difference.
  if (a.ContractionMethod == 1) {
    const float s = (a.SillHeight + b.SillHeight) / 2;
    AdjustControlSectionForSill(mid.Sections[ControlSection], s, a.SillHeight);
    mid.SillHeight = s;
    change = std::fabs(s - a.SillHeight);
    return mid;
  }
  change = 0;
  // Other methods average sill, bottom width, diameter and D1 alike, keeping every other field
  // from a; bottom widths 1.0 and 0.6 give 0.8 and a change of 0.2.
  auto mean = [&](float& target, float va, float vb) {
    target = (va + vb) / 2;
    change = MaxSingle(change, std::fabs(target - va));
  };
  const CrossSection& ca = a.Sections[ControlSection];
  const CrossSection& cb = b.Sections[ControlSection];
  CrossSection& cm = mid.Sections[ControlSection];
  mean(mid.SillHeight, a.SillHeight, b.SillHeight);
  mean(cm.BottomWidth, ca.BottomWidth, cb.BottomWidth);
  mean(cm.DiameterOrFocus, ca.DiameterOrFocus, cb.DiameterOrFocus);
  mean(cm.D1, ca.D1, cb.D1);
  return mid;
}

}  // namespace trovalin
