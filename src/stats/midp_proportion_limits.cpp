// Mid-P limits of a binomial proportion.
//
// Method: the exact (Clopper-Pearson) limits with half of P(X = x) counted
// (H. O. Lancaster, 1961; K. J. Rothman, Modern Epidemiology): the lower
// limit p solves P(X > x) + P(X = x) / 2 = alpha / 2, the upper
// P(X < x) + P(X = x) / 2 = alpha / 2, each side monotone in p. x = 0 has
// the lower limit 0 and x = n the upper 1. The upper limit is 1 minus the
// lower limit of n - x, so that a limit near 1 keeps the digits of its
// distance from 1. Solved by TOMS 748 in ln p to 1e-13, with Boost.Math's
// binomial.
#include <cmath>

#include <boost/math/distributions/binomial.hpp>

#include "exact_solve.h"
#include "stats/stats.h"

namespace {

// The mid-P lower limit of x > 0 out of n.
double midp_lower(long x, long n, double tail) {
    const double dx = static_cast<double>(x);
    const auto g = [&](double lp) {
        const boost::math::binomial_distribution<double, exact_solve::QuietPolicy> bin(static_cast<double>(n),
                                                                                       std::exp(lp));
        return boost::math::cdf(boost::math::complement(bin, dx)) + 0.5 * boost::math::pdf(bin, dx) - tail;
    };
    // At p = 1 the mid tail is at least 1/2, above any tail asked for; the
    // bracket's low end falls until the tail there is below.
    double lo = -16.0;
    while (g(lo) > 0.0 && lo > -740.0) lo *= 2.0;
    return std::exp(exact_solve::root_between(g, lo, 0.0, 1e-13));
}

}  // namespace

ProportionLimits midp_proportion_limits(long x, long n, double confidence) {
    ProportionLimits r{std::nan(""), std::nan("")};
    if (n < 1 || x < 0 || x > n) return r;
    const double tail = (1.0 - confidence) / 2.0;
    r.lo = x == 0 ? 0.0 : midp_lower(x, n, tail);
    r.hi = x == n ? 1.0 : 1.0 - midp_lower(n - x, n, tail);
    return r;
}
