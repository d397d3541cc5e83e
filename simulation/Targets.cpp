/*
 * Answers two opposite questions about a run's totals: what share stays within a cost, and which
 * cost a confidence level needs. Both read positions 0 to n - 1 of the store and depend on their
 * ascending order. Shares come from a bisection count, levels from an exact integer calculation of
 * the position. A percentile row joins the two by feeding the cost it found back into the count.
 * With n = 0 the store is not read and the computed figures stay 0.
 */
#include "Targets.h"

#include "Analysis.h"

#include "core/Numbers.h"
#include "core/Real6.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace orv {

int CountAtOrBelow(const ResultStore& store, std::uint16_t n, double cost) {
    // Invariant: totals[0 .. lo) <= cost < totals[hi .. n).
    int lo = 0, hi = n;
    // Totals equal to the cost move lo up, so ties are counted. For totals 10, 20, 20, 30 and cost
    // 20, mid = 2 gives lo = 3, then mid = 3 gives hi = 3, and the count is 3.
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (store.GetTotal(mid) <= cost)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

double ProbabilityNotExceeded(const ResultStore& store, std::uint16_t n, double cost) {
    if (n == 0)
        return 0;
    return static_cast<double>(CountAtOrBelow(store, n, cost)) / n;
}

BudgetTarget ComputeBudgetTarget(const ResultStore& store, std::uint16_t n, double budget) {
    BudgetTarget t;
    t.Budget = budget;
    if (n == 0)
        return t;
    const int count = CountAtOrBelow(store, n, budget);
    t.ProbabilityNotExceeded = static_cast<double>(count) / n;
    // (n - count) / n rather than 1 - p: exact where p + q is.
    t.ProbabilityOverrun = static_cast<double>(n - count) / n;
    return t;
}

int ConfidencePosition(std::uint16_t n, double percent) {
    // Written as a negated comparison so that a NaN also ends here; its text has no digits for the
    // loop below to read.
    if (n == 0 || !(percent > kMinPercent))
        return 0;
    if (percent >= kMaxPercent)
        return n - 1;
    // The shortest decimal of the percent, "d.ddde-x": its digits M and the
    // power of ten they are scaled by, percent = M * 10^(exponent - fraction).
    char buffer[64];
    // Without a precision argument to_chars writes the shortest digits that read back as the same
    // double, at most 17, so the buffer is ample.
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, percent, std::chars_format::scientific);
    const std::string_view text(buffer, static_cast<std::size_t>(written.ptr - buffer));
    const std::size_t e = text.find('e');
    unsigned __int128 digits = 0;
    int fraction = 0;
    bool afterPoint = false;
    for (char ch : text.substr(0, e)) {
        if (ch == '.') {
            afterPoint = true;
            continue;
        }
        digits = digits * 10 + static_cast<unsigned>(ch - '0');
        if (afterPoint)
            ++fraction;
    }
    int exponent = 0;
    // from_chars accepts a minus but not a plus, so a plus after the 'e' is stepped over.
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(),
                    exponent);
    // n * percent / 100 = n * M / 10^k with k >= 1, since percent < 100.
    const int k = 2 + fraction - exponent;
    // For 97.5 the text is 9.75e+01, so M = 975, fraction = 2, exponent = 1 and k = 3. With n =
    // 1001 the product is 975975, which rounds up to 976, giving position 975.
    const unsigned __int128 product = digits * n; // below 10^17 * 2^16
    std::int64_t needed = 1;                      // ceil(product / 10^k), at least 1
    // Beyond 30 the power exceeds any possible product, so the ceiling is 1, as preset. The limit
    // also keeps the power within 128 bits.
    if (k <= 30) {
        unsigned __int128 power = 1;
        for (int i = 0; i < k; ++i)
            power *= 10;
        needed = static_cast<std::int64_t>((product + power - 1) / power);
    }
    return static_cast<int>(std::min<std::int64_t>(needed, n) - 1);
}

double CostAtConfidence(const ResultStore& store, std::uint16_t n, double percent) {
    if (n == 0)
        return 0;
    return store.GetTotal(ConfidencePosition(n, percent));
}

PercentileTarget ComputePercentileTarget(const ResultStore& store, std::uint16_t n, double percent,
                                         double sumOfLikelyCosts) {
    PercentileTarget t;
    t.Percent = percent;
    if (n == 0)
        return t;
    t.Cost = CostAtConfidence(store, n, percent);
    // Counted from the cost, not copied from the percent, since ties can raise it: 50 % of totals
    // 10, 20, 20, 30 gives cost 20 and an achieved share of 0.75.
    t.Achieved = ProbabilityNotExceeded(store, n, t.Cost);
    t.Contingency =
        RoundReal6(static_cast<long double>(t.Cost) - static_cast<long double>(sumOfLikelyCosts));
    return t;
}

std::optional<std::vector<double>> ParsePercentList(std::string_view text, char decimalSeparator) {
    const char separator = PercentListSeparator(decimalSeparator);
    std::vector<double> out;
    if (TrimmedBlanks(text).empty())
        return std::nullopt;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(separator, start);
        const std::string_view entry = text.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        const std::optional<long double> v =
            ParseReal(entry, decimalSeparator, DecimalPoint::SeparatorOnly);
        if (!v || *v < kMinPercent || *v > kMaxPercent)
            return std::nullopt;
        out.push_back(static_cast<double>(*v));
        if (comma == std::string_view::npos)
            break;
        // May equal the text's size after a trailing separator; substr still allows that and
        // yields an empty last entry, so "10," is refused.
        start = comma + 1;
    }
    return out;
}

std::vector<BudgetTarget> ComputeBudgetTargets(const ResultStore& store, std::uint16_t n,
                                               const std::vector<double>& budgets) {
    std::vector<BudgetTarget> rows;
    rows.reserve(budgets.size());
    for (double b : budgets)
        rows.push_back(ComputeBudgetTarget(store, n, b));
    return rows;
}

std::vector<PercentileTarget> ComputePercentileTargets(const ResultStore& store, std::uint16_t n,
                                                       const std::vector<double>& percents,
                                                       double sumOfLikelyCosts) {
    std::vector<PercentileTarget> rows;
    rows.reserve(percents.size());
    for (double p : percents)
        rows.push_back(ComputePercentileTarget(store, n, p, sumOfLikelyCosts));
    return rows;
}

} // namespace orv
