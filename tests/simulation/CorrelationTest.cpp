/*
 * Checks the steps that give sampled columns a wanted rank correlation: building the target matrix
 * from groups of items, replacing an impossible target by the nearest valid one, reordering the
 * columns, and ranking and correlating them. Expected values come from small matrices written out
 * by hand, a published example, or plain counting and summing loops. Ranks and their centred
 * products are compared exactly, since they are multiples of a half and a quarter that a double
 * holds without rounding.
 */
#include "simulation/Correlation.h"

#include "simulation/Streams.h"

#include "core/Real6.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace orv {
namespace {

// The number of rows sets the size, so each row must have as many values as there are rows; a
// longer one would write outside its row.
SquareMatrix Matrix(std::initializer_list<std::initializer_list<double>> rows) {
    SquareMatrix m(static_cast<int>(rows.size()));
    int i = 0;
    for (const auto& row : rows) {
        int j = 0;
        for (double v : row)
            m.At(i, j++) = v;
        ++i;
    }
    return m;
}

// The items come out sorted and once each, though 7 is in both groups, and a matrix index is a
// position in that list. Items 7 and 9 are at 2 and 3, so -0.2 stands at (2, 3); 5 and 9 share no
// group and get 0.
TEST(Correlation, TheTargetGivesEveryPairOfAGroupItsCoefficient) {
    const CorrelationTarget t = BuildCorrelationTarget({{{5, 2, 7}, 0.4}, {{7, 9}, -0.2}});
    EXPECT_EQ(t.Items, (std::vector<int>{2, 5, 7, 9}));
    EXPECT_EQ(t.Requested,
              Matrix({{1, 0.4, 0.4, 0}, {0.4, 1, 0.4, 0}, {0.4, 0.4, 1, -0.2}, {0, 0, -0.2, 1}}));
}

// The matrix of ones has the eigenvalues 0 and 2. It lies on the edge of what is valid and must
// still come back unchanged.
TEST(Correlation, AValidTargetIsUsedAsItIs) {
    for (const SquareMatrix& m :
         {Matrix({{1, 0.9}, {0.9, 1}}), Matrix({{1, 1}, {1, 1}}), SquareMatrix(3)}) {
        const NearestCorrelation n = NearestCorrelationMatrix(m);
        EXPECT_FALSE(n.Changed);
        EXPECT_EQ(n.Matrix, m);
    }
}

TEST(Correlation, TheNearestCorrelationMatrixOfHighamsExample) {
    // Higham (2002), section 4: the nearest correlation matrix to this one.
    const NearestCorrelation n =
        NearestCorrelationMatrix(Matrix({{1, 1, 0}, {1, 1, 1}, {0, 1, 1}}));
    // The input has the eigenvalue 1 - sqrt(2), about -0.41, so no set of columns can have these
    // correlations.
    ASSERT_TRUE(n.Changed);
    const double expected[3][3] = {{1, 0.7607, 0.1573}, {0.7607, 1, 0.7607}, {0.1573, 0.7607, 1}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(n.Matrix.At(i, j), expected[i][j], 1e-4) << i << "," << j;
    // The pair (0, 1) moves by 0.2393 and (0, 2) only by 0.1573; row and column count from 0.
    EXPECT_NEAR(n.LargestChange, 1 - 0.7607, 1e-4);
    EXPECT_EQ(n.Row, 0);
    EXPECT_EQ(n.Column, 1);
}

TEST(Correlation, ReorderingKeepsEveryColumnsValues) {
    const int n = 1000;
    std::vector<double> a(n), b(n), c(n);
    SplitMix64 g(7);
    for (int i = 0; i < n; ++i) {
        a[static_cast<std::size_t>(i)] = g.Uniform();
        b[static_cast<std::size_t>(i)] = std::floor(g.Uniform() * 10); // many ties
        c[static_cast<std::size_t>(i)] = -g.Uniform();
    }
    std::vector<std::vector<double>> before = {a, b, c};
    // The columns are reordered in place through these pointers, hence the copies taken before and
    // after.
    InduceRankCorrelation({a.data(), b.data(), c.data()}, n,
                          Matrix({{1, 0.7, -0.3}, {0.7, 1, 0}, {-0.3, 0, 1}}), 99);
    std::vector<std::vector<double>> after = {a, b, c};
    // Has to come before the sorting, which removes the difference in order that this looks for.
    EXPECT_NE(after, before);
    for (auto* v : {&before, &after})
        for (auto& column : *v)
            std::sort(column.begin(), column.end());
    EXPECT_EQ(after, before);
}

// The rank of v is the count of smaller values plus the average position
// among the equal ones; columns mostly of zeros (an event that seldom
// occurs, -0 among them) go another way than the others.
TEST(Correlation, AverageRanksAreTheCountsOfSmallerAndEqualValues) {
    SplitMix64 stream(7);
    std::vector<std::vector<double>> columns(4);
    for (int i = 0; i < 1500; ++i) {
        const double u = stream.Uniform();
        const double other = std::round(40 * u) - 12; // ties, both signs, some zeros
        // About 80 % zeros, every fifth iteration's being -0; the other values are all 20 or more,
        // as u is at least 0.8 there.
        columns[0].push_back(u < 0.8 ? (i % 5 == 0 ? -0.0 : 0.0) : other);
        columns[1].push_back(u < 0.05 ? 0.0 : other);
        // All 1500 values tie, so each rank is (1500 + 1) / 2 = 750.5.
        columns[2].push_back(0.0);
        columns[3].push_back(u < 0.5 ? 0.0 : 1 + u);
    }
    for (const std::vector<double>& column : columns) {
        const int n = static_cast<int>(column.size());
        std::vector<double> expected;
        for (double v : column) {
            // Both this comparison and the count below treat -0 and 0 as equal, so the two kinds
            // of zero must share one rank.
            const auto below =
                std::count_if(column.begin(), column.end(), [&](double w) { return w < v; });
            const auto equal = std::count(column.begin(), column.end(), v);
            expected.push_back(static_cast<double>(below) + static_cast<double>(equal + 1) / 2);
        }
        EXPECT_EQ(AverageRanks(column.data(), n), expected);
    }
}

TEST(Correlation, AverageRanksShareTies) {
    const double values[] = {3, 1, 3, 2, 3};
    // For the value 3, two values are smaller and three are equal, which gives 2 + (3 + 1) / 2 =
    // 4.
    EXPECT_EQ(AverageRanks(values, 5), (std::vector<double>{4, 1, 4, 2, 4}));
    // A column of equal ranks has no spread to divide by; the result is defined as 0.
    EXPECT_EQ(CorrelationOfRanks({1, 2, 3}, {2, 2, 2}), 0);
    EXPECT_DOUBLE_EQ(CorrelationOfRanks({1, 2, 3}, {3, 2, 1}), -1);
}

// The rank correlation matrix made a block at a time, the blocks in any
// order on any of the threads' sums, is the one made at once; each column's
// squares and each pair's centred product are the exact sums.
TEST(Correlation, RankCorrelationInBlocksIsTheMatrixMadeAtOnce) {
    SplitMix64 stream(11);
    const int n = 1500; // not a whole number of blocks
    std::vector<std::vector<float>> ranks;
    for (int c = 0; c < 6; ++c) { // not a whole number of tiles
        std::vector<double> values;
        for (int i = 0; i < n; ++i) {
            const double u = stream.Uniform();
            // Column 5 is constant, the even ones have at most 31 different values and so many
            // ties, and the odd ones mostly rise with i, which correlates 1 with 3.
            values.push_back(c == 5 ? 2.0 : c % 2 == 0 ? std::round(30 * u) : u + 0.1 * i);
        }
        const std::vector<double> r = AverageRanks(values.data(), n);
        // Narrowing to float loses nothing: ranks are multiples of a half no larger than 1500.
        ranks.emplace_back(r.begin(), r.end());
    }
    std::vector<const float*> columns;
    for (const std::vector<float>& r : ranks)
        columns.push_back(r.data());
    const SquareMatrix atOnce = CorrelationOfRankColumns(columns, n);
    // The mean of the ranks, 750.5 here. The sums of products stay below 1500 * 750 * 750, about
    // 8.4e8, in steps of a quarter, so they are exact in any order of adding.
    const double centre = (n + 1) / 2.0;
    const auto plainProduct = [&](const float* a, const float* b) {
        double sum = 0;
        for (int r = 0; r < n; ++r)
            sum += (a[r] - centre) * (b[r] - centre);
        return sum;
    };
    for (int threads : {1, 3}) {
        RankCorrelationInBlocks inBlocks(columns, n, threads);
        // Goes backwards and spreads the blocks over the sums by `b % threads`; every block is
        // added once before Finish combines them.
        for (int b = inBlocks.Blocks() - 1; b >= 0; --b)
            inBlocks.Add(b, b % threads);
        const RankCorrelationInBlocks::Result result = inBlocks.Finish();
        EXPECT_EQ(result.Matrix, atOnce) << threads << " threads";
        ASSERT_EQ(result.Squares.size(), columns.size());
        for (std::size_t i = 0; i < columns.size(); ++i) {
            EXPECT_EQ(result.Squares[i], plainProduct(columns[i], columns[i])) << i;
            for (std::size_t j = 0; j < columns.size(); ++j)
                EXPECT_EQ(CentredProductOfRanks(columns[i], columns[j], n),
                          plainProduct(columns[i], columns[j]))
                    << i << ", " << j;
        }
    }
    EXPECT_EQ(atOnce.At(5, 0), 0); // a column without spread
    EXPECT_NE(atOnce.At(1, 3), 0);
}

} // namespace
} // namespace orv
