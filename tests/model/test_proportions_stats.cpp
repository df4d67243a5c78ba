// The numeric cores of the tests on proportions, checked on their worked
// examples as the reports print them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "stats/stats.h"

namespace {

std::string fmt(const char* format, double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

struct ProportionsStats : ::testing::Test {
    void SetUp() override { log_fact_init(); }
};

TEST_F(ProportionsStats, BinomialTestOfTwoInTen)
{
    // Outcomes 0, 1, 2, 8, 9, 10 of binomial(10, 1/2): 112/1024.
    EXPECT_EQ(fmt("%-7.5g", binomial_two_tailed(2, 10, 0.5)), "0.10937");
    EXPECT_NEAR(binomial_two_tailed(2, 10, 0.5), 112.0 / 1024, 1e-6);

    const BinomialPointTails t = binomial_point_tails(2, 10, 0.5);
    EXPECT_EQ(fmt("%-6.4g", t.above), "0.9453");
    EXPECT_EQ(fmt("%-6.4g", t.equal), "0.04395");
    EXPECT_EQ(fmt("%-6.4g", t.below), "0.01074");

    // The term of x = 2 passes both 2.5 % and 5 %: the 5 % row closes one
    // step later with a sum above 5 %.
    BinomialTailRow lower[3], upper[3];
    binomial_tail_scan(10, 0.5, false, lower);
    binomial_tail_scan(10, 0.5, true, upper);
    const int k_lower[3] = {0, 1, 2}, k_upper[3] = {10, 9, 8};
    const char* cum[3] = {"0.0009766", "0.01074", "0.05469"};
    for (int j = 0; j < 3; j++) {
        EXPECT_TRUE(lower[j].shown);
        EXPECT_EQ(lower[j].k, k_lower[j]);
        EXPECT_EQ(fmt("%-6.4g", lower[j].cum), cum[j]);
        EXPECT_TRUE(upper[j].shown);
        EXPECT_EQ(upper[j].k, k_upper[j]);
        EXPECT_EQ(fmt("%-6.4g", upper[j].cum), cum[j]);
    }
}

TEST_F(ProportionsStats, BinomialTestCountsOutcomesWithin1e8OfTheObserved)
{
    // p = 0.999, x = 3 of 8: P(X = 3) = 5.6e-14; the outcome 4 (7.0e-11) lies
    // within 1e-8 of it and counts, 5 (5.6e-8) does not. So the test gives
    // P(X <= 4), here from lgamma, where the relative rule of R's binom.test
    // gives P(X <= 3) = 5.586e-14.
    double want = 0;
    for (int k = 0; k <= 4; k++)
        want += std::exp(std::lgamma(9.0) - std::lgamma(k + 1.0) - std::lgamma(9.0 - k) + k * std::log(0.999) +
                         (8 - k) * std::log(0.001));
    EXPECT_NEAR(binomial_two_tailed(3, 8, 0.999), want, 1e-3 * want);
}

TEST_F(ProportionsStats, BinomialPointTailsAtTheEnds)
{
    const BinomialPointTails zero = binomial_point_tails(0, 10, 0.5);
    EXPECT_EQ(zero.below, 0.0f);
    EXPECT_EQ(fmt("%-6.4g", zero.above), "0.999 ");
    // The complement of a summed tail can round below zero (here to
    // -2.75e-08); a probability is never shown negative. P(X > 2) for
    // binomial(4, 0.001) is 4 0.001^3 0.999 + 0.001^4 = 4.0e-9 by hand.
    const BinomialPointTails far = binomial_point_tails(2, 4, 0.001);
    EXPECT_GE(far.above, 0.0f);
    EXPECT_LT(far.above, 1e-7f);
}

TEST_F(ProportionsStats, TailScanStopsAtTheEndsOfTheDistribution)
{
    // p = 0.999, N = 8: the first upper term alone exceeds 0.5 %, so that row
    // stays empty; the next shows k = 8 with 0.992.
    BinomialTailRow rows[3];
    binomial_tail_scan(8, 0.999, true, rows);
    EXPECT_FALSE(rows[0].shown);
    EXPECT_TRUE(rows[1].shown);
    EXPECT_EQ(rows[1].k, 8);
    EXPECT_EQ(fmt("%-6.4g", rows[1].cum), "0.992 ");
    // The lower scan closes one level per step and reaches k = N with the
    // 5 % level still open: the scan ends there and the row stays empty.
    binomial_tail_scan(8, 0.999, false, rows);
    EXPECT_TRUE(rows[0].shown);
    EXPECT_EQ(rows[0].k, 6);
    EXPECT_TRUE(rows[1].shown);
    EXPECT_EQ(rows[1].k, 7);
    EXPECT_FALSE(rows[2].shown);
    // The mirror image at p = 0.001 for the upper scan.
    binomial_tail_scan(8, 0.001, true, rows);
    EXPECT_EQ(rows[0].k, 2);
    EXPECT_EQ(rows[1].k, 1);
    EXPECT_FALSE(rows[2].shown);
}

TEST_F(ProportionsStats, ExactLimitsWorkedExamples)
{
    struct Case {
        long x, n;
        float a;
        const char* lo;
        const char* hi;
    };
    const Case cases[] = {
        {5, 20, 0.025f, "8.65", "49.11"},
        {0, 10, 0.025f, "0.00", "30.86"},
        {10, 10, 0.005f, "58.89", "100.00"},
        {50, 200, 0.025f, "19.16", "31.60"},
    };
    for (const Case& c : cases) {
        float lo = -1, hi = -1;
        const float p = static_cast<float>(static_cast<double>(c.x) / c.n);
        exact_limits_bisect(c.x, c.n, p, c.a, &lo, &hi);
        EXPECT_EQ(fmt("%.2f", lo * 100.0), c.lo) << c.x << "/" << c.n;
        EXPECT_EQ(fmt("%.2f", hi * 100.0), c.hi) << c.x << "/" << c.n;
    }
}

TEST_F(ProportionsStats, ExactLimitsEndWhereTheToleranceCannotBeReached)
{
    // With no tolerance at all, each search ends once single precision
    // cannot split the interval, near the limits that the tolerance gives.
    float lo, hi;
    const int steps = exact_limits_bisect(5, 20, 0.25f, 0.025f, &lo, &hi, 0.0f);
    EXPECT_LT(steps, 2 * EXACT_LIMITS_MAX_STEPS);
    EXPECT_NEAR(lo, 0.0865715, 1e-5);  // R: binom.test(5, 20)$conf.int
    EXPECT_NEAR(hi, 0.4910459, 1e-5);
    // And the step bound holds by itself.
    EXPECT_EQ(exact_limits_bisect(5, 20, 0.25f, 0.025f, &lo, &hi, 0.0f, 5), 10);
    EXPECT_GT(lo, 0.0f);
    EXPECT_LT(lo, 0.25f);
    EXPECT_GT(hi, 0.25f);
    EXPECT_LT(hi, 1.0f);
}

TEST_F(ProportionsStats, UnpairedTableWorkedExamples)
{
    // a = 3, b = 1, c = 1, d = 3.
    EXPECT_EQ(fmt("%.3g", likelihood_ratio_2x2(3, 1, 1, 3)), "2.85");
    EXPECT_EQ(fmt("%.5g", fisher_exact_2x2(3, 1, 1, 3)), "0.48571");

    // a = 10, b = 20, c = 15, d = 15.
    const float x2 = chi2_2x2(10, 20, 15, 15);
    EXPECT_EQ(fmt("%6.2f", x2), "  1.10");
    EXPECT_NEAR(chi2_tail(x2, 1), 0.2949, 1e-4);
    EXPECT_NEAR(fisher_exact_2x2(10, 20, 15, 15), 0.2949, 1e-4);

    // a = 30, b = 10, c = 15, d = 25.
    const float x3 = chi2_2x2(30, 10, 15, 25);
    EXPECT_EQ(fmt("%6.2f", x3), "  9.96");
    EXPECT_EQ(fmt("%07.5f", chi2_tail(x3, 1)), "0.00160");
    EXPECT_NEAR(fisher_exact_2x2(30, 10, 15, 25), 0.0014, 5e-5);
}

TEST_F(ProportionsStats, ContinuityCorrectionIsNotClamped)
{
    // |ad - bc| = 10 < N/2 = 20.5: 41 (10 - 20.5)^2 / (20 21 20 21), by hand.
    EXPECT_NEAR(chi2_2x2(10, 10, 10, 11), 41 * 110.25 / 176400.0, 1e-7);
    // b = c: McNemar's statistic is 1 / nd.
    EXPECT_FLOAT_EQ(mcnemar_chi2(7, 7), 1.0f / 14);
}

TEST_F(ProportionsStats, LargeCountsStayFinite)
{
    // Counts of up to seven digits: the cross products pass 2^31 and the
    // likelihood factors leave the floating range one by one.
    const float x2 = chi2_2x2(9999999, 9999999, 9990000, 9999999);
    // N (|ad - bc| - N/2)^2 / (n1 n2 m1 m2) worked in long double.
    const long double a = 9999999, b = 9999999, c = 9990000, d = 9999999;
    const long double n = a + b + c + d;
    const long double cross = (a * d - b * c) - n / 2;
    const long double expected = n * cross * cross / ((a + b) * (c + d) * (a + c) * (b + d));
    EXPECT_NEAR(x2, static_cast<double>(expected), 1e-6 * static_cast<double>(expected));
    const float lr = likelihood_ratio_2x2(9999999, 9999999, 9990000, 9999999);
    EXPECT_TRUE(std::isfinite(lr));
    EXPECT_GT(lr, 0.0f);
}

TEST_F(ProportionsStats, PairedTableWorkedExamples)
{
    // a = 40, b = 10, c = 5, d = 45.
    const Kappa2x2 k = kappa_2x2(40, 10, 5, 45);
    ASSERT_TRUE(k.defined);
    EXPECT_EQ(fmt("%5.1f", k.pe * 100.0), " 50.0");
    EXPECT_EQ(fmt("%5.1f", k.kappa * 100.0), " 70.0");
    EXPECT_EQ(fmt("%.5g", sign_test(10, 5)), "0.30176");

    // a = 300, b = 80, c = 40, d = 500.
    const float x2 = mcnemar_chi2(80, 40);
    EXPECT_EQ(fmt("%7.2f", x2), "  12.68");
    EXPECT_NEAR(chi2_tail(x2, 1), 0.00037, 5e-6);
}

TEST_F(ProportionsStats, KappaAtTheEndsOfChanceAgreement)
{
    // Everyone in cell a: Pe = 1, kappa has no value.
    EXPECT_FALSE(kappa_2x2(12, 0, 0, 0).defined);
    // Everyone in one discordant cell: Pe = 0, the margins admit no
    // agreement, kappa = 0 and its test shows no evidence (p = 1).
    for (const Kappa2x2& k : {kappa_2x2(0, 9, 0, 0), kappa_2x2(0, 0, 4, 0)}) {
        ASSERT_TRUE(k.defined);
        EXPECT_EQ(k.pe, 0.0f);
        EXPECT_EQ(k.kappa, 0.0f);
        EXPECT_EQ(k.z, 0.0f);
        EXPECT_EQ(t_tail(k.z, 2000), 1.0);
    }
}

TEST_F(ProportionsStats, SignTestKeepsItsValueForLargeCounts)
{
    // 2 0.5^nd leaves the single range above nd = 150; the test must not
    // drop to 0 for a balanced table. R: binom.test(480, 1000)$p.value =
    // 0.2174483.
    EXPECT_NEAR(sign_test(480, 520), 0.2174483, 1e-3);
    EXPECT_EQ(sign_test(500, 500), 1.0f);
}

}  // namespace
