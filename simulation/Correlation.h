// Rank correlation between line items: the target matrix of an estimate's
// correlation groups, its nearest valid correlation matrix, and the
// Iman-Conover reordering that induces it in samples already drawn.
//
// The linear algebra runs in Eigen, which stays inside Correlation.cpp.
#pragma once

#include "FillLater.h"
#include "RowOrder.h"

#include "core/ExtendedEstimate.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace orv {

// A symmetric k x k matrix, row after row.
struct SquareMatrix {
    int Size = 0;
    std::vector<double> Values;

    explicit SquareMatrix(int size = 0, double diagonal = 1)
        : Size(size), Values(static_cast<std::size_t>(size) * static_cast<std::size_t>(size), 0) {
        for (int i = 0; i < size; ++i)
            At(i, i) = diagonal;
    }
    double& At(int row, int column) {
        return Values[static_cast<std::size_t>(row) * static_cast<std::size_t>(Size) +
                      static_cast<std::size_t>(column)];
    }
    double At(int row, int column) const {
        return Values[static_cast<std::size_t>(row) * static_cast<std::size_t>(Size) +
                      static_cast<std::size_t>(column)];
    }
    bool operator==(const SquareMatrix&) const = default;
};

// The correlated items and what the groups ask of them.
struct CorrelationTarget {
    std::vector<int> Items; // 1-based item numbers in any group, ascending
    // Over Items: 1 on the diagonal, a group's coefficient for each of its
    // pairs, 0 for pairs no group names.
    SquareMatrix Requested;
};

// \pre the groups pass CorrelationGroupsFault.
CorrelationTarget BuildCorrelationTarget(const std::vector<CorrelationGroup>& groups);

struct NearestCorrelation {
    SquareMatrix Matrix;      // the matrix to use
    bool Changed = false;     // false: the target was positive semi-definite and is used as it is
    double LargestChange = 0; // the largest |used - requested| of an element
    int Row = 0, Column = 0;  // where it is (0-based, Row < Column)
};

// The target when it is a valid correlation matrix (positive semi-definite,
// eigenvalues >= -1e-12); otherwise the nearest correlation matrix in the
// Frobenius norm, by Higham's alternating projections with Dykstra's
// correction (N. J. Higham, IMA J. Numer. Anal. 22 (2002) 329-343), stopped
// when successive iterates differ by less than 1e-10 or after 1000 rounds.
// \test tests/simulation/CorrelationTest.cpp
NearestCorrelation NearestCorrelationMatrix(const SquareMatrix& target);

// The correlation matrix that normally distributed scores need for their
// rank correlation to be `rankCorrelation` on average: each coefficient r
// becomes 2 sin(pi r / 6) (Pearson's correlation p of two normal variables
// gives them the rank correlation (6 / pi) asin(p / 2)), and the nearest
// correlation matrix is taken should that leave the matrix invalid.  1, 0
// and -1 stay as they are.
// `adjusted`, when given, tells whether the nearest matrix was needed.
SquareMatrix ScoreCorrelationFor(const SquareMatrix& rankCorrelation, bool* adjusted = nullptr);

class WorkerTeam;

// The working memory of InduceRankCorrelation; its contents are the
// function's own.
struct CorrelationWork {
    FillLaterVector<float> Scores;             // the score matrix, column after column, then M*
    std::vector<std::vector<int>> ValueOrders; // each column's row order before the reordering
    // For each thread: one column's values before the reordering, its row
    // order when no order is kept, the sort's working space.
    std::vector<std::vector<double>> Values;
    std::vector<std::vector<int>> Orders;
    std::vector<RowOrderScratch> Sorts;
};

// Reorders each column's values across the rows (Iman and Conover,
// Commun. Statist. B11 (1982) 311-334) so that the rank correlation of the
// columns approaches `used`; no value changes, each column keeps its own
// values.  The scores are van der Waerden's, given to each column's rows in
// the order of its own values (a column of one value takes a random order
// from a stream derived from `streamSeed`); the scores' own sample
// correlation is removed before the factor of ScoreCorrelationFor(used) is
// applied.  `columns[j]` points to `rows` values.  \pre used is a
// correlation matrix of columns.size() (as NearestCorrelationMatrix leaves
// it), rows >= 2.
// With `orders`, (*orders)[j][r] is left with the row that holds column j's
// r-th smallest value after the reordering (RanksInOrder gives its ranks).
// `work` is working memory kept between calls (a rerun finds it ready).
// With `team`, the columns' sorts and the products run on its threads, with
// the same result.
void InduceRankCorrelation(const std::vector<double*>& columns, int rows, const SquareMatrix& used,
                           std::uint64_t streamSeed, std::vector<std::vector<int>>* orders,
                           CorrelationWork& work, WorkerTeam* team = nullptr);
inline void InduceRankCorrelation(const std::vector<double*>& columns, int rows,
                                  const SquareMatrix& used, std::uint64_t streamSeed) {
    CorrelationWork work;
    InduceRankCorrelation(columns, rows, used, streamSeed, nullptr, work);
}

// InduceRankCorrelation in its steps, for a run that holds the columns in a
// form of its own (each column's values in ascending order, say, and not the
// columns themselves):
//   1. the scores (VanDerWaerdenScores);
//   2. each column's scores into its column of the score matrix M (k
//      columns of `rows` floats, column after column): GiveScoresInOrder
//      with the column's row order, or, for a column of one value,
//      ShuffleScores, the columns in order;
//   3. MixScores: M becomes M*;
//   4. each column's values put in the row order of its column of M*
//      (RowOrder): the r-th smallest value to the row of the r-th smallest.
// The same bits as InduceRankCorrelation.

