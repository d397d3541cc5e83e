// The totals of a run sampled column by column: each column added to them in
// its turn, whatever order the threads finish their columns in.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace orv {

class WorkerTeam;

// The totals of `columns` columns of n rows, each column added in its turn
// (column 0 first; each addition rounded to a stored real, so the same bits
// as adding them one after the other) by whichever thread finds it next in
// line, so that no thread waits for its turn: the rows in stripes, each
// stripe taking the columns in turn on its own as they become ready.  A
// column stays in its slot until every stripe has taken it and its own
// thread is done with it; a thread that finds no slot free waits for one.
class ColumnTotals {
public:
    // Makes column c's values: fills values[0 .. n - 1], then calls
    // ready() (the stripes may take the column from then on, and the values
    // must not change) and may go on reading them, to rank them, until it
    // returns.  `thread` names the team's thread, for working memory of its
    // own.
    using Maker =
        std::function<void(int c, double* values, int thread, const std::function<void()>& ready)>;

    // The totals (n of them) start at 0.
    ColumnTotals(double* totals, int n, int columns, int slots);

    // Every column made by `make` on all of the team's threads and added;
    // returns when all are in the totals.  A thread takes a slot before it
    // takes the number of the column it makes: the earliest column not yet
    // added then always has its slot and its thread, and the columns that
    // wait for it in the other slots cannot keep it from being made.
    void MakeAll(WorkerTeam& team, const Maker& make);

    // Slot `slot`'s memory for n values (also working memory for a thread
    // of that number before MakeAll).
    double* Column(int slot) const {
        return memory_.get() + static_cast<std::size_t>(n_) * static_cast<std::size_t>(slot);
    }

private:
    // A free slot, waiting for one if need be.
    int take();
    // Column c is complete in `slot`: the stripes may take it, and this
    // thread adds what is in line now.
    void ready(int column, int slot);
    // The thread that took `slot` is done with it, after making a column in
    // it (`made`) or not.
    void done(int slot, bool made);

    // The totals' rows in this many stripes, so that the additions of
    // successive columns overlap instead of passing the whole totals from
    // thread to thread.
    static constexpr int kStripes = 8;

    void addInLine(int stripe);
    void release(int slot);

    struct alignas(64) Stripe {
        std::atomic<bool> Busy{false};
        int Next = 0; // the column the stripe takes next, under Busy
    };

    double* const totals_;
    const int n_, columns_;
    std::vector<std::atomic<int>> slotOf_;   // each column's slot once it is ready, else -1
    std::vector<std::atomic<int>> uses_;     // each slot's stripes yet to take it, and its thread
    const std::unique_ptr<double[]> memory_; // the slots' columns
    std::array<Stripe, kStripes> stripes_{};
    std::mutex mutex_;
    std::condition_variable freed_;
    std::vector<int> free_;
};

} // namespace orv
