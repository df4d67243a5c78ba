// Likelihood ratio of two binomial proportions against their pooled one.
//
// Method: the ratio of the binomial likelihoods at the observed proportions
// p1 = a/n1, p2 = c/n2 and at the pooled p0 = m1/N,
//
//   LR = (p1/p0)^a ((1-p1)/(1-p0))^b (p2/p0)^c ((1-p2)/(1-p0))^d,
//
// with the proportions in single precision. The product is formed as a sum
// of logarithms in extended precision, so that large counts, whose single
// factors leave the floating range, still give the ratio; the result is
// single. All four cells must be non-zero.
#include <cmath>

#include "stats/stats.h"

float likelihood_ratio_2x2(long a, long b, long c, long d) {
    const long n1 = a + b;
    const long n2 = c + d;
    const long m1 = a + c;
    const long n = n1 + n2;
    const float p1 = static_cast<float>(static_cast<double>(a) / n1);
    const float p2 = static_cast<float>(static_cast<double>(c) / n2);
    const float p0 = static_cast<float>(static_cast<double>(m1) / n);
    using ld = long double;
    const ld log_lr = a * std::log(ld(p1) / ld(p0)) + (n1 - a) * std::log((1.0L - p1) / (1.0L - p0)) +
        c * std::log(ld(p2) / ld(p0)) + (n2 - c) * std::log((1.0L - p2) / (1.0L - p0));
    return static_cast<float>(std::exp(log_lr));
}
