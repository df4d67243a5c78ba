// The numeric cores of the rank tests on quantitative variables, checked on
// their worked examples as the reports print them, on the cases where the
// formulas divide by zero, and (the medians of differences) against sorting
// every difference.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "printed.h"
#include "stats/stats.h"

namespace {

using qtest::fmt;

uint32_t bits(float v) { return std::bit_cast<uint32_t>(v); }

struct RankStats : ::testing::Test {
    void SetUp() override { log_fact_init(); }
};

// ---------------------------------------------------------------- ranking

TEST_F(RankStats, MidRanksAndTieSums) {
    struct Case {
        std::vector<float> x;
        std::vector<float> rank;
        int runs;
        int longest;
        double tie_sum;
    };
    const Case cases[] = {
        {{1, 2, 2, 3}, {1, 2.5f, 2.5f, 4}, 1, 2, 6},
        {{4, 4, 7}, {1.5f, 1.5f, 3}, 1, 2, 6},
        {{3, 1, 2}, {3, 1, 2}, 0, 1, 0},
        {{5, 5, 5, 5}, {2.5f, 2.5f, 2.5f, 2.5f}, 1, 4, 60},
        {{2, 9, 2, 9, 9, 0}, {2.5f, 5, 2.5f, 5, 5, 1}, 2, 3, 6 + 24},
        {{7}, {1}, 0, 1, 0},
        // Exact single-precision equality: 0.1f ties with 0.1 rounded to
        // single precision, not with the next float up.
        {{0.1f, static_cast<float>(0.1), std::nextafter(0.1f, 1.0f)}, {1.5f, 1.5f, 3}, 1, 2, 6},
    };
    for (const Case& c : cases) {
        const std::vector<float> before = c.x;
        std::vector<float> rank(c.x.size());
        const RankTies t = rank_values(c.x.data(), static_cast<int>(c.x.size()), rank.data());
        EXPECT_EQ(rank, c.rank);
        EXPECT_EQ(c.x, before) << "input order kept";
        EXPECT_EQ(t.runs, c.runs);
        EXPECT_EQ(t.longest, c.longest);
        EXPECT_EQ(t.tie_sum, static_cast<float>(c.tie_sum));
        EXPECT_EQ(t.tie_sum_wide, c.tie_sum);
    }
}

TEST_F(RankStats, MidRanksMatchTheirDefinitionOnRandomTies) {
    // Mid-rank of x_i = #{x_j < x_i} + (#{x_j = x_i} + 1) / 2, counted by brute
    // force; the ranks of n values add up to n (n + 1) / 2.
    std::mt19937 gen(11);
    for (int n : {2, 9, 31, 32, 33, 200, 750}) {
        std::uniform_int_distribution<int> pick(0, n / 3 + 1);
        std::vector<float> x(static_cast<size_t>(n)), rank(static_cast<size_t>(n));
        for (float& v : x) v = pick(gen) * 0.25f - 3;
        const RankTies t = rank_values(x.data(), n, rank.data());
        double total = 0, tie_sum = 0;
        for (int i = 0; i < n; i++) {
            int less = 0, equal = 0;
            for (int j = 0; j < n; j++) {
                less += x[j] < x[i];
                equal += x[j] == x[i];
            }
            EXPECT_EQ(rank[i], less + (equal + 1) / 2.0f) << "n=" << n << " i=" << i;
            total += rank[i];
            tie_sum += equal * equal - 1.0;  // each member's share of t^3 - t
        }
        EXPECT_EQ(total, n * (n + 1) / 2.0);
        EXPECT_NEAR(t.tie_sum_wide, tie_sum, 1e-9 * tie_sum);
    }
}

TEST_F(RankStats, TieSumIsStoredInSinglePrecisionAfterEachRun) {
    // Runs of 2 and then 323: 6 + (323^3 - 323) = 33697950 is not a float
    // (spacing 4 above 2^25) and is stored as 33697952; the double sum keeps
    // it.
    std::vector<float> x(325, 1.0f);
    x[0] = x[1] = 0.0f;
    std::vector<float> rank(x.size());
    const RankTies t = rank_values(x.data(), 325, rank.data());
    EXPECT_EQ(t.tie_sum_wide, 33697950.0);
    EXPECT_EQ(t.tie_sum, 33697952.0f);
}

// ---------------------------------------------------------------- median

TEST_F(RankStats, PercentilePairsAgainstExactRationalRounding) {
    // h = (n - 1) / d exactly: the nearest integer, or both neighbours when
    // 2 (n - 1) / d is an odd integer.
    for (int n = 3; n <= 750; n++)  // the table's rows
        for (int d : percentile_divisors) {
            const int twice = 2 * (n - 1);
            int lo, hi;
            if (twice % d == 0 && (twice / d) % 2 == 1) {
                lo = (n - 1) / d;
                hi = lo + 1;
            } else {
                lo = hi = (twice + d) / (2 * d);
            }
            const PercentilePair p = percentile_pair(n, d);
            ASSERT_EQ(p.lo, lo) << "n=" << n << " d=" << d;
            ASSERT_EQ(p.hi, hi) << "n=" << n << " d=" << d;
        }
}

std::vector<float> ascending(int n, float step = 1) {
    std::vector<float> x(static_cast<size_t>(n));
    for (int i = 0; i < n; i++) x[static_cast<size_t>(i)] = (i + 1) * step;
    return x;
}

TEST_F(RankStats, MedianReportOfEightValues) {
    // 2 4 4 4 5 5 7 9, given out of order: mean 5, sd sqrt(32 / 7).
    const float x[] = {9, 4, 5, 2, 7, 4, 5, 4};
    const MedianReport r = median_report(x, 8);
    ASSERT_TRUE(r.computed);
    EXPECT_EQ(fmt("%g", r.mean), "5");
    EXPECT_EQ(fmt("%g", r.sd), "2.13809");
    EXPECT_EQ(fmt("%g", r.se), "0.755929");
    EXPECT_EQ(r.min, 2.0f);
    EXPECT_EQ(r.max, 9.0f);
    // 0.5 to 5 % blank (h < 0.5), 10 % at h = 0.7, 25 % at 1.75, median at 3.5.
    const bool shown[6] = {false, false, false, true, true, true};
    const double lower[6] = {0, 0, 0, 4, 4, 4.5};
    const double upper[5] = {0, 0, 0, 7, 5};
    for (int j = 0; j < 6; j++) {
        EXPECT_EQ(r.shown[j], shown[j]) << j;
        if (shown[j]) {
            EXPECT_EQ(r.lower[j], lower[j]) << j;
        }
        if (shown[j] && j < 5) {
            EXPECT_EQ(r.upper[j], upper[j]) << j;
        }
    }
    EXPECT_EQ(r.median, 4.5);
    // P(X <= 1) = 9/256 for binomial(8, 1/2): 99 and 95 % from x_0, 90 and
    // 80 % from x_1.
    const int k[4] = {0, 0, 1, 1};
    const float lo[4] = {2, 2, 4, 4}, hi[4] = {9, 9, 7, 7};
    for (int j = 0; j < 4; j++) {
        EXPECT_EQ(r.ci_index[j], k[j]);
        EXPECT_EQ(r.ci_lower[j], lo[j]);
        EXPECT_EQ(r.ci_upper[j], hi[j]);
    }
}

TEST_F(RankStats, MedianReportEdgeSizes) {
    // x_i = i + 1, so a percentile's value names its order statistics.
    {
        const MedianReport r = median_report(ascending(2).data(), 2);
        EXPECT_FALSE(r.computed);
    }
    {
        // n = 3: only min, median x_1 and max; no limits.
        const MedianReport r = median_report(ascending(3).data(), 3);
        ASSERT_TRUE(r.computed);
        for (int j = 0; j < 5; j++) EXPECT_FALSE(r.shown[j]) << j;
        EXPECT_EQ(r.pair[4].lo, 0);  // 1/4: h = 0.5
        EXPECT_EQ(r.pair[4].hi, 1);
        EXPECT_EQ(r.median, 2.0);
        for (int j = 0; j < 4; j++) EXPECT_EQ(r.ci_index[j], -1);
    }
    {
        // n = 4: median (x_1 + x_2) / 2, 25 % x_1, 75 % x_2.
        const MedianReport r = median_report(ascending(4).data(), 4);
        EXPECT_EQ(r.median, 2.5);
        EXPECT_TRUE(r.shown[4]);
        EXPECT_EQ(r.lower[4], 2.0);
        EXPECT_EQ(r.upper[4], 3.0);
    }
    {
        // n = 7: 25 % (x_1 + x_2) / 2, 75 % (x_5 + x_4) / 2.
        const MedianReport r = median_report(ascending(7).data(), 7);
        EXPECT_EQ(r.lower[4], 2.5);
        EXPECT_EQ(r.upper[4], 5.5);
    }
    {
        // n = 101: 0.5 % blank (h = 0.5); n = 102: x_1 and x_100.
        EXPECT_FALSE(median_report(ascending(101).data(), 101).shown[0]);
        const MedianReport r = median_report(ascending(102).data(), 102);
        EXPECT_TRUE(r.shown[0]);
        EXPECT_EQ(r.lower[0], 2.0);
        EXPECT_EQ(r.upper[0], 101.0);
    }
    {
        // n = 10: x_0..x_9 (99 %), x_1..x_8 (95 and 90 %), x_2..x_7 (80 %).
        const MedianReport r = median_report(ascending(10).data(), 10);
        const float lo[4] = {1, 2, 2, 3}, hi[4] = {10, 9, 9, 8};
        for (int j = 0; j < 4; j++) {
            EXPECT_EQ(r.ci_lower[j], lo[j]);
            EXPECT_EQ(r.ci_upper[j], hi[j]);
        }
    }
}

TEST_F(RankStats, MedianReportOfEqualValuesHasZeroSpread) {
    // 17 copies of 15.325: the one-pass variance term rounds to -4.5e-13
    // (checked here, so that the case does reach it); sd and se are 0.
    const std::vector<float> x(17, 15.325f);
    double sum = 0, sumsq = 0;
    for (float v : x) {
        sum += v;
        sumsq += std::pow(static_cast<double>(v), 2);
    }
    ASSERT_LT(sumsq - sum * sum / 17, 0.0);
    const MedianReport r = median_report(x.data(), 17);
    EXPECT_EQ(r.sd, 0.0);
    EXPECT_EQ(r.se, 0.0);
    EXPECT_EQ(fmt("%g", r.mean), "15.325");
    for (int j = 0; j < 6; j++)
        if (r.shown[j]) {
            EXPECT_EQ(r.lower[j], static_cast<double>(15.325f));
            EXPECT_EQ(r.upper[j], static_cast<double>(15.325f));
        }
    for (int j = 0; j < 4; j++)
        if (r.ci_index[j] >= 0) {
            EXPECT_EQ(r.ci_lower[j], 15.325f);
        }
}

// ---------------------------------------------------------------- n-sample test

NSampleRanks ranks_of(const std::vector<std::vector<float>>& groups) {
    const float* g[N_SAMPLE_GROUPS_MAX];
    int n[N_SAMPLE_GROUPS_MAX];
    for (size_t i = 0; i < groups.size(); i++) {
        g[i] = groups[i].data();
        n[i] = static_cast<int>(groups[i].size());
    }
    return n_sample_ranks(g, n, static_cast<int>(groups.size()));
}

TEST_F(RankStats, KruskalWallisOfThreeSeparatedGroups) {
    // Ranks 1-3, 4-6, 7-9: R = 6, 15, 24; S = 279; KW = 12 * 279 / 90 - 30
    // = 7.2 with no ties; p = exp(-3.6) for df = 2.
    const NSampleRanks r = ranks_of({{3, 1, 2}, {5, 6, 4}, {8, 7, 9}});
    EXPECT_EQ(r.n_total, 9);
    EXPECT_EQ(fmt("%9.1f", r.rank_total), "     45.0");
    const float R[3] = {6, 15, 24}, median[3] = {2, 5, 8};
    for (int g = 0; g < 3; g++) {
        EXPECT_EQ(r.rank_sum[g], R[g]);
        EXPECT_EQ(r.median[g], median[g]);
    }
    EXPECT_EQ(r.tie_sum, 0.0f);
    EXPECT_EQ(r.s, 279.0f);
    const KruskalWallis kw = kruskal_wallis(r);
    ASSERT_TRUE(kw.computed);
    ASSERT_TRUE(kw.defined);
    EXPECT_EQ(fmt("%7.3f", kw.kw), "  7.200");
    EXPECT_EQ(kw.kwt, kw.kw);
    EXPECT_EQ(kw.df, 2);
    EXPECT_EQ(fmt("%07.5f", kw.p), "0.02732");
    EXPECT_TRUE(kw.significant);
    EXPECT_FALSE(mann_whitney(r).computed);

    // Bound 2.394 sqrt(90 / 12 * 2 / 3) = 5.353: only the outer pair differs
    // (mean ranks 2 and 8).
    const bool differs[3][3] = {{false, false, true}, {false, false, false}, {false, false, false}};
    for (int i = 0; i < 3; i++)
        for (int j = i + 1; j < 3; j++) {
            const RankPairRule p = kruskal_wallis_pair(r, i, j);
            EXPECT_EQ(p.differs, differs[i][j]) << i << "-" << j;
            EXPECT_NEAR(p.bound, 2.394 * std::sqrt(5.0), 1e-6);
        }
    EXPECT_EQ(kruskal_wallis_pair(r, 0, 2).d, 6.0);
}

TEST_F(RankStats, KruskalWallisTieCorrectionAndGroupMedians) {
    // Pooled 1 2 2 3 | 2 4 | 4 5 5 5: runs 2,2,2 (t = 3), 4,4 and 5,5,5:
    // T = 24 + 6 + 24 = 54. Ranks 1, 3, 3, 5 | 3, 6.5 | 6.5, 9, 9, 9.
    const NSampleRanks r = ranks_of({{2, 1, 3, 2}, {4, 2}, {5, 4, 5, 5}});
    EXPECT_EQ(r.rank_sum[0], 12.0f);
    EXPECT_EQ(r.rank_sum[1], 9.5f);
    EXPECT_EQ(r.rank_sum[2], 33.5f);
    EXPECT_EQ(r.median[0], 2.0f);  // (2 + 2) / 2
    EXPECT_EQ(r.median[1], 3.0f);  // (2 + 4) / 2
    EXPECT_EQ(r.median[2], 5.0f);  // (5 + 5) / 2
    EXPECT_EQ(r.tie_sum, 54.0f);
    const KruskalWallis kw = kruskal_wallis(r);
    const double S = 144.0 / 4 + 90.25 / 2 + 1122.25 / 4;
    const double KW = 12 * S / 10 / 11 - 33;
    EXPECT_FLOAT_EQ(kw.kw, static_cast<float>(KW));
    EXPECT_FLOAT_EQ(kw.kwt, static_cast<float>(KW / (1 - 54.0 / 990)));
    EXPECT_GT(kw.kwt, kw.kw);
    EXPECT_EQ(kw.p, static_cast<float>(chi2_tail(kw.kwt, 2)));
}

TEST_F(RankStats, MannWhitneyOfTwoSeparatedGroups) {
    // R_1 = 15, E = 27.5, V = sqrt(990 / 12 * 25 / 10 / 9) = 4.78714,
    // z = 12 / V = 2.50672; p = t_tail(z, 8).
    const NSampleRanks r = ranks_of({{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}});
    const MannWhitney mw = mann_whitney(r);
    ASSERT_TRUE(mw.computed);
    ASSERT_TRUE(mw.defined);
    EXPECT_EQ(mw.e, 27.5f);
    EXPECT_FLOAT_EQ(mw.v, 4.787136f);
    EXPECT_EQ(fmt("%6.2f", mw.z), "  2.51");
    EXPECT_EQ(mw.df, 8);
    EXPECT_EQ(fmt("%06.4f", mw.p), fmt("%06.4f", t_tail(2.50672f, 8)));
    EXPECT_EQ(fmt("%06.4f", mw.p), "0.0353");
    EXPECT_TRUE(mw.significant);
    EXPECT_TRUE(mw.offer_median_difference);
    EXPECT_FALSE(kruskal_wallis(r).computed);

    // Either group may come first: z and p are the same.
    const MannWhitney swapped = mann_whitney(ranks_of({{6, 7, 8, 9, 10}, {1, 2, 3, 4, 5}}));
    EXPECT_EQ(swapped.z, mw.z);
    EXPECT_EQ(swapped.p, mw.p);
}

TEST_F(RankStats, MannWhitneyOffersTheMedianOfDifferencesOnlyAboveFourValuesAndBelowTenPercent) {
    struct Case {
        std::vector<std::vector<float>> groups;
        bool offer;
    };
    const Case cases[] = {
        {{{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}}, true},
        {{{1, 2, 3, 4}, {6, 7, 8, 9, 10, 11, 12}}, false},  // n_1 = 4
        {{{1, 2, 3, 4, 5, 6, 7}, {8, 9, 10, 11}}, false},   // n_2 = 4
        {{{1, 3, 5, 7, 9}, {2, 4, 6, 8, 10}}, false},       // p = 1
    };
    for (const Case& c : cases) {
        const MannWhitney mw = mann_whitney(ranks_of(c.groups));
        EXPECT_EQ(mw.offer_median_difference, c.offer) << c.groups[0].size() << "/" << c.groups[1].size();
    }
    // |R_1 - E| < 0.5 gives a negative z, and p = 1.
    const MannWhitney mw = mann_whitney(ranks_of({{1, 4}, {2, 3}}));
    EXPECT_LT(mw.z, 0.0f);
    EXPECT_EQ(mw.p, 1.0f);
}

TEST_F(RankStats, NSampleTestOfEqualValuesIsNotDefined) {
    // Every value equal: KWt and V divide by zero. With N = 750 the
    // single-precision T is 421874240, not N^3 - N = 421874250, so the
    // arithmetic alone would leave a denominator of 2.4e-8.
    const KruskalWallis small = kruskal_wallis(ranks_of({{5, 5, 5}, {5, 5}, {5}}));
    EXPECT_TRUE(small.computed);
    EXPECT_EQ(small.kw, 0.0f);
    EXPECT_FALSE(small.defined);
    EXPECT_EQ(small.p, 1.0f);
    EXPECT_FALSE(small.significant);

    const std::vector<float> g(250, 3.5f);
    const NSampleRanks big = ranks_of({g, g, g});
    EXPECT_EQ(big.tie_sum, 421874240.0f);
    EXPECT_FALSE(kruskal_wallis(big).defined);
    EXPECT_EQ(kruskal_wallis(big).p, 1.0f);

    for (const auto& groups :
         {std::vector<std::vector<float>>{{2, 2}, {2, 2, 2}},
          std::vector<std::vector<float>>{std::vector<float>(375, 1.5f), std::vector<float>(375, 1.5f)}}) {
        const MannWhitney mw = mann_whitney(ranks_of(groups));
        EXPECT_TRUE(mw.computed);
        EXPECT_FALSE(mw.defined);
        EXPECT_EQ(mw.p, 1.0f);
        EXPECT_FALSE(mw.offer_median_difference);
    }
    // N = 1 (an empty second group): V divides by N - 1 = 0.
    const MannWhitney single = mann_whitney(ranks_of({{7}, {}}));
    EXPECT_TRUE(single.computed);
    EXPECT_FALSE(single.defined);
    EXPECT_EQ(single.p, 1.0f);
    // One group: rank sums only.
    const NSampleRanks one = ranks_of({{4, 1, 3}});
    EXPECT_EQ(one.rank_sum[0], 6.0f);
    EXPECT_FALSE(kruskal_wallis(one).computed);
    EXPECT_FALSE(mann_whitney(one).computed);
}

TEST_F(RankStats, BonferroniDeviates) {
    // z with upper tail 0.05 / (k (k - 1)), to three decimals: checked
    // against the normal tail erfc(z / sqrt 2) / 2, which must lie within
    // half a unit of the third decimal's slope of the target.
    for (int k = 3; k <= 12; k++) {
        const double target = 0.05 / (k * (k - 1));
        const double z = bonferroni_q(k);
        const double tail = 0.5 * std::erfc(z / std::sqrt(2.0));
        const double density = std::exp(-z * z / 2) / std::sqrt(2 * M_PI);
        EXPECT_NEAR(tail, target, 0.0005 * density + 1e-9) << k;
    }
    EXPECT_EQ(bonferroni_q(3), 2.394f);
    EXPECT_EQ(bonferroni_q(12), 3.368f);
    EXPECT_EQ(bonferroni_q(2), 0.0f);
    EXPECT_EQ(bonferroni_q(13), 0.0f);
}

// ---------------------------------------------------------------- medians of differences

// The oracle, the way the report first did it: every difference x_r - y_u
// formed in single precision, all sorted with sort_floats.
std::vector<float> sorted_differences(const std::vector<float>& x, const std::vector<float>& y) {
    std::vector<float> d;
    for (float a : x)
        for (float b : y) d.push_back(a - b);
    sort_floats(d.data(), 0, static_cast<int>(d.size()) - 1);
    return d;
}

// Every Walsh average (d_i + d_j) / 2, i <= j, in single precision, sorted.
std::vector<float> sorted_walsh(const std::vector<float>& d) {
    std::vector<float> w;
    for (size_t i = 0; i < d.size(); i++)
        for (size_t j = i; j < d.size(); j++) w.push_back((d[i] + d[j]) / 2.0f);
    sort_floats(w.data(), 0, static_cast<int>(w.size()) - 1);
    return w;
}

// The median and limits read off the sorted array at the given positions.
void expect_same_as_sorted(const MedianDifference& r, const std::vector<float>& sorted,
                           const long position[3], const char* what) {
    const long m = static_cast<long>(sorted.size());
    ASSERT_TRUE(r.computed) << what;
    EXPECT_EQ(r.count, m) << what;
    const double median =
        (static_cast<double>(sorted[static_cast<size_t>((m - 1) / 2)]) + sorted[static_cast<size_t>(m / 2)]) /
        2;
    EXPECT_EQ(std::bit_cast<uint64_t>(r.median), std::bit_cast<uint64_t>(median)) << what;
    for (int l = 0; l < 3; l++) {
        EXPECT_EQ(r.position[l], position[l]) << what << " level " << l;
        EXPECT_EQ(r.shown[l], position[l] >= 0) << what << " level " << l;
        if (position[l] >= 0) {
            EXPECT_EQ(bits(r.lower[l]), bits(sorted[static_cast<size_t>(position[l])]))
                << what << " level " << l;
            EXPECT_EQ(bits(r.upper[l]), bits(sorted[static_cast<size_t>(m - 1 - position[l])]))
                << what << " level " << l;
        }
    }
}

// The two-sample positions: trunc((m - 1) / 2 - z sqrt(m (n1 + n2 + 1) / 12)).
void two_sample_positions(int nx, int ny, long position[3]) {
    const double m = static_cast<double>(nx) * ny;
    const double z[3] = {1.645, 1.96, 2.576};
    for (int l = 0; l < 3; l++)
        position[l] = static_cast<long>(std::trunc((m - 1) / 2 - z[l] * std::sqrt(m * (nx + ny + 1) / 12)));
}

TEST_F(RankStats, MedianOfDifferencesOfTwoGroupsOfFive) {
    // 1..5 against 6..10: differences -9..-1 with multiplicities 1 2 3 4 5 4
    // 3 2 1; s = sqrt(25 * 11 / 12) = 4.787 gives positions 4, 2 and 0
    // (-0.33 truncated toward zero).
    const std::vector<float> x = {3, 1, 5, 2, 4}, y = {10, 6, 8, 7, 9};
    const MedianDifference r = median_of_differences(x.data(), 5, y.data(), 5);
    ASSERT_TRUE(r.computed);
    EXPECT_EQ(r.count, 25);
    EXPECT_EQ(r.median, -5.0);
    const long position[3] = {4, 2, 0};
    const float lo[3] = {-7, -8, -9}, hi[3] = {-3, -2, -1};
    for (int l = 0; l < 3; l++) {
        EXPECT_EQ(r.position[l], position[l]);
        EXPECT_TRUE(r.shown[l]);
        EXPECT_EQ(r.lower[l], lo[l]);
        EXPECT_EQ(r.upper[l], hi[l]);
    }
    expect_same_as_sorted(r, sorted_differences(x, y), position, "5 x 5");

    // Swapped groups: y - x mirrors the estimate and the limits.
    const MedianDifference s = median_of_differences(y.data(), 5, x.data(), 5);
    EXPECT_EQ(s.median, 5.0);
    for (int l = 0; l < 3; l++) {
        EXPECT_EQ(s.lower[l], -hi[l]);
        EXPECT_EQ(s.upper[l], -lo[l]);
    }
}

TEST_F(RankStats, TwoSamplePositionsUseTheRealHalfOfMMinusOne) {
    // m = 30: (m - 1) / 2 = 14.5, s = sqrt(30); 14.5 - 1.645 s = 5.49 gives
    // position 5 (an integer 14 would give 4), 95 %: 3.76 -> 3, 99 %: 0.39 -> 0.
    const std::vector<float> x = ascending(5), y = ascending(6, 0.5f);
    const MedianDifference r = median_of_differences(x.data(), 5, y.data(), 6);
    const long position[3] = {5, 3, 0};
    expect_same_as_sorted(r, sorted_differences(x, y), position, "5 x 6");
    // Small m: a position of -1 or below after truncation leaves the level
    // out (m = 4: 1.5 - 2.576 sqrt(4 * 5 / 12) = -1.83, truncated to -1).
    const MedianDifference t = median_of_differences(x.data(), 2, y.data(), 2);
    EXPECT_FALSE(t.shown[2]);
    EXPECT_EQ(t.position[2], -1);
}

TEST_F(RankStats, KthDifferenceIsTheSortedDifferenceForEveryK) {
    // Heavy ties (few distinct values) and values whose differences round in
    // single precision; sizes from one element to well past the point where
    // the selection gathers its candidates at once.
    std::mt19937 gen(5);
    const int sizes[][2] = {{1, 1}, {1, 7}, {6, 1}, {3, 4}, {17, 9}, {40, 60}, {64, 64}};
    for (const auto& sz : sizes)
        for (int kind = 0; kind < 3; kind++) {
            std::vector<float> x(static_cast<size_t>(sz[0])), y(static_cast<size_t>(sz[1]));
            std::uniform_int_distribution<int> few(0, 3);
            std::uniform_real_distribution<float> wide(-1000.0f, 1000.0f);
            for (auto* v : {&x, &y})
                for (float& e : *v)
                    e = kind == 0   ? few(gen)
                        : kind == 1 ? wide(gen)
                                    : std::round(wide(gen) / 50) * 0.1f + 1e4f;
            const std::vector<float> sorted = sorted_differences(x, y);
            std::sort(x.begin(), x.end());
            std::sort(y.begin(), y.end());
            for (long k = 0; k < static_cast<long>(sorted.size()); k++)
                ASSERT_EQ(bits(kth_difference(x.data(), sz[0], y.data(), sz[1], k)),
                          bits(sorted[static_cast<size_t>(k)]))
                    << sz[0] << "x" << sz[1] << " kind " << kind << " k=" << k;
        }
}

TEST_F(RankStats, MedianOfDifferencesMatchesSortingEveryDifference) {
    // Random groups with ties, below the old limit (n1 n2 < 16000) and far
    // above it (375 x 375 = 140625 differences); also all values equal.
    std::mt19937 gen(7);
    const int sizes[][2] = {{5, 5}, {5, 8}, {12, 31}, {50, 50}, {100, 159}, {7, 700}, {375, 375}};
    for (const auto& sz : sizes) {
        std::uniform_int_distribution<int> level(0, 40);
        std::vector<float> x(static_cast<size_t>(sz[0])), y(static_cast<size_t>(sz[1]));
        for (float& v : x) v = level(gen) * 0.37f;
        for (float& v : y) v = level(gen) * 0.37f - 1.1f;
        long position[3];
        two_sample_positions(sz[0], sz[1], position);
        const MedianDifference r = median_of_differences(x.data(), sz[0], y.data(), sz[1]);
        const std::string what = std::to_string(sz[0]) + " x " + std::to_string(sz[1]);
        expect_same_as_sorted(r, sorted_differences(x, y), position, what.c_str());
    }
    const std::vector<float> same(9, 2.5f);
    const MedianDifference r = median_of_differences(same.data(), 9, same.data(), 6);
    EXPECT_EQ(r.median, 0.0);
    for (int l = 0; l < 3; l++) {
        EXPECT_EQ(r.lower[l], 0.0f);
        EXPECT_EQ(r.upper[l], 0.0f);
    }
}

TEST_F(RankStats, MedianOfDifferencesRefusesValuesThatAreNotFinite) {
    const float x[] = {1, INFINITY, 3, 4, 5}, y[] = {INFINITY, 2, 3, 4, 5};
    EXPECT_FALSE(median_of_differences(x, 5, y, 5).computed);
    EXPECT_FALSE(median_of_walsh_averages(x, y, 5).computed);
    EXPECT_FALSE(median_of_differences(x, 0, y, 5).computed);
    EXPECT_FALSE(median_of_walsh_averages(x, y, 0).computed);
}

TEST_F(RankStats, MedianOfWalshAveragesOfSixDifferences) {
    // d = 1..6: 21 averages 1, 1.5, 2, 2, 2.5, 2.5, 3, 3, 3, 3.5, 3.5, 3.5,
    // 4, 4, 4, 4.5, 4.5, 5, 5, 5.5, 6; median 3.5; table positions 2 and 0,
    // and -1 at 99 % (left out).
    const float x1[] = {11, 12, 13, 14, 15, 16}, x2[] = {10, 10, 10, 10, 10, 10};
    const MedianDifference r = median_of_walsh_averages(x1, x2, 6);
    ASSERT_TRUE(r.computed);
    EXPECT_EQ(r.count, 21);
    EXPECT_EQ(r.median, 3.5);
    EXPECT_EQ(r.position[0], 2);
    EXPECT_EQ(r.lower[0], 2.0f);
    EXPECT_EQ(r.upper[0], 5.0f);
    EXPECT_EQ(r.position[1], 0);
    EXPECT_EQ(r.lower[1], 1.0f);
    EXPECT_EQ(r.upper[1], 6.0f);
    EXPECT_FALSE(r.shown[2]);
    const long position[3] = {2, 0, -1};
    expect_same_as_sorted(r, sorted_walsh({1, 2, 3, 4, 5, 6}), position, "d = 1..6");
    // N = 7 also has no 99 % position; N = 8 has position 0.
    const float y1[] = {1, 2, 3, 4, 5, 6, 7, 8}, y2[8] = {};
    EXPECT_FALSE(median_of_walsh_averages(y1, y2, 7).shown[2]);
    EXPECT_TRUE(median_of_walsh_averages(y1, y2, 8).shown[2]);
    EXPECT_EQ(median_of_walsh_averages(y1, y2, 8).lower[2], 1.0f);
}

TEST_F(RankStats, KthWalshAverageIsTheSortedAverageForEveryK) {
    std::mt19937 gen(9);
    for (int n : {1, 2, 3, 10, 33, 80})
        for (int kind = 0; kind < 3; kind++) {
            std::vector<float> d(static_cast<size_t>(n));
            std::uniform_int_distribution<int> few(-2, 2);
            std::uniform_real_distribution<float> wide(-50.0f, 50.0f);
            for (float& v : d) v = kind == 0 ? few(gen) : kind == 1 ? wide(gen) : 3.3f + few(gen) * 1e-6f;
            const std::vector<float> sorted = sorted_walsh(d);
            std::sort(d.begin(), d.end());
            for (long k = 0; k < static_cast<long>(sorted.size()); k++)
                ASSERT_EQ(bits(kth_walsh_average(d.data(), n, k)), bits(sorted[static_cast<size_t>(k)]))
                    << "n=" << n << " kind " << kind << " k=" << k;
        }
}

TEST_F(RankStats, MedianOfWalshAveragesMatchesSortingEveryAverage) {
    // Positions from the table for N <= 50, from the normal approximation
    // above; below the old limit (N < 256) and at the table's 750 rows. Zero
    // differences take part.
    std::mt19937 gen(3);
    for (int n : {6, 9, 20, 50, 51, 100, 255, 256, 750}) {
        std::uniform_int_distribution<int> level(0, 30);
        std::vector<float> x1(static_cast<size_t>(n)), x2(static_cast<size_t>(n)), d(static_cast<size_t>(n));
        for (int i = 0; i < n; i++) {
            x1[i] = level(gen) * 0.3f;
            x2[i] = level(gen) * 0.3f - 0.6f;
            d[i] = x1[i] - x2[i];
        }
        x1[0] = x2[0];  // a zero difference
        d[0] = 0.0f;
        const long K = static_cast<long>(n) * (n + 1) / 2;
        long position[3];
        const double z[3] = {1.645, 1.96, 2.576};
        for (int l = 0; l < 3; l++)
            position[l] = n <= 50 ? wilcoxon_critical(n, l)
                                  : static_cast<long>(std::trunc(
                                        (K - 1) / 2.0 - z[l] * std::sqrt(n * (n + 1.0) * (2 * n + 1) / 24)));
        const std::string what = "N=" + std::to_string(n);
        expect_same_as_sorted(median_of_walsh_averages(x1.data(), x2.data(), n), sorted_walsh(d), position,
                              what.c_str());
    }
}

// ---------------------------------------------------------------- one-sample test

TEST_F(RankStats, FriedmanOfThreeRowsInTheSameOrder) {
    // Rank sums 3, 6, 9; X2R = 6.000 with no ties, df = 2, p = exp(-3);
    // W = 1; only columns 1 and 3 differ: 6 > sqrt(6) * 2.394 = 5.864.
    const float x[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const OneSampleRanks r = one_sample_ranks(x, 3, 3);
    const float R[3] = {3, 6, 9};
    const double median[3] = {4, 5, 6};
    for (int j = 0; j < 3; j++) {
        EXPECT_EQ(r.rank_sum[j], R[j]);
        EXPECT_EQ(r.median[j], median[j]);
    }
    EXPECT_EQ(r.s, 126.0f);
    const Friedman f = friedman_test(r);
    ASSERT_TRUE(f.computed);
    ASSERT_TRUE(f.defined);
    EXPECT_EQ(fmt("%7.3f", f.x2r), "  6.000");
    EXPECT_EQ(fmt("%7.3f", f.x2rt), "  6.000");
    EXPECT_EQ(f.df, 2);
    EXPECT_EQ(fmt("%07.5f", f.p), "0.04979");
    EXPECT_EQ(fmt("%5.3f", f.w), "1.000");
    EXPECT_TRUE(f.significant);
    EXPECT_TRUE(f.pairs_listed);
    EXPECT_FALSE(friedman_pair(r, 0, 1).differs);
    EXPECT_FALSE(friedman_pair(r, 1, 2).differs);
    const RankPairRule p = friedman_pair(r, 0, 2);
    EXPECT_TRUE(p.differs);
    EXPECT_EQ(fmt("%.3f", p.bound), "5.864");
}

TEST_F(RankStats, FriedmanTiesWithinRows) {
    // Row 4, 4, 7 ranks 1.5, 1.5, 3 and adds 6 to T; rows 1 2 3 and 3 2 1.
    const float x[] = {4, 4, 7, 1, 2, 3, 3, 2, 1};
    const OneSampleRanks r = one_sample_ranks(x, 3, 3);
    EXPECT_EQ(r.rank_sum[0], 5.5f);
    EXPECT_EQ(r.rank_sum[1], 5.5f);
    EXPECT_EQ(r.rank_sum[2], 7.0f);
    EXPECT_EQ(r.tie_sum, 6.0f);
    EXPECT_FALSE(r.all_rows_tied);
    const Friedman f = friedman_test(r);
    const double S = 5.5 * 5.5 * 2 + 49;
    const double X2R = 12 * S / 3 / 3 / 4 - 36;
    EXPECT_FLOAT_EQ(f.x2r, static_cast<float>(X2R));
    EXPECT_FLOAT_EQ(f.x2rt, static_cast<float>(X2R / (1 - 6.0 / 3 / 24)));
    // W = (X2R)t / (N (m - 1)) (Kendall's W from the corrected statistic).
    EXPECT_NEAR(f.w, f.x2rt / 6.0, 1e-6);
}

TEST_F(RankStats, FriedmanOfRowsTiedThroughoutIsNotDefined) {
    const float x[] = {2, 2, 2, 5, 5, 5, 1, 1, 1, 7, 7, 7};
    const OneSampleRanks r = one_sample_ranks(x, 4, 3);
    EXPECT_TRUE(r.all_rows_tied);
    EXPECT_EQ(r.tie_sum, 4 * 24.0f);
    const Friedman f = friedman_test(r);
    EXPECT_TRUE(f.computed);
    EXPECT_EQ(f.x2r, 0.0f);
    EXPECT_FALSE(f.defined);
    EXPECT_EQ(f.p, 1.0f);
    EXPECT_FALSE(f.significant);
    // Fewer than 3 rows, or 2 columns: no Friedman test.
    EXPECT_FALSE(friedman_test(one_sample_ranks(x, 2, 3)).computed);
    EXPECT_FALSE(friedman_test(one_sample_ranks(x, 6, 2)).computed);
}

TEST_F(RankStats, FriedmanPairsOnlyUpToTwelveColumns) {
    // 13 columns in the same order in every row: significant, but no pairs.
    std::vector<float> x;
    for (int row = 0; row < 5; row++)
        for (int j = 0; j < 13; j++) x.push_back(static_cast<float>(j * 10 + row));
    const Friedman f = friedman_test(one_sample_ranks(x.data(), 5, 13));
    EXPECT_TRUE(f.significant);
    EXPECT_FALSE(f.pairs_listed);
    EXPECT_EQ(fmt("%5.3f", f.w), "1.000");
}

TEST_F(RankStats, WilcoxonCriticalValuesAreTheExactNullQuantiles) {
    // Exact null distribution of the signed-rank sum by counting subsets of
    // 1..n: each entry is the largest c with 2 P(T <= c) <= level (-1 if
    // none); levels 0.10, 0.05, 0.01 as 2^n / 20, / 40, / 200.
    const uint64_t divisor[3] = {20, 40, 200};
    for (int n = 6; n <= 50; n++) {
        std::vector<uint64_t> count(static_cast<size_t>(n * (n + 1) / 2 + 1), 0);
        count[0] = 1;
        for (int k = 1; k <= n; k++)
            for (int s = static_cast<int>(count.size()) - 1; s >= k; s--)
                count[static_cast<size_t>(s)] += count[static_cast<size_t>(s - k)];
        for (int l = 0; l < 3; l++) {
            int c = -1;
            uint64_t cum = 0;
            for (size_t s = 0; s < count.size(); s++) {
                cum += count[s];
                if (cum * divisor[l] <= (uint64_t{1} << n)) c = static_cast<int>(s);
            }
            EXPECT_EQ(wilcoxon_critical(n, l), c) << "n=" << n << " level " << l;
        }
    }
    EXPECT_EQ(wilcoxon_critical(5, 0), -1);
    EXPECT_EQ(wilcoxon_critical(51, 0), -1);
    EXPECT_EQ(wilcoxon_critical(6, 2), -1);
    EXPECT_EQ(wilcoxon_critical(50, 2), 373);
}

// Matched rows whose differences x1 - x2 are the given d (x2 = 100).
SignedRank signed_rank_of(const std::vector<float>& d) {
    std::vector<float> x1, x2;
    for (float v : d) {
        x1.push_back(100 + v);
        x2.push_back(100);
    }
    return signed_rank_test(x1.data(), x2.data(), static_cast<int>(d.size()));
}

TEST_F(RankStats, SignedRankTableResults) {
    // n = 10 (critical 10, 8, 3): |d| = rank, the negative ones summing to
    // Tmin; 10.5 from a tie (|d| 9, 9 share rank 9.5).
    struct Case {
        std::vector<float> d;
        float t_min;
        int result;
        float p;
        bool significant;
    };
    const Case cases[] = {
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, -10}, 10, 1, 0.10f, false},
        {{1, 2, 3, 4, 5, 6, 7, -8, 9, 10}, 8, 2, 0.05f, true},
        {{1, 2, -3, 4, 5, 6, 7, 8, 9, 10}, 3, 3, 0.01f, true},
        {{-1, 2, 3, 4, 5, 6, 7, 8, 9, -9}, 10.5f, 0, 1.0f, false},
        // Five non-zero differences, all positive: no level reachable.
        {{1, 2, 3, 4, 5}, 0, 0, 1.0f, false},
    };
    for (const Case& c : cases) {
        const SignedRank s = signed_rank_of(c.d);
        const int n = static_cast<int>(c.d.size());
        EXPECT_EQ(s.n, n);
        EXPECT_TRUE(s.by_table);
        EXPECT_EQ(s.t_min, c.t_min);
        EXPECT_EQ(s.r_plus + s.r_minus, n * (n + 1) / 2.0f);
        EXPECT_EQ(s.table_result, c.result) << c.t_min;
        EXPECT_EQ(s.p, c.p) << c.t_min;
        EXPECT_EQ(s.significant, c.significant) << c.t_min;
        // The median of differences is offered for "p < 0.05" and "p < 0.01"
        // only (the result "p < 0.10" stores p = 0.10).
        EXPECT_EQ(s.offer_median_difference, c.result >= 2) << c.t_min;
    }
    // Equal sums: Tmin is R-.
    const SignedRank eq = signed_rank_of({1, -1});
    EXPECT_EQ(eq.r_plus, 1.5f);
    EXPECT_EQ(eq.t_min, eq.r_minus);
}

