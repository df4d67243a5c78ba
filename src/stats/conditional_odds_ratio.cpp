// The conditional odds ratio of a 2 x 2 table with its exact and mid-P limits.
//
// Method: given the margins, the count a follows Fisher's noncentral
// hypergeometric distribution in the odds ratio psi (R. A. Fisher, 1935;
// J. Cornfield, "A statistical problem arising from retrospective studies",
// 1956). The conditional maximum-likelihood estimate solves E(X; psi) = a;
// Cornfield's exact limits solve P(X >= a; psi) = alpha / 2 (lower) and
// P(X <= a; psi) = alpha / 2 (upper); the mid-P limits count half of
// P(X = a) instead (O. S. Miettinen, 1974): P(X > a) + P(X = a) / 2 and
// P(X < a) + P(X = a) / 2. At the least a the margins allow the estimate and
// the lower limits are 0, at the most the estimate and the upper limits are
// infinite. The mid-P two-sided p is twice the smaller mid-P tail at psi = 1,
// at most 1.
//
// Each equation is solved in t = ln psi by TOMS 748 to 1e-12 in t (a
// relative 1e-12 in psi) on a bracket that doubles from [-8, 8] until it
// holds the root.
#include <algorithm>
#include <cmath>

#include "exact_solve.h"
#include "noncentral_hypergeometric.h"
#include "stats/stats.h"

namespace {

// The root in t of g, rising in t from below 0 to above it; +-infinity in
// psi where the bracket cannot be widened further.
template <class G> double solve_in_log(G g) {
    double lo = -8.0, hi = 8.0;
    while (g(lo) > 0.0 && lo > -512.0) lo *= 2.0;
    while (g(hi) < 0.0 && hi < 512.0) hi *= 2.0;
    if (g(lo) > 0.0) return 0.0;
    if (g(hi) < 0.0) return HUGE_VAL;
    return std::exp(exact_solve::root_between(g, lo, hi, 1e-12));
}

}  // namespace

ConditionalOddsRatio conditional_odds_ratio(long a, long b, long c, long d, double confidence) {
    ConditionalOddsRatio r{};
    if (a < 0 || b < 0 || c < 0 || d < 0 || a + b == 0 || c + d == 0 || a + c == 0 || b + d == 0) return r;
    r.defined = true;
    const NoncentralHypergeometric h(a, b, c, d);
    const double tail = (1.0 - confidence) / 2.0;
    const bool least = a == h.lo(), most = a == h.hi();

    r.estimate = least ? 0.0 : most ? HUGE_VAL : solve_in_log([&](double t) { return h.at(t).mean - a; });
    // P(X >= a) and P(X > a) + P(X = a) / 2 rise with psi; P(X <= a) and
    // P(X < a) + P(X = a) / 2 fall.
    r.exact_lo = least ? 0.0 : solve_in_log([&](double t) {
        const auto p = h.at(t);
        return p.above + p.equal - tail;
    });
    r.exact_hi = most ? HUGE_VAL : solve_in_log([&](double t) {
        const auto p = h.at(t);
        return tail - (p.below + p.equal);
    });
    r.midp_lo = least ? 0.0 : solve_in_log([&](double t) {
        const auto p = h.at(t);
        return p.above + 0.5 * p.equal - tail;
    });
    r.midp_hi = most ? HUGE_VAL : solve_in_log([&](double t) {
        const auto p = h.at(t);
        return tail - (p.below + 0.5 * p.equal);
    });
    const auto p = h.at(0.0);
    r.midp_p = std::min(1.0, 2.0 * std::min(p.below + 0.5 * p.equal, p.above + 0.5 * p.equal));
    return r;
}
