// The numeric cores of the tests on proportions, checked on their worked
// examples as the reports print them.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "printed.h"
#include "stats/stats.h"

namespace {

using qtest::fmt;

struct ProportionsStats : ::testing::Test {
    void SetUp() override { log_fact_init(); }
};

TEST_F(ProportionsStats, BinomialTestOfTwoInTen) {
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

TEST_F(ProportionsStats, BinomialTestCountsOutcomesWithin1e8OfTheObserved) {
    // p = 0.999, x = 3 of 8: P(X = 3) = 5.6e-14; the outcome 4 (7.0e-11) lies
    // within 1e-8 of it and counts, 5 (5.6e-8) does not. So the test gives
    // P(X <= 4), here from lgamma, where the relative rule of R's binom.test
    // gives P(X <= 3) = 5.586e-14.
    double want = 0;
    for (int k = 0; k <= 4; k++)
        want += std::exp(std::lgamma(9.0) - std::lgamma(k + 1.0) - std::lgamma(9.0 - k) +
                         k * std::log(0.999) + (8 - k) * std::log(0.001));
    EXPECT_NEAR(binomial_two_tailed(3, 8, 0.999), want, 1e-3 * want);
}

TEST_F(ProportionsStats, BinomialPointTailsAtTheEnds) {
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

TEST_F(ProportionsStats, TailScanStopsAtTheEndsOfTheDistribution) {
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

TEST_F(ProportionsStats, ExactLimitsWorkedExamples) {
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

TEST_F(ProportionsStats, ExactLimitsEndWhereTheToleranceCannotBeReached) {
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

TEST_F(ProportionsStats, UnpairedTableWorkedExamples) {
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

TEST_F(ProportionsStats, ContinuityCorrectionStopsAtZero) {
    // |ad - bc| = 10 < N/2 = 20.5: the correction takes X2 to 0, not to
    // 41 (10 - 20.5)^2 / (20 21 20 21); R: chisq.test(correct = TRUE) gives 0.
    EXPECT_EQ(chi2_2x2(10, 10, 10, 11), 0.0f);
    // |ad - bc| = N/2 exactly (6 5 - 4 5 = 10, N = 20): 0 as well; one more
    // in d, |ad - bc| = 16 > N/2 = 10.5: 21 5.5^2 / (10 11 11 10), by hand.
    EXPECT_EQ(chi2_2x2(6, 4, 5, 5), 0.0f);
    EXPECT_NEAR(chi2_2x2(6, 4, 5, 6), 21 * 30.25 / 12100.0, 1e-7);
    // b = c: McNemar's statistic is 1 / nd.
    EXPECT_FLOAT_EQ(mcnemar_chi2(7, 7), 1.0f / 14);
}

TEST_F(ProportionsStats, LargeCountsStayFinite) {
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

TEST_F(ProportionsStats, PairedTableWorkedExamples) {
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

TEST_F(ProportionsStats, KappaAtTheEndsOfChanceAgreement) {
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

TEST_F(ProportionsStats, SignTestKeepsItsValueForLargeCounts) {
    // 2 0.5^nd leaves the single range above nd = 150; the test must not
    // drop to 0 for a balanced table. R: binom.test(480, 1000)$p.value =
    // 0.2174483.
    EXPECT_NEAR(sign_test(480, 520), 0.2174483, 1e-3);
    EXPECT_EQ(sign_test(500, 500), 1.0f);
}

}  // namespace

namespace {

// The carried terms against binomial_term's own: the same float everywhere,
// including the far tails where the powers leave double's normal range and p
// close to 0 or 1, and as doubles a few units in the last place apart at most.
TEST(BinomialTerms, SameFloatsAsTermByTerm) {
    log_fact_init();
    static double terms[LOG_FACT_MAX + 1];
    for (int n : {1, 20, 37, 100, 500, 999, 1000})
        for (double p : {1e-6, 0.001, 0.013, 0.1, 0.25, 1.0 / 3.0, 0.5, 0.61, 0.9, 0.999, 1.0 - 1e-6}) {
            binomial_terms(n, p, terms);
            for (int i = 0; i <= n; i++) {
                const double want = binomial_term(i, n, p);
                ASSERT_EQ(static_cast<float>(terms[i]), static_cast<float>(want))
                    << i << " of " << n << ", p " << p;
                EXPECT_LE(std::fabs(terms[i] - want), 8 * DBL_EPSILON * want)
                    << i << " of " << n << ", p " << p;
            }
        }
}

// The exact limits as the search found them when every term of every tail
// was made with its own powers: the same floats, bit for bit, now that the
// coefficients are made once and the power part is carried from term to
// term. x of n at the tail areas the reports use (2.5 % and 0.5 % for 95 %
// and 99 %, 5 % and 24.5 % for the single proportion's 90 % and 51 %).
TEST(ExactLimitsPins, TheSameFloatsAsTermByTerm) {
    log_fact_init();
    struct Case {
        long x, n;
        float a, lo, hi;
    } cases[] = {
        {0, 20, 0x1.99999ap-6f, 0x0p+0f, 0x1.59p-3f},
        {0, 20, 0x1.47ae14p-8f, 0x0p+0f, 0x1.ddp-3f},
        {0, 20, 0x1.99999ap-5f, 0x0p+0f, 0x1.1cep-3f},
        {0, 20, 0x1.f5c29p-3f, 0x0p+0f, 0x1.162p-4f},
        {1, 20, 0x1.99999ap-6f, 0x1.4b3334p-10f, 0x1.fd799ap-3f},
        {1, 20, 0x1.47ae14p-8f, 0x1.066666p-12f, 0x1.44ccccp-2f},
        {1, 20, 0x1.99999ap-5f, 0x1.5p-9f, 0x1.ba9e68p-3f},
        {1, 20, 0x1.f5c29p-3f, 0x1.c93332p-7f, 0x1.0acf34p-3f},
        {2, 20, 0x1.99999ap-6f, 0x1.94cccep-7f, 0x1.449668p-2f},
        {2, 20, 0x1.47ae14p-8f, 0x1.59999cp-8f, 0x1.8cb336p-2f},
        {2, 20, 0x1.99999ap-5f, 0x1.280002p-6f, 0x1.216p-2f},
        {2, 20, 0x1.f5c29p-3f, 0x1.84ccccp-5f, 0x1.815cccp-3f},
        {6, 20, 0x1.99999ap-6f, 0x1.e73334p-4f, 0x1.15effep-1f},
        {6, 20, 0x1.47ae14p-8f, 0x1.5accccp-4f, 0x1.382666p-1f},
        {6, 20, 0x1.99999ap-5f, 0x1.1dd334p-3f, 0x1.04p-1f},
        {6, 20, 0x1.f5c29p-3f, 0x1.b6e668p-3f, 0x1.9b5e68p-2f},
        {10, 20, 0x1.99999ap-6f, 0x1.168p-2f, 0x1.74cp-1f},
        {10, 20, 0x1.47ae14p-8f, 0x1.bep-3f, 0x1.908p-1f},
        {10, 20, 0x1.99999ap-5f, 0x1.353p-2f, 0x1.6568p-1f},
        {10, 20, 0x1.f5c29p-3f, 0x1.99b8p-2f, 0x1.3324p-1f},
        {19, 20, 0x1.99999ap-6f, 0x1.80a19ap-1f, 0x1.ff5a68p-1f},
        {19, 20, 0x1.47ae14p-8f, 0x1.5d9998p-1f, 0x1.ffdf34p-1f},
        {19, 20, 0x1.99999ap-5f, 0x1.915866p-1f, 0x1.febp-1f},
        {19, 20, 0x1.f5c29p-3f, 0x1.bd4c34p-1f, 0x1.f8db32p-1f},
        {20, 20, 0x1.99999ap-6f, 0x1.a9cp-1f, 0x1p+0f},
        {20, 20, 0x1.47ae14p-8f, 0x1.88cp-1f, 0x1p+0f},
        {20, 20, 0x1.99999ap-5f, 0x1.b8c8p-1f, 0x1p+0f},
        {20, 20, 0x1.f5c29p-3f, 0x1.dd3cp-1f, 0x1p+0f},
        {0, 37, 0x1.99999ap-6f, 0x0p+0f, 0x1.84cp-4f},
        {0, 37, 0x1.47ae14p-8f, 0x0p+0f, 0x1.11p-3f},
        {0, 37, 0x1.99999ap-5f, 0x0p+0f, 0x1.3e8p-4f},
        {0, 37, 0x1.f5c29p-3f, 0x0p+0f, 0x1.319p-5f},
        {1, 37, 0x1.99999ap-6f, 0x1.660dd8p-11f, 0x1.2214c2p-3f},
        {1, 37, 0x1.47ae14p-8f, 0x1.1bacfap-13f, 0x1.7967c8p-3f},
        {1, 37, 0x1.99999ap-5f, 0x1.6b3e48p-10f, 0x1.f367cap-4f},
        {1, 37, 0x1.f5c29p-3f, 0x1.efe454p-8f, 0x1.263adp-4f},
        {3, 37, 0x1.99999ap-6f, 0x1.173e44p-6f, 0x1.c09f24p-3f},
        {3, 37, 0x1.47ae14p-8f, 0x1.322982p-7f, 0x1.10c8a8p-2f},
        {3, 37, 0x1.99999ap-5f, 0x1.701bacp-6f, 0x1.9254cp-3f},
        {3, 37, 0x1.f5c29p-3f, 0x1.7bc8a4p-5f, 0x1.14ab3cp-3f},
        {12, 37, 0x1.99999ap-6f, 0x1.70eb4p-3f, 0x1.fdcf94p-2f},
        {12, 37, 0x1.47ae14p-8f, 0x1.2bacf8p-3f, 0x1.18cp-1f},
        {12, 37, 0x1.99999ap-5f, 0x1.978374p-3f, 0x1.e334c4p-2f},
        {12, 37, 0x1.f5c29p-3f, 0x1.0c567cp-2f, 0x1.934ebp-2f},
        {18, 37, 0x1.99999ap-6f, 0x1.46eb4p-2f, 0x1.4fdd66p-1f},
        {18, 37, 0x1.47ae14p-8f, 0x1.19acfcp-2f, 0x1.6719f2p-1f},
        {18, 37, 0x1.99999ap-5f, 0x1.5f0002p-2f, 0x1.438a6p-1f},
        {18, 37, 0x1.f5c29p-3f, 0x1.ab5cf8p-2f, 0x1.1cc52ep-1f},
        {36, 37, 0x1.99999ap-6f, 0x1.b77ad2p-1f, 0x1.ffa67cp-1f},
        {36, 37, 0x1.47ae14p-8f, 0x1.a1a60ep-1f, 0x1.ffee46p-1f},
        {36, 37, 0x1.99999ap-5f, 0x1.c19308p-1f, 0x1.ff4a6p-1f},
        {36, 37, 0x1.f5c29p-3f, 0x1.db38a8p-1f, 0x1.fc2038p-1f},
        {37, 37, 0x1.99999ap-6f, 0x1.cf68p-1f, 0x1p+0f},
        {37, 37, 0x1.47ae14p-8f, 0x1.bbcp-1f, 0x1p+0f},
        {37, 37, 0x1.99999ap-5f, 0x1.d83p-1f, 0x1p+0f},
        {37, 37, 0x1.f5c29p-3f, 0x1.ece7p-1f, 0x1p+0f},
        {0, 100, 0x1.99999ap-6f, 0x0p+0f, 0x1.28cp-5f},
        {0, 100, 0x1.47ae14p-8f, 0x0p+0f, 0x1.a7p-5f},
        {0, 100, 0x1.99999ap-5f, 0x0p+0f, 0x1.e38p-6f},
        {0, 100, 0x1.f5c29p-3f, 0x0p+0f, 0x1.c9ap-7f},
        {1, 100, 0x1.99999ap-6f, 0x1.099998p-12f, 0x1.be3d7p-5f},
        {1, 100, 0x1.47ae14p-8f, 0x1.a3d708p-15f, 0x1.266666p-4f},
        {1, 100, 0x1.99999ap-5f, 0x1.0cccccp-11f, 0x1.7d651cp-5f},
        {1, 100, 0x1.f5c29p-3f, 0x1.6fd70ap-9f, 0x1.b9e7fep-6f},
        {10, 100, 0x1.99999ap-6f, 0x1.916668p-5f, 0x1.68f334p-3f},
        {10, 100, 0x1.47ae14p-8f, 0x1.38ccccp-5f, 0x1.9d999cp-3f},
        {10, 100, 0x1.99999ap-5f, 0x1.c4b332p-5f, 0x1.4f4cccp-3f},
        {10, 100, 0x1.f5c29p-3f, 0x1.3cep-4f, 0x1.07aep-3f},
        {33, 100, 0x1.99999ap-6f, 0x1.e9e29p-3f, 0x1.b984ccp-2f},
        {33, 100, 0x1.47ae14p-8f, 0x1.b78f5cp-3f, 0x1.d9428ep-2f},
        {33, 100, 0x1.99999ap-5f, 0x1.025948p-2f, 0x1.a9705p-2f},
        {33, 100, 0x1.f5c29p-3f, 0x1.2cf5c2p-2f, 0x1.79632p-2f},
        {50, 100, 0x1.99999ap-6f, 0x1.97ep-2f, 0x1.341p-1f},
        {50, 100, 0x1.47ae14p-8f, 0x1.79cp-2f, 0x1.432p-1f},
        {50, 100, 0x1.99999ap-5f, 0x1.a79p-2f, 0x1.2c38p-1f},
        {50, 100, 0x1.f5c29p-3f, 0x1.d7b4p-2f, 0x1.1426p-1f},
        {99, 100, 0x1.99999ap-6f, 0x1.e41c28p-1f, 0x1.ffdeccp-1f},
        {99, 100, 0x1.47ae14p-8f, 0x1.db3334p-1f, 0x1.fff97p-1f},
        {99, 100, 0x1.99999ap-5f, 0x1.e829bp-1f, 0x1.ffbcccp-1f},
        {99, 100, 0x1.f5c29p-3f, 0x1.f230c2p-1f, 0x1.fe9028p-1f},
        {100, 100, 0x1.99999ap-6f, 0x1.ed74p-1f, 0x1p+0f},
        {100, 100, 0x1.47ae14p-8f, 0x1.e59p-1f, 0x1p+0f},
        {100, 100, 0x1.99999ap-5f, 0x1.f0e4p-1f, 0x1p+0f},
        {100, 100, 0x1.f5c29p-3f, 0x1.f8d98p-1f, 0x1p+0f},
        {0, 250, 0x1.99999ap-6f, 0x0p+0f, 0x1.ep-7f},
        {0, 250, 0x1.47ae14p-8f, 0x0p+0f, 0x1.58p-6f},
        {0, 250, 0x1.99999ap-5f, 0x0p+0f, 0x1.864p-7f},
        {0, 250, 0x1.f5c29p-3f, 0x0p+0f, 0x1.6fbp-8f},
        {1, 250, 0x1.99999ap-6f, 0x1.a8f5c4p-14f, 0x1.69d894p-6f},
        {1, 250, 0x1.47ae14p-8f, 0x1.4fdf3cp-16f, 0x1.e0de36p-6f},
        {1, 250, 0x1.99999ap-5f, 0x1.ae147cp-13f, 0x1.348f5cp-6f},
        {1, 250, 0x1.f5c29p-3f, 0x1.26872cp-10f, 0x1.635bd8p-7f},
        {25, 250, 0x1.99999ap-6f, 0x1.0d6664p-4f, 0x1.2714cep-3f},
        {25, 250, 0x1.47ae14p-8f, 0x1.d4p-5f, 0x1.452ccep-3f},
        {25, 250, 0x1.99999ap-5f, 0x1.20b332p-4f, 0x1.184998p-3f},
        {25, 250, 0x1.f5c29p-3f, 0x1.608334p-4f, 0x1.dc2cp-4f},
        {83, 250, 0x1.99999ap-6f, 0x1.187fap-2f, 0x1.938dap-2f},
        {83, 250, 0x1.47ae14p-8f, 0x1.0746a6p-2f, 0x1.a74d0cp-2f},
        {83, 250, 0x1.99999ap-5f, 0x1.217bb4p-2f, 0x1.89888p-2f},
        {83, 250, 0x1.f5c29p-3f, 0x1.3d61bp-2f, 0x1.6b83d8p-2f},
        {125, 250, 0x1.99999ap-6f, 0x1.bedp-2f, 0x1.2098p-1f},
        {125, 250, 0x1.47ae14p-8f, 0x1.ab4p-2f, 0x1.2a6p-1f},
        {125, 250, 0x1.99999ap-5f, 0x1.c8e8p-2f, 0x1.1b8cp-1f},
        {125, 250, 0x1.f5c29p-3f, 0x1.e7a6p-2f, 0x1.0c2dp-1f},
        {249, 250, 0x1.99999ap-6f, 0x1.f4b13cp-1f, 0x1.fff2bcp-1f},
        {249, 250, 0x1.47ae14p-8f, 0x1.f0f91p-1f, 0x1.fffd6p-1f},
        {249, 250, 0x1.99999ap-5f, 0x1.f65b84p-1f, 0x1.ffe51ep-1f},
        {249, 250, 0x1.f5c29p-3f, 0x1.fa729p-1f, 0x1.ff6cbcp-1f},
        {250, 250, 0x1.99999ap-6f, 0x1.f88p-1f, 0x1p+0f},
        {250, 250, 0x1.47ae14p-8f, 0x1.f54p-1f, 0x1p+0f},
        {250, 250, 0x1.99999ap-5f, 0x1.f9e7p-1f, 0x1p+0f},
        {250, 250, 0x1.f5c29p-3f, 0x1.fd20ap-1f, 0x1p+0f},
        {0, 500, 0x1.99999ap-6f, 0x0p+0f, 0x1.e1cp-8f},
        {0, 500, 0x1.47ae14p-8f, 0x0p+0f, 0x1.59p-7f},
        {0, 500, 0x1.99999ap-5f, 0x0p+0f, 0x1.878p-8f},
        {0, 500, 0x1.f5c29p-3f, 0x0p+0f, 0x1.703p-9f},
        {1, 500, 0x1.99999ap-6f, 0x1.a8f5c4p-15f, 0x1.6b706p-7f},
        {1, 500, 0x1.47ae14p-8f, 0x1.4fdf3cp-17f, 0x1.e3b2bp-7f},
        {1, 500, 0x1.99999ap-5f, 0x1.ae147cp-14f, 0x1.35abf4p-7f},
        {1, 500, 0x1.f5c29p-3f, 0x1.26a7fp-11f, 0x1.63ef14p-8f},
        {50, 500, 0x1.99999ap-6f, 0x1.33cp-4f, 0x1.09a998p-3f},
        {50, 500, 0x1.47ae14p-8f, 0x1.183334p-4f, 0x1.1d9332p-3f},
        {50, 500, 0x1.99999ap-5f, 0x1.428002p-4f, 0x1.ff78p-4f},
        {50, 500, 0x1.f5c29p-3f, 0x1.71d664p-4f, 0x1.c5f79ap-4f},
        {166, 500, 0x1.99999ap-6f, 0x1.29cdd2p-2f, 0x1.802e64p-2f},
        {166, 500, 0x1.47ae14p-8f, 0x1.1d456p-2f, 0x1.8e001cp-2f},
        {166, 500, 0x1.99999ap-5f, 0x1.3049d4p-2f, 0x1.792adp-2f},
        {166, 500, 0x1.f5c29p-3f, 0x1.444944p-2f, 0x1.641ebap-2f},
        {250, 500, 0x1.99999ap-6f, 0x1.d23p-2f, 0x1.16e8p-1f},
        {250, 500, 0x1.47ae14p-8f, 0x1.c44p-2f, 0x1.1dep-1f},
        {250, 500, 0x1.99999ap-5f, 0x1.d96p-2f, 0x1.135p-1f},
        {250, 500, 0x1.f5c29p-3f, 0x1.ef28p-2f, 0x1.086cp-1f},
        {499, 500, 0x1.99999ap-6f, 0x1.fa524p-1f, 0x1.fff95cp-1f},
        {499, 500, 0x1.47ae14p-8f, 0x1.f87136p-1f, 0x1.fffebp-1f},
        {499, 500, 0x1.99999ap-5f, 0x1.fb295p-1f, 0x1.fff29p-1f},
        {499, 500, 0x1.f5c29p-3f, 0x1.fd382p-1f, 0x1.ffb658p-1f},
        {500, 500, 0x1.99999ap-6f, 0x1.fc3c8p-1f, 0x1p+0f},
        {500, 500, 0x1.47ae14p-8f, 0x1.fa9cp-1f, 0x1p+0f},
        {500, 500, 0x1.99999ap-5f, 0x1.fcf1p-1f, 0x1p+0f},
        {500, 500, 0x1.f5c29p-3f, 0x1.fe8fdp-1f, 0x1p+0f},
        {0, 999, 0x1.99999ap-6f, 0x0p+0f, 0x1.e3p-9f},
        {0, 999, 0x1.47ae14p-8f, 0x0p+0f, 0x1.5bp-8f},
        {0, 999, 0x1.99999ap-5f, 0x0p+0f, 0x1.888p-9f},
        {0, 999, 0x1.f5c29p-3f, 0x0p+0f, 0x1.70dp-10f},
        {1, 999, 0x1.99999ap-6f, 0x1.a962a8p-16f, 0x1.6c8d5p-8f},
        {1, 999, 0x1.47ae14p-8f, 0x1.50354cp-18f, 0x1.e62e2p-8f},
        {1, 999, 0x1.99999ap-5f, 0x1.ae82bp-15f, 0x1.369b28p-8f},
        {1, 999, 0x1.f5c29p-3f, 0x1.26f372p-12f, 0x1.649a3p-9f},
        {99, 999, 0x1.99999ap-6f, 0x1.4cec68p-4f, 0x1.e8bc8ap-4f},
        {99, 999, 0x1.47ae14p-8f, 0x1.382984p-4f, 0x1.01cc1cp-3f},
        {99, 999, 0x1.99999ap-5f, 0x1.57d308p-4f, 0x1.db478p-4f},
        {99, 999, 0x1.f5c29p-3f, 0x1.7a460cp-4f, 0x1.b3cefep-4f},
        {333, 999, 0x1.99999ap-6f, 0x1.376aacp-2f, 0x1.744p-2f},
        {333, 999, 0x1.47ae14p-8f, 0x1.2e6aacp-2f, 0x1.7deaacp-2f},
        {333, 999, 0x1.99999ap-5f, 0x1.3c18p-2f, 0x1.6f52acp-2f},
        {333, 999, 0x1.f5c29p-3f, 0x1.4a64p-2f, 0x1.608156p-2f},
        {499, 999, 0x1.99999ap-6f, 0x1.df451p-2f, 0x1.0fda86p-1f},
        {499, 999, 0x1.47ae14p-8f, 0x1.d5579cp-2f, 0x1.14d3ccp-1f},
        {499, 999, 0x1.99999ap-5f, 0x1.e45bc2p-2f, 0x1.0d4fep-1f},
        {499, 999, 0x1.f5c29p-3f, 0x1.f3cbccp-2f, 0x1.0596e4p-1f},
        {998, 999, 0x1.99999ap-6f, 0x1.fd26e4p-1f, 0x1.fffcaep-1f},
        {998, 999, 0x1.47ae14p-8f, 0x1.fc33a4p-1f, 0x1.ffff58p-1f},
        {998, 999, 0x1.99999ap-5f, 0x1.fd92ccp-1f, 0x1.fff944p-1f},
        {998, 999, 0x1.f5c29p-3f, 0x1.fe9b64p-1f, 0x1.ffdb2p-1f},
        {999, 999, 0x1.99999ap-6f, 0x1.fe1dp-1f, 0x1p+0f},
        {999, 999, 0x1.47ae14p-8f, 0x1.fd4ap-1f, 0x1p+0f},
        {999, 999, 0x1.99999ap-5f, 0x1.fe778p-1f, 0x1p+0f},
        {999, 999, 0x1.f5c29p-3f, 0x1.ff4798p-1f, 0x1p+0f},
        {0, 1000, 0x1.99999ap-6f, 0x0p+0f, 0x1.e28p-9f},
        {0, 1000, 0x1.47ae14p-8f, 0x0p+0f, 0x1.5ap-8f},
        {0, 1000, 0x1.99999ap-5f, 0x0p+0f, 0x1.88p-9f},
        {0, 1000, 0x1.f5c29p-3f, 0x0p+0f, 0x1.707p-10f},
        {1, 1000, 0x1.99999ap-6f, 0x1.a8f5c4p-16f, 0x1.6c3cacp-8f},
        {1, 1000, 0x1.47ae14p-8f, 0x1.4fdf3cp-18f, 0x1.e51db2p-8f},
        {1, 1000, 0x1.99999ap-5f, 0x1.ae147cp-15f, 0x1.364a8p-8f},
        {1, 1000, 0x1.f5c29p-3f, 0x1.26a7fp-12f, 0x1.6438bcp-9f},
        {100, 1000, 0x1.99999ap-6f, 0x1.504cccp-4f, 0x1.ecae66p-4f},
        {100, 1000, 0x1.47ae14p-8f, 0x1.3b6668p-4f, 0x1.03dp-3f},
        {100, 1000, 0x1.99999ap-5f, 0x1.5b466ap-4f, 0x1.df2e66p-4f},
        {100, 1000, 0x1.f5c29p-3f, 0x1.7ddcccp-4f, 0x1.b7969cp-4f},
        {333, 1000, 0x1.99999ap-6f, 0x1.371afp-2f, 0x1.73e1e8p-2f},
        {333, 1000, 0x1.47ae14p-8f, 0x1.2e07fp-2f, 0x1.7d987cp-2f},
        {333, 1000, 0x1.99999ap-5f, 0x1.3bc468p-2f, 0x1.6ef69cp-2f},
        {333, 1000, 0x1.f5c29p-3f, 0x1.4a0f6cp-2f, 0x1.60280cp-2f},
        {500, 1000, 0x1.99999ap-6f, 0x1.dfccp-2f, 0x1.101ap-1f},
        {500, 1000, 0x1.47ae14p-8f, 0x1.d5ep-2f, 0x1.151p-1f},
        {500, 1000, 0x1.99999ap-5f, 0x1.e4e2p-2f, 0x1.0d8fp-1f},
        {500, 1000, 0x1.f5c29p-3f, 0x1.f45p-2f, 0x1.05d8p-1f},
        {999, 1000, 0x1.99999ap-6f, 0x1.fd2784p-1f, 0x1.fffcaep-1f},
        {999, 1000, 0x1.47ae14p-8f, 0x1.fc35c6p-1f, 0x1.ffff58p-1f},
        {999, 1000, 0x1.99999ap-5f, 0x1.fd936cp-1f, 0x1.fff948p-1f},
        {999, 1000, 0x1.f5c29p-3f, 0x1.fe9bc8p-1f, 0x1.ffdb2cp-1f},
        {1000, 1000, 0x1.99999ap-6f, 0x1.fe1d8p-1f, 0x1p+0f},
        {1000, 1000, 0x1.47ae14p-8f, 0x1.fd4cp-1f, 0x1p+0f},
        {1000, 1000, 0x1.99999ap-5f, 0x1.fe78p-1f, 0x1p+0f},
        {1000, 1000, 0x1.f5c29p-3f, 0x1.ff47c8p-1f, 0x1p+0f},
    };
    for (const Case& c : cases) {
        const float p = static_cast<float>(static_cast<double>(c.x) / c.n);
        float lo = -1, hi = -1;
        exact_limits_bisect(c.x, c.n, p, c.a, &lo, &hi);
        EXPECT_EQ(lo, c.lo) << c.x << "/" << c.n << " a=" << c.a;
        EXPECT_EQ(hi, c.hi) << c.x << "/" << c.n << " a=" << c.a;
    }
}

}  // namespace

namespace {

// The search with every midpoint's tail summed, each term binomial_term's in
// single precision, in the order of k (P(X <= x) from k = 0 up): the limits
// and the halvings as they were before the band spared most of the sums.
struct SummedEverywhere {
    float lo, hi;
    int steps;
};

float summed_tail(long x, long n, float m, bool upper) {
    float sum = 0.0f;
    for (long k = upper ? 0 : x; k <= (upper ? x : n); k++)
        sum += static_cast<float>(binomial_term(static_cast<int>(k), static_cast<int>(n), m));
    return sum;
}

SummedEverywhere summed_everywhere(long x, long n, float a, float tol) {
    const float p = static_cast<float>(static_cast<double>(x) / n);
    SummedEverywhere r{0.0f, 1.0f, 0};
    for (int side = 0; side < 2; side++) {
        const bool upper = side == 1;
        if (upper ? x == n : x == 0) continue;
        float l = upper ? p : 0.0f, h = upper ? 1.0f : p;
        float& limit = upper ? r.hi : r.lo;
        for (int s = 0; s < EXACT_LIMITS_MAX_STEPS; s++) {
            const float m = (l + h) / 2.0f;
            limit = m;
            r.steps++;
            const float tail = summed_tail(x, n, m, upper);
            if (std::fabs(tail - a) <= tol || m <= l || m >= h) break;
            if ((a >= tail) == upper)
                h = m;
            else
                l = m;
        }
    }
    return r;
}

// The halvings decided without their tail take the way the summed tail
// would: the same limits and the same count of halvings, with the default
// tolerance and with none (where the band is narrowest), over every x of the
// small n, the far and middle x of the large ones, and tail areas from the
// reports' 0.5 % to the 51 % interval's 24.5 % (and 0, a level of 100 %).
TEST(ExactLimitsBand, SameLimitsAndHalvingsAsSummingEveryTail) {
    log_fact_init();
    struct Case {
        long x, n;
    };
    std::vector<Case> cases;
    for (long n = 1; n <= 25; n++)
        for (long x = 0; x <= n; x++) cases.push_back({x, n});
    for (long n : {250L, 999L, 1000L})
        for (long x : {1L, n / 10, n / 3, n / 2, n - 1}) cases.push_back({x, n});
    for (const Case& c : cases)
        for (float a : {0.005f, 0.025f, 0.245f, 0.0f})
            for (float tol : {EXACT_LIMITS_TOLERANCE, 0.0f}) {
                const SummedEverywhere want = summed_everywhere(c.x, c.n, a, tol);
                float lo, hi;
                const float p = static_cast<float>(static_cast<double>(c.x) / c.n);
                const int steps = exact_limits_bisect(c.x, c.n, p, a, &lo, &hi, tol);
                EXPECT_EQ(lo, want.lo) << c.x << "/" << c.n << " a=" << a << " tol=" << tol;
                EXPECT_EQ(hi, want.hi) << c.x << "/" << c.n << " a=" << a << " tol=" << tol;
                EXPECT_EQ(steps, want.steps) << c.x << "/" << c.n << " a=" << a << " tol=" << tol;
            }
}

}  // namespace