TEST_F(RankStats, SignedRankDropsZeroDifferencesThatTheWalshAveragesKeep) {
    // Differences 0, 0, 1, 2, -3, 4, 5, 6, 7, 8: n = 8 for the test, N = 10
    // for the averages.
    const std::vector<float> d = {0, 1, 2, -3, 0, 4, 5, 6, 7, 8};
    const SignedRank s = signed_rank_of(d);
    EXPECT_EQ(s.n, 8);
    EXPECT_EQ(s.r_minus, 3.0f);
    EXPECT_EQ(s.critical[0], 5);
    EXPECT_EQ(s.table_result, 2);  // 3 <= 3 ("p < 0.05"), not <= 0
    std::vector<float> x1, x2;
    for (float v : d) {
        x1.push_back(100 + v);
        x2.push_back(100);
    }
    const MedianDifference w = median_of_walsh_averages(x1.data(), x2.data(), 10);
    EXPECT_EQ(w.count, 55);
    EXPECT_EQ(w.position[0], wilcoxon_critical(10, 0));
    const long position[3] = {wilcoxon_critical(10, 0), wilcoxon_critical(10, 1), wilcoxon_critical(10, 2)};
    std::vector<float> dd;
    for (size_t i = 0; i < d.size(); i++) dd.push_back(x1[i] - x2[i]);
    expect_same_as_sorted(w, sorted_walsh(dd), position, "zeros kept");
}

