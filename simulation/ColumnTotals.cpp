/*
 * Sums columns that several threads make at once into one array of totals. Each thread takes a
 * slot, has its column made there, publishes it in slotOf_ and then adds whatever is in line in
 * the row stripes, its own column or another's. A count per slot returns it to free_ after its
 * last use. An object serves one MakeAll, since slotOf_ and the stripes' Next are not set back.
 */
#include "ColumnTotals.h"

#include "Run.h"
#include "WorkerThreads.h"

#include <algorithm>

namespace orv {

ColumnTotals::ColumnTotals(double* totals, int n, int columns, int slots)
    : totals_(totals), n_(n), columns_(columns), slotOf_(static_cast<std::size_t>(columns)),
      uses_(static_cast<std::size_t>(slots)),
      memory_(std::make_unique_for_overwrite<double[]>(static_cast<std::size_t>(n) *
                                                       static_cast<std::size_t>(slots))) {
    std::fill(totals, totals + n, 0.0);
    // 0 is a valid slot, so a column not yet ready needs a negative mark.
    for (auto& slot : slotOf_)
        slot.store(-1, std::memory_order_relaxed);
    for (int k = slots - 1; k >= 0; --k)
        free_.push_back(k);
}

int ColumnTotals::take() {
    std::unique_lock<std::mutex> lock(mutex_);
    freed_.wait(lock, [&] { return !free_.empty(); });
    const int slot = free_.back();
    free_.pop_back();
    // Nine uses: one for each of the 8 stripes and one for the thread that makes the column.
    uses_[static_cast<std::size_t>(slot)].store(kStripes + 1, std::memory_order_relaxed);
    return slot;
}

void ColumnTotals::ready(int column, int slot) {
    slotOf_[static_cast<std::size_t>(column)].store(slot, std::memory_order_seq_cst);
    for (int s = 0; s < kStripes; ++s)
        addInLine(s);
}

void ColumnTotals::done(int slot, bool made) {
    // No stripe will ever take this slot, so one use is left and release() frees it at once, for a
    // thread that may be waiting in take().
    if (!made)
        uses_[static_cast<std::size_t>(slot)].store(1, std::memory_order_relaxed);
    release(slot);
}

void ColumnTotals::MakeAll(WorkerTeam& team, const Maker& make) {
    std::atomic<int> next{0};
    const auto work = [&](int thread) {
        for (;;) {
            const int slot = take();
            const int c = next.fetch_add(1, std::memory_order_relaxed);
            if (c >= columns_) {
                done(slot, false);
                return;
            }
            bool published = false;
            make(c, Column(slot), thread, [&] {
                if (!published)
                    ready(c, slot);
                published = true;
            });
            if (!published)
                ready(c, slot);
            done(slot, true);
        }
    };
    team.Together(work, [&] { work(0); });
}

// Stripe s takes the ready columns in line, unless another thread is at it;
// that thread looks again after it lets go (the two sides' stores and loads
// in one order, seq_cst), so a column made ready meanwhile is not left
// behind.
void ColumnTotals::addInLine(int s) {
    Stripe& stripe = stripes_[static_cast<std::size_t>(s)];
    // Rounded up: 1001 rows give seven stripes of 126 and a last one of 119; 10 rows give five of
    // 2 and three empty ones.
    const int rows = (n_ + kStripes - 1) / kStripes;
    const int first = s * rows;
    const int count = std::max(0, std::min(rows, n_ - first));
    for (;;) {
        if (stripe.Busy.exchange(true, std::memory_order_seq_cst))
            return;
        int c = stripe.Next;
        for (int slot;
             c < columns_ &&
             (slot = slotOf_[static_cast<std::size_t>(c)].load(std::memory_order_acquire)) >= 0;
             ++c) {
            // An empty stripe still releases the slot, or its count would never reach 0.
            if (count > 0)
                AddColumnRounded(totals_ + first, Column(slot) + first, count);
            release(slot);
        }
        stripe.Next = c;
        stripe.Busy.store(false, std::memory_order_seq_cst);
        if (c >= columns_ ||
            slotOf_[static_cast<std::size_t>(c)].load(std::memory_order_seq_cst) < 0)
            return;
    }
}

void ColumnTotals::release(int slot) {
    // fetch_sub gives the count before the subtraction, so 1 means this was the last use.
    if (uses_[static_cast<std::size_t>(slot)].fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        free_.push_back(slot);
    }
    freed_.notify_one();
}

} // namespace orv
