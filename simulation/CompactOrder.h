// A column's row order in two bytes a row, with its equal neighbours: all a
// rank correlation needs of a column, in a quarter of the column's memory,
// so that a run can rank its items one after the other as it samples them
// and let each column go.
#pragma once

#include "FillLater.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace orv {

// A compact order's rows: in memory of their own, or in their place in a
// block that holds the rows of many orders (PlaceInOneBlock), which they
// keep alive.  Read as a vector is; resize leaves new rows unfilled.
class OrderRows {
public:
    OrderRows() = default;
    OrderRows(OrderRows&& other) noexcept { *this = std::move(other); }
    OrderRows& operator=(OrderRows&& other) noexcept {
        own_ = std::move(other.own_);
        block_ = std::move(other.block_);
        room_ = std::exchange(other.room_, nullptr);
        capacity_ = std::exchange(other.capacity_, 0);
        rows_ = std::exchange(other.rows_, nullptr);
        size_ = std::exchange(other.size_, 0);
        return *this;
    }
    // Not copied: two orders in one place would write over each other.
    OrderRows(const OrderRows&) = delete;
    OrderRows& operator=(const OrderRows&) = delete;

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::uint16_t* data() { return rows_; }
    const std::uint16_t* data() const { return rows_; }
    std::uint16_t& operator[](std::size_t r) { return rows_[r]; }
    std::uint16_t operator[](std::size_t r) const { return rows_[r]; }
    const std::uint16_t* begin() const { return rows_; }
    const std::uint16_t* end() const { return rows_ + size_; }

    // n rows: in the block's place where there is room for them there.
    void resize(std::size_t n);
    // Memory of its own for n rows, unless its place in a block holds them.
    void reserve(std::size_t n);
    // Its place: room for `capacity` rows at `room`, in `block`.
    void Place(std::shared_ptr<FillLaterVector<std::uint16_t>> block, std::uint16_t* room,
               std::size_t capacity);
    std::size_t PlaceCapacity() const { return capacity_; }

private:
    FillLaterVector<std::uint16_t> own_;
    std::shared_ptr<FillLaterVector<std::uint16_t>> block_;
    std::uint16_t* room_ = nullptr;
    std::size_t capacity_ = 0;
    std::uint16_t* rows_ = nullptr;
    std::size_t size_ = 0;
};

struct CompactOrder {
    // The rows 0 .. n - 1 from the smallest value to the largest (equal
    // values in any order among themselves; -0 counts as equal to +0).
    OrderRows Rows;
    // Bit r (word r / 64, bit r % 64): the value at position r equals the one
    // at position r - 1.  Empty when no two values are equal.
    std::vector<std::uint64_t> SameAsBefore;

    int Size() const { return static_cast<int>(Rows.size()); }
    bool Tied(std::size_t r) const {
        return !SameAsBefore.empty() && ((SameAsBefore[r / 64] >> (r % 64)) & 1) != 0;
    }
};

// Gives the orders room for n rows each in one block, unless they have it
// already: the orders of a run's items come to a few megabytes, which a
// thread then faults in as a few large pages instead of thousands of small
// ones (FillLater.h).
void PlaceInOneBlock(std::vector<CompactOrder>& orders, int n);

// The working memory of MakeCompactOrder (the counts of the key bytes, the
// rows with their two high bytes in two arrays that the passes move them
// between, each row's low byte), kept between calls; one object serves one
// call at a time.
struct CompactOrderScratch {
    std::vector<std::uint32_t> Counts, Packed, Placed;
    std::vector<std::uint8_t> Low;
    // Room for the orders of n rows.
    void Reserve(int n);
};

// The most rows a compact order holds.
inline constexpr int kCompactOrderRows = 65535;

// An integer in the order of the values, equal for equal values (no NaN):
// the value's bits, all but the sign flipped when it is negative, after
// adding +0, which turns -0 into +0 and leaves every other value as it is.
[[gnu::always_inline]] inline std::int64_t OrderKey(double x) {
    const auto bits = std::bit_cast<std::int64_t>(x + 0.0);
    return bits ^ static_cast<std::int64_t>(static_cast<std::uint64_t>(bits >> 63) >> 1);
}

// What the sort needs to know of a column before it starts: the extremes,
// the smallest value above zero (infinity without one) and the bits in which
// some value's OrderKey differs from the first value's.  ScanColumn finds it
// in a pass over the values; the code that makes the values may find it as
// it goes (SampleItemColumn), while they are still in registers.
struct ColumnSpan {
    // As they start, the span of no value.
    double Lowest = std::numeric_limits<double>::infinity();
    double Highest = -std::numeric_limits<double>::infinity();
    double SmallestPositive = std::numeric_limits<double>::infinity();
    std::uint64_t Differing = 0;
};
ColumnSpan ScanColumn(const double* values, int n);
// The span of values[0 .. n - 1] taken into `span`, their keys' differing bits
// taken against `first`, the first value's key of the whole column: a
// column's span found a stretch at a time.
void AddToColumnSpan(const double* values, int n, std::int64_t first, ColumnSpan& span);

// The order of values[0 .. n - 1] (0 <= n <= kCompactOrderRows, no NaN)
// into `order`, whose memory is reused: a radix sort of the rows by the
// highest bits of their keys.  `span` is the values' ColumnSpan.
void MakeCompactOrder(const double* values, int n, const ColumnSpan& span, CompactOrder& order,
                      CompactOrderScratch& scratch);
// The same, the span found first.
void MakeCompactOrder(const double* values, int n, CompactOrder& order,
                      CompactOrderScratch& scratch);

// A column's average ranks as CorrelationInOrder reads them: each doubled,
// less n + 1 (an integer for every average rank, with the mean rank at 0),
// their sum, and the sum of the squared deviations of the ranks from their
// mean.
struct CentredRanks {
    std::vector<std::int32_t> Twice;
    std::int64_t Sum = 0;
    double Squares = 0;
};
// `ranks` are n average ranks (multiples of 1/2 from 1 to n).
CentredRanks CentreRanks(const double* ranks, int n);

// Spearman's correlation (ties at their average rank) of the column ordered
// by `order` with the column whose centred average ranks are `ranks`: the
// figure CorrelationOfRanks gives for the column's own average ranks and
// those.  Every sum of products is taken in integers, so it is exact and
// comes out the same in any order.  0 below two rows or where a column has
// no spread.
double CorrelationInOrder(const CompactOrder& order, const CentredRanks& ranks);

} // namespace orv
