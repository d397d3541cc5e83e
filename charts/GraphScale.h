// Axis scales of the result graphs: round steps, the histogram's cost and
// percentage axes, the S curve's fixed probability axis and the unit in which
// the cost axis is labelled.  Platform-free; the drawing is in DrawGraph.h.
// The graphs read a run's SimulationResult as it is.
#pragma once

#include "simulation/SimulationResult.h"

#include <cstdint>
#include <string>
#include <vector>

namespace orv {

// Which exponent NiceStep takes for raw steps below 1: the cost axis
// truncates the decimal logarithm toward zero; the probability axis goes one
// decade lower for logarithms below 0, so that 0.73 gives a step of 1 rather
// than 2.
enum class StepRule { CostAxis, ProbabilityAxis };

// The decimal logarithm is ln(x) / kLn10Approx; the constant is a little above
// ln 10, so an exact power of ten gives a logarithm just below its integer.
inline constexpr long double kLn10Approx = 2.302585093L;

// The smallest of 2, 2.5, 5 and 10 times the decade of `rawStep` that is not
// below it (in the sense of the ratio tests: above 5 gives 10, above 2.5
// gives 5, above 2 gives 2.5, else 2).  A raw step that is not a positive
// finite number gives 1.  The result is a stored real.
double NiceStep(double rawStep, StepRule rule);

// The axis scale of a graph; reals are stored reals.
struct GraphScale {
    double CostRange = 0;         // highest - lowest total, at least 1 % of the lowest
    double XStep = 0;             // cost between two vertical grid lines
    double XStart = 0;            // cost at the left edge of the plot
    double XEnd = 0;              // cost at the right edge of the plot
    std::uint16_t XIntervals = 1; // cost intervals across the plot
    double YMax = 0;              // largest class percentage, or 100 (S curve)
    double YStep = 0;             // percentage between two horizontal grid lines
    std::uint16_t YIntervals = 1; // percentage intervals up the plot
    double YTop = 0;              // YStep * YIntervals: percentage at the histogram's top
};

// The full scale for the histogram of a run; it reads LowestTotal,
// HighestTotal, ClassCount and the class percentages.
GraphScale ComputeHistogramScale(const SimulationResult& result);

// Switches `scale` to the S curve's probability axis (0 to 100 in steps of
// 10); the cost axis keeps the values of the last histogram scale.
void SetProbabilityScale(GraphScale& scale);

// The unit of the cost-axis labels, chosen from the highest total: the
// labels are divided by Divisor and "PROJECT COST" is followed by Caption.
struct CostUnit {
    double Divisor = 1;
    std::string Caption; // "", "  (thousands)", "  (millions)" or "  (billions)"
};
CostUnit UnitDivisor(double highestTotal);

// "PROJECT COST" followed by the unit's caption.
std::string CostAxisTitle(double highestTotal);

// The XIntervals + 1 labels (an axis has at least one interval) of the cost axis, left to right:
// XStart + XStep * i in the unit of `highestTotal`, with three significant digits.
std::vector<std::string> CostAxisLabels(const GraphScale& scale, double highestTotal,
                                        char decimalSeparator = '.');

// The YIntervals + 1 labels of the percentage axis, bottom to top: YStep * i
// with two decimals.
std::vector<std::string> ProbabilityAxisLabels(const GraphScale& scale, char decimalSeparator = '.');

} // namespace orv