TEST_F(RankStats, SignedRankNormalApproximationAboveFifty) {
    // n = 51: |d| = 1..51 with the ranks 1..24 negative (sum 300):
    // z = (663 - 300) / sqrt(51 * 52 * 103 / 24) = 3.4026, df = 50.
    std::vector<float> d;
    for (int i = 1; i <= 51; i++) d.push_back(i <= 24 ? -static_cast<float>(i) : static_cast<float>(i));
    const SignedRank s = signed_rank_of(d);
    EXPECT_FALSE(s.by_table);
    EXPECT_EQ(s.t_min, 300.0f);
    EXPECT_EQ(fmt("%6.2f", s.z), "  3.40");
    EXPECT_EQ(s.df, 50);
    EXPECT_EQ(s.p, static_cast<float>(t_tail(s.z, 50)));
    EXPECT_EQ(fmt("%06.4f", s.p), "0.0017");
    EXPECT_TRUE(s.significant);
    EXPECT_TRUE(s.offer_median_difference);
    // n = 50 still goes by the table.
    d.pop_back();
    EXPECT_TRUE(signed_rank_of(d).by_table);
}

// ---------------------------------------------------------------- correlation

TEST_F(RankStats, CorrelationOfFivePairs) {
    // x = 1..5, y = 2 1 4 3 5: sum D^2 = 4, rs = +0.800 both ways, no t line;
    // r = 0.8, t = 2.31 (df 3), p about 0.10; y = 0.6 + 0.8 x; limits -0.28 to
    // +0.99 (95 %) and -0.62 to +0.99 (99 %).
    const float x[] = {1, 2, 3, 4, 5}, y[] = {2, 1, 4, 3, 5};
    const Spearman s = spearman_correlation(x, y, 5);
    ASSERT_TRUE(s.computed);
    EXPECT_EQ(s.sum_d2, 4.0);
    EXPECT_EQ(fmt("%+6.3f", s.rs), "+0.800");
    ASSERT_TRUE(s.rs_t_defined);
    EXPECT_EQ(fmt("%+6.3f", s.rs_t), "+0.800");
    EXPECT_FALSE(s.t_shown);
    EXPECT_EQ(s.p1, 1.0f);
    EXPECT_EQ(s.runs_x, 0);
    EXPECT_EQ(s.tie_x, 0.0);

    const PairSums sums = pair_sums(x, y, 5);
    EXPECT_EQ(sums.min_x, 1.0f);
    EXPECT_EQ(sums.max_y, 5.0f);
    const LinearRegression lr = linear_regression(sums);
    ASSERT_TRUE(lr.t_defined);
    EXPECT_EQ(fmt("%+6.3f", lr.r), "+0.800");
    EXPECT_EQ(fmt("%9.3g", lr.t), "     2.31");
    EXPECT_EQ(lr.df, 3);
    EXPECT_EQ(fmt("%8.3f", lr.p), "   0.105");
    ASSERT_TRUE(lr.line_shown);
    EXPECT_EQ(fmt("%g", lr.a), "0.6");
    EXPECT_EQ(fmt("%g", lr.b), "0.8");
    ASSERT_TRUE(lr.limits_defined);
    EXPECT_EQ(fmt("%+5.2f", lr.r_lo[0]), "-0.28");
    EXPECT_EQ(fmt("%+5.2f", lr.r_hi[0]), "+0.99");
    EXPECT_EQ(fmt("%+5.2f", lr.r_lo[1]), "-0.62");
    EXPECT_EQ(fmt("%+5.2f", lr.r_hi[1]), "+0.99");
}

