// A column's row order in two bytes a row, with its equal neighbours: all a
// rank correlation needs of a column, in a quarter of the column's memory,
// so that a run can rank its items one after the other as it samples them
// and let each column go.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orv {

struct CompactOrder {
    // The rows 0 .. n - 1 from the smallest value to the largest (equal
    // values in any order among themselves; -0 counts as equal to +0).
    std::vector<std::uint16_t> Rows;
    // Bit r (word r / 64, bit r % 64): the value at position r equals the one
    // at position r - 1.  Empty when no two values are equal.
    std::vector<std::uint64_t> SameAsBefore;

    int Size() const { return static_cast<int>(Rows.size()); }
    bool Tied(std::size_t r) const {
        return !SameAsBefore.empty() && ((SameAsBefore[r / 64] >> (r % 64)) & 1) != 0;
    }
};

// The working memory of MakeCompactOrder (the counts of the digits, each
// row's digits, the rows in the order of the low one, the digits each high
// one's bucket took last), kept between calls;
// one object serves one call at a time.
struct CompactOrderScratch {
    std::vector<std::uint16_t> Counts, ByLow;
    std::vector<std::uint32_t> Digits, LastDigits;
};

// The most rows a compact order holds.
inline constexpr int kCompactOrderRows = 65535;

// The order of values[0 .. n - 1] (0 <= n <= kCompactOrderRows, no NaN)
// into `order`, whose memory is reused: a radix sort of the rows by the
// highest bits of their keys, in 16-bit working memory.
void MakeCompactOrder(const double* values, int n, CompactOrder& order,
                      CompactOrderScratch& scratch);

// Spearman's correlation (ties at their average rank) of the column ordered
// by `order` with a column whose average ranks are `ranks` and whose sum of
// squared deviations of the ranks from their mean (n + 1) / 2 is
// `rankSquares`.  Every rank is a multiple of 1/2 and the mean of any n
// ranks is (n + 1) / 2, so each sum of products is exact and the figure is
// the one CorrelationOfRanks gives for the column's own average ranks.
// 0 below two rows or where a column has no spread.
// The ranks may be floats, which hold every average rank of up to 2^23 rows
// exactly, in half the memory the gathers through the order read.
double CorrelationInOrder(const CompactOrder& order, const double* ranks, double rankSquares);
double CorrelationInOrder(const CompactOrder& order, const float* ranks, double rankSquares);

} // namespace orv
