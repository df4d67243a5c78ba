// The tests on proportions against R (tests/fixtures/proportions_reference.R,
// its output stored in proportions_reference.txt, so that no R is needed
// here).
//
// Tolerances follow the program's own approximations:
// - log-factorial table: each entry is a single-precision running sum and is
//   off ln n! by up to E(N) = max |log_fact[n] - ln n!| over n <= N (1.9e-3 at
//   N = 1000, 5e-5 at N = 100); a probability formed from t entries is off by
//   a relative t E(N) at most;
// - single-precision sums of N + 1 terms: a relative (N + 1) 2^-24;
// - the binomial test counts outcomes up to P(X = x) + 1e-8 where R allows a
//   relative 1e-7: an absolute (N + 1) 1e-8 more;
// - Fisher's log-probabilities are stored in single precision: a relative
//   ulp of their common part K (at most 4 ln N!) on every term;
// - the exact limits stop when the tail is within 4e-05 of a: the limit is
//   off by that (plus the tail's own error) over the tail's slope there;
// - statistics stored in single precision: a few units of 2^-24.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "reference_rows.h"
#include "stats/stats.h"

namespace {

constexpr double U = 1.0 / (1 << 24);  // unit roundoff of single precision

constexpr char REFERENCE_FILE[] = "proportions_reference.txt";

// Largest error of the table against ln n! up to n.
double table_error(int n) {
    double e = 0;
    for (int i = 0; i <= n; i++) e = std::max(e, std::fabs(log_fact[i] - std::lgamma(i + 1.0)));
    return e;
}

// Binomial probability in double precision from lgamma, for slopes.
double dbinom(long k, long n, double p) {
    if (k < 0 || k > n) return 0;
    return std::exp(std::lgamma(n + 1.0) - std::lgamma(k + 1.0) - std::lgamma(n - k + 1.0) + k * std::log(p) +
                    (n - k) * std::log1p(-p));
}

using Reference = ReferenceRows<REFERENCE_FILE>;

TEST_F(Reference, BinomialTwoSided) {
    const auto cases = of("binom");
    ASSERT_EQ(cases.size(), 12u);
    for (const Ref* r : cases) {
        const int x = static_cast<int>(r->v[0]), n = static_cast<int>(r->v[1]);
        const double p = r->v[2], want = r->v[3];
        const double tol = (n + 1) * 1e-8 + want * (3 * table_error(n) + (n + 1) * U);
        EXPECT_NEAR(binomial_two_tailed(x, n, p), want, tol) << x << " of " << n << " at " << p;
    }
}

TEST_F(Reference, SignTest) {
    const auto cases = of("sign");
    ASSERT_GE(cases.size(), 12u);
    for (const Ref* r : cases) {
        const long b = static_cast<long>(r->v[0]), c = static_cast<long>(r->v[1]);
        const double want = r->v[2];
        // Below the single-precision range the sum is 0.
        const double tol = want * (3 * table_error(static_cast<int>(b + c)) + (b + c + 1) * U) + FLT_MIN;
        EXPECT_NEAR(sign_test(b, c), want, tol) << b << " : " << c;
    }
}

TEST_F(Reference, ClopperPearsonLimits) {
    const auto cases = of("limits");
    ASSERT_EQ(cases.size(), 12u);
    for (const Ref* r : cases) {
        const long x = static_cast<long>(r->v[0]), n = static_cast<long>(r->v[1]);
        const double a = r->v[2], want_lo = r->v[3], want_hi = r->v[4];
        float lo, hi;
        exact_limits_bisect(x, n, static_cast<float>(static_cast<double>(x) / n), static_cast<float>(a), &lo,
                            &hi);
        const double tail_err =
            EXACT_LIMITS_TOLERANCE + a * (3 * table_error(static_cast<int>(n)) + (n + 1) * U);
        if (x == 0) {
            EXPECT_EQ(lo, 0.0f);
        } else {
            // d/dm P(X >= x | m) = n dbinom(x - 1, n - 1, m)
            const double slope = n * dbinom(x - 1, n - 1, want_lo);
            EXPECT_NEAR(lo, want_lo, tail_err / slope + 2 * U * want_lo) << x << "/" << n << " a=" << a;
        }
        if (x == n) {
            EXPECT_EQ(hi, 1.0f);
        } else {
            // -d/dm P(X <= x | m) = n dbinom(x, n - 1, m)
            const double slope = n * dbinom(x, n - 1, want_hi);
            EXPECT_NEAR(hi, want_hi, tail_err / slope + 2 * U * want_hi) << x << "/" << n << " a=" << a;
        }
    }
}

TEST_F(Reference, FisherTwoSided) {
    const auto cases = of("fisher");
    ASSERT_EQ(cases.size(), 13u);
    for (const Ref* r : cases) {
        const long a = static_cast<long>(r->v[0]), b = static_cast<long>(r->v[1]);
        const long c = static_cast<long>(r->v[2]), d = static_cast<long>(r->v[3]);
        const int n = static_cast<int>(a + b + c + d);
        const double want = r->v[4];
        const double tol = want * (9 * table_error(n) + 4 * log_fact[n] * U + (n + 1) * U);
        EXPECT_NEAR(fisher_exact_2x2(a, b, c, d), want, tol) << a << " " << b << " " << c << " " << d;
    }
    // The table's rounding makes the 501 probabilities of this N = 1000
    // margin add up to 1.0025; taken as a share of their sum, the p lies
    // within 1e-4 of fisher.test (the summed tail alone was 1.4e-3 high).
    EXPECT_NEAR(fisher_exact_2x2(250, 250, 240, 260), of("fisher").back()->v[4], 1e-4);
}

TEST_F(Reference, ContinuityCorrectedChiSquare) {
    const auto cases = of("chisq");
    ASSERT_EQ(cases.size(), 12u);
    for (const Ref* r : cases) {
        const long a = static_cast<long>(r->v[0]), b = static_cast<long>(r->v[1]);
        const long c = static_cast<long>(r->v[2]), d = static_cast<long>(r->v[3]);
        EXPECT_NEAR(chi2_2x2(a, b, c, d), r->v[4], 2 * U * r->v[4]) << a << " " << b << " " << c << " " << d;
    }
}

TEST_F(Reference, McNemar) {
    const auto cases = of("mcnemar");
    ASSERT_EQ(cases.size(), 12u);
    for (const Ref* r : cases) {
        const long b = static_cast<long>(r->v[0]), c = static_cast<long>(r->v[1]);
        EXPECT_NEAR(mcnemar_chi2(b, c), r->v[2], 2 * U * r->v[2]) << b << " : " << c;
    }
}

TEST_F(Reference, Kappa) {
    const auto cases = of("kappa");
    ASSERT_EQ(cases.size(), 12u);
    for (const Ref* r : cases) {
        const long a = static_cast<long>(r->v[0]), b = static_cast<long>(r->v[1]);
        const long c = static_cast<long>(r->v[2]), d = static_cast<long>(r->v[3]);
        const Kappa2x2 k = kappa_2x2(a, b, c, d);
        ASSERT_TRUE(k.defined);
        // Po and Pe are single: kappa = (Po - Pe) / (1 - Pe) is off by their
        // rounding over 1 - Pe; z by that over SE0, plus its own rounding.
        const double n = static_cast<double>(a + b + c + d);
        const double pe =
            (static_cast<double>(a + b) * (a + c) + static_cast<double>(c + d) * (b + d)) / (n * n);
        const double k_tol = 4 * U / (1 - pe);
        const double se0 = std::sqrt(pe / ((1 - pe) * n));
        EXPECT_NEAR(k.kappa, r->v[4], k_tol) << a << " " << b << " " << c << " " << d;
        EXPECT_NEAR(k.z, r->v[5], k_tol / se0 + 2 * U * r->v[5]) << a << " " << b << " " << c << " " << d;
    }
}

TEST_F(Reference, ChiSquareTail) {
    // The series stops at a term of 1e-9; R's pchisq is exact to double
    // precision.
    const auto cases = of("chi2tail");
    ASSERT_EQ(cases.size(), 12u);
    for (const Ref* r : cases)
        EXPECT_NEAR(chi2_tail(static_cast<float>(r->v[0]), static_cast<int>(r->v[1])), r->v[2], 1e-9)
            << r->v[0] << " df " << r->v[1];
}

}  // namespace
