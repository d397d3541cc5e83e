#include "CompactOrder.h"

#include "TargetClones.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace orv {
namespace {

// An integer in the order of the values, equal for equal values (no NaN):
// the value's bits, all but the sign flipped when it is negative, after
// adding +0, which turns -0 into +0 and leaves every other value as it is.
[[gnu::always_inline]] inline std::int64_t keyOf(double x) {
    const auto bits = std::bit_cast<std::int64_t>(x + 0.0);
    return bits ^ static_cast<std::int64_t>(static_cast<std::uint64_t>(bits >> 63) >> 1);
}

// What one pass over the keys finds.
struct KeySpan {
    std::int64_t Lowest = 0, Highest = 0;
    std::int64_t SmallestPositive = 0; // INT64_MAX without a positive key
    std::uint64_t Differing = 0;       // the bits in which some key differs from the first
};

// The extremes are taken of the values: their keys are the keys' extremes.
ORV_TARGET_CLONES_WIDE KeySpan scanKeys(const double* values, std::size_t size) {
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    const std::int64_t first = keyOf(values[0]);
    double lowest = values[0], highest = values[0], smallestPositive = kInfinity;
    std::uint64_t differing = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const double x = values[i];
        lowest = x < lowest ? x : lowest;
        highest = x > highest ? x : highest;
        smallestPositive = x > 0 && x < smallestPositive ? x : smallestPositive;
        differing |= static_cast<std::uint64_t>(keyOf(x) ^ first);
    }
    return {keyOf(lowest), keyOf(highest),
            smallestPositive < kInfinity ? keyOf(smallestPositive)
                                         : std::numeric_limits<std::int64_t>::max(),
            differing};
}

// Each row's digits: the key's distance from `base`, less `gap` above zero,
// shifted right by `shift`.
ORV_TARGET_CLONES_WIDE void digitsOf(const double* values, std::size_t size, std::uint64_t base,
                                     std::uint64_t gap, int shift, std::uint32_t* digits) {
    for (std::size_t i = 0; i < size; ++i) {
        const std::int64_t k = keyOf(values[i]);
        digits[i] = static_cast<std::uint32_t>(
            (static_cast<std::uint64_t>(k) - (k > 0 ? gap : 0) - base) >> shift);
    }
}

// Up to this many rows a comparison sort is quicker than counting digits.
constexpr std::size_t kComparisonSortRows = 64;
// The digits of the radix sort: two of at most 13 bits, the highest 26 bits
// of the keys' span.
constexpr int kDigitBits = 13;

void markTie(CompactOrder& order, std::size_t r) {
    if (order.SameAsBefore.empty())
        order.SameAsBefore.assign((order.Rows.size() + 63) / 64, 0);
    order.SameAsBefore[r / 64] |= std::uint64_t{1} << (r % 64);
}

} // namespace

