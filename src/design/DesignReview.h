#pragma once
// The two short review texts built on the evaluation: the brief review that
// the dimensions window shows for the current flume, and the review of one
// alternative that the design search keeps for every candidate.
//
// Both fill the caller's evaluation and pass flags, set the comment to "---"
// and return the text (CR LF line ends, none after the last line). Neither
// traps a failure of the evaluation (PlatformError, see DesignEvaluation.h):
// the caller shows its own failure text.
#include <string>

#include "design/DesignEvaluation.h"
#include "hydraulics/EngineContext.h"
#include "model/FlumeRecord.h"

namespace trovalin {

// What the windows show in place of a review whose evaluation failed.
inline constexpr const char* kDesignReviewFailedText =
    "Cannot complete design review due to fatal errors\r\nin hydraulic calculations.";

// Evaluates with the rating uncertainty computed from the head-to-length ratio.
std::string BuildBriefDesignReview(const FlumeRecord& flume, DesignEvaluation& evaluation, CriteriaPassFlags& flags,
                                   std::string& comment, const EngineContext& ctx);
// On the program's context (the engine's failures go to the error reporter).
std::string BuildBriefDesignReview(const FlumeRecord& flume, DesignEvaluation& evaluation, CriteriaPassFlags& flags,
                                   std::string& comment);
// The brief review, or kDesignReviewFailedText when the evaluation fails.
std::string BriefDesignReviewText(const FlumeRecord& flume);

// Evaluates with the rating uncertainty fixed at 1.9 %, so every candidate of
// the search is judged alike; adds improvement lines to the criteria.
std::string ReviewDesignAlternative(const FlumeRecord& flume, DesignEvaluation& evaluation, CriteriaPassFlags& flags,
                                    std::string& comment, const EngineContext& ctx);
// On the program's context with the engine's failures kept silent, as the
// search runs it.
std::string ReviewDesignAlternative(const FlumeRecord& flume, DesignEvaluation& evaluation, CriteriaPassFlags& flags,
                                    std::string& comment);

}  // namespace trovalin
