// The exact-inference lines against R (tests/fixtures/exact_reference.R, its
// output stored in exact_reference.txt, so that no R is needed here).
//
// Two sets of odds-ratio values:
// - "odds": the script's own solution of the same definitions (the
//   noncentral hypergeometric of the margins from dhyper(log = TRUE), roots
//   in log odds by uniroot(tol = 1e-13), each checked by its change of sign
//   1e-10 either side). Ours is compared with them to 1e-9 relative: both
//   solve the same equations in double precision.
// - "odds_r": fisher.test's estimate and conf.int, epitools::oddsratio.midp's
//   mid-P limits and epitools::ormidp.test's two-sided mid-P p. R finds those
//   roots by uniroot's default tolerance, .Machine$double.eps^0.25 =
//   1.22e-4, absolute in the scale it searches: fisher.test searches a value
//   below 1 in (0, 1) and one above 1 through its inverse in (0, 1);
//   oddsratio.midp the lower limit in (0, 1000) and the upper through its
//   inverse in (0, 1000). So they are compared within twice that tolerance
//   in that scale. ormidp.test's p is 2 min(q, 1 - q) of q = (P(X <= a) -
//   P(X >= a) + 1) / 2, whose cancellation leaves an absolute error of a few
//   units of 1 in double precision: compared to 1e-12 absolute.
// The paired limits are binom.test's Clopper-Pearson limits (qbeta) as odds,
// the proportion limits the script's mid-P roots, the rank-test p values
// coin's exact distributions (shift algorithm): all to 1e-9 relative.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "reference_rows.h"
#include "stats/stats.h"

