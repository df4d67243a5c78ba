// Exact confidence limits of a binomial proportion.
//
// Method: the Clopper-Pearson limits (C. J. Clopper and E. S. Pearson,
// Biometrika 26, 1934): the lower limit is the success probability at which
// P(X >= x) equals the tail probability a, the upper one where
// P(X <= x) equals a. Each is found by bisection on [0, p] and [p, 1], the
// tail summed in single precision from the log-factorial table, until the
// tail is within tol of a. x = 0 gives the lower limit 0 and x = n the upper
// limit 1 without a search.
//
// Near the root the tail may move by more than tol from one representable
// single-precision midpoint to the next, or the summed tail may not come
// closer than its own rounding; a search therefore also ends when the
// midpoint no longer differs from the ends of its interval, or after
// max_steps halvings. The limit is the last midpoint either way.
//
// Most halvings are decided far from the root, where summing the tail tells
// nothing that the exact tail does not. The exact tails are incomplete beta
// functions, P(X >= x) = I_m(x, n - x + 1) and P(X <= x) = 1 - I_m(x + 1,
// n - x) (Abramowitz and Stegun 26.5.24): Boost.Math's ibeta_inv and
// ibetac_inv (N. M. Temme's asymptotic inversion, J. Comput. Appl. Math. 41,
// 1992, refined by Newton or Halley steps) give the root of the exact tail
// at a in double precision, and the beta density, the tail's slope, how far
// from the root the exact tail is more than tol + e from a, where e bounds
// how far the summed tail can be from the exact one (the table's error in
// ln C(n, k), the roundings of the terms and of the sum, the terms left
// out). A midpoint outside that band has a summed tail more than tol from
// a, on the side the band says, so the halving goes the way the summed tail
// would send it without summing it; only a midpoint inside the band sums
// the tail. Every halving takes the same way as when each tail is summed,
// and each limit is the same float.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include <boost/math/special_functions/beta.hpp>

#include "single_rounding.h"
#include "stats/stats.h"

namespace {

// What the searches take from the log-factorial table, made once, on the
// first search (log_fact_init has filled the table by then).
//
// up[j] = exp(ln (j+1)! - ln j!) and down[j] its inverse, each from the
// library's exp: the factors that carry a coefficient from one k to the next.
// error[n] bounds the table's error in ln C(n, k) over k = 0..n against ln k!
// from lgamma (itself a few units in double's last place, under 1e-11 here,
// beside the table's own error of up to 1.6e-3 at n = 1000).
struct TableSteps {
    std::array<double, LOG_FACT_MAX> up{}, down{};
    std::array<double, LOG_FACT_MAX + 1> error{};
};

const TableSteps& table_steps() {
    static const TableSteps steps = [] {
        TableSteps s;
        for (size_t j = 0; j < LOG_FACT_MAX; j++) {
            const double inc = static_cast<double>(log_fact[j + 1]) - log_fact[j];
            s.up[j] = std::exp(inc);
            s.down[j] = std::exp(-inc);
        }
        std::array<double, LOG_FACT_MAX + 1> d{};
        for (int k = 0; k <= LOG_FACT_MAX; k++)
            d[static_cast<size_t>(k)] = static_cast<double>(log_fact[k]) - std::lgamma(k + 1.0);
        for (size_t m = 0; m <= LOG_FACT_MAX; m++) {
            double worst = 0.0;
            for (size_t k = 0; k <= m; k++) worst = std::max(worst, std::fabs(d[m] - d[k] - d[m - k]));
            s.error[m] = worst + 1e-9;
        }
        return s;
    }();
    return steps;
}

// The binomial(n, m) tails that the searches sum, each in single precision
// in the order of k, term by term as binomial_term gives them: the
// coefficient exp(ln n! - ln k! - ln (n - k)!) from the table times the power
// part m^k (1 - m)^(n-k).
//
// The coefficient and the power part are taken at k = x only and carried
// from term to term in double precision: the coefficient by the factors
// up and down of the table's steps (C(n, k+1) = C(n, k) up[n-k-1] down[k]),
// the power part by the ratio m / (1 - m). Each step adds at most about
// three units of double's last place to the coefficient's error and one to
// the part's, so a term rounds to the same single-precision value as
// binomial_term's unless the two could fall on either side of a rounding
// boundary of single precision: a term that close to a boundary is taken
// from binomial_term itself. Where the power m^x or (1 - m)^(n-x) is not a
// normal double, every term that tail makes is outside the range where
// binomial_term's powers are normal, and binomial_term makes each (the
// carried part is not looked at).
// And only the terms that count are made: over the range it searches, m
// puts the distribution's mode on the far side of x (the lower limit's m is
// at most x/n, the upper limit's at least x/n), so the tail's terms fall
// away from x monotonically; once one rounds to 0 in single precision, all
// further ones do, and adding them would not change the sum. P(X <= x) is
// summed from its far end, as every term would be; P(X >= x) from x, where
// the terms that follow one below half a unit of the sum's last place add
// nothing either.
struct Tails {
    long n, x;
    double coef_x;  // the coefficient at k = x
    const TableSteps& steps;
    mutable std::vector<float> term;
    Tails(long n_, long x_)
        : n(n_), x(x_), coef_x(std::exp(log_choose(n_, x_))), steps(table_steps()),
          term(static_cast<size_t>(n_) + 1) {}

