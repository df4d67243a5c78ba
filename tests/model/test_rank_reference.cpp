// The rank tests against R (tests/fixtures/rank_tests_reference.R, its output
// stored in rank_tests_reference.txt, so that no R is needed here).
//
// The data are multiples of 1/16, exact in single precision, and so are
// their differences, Walsh averages and medians: those are compared exactly.
// The statistics are compared within tolerances derived from the program's
// own arithmetic:
// - a sum stored in single precision after each of k terms is off by at most
//   k u of the sum (u = 2^-24, the unit roundoff of single precision);
// - a value stored in single precision: u of it;
// - a one-pass sum of n double terms: (n - 1) ud of the sum of their sizes
//   (N. J. Higham, Accuracy and Stability of Numerical Algorithms, 2002,
//   sect. 4.2; ud = 2^-53), on R's side as well as ours;
// - integers up to 2^24 (rank sums, tie sums of these data) are exact.
// p values come from the program's own approximations (chi2_tail, t_tail),
// so they are compared with those functions applied to R's statistic; the
// difference is the statistic's tolerance times the slope of the tail (at
// most 1/2 for the chi-square tails with df >= 2, at most 2 phi(0) < 1 for
// the normal tail of t_tail) plus the single-precision storage of p.
//
// Where the rule differs from R's (the limits of the medians of differences,
// Fisher's limits with the constants 1.96 and 2.576), the script computes the
// rule independently: all differences or averages sorted in double
// precision, table positions from R's exact signed-rank distribution
// (psignrank), tanh(atanh(r) -+ z / sqrt(n - 3)).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "reference_rows.h"
#include "stats/stats.h"

