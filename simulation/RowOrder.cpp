// Row order of a column: position r holds the row of the r-th smallest
// value, equal values by row.
//
// Each row becomes one 64-bit word: its value's key (an integer in the
// values' order), less the smallest key and less the gaps around zero that
// no key falls into, without the low bits every key shares, above the row
// number.  A least-significant-digit radix sort of the words on the key's
// highest bits (two passes at most) then leaves equal keys in row order.
// Where the key has more bits than are sorted, the runs of words that share
// the sorted bits (rare: their values agree to about 26 bits) are put in
// order by the rest of the word; a double whose key does not fit its word
// (more than 64 - row bits, values of both signs or of many exponents) has
// the runs that share the whole word put in order by the whole key.
#include "RowOrder.h"

#include "TargetClones.h"

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <memory>
#include <numeric>
#include <type_traits>
#include <utility>

namespace orv {
namespace {

// Up to this many rows a comparison sort is quicker than counting digits.
constexpr int kComparisonSortRows = 64;
// The radix sort orders the words by at most two digits of their key's
// highest bits, of at most kDigitBits each (one more where that sorts the
// whole key); fewer for fewer rows (about a quarter as many buckets as rows,
// at least 2^kLeastDigitBits), so that clearing and summing the counts does
// not outweigh the rows.
constexpr int kDigitBits = 13;
constexpr int kLeastDigitBits = 8;
constexpr std::size_t kMostBuckets = std::size_t{1} << (kDigitBits + 1);

template <typename Float>
using SignedKey = std::conditional_t<sizeof(Float) == 8, std::int64_t, std::int32_t>;
template <typename Float> using UnsignedKey = std::make_unsigned_t<SignedKey<Float>>;

// A signed integer whose order is the order of the values, -0 before +0 (no
// NaN): the value's bits, all but the sign flipped when it is negative.
// Signed, so that vector lanes can take its minimum and maximum.
template <typename Float> [[gnu::always_inline]] inline SignedKey<Float> signedKey(Float x) {
    using S = SignedKey<Float>;
    using U = UnsignedKey<Float>;
    const auto bits = std::bit_cast<S>(x);
    return bits ^ static_cast<S>(static_cast<U>(bits >> (8 * sizeof(S) - 1)) >> 1);
}

// What one pass over the keys finds: the smallest key, the span of the keys
// above it, the bits in which some key differs from the first (the low bits
// all keys share are those below its lowest bit), and the gaps no key falls
// into on either side of the zeros: below them (above the largest negative
// value) and above them (below the smallest positive one).  Without zeros
// the one gap between the negative and the positive values is AboveZero.
// Taking the gaps out of the keys keeps their order and narrows the span
// a radix sort has to cover: a column of both signs spans most of the
// tiny exponents in between, an event's impacts all between 0 and the
// least impact.
struct KeyRange {
    std::uint64_t Lowest = 0; // as UnsignedKey
    std::uint64_t Span = 0;
    std::uint64_t Differing = 0;
    std::uint64_t BelowZero = 0, AboveZero = 0;
};

template <typename Float>
[[gnu::always_inline]] inline KeyRange scanKeys(const Float* values, std::size_t n) {
    using S = SignedKey<Float>;
    using U = UnsignedKey<Float>;
    constexpr S kLeast = std::numeric_limits<S>::min(), kMost = std::numeric_limits<S>::max();
    const auto distance = [](S from, S to) {
        return static_cast<U>(static_cast<U>(to) - static_cast<U>(from));
    };
    S lowest = kMost, highest = kLeast;
    U differing = 0;
    const S first = signedKey(values[0]);
    for (std::size_t i = 0; i < n; ++i) {
        const S key = signedKey(values[i]);
        lowest = std::min(lowest, key);
        highest = std::max(highest, key);
        differing |= static_cast<U>(key ^ first);
    }
    KeyRange range;
    range.Lowest = static_cast<U>(lowest);
    range.Span = distance(lowest, highest);
    range.Differing = differing;
    // The keys of -0 and +0 are -1 and 0.
    const bool belowZero = lowest < -1 && highest >= -1, aboveZero = lowest <= 0 && highest > 0;
    if (!belowZero && !aboveZero)
        return range;
    // The values closest to zero on either side, and which zeros there are,
    // found on the values themselves: their minimum and maximum are single
    // instructions in vector lanes, a 64-bit key's are not.
    constexpr Float kInfinity = std::numeric_limits<Float>::infinity();
    Float closestNegative = -kInfinity, closestPositive = kInfinity;
    U negativeZero = 0, positiveZero = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Float x = values[i];
        const auto bits = std::bit_cast<S>(x);
        closestNegative = std::max(closestNegative, x < 0 ? x : -kInfinity);
        closestPositive = std::min(closestPositive, x > 0 ? x : kInfinity);
        negativeZero |= static_cast<U>(bits == kLeast);
        positiveZero |= static_cast<U>(bits == 0);
    }
    const S largestNegative = signedKey(closestNegative),
            smallestPositive = signedKey(closestPositive);
    const S smallestFromZero = negativeZero != 0 ? -1 : positiveZero != 0 ? 0 : smallestPositive;
    const S largestToZero = positiveZero != 0 ? 0 : negativeZero != 0 ? -1 : largestNegative;
    if (belowZero && smallestFromZero <= 0) // with zeros only
        range.BelowZero = distance(largestNegative, smallestFromZero) - 1;
    if (aboveZero)
        range.AboveZero = distance(largestToZero, smallestPositive) - 1;
    return range;
}

// Built for x86-64-v4 too, whose lanes take the minimum and maximum of 64-bit
// integers in one instruction (the sorts of the largest extended run about a
// tenth quicker with these and buildWords so built).
ORV_TARGET_CLONES_WIDE KeyRange keyRange(const double* values, std::size_t n) {
    return scanKeys(values, n);
}
ORV_TARGET_CLONES_WIDE KeyRange keyRange(const float* values, std::size_t n) {
    return scanKeys(values, n);
}

// How a key becomes its row's word: less the smallest key, less the gaps
// below it (in whole multiples of the low bits all keys share), the low
// Shift bits dropped, above the row number of RowBits bits.  The radix sort
// orders the words by their highest key bits: Passes digits of DigitBits,
// above LowBits key bits it leaves as they are.
struct WordLayout {
    std::uint64_t Lowest = 0, BelowZero = 0, AboveZero = 0;
    int Shift = 0, RowBits = 0, LowBits = 0;
    int Passes = 0, DigitBits = 0;
    bool WholeKey = true; // no key bit dropped (Shift only drops shared ones)
    std::size_t Buckets() const { return std::size_t{1} << DigitBits; }
    int DigitShift(int pass) const { return RowBits + LowBits + pass * DigitBits; }
};

// The words of the rows.
template <typename Float>
[[gnu::always_inline]] inline void makeWords(const Float* values, std::size_t n, WordLayout layout,
                                             std::uint64_t* words) {
    using S = SignedKey<Float>;
    using U = UnsignedKey<Float>;
    // Locals, which the stores cannot change.
    const auto lowest = static_cast<U>(layout.Lowest);
    const auto belowZero = static_cast<U>(layout.BelowZero),
               aboveZero = static_cast<U>(layout.AboveZero);
    const int shift = layout.Shift, rowBits = layout.RowBits;
    for (std::size_t i = 0; i < n; ++i) {
        const S key = signedKey(values[i]);
        const auto offset =
            static_cast<U>(static_cast<U>(key) - lowest - (key >= -1 ? belowZero : U{0}) -
                           (key > 0 ? aboveZero : U{0}));
        words[i] = (static_cast<std::uint64_t>(offset) >> shift << rowBits) | i;
    }
}

// Built as keyRange is.
ORV_TARGET_CLONES_WIDE void buildWords(const double* values, std::size_t n, WordLayout layout,
                                       std::uint64_t* words) {
    makeWords(values, n, layout, words);
}
ORV_TARGET_CLONES_WIDE void buildWords(const float* values, std::size_t n, WordLayout layout,
                                       std::uint64_t* words) {
    makeWords(values, n, layout, words);
}

// The count of each value of each digit, digit after digit.
template <int Passes>
void countDigits(const std::uint64_t* words, std::size_t n, WordLayout layout,
                 std::uint32_t* counts) {
    const std::size_t buckets = layout.Buckets();
    const std::uint64_t mask = buckets - 1;
    const int first = layout.DigitShift(0), digitBits = layout.DigitBits;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint64_t w = words[i];
        for (int p = 0; p < Passes; ++p)
            ++counts[static_cast<std::size_t>(p) * buckets +
                     ((w >> (first + p * digitBits)) & mask)];
    }
}

