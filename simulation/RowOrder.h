// The row order of a column of values: the sort behind every rank of the
// extended run (each correlated item's samples, each column of scores, each
// event's impacts, the totals).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace orv {

// Working space of RowOrder, kept between calls so that sorting many
// columns allocates it once.  Its contents are RowOrder's own; one object
// serves one call at a time.
class RowOrderScratch {
    friend struct RowOrderWork; // RowOrder.cpp
    std::unique_ptr<std::uint64_t[]> words_, spare_;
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

// The same in a vector of its own (with working space of its own).
std::vector<int> RowOrder(const double* values, int n);
std::vector<int> RowOrder(const float* values, int n);

} // namespace orv
