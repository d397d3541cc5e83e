#include "simulation/RowOrder.h"

#include "simulation/CompactOrder.h"
#include "simulation/Correlation.h"
#include "simulation/DriverRanking.h"

#include "simulation/Streams.h"

#include "core/Real6.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numeric>
#include <string>
#include <utility>

namespace orv {
namespace {

template <typename T> struct NamedColumn {
    std::string Name;
    std::vector<T> Values;
};

// Columns that take each path of RowOrder: values on the stored real's grid,
// any values of both signs over a wide range, values a few units in the last
// place apart beside far larger ones (runs of words that share their high key
// bits), long runs of ties, a single value, infinities, signed zeros, the
// smallest and largest counts of rows, a range of a few units in the last
// place and one from the largest negative to the largest positive value.
template <typename T> std::vector<NamedColumn<T>> Columns() {
    using Limits = std::numeric_limits<T>;
    SplitMix64 stream(99);
    const auto u = [&] { return static_cast<T>(stream.Uniform()); };
    const auto below = [&](std::uint32_t bound) { return static_cast<T>(stream.Below(bound)); };
    const T one = 1, eps = Limits::epsilon(), huge = Limits::max(), inf = Limits::infinity();
    std::vector<NamedColumn<T>> columns;
    const auto add = [&](std::string name, int n, auto value) {
        NamedColumn<T> c{std::move(name), {}};
        for (int i = 0; i < n; ++i)
            c.Values.push_back(value(i));
        columns.push_back(std::move(c));
    };
    add("stored real grid", 5000,
        [&](int) { return static_cast<T>(RoundReal6(1000 + 500 * u())); });
    add("wide, both signs", 5000, [&](int) {
        const T v = u() - T(0.5);
        return v * static_cast<T>(std::pow(10.0, 40 * stream.Uniform() - 20));
    });
    add("ulps apart beside far larger", 5000, [&](int i) {
        return i % 3 == 0 ? huge / 2 * u() : std::nextafter(one, T(2)) + eps * T(i % 7);
    });
    add("high bits shared, with ties", 5000,
        [&](int i) { return i % 2 == 0 ? T(1e10) * u() : one + 4 * eps * below(64); });
    add("mostly zeros", 5000,
        [&](int) { return u() < T(0.7) ? T(0) : static_cast<T>(RoundReal6(-50 + 300 * u())); });
    add("one value", 5000, [&](int) { return T(-7.5); });
    add("signed zeros among others", 5000, [&](int i) {
        const T v = u();
        return std::array<T, 4>{-T(0), T(0), v, -v}[static_cast<std::size_t>(i % 4)];
    });
    add("signed zeros only", 300, [&](int) { return u() < T(0.5) ? -T(0) : T(0); });
    add("a few ulps", 5000, [&](int) { return one + eps * below(4); });
    add("largest to largest", 5000, [&](int) {
        const T edges[] = {-inf,
                           -huge,
                           -one,
                           -Limits::min(),
                           -Limits::denorm_min(),
                           -T(0),
                           T(0),
                           Limits::denorm_min(),
                           Limits::min(),
                           one,
                           huge,
                           inf};
        return stream.Uniform() < 0.5 ? edges[stream.Below(12)] : (u() - T(0.5)) * huge;
    });
    add("descending", 5000, [&](int i) { return T(5000 - i) / 8; });
    add("ascending with ties", 5000, [&](int i) { return T(i / 3); });
    add("scores, most rows", 65535, [&](int i) {
        const T v = (u() - T(0.5)) * 6;
        return i % 10 == 0 ? std::round(v * 4) / 4 : v;
    });
    add("64 rows", 64, [&](int) { return std::round(u() * 20) - 10; });
    add("65 rows", 65, [&](int) { return std::round(u() * 20) - 10; });
    columns.push_back({"single", {T(2.5)}});
    columns.push_back({"infinities", {inf, -1, -inf, 3, inf, -inf, 0, huge}});
    columns.push_back({"empty", {}});
    columns.push_back({"two", {1, -1}});
    columns.push_back({"two zeros", {T(0), -T(0)}});
    return columns;
}

// The stable order by value, -0 before +0.
template <typename T> std::vector<int> StableOrder(const std::vector<T>& column) {
    std::vector<int> order(column.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const T x = column[static_cast<std::size_t>(a)], y = column[static_cast<std::size_t>(b)];
        return x < y || (x == y && std::signbit(x) && !std::signbit(y));
    });
    return order;
}

template <typename T> class RowOrderTest : public testing::Test {};
using ValueTypes = testing::Types<double, float>;
TYPED_TEST_SUITE(RowOrderTest, ValueTypes);

// Every form against a stable comparison sort; one working space serves
// every column in turn, large and small, also the order written into it.
TYPED_TEST(RowOrderTest, IsTheStableOrderOfTheValues) {
    RowOrderScratch scratch;
    for (const NamedColumn<TypeParam>& column : Columns<TypeParam>()) {
        SCOPED_TRACE(column.Name);
        const int n = static_cast<int>(column.Values.size());
        const std::vector<int> expected = StableOrder(column.Values);
        EXPECT_EQ(RowOrder(column.Values.data(), n), expected);
        std::vector<int> order(column.Values.size() + 1, -1);
        RowOrder(column.Values.data(), n, order.data(), scratch);
        EXPECT_EQ(order.back(), -1); // nothing written past n
        order.pop_back();
        EXPECT_EQ(order, expected);
        const int* inScratch = RowOrderInScratch(column.Values.data(), n, scratch);
        EXPECT_EQ(std::vector<int>(inScratch, inScratch + n), expected);
        if constexpr (std::is_same_v<TypeParam, double>) {
            // Given the column's span (not scanned again when every value
            // is above zero).
            const ColumnSpan span = ScanColumn(column.Values.data(), n);
            const int* spanned = RowOrderInScratch(column.Values.data(), n, span, scratch);
            EXPECT_EQ(std::vector<int>(spanned, spanned + n), expected);
        }
    }
}

// The average ranks of another column of n values, many of them equal, and
// the sum of their squared deviations from their mean.
std::pair<std::vector<double>, double> OtherRanks(int n, SplitMix64& stream) {
    std::vector<double> other(static_cast<std::size_t>(n));
    for (double& x : other)
        x = std::round(stream.Uniform() * 50);
    std::vector<double> ranks = AverageRanks(other.data(), n);
    const double mean = (n + 1) / 2.0;
    double squares = 0;
    for (double r : ranks)
        squares += (r - mean) * (r - mean);
    return {std::move(ranks), squares};
}

// The compact order of every column of doubles (up to its most rows): a
// permutation in the order of the values, its equal neighbours marked and no
// others, and the rank correlation through it that of the average ranks.
// One working space serves every column in turn.
TEST(CompactOrder, IsAnOrderOfTheValuesWithItsTies) {
    std::vector<NamedColumn<double>> columns = Columns<double>();
    SplitMix64 stream(3);
    std::vector<double> clipped;
    for (int i = 0; i < 40000; ++i) // a normal cost clipped at zero: zeros, then the positives
        clipped.push_back(stream.Uniform() < 0.3 ? 0.0 : RoundReal6(600 + 900 * stream.Uniform()));
    columns.push_back({"zeros and costs", clipped});
    CompactOrderScratch scratch;
    CompactOrder order;
    for (const NamedColumn<double>& column : columns) {
        SCOPED_TRACE(column.Name);
        const std::vector<double>& v = column.Values;
        const int n = static_cast<int>(v.size());
        MakeCompactOrder(v.data(), n, order, scratch);
        ASSERT_EQ(order.Size(), n);
        std::vector<int> seen(v.size(), 0);
        for (std::uint16_t row : order.Rows)
            ++seen[row];
        EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), n) << "a permutation";
        for (int r = 1; r < n; ++r) {
            const double before = v[order.Rows[static_cast<std::size_t>(r - 1)]];
            const double here = v[order.Rows[static_cast<std::size_t>(r)]];
            ASSERT_LE(before, here) << r;
            ASSERT_EQ(order.Tied(static_cast<std::size_t>(r)), before == here) << r;
        }
        if (n < 2 || std::any_of(v.begin(), v.end(), [](double x) { return std::isinf(x); }))
            continue;
        const auto [ranks, squares] = OtherRanks(n, stream);
        const double expected = CorrelationOfRanks(AverageRanks(v.data(), n), ranks);
        const CentredRanks centred = CentreRanks(ranks.data(), n);
        EXPECT_EQ(centred.Squares, squares);
        EXPECT_EQ(CorrelationInOrder(order, centred), expected);
    }
}