namespace {

constexpr double U = 0x1p-24;   // single precision
constexpr double UD = 0x1p-53;  // double precision

constexpr char REFERENCE_FILE[] = "rank_tests_reference.txt";

// Sum of t^3 - t over the runs of equal values, counted with a map.
double tie_sum(const std::vector<float>& x) {
    std::map<float, double> count;
    for (float v : x) count[v] += 1;
    double t = 0;
    for (const auto& [v, c] : count) t += c * c * c - c;
    return t;
}

using RankReference = ReferenceRows<REFERENCE_FILE>;

TEST_F(RankReference, KruskalWallisAgainstKruskalTest) {
    // kruskal.test's statistic is the tie-corrected KWt.
    const auto cases = of("kruskal");
    ASSERT_EQ(cases.size(), 5u);
    for (const Ref* c : cases) {
        const int k = static_cast<int>(c->v[0]);
        std::vector<std::vector<float>> groups;
        std::vector<float> pooled;
        size_t at = 1 + static_cast<size_t>(k);
        for (int g = 0; g < k; g++) {
            const size_t n = static_cast<size_t>(c->v[1 + g]);
            groups.push_back(floats(c->v, at, n));
            pooled.insert(pooled.end(), groups.back().begin(), groups.back().end());
            at += n;
        }
        const float* gp[N_SAMPLE_GROUPS_MAX];
        int gn[N_SAMPLE_GROUPS_MAX];
        for (int g = 0; g < k; g++) {
            gp[g] = groups[g].data();
            gn[g] = static_cast<int>(groups[g].size());
        }
        const NSampleRanks r = n_sample_ranks(gp, gn, k);
        const double T = tie_sum(pooled);
        ASSERT_LT(T, 0x1p24);
        EXPECT_EQ(r.tie_sum, T);
        const KruskalWallis kw = kruskal_wallis(r);
        ASSERT_TRUE(kw.defined);

        // S stored k times; KW = 12 S / N / (N + 1) - 3 (N + 1) cancels
        // against 3 (N + 1), then KW and KWt are stored.
        const int N = r.n_total;
        const double C = 1 - T / (std::pow(N, 3.0) - N);
        const double want = c->out[0], KW = want * C;
        const double tol = (k * U * (KW + 3 * (N + 1)) + 2 * U * KW) / C + 2 * U * want + 1e-12;
        EXPECT_NEAR(kw.kwt, want, tol) << "k=" << k << " N=" << N;
        EXPECT_NEAR(kw.p, chi2_tail(static_cast<float>(want), k - 1), 0.5 * tol + 2 * U) << "k=" << k;
    }
}

TEST_F(RankReference, MannWhitneyAgainstWilcoxTest) {
    // wilcox.test(exact = FALSE, correct = TRUE): W = R_1 - n_1 (n_1 + 1) / 2,
    // and |z| = qnorm(p / 2) is (|R_1 - E| - 0.5) / V with the same tie
    // correction of V.
    const auto cases = of("mannwhitney");
    ASSERT_EQ(cases.size(), 5u);
    for (const Ref* c : cases) {
        const size_t n1 = static_cast<size_t>(c->v[0]), n2 = static_cast<size_t>(c->v[1]);
        const std::vector<float> x = floats(c->v, 2, n1), y = floats(c->v, 2 + n1, n2);
        const float* gp[2] = {x.data(), y.data()};
        const int gn[2] = {static_cast<int>(n1), static_cast<int>(n2)};
        const NSampleRanks r = n_sample_ranks(gp, gn, 2);
        std::vector<float> pooled = x;
        pooled.insert(pooled.end(), y.begin(), y.end());
        ASSERT_LT(tie_sum(pooled), 0x1p24);
        EXPECT_EQ(r.rank_sum[0] - n1 * (n1 + 1) / 2.0, c->out[0]) << n1 << "/" << n2;
        const MannWhitney mw = mann_whitney(r);
        ASSERT_TRUE(mw.defined);
        // V and z stored in single precision; the rest exact or in double.
        const double want = c->out[1], tol = 3 * U * want + 1e-12;
        EXPECT_NEAR(std::fabs(mw.z), want, tol) << n1 << "/" << n2;
        EXPECT_NEAR(mw.p, t_tail(static_cast<float>(want), static_cast<int>(n1 + n2) - 2), tol + 2 * U);
    }
}

TEST_F(RankReference, MedianOfDifferencesAgainstWilcoxTestAndAllSortedDifferences) {
    // Without ties R's estimate is the median of all differences.
    const auto hl = of("hl2");
    ASSERT_EQ(hl.size(), 4u);
    for (const Ref* c : hl) {
        const size_t n1 = static_cast<size_t>(c->v[0]), n2 = static_cast<size_t>(c->v[1]);
        const std::vector<float> x = floats(c->v, 2, n1), y = floats(c->v, 2 + n1, n2);
        const MedianDifference r =
            median_of_differences(x.data(), static_cast<int>(n1), y.data(), static_cast<int>(n2));
        EXPECT_EQ(r.median, c->out[0]) << n1 << "/" << n2;
    }
    // With ties and at any size: the limits by the rule, from every
    // difference sorted in R.
    const auto d2 = of("diff2");
    ASSERT_EQ(d2.size(), 5u);
    for (const Ref* c : d2) {
        const size_t n1 = static_cast<size_t>(c->v[0]), n2 = static_cast<size_t>(c->v[1]);
        const std::vector<float> x = floats(c->v, 2, n1), y = floats(c->v, 2 + n1, n2);
        const MedianDifference r =
            median_of_differences(x.data(), static_cast<int>(n1), y.data(), static_cast<int>(n2));
        EXPECT_EQ(r.median, c->out[0]) << n1 << "/" << n2;
        for (int l = 0; l < 3; l++) {
            EXPECT_EQ(r.position[l], c->out[1 + 3 * l]) << n1 << "/" << n2 << " level " << l;
            if (r.shown[l]) {
                EXPECT_EQ(r.lower[l], c->out[2 + 3 * l]) << n1 << "/" << n2 << " level " << l;
                EXPECT_EQ(r.upper[l], c->out[3 + 3 * l]) << n1 << "/" << n2 << " level " << l;
            }
        }
    }
}

TEST_F(RankReference, SignedRankAgainstWilcoxTest) {
    // V = R+ (zero differences dropped, mid-ranks for tied |d|). Above 50
    // differences without ties in |d|, R's z with correct = FALSE is the
    // program's uncorrected z.
    const auto cases = of("signed");
    ASSERT_EQ(cases.size(), 7u);
    int with_z = 0;
    for (const Ref* c : cases) {
        const size_t n = static_cast<size_t>(c->v[0]);
        const std::vector<float> x1 = floats(c->v, 1, n), x2 = floats(c->v, 1 + n, n);
        const SignedRank s = signed_rank_test(x1.data(), x2.data(), static_cast<int>(n));
        EXPECT_EQ(s.r_plus, c->out[0]) << "N=" << n;
        if (!std::isnan(c->out[1])) {
            ASSERT_FALSE(s.by_table);
            const double want = c->out[1], tol = 2 * U * want + 1e-12;  // z stored, plus a double root
            EXPECT_NEAR(s.z, want, tol) << "N=" << n;
            EXPECT_NEAR(s.p, t_tail(static_cast<float>(want), s.n - 1), tol + 2 * U) << "N=" << n;
            with_z++;
        }
    }
    EXPECT_EQ(with_z, 3);
}

TEST_F(RankReference, MedianOfWalshAveragesAgainstWilcoxTestAndAllSortedAverages) {
    const auto hl = of("hl1");
    ASSERT_EQ(hl.size(), 4u);
    for (const Ref* c : hl) {
        const size_t n = static_cast<size_t>(c->v[0]);
        const std::vector<float> x1 = floats(c->v, 1, n), x2 = floats(c->v, 1 + n, n);
        EXPECT_EQ(median_of_walsh_averages(x1.data(), x2.data(), static_cast<int>(n)).median, c->out[0])
            << "N=" << n;
    }
    // The table positions (N <= 50) come from psignrank in the script.
    const auto w = of("walsh");
    ASSERT_EQ(w.size(), 8u);
    for (const Ref* c : w) {
        const size_t n = static_cast<size_t>(c->v[0]);
        const std::vector<float> x1 = floats(c->v, 1, n), x2 = floats(c->v, 1 + n, n);
        const MedianDifference r = median_of_walsh_averages(x1.data(), x2.data(), static_cast<int>(n));
        EXPECT_EQ(r.median, c->out[0]) << "N=" << n;
        for (int l = 0; l < 3; l++) {
            EXPECT_EQ(r.position[l], c->out[1 + 3 * l]) << "N=" << n << " level " << l;
            if (r.shown[l]) {
                EXPECT_EQ(r.lower[l], c->out[2 + 3 * l]) << "N=" << n << " level " << l;
                EXPECT_EQ(r.upper[l], c->out[3 + 3 * l]) << "N=" << n << " level " << l;
            }
        }
    }
}

TEST_F(RankReference, FriedmanAndKendallAgainstFriedmanTest) {
    // friedman.test's statistic is the tie-corrected (X2R)t; Kendall's W is
    // X2 / (N (m - 1)).
    const auto cases = of("friedman");
    ASSERT_EQ(cases.size(), 5u);
    for (const Ref* c : cases) {
        const int N = static_cast<int>(c->v[0]), m = static_cast<int>(c->v[1]);
        const std::vector<float> x = floats(c->v, 2, static_cast<size_t>(N) * m);
        const OneSampleRanks r = one_sample_ranks(x.data(), N, m);
        const Friedman f = friedman_test(r);
        ASSERT_TRUE(f.defined);
        // S stored m times and cancelled against 3 (m + 1) N in X2R; X2R and
        // (X2R)t stored. T is an integer below 2^24, exact.
        const double m3m = std::pow(m, 3.0) - m;
        const double C = 1 - r.tie_sum / N / m3m;
        const double want = c->out[0], X2R = want * C;
        const double tol = (m * U * (X2R + 3.0 * (m + 1) * N) + 2 * U * X2R) / C + 2 * U * want + 1e-12;
        EXPECT_NEAR(f.x2rt, want, tol) << N << " x " << m;
        EXPECT_NEAR(f.p, chi2_tail(static_cast<float>(want), m - 1), 0.5 * tol + 2 * U) << N << " x " << m;
        // W from the same S: 12 times its error over the denominator.
        const double denominator = std::pow(N, 2.0) * m * (m * m - 1) - N * static_cast<double>(r.tie_sum);
        EXPECT_NEAR(f.w, c->out[1], 12 * m * U * r.s / denominator + 1e-12) << N << " x " << m;
    }
}

TEST_F(RankReference, SpearmanAgainstCorTest) {
    // cor.test's rho is Pearson's r of the mid-ranks: the mended rs_t. Ours
    // is exact but for the double roundings of (n^3 - n)^2 and its two
    // neighbours (3 ud (n^3 - n)^2 of the product D = (n^3 - n - T_x)
    // (n^3 - n - T_y)) under the root; R's sums of n terms add n ud.
    const auto cases = of("spearman");
    ASSERT_EQ(cases.size(), 7u);
    for (const Ref* c : cases) {
        const size_t n = static_cast<size_t>(c->v[0]);
        const std::vector<float> x = floats(c->v, 1, n), y = floats(c->v, 1 + n, n);
        const Spearman s = spearman_correlation(x.data(), y.data(), static_cast<int>(n));
        ASSERT_TRUE(s.rs_t_defined);
        const double n3n = std::pow(static_cast<double>(n), 3) - n;
        const double D = (n3n - s.tie_x) * (n3n - s.tie_y);
        const double tol = (1.5 * 3 * n3n * n3n / D + 4 * n + 4) * UD;
        EXPECT_NEAR(s.rs_t, c->out[0], tol) << "n=" << n;
        if (n > 10) {
            // t from R's rho through the program's t_tail.
            const double rho = c->out[0];
            const double t = std::fabs(rho) * std::sqrt((n - 2.0) / (1 - rho * rho));
            const double tol_t = tol * std::sqrt(n - 2.0) / std::pow(1 - rho * rho, 1.5);
            ASSERT_TRUE(s.t_shown);
            EXPECT_NEAR(s.t, t, tol_t + 4 * UD * t) << "n=" << n;
            EXPECT_NEAR(s.p1, t_tail(static_cast<float>(t), static_cast<int>(n) - 2), tol_t + U * t + 2 * U);
        }
    }
}

TEST_F(RankReference, PearsonAndTheLineAgainstCorTestAndLm) {
    const auto cases = of("pearson");
    ASSERT_EQ(cases.size(), 6u);
    for (const Ref* c : cases) {
        const size_t n = static_cast<size_t>(c->v[0]);
        const std::vector<float> x = floats(c->v, 1, n), y = floats(c->v, 1 + n, n);
        const LinearRegression lr = linear_regression(pair_sums(x.data(), y.data(), static_cast<int>(n)));
        ASSERT_TRUE(lr.line_shown);
        ASSERT_TRUE(lr.limits_defined);

        // Error bounds of the one-pass sums: (n + 2) ud of the sizes summed
        // for each of the two terms of Sxx, Syy and Sxy (sum x^2 and
        // (sum x)^2 / n are both at most sum x^2), the same again for R's
        // side; Sxx, Syy and Sxy themselves by a centred two-pass sum here.
        double mx = 0, my = 0, sxx2 = 0, syy2 = 0, abs_x2 = 0, abs_y2 = 0, abs_xy = 0;
        for (size_t i = 0; i < n; i++) {
            mx += x[i] / static_cast<double>(n);
            my += y[i] / static_cast<double>(n);
            abs_x2 += static_cast<double>(x[i]) * x[i];
            abs_y2 += static_cast<double>(y[i]) * y[i];
            abs_xy += std::fabs(static_cast<double>(x[i]) * y[i]);
        }
        double sxy2 = 0;
        for (size_t i = 0; i < n; i++) {
            sxx2 += (x[i] - mx) * (x[i] - mx);
            syy2 += (y[i] - my) * (y[i] - my);
            sxy2 += (x[i] - mx) * (y[i] - my);
        }
        const double e = 2 * (n + 2) * UD;  // ours and R's
        const double exx = e * 2 * abs_x2, eyy = e * 2 * abs_y2, exy = e * 2 * abs_xy;
        const double r = c->out[0];
        const double tol_r = std::fabs(r) * (exx / sxx2 + eyy / syy2) / 2 + exy / std::sqrt(sxx2 * syy2);
        EXPECT_NEAR(lr.r, r, tol_r) << "n=" << n;
        const double tol_t = tol_r * std::sqrt(n - 2.0) / std::pow(1 - r * r, 1.5) + 4 * UD * c->out[1];
        EXPECT_NEAR(lr.t, c->out[1], tol_t) << "n=" << n;
        EXPECT_NEAR(lr.p, t_tail(static_cast<float>(c->out[1]), static_cast<int>(n) - 2),
                    tol_t + U * c->out[1]);
        const double b = c->out[3];
        const double tol_b = std::fabs(b) * (exy / std::fabs(sxy2) + exx / sxx2);
        EXPECT_NEAR(lr.b, b, tol_b) << "n=" << n;
        EXPECT_NEAR(lr.a, c->out[2],
                    std::fabs(mx) * tol_b + 4 * UD * (std::fabs(my) + std::fabs(b * mx)) + e * std::fabs(my))
            << "n=" << n;
        // Fisher's limits: z_lo and z_hi stored in single precision; zr moves
        // by dr / (1 - r^2); tanh has slope at most 1.
        const double tol_z = tol_r / (1 - r * r) + 8 * UD;
        EXPECT_NEAR(lr.r_lo[0], c->out[4], U * std::fabs(lr.z_lo[0]) + tol_z) << "n=" << n;
        EXPECT_NEAR(lr.r_hi[0], c->out[5], U * std::fabs(lr.z_hi[0]) + tol_z) << "n=" << n;
        EXPECT_NEAR(lr.r_lo[1], c->out[6], U * std::fabs(lr.z_lo[1]) + tol_z) << "n=" << n;
        EXPECT_NEAR(lr.r_hi[1], c->out[7], U * std::fabs(lr.z_hi[1]) + tol_z) << "n=" << n;
    }
}

TEST_F(RankReference, MomentsAndMedianAgainstMeanSdMedian) {
    const auto cases = of("median");
    ASSERT_EQ(cases.size(), 4u);
    for (const Ref* c : cases) {
        const size_t n = static_cast<size_t>(c->v[0]);
        const std::vector<float> x = floats(c->v, 1, n);
        const MedianReport r = median_report(x.data(), static_cast<int>(n));
        ASSERT_TRUE(r.computed);
        // The sum of these values is exact; the mean is one division.
        EXPECT_NEAR(r.mean, c->out[0], 2 * UD * std::fabs(c->out[0])) << "n=" << n;
        // One-pass variance: the sum of squares is off by (n - 1) ud of
        // itself, the root halves the relative error of the variance.
        double sumsq = 0;
        for (float v : x) sumsq += static_cast<double>(v) * v;
        const double sd = c->out[1];
        EXPECT_NEAR(r.sd, sd, (n + 2) * UD * sumsq / (n - 1) / (2 * sd) + 4 * UD * sd) << "n=" << n;
        EXPECT_EQ(r.median, c->out[2]) << "n=" << n;
    }
}

}  // namespace
