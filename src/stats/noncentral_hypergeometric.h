// The distribution of the count a of a 2 x 2 table a b / c d given its
// margins, under the odds ratio psi (Fisher's noncentral hypergeometric):
//   P(X = x) proportional to C(n1, x) C(n2, m1 - x) psi^x,
//   max(0, m1 - n2) <= x <= min(n1, m1),
// n1 = a + b, n2 = c + d, m1 = a + c. Private to stats/.
//
// Every probability is summed from the terms themselves, relative to the
// largest term (the mode) or to the term at a, never as 1 minus a sum: a
// tail of 1e-200 keeps its digits. The terms go from their neighbours by
// their ratio; a walk stops where a term falls below 2^-64 of the sum so
// far, so a table of N = 10,000 sums a few hundred terms, not thousands.
#pragma once

#include <cmath>

class NoncentralHypergeometric {
  public:
    NoncentralHypergeometric(long a, long b, long c, long d)
        : n1_(a + b), n2_(c + d), m1_(a + c), x_(a), lo_(m1_ > n2_ ? m1_ - n2_ : 0),
          hi_(n1_ < m1_ ? n1_ : m1_) {}

    long lo() const { return lo_; }
    long hi() const { return hi_; }
    long observed() const { return x_; }

    // The probabilities at log(psi) = t of X < a, X = a and X > a, and E(X).
    struct At {
        double below, equal, above, mean;
    };
    At at(double t) const {
        const double et = std::exp(t);
        const long m = mode(et);
        // The walk from the mode: the total and the mean, relative to the mode's term.
        double total = 1.0, first = static_cast<double>(m);
        double left_of_mode = 0.0, right_of_mode = 0.0;
        walk(m, -1, et, 1.0, [&](long x, double term) {
            left_of_mode += term;
            first += x * term;
        });
        walk(m, +1, et, 1.0, [&](long x, double term) {
            right_of_mode += term;
            first += x * term;
        });
        total += left_of_mode + right_of_mode;
        At r;
        r.mean = first / total;
        if (x_ == m) {
            r.below = left_of_mode / total;
            r.equal = 1.0 / total;
            r.above = right_of_mode / total;
            return r;
        }
        // The term at a relative to the mode's, and the tail beyond a (away
        // from the mode) relative to a's term.
        const double at_x = std::exp(log_term(x_, t) - log_term(m, t));
        double beyond = 0.0;
        const int away = x_ < m ? -1 : +1;
        walk(x_, away, et, 1.0, [&](long, double term) { beyond += term; });
        r.equal = at_x / total;
        const double far = at_x * beyond / total;
        const double near = 1.0 - r.equal - far;
        r.below = x_ < m ? far : near;
        r.above = x_ < m ? near : far;
        return r;
    }

  private:
    long n1_, n2_, m1_, x_, lo_, hi_;

    // ln of the unnormalised term at x.
    double log_term(long x, double t) const {
        return -std::lgamma(x + 1.0) - std::lgamma(n1_ - x + 1.0) - std::lgamma(m1_ - x + 1.0) -
            std::lgamma(n2_ - m1_ + x + 1.0) + x * t;
    }
    // term(x + 1) / term(x) at psi = et.
    double ratio_up(long x, double et) const {
        return static_cast<double>(n1_ - x) * static_cast<double>(m1_ - x) /
            (static_cast<double>(x + 1) * static_cast<double>(n2_ - m1_ + x + 1)) * et;
    }
    // The largest term: the first x whose next term is smaller (the ratio
    // falls as x rises).
    long mode(double et) const {
        long lo = lo_, hi = hi_;
        while (lo < hi) {
            const long mid = lo + (hi - lo) / 2;
            if (ratio_up(mid, et) < 1.0)
                hi = mid;
            else
                lo = mid + 1;
        }
        return lo;
    }
    // The terms from `from` (excluded, its term `start`) one way, each
    // handed to f with its x, until the support ends or a term falls below
    // 2^-64 of the running sum.
    template <class F> void walk(long from, int way, double et, double start, F f) const {
        double term = start, sum = start;
        for (long x = from; way < 0 ? x > lo_ : x < hi_;) {
            term = way < 0 ? term / ratio_up(x - 1, et) : term * ratio_up(x, et);
            x += way;
            if (!(term > 0x1p-64 * sum)) break;
            sum += term;
            f(x, term);
        }
    }
};
