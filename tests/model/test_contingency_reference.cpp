// The contingency-table cores against R (tests/fixtures/contingency_reference.R,
// its output stored in contingency_reference.txt, so that no R is needed
// here). Which R function or written-out formula gave each value is said
// in the script's head and at each test.
//
// Tolerances follow the sources of error of each side:
// - expected counts stored in single precision (off by u E, u = 2^-24):
//   u (2 |D| + D^2 / E) per cell in the sum of D^2 / E, D = |O - E| + h;
// - a single-precision sum of m terms: m u of the sum; a double one: m eps;
// - the Mantel-Haenszel accumulators: each term stored single (u) and each
//   addition rounded (u of the partial sum): (k + 1) u of the sum over k
//   strata, carried through the formulas to first order;
// - R's double-precision values: a few eps, except where the script gives a
//   bound of its own (uniroot's accuracy in Breslow-Day);
// - upper tails of chi-square, Boost.Math's gamma_q against R's pchisq: two
//   double-precision implementations by different methods, each good to the
//   order of 1e-14 relative: 256 eps relative (5.7e-14).
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "count_tables.h"
#include "reference_rows.h"
#include "stats/stats.h"

namespace {

constexpr double U = 1.0 / (1 << 24);  // unit roundoff of single precision
constexpr double EPS = DBL_EPSILON;
constexpr double TAIL_REL = 256 * EPS;

constexpr char REFERENCE_FILE[] = "contingency_reference.txt";

using Matrix = std::vector<std::vector<double>>;
using count_tables::cross;
using count_tables::expected_rounding;
using count_tables::rxk;

// An r x c table given row by row from position at of v.
Matrix table_at(const std::vector<double>& v, size_t at, int r, int c) {
    Matrix m(r, std::vector<double>(c));
    for (int i = 0; i < r; i++)
        for (int j = 0; j < c; j++) m[i][j] = v[at + i * c + j];
    return m;
}

std::vector<MhCounts> strata_at(const std::vector<double>& v, size_t at, int k) {
    std::vector<MhCounts> s(k);
    for (int i = 0; i < k; i++)
        s[i] = {static_cast<float>(v[at + 4 * i]), static_cast<float>(v[at + 4 * i + 1]),
                static_cast<float>(v[at + 4 * i + 2]), static_cast<float>(v[at + 4 * i + 3])};
    return s;
}

using ContingencyReference = ReferenceRows<REFERENCE_FILE>;

// Density of chi-square with df degrees of freedom at x > 0 (at x = 0 for
// df = 2).
double chi2_density(double x, int df) {
    const double k = df / 2.0;
    const double power = k == 1.0 ? 0.0 : (k - 1) * std::log(x);
    return std::exp(power - x / 2 - k * std::log(2.0) - std::lgamma(k));
}

// chisq.test(correct = FALSE), tables beyond 2 x 2 up to 15 x 10: the cross
// table's sum is single, the r x k one double.
TEST_F(ContingencyReference, PearsonChiSquare) {
    const auto cases = of("pearson");
    ASSERT_EQ(cases.size(), 10u);
    for (const Ref* ref : cases) {
        const int r = static_cast<int>(ref->v[0]), c = static_cast<int>(ref->v[1]);
        const Matrix m = table_at(ref->v, 2, r, c);
        const double want = ref->v[2 + r * c];
        const double e_err = expected_rounding(m, 0.0);

        const CrossTableResult x = cross_table_test(cross(m));
        ASSERT_EQ(x.test, CROSS_TESTED) << r << "x" << c;
        EXPECT_FALSE(x.corrected);
        EXPECT_EQ(x.df, (r - 1) * (c - 1));
        EXPECT_NEAR(x.x2, want, e_err + r * c * U * want) << r << "x" << c;

        if (r > RXK_MAX || c > RXK_MAX) continue;
        const RxkResult k = rxk_chi_square(rxk(m));
        ASSERT_EQ(k.stop, RXK_TESTED) << r << "x" << c;
        EXPECT_NEAR(k.x2, want, e_err + r * c * EPS * want) << r << "x" << c;
    }
}

// chisq.test(correct = TRUE) of 2 x 2 tables whose |O - E| are all at least
// 0.5, where R's clipped correction is the program's unclipped one.
TEST_F(ContingencyReference, YatesCorrectedTwoByTwo) {
    const auto cases = of("yates");
    ASSERT_EQ(cases.size(), 8u);
    for (const Ref* ref : cases) {
        const Matrix m = table_at(ref->v, 0, 2, 2);
        const double want = ref->v[4];
        const double e_err = expected_rounding(m, -0.5);
        const CrossTableResult x = cross_table_test(cross(m));
        ASSERT_EQ(x.test, CROSS_TESTED);
        EXPECT_TRUE(x.corrected);
        EXPECT_NEAR(x.x2, want, e_err + 4 * U * want) << m[0][0] << " " << m[0][1];
        const RxkResult k = rxk_chi_square(rxk(m));
        ASSERT_EQ(k.stop, RXK_TESTED);
        EXPECT_NEAR(k.x2, want, e_err + 4 * EPS * want) << m[0][0] << " " << m[0][1];
    }
}

// Kimball's short-cut components against the squared coordinates of the
// Pearson residuals in a margin-weighted orthonormal basis from R's qr():
// an independent re-implementation of the same decomposition. R's side is
// backward stable with errors of order K^2 eps |P|^2 (K <= 7, |P|^2 = X2)
// for the basis and for each of the two products; the program's side is
// exact integer arithmetic in double with a few roundings.
TEST_F(ContingencyReference, KimballPartition) {
    const auto cases = of("kimball");
    ASSERT_EQ(cases.size(), 9u);
    for (const Ref* ref : cases) {
        const int r = static_cast<int>(ref->v[0]), c = static_cast<int>(ref->v[1]);
        const Matrix m = table_at(ref->v, 2, r, c);
        const RxkResult k = rxk_chi_square(rxk(m));
        ASSERT_EQ(k.stop, RXK_TESTED) << r << "x" << c;
        ASSERT_EQ(k.components, (r - 1) * (c - 1));
        ASSERT_EQ(ref->v.size(), static_cast<size_t>(2 + r * c + k.components));
        double x2 = 0;
        for (int v = 0; v < k.components; v++) x2 += ref->v[2 + r * c + v];
        const int K = std::max(r, c);
        const double tol = 3 * K * K * EPS * x2;
        for (int v = 0; v < k.components; v++)
            EXPECT_NEAR(k.component[v].x2, ref->v[2 + r * c + v], tol) << r << "x" << c << " v" << v + 1;
    }
}

// wilcox.test(exact = FALSE, correct = FALSE) on the column numbers of the
// expanded two rows: the same rank sum (from W) and |z| (from its p value
// by qnorm). prop.trend.test is Cochran-Armitage's test of proportions,
// another statistic, and not used. R's z carries the rounding of its own
// arithmetic and of pnorm / qnorm, each a few eps relative, through a Mills
// ratio below 1.26: 16 eps max(z, 1) covers both sides.
TEST_F(ContingencyReference, RanksumTrend) {
    const auto cases = of("trend");
    ASSERT_EQ(cases.size(), 8u);
    for (const Ref* ref : cases) {
        const int c = static_cast<int>(ref->v[0]);
        const Matrix m = table_at(ref->v, 1, 2, c);
        const RanksumTrend t = ranksum_trend(rxk(m));
        ASSERT_TRUE(t.shown);
        ASSERT_FALSE(t.se_zero);
        EXPECT_EQ(t.row, static_cast<int>(ref->v[1 + 2 * c]));
        EXPECT_EQ(t.n1, static_cast<long>(ref->v[2 + 2 * c]));
        EXPECT_EQ(t.rs, ref->v[3 + 2 * c]);  // sums of half-integers: exact
        const double z = ref->v[4 + 2 * c];
        EXPECT_NEAR(t.t, z, 16 * EPS * std::max(z, 1.0)) << "c=" << c;
    }
}

// mantelhaen.test with correct = TRUE and FALSE, and its estimate, where
// |sum a - sum E| >= 0.5 (R's correction is the program's there). The
// uncorrected statistic is formed here from the program's accumulators.
TEST_F(ContingencyReference, MantelHaenszel) {
    const auto cases = of("mh");
    ASSERT_EQ(cases.size(), 9u);
    for (const Ref* ref : cases) {
        const int k = static_cast<int>(ref->v[0]);
        const std::vector<MhCounts> s = strata_at(ref->v, 1, k);
        std::vector<MhStratum> out(k);
        const MhResult r = mantel_haenszel(s.data(), k, out.data());
        ASSERT_FALSE(r.count_error);
        ASSERT_TRUE(r.x2_defined && r.or_defined);
        const double want_c = ref->v[1 + 4 * k], want_u = ref->v[2 + 4 * k], want_or = ref->v[3 + 4 * k];

        const double acc = (k + 1) * U;  // relative error of each accumulator
        const double sv = r.sum_v, delta = r.sum_o - static_cast<double>(r.sum_e);
        const double dev_c = std::fabs(delta) - 0.5;
        EXPECT_NEAR(r.x2, want_c, 2 * std::fabs(dev_c) / sv * acc * r.sum_e + want_c * (acc + U)) << k;
        EXPECT_NEAR(delta * delta / sv, want_u, 2 * std::fabs(delta) / sv * acc * r.sum_e + want_u * acc)
            << k;
        EXPECT_NEAR(r.or_mh, want_or, want_or * (2 * acc + U)) << k;
    }
}

// Within 0.5 of sum E the correction takes the whole distance: X2 is the
// written-out max(0, |sum a - sum E| - 0.5)^2 / sum V = 0, where R's
// mantelhaen.test(correct = TRUE) leaves the correction out and gives the
// uncorrected statistic (0 only for the identical strata).
TEST_F(ContingencyReference, MantelHaenszelCorrectionTakesAtMostTheDistance) {
    const auto cases = of("mhclip");
    ASSERT_EQ(cases.size(), 2u);
    for (const Ref* ref : cases) {
        const int k = static_cast<int>(ref->v[0]);
        const std::vector<MhCounts> s = strata_at(ref->v, 1, k);
        std::vector<MhStratum> out(k);
        const MhResult r = mantel_haenszel(s.data(), k, out.data());
        ASSERT_TRUE(r.x2_defined);
        ASSERT_LT(std::fabs(r.sum_o - r.sum_e), 0.5f) << k;
        EXPECT_EQ(r.x2, ref->v[1 + 4 * k]) << k;
        EXPECT_EQ(r.p, 1.0) << k;
        EXPECT_FALSE(r.test_limits) << k;  // 1.96 / sqrt(0)
    }
}

// The pooled Woolf interval and the test-based limits, written out in R
// from mantelhaen.test's estimate and corrected statistic, the smaller of
// the two test-based limits first.
TEST_F(ContingencyReference, MantelHaenszelLimits) {
    const auto cases = of("mhlimits");
    ASSERT_EQ(cases.size(), 9u);
    for (const Ref* ref : cases) {
        const int k = static_cast<int>(ref->v[0]);
        const std::vector<MhCounts> s = strata_at(ref->v, 1, k);
        std::vector<MhStratum> out(k);
        const MhResult r = mantel_haenszel(s.data(), k, out.data());
        ASSERT_TRUE(r.pooled_limits && r.test_limits);
        const double acc = (k + 1) * U;
        const double or_rel = 2 * acc + U;  // ORmh
        // 1.96 / sqrt(sum 1/W): each W single, the sum single.
        const double h = 1.96 / std::sqrt(static_cast<double>(r.sum_inv_w));
        const double woolf_rel = or_rel + h * (acc + U) / 2;
        EXPECT_NEAR(r.pooled_lower, ref->v[1 + 4 * k], ref->v[1 + 4 * k] * woolf_rel) << k;
        EXPECT_NEAR(r.pooled_upper, ref->v[2 + 4 * k], ref->v[2 + 4 * k] * woolf_rel) << k;
        // ln L = (1 -+ 1.96 / chi) ln ORmh, chi = sqrt(X2); X2 = D^2 / sum V
        // is off by 2 acc sum E / |D| + acc + u relative, |D| = sqrt(X2 sum V).
        // The lower limit takes the minus sign when ORmh > 1, the plus sign
        // when ORmh < 1.
        const double chi = std::sqrt(static_cast<double>(r.x2));
        const double x2_rel = 2 * acc * r.sum_e / std::sqrt(static_cast<double>(r.x2) * r.sum_v) + acc + U;
        const double lor = std::fabs(std::log(static_cast<double>(r.or_mh)));
        EXPECT_LT(r.test_lower, r.test_upper) << k;
        for (int i = 0; i < 2; i++) {
            const double sign = (i == 0) == (r.or_mh > 1.0f) ? -1 : 1;
            const double got = i == 0 ? r.test_lower : r.test_upper;
            const double want = ref->v[3 + 4 * k + i];
            const double rel = std::fabs(1 + sign * 1.96 / chi) * or_rel + lor * 1.96 / chi * x2_rel / 2;
            EXPECT_NEAR(got, want, want * rel) << k << " limit " << i;
        }
    }
}

// The Robins-Breslow-Greenland limits of mantelhaen.test, its normal
// quantile set to 1.96 through conf.level. Both sides form the same sums in
// double over k strata, a few roundings a term: est = sum R / sum S is off
// by 2 k eps relative on each side, and the variance's sums by k eps, which
// moves ln L by 1.96 sd k eps / 2 = h k eps / 2 (h = 1.96 sd, half the
// width of ln [lo, hi]).
TEST_F(ContingencyReference, RobinsBreslowGreenlandLimits) {
    const auto cases = of("rbg");
    ASSERT_EQ(cases.size(), 11u);
    for (const Ref* ref : cases) {
        const int k = static_cast<int>(ref->v[0]);
        const std::vector<MhCounts> s = strata_at(ref->v, 1, k);
        std::vector<MhStratum> out(k);
        const MhResult r = mantel_haenszel(s.data(), k, out.data());
        ASSERT_TRUE(r.rbg_limits) << k;
        const double lo = ref->v[1 + 4 * k], hi = ref->v[2 + 4 * k];
        const double h = std::log(hi / lo) / 2;
        const double rel = 2 * (2 * k + h * k / 2 + 4) * EPS;
        EXPECT_NEAR(r.rbg_lower, lo, lo * rel) << k;
        EXPECT_NEAR(r.rbg_upper, hi, hi * rel) << k;
    }
}

// Per-stratum odds ratio and Woolf limits, written out in R with 1.96: OR
// and W are stored single.
TEST_F(ContingencyReference, StratumOddsRatios) {
    const auto cases = of("stratum");
    ASSERT_GE(cases.size(), 30u);
    for (const Ref* ref : cases) {
        const MhCounts s = {static_cast<float>(ref->v[0]), static_cast<float>(ref->v[1]),
                            static_cast<float>(ref->v[2]), static_cast<float>(ref->v[3])};
        const MhStratum m = mh_stratum(s);
        ASSERT_TRUE(m.or_shown && m.limits_shown);
        EXPECT_NEAR(m.odds_ratio, ref->v[4], ref->v[4] * U);
        const double rel = U + 1.96 * std::sqrt(static_cast<double>(m.w)) * U / 2 + 4 * EPS;
        EXPECT_NEAR(m.lower, ref->v[5], ref->v[5] * rel);
        EXPECT_NEAR(m.upper, ref->v[6], ref->v[6] * rel);
    }
}

// Breslow-Day and Tarone's statistic, written out in R from Breslow and Day
// (1980) and Tarone (1985) with each expected count found by uniroot; the
// program's closed-form root is given R's double-precision estimate. The
// script bounds the error that uniroot's accuracy leaves (errBD, errX2);
// the program's root, good to a few eps of A, is within the same bound, so
// twice it, plus the roundings of k terms and their sums. p against
// pchisq(X2, k - 1, lower.tail = FALSE), up to 749 df: that error in X2
// times the density, plus the tails' own error.
TEST_F(ContingencyReference, BreslowDayTarone) {
    const auto cases = of("bd");
    ASSERT_EQ(cases.size(), 13u);
    for (const Ref* ref : cases) {
        const int k = static_cast<int>(ref->v[0]);
        const std::vector<MhCounts> s = strata_at(ref->v, 1, k);
        const double psi = ref->v[1 + 4 * k], bd = ref->v[2 + 4 * k], x2 = ref->v[3 + 4 * k];
        const double err_bd = ref->v[4 + 4 * k], err_x2 = ref->v[5 + 4 * k];
        const BreslowDay b = breslow_day_tarone(s.data(), k, psi);
        ASSERT_TRUE(b.defined);
        EXPECT_EQ(b.strata, k);
        EXPECT_EQ(b.df, k - 1);
        const double round = 16 * k * EPS * (bd + (bd - x2));
        EXPECT_NEAR(b.bd, bd, 2 * err_bd + round) << k;
        EXPECT_NEAR(b.x2, x2, 2 * err_x2 + round) << k;
        const double p = ref->v[6 + 4 * k];
        EXPECT_NEAR(b.p, p, chi2_density(x2, k - 1) * (2 * err_x2 + round) + TAIL_REL * p) << k;
    }
}

// chi2_tail_accurate against pchisq(x, df, lower.tail = FALSE): below 1,
// from 250 on and past 250 df, where chi2_tail answers 1, 0 or what its
// series gives. Then what has no distribution or lies at its ends.
TEST_F(ContingencyReference, ChiSquareTailAtAnyDf) {
    const auto cases = of("pchisq");
    ASSERT_EQ(cases.size(), 15u);
    for (const Ref* ref : cases) {
        const double x = ref->v[0], p = ref->v[2];
        const int df = static_cast<int>(ref->v[1]);
        EXPECT_NEAR(chi2_tail_accurate(x, df), p, TAIL_REL * p) << x << " on " << df;
    }
    EXPECT_EQ(chi2_tail_accurate(0.0, 1), 1.0);
    EXPECT_EQ(chi2_tail_accurate(-1e-12, 3), 1.0);  // a rounding below 0 of a statistic that is >= 0
    EXPECT_EQ(chi2_tail_accurate(INFINITY, 5), 0.0);
    EXPECT_TRUE(std::isnan(chi2_tail_accurate(NAN, 5)));
    EXPECT_TRUE(std::isnan(chi2_tail_accurate(3.0, 0)));
}

}  // namespace