void countDigits(const std::uint64_t* words, std::size_t n, WordLayout layout,
                 std::uint32_t* counts) {
    if (layout.Passes == 1)
        countDigits<1>(words, n, layout, counts);
    else
        countDigits<2>(words, n, layout, counts);
}

// Whether the radix sort's pass p moves the words: the most significant
// digit always differs (the smallest key's top bit is 0, the largest one's
// 1); a lower one may be the same for all, and its pass is left out.
bool movesWords(const std::uint32_t* counts, std::size_t n, WordLayout layout, int pass) {
    const std::size_t buckets = layout.Buckets();
    const std::uint32_t* count = counts + static_cast<std::size_t>(pass) * buckets;
    return pass == layout.Passes - 1 ||
           std::find(count, count + buckets, static_cast<std::uint32_t>(n)) == count + buckets;
}

// A least-significant-digit radix sort of the words by the layout's digits,
// given their counts; it is stable, so equal keys stay in row order.  With
// `order` the last pass writes the rows there; otherwise the sorted words
// are returned (in `words` or `spare`).
std::uint64_t* radixSort(std::uint64_t* words, std::uint64_t* spare, std::size_t n,
                         WordLayout layout, std::uint32_t* counts, int* order) {
    const std::size_t buckets = layout.Buckets();
    const std::uint64_t digitMask = buckets - 1;
    const std::uint64_t rowMask = (std::uint64_t{1} << layout.RowBits) - 1;
    const int passes = layout.Passes;
    for (int p = 0; p < passes; ++p) {
        const int shift = layout.DigitShift(p);
        std::uint32_t* count = counts + static_cast<std::size_t>(p) * buckets;
        const bool last = p == passes - 1;
        if (!last && !movesWords(counts, n, layout, p))
            continue;
        std::uint32_t sum = 0;
        for (std::size_t b = 0; b < buckets; ++b)
            sum += std::exchange(count[b], sum);
        if (last && order != nullptr) {
            for (std::size_t i = 0; i < n; ++i)
                order[count[(words[i] >> shift) & digitMask]++] =
                    static_cast<int>(words[i] & rowMask);
            return nullptr;
        }
        for (std::size_t i = 0; i < n; ++i)
            spare[count[(words[i] >> shift) & digitMask]++] = words[i];
        std::swap(words, spare);
    }
    return words;
}

