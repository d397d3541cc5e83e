#include "CompactOrder.h"

#include "LaneMath.h"
#include "TargetClones.h"

#include <immintrin.h>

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

// Bit r % 64 set for each r in [from, end), all in one word of positions
// and from >= 1, where keys[r] equals keys[r - 1]: every comparison made
// before any is looked at, so the loop has no branch that depends on the
// keys.  The AVX-512 build compares a whole word's 64 keys 16 at a time.
std::uint64_t sameAsBefore(const std::uint32_t* keys, std::size_t from, std::size_t end) {
    std::uint64_t bits = 0;
    for (std::size_t r = from; r < end; ++r)
        bits |= static_cast<std::uint64_t>(keys[r] == keys[r - 1]) << (r % 64);
    return bits;
}
#ifndef ORV_NO_TARGET_CLONES
ORV_TARGET_AVX512 std::uint64_t sameAsBeforeWide(const std::uint32_t* keys) {
    std::uint64_t bits = 0;
    for (int q = 0; q < 4; ++q) {
        const __m512i now = _mm512_loadu_si512(keys + 16 * q);
        const __m512i before = _mm512_loadu_si512(keys + 16 * q - 1);
        bits |= static_cast<std::uint64_t>(_mm512_cmpeq_epi32_mask(now, before)) << (16 * q);
    }
    return bits;
}
#endif

// The bits of `words`, one per position of keys[0 .. size - 1]: bit r set
// where keys[r] equals keys[r - 1] (bit 0 never).  False when no two
// neighbours are equal, and `words` is then left empty.
bool markEqualNeighbours(const std::uint32_t* keys, std::size_t size,
                         std::vector<std::uint64_t>& words) {
    const std::size_t count = (size + 63) / 64;
#ifndef ORV_NO_TARGET_CLONES
    const bool wide = HaveAvx512();
#endif
    bool any = false;
    for (std::size_t w = 0; w < count; ++w) {
        const std::size_t begin = w * 64, end = std::min(size, begin + 64);
#ifndef ORV_NO_TARGET_CLONES
        const std::uint64_t bits = wide && begin > 0 && end - begin == 64
                                       ? sameAsBeforeWide(keys + begin)
                                       : sameAsBefore(keys, std::max<std::size_t>(begin, 1), end);
#else
        const std::uint64_t bits = sameAsBefore(keys, std::max<std::size_t>(begin, 1), end);
#endif
        if (bits == 0)
            continue;
        if (!any)
            words.assign(count, 0);
        any = true;
        words[w] = bits;
    }
    return any;
}

} // namespace

void OrderRows::resize(std::size_t n) {
    if (room_ != nullptr && n <= capacity_) {
        rows_ = room_;
    } else {
        own_.resize(n);
        rows_ = own_.data();
    }
    size_ = n;
}

void OrderRows::reserve(std::size_t n) {
    if (room_ == nullptr || n > capacity_)
        own_.reserve(n);
}

void OrderRows::Place(std::shared_ptr<FillLaterVector<std::uint16_t>> block, std::uint16_t* room,
                      std::size_t capacity) {
    block_ = std::move(block);
    room_ = room;
    capacity_ = capacity;
    own_ = {};
    rows_ = room_;
    size_ = 0;
}

