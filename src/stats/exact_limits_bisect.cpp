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
#include <cmath>
#include <limits>
#include <vector>

#include "single_rounding.h"
#include "stats/stats.h"

namespace {

// The binomial(n, m) tails that the searches sum, each in single precision
// in the order of k, term by term as binomial_term gives them: the
// coefficient exp(ln n! - ln k! - ln (n - k)!) from the table times the power
// part m^k (1 - m)^(n-k).
//
// The coefficients do not depend on m: each is made once, when a search
// first needs it. The power part is taken by the powers at k = x only and
// carried from term to term by the ratio m / (1 - m) in double precision.
// Each step adds at most about one unit of double's last place to its
// error, so a term rounds to the same single-precision value as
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
    long n;
    mutable std::vector<double> coef;  // NaN: not made yet
    mutable std::vector<float> term;
    explicit Tails(long n_)
        : n(n_), coef(static_cast<size_t>(n_) + 1, std::numeric_limits<double>::quiet_NaN()),
          term(static_cast<size_t>(n_) + 1) {}

    double coefficient(long k) const {
        double& c = coef[static_cast<size_t>(k)];
        if (std::isnan(c)) c = std::exp(log_choose(n, k));
        return c;
    }

    // The part carried in double precision is scaled by 2^600, exactly, so
    // that it stays in double's normal range over every term that counts
    // (a term of at least 2^-150 with a coefficient below 2^1000).
    static constexpr double PART_SCALE = 0x1p600, PART_UNSCALE = 0x1p-600;

    // The term of k in single precision, as binomial_term gives it. Where
    // binomial_term's powers fall below the normal range of double precision
    // (k outside k_lo..k_hi), or its term does, the value depends on how
    // they lose their digits, and binomial_term makes it; so it does where
    // the carried term lies too close to a rounding boundary of single
    // precision for the error of the part after `steps` multiplications by
    // the ratio (below one unit of double's last place each) and of
    // binomial_term's own few roundings.
    float term_of(long k, double part, long steps, double p, long k_lo, long k_hi) const {
        if (k < k_lo || k > k_hi)
            return static_cast<float>(binomial_term(static_cast<int>(k), static_cast<int>(n), p));
        const double t = coefficient(k) * part * PART_UNSCALE;
        float f;
        if (t < std::numeric_limits<double>::min() || part < std::numeric_limits<double>::min() ||
            !rounds_clear(t, 4 * (steps + 8), f))
            return static_cast<float>(binomial_term(static_cast<int>(k), static_cast<int>(n), p));
        return f;
    }

    // P(X >= x) (upper = false, m at most x/n) or P(X <= x) (upper = true,
    // m at least x/n).
    float tail(long x, float m, bool upper) const {
        const double p = m;
        // Towards 0 the part is divided by the ratio: multiplied by its inverse.
        const double ratio = upper ? (1.0 - p) / p : p / (1.0 - p);
        double part = std::pow(p, static_cast<double>(x)) * PART_SCALE * std::pow(1.0 - p, static_cast<double>(n - x));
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
                const float t = term_of(k, part, k - x, p, k_lo, k_hi);
                if (static_cast<double>(t) < static_cast<double>(sum) * 0x1p-25 || t == 0.0f) break;
                sum += t;
                if (k == n) break;
                part *= ratio;
            }
            return sum;
        }
        // P(X <= x) is summed from 0 up: the terms are made from x down to
        // the first that rounds to 0, then added from there.
        long k = x, last = x + 1;  // the last term made; none yet
        for (;;) {
            const float t = term_of(k, part, x - k, p, k_lo, k_hi);
            if (t == 0.0f) break;
            term[static_cast<size_t>(k)] = t;
            last = k;
            if (k == 0) break;
            k--;
            part *= ratio;
        }
        float sum = 0.0f;
        for (long i = last; i <= x; i++) sum += term[static_cast<size_t>(i)];
        return sum;
    }
};

}  // namespace

int exact_limits_bisect(long x, long n, float p, float a, float* lo, float* hi, float tol, int max_steps)
{
    int steps = 0;
    if (x < 0 || x > n || !log_fact_covers(n)) {
        *lo = *hi = std::numeric_limits<float>::quiet_NaN();
        return 0;
    }
    const Tails tails(n);
    if (x == 0) {
        *lo = 0.0f;
    } else {
        float l = 0.0f;
        float h = p;
        for (int s = 0; s < max_steps; s++) {
            const float m = (l + h) / 2.0f;
            *lo = m;
            steps++;
            const float tail = tails.tail(x, m, false);
            if (std::fabs(tail - a) <= tol || m <= l || m >= h)
                break;
            if (a >= tail)
                l = m;
            else
                h = m;
        }
    }
    if (x == n) {
        *hi = 1.0f;
    } else {
        float l = p;
        float h = 1.0f;
        for (int s = 0; s < max_steps; s++) {
            const float m = (l + h) / 2.0f;
            *hi = m;
            steps++;
            const float tail = tails.tail(x, m, true);
            if (std::fabs(tail - a) <= tol || m <= l || m >= h)
                break;
            if (a >= tail)
                h = m;
            else
                l = m;
        }
    }
    return steps;
}