template <typename Float> void comparisonSort(const Float* values, std::size_t n, int* order) {
    std::iota(order, order + n, 0);
    std::sort(order, order + n, [&](int a, int b) {
        const auto ka = signedKey(values[a]), kb = signedKey(values[b]);
        return ka != kb ? ka < kb : a < b;
    });
}

// The layout of the words of keys in `range` for n rows,
// as keys of keyTypeBits bits.
WordLayout wordLayout(const KeyRange& range, std::size_t n, int keyTypeBits) {
    const int shared = std::countr_zero(range.Differing);
    WordLayout layout;
    layout.Lowest = range.Lowest;
    layout.RowBits = std::bit_width(n - 1);
    const auto keyBitsWithout = [&](std::uint64_t belowZero, std::uint64_t aboveZero) {
        layout.BelowZero = belowZero >> shared << shared;
        layout.AboveZero = aboveZero >> shared << shared;
        return std::bit_width(range.Span - layout.BelowZero - layout.AboveZero) - shared;
    };
    int digitBits =
        std::clamp(static_cast<int>(std::bit_width(n)) - 2, kLeastDigitBits, kDigitBits);
    int keyBits = keyBitsWithout(range.BelowZero, range.AboveZero);
    // One bit more per digit when that sorts the whole key in two passes:
    // cheaper than a pass over the runs that share the sorted bits.
    if (keyBits > 2 * digitBits && keyBits <= 2 * digitBits + 2)
        ++digitBits;
    const int mostSortBits = 2 * digitBits;
    if (keyBits > mostSortBits) {
        // The gaps narrowed by twice the unit of the sorted bits, so that
        // the zeros (often many) keep sorted bits of their own and need no
        // sort by their low bits; the span grows by so little that at most
        // one more bit goes unsorted, and the unit at most doubles.
        const std::uint64_t margin = std::uint64_t{2} << (shared + keyBits - mostSortBits);
        const auto narrowed = [&](std::uint64_t gap) { return gap > margin ? gap - margin : 0; };
        keyBits = keyBitsWithout(narrowed(range.BelowZero), narrowed(range.AboveZero));
    }
    // A float's key always fits its word whole; a double's highest
    // 64 - RowBits bits do.
    const int storedBits = std::min({keyBits, 64 - layout.RowBits, keyTypeBits});
    const int sortBits = std::min(storedBits, mostSortBits);
    layout.Shift = shared + keyBits - storedBits;
    layout.WholeKey = storedBits == keyBits;
    layout.LowBits = storedBits - sortBits;
    layout.Passes = (sortBits + digitBits - 1) / digitBits;
    layout.DigitBits = (sortBits + layout.Passes - 1) / layout.Passes;
    return layout;
}

