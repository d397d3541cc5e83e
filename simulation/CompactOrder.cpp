#include "CompactOrder.h"

#include "LaneMath.h"
#include "TargetClones.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace orv {
namespace {

// A column's span in keys.
struct KeySpan {
    std::int64_t Lowest = 0, Highest = 0;
    std::int64_t SmallestPositive = 0; // INT64_MAX without a positive key
    std::uint64_t Differing = 0;       // the bits in which some key differs from the first
};

// The span of values[0 .. size - 1] taken into `span`, 8 values side by
// side: each lane's extremes, smallest positive value and key bits first,
// then the lanes together.  The extremes are taken of the values: their
// keys are the keys' extremes.
template <int Whole>
[[gnu::always_inline]] inline void addToSpanOf(const double* values, std::size_t size,
                                               std::int64_t first, ColumnSpan& span) {
    constexpr int W = 8;
    using VD = lanes::VD<W>;
    using VI = lanes::VI<W>;
    using VU = lanes::VU<W>;
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    VD lowest = lanes::Splat<W>(kInfinity), highest = lanes::Splat<W>(-kInfinity),
       smallestPositive = lanes::Splat<W>(kInfinity);
    VU differing = VU{};
    std::size_t i = 0;
    for (; i + W <= size; i += W) {
        VD x;
        __builtin_memcpy(&x, values + i, sizeof x);
        lowest = lanes::Select<W, Whole>(lanes::Greater<W, Whole>(lowest, x), x, lowest);
        highest = lanes::Select<W, Whole>(lanes::Greater<W, Whole>(x, highest), x, highest);
        // One comparison to each choice: masks combined would be made lane by lane.
        const VD positive = lanes::Select<W, Whole>(
            lanes::Greater<W, Whole>(x, lanes::Splat<W>(0.0)), x, lanes::Splat<W>(kInfinity));
        smallestPositive = lanes::Select<W, Whole>(
            lanes::Greater<W, Whole>(smallestPositive, positive), positive, smallestPositive);
        const VI bits = (VI)lanes::BitsOf<W>(x + 0.0);
        differing |= (VU)(bits ^ (VI)((VU)(bits >> 63) >> 1) ^ first);
    }
    const auto take = [&](double low, double high, double positive) {
        span.Lowest = low < span.Lowest ? low : span.Lowest;
        span.Highest = high > span.Highest ? high : span.Highest;
        span.SmallestPositive = positive < span.SmallestPositive ? positive : span.SmallestPositive;
    };
    for (int l = 0; l < W; ++l) {
        take(lowest[l], highest[l], smallestPositive[l]);
        span.Differing |= differing[l];
    }
    for (; i < size; ++i) {
        const double x = values[i];
        take(x, x, x > 0 ? x : kInfinity);
        span.Differing |= static_cast<std::uint64_t>(OrderKey(x) ^ first);
    }
}

// Built for x86-64-v4, where the 8 lanes are one register and their
// comparisons whole, and for the others (as the sampling loop is).
ORV_TARGET_CLONES void addToSpanNarrow(const double* values, std::size_t size, std::int64_t first,
                                       ColumnSpan& span) {
    addToSpanOf<4>(values, size, first, span);
}
#ifndef ORV_NO_TARGET_CLONES
ORV_TARGET_X86_64_V4 void addToSpanWide(const double* values, std::size_t size, std::int64_t first,
                                        ColumnSpan& span) {
    addToSpanOf<8>(values, size, first, span);
}
#endif

void addToSpan(const double* values, std::size_t size, std::int64_t first, ColumnSpan& span) {
#ifndef ORV_NO_TARGET_CLONES
    if (HaveX86_64V4()) {
        addToSpanWide(values, size, first, span);
        return;
    }
#endif
    addToSpanNarrow(values, size, first, span);
}

// Each row's 24-bit sort key (the key's distance from `base`, less `gap`
// above zero, shifted right by `shift`): its two high bytes above the row
// number in packed[row], its low byte in low[row].
ORV_TARGET_CLONES_WIDE void sortKeysOf(const double* values, std::size_t size, std::uint64_t base,
                                       std::uint64_t gap, int shift, std::uint32_t* packed,
                                       std::uint8_t* low) {
    for (std::size_t i = 0; i < size; ++i) {
        const std::int64_t k = OrderKey(values[i]);
        const auto key = static_cast<std::uint32_t>(
            (static_cast<std::uint64_t>(k) - (k > 0 ? gap : 0) - base) >> shift);
        packed[i] = (key >> 8) << 16 | static_cast<std::uint32_t>(i);
        low[i] = static_cast<std::uint8_t>(key);
    }
}

// Up to this many rows a comparison sort is quicker than counting digits.
constexpr std::size_t kComparisonSortRows = 64;
// The radix sort's digits: three bytes, the highest 24 bits of the keys'
// span.  A byte's 256 buckets are few enough that the lines each pass
// writes to stay in the nearest cache; rows that share all 24 bits are
// few and put in order after.
constexpr int kDigits = 3;
constexpr int kDigitBits = 8;
constexpr std::size_t kBuckets = std::size_t{1} << kDigitBits;

void markTie(CompactOrder& order, std::size_t r) {
    if (order.SameAsBefore.empty())
        order.SameAsBefore.assign((order.Rows.size() + 63) / 64, 0);
    order.SameAsBefore[r / 64] |= std::uint64_t{1} << (r % 64);
}

// Bit r of `words` (r >= 1): the sort key of sorted[r] (its high bytes
// above the row, its low byte in low[row]) equals that of sorted[r - 1].
// False when no two neighbours are equal, and `words` is then left empty.
ORV_TARGET_CLONES_WIDE bool markEqualNeighbours(const std::uint32_t* sorted,
                                                const std::uint8_t* low, std::size_t size,
                                                std::vector<std::uint64_t>& words) {
    const std::size_t count = (size + 63) / 64;
    bool any = false;
    // The key before position r, its high bytes above its low one.
    std::uint32_t before = (sorted[0] >> 16 << 8) | low[static_cast<std::uint16_t>(sorted[0])];
    for (std::size_t w = 0; w < count; ++w) {
        const std::size_t first = std::max<std::size_t>(w * 64, 1);
        const std::size_t end = std::min(size, w * 64 + 64);
        std::uint64_t bits = 0;
        for (std::size_t r = first; r < end; ++r) {
            const std::uint32_t key =
                (sorted[r] >> 16 << 8) | low[static_cast<std::uint16_t>(sorted[r])];
            bits |= static_cast<std::uint64_t>(key == before) << (r % 64);
            before = key;
        }
        if (bits != 0) {
            if (!any)
                words.assign(count, 0);
            any = true;
            words[w] = bits;
        }
    }
    return any;
}

} // namespace

