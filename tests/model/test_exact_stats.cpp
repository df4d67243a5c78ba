// The exact-inference functions against independent computations: the rank
// tests' p by enumerating every split or sign pattern, the odds ratio's
// limits and estimate put back into their defining equations summed term by
// term here, and the symmetries that swapping rows or columns must keep.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "stats/stats.h"

namespace {

// Mid-ranks of values, by counting: rank = (below) + (equal + 1) / 2.
std::vector<double> mid_ranks(const std::vector<float>& v) {
    std::vector<double> r(v.size());
    for (size_t i = 0; i < v.size(); i++) {
        double below = 0, equal = 0;
        for (float w : v) below += w < v[i], equal += w == v[i];
        r[i] = below + (equal + 1) / 2;
    }
    return r;
}

// P(|S - E| >= |s - E|) over every choice of n1 of the N values as the
// first group, S the first group's rank sum.
double brute_rank_sum_p(const std::vector<float>& x, const std::vector<float>& y) {
    std::vector<float> all = x;
    all.insert(all.end(), y.begin(), y.end());
    const std::vector<double> r = mid_ranks(all);
    const int n = static_cast<int>(all.size()), n1 = static_cast<int>(x.size());
    double observed = 0, total = 0;
    for (int i = 0; i < n; i++)
        total += r[static_cast<size_t>(i)], observed += i < n1 ? r[static_cast<size_t>(i)] : 0;
    const double mean = total * n1 / n;
    long ways = 0, as_far = 0;
    for (unsigned mask = 0; mask < (1u << n); mask++) {
        if (__builtin_popcount(mask) != n1) continue;
        double s = 0;
        for (int i = 0; i < n; i++)
            if (mask >> i & 1) s += r[static_cast<size_t>(i)];
        ways++;
        as_far += std::fabs(s - mean) >= std::fabs(observed - mean) - 1e-9;
    }
    return static_cast<double>(as_far) / ways;
}

// The same over the 2^n signs of the non-zero differences.
double brute_signed_rank_p(const std::vector<float>& x1, const std::vector<float>& x2) {
    std::vector<float> size;
    std::vector<bool> positive;
    for (size_t i = 0; i < x1.size(); i++)
        if (x1[i] != x2[i]) size.push_back(std::fabs(x1[i] - x2[i])), positive.push_back(x1[i] > x2[i]);
    const std::vector<double> r = mid_ranks(size);
    const int n = static_cast<int>(size.size());
    double observed = 0, total = 0;
    for (int i = 0; i < n; i++)
        total += r[static_cast<size_t>(i)],
            observed += positive[static_cast<size_t>(i)] ? r[static_cast<size_t>(i)] : 0;
    long as_far = 0;
    for (unsigned mask = 0; mask < (1u << n); mask++) {
        double s = 0;
        for (int i = 0; i < n; i++)
            if (mask >> i & 1) s += r[static_cast<size_t>(i)];
        as_far += std::fabs(s - total / 2) >= std::fabs(observed - total / 2) - 1e-9;
    }
    return static_cast<double>(as_far) / std::ldexp(1.0, n);
}

// Values drawn from `levels` equally spaced ones (few levels: many ties).
std::vector<float> draw(std::mt19937& g, int n, int levels) {
    std::vector<float> v(static_cast<size_t>(n));
    for (float& x : v) x = static_cast<float>(g() % static_cast<unsigned>(levels)) * 0.5f;
    return v;
}

}  // namespace

TEST(ExactRankSum, EqualsEnumerationOfEverySplit) {
    std::mt19937 g(7);
    for (int trial = 0; trial < 60; trial++) {
        const int n1 = 1 + static_cast<int>(g() % 8), n2 = 1 + static_cast<int>(g() % 8);
        const int levels = trial % 3 == 0 ? 1000 : 2 + trial % 5;
        const std::vector<float> x = draw(g, n1, levels), y = draw(g, n2, levels);
        SCOPED_TRACE(::testing::Message() << "trial " << trial << ": " << n1 << " + " << n2);
        const ExactRankP r = exact_rank_sum_p(x.data(), n1, y.data(), n2);
        ASSERT_TRUE(r.computed);
        EXPECT_NEAR(r.p, brute_rank_sum_p(x, y), 1e-12);
    }
}

