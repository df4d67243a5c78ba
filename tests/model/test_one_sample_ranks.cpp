// The within-row ranking of the one-sample test (counting ranks, selected
// medians) against an independent computation by sorting: each row ranked
// with rank_values (an index sort), each column's values fully sorted. The
// two must agree bit for bit in every stored number, so that no printed
// digit depends on the method.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "stats/stats.h"

namespace {

uint32_t bits(float v) { return std::bit_cast<uint32_t>(v); }
uint64_t bits(double v) { return std::bit_cast<uint64_t>(v); }

// The sorting method: rank_values per row, a full sort per column.
OneSampleRanks by_sorting(const std::vector<float>& x, int rows, int m) {
    OneSampleRanks r{};
    r.m = m;
    r.n = rows;
    r.all_rows_tied = true;
    std::vector<float> rank(static_cast<size_t>(m));
    for (int row = 0; row < rows; row++) {
        const RankTies t = rank_values(x.data() + static_cast<size_t>(row) * m, m, rank.data());
        for (int j = 0; j < m; j++) r.rank_sum[j] += rank[static_cast<size_t>(j)];
        r.tie_sum += t.tie_sum;
        if (t.longest < m) r.all_rows_tied = false;
    }
    for (int j = 0; j < m; j++)
        r.s = static_cast<float>(r.s + std::pow(static_cast<double>(r.rank_sum[j]), 2));
    for (int j = 0; j < m && rows > 0; j++) {
        std::vector<float> a;
        for (int row = 0; row < rows; row++) a.push_back(x[static_cast<size_t>(row) * m + j]);
        std::sort(a.begin(), a.end());
        // A zero median as +0, whichever signed zeros the sort leaves in
        // the middle.
        r.median[j] =
            (static_cast<double>(a[static_cast<size_t>((rows - 1) / 2)]) + a[static_cast<size_t>(rows / 2)]) /
                2 +
            0.0;
    }
    return r;
}

void expect_same(const OneSampleRanks& got, const OneSampleRanks& want) {
    ASSERT_EQ(got.m, want.m);
    ASSERT_EQ(got.n, want.n);
    for (int j = 0; j < want.m; j++) {
        EXPECT_EQ(bits(got.rank_sum[j]), bits(want.rank_sum[j])) << "rank sum " << j;
        EXPECT_EQ(bits(got.median[j]), bits(want.median[j])) << "median " << j;
    }
    EXPECT_EQ(bits(got.tie_sum), bits(want.tie_sum));
    EXPECT_EQ(bits(got.s), bits(want.s));
    EXPECT_EQ(got.all_rows_tied, want.all_rows_tied);
}

}  // namespace

TEST(OneSampleRanks, CountingAndSelectionGiveTheSortingMethodsNumbers) {
    // Values drawn from a few levels, so that rows hold runs of every length
    // up to m (a row tied throughout included); odd and even row counts for
    // the two kinds of median; negative values and zeros of both signs.
    std::mt19937 gen(7);
    struct Case {
        int rows, m, levels;
    } cases[] = {{1, 2, 2},    {2, 3, 1},   {3, 3, 3},    {7, 5, 2},       {10, 20, 4},
                 {11, 20, 20}, {64, 12, 3}, {750, 20, 6}, {749, 20, 1000}, {750, 2, 5}};
    for (const Case& c : cases) {
        std::uniform_int_distribution<int> level(0, c.levels - 1);
        std::vector<float> x(static_cast<size_t>(c.rows) * c.m);
        for (float& v : x) {
            const int k = level(gen);
            v = k == 0 ? -0.0f : static_cast<float>((k - c.levels / 2) * 0.1);
        }
        SCOPED_TRACE(testing::Message()
                     << c.rows << " rows x " << c.m << " columns, " << c.levels << " levels");
        expect_same(one_sample_ranks(x.data(), c.rows, c.m), by_sorting(x, c.rows, c.m));
    }
}

TEST(OneSampleRanks, RowsTiedThroughoutAndInfiniteValues) {
    // Every row tied throughout: each value has rank (m + 1) / 2 and each row
    // adds m^3 - m. Infinities rank last and first; two equal ones tie.
    const std::vector<float> tied = {3, 3, 3, 3, -1, -1, -1, -1};
    const OneSampleRanks t = one_sample_ranks(tied.data(), 2, 4);
    EXPECT_TRUE(t.all_rows_tied);
    EXPECT_EQ(t.tie_sum, 120.0f);
    EXPECT_EQ(t.rank_sum[0], 5.0f);
    expect_same(t, by_sorting(tied, 2, 4));

    const float inf = INFINITY;
    const std::vector<float> x = {inf, 1, -inf, 1, inf, inf, inf, 0, -inf};
    const OneSampleRanks r = one_sample_ranks(x.data(), 3, 3);
    EXPECT_EQ(r.rank_sum[0], 7.0f);
    EXPECT_EQ(r.rank_sum[1], 6.5f);
    EXPECT_EQ(r.rank_sum[2], 4.5f);
    EXPECT_EQ(r.tie_sum, 6.0f);
    EXPECT_FALSE(r.all_rows_tied);
    expect_same(r, by_sorting(x, 3, 3));

    // A column of negative zeros has the median 0, not -0.
    const std::vector<float> zeros = {-0.0f, 1, -0.0f, 2};
    EXPECT_EQ(bits(one_sample_ranks(zeros.data(), 2, 2).median[0]), bits(0.0));
}
