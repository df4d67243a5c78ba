// The numeric cores of the contingency tables: the cross table, the r x k
// test with its partition and trend, Mantel-Haenszel and Breslow-Day, on
// their rules, their stops and their zero-denominator cases. Values against
// R are in test_contingency_reference.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "count_tables.h"
#include "printed.h"
#include "stats/stats.h"

namespace {

constexpr double U = 1.0 / (1 << 24);  // unit roundoff of single precision

using Rows = std::vector<std::vector<long>>;
using count_tables::cross;
using count_tables::expected_rounding;
using count_tables::rxk;

// Pearson's X2 with the expected counts in double precision, for
// comparison; h is the continuity correction, taking |O - E| to 0 at most.
double pearson(const Rows& m, double h = 0.0) {
    std::vector<double> r(m.size()), c(m[0].size());
    double n = 0;
    for (size_t i = 0; i < m.size(); i++)
        for (size_t j = 0; j < m[0].size(); j++) {
            r[i] += m[i][j];
            c[j] += m[i][j];
            n += m[i][j];
        }
    double x2 = 0;
    for (size_t i = 0; i < m.size(); i++)
        for (size_t j = 0; j < m[0].size(); j++) {
            const double e = r[i] * c[j] / n;
            const double d = std::max(0.0, std::fabs(m[i][j] - e) + h);
            x2 += d * d / e;
        }
    return x2;
}

using qtest::fmt;

// ---------------------------------------------------------------- cross table

TEST(CrossTable, TotalsAndSharesOfTwoColumnAndTwoRowTables) {
    // Three rows by two columns: row shares only; the middle row is empty.
    const CrossTableResult a = cross_table_test(cross({{6, 2}, {0, 0}, {3, 9}}));
    EXPECT_EQ(a.n, 20);
    EXPECT_EQ(a.row_total[0], 8);
    EXPECT_EQ(a.row_total[1], 0);
    EXPECT_EQ(a.row_total[2], 12);
    EXPECT_EQ(a.col_total[0], 9);
    EXPECT_EQ(a.col_total[1], 11);
    ASSERT_TRUE(a.row_shares);
    EXPECT_FALSE(a.col_shares);
    EXPECT_TRUE(a.row_share[0].defined);
    EXPECT_EQ(fmt("%3.2f", a.row_share[0].value), "0.75");
    EXPECT_FALSE(a.row_share[1].defined);  // 0 of 0
    EXPECT_EQ(a.row_share[1].value, 0.0);
    EXPECT_EQ(fmt("%3.2f", a.row_share[2].value), "0.25");
    // Its expected counts in the empty row are 0: the test stops there.
    EXPECT_EQ(a.test, CROSS_EXPECTED_BELOW_1);
    EXPECT_EQ(a.stop_row, 1);
    EXPECT_EQ(a.stop_col, 0);

    // Two rows by three columns: column shares only; the last column is empty.
    const CrossTableResult b = cross_table_test(cross({{4, 1, 0}, {4, 3, 0}}));
    EXPECT_FALSE(b.row_shares);
    ASSERT_TRUE(b.col_shares);
    EXPECT_EQ(fmt("%3.2f", b.col_share[0].value), "0.50");
    EXPECT_EQ(fmt("%3.2f", b.col_share[1].value), "0.25");
    EXPECT_TRUE(b.col_share[1].defined);
    EXPECT_FALSE(b.col_share[2].defined);

    // 2 x 2: both.
    const CrossTableResult c = cross_table_test(cross({{1, 3}, {3, 1}}));
    EXPECT_TRUE(c.row_shares);
    EXPECT_TRUE(c.col_shares);
}

TEST(CrossTable, ContinuityCorrectionOnlyForTwoByTwo) {
    struct Case {
        Rows m;
        bool corrected;
    };
    const Case cases[] = {
        {{{20, 0}, {0, 20}}, true},  // diagonal: the same column twice
        {{{12, 5}, {7, 20}}, true},
        {{{10, 11}, {10, 10}}, true},           // |ad - bc| < N/2: corrected to X2 = 0
        {{{12, 5, 9}, {7, 14, 3}}, false},      // 2 x 3
        {{{20, 11}, {8, 15}, {4, 19}}, false},  // 3 x 2
    };
    for (const Case& k : cases) {
        const CrossTableResult r = cross_table_test(cross(k.m));
        ASSERT_EQ(r.test, CROSS_TESTED);
        EXPECT_EQ(r.corrected, k.corrected);
        const double h = k.corrected ? -0.5 : 0.0;
        const double want = pearson(k.m, h);
        const size_t cells = k.m.size() * k.m[0].size();
        EXPECT_NEAR(r.x2, want, expected_rounding(k.m, h) + cells * U * want)
            << k.m.size() << "x" << k.m[0].size();
        EXPECT_EQ(r.df, static_cast<int>((k.m.size() - 1) * (k.m[0].size() - 1)));
        EXPECT_EQ(r.p, chi2_tail(r.x2, r.df));
        EXPECT_EQ(r.significant, r.p < 0.05);
        if (k.corrected) {
            // Yates' closed form N max(0, |ad - bc| - N/2)^2 / (n1 n2 m1 m2).
            const float closed = chi2_2x2(k.m[0][0], k.m[0][1], k.m[1][0], k.m[1][1]);
            EXPECT_NEAR(r.x2, closed, expected_rounding(k.m, h) + 5 * U * closed);
        }
    }
    // The diagonal 2 x 2 by hand: E = 10 everywhere, 4 (10 - 0.5)^2 / 10.
    EXPECT_FLOAT_EQ(cross_table_test(cross({{20, 0}, {0, 20}})).x2, 36.1f);
}

TEST(CrossTable, ExpectedBelowOneStopsAtTheFirstCellInRowOrder) {
    // Rows 20, 76, 4 and columns 20, 76, 4 (N = 100): cells (0, 2) and
    // (2, 0) have E = 0.8, the cells before them E >= 1; rows first meet
    // (0, 2).
    const Rows m = {{10, 10, 0}, {10, 62, 4}, {0, 4, 0}};
    const CrossTableResult c = cross_table_test(cross(m));
    EXPECT_EQ(c.test, CROSS_EXPECTED_BELOW_1);
    EXPECT_EQ(c.stop_row, 0);
    EXPECT_EQ(c.stop_col, 2);
    EXPECT_EQ(c.expected[0][1], 15.2f);
    EXPECT_EQ(c.small, 1);  // (0, 0) with E = 4, counted before the stop
    // The r x k test goes by columns and meets (2, 0) first.
    const RxkResult r = rxk_chi_square(rxk(m));
    EXPECT_EQ(r.stop, RXK_EXPECTED_BELOW_1);
    EXPECT_EQ(r.stop_row, 2);
    EXPECT_EQ(r.stop_col, 0);
    EXPECT_EQ(r.expected[1][0], 15.2f);
}

TEST(CrossTable, DegenerateShapes) {
    // Every count 0: no expected count exists; nothing is NaN.
    const CrossTableResult z = cross_table_test(cross({{0, 0}, {0, 0}, {0, 0}}));
    EXPECT_EQ(z.test, CROSS_NO_COUNTS);
    EXPECT_EQ(z.n, 0);
    for (int k = 0; k < 3; k++) EXPECT_FALSE(z.row_share[k].defined);
    EXPECT_EQ(z.x2, 0.0f);

    // One row value: sum 0, df 0, p 1.
    const CrossTableResult one = cross_table_test(cross({{6, 9, 5}}));
    ASSERT_EQ(one.test, CROSS_TESTED);
    EXPECT_EQ(one.x2, 0.0f);
    EXPECT_EQ(one.df, 0);
    EXPECT_EQ(one.p, 1.0);

    // No row value (or no column value) in the sample: no cell, no
    // expected count, reported as a table without counts.
    for (const auto& [r, c] : {std::pair{0, 3}, std::pair{2, 0}, std::pair{0, 0}}) {
        CrossCounts none{};
        none.r = r;
        none.c = c;
        const CrossTableResult e = cross_table_test(none);
        EXPECT_EQ(e.test, CROSS_NO_COUNTS) << r << "x" << c;
        EXPECT_EQ(e.n, 0);
    }

    // Sixteen row values or eleven column values: no totals, no test.
    CrossCounts big{};
    big.r = 16;
    big.c = 2;
    EXPECT_EQ(cross_table_test(big).test, CROSS_TOO_LARGE);
    big.r = 2;
    big.c = 11;
    EXPECT_EQ(cross_table_test(big).test, CROSS_TOO_LARGE);
}

// ---------------------------------------------------------------- r x k

TEST(RxkTable, TwentyObservationsPassNineteenDoNot) {
    const RxkResult twenty = rxk_chi_square(rxk({{5, 5, 0}, {5, 5, 0}}));
    // 20 pass the N check, the empty column then stops the test.
    EXPECT_EQ(twenty.n, 20);
    EXPECT_EQ(twenty.stop, RXK_EXPECTED_BELOW_1);
    EXPECT_EQ(twenty.stop_col, 2);
    const RxkResult full = rxk_chi_square(rxk({{5, 5}, {5, 5}}));
    EXPECT_EQ(full.stop, RXK_TESTED);
    EXPECT_EQ(full.small, 0);  // E = 5 is not below 5
    const RxkResult nineteen = rxk_chi_square(rxk({{5, 5}, {5, 4}}));
    EXPECT_EQ(nineteen.n, 19);
    EXPECT_EQ(nineteen.stop, RXK_N_BELOW_20);
    EXPECT_EQ(nineteen.components, 0);
}

TEST(RxkTable, ThreeSmallOfFifteenPassFourDoNot) {
    // 3 x 5 (15 cells, 3 may be small) with rows 100, 40, 20 (N = 160):
    // row 3 has E = c / 8, row 2 c / 4. Columns 40, 40, 24, 28, 28 give
    // row 3 three cells below 5 (3, 3.5, 3.5); columns 40, 24, 32, 32, 32
    // give it four (3, 4, 4, 4). Row 2 stays at 5 or more.
    const Rows three = {{23, 27, 15, 17, 18}, {12, 8, 6, 7, 7}, {5, 5, 3, 4, 3}};
    const Rows four = {{23, 17, 20, 20, 20}, {12, 4, 8, 8, 8}, {5, 3, 4, 4, 4}};
    const RxkResult a = rxk_chi_square(rxk(three));
    const RxkResult b = rxk_chi_square(rxk(four));
    EXPECT_EQ(a.small_allowed, 3);
    EXPECT_EQ(a.small, 3);
    EXPECT_EQ(a.stop, RXK_TESTED);
    EXPECT_EQ(b.small, 4);
    EXPECT_EQ(b.stop, RXK_TOO_MANY_SMALL);
    // The cross table applies the same rule.
    EXPECT_EQ(cross_table_test(cross(three)).test, CROSS_TESTED);
    EXPECT_EQ(cross_table_test(cross(four)).test, CROSS_TOO_MANY_SMALL);
}

TEST(RxkTable, TwoByTwoIsCorrectedWithoutPartition) {
    const Rows m = {{30, 10}, {15, 25}};
    const RxkResult r = rxk_chi_square(rxk(m));
    ASSERT_EQ(r.stop, RXK_TESTED);
    EXPECT_TRUE(r.corrected);
    EXPECT_EQ(r.df, 1);
    EXPECT_EQ(r.components, 0);
    EXPECT_NEAR(r.x2, pearson(m, -0.5), expected_rounding(m, -0.5) + 4 * DBL_EPSILON * r.x2);
    EXPECT_EQ(r.p, chi2_tail(static_cast<float>(r.x2), 1));
}

// Component (i, j) as a contrast: row i against the rows above it pooled,
// column j against the columns on its left pooled, each with the weights of
// the margins, N (sum h_k g_l n_kl)^2 / (|h|^2 |g|^2), where h_k = 1/T for
// k < i and -1/r_i at i, and |h|^2 = sum r_k h_k^2.
double contrast_component(const Rows& m, int i, int j) {
    const size_t R = m.size(), C = m[0].size();
    std::vector<double> r(R), c(C);
    double n = 0;
    for (size_t k = 0; k < R; k++)
        for (size_t l = 0; l < C; l++) {
            r[k] += m[k][l];
            c[l] += m[k][l];
            n += m[k][l];
        }
    auto contrast = [](const std::vector<double>& w, int at) {
        double pooled = 0;
        for (int k = 0; k < at; k++) pooled += w[k];
        std::vector<double> h(w.size(), 0.0);
        for (int k = 0; k < at; k++) h[k] = 1.0 / pooled;
        h[at] = -1.0 / w[at];
        return h;
    };
    const std::vector<double> h = contrast(r, i - 1), g = contrast(c, j - 1);
    double s = 0, hh = 0, gg = 0;
    for (size_t k = 0; k < R; k++) {
        hh += r[k] * h[k] * h[k];
        for (size_t l = 0; l < C; l++) s += h[k] * g[l] * m[k][l];
    }
    for (size_t l = 0; l < C; l++) gg += c[l] * g[l] * g[l];
    return n * s * s / (hh * gg);
}

TEST(RxkTable, PartitionOrderValuesAndSum) {
    const Rows tables[] = {
        {{10, 14, 6}, {9, 12, 21}, {15, 7, 11}},
        {{30, 22, 18, 9, 5}, {12, 17, 23, 28, 36}},
        {{21, 13, 5, 17, 14, 29}, {7, 13, 15, 4, 12, 23}, {14, 2, 21, 8, 23, 9}, {10, 4, 5, 11, 15, 10}},
        {{8, 9, 10, 11, 12, 13, 14},
         {14, 13, 12, 11, 10, 9, 8},
         {5, 9, 13, 17, 13, 9, 5},
         {20, 15, 10, 5, 10, 15, 20},
         {9, 9, 9, 9, 9, 9, 9},
         {3, 6, 12, 24, 12, 6, 3},
         {11, 7, 11, 7, 11, 7, 11}},
    };
    for (const Rows& m : tables) {
        const RxkResult r = rxk_chi_square(rxk(m));
        ASSERT_EQ(r.stop, RXK_TESTED);
        const int R = static_cast<int>(m.size()), C = static_cast<int>(m[0].size());
        ASSERT_EQ(r.components, (R - 1) * (C - 1));
        EXPECT_DOUBLE_EQ(r.star_level, 0.05 / ((R - 1) * (C - 1)));
        double sum = 0;
        int v = 0;
        for (int j = 2; j <= C; j++)
            for (int i = 2; i <= R; i++, v++) {
                const RxkComponent& k = r.component[v];
                EXPECT_EQ(k.row, i);
                EXPECT_EQ(k.col, j);
                // Both in double from integer sums: a few dozen roundings.
                const double want = contrast_component(m, i, j);
                EXPECT_NEAR(k.x2, want, 64 * DBL_EPSILON * r.x2) << R << "x" << C << " v" << v + 1;
                EXPECT_EQ(k.p, chi2_tail(static_cast<float>(k.x2), 1));
                sum += k.x2;
            }
        // The components add up to Pearson's X2 (uncorrected beyond 2 x 2);
        // the program's own sum carries its single-precision E.
        const double exact = pearson(m);
        EXPECT_NEAR(sum, exact, 64 * DBL_EPSILON * exact);
        EXPECT_NEAR(r.x2, exact, expected_rounding(m) + 64 * DBL_EPSILON * exact);
    }
}

TEST(RxkTable, ThreeByThreeLabelsAndStars) {
    // Components 0.121, 4.077, 6.820, 0.170 (R, see the reference fixture):
    // p = 0.73, 0.043, 0.0090, 0.68. The limit for a star is 0.05 / 4.
    const RxkResult r = rxk_chi_square(rxk({{10, 14, 6}, {9, 12, 21}, {15, 7, 11}}));
    ASSERT_EQ(r.components, 4);
    const char* labels[4] = {"r1/2 - c1/2", "r2/3 - c1/2", "r1/2 - c2/3", "r2/3 - c2/3"};
    const bool significant[4] = {false, true, true, false};
    const bool starred[4] = {false, false, true, false};
    for (int v = 0; v < 4; v++) {
        const RxkComponent& k = r.component[v];
        char label[32];
        std::snprintf(label, sizeof label, "r%d/%d - c%d/%d", k.row - 1, k.row, k.col - 1, k.col);
        EXPECT_STREQ(label, labels[v]);
        EXPECT_EQ(k.significant, significant[v]) << v;
        EXPECT_EQ(k.starred, starred[v]) << v;
    }
    EXPECT_GT(r.component[1].p, 0.0125);
    EXPECT_LT(r.component[2].p, 0.0125);
}

TEST(RxkTable, FiveDigitCountsDoNotOverflow) {
    // Margins of 7 * 99999 make r_i c_j about 4.9e11, beyond 32 bits.
    Rows m(7, std::vector<long>(7, 99999));
    m[0][0] = 0;
    m[6][6] = 0;
    const RxkResult r = rxk_chi_square(rxk(m));
    ASSERT_EQ(r.stop, RXK_TESTED);
    const double rt = 6.0 * 99999, n = 47.0 * 99999;
    EXPECT_FLOAT_EQ(r.expected[0][0], static_cast<float>(rt * rt / n));
    const double exact = pearson(m);
    EXPECT_NEAR(r.x2, exact, expected_rounding(m) + 64 * DBL_EPSILON * exact);

    // The partition of a table whose r_i c_j pass 32 bits (about 9e9) while
    // Kimball's products (below 1e15) stay exact in double.
    const Rows w = {{30000, 45000, 20000}, {50000, 25000, 40000}};
    const RxkResult p = rxk_chi_square(rxk(w));
    ASSERT_EQ(p.components, 2);
    const double sum = p.component[0].x2 + p.component[1].x2;
    EXPECT_NEAR(p.component[0].x2, contrast_component(w, 2, 2), 64 * DBL_EPSILON * sum);
    EXPECT_NEAR(p.component[1].x2, contrast_component(w, 2, 3), 64 * DBL_EPSILON * sum);
    EXPECT_NEAR(sum, pearson(w), 64 * DBL_EPSILON * sum);
}

// ---------------------------------------------------------------- trend

TEST(RanksumTrend, WhichRowAndWhenNothingIsShown) {
    struct Case {
        Rows m;
        bool shown;
        int row;
        long n1;
    };
    const Case cases[] = {
        {{{10, 8, 6, 6}, {2, 3, 3, 4}}, true, 2, 12},  // totals 30 and 12
        {{{3, 4, 5}, {10, 9, 9}}, true, 1, 12},
        {{{5, 5}, {5, 5}}, true, 1, 10},           // equal totals, N = 20
        {{{5, 5}, {5, 4}}, false, 0, 0},           // N = 19
        {{{0, 0, 0}, {10, 10, 10}}, false, 0, 0},  // a row total 0
        {{{12, 9, 0}, {0, 0, 0}}, false, 0, 0},
    };
    for (const Case& k : cases) {
        const RanksumTrend t = ranksum_trend(rxk(k.m));
        EXPECT_EQ(t.shown, k.shown);
        if (!k.shown) continue;
        EXPECT_EQ(t.row, k.row);
        EXPECT_EQ(t.n1, k.n1);
        EXPECT_EQ(t.df, static_cast<int>(t.n1 + t.n2 - 2));
        EXPECT_FALSE(t.se_zero);
        EXPECT_EQ(t.p, t_tail(static_cast<float>(t.t), t.df));
    }
}

TEST(RanksumTrend, MidRanksByHand) {
    // Columns of 4, 4, 2 observations: mid-ranks 2.5, 6.5, 9.5 for N = 10;
    // not enough for the test, so twice as many: 8, 8, 4 (N = 20) get
    // mid-ranks 4.5, 12.5, 18.5; row 1 holds 6, 2, 2 -> Rs = 27 + 25 + 37.
    const RanksumTrend t = ranksum_trend(rxk({{6, 2, 2}, {2, 6, 2}}));
    ASSERT_TRUE(t.shown);
    EXPECT_EQ(t.row, 1);
    EXPECT_DOUBLE_EQ(t.rs, 89.0);
    // Ties: 9 * 8 * 7 + 9 * 8 * 7 + 5 * 4 * 3 = 1068; f = 1 - 1068 / (21 * 20 * 19).
    const double f = 1.0 - 1068.0 / (21.0 * 20.0 * 19.0);
    const double se = std::sqrt(10.0 * 10.0 * f * 21.0 / 12.0);
    EXPECT_NEAR(t.se, se, 4 * DBL_EPSILON * se);
    EXPECT_NEAR(t.t, std::fabs(105.0 - 89.0) / se, 8 * DBL_EPSILON * t.t);
}

TEST(RanksumTrend, AllInOneColumnHasNoStandardError) {
    const RanksumTrend t = ranksum_trend(rxk({{0, 12, 0, 0}, {0, 9, 0, 0}}));
    ASSERT_TRUE(t.shown);
    EXPECT_TRUE(t.se_zero);
    EXPECT_EQ(t.row, 2);
    EXPECT_EQ(t.n1, 9);
    EXPECT_DOUBLE_EQ(t.rs, 9 * 11.0);  // every rank is the mid-rank 11
    EXPECT_EQ(t.se, 0.0);
    EXPECT_EQ(t.t, 0.0);
    EXPECT_FALSE(t.significant);
}

// ---------------------------------------------------------------- Mantel-Haenszel

TEST(MantelHaenszel, IntegerCheckOfTheCounts) {
    struct Case {
        float v;
        bool ok;
    };
    const Case cases[] = {
        {0.0f, true},
        {3.0f, true},
        {2.0005f, true},
        {-0.0f, true},
        {2.01f, false},
        {2.9995f, false},
        {-1.0f, false},
        {-0.0005f, false},
        {0.5f, false},
        // 2.001 is stored as 2.00099993: its fraction is below 0.001.
        {2.001f, true},
        {2.0011f, false},
        {std::numeric_limits<float>::infinity(), false},
        {std::numeric_limits<float>::quiet_NaN(), false},
    };
    for (const Case& k : cases) EXPECT_EQ(mh_count_valid(k.v), k.ok) << k.v;
}

TEST(MantelHaenszel, StopsAtTheFirstBadCount) {
    const MhCounts s[] = {{2.0005f, 3, 4, 5}, {1, 2, 3, 4}, {1, 2, 2.5f, -1}, {5, 5, 5, 5}};
    MhStratum out[4];
    const MhResult r = mantel_haenszel(s, 4, out);
    EXPECT_TRUE(r.count_error);
    EXPECT_EQ(r.strata, 2);
    EXPECT_EQ(r.error_stratum, 2);
    EXPECT_EQ(r.error_value, 2.5f);       // c comes before d
    EXPECT_FLOAT_EQ(out[0].n, 14.0005f);  // used as it is, not rounded
    EXPECT_FALSE(r.or_defined);
    EXPECT_FALSE(r.x2_defined);
    EXPECT_FALSE(r.pooled_limits);
    EXPECT_FALSE(r.test_limits);
}

TEST(MantelHaenszel, SingleStratumPoolsToItself) {
    const MhCounts cases[] = {{12, 8, 6, 14}, {3, 17, 1, 29}, {40, 7, 55, 9}, {2, 3, 5, 7}};
    for (const MhCounts& s : cases) {
        MhStratum out[1];
        const MhResult r = mantel_haenszel(&s, 1, out);
        ASSERT_TRUE(out[0].limits_shown);
        ASSERT_TRUE(r.pooled_limits);
        // (ad/n) / (bc/n) against ad/(bc): three roundings against one.
        EXPECT_NEAR(r.or_mh, out[0].odds_ratio, 4 * U * out[0].odds_ratio);
        EXPECT_EQ(fmt("%8.3g", r.or_mh), fmt("%8.3g", out[0].odds_ratio));
        EXPECT_EQ(fmt("%8.2g", r.pooled_lower), fmt("%8.2g", out[0].lower));
        EXPECT_EQ(fmt("%8.2g", r.pooled_upper), fmt("%8.2g", out[0].upper));
        EXPECT_FLOAT_EQ(r.sum_e, out[0].e);
        EXPECT_FLOAT_EQ(r.sum_v, out[0].v);
        // One stratum: the Robins-Breslow-Greenland variance is
        // (a + d) / (a d) + (b + c) / (b c) = Woolf's W (stored single here).
        ASSERT_TRUE(r.rbg_limits);
        EXPECT_NEAR(r.rbg_lower, out[0].lower, 4 * U * out[0].lower);
        EXPECT_NEAR(r.rbg_upper, out[0].upper, 4 * U * out[0].upper);
    }
}

TEST(MantelHaenszel, StratumOddsRatioAndInterval) {
    struct Case {
        MhCounts s;
        bool or_shown;
        bool limits;
        float odds_ratio;
    };
    const Case cases[] = {
        {{12, 8, 6, 14}, true, true, 3.5f}, {{0, 5, 4, 6}, true, false, 0.0f},  // a = 0: OR 0, no interval
        {{5, 4, 6, 0}, true, false, 0.0f},                                      // d = 0
        {{5, 0, 6, 3}, false, false, 0.0f},                                     // b c = 0: no OR
        {{5, 4, 0, 3}, false, false, 0.0f},
    };
    for (const Case& k : cases) {
        const MhStratum m = mh_stratum(k.s);
        EXPECT_EQ(m.or_shown, k.or_shown);
        EXPECT_EQ(m.limits_shown, k.limits);
        EXPECT_EQ(m.odds_ratio, k.odds_ratio);
        EXPECT_TRUE(std::isfinite(m.lower) && std::isfinite(m.upper));
        // Any of them clears the flag: no pooled interval.
        MhStratum out[2];
        const MhCounts two[2] = {{12, 8, 6, 14}, k.s};
        const MhResult r = mantel_haenszel(two, 2, out);
        EXPECT_EQ(r.all_limits, k.limits);
        EXPECT_EQ(r.pooled_limits, k.limits);
        EXPECT_TRUE(r.or_defined);
    }
}

TEST(MantelHaenszel, PooledQuantitiesWithoutADefinition) {
    MhStratum out[3];
    {  // No stratum at all.
        const MhResult r = mantel_haenszel(nullptr, 0, out);
        EXPECT_EQ(r.strata, 0);
        EXPECT_FALSE(r.or_defined);
        EXPECT_FALSE(r.pooled_limits);
        EXPECT_FALSE(r.x2_defined);
        EXPECT_FALSE(r.test_limits);
    }
    {  // No stratum with b c > 0: no pooled odds ratio, the test stands.
        const MhCounts s[] = {{5, 0, 6, 3}, {4, 2, 0, 7}};
        const MhResult r = mantel_haenszel(s, 2, out);
        EXPECT_FALSE(r.or_defined);
        EXPECT_TRUE(r.x2_defined);
        EXPECT_FALSE(r.test_limits);
        EXPECT_FALSE(r.pooled_limits);
    }
    {  // sum V = 0: every stratum has a zero margin.
        const MhCounts s[] = {{5, 0, 3, 0}, {0, 0, 2, 6}};
        const MhResult r = mantel_haenszel(s, 2, out);
        EXPECT_EQ(r.sum_v, 0.0f);
        EXPECT_FALSE(r.x2_defined);
        EXPECT_FALSE(r.test_limits);
    }
    {  // X2mh = 0: sum a = 1, sum E = 3 * 3 / 6 = 1.5, |1 - 1.5| - 0.5 = 0.
        const MhCounts s[] = {{1, 2, 2, 1}};
        const MhResult r = mantel_haenszel(s, 1, out);
        ASSERT_TRUE(r.x2_defined);
        EXPECT_EQ(r.x2, 0.0f);
        EXPECT_EQ(r.p, 1.0);
        EXPECT_FLOAT_EQ(r.or_mh, 0.25f);
        EXPECT_FALSE(r.test_limits);
        EXPECT_TRUE(r.pooled_limits);
    }
    {  // ORmh = 0: a = 0 in every stratum.
        const MhCounts s[] = {{0, 5, 4, 6}, {0, 3, 2, 7}};
        const MhResult r = mantel_haenszel(s, 2, out);
        EXPECT_TRUE(r.or_defined);
        EXPECT_EQ(r.or_mh, 0.0f);
        EXPECT_TRUE(r.x2_defined);
        EXPECT_FALSE(r.test_limits);
        EXPECT_FALSE(r.pooled_limits);
    }
    {  // Strata of n = 0 and n = 1: finite E and V (0, and 0 for n = 1).
        const MhCounts s[] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {12, 8, 6, 14}};
        const MhResult r = mantel_haenszel(s, 3, out);
        EXPECT_EQ(out[0].e, 0.0f);
        EXPECT_EQ(out[0].v, 0.0f);
        EXPECT_EQ(out[1].e, 1.0f);
        EXPECT_EQ(out[1].v, 0.0f);
        EXPECT_FLOAT_EQ(r.sum_e, 1.0f + 9.0f);
        EXPECT_FLOAT_EQ(r.sum_v, out[2].v);
        EXPECT_FLOAT_EQ(r.or_mh, 3.5f);
        EXPECT_TRUE(std::isfinite(r.x2));
        EXPECT_TRUE(r.test_limits);
        EXPECT_TRUE(std::isfinite(r.test_lower) && std::isfinite(r.test_upper));
    }
}