// The rows of the sorted words.  Words that share their sorted bits (the
// bits from `sortedFrom` up) are put in order of their whole word (their
// low key bits, then the row); with `values`, the words that share all their
// key bits (their values agree to 64 - RowBits bits or more) are then put in
// order of the whole key.
template <typename Float>
void rowsOf(std::uint64_t* words, std::size_t n, int rowBits, int sortedFrom, const Float* values,
            int* order) {
    const std::uint64_t rowMask = (std::uint64_t{1} << rowBits) - 1;
    const auto rowAt = [&](std::size_t r) { return static_cast<int>(words[r] & rowMask); };
    const auto sortByValue = [&](std::size_t begin, std::size_t end) {
        // Rows of one value are in row order already.
        if (std::any_of(order + begin + 1, order + end, [&](int row) {
                return signedKey(values[row]) != signedKey(values[order[begin]]);
            }))
            std::sort(order + begin, order + end, [&](int a, int b) {
                const auto ka = signedKey(values[a]), kb = signedKey(values[b]);
                return ka != kb ? ka < kb : a < b;
            });
    };
    const auto sortRun = [&](std::size_t begin, std::size_t end) {
        // Most runs are rows of one value, in row order already.
        if (!std::is_sorted(words + begin, words + end)) {
            std::sort(words + begin, words + end);
            for (std::size_t r = begin; r < end; ++r)
                order[r] = rowAt(r);
        }
        if (values == nullptr)
            return;
        for (std::size_t r = begin, first = begin; r <= end; ++r)
            if (r == end || (words[r] >> rowBits) != (words[first] >> rowBits)) {
                if (r - first > 1)
                    sortByValue(first, r);
                first = r;
            }
    };
    std::size_t start = 0;
    order[0] = rowAt(0);
    for (std::size_t r = 1; r < n; ++r) {
        order[r] = rowAt(r);
        if ((words[r] >> sortedFrom) != (words[r - 1] >> sortedFrom)) {
            if (r - start > 1)
                sortRun(start, r);
            start = r;
        }
    }
    if (n - start > 1)
        sortRun(start, n);
}

// The rows as ints in the storage of a word buffer that holds nothing
// still to be read (the lifetimes of the ints begin there).
int* rowsIn(std::uint64_t* buffer, std::size_t n) {
    int* rows = static_cast<int*>(static_cast<void*>(buffer));
    std::uninitialized_default_construct_n(rows, n);
    return rows;
}

// The KeyRange of a column of values above zero alone from its ColumnSpan:
// its keys are the values' bits, as OrderKey has them, and no gap lies
// around zeros.
KeyRange keyRangeOfSpan(const ColumnSpan& span) {
    KeyRange range;
    range.Lowest = static_cast<std::uint64_t>(signedKey(span.Lowest));
    range.Span = static_cast<std::uint64_t>(signedKey(span.Highest)) - range.Lowest;
    range.Differing = span.Differing;
    return range;
}

