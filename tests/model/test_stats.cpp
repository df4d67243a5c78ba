// The probability functions: log-factorial table, chi-square and t tails,
// the median's order-statistic index, the float sort.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "stats/stats.h"

namespace {

struct StatsTest : ::testing::Test {
    void SetUp() override { log_fact_init(); }
};

TEST_F(StatsTest, LogFactorialIsTheSinglePrecisionRunningSum) {
    EXPECT_EQ(log_fact[0], 0.0f);
    EXPECT_EQ(log_fact[1], 0.0f);
    EXPECT_EQ(log_fact[2], static_cast<float>(std::log(2.0)));
    EXPECT_NEAR(log_fact[10], 15.104412, 1e-6);
    // The accumulated rounding: 5912.1294, where the exact ln 1000! is 5912.1282.
    EXPECT_NEAR(log_fact[1000], 5912.1294, 2.5e-4);
    EXPECT_GT(std::fabs(log_fact[1000] - std::lgamma(1001.0)), 1e-3);
}

struct Chi2Case {
    float x;
    int df;
    double expected;
    double tolerance;  // 0: exact
};

TEST_F(StatsTest, Chi2TailCases) {
    const Chi2Case cases[] = {
        // Early exits, taken before df is looked at.
        {0.99f, 1, 1.0, 0},
        {0.0f, 7, 1.0, 0},
        {0.5f, -3, 1.0, 0},
        {250.5f, 1, 0.0, 0},
        {1000.0f, 40, 0.0, 0},
        {251.0f, -2, 0.0, 0},
        // Textbook values.
        {1.0f, 1, 0.3173, 1e-4},
        {3.841f, 1, 0.0500, 1e-4},
        {5.991f, 2, 0.0500, 1e-4},
        {18.31f, 10, 0.0500, 1e-4},
        // df = 0: 1 - e^(-x/2) e^(x/2) by the series, zero up to rounding.
        {5.0f, 0, 0.0, 1e-9},
        // Negative df has no distribution past the early exits.
        {5.0f, -1, 0.0, 0},
        {5.0f, -2, 0.0, 0},
    };
    for (const Chi2Case& c : cases) {
        const double r = chi2_tail(c.x, c.df);
        if (c.tolerance == 0)
            EXPECT_EQ(r, c.expected) << "x=" << c.x << " df=" << c.df;
        else
            EXPECT_NEAR(r, c.expected, c.tolerance) << "x=" << c.x << " df=" << c.df;
    }
}

TEST_F(StatsTest, Chi2TailAt250IsComputedAndNeverNegative) {
    // x = 250 is inside the range: the series runs and cancels to a tiny value.
    const double r = chi2_tail(250.0f, 1);
    EXPECT_GE(r, 0.0);
    EXPECT_LT(r, 1e-12);
    // Across the whole range the result is a probability, rounding below
    // zero included.
    for (int df = 1; df <= 40; df++)
        for (float x = 1.0f; x <= 250.0f; x += 0.5f) {
            const double p = chi2_tail(x, df);
            ASSERT_GE(p, 0.0) << "x=" << x << " df=" << df;
            ASSERT_LE(p, 1.0) << "x=" << x << " df=" << df;
        }
}

TEST_F(StatsTest, Chi2TailIsSoundForLargeDf) {
    // Past df = 250 the power and the double factorial leave the double range;
    // the result must stay a probability that follows the distribution. R:
    // pchisq(200, 250, lower.tail = FALSE) = 0.99122640, (200, 251) =
    // 0.99227045, (240, 400) = 1 - 1.6e-11.
    EXPECT_NEAR(chi2_tail(200.0f, 250), 0.99122640101132675, 1e-7);
    EXPECT_NEAR(chi2_tail(200.0f, 251), 0.99227044568161749, 1e-7);
    EXPECT_NEAR(chi2_tail(240.0f, 400), 0.99999999998362221, 1e-9);
    for (int df : {300, 1000, 20000, 32767}) {
        const double p = chi2_tail(200.0f, df);
        EXPECT_TRUE(std::isfinite(p)) << df;
        EXPECT_GE(p, 0.0) << df;
        EXPECT_LE(p, 1.0) << df;
    }
}

struct TCase {
    float t;
    int df;
    double expected;
    double tolerance;
};

TEST_F(StatsTest, TTailCases) {
    const TCase cases[] = {
        {1.0f, 1, 1.0, 0},
        {-1.0f, 1, 1.0, 0},
        {1.0f, 10, 1.0, 0},
        {-1.0f, 2000, 1.0, 0},
        {0.3f, 3, 1.0, 0},
        {2.228f, 10, 0.048, 1e-3},
        {-2.228f, 10, 0.048, 1e-3},
        // Normal deviates.
        {1.96f, 2000, 0.047, 1e-3},
        {2.576f, 2000, 0.0098, 2e-4},
        // The small-df correction, df = 1, 2, 3 (two-sided 5 % points).
        {12.706f, 1, 0.080, 1e-3},
        {4.303f, 2, 0.055, 1e-3},
        {3.182f, 3, 0.051, 1e-3},
        // df = 4 is past the correction: its 5 % point 2.776.
        {2.776f, 4, 0.050, 1e-3},
        // df < 1 has no distribution: no evidence either way.
        {5.0f, 0, 1.0, 0},
        {5.0f, -4, 1.0, 0},
        // A square beyond the single range.
        {1e20f, 10, 0.0, 0},
    };
    for (const TCase& c : cases) {
        const double r = t_tail(c.t, c.df);
        if (c.tolerance == 0)
            EXPECT_EQ(r, c.expected) << "t=" << c.t << " df=" << c.df;
        else
            EXPECT_NEAR(r, c.expected, c.tolerance) << "t=" << c.t << " df=" << c.df;
    }
    EXPECT_EQ(t_tail(-2.228f, 10), t_tail(2.228f, 10));
}

TEST_F(StatsTest, MedianCiIndexCases) {
    struct Case {
        int n;
        int r[4];  // for p = 0.005, 0.025, 0.05, 0.1
    };
    const float ps[4] = {0.005f, 0.025f, 0.05f, 0.1f};
    const Case cases[] = {
        {10, {0, 1, 1, 2}},  {20, {3, 5, 5, 6}},       {100, {36, 39, 41, 43}},
        {5, {-1, -1, 0, 0}}, {1001, {-1, -1, -1, -1}}, {0, {-1, -1, -1, -1}},
    };
    for (const Case& c : cases)
        for (int j = 0; j < 4; j++)
            EXPECT_EQ(median_ci_index(c.n, ps[j]), c.r[j]) << "n=" << c.n << " p=" << ps[j];
    EXPECT_EQ(median_ci_index(1000, 0.025f), 468);
}

TEST_F(StatsTest, MedianCiIndexStopsAtN) {
    // A p that the terms never add up to: the scan ends after k = n.
    EXPECT_EQ(median_ci_index(10, 1.5f), 9);
    EXPECT_EQ(median_ci_index(1000, 2.0f), 999);
}

TEST_F(StatsTest, MedianCiIndexOfSeveralLevelsIsEachLevelsOwn) {
    // The report's ascending levels share one scan; a level below the one
    // before it, one never reached and one not above 0 start again.
    const float report[MEDIAN_CI_LEVELS] = {median_ci_tails[0], median_ci_tails[1], median_ci_tails[2],
                                            median_ci_tails[3]};
    const float mixed[] = {0.1f, 0.005f, 1.5f, 0.05f, 0.0f, 0.025f};
    for (int n = 0; n <= LOG_FACT_MAX + 1; n++) {
        int at_once[6];
        median_ci_index(n, report, MEDIAN_CI_LEVELS, at_once);
        for (int j = 0; j < MEDIAN_CI_LEVELS; j++)
            ASSERT_EQ(at_once[j], median_ci_index(n, report[j])) << "n=" << n << " p=" << report[j];
        median_ci_index(n, mixed, 6, at_once);
        for (int j = 0; j < 6; j++)
            ASSERT_EQ(at_once[j], median_ci_index(n, mixed[j])) << "n=" << n << " p=" << mixed[j];
    }
}

TEST_F(StatsTest, SortFloatsCases) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> small(0, 9);
    std::vector<std::vector<float>> inputs = {
        {3.5f},
        {2.0f, 2.0f, 2.0f, 2.0f, 2.0f},
        {1, 2, 3, 4, 5, 6, 7},
        {9, 8, 7, 6, 5, 4, 3, 2, 1, 0},
        {-1.5f, 4, 4, -1.5f, 0, 4, 2, -1.5f},
    };
    std::vector<float> random(750);
    for (float& v : random) v = static_cast<float>(small(rng)) / 4.0f;
    inputs.push_back(random);
    for (auto v : inputs) {
        std::vector<float> expected = v;
        std::sort(expected.begin(), expected.end());
        sort_floats(v.data(), 0, static_cast<int>(v.size()) - 1);
        EXPECT_EQ(v, expected);
    }
    // A sub-range only.
    std::vector<float> part = {9, 5, 3, 1, 0};
    sort_floats(part.data(), 1, 3);
    EXPECT_EQ(part, (std::vector<float>{9, 1, 3, 5, 0}));
    // An empty range touches nothing (count 0: hi = -1).
    float none[1] = {42.0f};
    sort_floats(none + 1, 0, -1);
    EXPECT_EQ(none[0], 42.0f);
}

}  // namespace