TEST_F(RankStats, SpearmanTieCorrection) {
    struct Case {
        std::vector<float> x, y;
        int runs_x, runs_y;
        double tie_x, tie_y, sum_d2;
        const char* rs;
        const char* rs_t;
    };
    const Case cases[] = {
        // One tie run in x: T(x) = 6.
        {{1, 2, 2, 3}, {1, 2, 3, 4}, 1, 0, 6, 0, 0.5, "+0.950", "+0.949"},
        // Perfectly opposite, no ties.
        {{1, 2, 3, 4, 5, 6}, {6, 5, 4, 3, 2, 1}, 0, 0, 0, 0, 70, "-1.000", "-1.000"},
        // Tied alike: +1 both ways.
        {{1, 1, 2}, {1, 1, 2}, 1, 1, 6, 6, 0, "+1.000", "+1.000"},
        // Tied and opposite: A = -12; subtracting the correction gives
        // -18 / 18 = -1, the r of the mid-ranks (adding it gave -0.333).
        {{1, 1, 2}, {2, 2, 1}, 1, 1, 6, 6, 6, "-0.500", "-1.000"},
    };
    for (const Case& c : cases) {
        const int n = static_cast<int>(c.x.size());
        const Spearman s = spearman_correlation(c.x.data(), c.y.data(), n);
        EXPECT_EQ(s.runs_x, c.runs_x);
        EXPECT_EQ(s.runs_y, c.runs_y);
        EXPECT_EQ(s.tie_x, c.tie_x);
        EXPECT_EQ(s.tie_y, c.tie_y);
        EXPECT_EQ(s.sum_d2, c.sum_d2);
        EXPECT_EQ(fmt("%+6.3f", s.rs), c.rs);
        ASSERT_TRUE(s.rs_t_defined);
        EXPECT_EQ(fmt("%+6.3f", s.rs_t), c.rs_t);
        EXPECT_GE(s.rs_t, -1.0);
        EXPECT_LE(s.rs_t, 1.0);
        // rs_t is Pearson's r of the mid-ranks.
        std::vector<float> rx(static_cast<size_t>(n)), ry(static_cast<size_t>(n));
        rank_values(c.x.data(), n, rx.data());
        rank_values(c.y.data(), n, ry.data());
        double mx = 0, my = 0;
        for (int i = 0; i < n; i++) {
            mx += rx[i] / n;
            my += ry[i] / n;
        }
        double sxy = 0, sxx = 0, syy = 0;
        for (int i = 0; i < n; i++) {
            sxy += (rx[i] - mx) * (ry[i] - my);
            sxx += (rx[i] - mx) * (rx[i] - mx);
            syy += (ry[i] - my) * (ry[i] - my);
        }
        EXPECT_NEAR(s.rs_t, sxy / std::sqrt(sxx * syy), 1e-12);
    }
}