// Orders placed in one block are the orders made in memory of their own,
// none written over by its neighbours; placed again for fewer rows they keep
// their block, and a column longer than its place gets memory of its own.
TEST(CompactOrder, InOneBlockIsTheOrderInMemoryOfItsOwn) {
    const std::vector<NamedColumn<double>> columns = Columns<double>();
    CompactOrderScratch scratch;
    const auto own = [&](const std::vector<double>& v) {
        CompactOrder order;
        MakeCompactOrder(v.data(), static_cast<int>(v.size()), order, scratch);
        return order;
    };
    const auto expectSame = [](const CompactOrder& placed, const CompactOrder& apart) {
        EXPECT_TRUE(std::equal(placed.Rows.begin(), placed.Rows.end(), apart.Rows.begin(),
                               apart.Rows.end()));
        EXPECT_EQ(placed.SameAsBefore, apart.SameAsBefore);
    };
    for (const int place : {5000, 4999}) { // 4999: each column one row longer than its place
        SCOPED_TRACE(place);
        std::vector<CompactOrder> orders(columns.size());
        PlaceInOneBlock(orders, place);
        const std::uint16_t* block = orders[0].Rows.data();
        PlaceInOneBlock(orders, 100);
        EXPECT_EQ(orders[0].Rows.data(), block) << "room enough: the same block";
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const std::vector<double>& v = columns[c].Values;
            MakeCompactOrder(v.data(), static_cast<int>(v.size()), orders[c], scratch);
        }
        for (std::size_t c = 0; c < columns.size(); ++c) {
            SCOPED_TRACE(columns[c].Name);
            expectSame(orders[c], own(columns[c].Values));
        }
    }
}

