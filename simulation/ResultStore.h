// The store of the iteration totals: 200 blocks of 200 reals, allocated once
// and kept for the program's life.  Position k (0-based) is slot k mod 200 of
// block k div 200; the blocks lie one after the other in one allocation, so
// that position k is simply element k.
#pragma once

#include <cstdint>
#include <memory>

namespace orv {

class ResultStore {
public:
    static constexpr int kBlockCount = 200;
    static constexpr int kBlockSize = 200;
    static constexpr int kCapacity = kBlockCount * kBlockSize; // 40000, the largest run

    ResultStore();
    ResultStore(const ResultStore&) = delete;
    ResultStore& operator=(const ResultStore&) = delete;

    // 0 <= position < kCapacity; callers' loops are bounded by the iteration
    // count, at most 40000.
    double GetTotal(int position) const { return totals_[static_cast<std::size_t>(position)]; }
    void SetTotal(int position, double value) {
        totals_[static_cast<std::size_t>(position)] = value;
    }

private:
    std::unique_ptr<double[]> totals_; // kBlockCount blocks of kBlockSize
};

} // namespace orv