    // The part carried in double precision is scaled by 2^600, exactly, so
    // that it stays in double's normal range over every term that counts
    // (a term of at least 2^-150 with a coefficient below 2^1000).
    static constexpr double PART_SCALE = 0x1p600, PART_UNSCALE = 0x1p-600;

    // The term of k in single precision, as binomial_term gives it. Where
    // binomial_term's powers fall below the normal range of double precision
    // (k outside k_lo..k_hi), or its term does, the value depends on how
    // they lose their digits, and binomial_term makes it; so it does where
    // the carried term lies too close to a rounding boundary of single
    // precision for the error of the coefficient and the part after `moves`
    // steps (below four units of double's last place each) and of
    // binomial_term's own few roundings.
    float term_of(long k, double coef, double part, long moves, double p, long k_lo, long k_hi) const {
        if (k < k_lo || k > k_hi)
            return static_cast<float>(binomial_term(static_cast<int>(k), static_cast<int>(n), p));
        const double t = coef * part * PART_UNSCALE;
        float f;
        if (t < std::numeric_limits<double>::min() || part < std::numeric_limits<double>::min() ||
            !rounds_clear(t, 4 * (2 * moves + 8), f))
            return static_cast<float>(binomial_term(static_cast<int>(k), static_cast<int>(n), p));
        return f;
    }