// Every column of doubles comes back from SortedColumns in the rows of its
// order with every value's bits (steps too wide for four bytes among them)
// and with its average ranks, the columns stored in any order into memory
// that held others before.
TEST(SortedColumns, GiveBackEveryValueAndItsRank) {
    std::vector<NamedColumn<double>> columns;
    for (NamedColumn<double>& c : Columns<double>())
        if (!c.Values.empty())
            columns.push_back(std::move(c));
    SortedColumns sorted;
    for (int round = 0; round < 2; ++round) {
        const int rows = round == 0 ? 5000 : 64;
        std::vector<std::vector<double>> these;
        std::vector<std::string> names;
        for (const NamedColumn<double>& c : columns)
            if (static_cast<int>(c.Values.size()) >= rows) {
                these.emplace_back(c.Values.begin(), c.Values.begin() + rows);
                names.push_back(c.Name);
            }
        sorted.Reset(static_cast<int>(these.size()), rows, round == 1);
        std::vector<std::vector<int>> orders;
        for (const std::vector<double>& v : these)
            orders.push_back(StableOrder(v));
        // A column of values above zero alone given its span's differing bits.
        for (std::size_t j = these.size(); j-- > 0;) {
            const ColumnSpan span = ScanColumn(these[j].data(), rows);
            if (span.Lowest > 0)
                sorted.Store(static_cast<int>(j), these[j].data(), orders[j].data(),
                             span.Differing);
            else
                sorted.Store(static_cast<int>(j), these[j].data(), orders[j].data());
        }
        std::vector<double> back(static_cast<std::size_t>(rows));
        std::vector<float> ranks(static_cast<std::size_t>(rows));
        for (std::size_t j = 0; j < these.size(); ++j) {
            SCOPED_TRACE(names[j]);
            sorted.Reorder(static_cast<int>(j), orders[j].data(), back.data(), ranks.data());
            for (int i = 0; i < rows; ++i)
                ASSERT_EQ(std::bit_cast<std::uint64_t>(back[static_cast<std::size_t>(i)]),
                          std::bit_cast<std::uint64_t>(these[j][static_cast<std::size_t>(i)]))
                    << i;
            const std::vector<double> expected = AverageRanks(these[j].data(), rows);
            EXPECT_EQ(std::vector<double>(ranks.begin(), ranks.end()), expected);
        }
    }
}

// The sparse order of every column of doubles: the rows of its values other
// than 0 in the order of the values, their equal neighbours marked and no
// others, the negative values and the zeros counted, and the rank
// correlation through it that of the average ranks.
TEST(SparseOrder, IsAnOrderOfTheValuesOtherThanZero) {
    std::vector<NamedColumn<double>> columns = Columns<double>();
    SplitMix64 stream(5);
    std::vector<double> impacts;
    for (int i = 0; i < 40000; ++i) // an event's impacts, some of them equal, some negative
        impacts.push_back(stream.Uniform() < 0.6 ? 0.0 : std::round(stream.Uniform() * 400) - 50);
    columns.push_back({"impacts", impacts});
    SparseOrderScratch scratch;
    RowOrderScratch sort;
    SparseOrder order;
    for (const NamedColumn<double>& column : columns) {
        SCOPED_TRACE(column.Name);
        const std::vector<double>& v = column.Values;
        const int n = static_cast<int>(v.size());
        MakeSparseOrder(v.data(), n, order, scratch, sort);
        std::vector<int> rows;
        for (int i = 0; i < n; ++i)
            if (v[static_cast<std::size_t>(i)] != 0)
                rows.push_back(i);
        std::vector<int> listed(order.Rows.begin(), order.Rows.end());
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(listed, rows);
        EXPECT_EQ(order.Zeros, n - static_cast<int>(rows.size()));
        EXPECT_EQ(order.Negatives,
                  std::count_if(v.begin(), v.end(), [](double x) { return x < 0; }));
        for (std::size_t r = 1; r < order.Rows.size(); ++r) {
            const double before = v[order.Rows[r - 1]], here = v[order.Rows[r]];
            ASSERT_LE(before, here) << r;
            ASSERT_EQ(order.Tied(r), before == here) << r;
        }
        if (n < 2 || std::any_of(v.begin(), v.end(), [](double x) { return std::isinf(x); }))
            continue;
        const auto [ranks, squares] = OtherRanks(n, stream);
        const std::vector<float> floats(ranks.begin(), ranks.end());
        EXPECT_EQ(CorrelationInSparseOrder(order, n, floats.data(), squares),
                  CorrelationOfRanks(AverageRanks(v.data(), n), ranks));
    }
}

} // namespace
} // namespace orv