TEST_F(RankStats, SpearmanTLineAboveTenPairs) {
    // x = 1..12, y swaps neighbours: sum D^2 = 12, rs = 1 - 72 / 12 / 143.
    std::vector<float> x, y;
    for (int i = 1; i <= 12; i++) {
        x.push_back(static_cast<float>(i));
        y.push_back(static_cast<float>(i % 2 ? i + 1 : i - 1));
    }
    const Spearman s = spearman_correlation(x.data(), y.data(), 12);
    EXPECT_EQ(s.sum_d2, 12.0);
    EXPECT_NEAR(s.rs, 1 - 72.0 / 12 / 143, 1e-15);
    ASSERT_TRUE(s.t_shown);
    const double t = s.rs * std::sqrt(10 / (1 - s.rs * s.rs));
    EXPECT_NEAR(s.t, t, 1e-12);
    EXPECT_EQ(fmt("%9.3g", s.t), "     10.6");
    EXPECT_EQ(s.df, 10);
    EXPECT_EQ(s.p1, static_cast<float>(t_tail(static_cast<float>(t), 10)));
    EXPECT_TRUE(s.significant);
    // Exactly opposite with 11 pairs: rs_t = -1, so no t line.
    std::vector<float> u, v;
    for (int i = 0; i < 11; i++) {
        u.push_back(static_cast<float>(i));
        v.push_back(static_cast<float>(-i));
    }
    const Spearman opp = spearman_correlation(u.data(), v.data(), 11);
    EXPECT_EQ(opp.rs_t, -1.0);
    EXPECT_FALSE(opp.t_shown);
    EXPECT_EQ(opp.p1, 1.0f);
}