    // P(X >= x) (upper = false, m at most x/n) or P(X <= x) (upper = true,
    // m at least x/n).
    float tail(float m, bool upper) const {
        const double p = m;
        // Towards 0 the part is divided by the ratio: multiplied by its inverse.
        const double ratio = upper ? (1.0 - p) / p : p / (1.0 - p);
        double part =
            std::pow(p, static_cast<double>(x)) * PART_SCALE * std::pow(1.0 - p, static_cast<double>(n - x));
        double coef = coef_x;
        // The k for which m^k and (1 - m)^(n-k) are at least 2^-1021, and so
        // normal in double precision.
        constexpr double least = -1021.0;
        const double lp = std::log2(p), lq = std::log2(1.0 - p);
        const long k_hi = lp < 0.0 && least / lp < n ? static_cast<long>(std::floor(least / lp)) : n;
        const long k_lo = lq < 0.0 && least / lq < n ? n - static_cast<long>(std::floor(least / lq)) : 0;
        // From x away into the tail: towards n for P(X >= x), towards 0 for
        // P(X <= x), until a term rounds to 0.
        if (!upper) {
            // Summed from x outward, in the order of k: once a term is below
            // half a unit in the last place of the sum, it and every smaller
            // one after it leave the sum as it is.
            float sum = 0.0f;
            for (long k = x;; k++) {
                const float t = term_of(k, coef, part, k - x, p, k_lo, k_hi);
                if (static_cast<double>(t) < static_cast<double>(sum) * 0x1p-25 || t == 0.0f) break;
                sum += t;
                if (k == n) break;
                part *= ratio;
                coef *= steps.up[static_cast<size_t>(n - k - 1)] * steps.down[static_cast<size_t>(k)];
            }
            return sum;
        }
        // P(X <= x) is summed from 0 up: the terms are made from x down to
        // the first that rounds to 0, then added from there.
        long k = x, last = x + 1;  // the last term made; none yet
        for (;;) {
            const float t = term_of(k, coef, part, x - k, p, k_lo, k_hi);
            if (t == 0.0f) break;
            term[static_cast<size_t>(k)] = t;
            last = k;
            if (k == 0) break;
            part *= ratio;
            coef *= steps.up[static_cast<size_t>(k - 1)] * steps.down[static_cast<size_t>(n - k)];
            k--;
        }
        float sum = 0.0f;
        for (long i = last; i <= x; i++) sum += term[static_cast<size_t>(i)];
        return sum;
    }
};

// Boost.Math's errors give NaN, not exceptions, and double is not promoted
// to long double inside (double's accuracy is ample for the band, and the
// inverses take a fifth of the time).
namespace bp = boost::math::policies;
using InversePolicy = bp::policy<bp::domain_error<bp::ignore_error>, bp::pole_error<bp::ignore_error>,
                                 bp::overflow_error<bp::ignore_error>, bp::evaluation_error<bp::ignore_error>,
                                 bp::rounding_error<bp::ignore_error>, bp::promote_double<false>>;

// How far a summed tail of binomial(n, m) can be from the exact one near
// tail probability a (within tol of it or beyond), with room for the
// single-precision subtraction from a: the relative error of the terms (the
// table's factor exp(+-error[n]) in the coefficient, each term's rounding)
// and of the sum (a rounding per term, and the terms below half a unit of
// the sum that the lower tail leaves out, under n 2^-25 of it), a quarter
// more for safety, plus the absolute error of terms whose powers leave
// double's normal range (under 2^-72 each). NaN where that is not small:
// then no halving is decided without its tail.
double tail_error(long n, double a, double tol) {
    const double table = std::expm1(table_steps().error[static_cast<size_t>(n)]);
    const double rho = 1.25 * (table + (1.5 * static_cast<double>(n) + 4.0) * 0x1p-24);
    if (!(rho < 0.25)) return std::numeric_limits<double>::quiet_NaN();
    return (rho * (a + tol) + 0x1p-22 * (a + tol) + 1e-17) / (1.0 - rho);
}

// The band of midpoints that sum their tail: below `below` the exact tail is
// on one side of a by more than w (tol and the summed tail's error), above
// `above` on the other. Where a side cannot be placed, the band takes every
// midpoint on that side in.
struct Band {
    double below = -1.0, above = 2.0;
};

// The band around r0, the root of the exact tail at a, whose slope is the
// beta(s, t) density f. The tail moves by more than w from r0 to an edge
// r0 - h (or r0 + h) when h times the least density between them exceeds
// w; with s, t >= 1 the density has a single mode, so that least value is
// at one end. h starts a little wider than w over the density at the root
// and widens until that holds (in a few tries, else the side is not
// placed). Each side is placed only where the tail has room to move by w
// that way (`left`, `right`). A relative 1e-9 is left for the error of the
// density and of the root (already in w).
Band band_around(double r0, double s, double t, double w, bool left, bool right) {
    Band band;
    const double f0 = boost::math::ibeta_derivative(s, t, r0, InversePolicy());
    if (!(r0 > 0.0 && r0 < 1.0 && f0 > 0.0 && w > 0.0)) return band;
    const auto edge = [&](double side, double none) {
        double h = 1.02 * w / f0;
        for (int i = 0; i < 4; i++, h *= 1.5) {
            const double e = r0 + side * h;
            if (!(e > 0.0 && e < 1.0)) return none;
            const double f = boost::math::ibeta_derivative(s, t, e, InversePolicy());
            if (std::fabs(r0 - e) * std::min(f0, f) * (1.0 - 1e-9) > w) return e;
        }
        return none;
    };
    if (left) band.below = edge(-1.0, band.below);
    if (right) band.above = edge(1.0, band.above);
    return band;
}

// The room w on each side of a: tol, the summed tail's error and the error
// of the root in the tail (a relative 1e-9, far above Boost.Math's).
double band_room(long n, double a, double tol) { return tol + tail_error(n, a, tol) + 1e-9 * (a + tol); }

// The lower limit's band: P(X >= x) = I_m(x, n - x + 1) rises with m, below
// the band under a - w, above it over a + w.
Band lower_band(long x, long n, double a, double tol) {
    const double w = band_room(n, a, tol);
    if (std::isnan(w)) return Band{};
    const double s = static_cast<double>(x), t = static_cast<double>(n - x + 1);
    return band_around(boost::math::ibeta_inv(s, t, a, InversePolicy()), s, t, w, a - w > 0.0, a + w < 1.0);
}

// The upper limit's band: P(X <= x) = 1 - I_m(x + 1, n - x) falls as m
// rises, below the band over a + w, above it under a - w.
Band upper_band(long x, long n, double a, double tol) {
    const double w = band_room(n, a, tol);
    if (std::isnan(w)) return Band{};
    const double s = static_cast<double>(x + 1), t = static_cast<double>(n - x);
    return band_around(boost::math::ibetac_inv(s, t, a, InversePolicy()), s, t, w, a + w<1.0, a - w> 0.0);
}

}  // namespace