// A least-significant-digit radix sort of the rows on the two highest digits
// of each key's distance from the smallest key (less the gap between zero
// and the smallest positive value, which no key falls into), each row's
// digits worked out once; the second pass marks the neighbours that share
// both digits as it places them.  Where the digits do not hold the whole key,
// each run of rows that share them (values that agree to about 26 bits) is
// then put in order by the whole keys.
void MakeCompactOrder(const double* values, int n, CompactOrder& order,
                      CompactOrderScratch& scratch) {
    const auto size = static_cast<std::size_t>(std::clamp(n, 0, kCompactOrderRows));
    order.Rows.resize(size);
    order.SameAsBefore.clear();
    if (size == 0)
        return;
    std::uint16_t* rows = order.Rows.data();
    const auto key = [&](std::size_t row) { return keyOf(values[row]); };
    const auto byKey = [&](std::uint16_t a, std::uint16_t b) {
        const std::int64_t ka = key(a), kb = key(b);
        return ka < kb || (ka == kb && a < b);
    };
    if (size <= kComparisonSortRows) {
        for (std::size_t i = 0; i < size; ++i)
            rows[i] = static_cast<std::uint16_t>(i);
        std::sort(rows, rows + size, byKey);
        for (std::size_t r = 1; r < size; ++r)
            if (key(rows[r]) == key(rows[r - 1]))
                markTie(order, r);
        return;
    }
    const KeySpan span = scanKeys(values, size);
    if (span.Differing == 0) { // all equal
        for (std::size_t i = 0; i < size; ++i)
            rows[i] = static_cast<std::uint16_t>(i);
        order.SameAsBefore.assign((size + 63) / 64, ~std::uint64_t{0});
        order.SameAsBefore[0] &= ~std::uint64_t{1};
        return;
    }
    // The low bits every key shares, and the gap above zero in whole units
    // of them.
    const int shared = std::countr_zero(span.Differing);
    const std::uint64_t gap =
        span.Lowest <= 0 && span.Highest > 0
            ? static_cast<std::uint64_t>(span.SmallestPositive - 1) >> shared << shared
            : 0;
    const auto base = static_cast<std::uint64_t>(span.Lowest);
    const int keyBits = static_cast<int>(
        std::bit_width((static_cast<std::uint64_t>(span.Highest) - gap - base) >> shared));
    const int sortBits = std::min(keyBits, 2 * kDigitBits);
    const int shift = shared + keyBits - sortBits;
    const bool wholeKey = keyBits <= 2 * kDigitBits;
    const int lowBits = sortBits / 2, highBits = sortBits - lowBits;
    const std::uint32_t lowMask = (std::uint32_t{1} << lowBits) - 1;
    const std::size_t lowBuckets = std::size_t{1} << lowBits,
                      highBuckets = std::size_t{1} << highBits;

    std::vector<std::uint32_t>& digits = scratch.Digits;
    digits.resize(size);
    digitsOf(values, size, base, gap, shift, digits.data());
    std::vector<std::uint16_t>& counts = scratch.Counts;
    counts.assign(lowBuckets + highBuckets + 2, 0);
    std::uint16_t* lowStart = counts.data();
    std::uint16_t* highStart = counts.data() + lowBuckets + 1;
    for (std::size_t i = 0; i < size; ++i) {
        ++lowStart[(digits[i] & lowMask) + 1];
        ++highStart[(digits[i] >> lowBits) + 1];
    }
    // The first position of each digit's rows; the sums stay below 2^16.
    for (std::size_t b = 1; b <= lowBuckets; ++b)
        lowStart[b] = static_cast<std::uint16_t>(lowStart[b] + lowStart[b - 1]);
    for (std::size_t b = 1; b <= highBuckets; ++b)
        highStart[b] = static_cast<std::uint16_t>(highStart[b] + highStart[b - 1]);
    std::vector<std::uint16_t>& byLow = scratch.ByLow;
    byLow.resize(size);
    for (std::size_t i = 0; i < size; ++i)
        byLow[lowStart[digits[i] & lowMask]++] = static_cast<std::uint16_t>(i);
    // The second pass places each high digit's rows in the order of their
    // low digits, so a row that shares both digits with the row its bucket
    // took before is next to it: those neighbours are marked as it goes.
    std::vector<std::uint32_t>& last = scratch.LastDigits;
    last.assign(highBuckets, ~std::uint32_t{0}); // no 26-bit digits are all ones
    for (std::size_t k = 0; k < size; ++k) {
        const std::uint16_t row = byLow[k];
        const std::uint32_t d = digits[row];
        const std::uint32_t h = d >> lowBits;
        const std::size_t r = highStart[h]++;
        rows[r] = row;
        if (last[h] == d)
            markTie(order, r);
        last[h] = d;
    }
    if (wholeKey || order.SameAsBefore.empty())
        return; // equal digits are equal keys
    // Where the digits do not hold the whole key, each run of rows that
    // share them is put in order by the whole key and its ties marked anew.
    const std::vector<std::uint64_t> sharing = std::move(order.SameAsBefore);
    order.SameAsBefore.clear();
    const auto sharesDigits = [&](std::size_t r) {
        return ((sharing[r / 64] >> (r % 64)) & 1) != 0;
    };
    for (std::size_t r = 1; r < size; ++r) {
        if (!sharesDigits(r))
            continue;
        std::size_t end = r + 1;
        while (end < size && sharesDigits(end))
            ++end;
        std::sort(rows + r - 1, rows + end, byKey);
        for (std::size_t s = r; s < end; ++s)
            if (key(rows[s]) == key(rows[s - 1]))
                markTie(order, s);
        r = end - 1;
    }
}

namespace {

template <typename Rank>
double correlationInOrder(const CompactOrder& order, const Rank* ranks, double rankSquares) {
    const auto size = order.Rows.size();
    const auto n = static_cast<double>(size);
    const double mean = (n + 1) / 2.0;
    const std::uint16_t* rows = order.Rows.data();
    double ab = 0, aa = 0;
    if (order.SameAsBefore.empty()) {
        for (std::size_t r = 0; r < size; ++r) {
            const double d = static_cast<double>(r + 1) - mean;
            ab += d * (static_cast<double>(ranks[rows[r]]) - mean);
            aa += d * d;
        }
    } else {
        for (std::size_t r = 0; r < size;) {
            std::size_t end = r + 1;
            while (end < size && order.Tied(end))
                ++end;
            const double d = static_cast<double>(r + 1 + end) / 2.0 - mean;
            for (std::size_t s = r; s < end; ++s) {
                ab += d * (static_cast<double>(ranks[rows[s]]) - mean);
                aa += d * d;
            }
            r = end;
        }
    }
    if (size < 2 || aa <= 0 || rankSquares <= 0)
        return 0;
    return std::clamp(ab / std::sqrt(aa * rankSquares), -1.0, 1.0);
}

} // namespace

double CorrelationInOrder(const CompactOrder& order, const double* ranks, double rankSquares) {
    return correlationInOrder(order, ranks, rankSquares);
}
double CorrelationInOrder(const CompactOrder& order, const float* ranks, double rankSquares) {
    return correlationInOrder(order, ranks, rankSquares);
}

} // namespace orv