TEST_F(RankStats, CorrelationWhereTheFormulasDivideByZero) {
    {
        // x tied throughout: Sxx = 0 and the rs_t denominator is 0.
        const float x[] = {3, 3, 3, 3}, y[] = {1, 2, 3, 4};
        const Spearman s = spearman_correlation(x, y, 4);
        EXPECT_TRUE(s.computed);
        EXPECT_FALSE(s.rs_t_defined);
        EXPECT_FALSE(s.t_shown);
        EXPECT_EQ(s.p1, 1.0f);
        const LinearRegression lr = linear_regression(pair_sums(x, y, 4));
        EXPECT_FALSE(lr.r_defined);
        EXPECT_FALSE(lr.line_shown);
        EXPECT_EQ(lr.a, 0.0);
    }
    {
        // 15.325 repeated in y: Syy is a rounding residue, not 0.
        const float x[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
        const std::vector<float> y(17, 15.325f);
        EXPECT_FALSE(linear_regression(pair_sums(x, y.data(), 17)).r_defined);
        EXPECT_FALSE(spearman_correlation(x, y.data(), 17).rs_t_defined);
    }
    {
        // x = 1, 1, 2 / y = 2, 2, 1: the quotient rounds to -1.0000000000000007
        // (checked here); r is -1, which has no t, and no line is drawn.
        const float x[] = {1, 1, 2}, y[] = {2, 2, 1};
        const PairSums p = pair_sums(x, y, 3);
        const double sxx = p.sxx - p.sx * p.sx / 3, syy = p.syy - p.sy * p.sy / 3,
                     sxy = p.sxy - p.sx * p.sy / 3;
        ASSERT_LT(sxy / std::sqrt(sxx * syy), -1.0);
        const LinearRegression lr = linear_regression(p);
        EXPECT_TRUE(lr.r_defined);
        EXPECT_EQ(lr.r, -1.0);
        EXPECT_FALSE(lr.t_defined);
        EXPECT_FALSE(lr.line_shown);
        EXPECT_EQ(lr.a, 0.0);
        EXPECT_EQ(lr.p, 1.0);
    }
    {
        // n = 3 with a line (p < 0.5): Fisher's standard error is 0, so no
        // limits.
        const float x[] = {1, 2, 3}, y[] = {1, 2, 4};
        const LinearRegression lr = linear_regression(pair_sums(x, y, 3));
        ASSERT_TRUE(lr.line_shown);
        EXPECT_EQ(fmt("%g", lr.b), "1.5");
        EXPECT_FALSE(lr.limits_defined);
    }
    {
        // One pair: nothing.
        const float x[] = {1}, y[] = {2};
        EXPECT_FALSE(spearman_correlation(x, y, 1).computed);
        EXPECT_FALSE(linear_regression(pair_sums(x, y, 1)).r_defined);
    }
    {
        // A regression p of 0.5 or more: no line, a = 0.
        const float x[] = {1, 2, 3, 4, 5, 6}, y[] = {3, 1, 4, 1, 5, 2};
        const LinearRegression lr = linear_regression(pair_sums(x, y, 6));
        ASSERT_TRUE(lr.t_defined);
        EXPECT_GE(lr.p, 0.5);
        EXPECT_FALSE(lr.line_shown);
        EXPECT_EQ(lr.a, 0.0);
        EXPECT_EQ(lr.b, 0.0);
    }
}

}  // namespace