TEST(MantelHaenszel, RuleOfFive) {
    struct Case {
        std::vector<MhCounts> s;
        bool violated;
    };
    const Case cases[] = {
        {{{12, 8, 6, 14}}, false},                           // E = 9: 9 from max 18 and from min 0
        {{{5, 5, 5, 5}}, false},                             // E = 5: exactly 5 from both
        {{{4, 5, 5, 5}}, true},                              // E = 81/19 = 4.26 from min 0
        {{{2, 3, 1, 4}, {3, 2, 2, 5}, {1, 4, 1, 6}}, true},  // E sum 4.78 from min 0
        {{{20, 2, 2, 20}}, false},                           // E = 11, max 22, min 0
        {{{20, 2, 3, 1}}, true},                             // E = 22 * 23 / 26 = 19.46, max 22
    };
    for (const Case& k : cases) {
        std::vector<MhStratum> out(k.s.size());
        const MhResult r = mantel_haenszel(k.s.data(), static_cast<int>(k.s.size()), out.data());
        EXPECT_EQ(r.rule_of_5_violated, k.violated) << r.sum_e << " " << r.sum_min << " " << r.sum_max;
    }
}

TEST(MantelHaenszel, ContinuityCorrectionTakesAtMostTheDistance) {
    // One stratum each, |a - E| worked by hand: within 0.5 X2 is 0 (p 1, no
    // test-based limits), beyond it (|a - E| - 0.5)^2 / V.
    struct Case {
        MhCounts s;
        double distance;  // |a - E|
    };
    const Case cases[] = {
        {{10, 10, 10, 10}, 0.0},  // E = 10
        {{1, 1, 1, 2}, 0.2},      // E = 2 x 2 / 5 = 0.8
        {{3, 1, 1, 1}, 1.0 / 3},  // E = 4 x 4 / 6
        {{2, 1, 1, 2}, 0.5},      // E = 1.5
        {{3, 1, 1, 2}, 5.0 / 7},  // E = 4 x 4 / 7
        {{12, 8, 6, 14}, 3.0},    // E = 9
    };
    for (const Case& c : cases) {
        MhStratum out[1];
        const MhResult r = mantel_haenszel(&c.s, 1, out);
        ASSERT_TRUE(r.x2_defined);
        const double dev = c.distance - 0.5;
        if (dev <= 0.0) {
            EXPECT_EQ(r.x2, 0.0f) << c.distance;
            EXPECT_EQ(r.p, 1.0) << c.distance;
            EXPECT_FALSE(r.test_limits) << c.distance;
        } else {
            // E and V are stored single: E (below a in every case) off by
            // 2 u E moves dev by as much.
            EXPECT_NEAR(r.x2, dev * dev / r.sum_v, (2 * dev * 2 * U * c.s.a + 4 * U * dev * dev) / r.sum_v)
                << c.distance;
        }
    }
}

