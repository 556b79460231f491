#pragma once
// The search for alternative designs of a flume: candidates stepped by the
// user's increment from the least to the most contraction of the chosen
// method, each reviewed against the six criteria, the list cut to the
// acceptable range with both ends refined to the boundary of acceptability,
// and up to two special designs put in (equal extra freeboard and submergence
// protection, and head loss equal to the bed drop). When nothing is
// acceptable but two neighbours together pass the primary criteria, the
// search runs again between them with a tenth of the increment, if the user
// agrees.
//
// Progress, messages and the question go through a host, so the search runs
// the same in the designs window, in tests and in a benchmark.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "design/DesignEvaluation.h"
#include "hydraulics/EngineContext.h"
#include "model/FlumeRecord.h"
#include "platform/RangeArray.h"
#include "platform/UserInterface.h"

namespace trovalin {

// What the window shows while the search runs and what it asks.
class DesignSearchHost {
 public:
  // The status button's caption; the host lets pending window events run.
  // A step is one of the run of per-candidate captions, which come faster
  // than anyone reads them: a host may leave some of them unpainted. The
  // last caption of a run is not a step, so it is always shown.
  virtual void ShowProgress(std::string_view caption, bool step) = 0;
  virtual void HideProgress() = 0;
  virtual void ShowMessage(std::string_view text, MessageIcon icon) = 0;
  // The retry question with OK and Cancel: true for OK.
  virtual bool ConfirmRetry(std::string_view text) = 0;
  // True once the user pressed Cancel on the status button; asked before
  // every candidate is reviewed.
  virtual bool CancelRequested() { return false; }
  // The retry divided the increment: the increment box shows it again.
  virtual void IncrementChanged(float /*increment*/) {}
  // The search has ended with a list (acceptable designs or, failing them,
  // every candidate): the window shows it, before any closing message.
  virtual void ShowCandidates() {}
  virtual ~DesignSearchHost() = default;
};

// Paces the per-candidate captions: the first is due at once, the next one
// an interval after the last that was due.
class ProgressPacer {
 public:
  explicit ProgressPacer(double intervalSeconds = 0.04) : interval_(intervalSeconds) {}
  // `now` in seconds on a monotonic clock.
  bool Due(double now) {
    if (started_ && now - last_ < interval_) return false;
    started_ = true;
    last_ = now;
    return true;
  }
  void Restart() { started_ = false; }

 private:
  double interval_;
  double last_ = 0;
  bool started_ = false;
};

// One candidate with its review (element i of the window's five arrays).
struct DesignAlternative {
  FlumeRecord Flume;
  std::string Review;
  DesignEvaluation Evaluation;
  CriteriaPassFlags Flags;
  std::string Comment = "---";
};

// The designs window's search state.
struct DesignSearchState {
  FlumeRecord WorkingFlume;
  float SearchIncrement = 0.01f;    // m
  int16_t SearchIncrementUnit = 3;  // index into the increment units
  bool AlternativesValid = false;
  std::vector<DesignAlternative> Candidates;  // least contraction first
};

enum class DesignSearchOutcome {
  AlreadyValid,  // the list stands; nothing was done
  Refused,       // method and shape incompatible, or no increment to step by
  Cancelled,     // the user cancelled the retry or the search
  NoneFound,     // no acceptable design: every candidate is listed
  Found,         // the acceptable range is listed
};

// Units of the increment box: "feet", "inches", "meters", "centimeters",
// "millimeters", and their units per metre.
const RangeArray<std::string, 0, 4>& IncrementUnitNames();
const RangeArray<float, 0, 4>& IncrementUnitFactors();

// Candidates beyond this many are not generated; the user is told.
inline constexpr int kMaximumCandidates = 2000;

// A candidate passes criteria 1, 4, 5 and 6; accuracy does not decide.
bool IsAcceptable(const CriteriaPassFlags& flags);
// The smaller of the head losses available at Qmin and Qmax:
// head + sill + bed drop - tailwater level.
float AvailableHeadLoss(const FlumeRecord& candidate, const DesignEvaluation& e);

// The whole search on state.WorkingFlume, unless state.AlternativesValid.
DesignSearchOutcome BuildAlternativeDesigns(DesignSearchState& state, DesignSearchHost& host, const EngineContext& ctx);
DesignSearchOutcome BuildAlternativeDesigns(DesignSearchState& state, DesignSearchHost& host);

// The least and the most contracted design of a stationary crest, and the
// widest and narrowest of a movable crest.
void SetStationaryCrestBounds(const FlumeRecord& flume, FlumeRecord& first, FlumeRecord& last);
void SetMovableCrestWidthBounds(const FlumeRecord& flume, FlumeRecord& first, FlumeRecord& last);

// first, every multiple of the increment strictly between the bounds of the
// varied dimension (one within a thousandth of an increment of a bound is
// that bound), and last; at most kMaximumCandidates, with a message beyond.
// False (with only `first` listed) when the method does not suit the control
// shape (after the message) or the increment gives no step.
bool GenerateCandidateDesigns(std::vector<FlumeRecord>& candidates, const FlumeRecord& first, const FlumeRecord& last,
                              float increment, const FlumeRecord& working, DesignSearchHost& host);

// The last pair of neighbours that together pass criteria 1, 4, 5 and 6
// (each passed by at least one of the two): the range of a retry. False
// when no pair qualifies.
bool FindRetryRange(const std::vector<DesignAlternative>& candidates, FlumeRecord& first, FlumeRecord& last);

// The design halfway between a and b (a the less contracted) and the largest
// change of a varied dimension from a.
FlumeRecord InterpolateDesign(const FlumeRecord& a, const FlumeRecord& b, float& change);

// Reviews one candidate; a review that fails keeps the candidate with
// criteria "------" and the failure text as its review.
DesignAlternative ReviewCandidate(const FlumeRecord& flume, const EngineContext& ctx);

}  // namespace trovalin