TEST(ExactRankSum, KnownSmallCasesAndTheEnds) {
    // 1..5 against 6..10: 2 of the C(10, 5) = 252 splits are as extreme.
    const float a[] = {1, 2, 3, 4, 5}, b[] = {6, 7, 8, 9, 10};
    EXPECT_NEAR(exact_rank_sum_p(a, 5, b, 5).p, 2.0 / 252, 1e-15);
    // Either group may come first.
    EXPECT_NEAR(exact_rank_sum_p(b, 5, a, 5).p, 2.0 / 252, 1e-15);
    // Every value tied, and a single value against one: one possible sum
    // each side, p = 1.
    const float same[] = {4, 4, 4, 4};
    EXPECT_EQ(exact_rank_sum_p(same, 2, same + 2, 2).p, 1.0);
    EXPECT_EQ(exact_rank_sum_p(a, 1, b, 1).p, 1.0);
    EXPECT_EQ(exact_rank_sum_p(a, 0, b, 3).p, 1.0);
}

TEST(ExactRankSum, LargeSamplesAreRefusedWithoutTheWork) {
    std::vector<float> v(600);
    for (size_t i = 0; i < v.size(); i++) v[i] = static_cast<float>(i);
    const ExactRankP r = exact_rank_sum_p(v.data(), 300, v.data() + 300, 300);
    EXPECT_FALSE(r.computed);
    EXPECT_GT(r.work, EXACT_RANK_WORK_MAX);
    // 50 + 50 and a small sample against a large one are computed.
    EXPECT_TRUE(exact_rank_sum_p(v.data(), 50, v.data() + 50, 50).computed);
    EXPECT_TRUE(exact_rank_sum_p(v.data(), 5, v.data() + 5, 595).computed);
}

TEST(ExactSignedRank, EqualsEnumerationOfEverySignPattern) {
    std::mt19937 g(11);
    for (int trial = 0; trial < 60; trial++) {
        const int n = 1 + static_cast<int>(g() % 14);
        const int levels = trial % 3 == 0 ? 1000 : 2 + trial % 4;
        const std::vector<float> x1 = draw(g, n, levels), x2 = draw(g, n, levels);
        SCOPED_TRACE(::testing::Message() << "trial " << trial << ": " << n << " pairs");
        const ExactRankP r = exact_signed_rank_p(x1.data(), x2.data(), n);
        ASSERT_TRUE(r.computed);
        EXPECT_NEAR(r.p, brute_signed_rank_p(x1, x2), 1e-12);
    }
}

TEST(ExactSignedRank, KnownCasesAndTheEnds) {
    // Six positive differences of distinct sizes: 2 of 64 patterns.
    const float up[] = {1, 2, 3, 4, 5, 6}, zero[] = {0, 0, 0, 0, 0, 0};
    EXPECT_NEAR(exact_signed_rank_p(up, zero, 6).p, 2.0 / 64, 1e-15);
    // Zero differences are dropped: the same six among four zeros.
    const float x1[] = {1, 2, 3, 4, 5, 6, 7, 7, 7, 7}, x2[] = {0, 0, 0, 0, 0, 0, 7, 7, 7, 7};
    EXPECT_NEAR(exact_signed_rank_p(x1, x2, 10).p, 2.0 / 64, 1e-15);
    EXPECT_EQ(exact_signed_rank_p(x1, x2, 10).count, 6);
    // No non-zero difference: p = 1.
    EXPECT_EQ(exact_signed_rank_p(zero, zero, 6).p, 1.0);
    std::vector<float> many(2000), none(2000, 0.0f);
    for (size_t i = 0; i < many.size(); i++) many[i] = static_cast<float>(i + 1);
    const ExactRankP refused = exact_signed_rank_p(many.data(), none.data(), 2000);
    EXPECT_FALSE(refused.computed);
    EXPECT_EQ(refused.count, 2000);  // what the line that says so names
    EXPECT_TRUE(exact_signed_rank_p(many.data(), none.data(), 100).computed);
}