namespace {

// Every function over the log-factorial table refuses a count past its end
// (and a negative one) instead of reading beyond it; at the end it computes.
TEST_F(StatsTest, CountsBeyondTheLogFactorialTableAreRefused) {
    EXPECT_TRUE(std::isnan(binomial_term(3, 1001, 0.5)));
    EXPECT_TRUE(std::isnan(binomial_term(0, -1, 0.5)));
    EXPECT_EQ(binomial_term(-1, 10, 0.5), 0.0);
    EXPECT_EQ(binomial_term(11, 10, 0.5), 0.0);
    EXPECT_GT(binomial_term(500, 1000, 0.5), 0.02);

    EXPECT_TRUE(std::isnan(binomial_two_tailed(500, 1001, 0.5)));
    EXPECT_TRUE(std::isnan(binomial_two_tailed(11, 10, 0.5)));
    EXPECT_NEAR(binomial_two_tailed(500, 1000, 0.5), 1.0, 2e-3);

    BinomialTailRow rows[BINOMIAL_TAIL_LEVELS];
    binomial_tail_scan(1001, 0.5, false, rows);
    for (const BinomialTailRow& r : rows) EXPECT_FALSE(r.shown);
    binomial_tail_scan(1000, 0.5, false, rows);
    EXPECT_TRUE(rows[0].shown);

    const BinomialPointTails t = binomial_point_tails(3, 1001, 0.5);
    EXPECT_TRUE(std::isnan(t.above) && std::isnan(t.equal) && std::isnan(t.below));
    EXPECT_TRUE(std::isnan(binomial_point_tails(-1, 10, 0.5).equal));

    EXPECT_TRUE(std::isnan(fisher_exact_2x2(250, 251, 250, 250)));
    EXPECT_TRUE(std::isnan(fisher_exact_2x2(-1, 2, 3, 4)));
    EXPECT_GT(fisher_exact_2x2(250, 250, 250, 250), 0.9f);

    EXPECT_TRUE(std::isnan(sign_test(500, 501)));
    EXPECT_TRUE(std::isnan(sign_test(-1, 5)));
    EXPECT_GT(sign_test(500, 500), 0.9f);

    float lo = 0, hi = 0;
    EXPECT_EQ(exact_limits_bisect(3, 1001, 0.003f, 0.025f, &lo, &hi), 0);
    EXPECT_TRUE(std::isnan(lo) && std::isnan(hi));
    EXPECT_EQ(exact_limits_bisect(11, 10, 1.1f, 0.025f, &lo, &hi), 0);
    EXPECT_GT(exact_limits_bisect(3, 1000, 0.003f, 0.025f, &lo, &hi), 0);
    EXPECT_LT(lo, 0.003f);
    EXPECT_GT(hi, 0.003f);

    EXPECT_EQ(median_ci_index(1001, 0.025f), -1);
    EXPECT_EQ(median_ci_index(1000, 0.025f), 468);
}

}  // namespace

