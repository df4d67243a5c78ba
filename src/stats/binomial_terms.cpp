// All the binomial(n, p) probabilities P(X = i), i = 0..n, from the
// log-factorial table, each as binomial_term gives it.
//
// Method: P(X = i) = exp(ln n! - ln i! - ln (n - i)!) p^i (1 - p)^(n-i).
// The power part is carried from term to term by the ratio p / (1 - p) in
// extended precision, so that the whole distribution costs one exponential a
// term and a power or two, not two powers a term; where the part is below
// the range of extended precision (the first terms when p is close to 1) it
// is taken afresh by the powers until it is in range. Where binomial_term's
// own powers fall below the normal range of double precision, or the term
// does, its value depends on how those powers lose their digits: such terms
// are made by binomial_term itself, so that every term is the same double.
// 0 <= n <= 1000, 0 < p < 1.
#include <cmath>
#include <limits>

#include "stats/stats.h"

void binomial_terms(int n, double p, double* terms)
{
    const long double ratio = static_cast<long double>(p) / (1.0L - p);
    // Binary logarithms of p and 1 - p: the exponents of the two powers.
    const double lp = std::log2(p), lq = std::log2(1.0 - p);
    constexpr double least = -1021.0;  // a power below 2^-1021 may not be normal
    long double part = 0.0L;
    for (int i = 0; i <= n; i++) {
        if (part < std::numeric_limits<long double>::min())
            part = std::pow(static_cast<long double>(p), static_cast<long double>(i)) *
                   std::pow(1.0L - p, static_cast<long double>(n - i));
        else
            part *= ratio;
        const long double coef = std::exp(static_cast<double>(log_fact[n]) - log_fact[i] - log_fact[n - i]);
        double t = static_cast<double>(coef * part);
        if (i * lp < least || (n - i) * lq < least || t < std::numeric_limits<double>::min())
            t = binomial_term(i, n, p);
        terms[i] = t;
    }
}