TEST(MantelHaenszel, TestBasedLimitsSmallerFirst) {
    // ORmh < 1: ORmh^(1 + 1.96/chi) is the smaller limit. The second set
    // has ORmh 0.82 and X2 0.0020: chi = 0.045 puts the limits far on both
    // sides of 1, which the Robins-Breslow-Greenland ones do not.
    const std::vector<std::vector<MhCounts>> sets = {{{6, 14, 12, 8}, {10, 20, 18, 12}},
                                                     {{1, 7, 9, 9}, {7, 4, 5, 8}}};
    for (const auto& s : sets) {
        std::vector<MhStratum> out(s.size());
        const MhResult r = mantel_haenszel(s.data(), static_cast<int>(s.size()), out.data());
        ASSERT_TRUE(r.test_limits);
        ASSERT_LT(r.or_mh, 1.0f);
        const double chi = std::sqrt(static_cast<double>(r.x2));
        EXPECT_DOUBLE_EQ(r.test_lower, std::pow(static_cast<double>(r.or_mh), 1 + 1.96 / chi));
        EXPECT_DOUBLE_EQ(r.test_upper, std::pow(static_cast<double>(r.or_mh), 1 - 1.96 / chi));
        ASSERT_TRUE(r.rbg_limits);
        EXPECT_LT(r.rbg_lower, r.or_mh);
        EXPECT_GT(r.rbg_upper, r.or_mh);
    }
}