// The halvings are counted whether or not they sum their tail. A midpoint
// beyond x/n (only where p is rounded up from it) always sums its tail: the
// error bound needs the tail's terms to fall away from x.
int exact_limits_bisect(long x, long n, float p, float a, float* lo, float* hi, float tol, int max_steps) {
    int steps = 0;
    if (x < 0 || x > n || !log_fact_covers(n)) {
        *lo = *hi = std::numeric_limits<float>::quiet_NaN();
        return 0;
    }
    const Tails tails(n, x);
    const double xn = static_cast<double>(x);
    if (x == 0) {
        *lo = 0.0f;
    } else {
        const Band band = lower_band(x, n, a, tol);
        float l = 0.0f;
        float h = p;
        for (int s = 0; s < max_steps; s++) {
            const float m = (l + h) / 2.0f;
            *lo = m;
            steps++;
            if (m <= l || m >= h) break;
            const double md = m;
            if (md < band.below) {
                l = m;  // the tail is below a - tol
                continue;
            }
            if (md > band.above && md * static_cast<double>(n) <= xn) {
                h = m;  // above a + tol
                continue;
            }
            const float tail = tails.tail(m, false);
            if (std::fabs(tail - a) <= tol) break;
            if (a >= tail)
                l = m;
            else
                h = m;
        }
    }
    if (x == n) {
        *hi = 1.0f;
    } else {
        const Band band = upper_band(x, n, a, tol);
        float l = p;
        float h = 1.0f;
        for (int s = 0; s < max_steps; s++) {
            const float m = (l + h) / 2.0f;
            *hi = m;
            steps++;
            if (m <= l || m >= h) break;
            const double md = m;
            if (md < band.below && md * static_cast<double>(n) >= xn) {
                l = m;  // the tail is above a + tol
                continue;
            }
            if (md > band.above) {
                h = m;  // below a - tol
                continue;
            }
            const float tail = tails.tail(m, true);
            if (std::fabs(tail - a) <= tol) break;
            if (a >= tail)
                h = m;
            else
                l = m;
        }
    }
    return steps;
}
