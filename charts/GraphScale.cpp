/*
 * Derives round axis scales from a run's totals and class percentages and turns them into label
 * texts. ComputeHistogramScale fills the whole scale and SetProbabilityScale overwrites its
 * percentage half, so the first has to run before the second. Sums are done in long double and
 * pass through RoundReal6 at set points; moving one of these can change a step or an interval
 * count.
 */
#include "charts/GraphScale.h"

#include "core/Numbers.h"
#include "core/Real6.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orv {

namespace {

// Trunc of a real into a 16-bit interval count, kept at 1 or more so that an
// axis never has zero intervals to divide by.
std::uint16_t TruncCount(long double value) {
    // Written as a negation so that NaN, which fails every comparison, gives 1 as well.
    if (!(value >= 1))
        return 1;
    if (value >= std::numeric_limits<std::uint16_t>::max())
        return std::numeric_limits<std::uint16_t>::max();
    return static_cast<std::uint16_t>(value);
}

} // namespace

double NiceStep(double rawStep, StepRule rule) {
    const long double raw = rawStep;
    if (!(raw > 0) || !std::isfinite(raw))
        return 1;
    const long double logarithm = std::log(raw) / kLn10Approx;
    // A raw step of 0.03 has the logarithm -1.52. The cost axis takes exponent -1, so the ratio is
    // 0.3 and the step 0.2; the probability axis takes -2, so the ratio is 3 and the step 0.05.
    long double exponent = std::trunc(logarithm);
    if (rule == StepRule::ProbabilityAxis && logarithm < 0)
        exponent = std::trunc(logarithm - 1);

    // 10^exponent: exact for non-negative decades, one rounding otherwise.
    long double power = 1;
    for (long double e = std::fabs(exponent); e > 0; --e)
        power *= 10;
    const long double magnitude = exponent < 0 ? 1 / power : power;
    const long double ratio = raw / magnitude;

    long double step;
    if (ratio > 5)
        step = 10 * magnitude;
    else if (ratio > 2.5L)
        step = 5 * magnitude;
    else if (ratio > 2)
        step = 2.5L * magnitude;
    else
        step = 2 * magnitude;
    return RoundReal6(step);
}

GraphScale ComputeHistogramScale(const SimulationResult& data) {
    GraphScale scale;
    const long double lowest = data.LowestTotal;
    const long double highest = data.HighestTotal;

    long double range = RoundReal6(highest - lowest);
    // Equal totals of 1,000,000 still get a range of 10,000. Totals of zero leave the range at 0,
    // for which NiceStep gives a step of 1 and the axis one interval.
    const long double minimumRange = RoundReal6(lowest / 100);
    if (range < minimumRange)
        range = minimumRange;
    scale.CostRange = RoundReal6(range);

    scale.XStep = NiceStep(RoundReal6(range / 9), StepRule::CostAxis);
    const long double xStep = scale.XStep;
    scale.XIntervals = TruncCount(range / xStep + 1);
    scale.XStart = RoundReal6(std::trunc(lowest / xStep) * xStep);
    scale.XEnd = RoundReal6(scale.XStart + xStep * scale.XIntervals);
    // Starting at a multiple of the step can leave the highest total outside: 1,950,000 to
    // 2,810,000 gives a step of 100,000, 9 intervals and an axis from 1,900,000 to 2,800,000, so a
    // tenth interval is added.
    if (scale.XEnd < data.HighestTotal &&
        scale.XIntervals < std::numeric_limits<std::uint16_t>::max()) {
        ++scale.XIntervals;
        scale.XEnd = RoundReal6(scale.XStart + xStep * scale.XIntervals);
    }

    // Classes are numbered from 1, and the clamp keeps the index within kMaxClasses whatever the
    // count says.
    const int classes = std::clamp<int>(data.ClassCount, 0, kMaxClasses);
    double yMax = 0;
    for (int k = 1; k <= classes; ++k)
        if (data.PercentInClass(k) > yMax)
            yMax = data.PercentInClass(k);
    scale.YMax = yMax;
    scale.YStep =
        NiceStep(RoundReal6(static_cast<long double>(yMax) / 10), StepRule::ProbabilityAxis);
    // The added 1 leaves room above the highest bar: 23 % gives a step of 2.5, trunc(9.2 + 1) = 10
    // intervals and a top of 25.
    scale.YIntervals = TruncCount(static_cast<long double>(yMax) / scale.YStep + 1);
    scale.YTop = RoundReal6(static_cast<long double>(scale.YStep) * scale.YIntervals);
    return scale;
}

void SetProbabilityScale(GraphScale& scale) {
    scale.YMax = 100;
    scale.YStep = 10;
    scale.YIntervals = 10;
    scale.YTop = 100;
}

CostUnit UnitDivisor(double highestTotal) {
    if (highestTotal > 1e9)
        return {1e9, "  (billions)"};
    if (highestTotal > 1e6)
        return {1e6, "  (millions)"};
    if (highestTotal > 1e3)
        return {1e3, "  (thousands)"};
    return {1, ""};
}

std::string CostAxisTitle(double highestTotal) {
    return "PROJECT COST" + UnitDivisor(highestTotal).Caption;
}

std::vector<std::string> CostAxisLabels(const GraphScale& scale, double highestTotal,
                                        char decimalSeparator) {
    const long double divisor = UnitDivisor(highestTotal).Divisor;
    std::vector<std::string> labels;
    // The int counter can pass 65535, where a 16-bit one would wrap and never end the loop. Each
    // label is computed from its index, so rounding errors do not add up along the axis.
    for (int i = 0, n = std::max<int>(1, scale.XIntervals); i <= n; ++i) {
        const long double cost =
            static_cast<long double>(scale.XStart) + static_cast<long double>(scale.XStep) * i;
        labels.push_back(WithDecimalSeparator(FormatNumber(RoundReal6(cost / divisor), 6, -2, 3, true),
                                             decimalSeparator));
    }
    return labels;
}

std::vector<std::string> ProbabilityAxisLabels(const GraphScale& scale, char decimalSeparator) {
    std::vector<std::string> labels;
    for (int i = 0, m = std::max<int>(1, scale.YIntervals); i <= m; ++i)
        labels.push_back(WithDecimalSeparator(
            FormatNumber(RoundReal6(static_cast<long double>(scale.YStep) * i), 6, 2, 3, true),
            decimalSeparator));
    return labels;
}

} // namespace orv