TEST(MantelHaenszel, CountsTooLargeForSinglePrecision) {
    // Counts pass the integer check up to FLT_MAX, but n, the odds ratio or
    // the sums are stored single.
    struct Case {
        const char* name;
        std::vector<MhCounts> s;
        bool too_large;
        int strata;         // taken
        int error_stratum;  // -1: only a sum overflowed
    };
    const float big = 3e38f;
    const Case cases[] = {
        {"stratum n", {{12, 8, 6, 14}, {big, big, big, big}, {1, 2, 3, 4}}, true, 1, 1},
        // n = 2e38 fits; a d / (b c) = 1e76 does not.
        {"stratum odds ratio", {{1e38f, 1, 1, 1e38f}}, true, 0, 0},
        // Each stratum fits (n = 2e38 + 3); sum n = 4e38 does not.
        {"sum n", {{2e38f, 1, 1, 1}, {2e38f, 1, 1, 1}}, true, 2, -1},
        {"large but in range", {{1e30f, 2e30f, 3e30f, 4e30f}, {4e30f, 3e30f, 2e30f, 1e30f}}, false, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<MhStratum> out(c.s.size());
        const MhResult r = mantel_haenszel(c.s.data(), static_cast<int>(c.s.size()), out.data());
        EXPECT_FALSE(r.count_error);
        EXPECT_EQ(r.too_large, c.too_large);
        EXPECT_EQ(r.strata, c.strata);
        if (c.too_large) {
            EXPECT_EQ(r.error_stratum, c.error_stratum);
            EXPECT_FALSE(r.or_defined || r.x2_defined || r.pooled_limits || r.test_limits || r.rbg_limits);
        } else {
            EXPECT_TRUE(r.or_defined && r.x2_defined && r.rbg_limits);
            EXPECT_TRUE(std::isfinite(r.or_mh) && std::isfinite(r.x2) && std::isfinite(r.sum_n));
        }
    }
}

// ---------------------------------------------------------------- Breslow-Day

TEST(BreslowDay, TwoStrataByHand) {
    // Odds ratios 4 and 1/4, ORmh = (4/6 + 1/6) / (1/6 + 4/6) = 1: every A is
    // 1.5, Var = 1 / (4 / 1.5) = 0.375, BD = 2 * 0.25 / 0.375, sum a = sum A.
    const MhCounts s[] = {{2, 1, 1, 2}, {1, 2, 2, 1}};
    const BreslowDay b = breslow_day_tarone(s, 2, 1.0);
    ASSERT_TRUE(b.defined);
    EXPECT_EQ(b.strata, 2);
    EXPECT_EQ(b.df, 1);
    EXPECT_DOUBLE_EQ(b.bd, 4.0 / 3.0);
    EXPECT_EQ(b.correction, 0.0);
    EXPECT_DOUBLE_EQ(b.x2, 4.0 / 3.0);
    // One df: P(chi2 >= x) = erfc(sqrt(x / 2)).
    EXPECT_NEAR(b.p, std::erfc(std::sqrt(2.0 / 3.0)), 1e-15);
}

TEST(BreslowDay, HomogeneousStrataAndUninformativeOnes) {
    // Identical strata: every a is its expected count.
    const MhCounts same[] = {{6, 4, 3, 7}, {6, 4, 3, 7}, {6, 4, 3, 7}};
    MhStratum out[4];
    const MhResult mh = mantel_haenszel(same, 3, out);
    const BreslowDay b = breslow_day_tarone(same, 3, mh.or_mh);
    ASSERT_TRUE(b.defined);
    EXPECT_EQ(b.df, 2);
    // ORmh is 3.5 to within three roundings of single precision (3u
    // relative); A moves with ln psi at the rate Var (= 1 here), so each
    // a - A is at most 3u and BD at most 3 (3u)^2 to first order.
    EXPECT_NEAR(mh.or_mh, 3.5f, 3 * 3.5 * U);
    EXPECT_NEAR(b.bd, 0.0, 3 * (3 * U) * (3 * U));
    EXPECT_NEAR(b.x2, 0.0, 3 * (3 * U) * (3 * U));
    EXPECT_EQ(b.p, 1.0);

    // A stratum with a zero margin changes nothing.
    const MhCounts s[] = {{12, 8, 6, 14}, {20, 10, 12, 18}, {5, 0, 3, 0}};
    const BreslowDay two = breslow_day_tarone(s, 2, 3.1875);
    const BreslowDay three = breslow_day_tarone(s, 3, 3.1875);
    ASSERT_TRUE(three.defined);
    EXPECT_EQ(three.strata, 2);
    EXPECT_EQ(three.df, 1);
    EXPECT_EQ(three.x2, two.x2);

    // Fewer than two informative strata, or no usable common odds ratio.
    EXPECT_FALSE(breslow_day_tarone(s, 1, 3.5).defined);
    EXPECT_FALSE(breslow_day_tarone(s + 1, 2, 3.0).defined);
    EXPECT_FALSE(breslow_day_tarone(s, 2, 0.0).defined);
    EXPECT_FALSE(breslow_day_tarone(s, 2, std::numeric_limits<double>::infinity()).defined);
    EXPECT_FALSE(breslow_day_tarone(s, 2, std::numeric_limits<double>::quiet_NaN()).defined);
}

TEST(BreslowDay, ExpectedCountsStayInsideTheirRange) {
    // Extreme odds ratios push A against the ends of its range; the root
    // chosen must stay inside, so every variance is positive and finite.
    const MhCounts s[] = {{1, 30, 29, 1}, {30, 1, 1, 30}, {3, 40, 2, 50}, {9, 1, 10, 1}};
    for (double psi : {1e-6, 0.01, 0.999999, 1.0, 1.000001, 100.0, 1e6}) {
        const BreslowDay b = breslow_day_tarone(s, 4, psi);
        ASSERT_TRUE(b.defined) << psi;
        EXPECT_TRUE(std::isfinite(b.bd) && b.bd >= 0) << psi;
        EXPECT_TRUE(std::isfinite(b.x2)) << psi;
        EXPECT_GE(b.bd, b.x2) << psi;  // Tarone's term is a square over a sum of variances
    }
    // (9, 1, 10, 1) has A in (8, 10): at psi = 1e-300, A = 8 + 2.75e-300
    // rounds to 8 and its variance to 0.
    const BreslowDay extreme = breslow_day_tarone(s, 4, 1e-300);
    EXPECT_FALSE(extreme.defined);
    EXPECT_EQ(extreme.x2, 0.0);
}

}  // namespace