void PlaceInOneBlock(std::vector<CompactOrder>& orders, int n) {
    const auto size = static_cast<std::size_t>(std::clamp(n, 0, kCompactOrderRows));
    if (std::all_of(orders.begin(), orders.end(),
                    [&](const CompactOrder& o) { return o.Rows.PlaceCapacity() >= size; }))
        return;
    // Each order's room a whole number of cache lines, so that no two
    // threads write to one line.
    const std::size_t room = (size + 31) / 32 * 32;
    auto block = std::make_shared<FillLaterVector<std::uint16_t>>();
    block->reserve(room * orders.size());
    for (std::size_t c = 0; c < orders.size(); ++c)
        orders[c].Rows.Place(block, block->data() + c * room, room);
}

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
    const bool byLow = positions(lowStart);
    const bool byMid = positions(midStart);
    const bool byHigh = positions(highStart);
    const std::uint8_t* lows = low.data();
    // A row's whole sort key, from its high bytes and its low one.
    const auto keyOf = [lows](std::uint32_t p) {
        return (p >> 16 << 8) | lows[static_cast<std::uint16_t>(p)];
    };
    // A pass: the rows placed by the digit `digitOf` gives them.  The last
    // one puts them in their order's rows and their keys beside them, so
    // that equal neighbours are found from the keys in position order.
    const std::uint32_t* keys = nullptr;
    const auto pass = [&](auto digitOf, std::uint32_t* start, bool last) {
        const std::uint32_t* in = from.data();
        std::uint32_t* out = to.data();
        if (last) {
            for (std::size_t i = 0; i < size; ++i) {
                const std::uint32_t p = in[i];
                const std::uint32_t r = start[digitOf(i, p)]++;
                rows[r] = static_cast<std::uint16_t>(p);
                out[r] = keyOf(p);
            }
            keys = out;
            return;
        }
        for (std::size_t i = 0; i < size; ++i) {
            const std::uint32_t p = in[i];
            out[start[digitOf(i, p)]++] = p;
        }
        from.swap(to);
    };
    if (byLow)
        pass([lows](std::size_t i, std::uint32_t) { return lows[i]; }, lowStart, !byMid && !byHigh);
    if (byMid)
        pass([](std::size_t, std::uint32_t p) { return (p >> 16) & 0xFF; }, midStart, !byHigh);
    if (byHigh)
        pass([](std::size_t, std::uint32_t p) { return p >> 24; }, highStart, true);
    if (keys == nullptr) { // every byte the same in every row: no pass moved one
        for (std::size_t i = 0; i < size; ++i) {
            rows[i] = static_cast<std::uint16_t>(from[i]);
            to[i] = keyOf(from[i]);
        }
        keys = to.data();
    }
    if (!markEqualNeighbours(keys, size, order.SameAsBefore) || wholeKey)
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

CentredRanks CentreRanks(const double* ranks, int n) {
    CentredRanks centred;
    centred.Twice.resize(static_cast<std::size_t>(std::max(n, 0)));
    std::int64_t squares = 0;
    for (std::size_t i = 0; i < centred.Twice.size(); ++i) {
        const auto c = static_cast<std::int32_t>(2 * ranks[i]) - (n + 1);
        centred.Twice[i] = c;
        centred.Sum += c;
        squares += static_cast<std::int64_t>(c) * c;
    }
    centred.Squares = static_cast<double>(squares) / 4;
    return centred;
}

// With p_r = 2 (r + 1) - (n + 1) the centred, doubled position r and c_r the
// other column's centred, doubled rank at it, the sum of products of the
// deviations from the mean is the sum of p_r c_r over 4.  Without ties that
// is (2 sum r c_r + (1 - n) sum c_r) / 4; with them each run of equal values
// takes its average position.  n < 2^16 keeps every sum below 2^53 in
// magnitude, so the doubles made of them are exact.
double CorrelationInOrder(const CompactOrder& order, const CentredRanks& ranks) {
    const auto size = order.Rows.size();
    const auto n = static_cast<std::int64_t>(size);
    const std::uint16_t* rows = order.Rows.data();
    const std::int32_t* c = ranks.Twice.data();
    std::int64_t products = 0, positions = 0; // each four times its figure
    if (order.SameAsBefore.empty()) {
        std::int64_t sums[4] = {0, 0, 0, 0};
        std::size_t r = 0;
        for (; r + 4 <= size; r += 4)
            for (std::size_t k = 0; k < 4; ++k)
                sums[k] += static_cast<std::int64_t>(r + k) * c[rows[r + k]];
        for (; r < size; ++r)
            sums[0] += static_cast<std::int64_t>(r) * c[rows[r]];
        products = 2 * ((sums[0] + sums[1]) + (sums[2] + sums[3])) + (1 - n) * ranks.Sum;
        // The squares of the positions' deviations, 1 .. n about their mean.
        positions = n * (n * n - 1) / 3;
    } else {
        for (std::size_t r = 0; r < size;) {
            std::size_t end = r + 1;
            while (end < size && order.Tied(end))
                ++end;
            const auto p = static_cast<std::int64_t>(r + 1 + end) - (n + 1);
            std::int64_t run = 0;
            for (std::size_t s = r; s < end; ++s)
                run += c[rows[s]];
            products += p * run;
            positions += p * p * static_cast<std::int64_t>(end - r);
            r = end;
        }
    }
    const double ab = static_cast<double>(products) / 4;
    const double aa = static_cast<double>(positions) / 4;
    if (size < 2 || aa <= 0 || ranks.Squares <= 0)
        return 0;
    return std::clamp(ab / std::sqrt(aa * ranks.Squares), -1.0, 1.0);
}

} // namespace orv