void CompactOrderScratch::Reserve(int n) {
    const auto size = static_cast<std::size_t>(std::clamp(n, 0, kCompactOrderRows));
    Counts.reserve(kDigits * kBuckets);
    Packed.reserve(size);
    Placed.reserve(size);
    Low.reserve(size);
}

void AddToColumnSpan(const double* values, int n, std::int64_t first, ColumnSpan& span) {
    if (n > 0)
        addToSpan(values, static_cast<std::size_t>(n), first, span);
}

ColumnSpan ScanColumn(const double* values, int n) {
    if (n <= 0)
        return {};
    ColumnSpan span;
    addToSpan(values, static_cast<std::size_t>(n), OrderKey(values[0]), span);
    return span;
}

void MakeCompactOrder(const double* values, int n, CompactOrder& order,
                      CompactOrderScratch& scratch) {
    MakeCompactOrder(values, n, ScanColumn(values, std::clamp(n, 0, kCompactOrderRows)), order,
                     scratch);
}

// A least-significant-digit radix sort of the rows on the three highest
// bytes of each key's distance from the smallest key (less the gap between
// zero and the smallest positive value, which no key falls into), each row's
// bytes worked out once: the lowest byte's pass reads it beside the row, the
// other two's carry theirs with the row in 32 bits.  Neighbours in the
// final order that share all three are then marked; where the bytes do not
// hold the whole key, each run of rows that share them (values that agree
// to about 24 bits) is put in order by the whole keys.
void MakeCompactOrder(const double* values, int n, const ColumnSpan& column, CompactOrder& order,
                      CompactOrderScratch& scratch) {
    const auto size = static_cast<std::size_t>(std::clamp(n, 0, kCompactOrderRows));
    order.Rows.resize(size);
    order.SameAsBefore.clear();
    if (size == 0)
        return;
    std::uint16_t* rows = order.Rows.data();
    const auto key = [&](std::size_t row) { return OrderKey(values[row]); };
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
    const KeySpan span{OrderKey(column.Lowest), OrderKey(column.Highest),
                       column.SmallestPositive < std::numeric_limits<double>::infinity()
                           ? OrderKey(column.SmallestPositive)
                           : std::numeric_limits<std::int64_t>::max(),
                       column.Differing};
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
    const int sortBits = std::min(keyBits, kDigits * kDigitBits);
    const int shift = shared + keyBits - sortBits;
    const bool wholeKey = keyBits <= kDigits * kDigitBits;

    std::vector<std::uint32_t>& from = scratch.Packed;
    std::vector<std::uint32_t>& to = scratch.Placed;
    std::vector<std::uint8_t>& low = scratch.Low;
    from.resize(size);
    to.resize(size);
    low.resize(size);
    sortKeysOf(values, size, base, gap, shift, from.data(), low.data());
    std::vector<std::uint32_t>& counts = scratch.Counts;
    counts.assign(kDigits * kBuckets, 0);
    std::uint32_t* lowStart = counts.data();
    std::uint32_t* midStart = lowStart + kBuckets;
    std::uint32_t* highStart = midStart + kBuckets;
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint32_t p = from[i];
        ++lowStart[low[i]];
        ++midStart[(p >> 16) & 0xFF];
        ++highStart[p >> 24];
    }
    // The first position of each byte's rows; false when every row has the
    // same byte, and its pass moves nothing.
    const auto positions = [&](std::uint32_t* start) {
        std::uint32_t sum = 0;
        for (std::size_t b = 0; b < kBuckets; ++b) {
            const std::uint32_t c = start[b];
            if (c == size)
                return false;
            start[b] = sum;
            sum += c;
        }
        return true;
    };
    if (positions(lowStart)) {
        for (std::size_t i = 0; i < size; ++i)
            to[lowStart[low[i]]++] = from[i];
        from.swap(to);
    }
    if (positions(midStart)) {
        for (std::size_t i = 0; i < size; ++i) {
            const std::uint32_t p = from[i];
            to[midStart[(p >> 16) & 0xFF]++] = p;
        }
        from.swap(to);
    }
    if (positions(highStart)) {
        for (std::size_t i = 0; i < size; ++i) {
            const std::uint32_t p = from[i];
            to[highStart[p >> 24]++] = p;
        }
        from.swap(to);
    }
    const std::uint32_t* sorted = from.data();
    for (std::size_t r = 0; r < size; ++r)
        rows[r] = static_cast<std::uint16_t>(sorted[r]);
    if (!markEqualNeighbours(sorted, low.data(), size, order.SameAsBefore) || wholeKey)
        return; // equal digits are equal keys
    // Where the digits do not hold the whole key, each run of rows that
    // share them is put in order by the whole key and its ties marked anew.
    const std::vector<std::uint64_t> sharing = std::move(order.SameAsBefore);
    order.SameAsBefore.clear();
    const auto sharesDigits = [&](std::size_t r) {
        return r < size && ((sharing[r / 64] >> (r % 64)) & 1) != 0;
    };
    // The first position from `from` on that shares the digits of the one
    // before it, else size.
    const auto nextSharing = [&](std::size_t from) {
        std::size_t w = from / 64;
        if (w >= sharing.size())
            return size;
        std::uint64_t bits = sharing[w] & (~std::uint64_t{0} << (from % 64));
        while (bits == 0) {
            if (++w == sharing.size())
                return size;
            bits = sharing[w];
        }
        return w * 64 + static_cast<std::size_t>(std::countr_zero(bits));
    };
    for (std::size_t r = nextSharing(1), end = 0; r < size; r = nextSharing(end)) {
        end = r + 1;
        while (sharesDigits(end))
            ++end;
        std::sort(rows + r - 1, rows + end, byKey);
        for (std::size_t s = r; s < end; ++s)
            if (key(rows[s]) == key(rows[s - 1]))
                markTie(order, s);
    }
}

