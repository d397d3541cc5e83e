#include "RowOrder.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>
#include <numeric>
#include <utility>

namespace orv {
namespace {

// A key whose unsigned order is the order of the doubles (no NaN).
std::uint64_t orderKey(double x) {
    const auto bits = std::bit_cast<std::uint64_t>(x);
    return (bits >> 63) != 0 ? ~bits : bits | (1ull << 63);
}

} // namespace

// Row order of a column: position r holds the row of the r-th smallest
// value, equal values by row.
//
// Each row becomes one 64-bit word: its value's key, less the smallest key
// and without the low bits every key shares, above the row number.  A
// least-significant-digit radix sort of the words on the key bits (at most
// two passes of kMaxDigitBits, one for a narrow range of values) then leaves
// equal keys in row order.  Only the kWordKeyBits highest bits of a key go
// into its word; the runs of words that share them (rare: their values agree
// to about 14 bits or more) are put in order by the whole key afterwards.
std::vector<int> RowOrder(const double* values, int n) {
    constexpr int kMaxDigitBits = 13;
    constexpr int kWordKeyBits = 2 * kMaxDigitBits;
    const auto size = static_cast<std::size_t>(n);
    std::vector<int> order(size);
    if (n < 2) {
        std::iota(order.begin(), order.end(), 0);
        return order;
    }
    // Scratch space that every element of is written before it is read.
    const auto keys = std::make_unique_for_overwrite<std::uint64_t[]>(size);
    std::uint64_t lowest = ~std::uint64_t{0}, highest = 0;
    for (std::size_t i = 0; i < size; ++i) {
        keys[i] = orderKey(values[i]);
        lowest = std::min(lowest, keys[i]);
        highest = std::max(highest, keys[i]);
    }
    std::uint64_t differing = 0;
    for (std::size_t i = 0; i < size; ++i)
        differing |= keys[i] - lowest;
    if (differing == 0) {
        std::iota(order.begin(), order.end(), 0);
        return order;
    }
    const int shared = std::countr_zero(differing);
    const int rowBits = std::bit_width(static_cast<std::uint64_t>(n - 1));
    const int keyBits = std::bit_width(highest - lowest) - shared;
    const int dropped = std::max(0, keyBits - std::min(kWordKeyBits, 64 - rowBits));
    const int sortBits = keyBits - dropped;
    auto words = std::make_unique_for_overwrite<std::uint64_t[]>(size);
    auto wordsOut = std::make_unique_for_overwrite<std::uint64_t[]>(size);
    for (std::size_t i = 0; i < size; ++i)
        words[i] = ((keys[i] - lowest) >> (shared + dropped) << rowBits) | i;

    const int passes = (sortBits + kMaxDigitBits - 1) / kMaxDigitBits;
    const int digitBits = (sortBits + passes - 1) / passes;
    const std::size_t buckets = std::size_t{1} << digitBits;
    const std::uint64_t digitMask = buckets - 1;
    std::vector<std::uint32_t> counts(buckets * static_cast<std::size_t>(passes));
    for (std::size_t i = 0; i < size; ++i)
        for (int p = 0; p < passes; ++p)
            ++counts[static_cast<std::size_t>(p) * buckets +
                     ((words[i] >> (rowBits + p * digitBits)) & digitMask)];
    for (int p = 0; p < passes; ++p) {
        const int shift = rowBits + p * digitBits;
        std::uint32_t* count = counts.data() + static_cast<std::size_t>(p) * buckets;
        if (std::find(count, count + buckets, static_cast<std::uint32_t>(size)) != count + buckets)
            continue; // every row has this digit
        std::uint32_t sum = 0;
        for (std::size_t b = 0; b < buckets; ++b)
            sum += std::exchange(count[b], sum);
        for (std::size_t i = 0; i < size; ++i)
            wordsOut[count[(words[i] >> shift) & digitMask]++] = words[i];
        words.swap(wordsOut);
    }

    const std::uint64_t rowMask = (std::uint64_t{1} << rowBits) - 1;
    for (std::size_t r = 0; r < size; ++r)
        order[r] = static_cast<int>(words[r] & rowMask);
    if (dropped > 0)
        for (std::size_t r = 0; r < size;) {
            std::size_t end = r + 1;
            while (end < size && (words[end] >> rowBits) == (words[r] >> rowBits))
                ++end;
            const auto begin = order.begin() + static_cast<long>(r);
            const auto stop = order.begin() + static_cast<long>(end);
            // Rows of one value are in row order already.
            if (std::any_of(begin, stop, [&](int row) {
                    return keys[static_cast<std::size_t>(row)] !=
                           keys[static_cast<std::size_t>(*begin)];
                }))
                std::sort(begin, stop, [&](int a, int b) {
                    const std::uint64_t ka = keys[static_cast<std::size_t>(a)],
                                        kb = keys[static_cast<std::size_t>(b)];
                    return ka != kb ? ka < kb : a < b;
                });
            r = end;
        }
    return order;
}

} // namespace orv
