// The odds ratio of the discordant pairs of a paired 2 x 2 table.
//
// Method: given the b + c discordant pairs, b is binomial with
// theta = psi / (1 + psi), psi the paired odds ratio; its exact conditional
// estimate is b / c. The limits are the Clopper-Pearson limits of theta
// (C. J. Clopper and E. S. Pearson, Biometrika 26, 1934), the beta
// quantiles B(alpha/2; b, c + 1) and B(1 - alpha/2; b + 1, c), as odds
// theta / (1 - theta), each with 1 - theta taken from the inverse's own
// complement so that a theta near 1 keeps its digits. The mid-P McNemar p
// (B. Lancaster, 1961) is 2 (P(X < m) + P(X = m) / 2) under B(b + c, 1/2),
// m = min(b, c), at most 1. Boost.Math's incomplete beta and binomial.
#include <algorithm>
#include <cmath>

#include <boost/math/distributions/binomial.hpp>
#include <boost/math/special_functions/beta.hpp>

#include "exact_solve.h"
#include "stats/stats.h"

PairedOddsRatio paired_odds_ratio(long b, long c, double confidence) {
    PairedOddsRatio r{};
    if (b < 0 || c < 0 || b + c == 0) return r;
    r.defined = true;
    const exact_solve::QuietPolicy pol;
    const double tail = (1.0 - confidence) / 2.0;
    const double db = static_cast<double>(b), dc = static_cast<double>(c);
    r.ratio = c == 0 ? HUGE_VAL : db / dc;
    if (b == 0) {
        r.lo = 0.0;
    } else {
        double q = 0.0;  // 1 - theta
        const double p = boost::math::ibeta_inv(db, dc + 1.0, tail, &q, pol);
        r.lo = p / q;
    }
    if (c == 0) {
        r.hi = HUGE_VAL;
    } else {
        double q = 0.0;
        const double p = boost::math::ibeta_inv(db + 1.0, dc, 1.0 - tail, &q, pol);
        r.hi = p / q;
    }
    const boost::math::binomial_distribution<double, exact_solve::QuietPolicy> bin(db + dc, 0.5);
    const long m = std::min(b, c);
    const double below = m == 0 ? 0.0 : boost::math::cdf(bin, static_cast<double>(m - 1));
    r.midp_p = std::min(1.0, 2.0 * (below + 0.5 * boost::math::pdf(bin, static_cast<double>(m))));
    return r;
}