// Van der Waerden's scores of n rows, the normal quantiles of 1/(n+1) ..
// n/(n+1): the upper half the negated lower half, so that they sum to 0.
std::vector<float> VanDerWaerdenScores(int n, WorkerTeam& team);

// score[order[r]] = scores[r] for every position r.
void GiveScoresInOrder(const int* order, const std::vector<float>& scores, float* score);

// The columns j of m that constant[j] marks (each of one value: no order of
// its own) get the scores in a random order, the columns in order, from the
// stream `streamSeed`.
void ShuffleScores(float* m, int rows, const std::vector<char>& constant,
                   const std::vector<float>& scores, std::uint64_t streamSeed);

// m (rows x k, the columns' scores) becomes M* = M Q^-T F^T: the scores'
// chance correlation Q Q^T taken out and the factor F of
// ScoreCorrelationFor(used) put in, then, where normal scores cannot reach
// `used`, further rounds with the columns' own ranks as their scores.
void MixScores(float* m, int rows, int k, const std::vector<float>& scores,
               const SquareMatrix& used, CorrelationWork& work, WorkerTeam& team);

// What MixScores needs of `used` besides the scores, found without them
// (while the scores are being given, say): the factor F of
// ScoreCorrelationFor(used) (F F^T = it), column after column, and whether
// normal scores fall short of `used`.
struct ScoreFactor {
    int Size = 0;
    std::vector<double> Columns;
    bool FallsShort = false;
};
ScoreFactor MakeScoreFactor(const SquareMatrix& used);
// MixScores with `factor` = MakeScoreFactor(used).
void MixScores(float* m, int rows, int k, const std::vector<float>& scores,
               const SquareMatrix& used, const ScoreFactor& factor, CorrelationWork& work,
               WorkerTeam& team);

// The average ranks of `values`, given `order`, the rows from the smallest
// value to the largest (as RowOrder gives it).
std::vector<double> RanksInOrder(const double* values, const std::vector<int>& order);
// The same into ranks[0 .. n - 1] (as floats too: every rank up to 2^23 is
// one exactly).
void RanksInOrderInto(const double* values, const int* order, int n, double* ranks);
void RanksInOrderInto(const double* values, const int* order, int n, float* ranks);

// The ranks 1 .. n of the values, ties given their average rank.
std::vector<double> AverageRanks(const double* values, int n);

// Working memory of AverageRanksInto, kept between calls; one object
// serves one call at a time.
struct RankScratch {
    std::vector<int> Order, Rows;
    std::vector<double> Others;
    RowOrderScratch Sort;
};
// The same into ranks[0 .. n - 1], in memory kept between calls.
void AverageRanksInto(const double* values, int n, double* ranks, RankScratch& scratch);

// Pearson correlation of two rank vectors; 0 when either has no spread.
// Exact sums for ranks; other values may differ in the last bits from a
// plain loop.
double CorrelationOfRanks(const std::vector<double>& a, const std::vector<double>& b);
double CorrelationOfRanks(const double* a, const double* b, std::size_t n);

// Pearson correlation matrix of columns of ranks 1 .. rows (as AverageRanks
// gives them), in doubles or floats; with `team`, on its threads (the sums
// are exact, so the result is the same).
SquareMatrix CorrelationOfRankColumns(const std::vector<const double*>& ranks, int rows,
                                      WorkerTeam* team = nullptr);
SquareMatrix CorrelationOfRankColumns(const std::vector<const float*>& ranks, int rows,
                                      WorkerTeam* team = nullptr);

// The sum over the rows of (a[r] - c) (b[r] - c), c = (n + 1) / 2, of two
// columns of n average ranks: exact (every product and partial sum is a
// multiple of 1/4 well below 2^51), the figure of the sums behind
// CorrelationOfRankColumns.
double CentredProductOfRanks(const float* a, const float* b, int n);

// CorrelationOfRankColumns of float columns made a block of rows at a time
// by whichever threads take the blocks, for a caller that shares them out
// with work of its own: each block added once, on any thread (`thread`
// names its working memory, 0 .. threads - 1; blocks on different threads
// may be added at once), then Finish.  The same matrix whatever the threads
// and their order.
class RankCorrelationInBlocks {
public:
    RankCorrelationInBlocks(const std::vector<const float*>& ranks, int rows, int threads);
    ~RankCorrelationInBlocks();
    RankCorrelationInBlocks(const RankCorrelationInBlocks&) = delete;
    RankCorrelationInBlocks& operator=(const RankCorrelationInBlocks&) = delete;

    int Blocks() const;
    void Add(int block, int thread);

    struct Result {
        SquareMatrix Matrix;
        // Each column's sum of squared deviations of its ranks from their
        // mean (rows + 1) / 2 (exact).
        std::vector<double> Squares;
    };
    // Once every block is added.
    Result Finish() const;

private:
    struct Sums;
    int k_;
    std::unique_ptr<Sums> sums_;
};

// Spearman's rank correlation matrix of the columns.
SquareMatrix RankCorrelationMatrix(const std::vector<const double*>& columns, int rows);

} // namespace orv