namespace {

// The noncentral hypergeometric probabilities of a b / c d at odds ratio
// psi, summed over the whole support from log-gamma here.
struct Tails {
    double below, equal, above, mean;
};
Tails tails(long a, long b, long c, long d, double psi) {
    const long n1 = a + b, n2 = c + d, m1 = a + c;
    const long lo = std::max(0L, m1 - n2), hi = std::min(n1, m1);
    std::vector<double> lw;
    for (long x = lo; x <= hi; x++)
        lw.push_back(std::lgamma(n1 + 1.0) - std::lgamma(x + 1.0) - std::lgamma(n1 - x + 1.0) +
                     std::lgamma(n2 + 1.0) - std::lgamma(m1 - x + 1.0) - std::lgamma(n2 - m1 + x + 1.0) +
                     x * std::log(psi));
    const double top = *std::max_element(lw.begin(), lw.end());
    double total = 0, below = 0, equal = 0, above = 0, mean = 0;
    for (long x = lo; x <= hi; x++) {
        const double w = std::exp(lw[static_cast<size_t>(x - lo)] - top);
        total += w;
        mean += x * w;
        (x < a ? below : x == a ? equal : above) += w;
    }
    return {below / total, equal / total, above / total, mean / total};
}

}  // namespace

TEST(ConditionalOddsRatio, LimitsAndEstimateSolveTheirEquations) {
    const long tables[][4] = {{3, 1, 1, 3},     {12, 5, 6, 14},       {1, 9, 8, 2},
                              {60, 40, 30, 70}, {310, 420, 280, 520}, {2, 30, 1, 40}};
    for (const auto& t : tables) {
        SCOPED_TRACE(::testing::Message() << t[0] << " " << t[1] << " / " << t[2] << " " << t[3]);
        const ConditionalOddsRatio r = conditional_odds_ratio(t[0], t[1], t[2], t[3]);
        ASSERT_TRUE(r.defined);
        EXPECT_NEAR(tails(t[0], t[1], t[2], t[3], r.estimate).mean, t[0], 1e-9);
        const Tails lo = tails(t[0], t[1], t[2], t[3], r.exact_lo),
                    hi = tails(t[0], t[1], t[2], t[3], r.exact_hi);
        EXPECT_NEAR(lo.above + lo.equal, 0.025, 1e-11);
        EXPECT_NEAR(hi.below + hi.equal, 0.025, 1e-11);
        const Tails mlo = tails(t[0], t[1], t[2], t[3], r.midp_lo),
                    mhi = tails(t[0], t[1], t[2], t[3], r.midp_hi);
        EXPECT_NEAR(mlo.above + mlo.equal / 2, 0.025, 1e-11);
        EXPECT_NEAR(mhi.below + mhi.equal / 2, 0.025, 1e-11);
        // The mid-P limits lie inside the exact ones.
        EXPECT_GT(r.midp_lo, r.exact_lo);
        EXPECT_LT(r.midp_hi, r.exact_hi);
        const Tails one = tails(t[0], t[1], t[2], t[3], 1.0);
        EXPECT_NEAR(r.midp_p,
                    std::min(1.0, 2 * std::min(one.below + one.equal / 2, one.above + one.equal / 2)), 1e-12);
        // Swapping the rows inverts the ratio and swaps its limits.
        const ConditionalOddsRatio s = conditional_odds_ratio(t[2], t[3], t[0], t[1]);
        EXPECT_NEAR(s.estimate * r.estimate, 1.0, 1e-10);
        EXPECT_NEAR(s.exact_lo * r.exact_hi, 1.0, 1e-10);
        EXPECT_NEAR(s.midp_hi * r.midp_lo, 1.0, 1e-10);
        EXPECT_NEAR(s.midp_p, r.midp_p, 1e-12);
    }
}

TEST(ConditionalOddsRatio, ZeroCellsPutTheEstimateAndALimitAtZeroOrInfinity) {
    // a = 0 is the least a can be: estimate and lower limits 0.
    const ConditionalOddsRatio z = conditional_odds_ratio(0, 5, 6, 4);
    EXPECT_EQ(z.estimate, 0.0);
    EXPECT_EQ(z.exact_lo, 0.0);
    EXPECT_EQ(z.midp_lo, 0.0);
    EXPECT_GT(z.exact_hi, 0.0);
    EXPECT_LT(z.exact_hi, HUGE_VAL);
    // b = 0 makes a the most it can be: estimate and upper limits infinite.
    const ConditionalOddsRatio i = conditional_odds_ratio(5, 0, 3, 7);
    EXPECT_EQ(i.estimate, HUGE_VAL);
    EXPECT_EQ(i.exact_hi, HUGE_VAL);
    EXPECT_EQ(i.midp_hi, HUGE_VAL);
    EXPECT_GT(i.exact_lo, 0.0);
    // d = 0 is a zero odds ratio as well (a is then the least it can be).
    EXPECT_EQ(conditional_odds_ratio(7, 3, 5, 0).estimate, 0.0);
    // Both cells of a diagonal empty.
    const ConditionalOddsRatio both = conditional_odds_ratio(0, 5, 5, 0);
    EXPECT_EQ(both.estimate, 0.0);
    EXPECT_EQ(both.exact_lo, 0.0);
    EXPECT_LT(both.exact_hi, 1.0);
    // A zero margin: nothing defined.
    EXPECT_FALSE(conditional_odds_ratio(0, 4, 0, 6).defined);
    EXPECT_FALSE(conditional_odds_ratio(0, 0, 3, 6).defined);
}