namespace {

TEST(PToPrint, NoPValuePrintsAsZero) {
    struct Case {
        double p;
        const char* conversion;
        const char* printed;
    } cases[] = {
        {0.0, "%07.5f", "0.00001"},     {3e-6, "%07.5f", "0.00001"},   {5e-6, "%07.5f", "0.00001"},
        {6e-6, "%07.5f", "0.00001"},    {0.0123, "%07.5f", "0.01230"}, {0.0, "%6.4f", "0.0001"},
        {0.00004, "%-06.4f", "0.0001"}, {0.00006, "%6.4f", "0.0001"},  {0.0, "%.5g", "1.1755e-38"},
        {1.9e-216, "%.5g", "1.9e-216"}, {0.0, "%-7.5g", "1.1755e-38"}, {0.21745, "%.5g", "0.21745"},
        {0.0, "%8.3f", "   0.001"},     {1.0, "%07.5f", "1.00000"},
    };
    for (const Case& c : cases) {
        char text[32];
        std::snprintf(text, sizeof text, c.conversion, p_to_print(c.p, c.conversion));
        EXPECT_STREQ(text, c.printed) << c.p << " " << c.conversion;
    }
    EXPECT_TRUE(std::isnan(p_to_print(std::nan(""), "%.5g")));
}

}  // namespace