// With order null the rows are written into whichever of the two word
// buffers holds nothing still to be read; the rows' address is returned.
// `known`, if given, is the values' KeyRange.
template <typename Float>
const int* rowOrder(const Float* values, int n, int* order, std::uint64_t* words,
                    std::uint64_t* spare, const KeyRange* known = nullptr) {
    const auto size = static_cast<std::size_t>(n);
    const auto outside = [&](std::uint64_t* free) {
        return order != nullptr ? order : rowsIn(free, size);
    };
    const KeyRange range = known != nullptr ? *known : keyRange(values, size);
    if (range.Differing == 0) { // all equal
        int* rows = outside(words);
        std::iota(rows, rows + size, 0);
        return rows;
    }
    const WordLayout layout = wordLayout(range, size, 8 * sizeof(Float));
    std::array<std::uint32_t, 2 * kMostBuckets> counts;
    std::fill_n(counts.begin(), layout.Buckets() * static_cast<std::size_t>(layout.Passes), 0);
    std::uninitialized_default_construct_n(words, size);
    std::uninitialized_default_construct_n(spare, size);
    buildWords(values, size, layout, words);
    countDigits(words, size, layout, counts.data());
    const bool sortedWhole = layout.LowBits == 0 && layout.WholeKey;
    if (sortedWhole) {
        // The last pass reads the words from the buffer the passes before it
        // left them in (words after an even count of passes that moved them)
        // and writes the rows; the other buffer is free by then.
        int* rows = order;
        if (rows == nullptr) {
            std::uint64_t* left = words;
            for (int p = 0; p + 1 < layout.Passes; ++p)
                if (movesWords(counts.data(), size, layout, p))
                    left = left == words ? spare : words;
            rows = rowsIn(left == words ? spare : words, size);
        }
        radixSort(words, spare, size, layout, counts.data(), rows);
        return rows;
    }
    std::uint64_t* sorted = radixSort(words, spare, size, layout, counts.data(), nullptr);
    int* rows = outside(sorted == words ? spare : words);
    rowsOf(sorted, size, layout.RowBits, layout.DigitShift(0), layout.WholeKey ? nullptr : values,
           rows);
    return rows;
}

} // namespace

// The public forms, for either type of value.
struct RowOrderWork {
    static void reserve(RowOrderScratch& scratch, std::size_t words) {
        if (words > scratch.capacity_) {
            // One block for both: one mapping to make and let go, not two.
            scratch.words_ = std::make_unique_for_overwrite<std::uint64_t[]>(2 * words);
            scratch.capacity_ = words;
        }
    }

    // With order null, into the working space (at least one word per row).
    template <typename Float>
    static const int* into(const Float* values, int n, int* order, RowOrderScratch& scratch,
                           const KeyRange* known = nullptr) {
        const auto size = static_cast<std::size_t>(std::max(n, 0));
        const std::size_t words = std::max<std::size_t>(size, 1);
        if (order == nullptr || size > static_cast<std::size_t>(kComparisonSortRows))
            reserve(scratch, words);
        if (size <= static_cast<std::size_t>(kComparisonSortRows)) {
            int* rows = order != nullptr ? order : rowsIn(scratch.words_.get(), size);
            comparisonSort(values, size, rows);
            return rows;
        }
        return rowOrder(values, n, order, scratch.words_.get(),
                        scratch.words_.get() + scratch.capacity_, known);
    }

    template <typename Float> static std::vector<int> vector(const Float* values, int n) {
        std::vector<int> order(static_cast<std::size_t>(std::max(n, 0)));
        RowOrderScratch scratch;
        into(values, n, order.data(), scratch);
        return order;
    }
};

void RowOrderScratch::Reserve(int n) {
    RowOrderWork::reserve(*this, static_cast<std::size_t>(std::max(n, 1)));
}