namespace {

// Every product below is a multiple of 1/4 of magnitude at most (n / 2)^2
// and n < 2^16, so every partial sum is exact (below 2^53 quarters): the
// sums can be taken in any order, here in four at once, which the processor
// adds side by side instead of waiting for each addition in turn.
template <typename Rank>
double correlationInOrder(const CompactOrder& order, const Rank* ranks, double rankSquares) {
    const auto size = order.Rows.size();
    const auto n = static_cast<double>(size);
    const double mean = (n + 1) / 2.0;
    const std::uint16_t* rows = order.Rows.data();
    double ab = 0, aa = 0;
    if (order.SameAsBefore.empty()) {
        double sums[4] = {0, 0, 0, 0};
        std::size_t r = 0;
        for (; r + 4 <= size; r += 4)
            for (std::size_t k = 0; k < 4; ++k)
                sums[k] += (static_cast<double>(r + k + 1) - mean) *
                           (static_cast<double>(ranks[rows[r + k]]) - mean);
        for (; r < size; ++r)
            sums[0] +=
                (static_cast<double>(r + 1) - mean) * (static_cast<double>(ranks[rows[r]]) - mean);
        ab = (sums[0] + sums[1]) + (sums[2] + sums[3]);
        // The squares of the positions' deviations, 1 .. n about their mean.
        aa = n * (n * n - 1) / 12.0;
    } else {
        for (std::size_t r = 0; r < size;) {
            std::size_t end = r + 1;
            while (end < size && order.Tied(end))
                ++end;
            const double d = static_cast<double>(r + 1 + end) / 2.0 - mean;
            double run = 0;
            for (std::size_t s = r; s < end; ++s)
                run += static_cast<double>(ranks[rows[s]]) - mean;
            ab += d * run;
            aa += d * d * static_cast<double>(end - r);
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
