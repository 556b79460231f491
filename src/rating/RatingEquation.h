#pragma once
// The rating equation Q = K1 (h1 + K2)^u fitted to a computed rating table, in
// display units: the least-squares fit of logarithms for one head offset, the
// search for the best offset, the equation table beside the theoretical one,
// the results text, the report and the equation graph.
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "hydraulics/HydraulicPoint.h"
#include "model/FlumeRecord.h"
#include "platform/GraphKit.h"
#include "rating/RatingGraph.h"

namespace trovalin {

struct UserInterface;

// The least-squares fit of ln Q on ln(h1 + K2) (lists of the same length).
// Returns 1 - r^2; a head plus K2 or a discharge below 1e-5, too few points,
// or no spread of either gives K1 = u = 0 and 1.
double FitPowerLaw(float K2, float& K1, float& u, const std::vector<float>& heads,
                   const std::vector<float>& discharges);

// Fits the equation to the rows unless fitDone says it is fitted already (then
// true at once). Five rows or fewer: the message, the coefficients cleared and
// false. A search that meets a step or curvature that is not finite ends as a
// failed fit (K1 = u = 0).
bool FitRatingEquation(const RatingRowList& rows, bool& fitDone, float& K1, float& K2, float& u, double& r2,
                       bool holdK2Zero, UserInterface& ui);

struct EquationFit {
  float K1 = 0, K2 = 0, u = 0;
  double R2 = 0;
  bool Failed() const { return K1 == 0 || u == 0; }
};

// What the outputs of the equation read.
struct EquationView {
  const RatingRowList* Rows = nullptr;
  const ConditionFlags* Conditions = nullptr;
  EquationFit Fit;
  std::string DischargeFormat = "##0.00";
  bool HoldK2Zero = false;
  std::string Comment;
};

// The fitted discharge of a shown head; false when h1 + K2 is below 0 with a
// power that has no value there.
bool FittedDischarge(const EquationFit& fit, float h1, double& q);

// Row i (1-based) in grid mode (0, tab-separated) or text mode (1, 13 wide).
std::string FormatEquationRow(const EquationView& view, int16_t mode, int i);
std::string BuildEquationGridHeader();
void BuildEquationReportHeader(std::string& line1, std::string& line2, std::string& line3, std::string& line4,
                               std::string& line5);
// The results text of the window (CR LF line ends).
std::string BuildEquationResultsText(const EquationView& view);
// Its first part: the equation with its parameters and the coefficient of
// determination (and the note on the heads it is valid for), each line
// ended; the failure sentence of a failed fit.
std::string BuildEquationParametersText(const EquationView& view);
// The results re-wrapped at 79 characters for the report.
std::string WrapEquationResults(const std::string& text);
std::string BuildEquationReport(const EquationView& view, const FlumeRecord& flume, std::time_t printedAt);
std::vector<std::vector<std::string>> PaginateEquationReport(const EquationView& view, const FlumeRecord& flume,
                                                             int linesPerPage, std::time_t printedAt);

// The equation graph: the theoretical points and the fitted curve.
void BuildEquationGraph(GraphPicture& view, const FlumeRecord& flume, const EquationView& eq, bool printing);

}  // namespace trovalin