void RowOrder(const double* values, int n, int* order, RowOrderScratch& scratch) {
    RowOrderWork::into(values, n, order, scratch);
}
void RowOrder(const float* values, int n, int* order, RowOrderScratch& scratch) {
    RowOrderWork::into(values, n, order, scratch);
}
const int* RowOrderInScratch(const double* values, int n, RowOrderScratch& scratch) {
    return RowOrderWork::into(values, n, nullptr, scratch);
}
const int* RowOrderInScratch(const float* values, int n, RowOrderScratch& scratch) {
    return RowOrderWork::into(values, n, nullptr, scratch);
}
const int* RowOrderInScratch(const double* values, int n, const ColumnSpan& span,
                             RowOrderScratch& scratch) {
    if (!(n > 0 && span.Lowest > 0))
        return RowOrderWork::into(values, n, nullptr, scratch);
    const KeyRange range = keyRangeOfSpan(span);
    return RowOrderWork::into(values, n, nullptr, scratch, &range);
}
std::vector<int> RowOrder(const double* values, int n) {
    return RowOrderWork::vector(values, n);
}
std::vector<int> RowOrder(const float* values, int n) {
    return RowOrderWork::vector(values, n);
}

namespace {

// A step of SortedColumns too wide for its four bytes.
constexpr std::uint32_t kWideStep = ~std::uint32_t{0};

// The value of a key (signedKey's inverse: the same flip).
double valueOfKey(std::uint64_t key) {
    const auto k = static_cast<std::int64_t>(key);
    return std::bit_cast<double>(
        static_cast<std::uint64_t>(k ^ static_cast<std::int64_t>(
                                           static_cast<std::uint64_t>(k >> 63) >> 1)));
}

} // namespace

void SortedColumns::Reset(int columns, int rows, bool manyWriters) {
    rows_ = rows;
    steps_.resize(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
    if (manyWriters)
        KeepSmallPages(steps_);
    columns_.resize(static_cast<std::size_t>(columns));
}

void SortedColumns::Store(int column, const double* values, const int* order) {
    const auto n = static_cast<std::size_t>(rows_);
    const auto first = static_cast<std::uint64_t>(signedKey(values[order[0]]));
    std::uint64_t differing = 0; // over the values in row order: no gather
    for (std::size_t i = 0; i < n; ++i)
        differing |= static_cast<std::uint64_t>(signedKey(values[i])) ^ first;
    Store(column, values, order, differing);
}

// The low bits all keys share are those below the lowest bit in which any
// two differ, whichever key the others are taken against.
void SortedColumns::Store(int column, const double* values, const int* order,
                          std::uint64_t differing) {
    const auto n = static_cast<std::size_t>(rows_);
    const auto keyAt = [&](std::size_t r) {
        return static_cast<std::uint64_t>(signedKey(values[order[r]]));
    };
    Column& c = columns_[static_cast<std::size_t>(column)];
    c.First = keyAt(0);
    c.Wide.clear();
    c.Shift = differing == 0 ? 0 : std::countr_zero(differing);
    std::uint32_t* steps = steps_.data() + static_cast<std::size_t>(column) * n;
    steps[0] = 0;
    std::uint64_t before = c.First;
    for (std::size_t r = 1; r < n; ++r) {
        const std::uint64_t key = keyAt(r);
        const std::uint64_t step = (key - before) >> c.Shift; // keys ascend
        if (step < kWideStep) {
            steps[r] = static_cast<std::uint32_t>(step);
        } else {
            steps[r] = kWideStep;
            c.Wide.push_back(key);
        }
        before = key;
    }
}

void SortedColumns::Reorder(int column, const int* order, double* out, float* ranks) const {
    const auto n = static_cast<std::size_t>(rows_);
    const Column& c = columns_[static_cast<std::size_t>(column)];
    const std::uint32_t* steps = steps_.data() + static_cast<std::size_t>(column) * n;
    // The positions first .. r - 1 hold equal values: their ranks are the
    // average of first + 1 .. r.
    const auto rankRun = [&](std::size_t first, std::size_t r) {
        const auto rank = static_cast<float>(static_cast<double>(first + 1 + r) / 2.0);
        for (std::size_t s = first; s < r; ++s)
            ranks[order[s]] = rank;
    };
    std::uint64_t key = c.First;
    double before = valueOfKey(key);
    out[order[0]] = before;
    std::size_t first = 0;
    auto wide = c.Wide.begin();
    for (std::size_t r = 1; r < n; ++r) {
        if (steps[r] != kWideStep)
            key += static_cast<std::uint64_t>(steps[r]) << c.Shift;
        else
            key = *wide++;
        const double value = valueOfKey(key);
        out[order[r]] = value;
        if (value != before) {
            rankRun(first, r);
            first = r;
        }
        before = value;
    }
    rankRun(first, n);
}

namespace {

// The compaction's lanes: its stores write whole groups of this many past
// the last value kept.
constexpr std::size_t kCompactLanes = 8;

// The values other than 0 (of either sign; NaN counts as other) among
// values[first .. n - 1] and their rows, in row order, appended to
// others[m ..] and rows[m ..]; `negatives` counts those below 0.
void keepOthers(const double* values, std::size_t first, std::size_t n, std::uint16_t* rows,
                double* others, std::size_t& m, int& negatives) {
    for (std::size_t i = first; i < n; ++i) {
        const double v = values[i];
        rows[m] = static_cast<std::uint16_t>(i);
        others[m] = v;
        negatives += v < 0 ? 1 : 0;
        m += v != 0 ? 1 : 0;
    }
}

#ifndef ORV_NO_TARGET_CLONES
// The same 8 rows at a time, each group's kept values and rows packed in a
// register and stored whole (past m, into room the caller gives).
ORV_TARGET_X86_64_V4 void keepOthersWide(const double* values, std::size_t n, std::uint16_t* rows,
                                         double* others, std::size_t& m, int& negatives) {
    const __m512d zero = _mm512_setzero_pd();
    __m256i row = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i step = _mm256_set1_epi32(static_cast<int>(kCompactLanes));
    std::size_t i = 0;
    for (; i + kCompactLanes <= n; i += kCompactLanes) {
        const __m512d v = _mm512_loadu_pd(values + i);
        const __mmask8 kept = _mm512_cmp_pd_mask(v, zero, _CMP_NEQ_UQ);
        negatives += std::popcount(static_cast<unsigned>(_mm512_cmp_pd_mask(v, zero, _CMP_LT_OQ)));
        _mm512_storeu_pd(others + m, _mm512_maskz_compress_pd(kept, v));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(rows + m),
                         _mm256_cvtepi32_epi16(_mm256_maskz_compress_epi32(kept, row)));
        row = _mm256_add_epi32(row, step);
        m += static_cast<std::size_t>(std::popcount(static_cast<unsigned>(kept)));
    }
    keepOthers(values, i, n, rows, others, m, negatives);
}
#endif

} // namespace