namespace {

constexpr char REFERENCE_FILE[] = "exact_reference.txt";
constexpr double REL = 1e-9;
constexpr double UNIROOT_TOL = 2 * 1.220703125e-4;  // twice .Machine$double.eps^0.25

using ExactReference = ReferenceRows<REFERENCE_FILE>;

std::string row_text(const Ref& r) {
    std::ostringstream s;
    s << r.kind;
    for (size_t i = 0; i < r.v.size() && i < 12; i++) s << " " << r.v[i];
    if (r.v.size() > 12) s << " ...";
    return s.str();
}

// Relative closeness; an infinite reference is HUGE_VAL, a zero one exactly 0.
void expect_rel(double got, double want, const char* what) {
    if (std::isinf(want)) {
        EXPECT_EQ(got, HUGE_VAL) << what;
        return;
    }
    EXPECT_NEAR(got, want, REL * std::fabs(want)) << what;
}

// Within uniroot's tolerance: absolute in the value, or in its inverse.
void expect_uniroot(double got, double want, bool by_inverse, const char* what) {
    if (std::isnan(want)) return;  // R gave none
    if (std::isinf(want)) {
        EXPECT_EQ(got, HUGE_VAL) << what;
    } else if (want == 0) {
        EXPECT_EQ(got, 0.0) << what;
    } else if (by_inverse) {
        EXPECT_NEAR(1 / got, 1 / want, UNIROOT_TOL) << what << ": " << got << " against " << want;
    } else {
        EXPECT_NEAR(got, want, UNIROOT_TOL) << what << ": " << got << " against " << want;
    }
}

TEST_F(ExactReference, ConditionalOddsRatioAgainstTheDefinitionsSolvedTightly) {
    const auto cases = of("odds");
    ASSERT_EQ(cases.size(), 13u);
    for (const Ref* c : cases) {
        SCOPED_TRACE(row_text(*c));
        ASSERT_EQ(c->v.size(), 4u);
        ASSERT_EQ(c->out.size(), 6u);
        const auto a = static_cast<long>(c->v[0]), b = static_cast<long>(c->v[1]);
        const auto cc = static_cast<long>(c->v[2]), d = static_cast<long>(c->v[3]);
        const ConditionalOddsRatio r = conditional_odds_ratio(a, b, cc, d);
        ASSERT_TRUE(r.defined);
        expect_rel(r.estimate, c->out[0], "estimate");
        expect_rel(r.exact_lo, c->out[1], "exact_lo");
        expect_rel(r.exact_hi, c->out[2], "exact_hi");
        expect_rel(r.midp_lo, c->out[3], "midp_lo");
        expect_rel(r.midp_hi, c->out[4], "midp_hi");
        expect_rel(r.midp_p, c->out[5], "midp_p");
    }
}

TEST_F(ExactReference, ConditionalOddsRatioAgainstFisherTestAndEpitools) {
    const auto cases = of("odds_r");
    ASSERT_EQ(cases.size(), 13u);
    for (const Ref* c : cases) {
        SCOPED_TRACE(row_text(*c));
        ASSERT_EQ(c->out.size(), 6u);
        const ConditionalOddsRatio r =
            conditional_odds_ratio(static_cast<long>(c->v[0]), static_cast<long>(c->v[1]),
                                   static_cast<long>(c->v[2]), static_cast<long>(c->v[3]));
        ASSERT_TRUE(r.defined);
        // fisher.test: a value above 1 was found through its inverse.
        expect_uniroot(r.estimate, c->out[0], c->out[0] > 1, "fisher.test estimate");
        expect_uniroot(r.exact_lo, c->out[1], c->out[1] > 1, "fisher.test conf.int lower");
        expect_uniroot(r.exact_hi, c->out[2], c->out[2] > 1, "fisher.test conf.int upper");
        // oddsratio.midp: the lower limit directly, the upper through its inverse.
        expect_uniroot(r.midp_lo, c->out[3], false, "oddsratio.midp lower");
        expect_uniroot(r.midp_hi, c->out[4], true, "oddsratio.midp upper");
        EXPECT_NEAR(r.midp_p, c->out[5], 1e-12) << "ormidp.test two.sided";
    }
}

TEST_F(ExactReference, OddsRatiosUndefinedWhereAMarginIsZero) {
    // clang-format off
    const long tables[][4] = {{0, 4, 0, 6}, {3, 0, 5, 0}, {0, 0, 2, 3}, {2, 3, 0, 0}, {0, 0, 0, 0}};
    // clang-format on
    for (const auto& t : tables)
        EXPECT_FALSE(conditional_odds_ratio(t[0], t[1], t[2], t[3]).defined)
            << t[0] << " " << t[1] << " / " << t[2] << " " << t[3];
    EXPECT_FALSE(paired_odds_ratio(0, 0).defined);
}

TEST_F(ExactReference, PairedOddsRatioAgainstBinomTest) {
    const auto cases = of("paired");
    ASSERT_EQ(cases.size(), 8u);
    for (const Ref* c : cases) {
        SCOPED_TRACE(row_text(*c));
        ASSERT_EQ(c->out.size(), 4u);
        const PairedOddsRatio r = paired_odds_ratio(static_cast<long>(c->v[0]), static_cast<long>(c->v[1]));
        ASSERT_TRUE(r.defined);
        expect_rel(r.ratio, c->out[0], "b / c");
        expect_rel(r.lo, c->out[1], "binom.test conf.int lower as odds");
        expect_rel(r.hi, c->out[2], "binom.test conf.int upper as odds");
        expect_rel(r.midp_p, c->out[3], "mid-P McNemar p");
    }
}

TEST_F(ExactReference, MidPProportionLimitsAgainstTheDefinitionsSolvedTightly) {
    const auto cases = of("prop");
    ASSERT_EQ(cases.size(), 10u);
    for (const Ref* c : cases) {
        SCOPED_TRACE(row_text(*c));
        ASSERT_EQ(c->out.size(), 2u);
        const ProportionLimits r =
            midp_proportion_limits(static_cast<long>(c->v[0]), static_cast<long>(c->v[1]));
        expect_rel(r.lo, c->out[0], "lo");
        expect_rel(r.hi, c->out[1], "hi");
    }
    // 5 / 10 also from a grid of p in steps of 1e-7: each limit between the
    // grid points where its equation changes sign.
    const auto grid = of("prop_grid");
    ASSERT_EQ(grid.size(), 1u);
    const Ref& g = *grid[0];
    SCOPED_TRACE(row_text(g));
    const ProportionLimits r = midp_proportion_limits(static_cast<long>(g.v[0]), static_cast<long>(g.v[1]));
    EXPECT_GT(r.lo, g.out[0]);
    EXPECT_LT(r.lo, g.out[1]);
    EXPECT_GT(r.hi, g.out[2]);
    EXPECT_LT(r.hi, g.out[3]);
}

TEST_F(ExactReference, ExactRankSumAgainstCoinWilcoxTest) {
    // coin's two-sided p sums the statistics at least as far from the mean as
    // the observed one; where that differs from 2 min(tails) (the second
    // value, e.g. 1 1 1 2 / 1 3 4 5 6: 0.0635 against 0.0794) the first is
    // the one to match. Where every value is tied coin gives none: p is 1.
    const auto cases = of("mw");
    ASSERT_EQ(cases.size(), 11u);
    for (const Ref* c : cases) {
        SCOPED_TRACE(row_text(*c));
        const auto n1 = static_cast<size_t>(c->v[0]), n2 = static_cast<size_t>(c->v[1]);
        ASSERT_EQ(c->v.size(), 2 + n1 + n2);
        ASSERT_EQ(c->out.size(), 2u);
        const std::vector<float> x = floats(c->v, 2, n1), y = floats(c->v, 2 + n1, n2);
        const double want = std::isnan(c->out[0]) ? 1.0 : c->out[0];
        const ExactRankP r = exact_rank_sum_p(x.data(), static_cast<int>(n1), y.data(), static_cast<int>(n2));
        ASSERT_TRUE(r.computed) << "work " << r.work;
        expect_rel(r.p, want, "p");
        // The two-sided p does not depend on which sample is first.
        const ExactRankP s = exact_rank_sum_p(y.data(), static_cast<int>(n2), x.data(), static_cast<int>(n1));
        ASSERT_TRUE(s.computed) << "work " << s.work;
        expect_rel(s.p, want, "p, samples swapped");
    }
}

TEST_F(ExactReference, ExactSignedRankAgainstCoinWilcoxsignTest) {
    // zero.method = "Wilcoxon": zero differences dropped before ranking.
    const auto cases = of("sr");
    ASSERT_EQ(cases.size(), 8u);
    for (const Ref* c : cases) {
        SCOPED_TRACE(row_text(*c));
        const auto n = static_cast<size_t>(c->v[0]);
        ASSERT_EQ(c->v.size(), 1 + 2 * n);
        ASSERT_EQ(c->out.size(), 1u);
        ASSERT_FALSE(std::isnan(c->out[0]));
        const std::vector<float> x1 = floats(c->v, 1, n), x2 = floats(c->v, 1 + n, n);
        const ExactRankP r = exact_signed_rank_p(x1.data(), x2.data(), static_cast<int>(n));
        ASSERT_TRUE(r.computed) << "work " << r.work;
        expect_rel(r.p, c->out[0], "p");
        // Nor on the order of the two columns.
        const ExactRankP s = exact_signed_rank_p(x2.data(), x1.data(), static_cast<int>(n));
        ASSERT_TRUE(s.computed) << "work " << s.work;
        expect_rel(s.p, c->out[0], "p, columns swapped");
    }
}

}  // namespace