TEST(PairedOddsRatio, LimitsAreTheBinomialLimitsAsOdds) {
    // b = 3 of 15: the mid-P p by hand, 2 (P(X <= 2) + P(X = 3) / 2) of
    // B(15, 1/2) = 2 (121 + 455 / 2) / 32768.
    const PairedOddsRatio r = paired_odds_ratio(3, 12);
    EXPECT_DOUBLE_EQ(r.ratio, 0.25);
    EXPECT_NEAR(r.midp_p, 2 * (121 + 455 / 2.0) / 32768, 1e-15);
    // The limits of theta = b / (b + c) put back into the binomial tails.
    const auto tail_at_least = [](long b, long n, double th) {
        double s = 0;
        for (long k = b; k <= n; k++)
            s += std::exp(std::lgamma(n + 1.0) - std::lgamma(k + 1.0) - std::lgamma(n - k + 1.0) +
                          k * std::log(th) + (n - k) * std::log1p(-th));
        return s;
    };
    const double lo = r.lo / (1 + r.lo), hi = r.hi / (1 + r.hi);
    EXPECT_NEAR(tail_at_least(3, 15, lo), 0.025, 1e-12);
    EXPECT_NEAR(1 - tail_at_least(4, 15, hi), 0.025, 1e-12);
    // c = 0: ratio and upper limit infinite; b = c: p = 1.
    const PairedOddsRatio c0 = paired_odds_ratio(7, 0);
    EXPECT_EQ(c0.ratio, HUGE_VAL);
    EXPECT_EQ(c0.hi, HUGE_VAL);
    EXPECT_NEAR(c0.midp_p, 2 * 0.5 / 128, 1e-15);
    EXPECT_EQ(paired_odds_ratio(25, 25).midp_p, 1.0);
    EXPECT_EQ(paired_odds_ratio(0, 6).lo, 0.0);
    EXPECT_FALSE(paired_odds_ratio(0, 0).defined);
}

TEST(MidpProportionLimits, SolveTheirEquationsAndMirror) {
    const auto mid_tails = [](long x, long n, double p) {
        double below = 0, at = 0;
        for (long k = 0; k <= x; k++) {
            const double t = std::exp(std::lgamma(n + 1.0) - std::lgamma(k + 1.0) - std::lgamma(n - k + 1.0) +
                                      k * std::log(p) + (n - k) * std::log1p(-p));
            (k < x ? below : at) += t;
        }
        return std::pair<double, double>{below + at / 2, 1 - below - at / 2};  // lower side, upper side
    };
    const long cases[][2] = {{1, 10}, {5, 10}, {3, 47}, {250, 1000}, {12, 5000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c[0] << " of " << c[1]);
        const ProportionLimits r = midp_proportion_limits(c[0], c[1]);
        EXPECT_NEAR(mid_tails(c[0], c[1], r.lo).second, 0.025, 1e-10);
        EXPECT_NEAR(mid_tails(c[0], c[1], r.hi).first, 0.025, 1e-10);
        const ProportionLimits m = midp_proportion_limits(c[1] - c[0], c[1]);
        EXPECT_NEAR(m.lo, 1 - r.hi, 1e-14);
        EXPECT_NEAR(m.hi, 1 - r.lo, 1e-14);
    }
    // x = 0: lower 0, upper solving (1 - p)^n / 2 = 0.025; x = n mirrors it.
    const ProportionLimits none = midp_proportion_limits(0, 10);
    EXPECT_EQ(none.lo, 0.0);
    EXPECT_NEAR(none.hi, 1 - std::pow(0.05, 0.1), 1e-13);
    EXPECT_EQ(midp_proportion_limits(10, 10).hi, 1.0);
    EXPECT_TRUE(std::isnan(midp_proportion_limits(3, 2).lo));
}