void SparseOrderScratch::Reserve(int n) {
    const auto size = static_cast<std::size_t>(std::max(n, 0)) + kCompactLanes;
    Rows.reserve(size);
    Values.reserve(size);
}

void MakeSparseOrder(const double* values, int n, SparseOrder& order,
                     SparseOrderScratch& scratch, RowOrderScratch& sort) {
    const auto size = static_cast<std::size_t>(std::max(n, 0));
    std::vector<std::uint16_t>& rows = scratch.Rows;
    std::vector<double>& others = scratch.Values;
    rows.resize(size + kCompactLanes);
    others.resize(size + kCompactLanes);
    std::size_t m = 0;
    int negatives = 0;
#ifndef ORV_NO_TARGET_CLONES
    if (HaveX86_64V4())
        keepOthersWide(values, size, rows.data(), others.data(), m, negatives);
    else
#endif
        keepOthers(values, 0, size, rows.data(), others.data(), m, negatives);
    order.Negatives = negatives;
    order.Zeros = static_cast<int>(size - m);
    order.Rows.resize(m);
    order.SameAsBefore.clear();
    const int* sorted = RowOrderInScratch(others.data(), static_cast<int>(m), sort);
    double before = 0; // equal to none of the values
    for (std::size_t r = 0; r < m; ++r) {
        const auto at = static_cast<std::size_t>(sorted[r]);
        const double value = others[at];
        order.Rows[r] = rows[at];
        if (value == before) {
            if (order.SameAsBefore.empty())
                order.SameAsBefore.assign((m + 63) / 64, 0);
            order.SameAsBefore[r / 64] |= std::uint64_t{1} << (r % 64);
        }
        before = value;
    }
}

} // namespace orv
