// The row order of a column of values: the sort behind every rank of the
// extended run (each correlated item's samples, each column of scores, each
// event's impacts, the totals).
#pragma once

#include "CompactOrder.h"
#include "FillLater.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace orv {

// Working space of RowOrder, kept between calls so that sorting many
// columns allocates it once.  Its contents are RowOrder's own; one object
// serves one call at a time.
class RowOrderScratch {
public:
    // Room for n rows taken now rather than at the first call.
    void Reserve(int n);

private:
    friend struct RowOrderWork; // RowOrder.cpp
    std::unique_ptr<std::uint64_t[]> words_; // the words, then as many spare ones
    std::size_t capacity_ = 0;
};

// The rows 0 .. n - 1 in the order of their values, smallest first, equal
// values by row (-0 before +0; no NaN), written to order[0 .. n - 1].
// Any n >= 0; nothing is written for n <= 0.
void RowOrder(const double* values, int n, int* order, RowOrderScratch& scratch);
void RowOrder(const float* values, int n, int* order, RowOrderScratch& scratch);

// The same written into the working space, for a caller that reads the
// order before the space's next use: no array of rows of its own is needed.
// The order stays valid until the next call with this scratch.
const int* RowOrderInScratch(const double* values, int n, RowOrderScratch& scratch);
const int* RowOrderInScratch(const float* values, int n, RowOrderScratch& scratch);

// The same for a column whose keys' extremes and differing bits are known
// already (its ColumnSpan, CompactOrder.h, as the sampling finds it): a
// column of values above zero alone is not scanned again.
const int* RowOrderInScratch(const double* values, int n, const ColumnSpan& span,
                             RowOrderScratch& scratch);

// The same in a vector of its own (with working space of its own).
std::vector<int> RowOrder(const double* values, int n);
std::vector<int> RowOrder(const float* values, int n);

// Columns of values in ascending order (a correlated item's samples between
// their sorting and their reordering), in four bytes a value: each value's
// key (an integer in the order of the values, as RowOrder has it) is kept as
// its step from the key before it, less the low bits all the column's keys
// share; the rare step too wide for four bytes is kept whole beside them.
// Every value comes back with its bits.
class SortedColumns {
public:
    // Room for `columns` columns of `rows` values (rows >= 1); the memory of
    // the columns before is reused.  With `manyWriters`, for columns that
    // many threads store at once (KeepSmallPages).
    void Reset(int columns, int rows, bool manyWriters);
    // Column `column` from values[order[0]], values[order[1]], ... (ascending).
    // Different columns may be stored at once.
    void Store(int column, const double* values, const int* order);
    // The same for values above zero alone whose keys differ from the first
    // one's in the bits `differing` (ColumnSpan::Differing), which need not
    // be found again.
    void Store(int column, const double* values, const int* order, std::uint64_t differing);
    // Column `column`'s values put in the rows `order` lists, the r-th
    // smallest into out[order[r]], and their average ranks (equal values at
    // the average of their ranks) into ranks[order[r]]: in one pass.
    void Reorder(int column, const int* order, double* out, float* ranks) const;

private:
    struct Column {
        std::uint64_t First = 0;                              // the first value's key
        int Shift = 0;                                        // the low bits all keys share
        std::vector<std::uint64_t> Wide; // the keys after the wide steps, in order
    };
    int rows_ = 0;
    FillLaterVector<std::uint32_t> steps_;
    std::vector<Column> columns_;
};

// The order of a column whose values are mostly 0 (an event's impacts, 0
// in the iterations without it), in two bytes for each of its other values:
// all that its average ranks need.
struct SparseOrder {
    // The rows of the values other than 0, from the smallest to the largest
    // (equal values in any order among themselves).
    std::vector<std::uint16_t> Rows;
    // Bit r (word r / 64, bit r % 64): the value at Rows[r] equals the one
    // at Rows[r - 1].  Empty when no two of them are equal.
    std::vector<std::uint64_t> SameAsBefore;
    int Negatives = 0; // values below 0: the first positions of Rows
    int Zeros = 0;     // values equal to 0 (of either sign), ranked between

    bool Tied(std::size_t r) const {
        return !SameAsBefore.empty() && ((SameAsBefore[r / 64] >> (r % 64)) & 1) != 0;
    }
};

// The working memory of MakeSparseOrder besides its sort's, kept between
// calls; one object serves one call at a time.
struct SparseOrderScratch {
    std::vector<std::uint16_t> Rows;
    std::vector<double> Values;
    void Reserve(int n);
};

// The order of values[0 .. n - 1] (n <= 65535, no NaN) into `order`, whose
// memory is reused: only the values other than 0 are sorted, with `sort`.
void MakeSparseOrder(const double* values, int n, SparseOrder& order,
                     SparseOrderScratch& scratch, RowOrderScratch& sort);

} // namespace orv
