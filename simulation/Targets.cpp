/*
 * Answers two opposite questions from the ascending totals: what share of them stays within a
 * budget, and which total lies at a given percentile. The first bisects for a count, the second
 * computes a position and reads it directly. With no iterations the computed figures stay 0 and
 * the store is not read. ParsePercentList turns typed text into levels within the range the
 * percentile functions expect.
 */
#include "Targets.h"

#include "Analysis.h"

#include "core/Numbers.h"
#include "core/Real6.h"

#include <algorithm>
#include <cmath>

namespace orv {

// Totals equal to cost are counted, unlike in ProbabilityBelow. For 10, 20, 20, 30 and cost 20, lo
// goes from 0 to 3 and the result is 3.
int CountAtOrBelow(const ResultStore& store, std::uint16_t n, double cost) {
    // Invariant: totals[0 .. lo) <= cost < totals[hi .. n).
    int lo = 0, hi = n;
    while (lo < hi) {
        // mid is always below hi, so position n is never read.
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
    // Without iterations both probabilities stay 0, so here they do not add up to 1.
    if (n == 0)
        return t;
    const int count = CountAtOrBelow(store, n, budget);
    t.ProbabilityNotExceeded = static_cast<double>(count) / n;
    // (n - count) / n rather than 1 - p: exact where p + q is.
    t.ProbabilityOverrun = static_cast<double>(n - count) / n;
    return t;
}

int PercentilePosition(std::uint16_t n, double percent) {
    if (n == 0)
        return 0;
    constexpr std::int64_t kUnitsPerPercent = 1000000;
    // Clamping comes before the conversion to integer units, which bounds the product below at
    // 65535 * 10^8, well within 64 bits.
    const double clamped = std::clamp(percent, kMinPercent, kMaxPercent);
    const auto units = static_cast<std::int64_t>(std::llround(clamped * kUnitsPerPercent));
    // n * units / (100 * kUnitsPerPercent), nearest, halves to even.
    const std::int64_t product = static_cast<std::int64_t>(n) * units;
    constexpr std::int64_t kDivisor = 100 * kUnitsPerPercent;
    std::int64_t r = product / kDivisor;
    // Comparing twice the remainder with the divisor finds exact halves without floating point.
    // For n = 1000, 0.05 % is exactly 0.5 and goes to 0, while 0.15 % is 1.5 and goes to 2.
    const std::int64_t twice = 2 * (product % kDivisor);
    if (twice > kDivisor || (twice == kDivisor && (r & 1) != 0))
        ++r;
    // 100 % gives r = n, one past the last total, hence the cap.
    return static_cast<int>(std::min<std::int64_t>(r, static_cast<std::int64_t>(n) - 1));
}

PercentileTarget ComputePercentileTarget(const ResultStore& store, std::uint16_t n, double percent,
                                         double sumOfLikelyCosts) {
    PercentileTarget t;
    // Percent keeps the value as requested; only the position is worked out from the clamped one.
    t.Percent = percent;
    if (n == 0)
        return t;
    t.Cost = store.GetTotal(PercentilePosition(n, percent));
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
        // When no separator is left the entry runs to the end of the text. A trailing separator
        // therefore still yields one last, empty entry.
        const std::size_t comma = text.find(separator, start);
        const std::string_view entry = text.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        const std::optional<long double> v = ParseReal(entry, decimalSeparator);
        // One bad entry rejects the whole list, so callers never get part of it.
        if (!v || *v < kMinPercent || *v > kMaxPercent)
            return std::nullopt;
        out.push_back(static_cast<double>(*v));
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    return out;
}

// Budgets are neither sorted nor merged, so row i belongs to budgets[i], duplicates included.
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
