// Upper tail of the chi-square distribution.
//
// Method: the power series of the regularised lower incomplete gamma
// function P(df/2, x/2) (Abramowitz and Stegun 6.5.29, written with the
// double factorial df!! so that odd and even df share one loop; odd df
// carry the factor sqrt(2 / (pi x)) of the half-integer gamma function),
// subtracted from 1:
//
//   P(chi2 >= x) = 1 - B x^m e^(-x/2) / df!! * sum_j x^j / ((df+2)(df+4)...(df+2j))
//
// with m = (df + 1) div 2. The series is summed until a term falls to 1e-9.
// Statistics below 1 are answered 1.0 and above 250 are answered 0.0 for
// every df, before df is looked at.
//
// For df above 250 the power and the double factorial leave the double
// range; there the same product is formed from logarithms. A negative df has
// no distribution: it gets 0.0, the limit the df = 0 series gives.
#include <cmath>

#include "stats/stats.h"

namespace {
constexpr double PI = 3.141592653589793;
constexpr int DIRECT_DF_MAX = 250;
}  // namespace

double chi2_tail(float x, int df) {
    if (x < 1.0f) return 1.0;
    if (x > 250.0f) return 0.0;
    if (df < 0) return 0.0;

    const double xd = x;
    const int m = (df + 1) / 2;
    const bool odd = df % 2 != 0;

    double term = 1.0;
    double sum = 1.0;
    int k = df;
    do {
        k += 2;
        term = term * xd / k;
        sum += term;
    } while (term > 1e-9);

    double r;
    if (df <= DIRECT_DF_MAX) {
        double D = 1.0;
        for (int f = df; f >= 2; f -= 2) D *= f;
        // The power stays in the widest type until it is divided by D.
        const long double power = std::pow(static_cast<long double>(xd), m);
        const double A = static_cast<double>(power * std::exp(-xd / 2.0) / D);
        const double B = odd ? std::sqrt(2.0 / (xd * PI)) : 1.0;
        r = 1.0 - B * A * sum;
    } else {
        double log_d = 0.0;
        for (int f = df; f >= 2; f -= 2) log_d += std::log(static_cast<double>(f));
        double log_a = m * std::log(xd) - xd / 2.0 - log_d;
        if (odd) log_a += 0.5 * std::log(2.0 / (xd * PI));
        r = 1.0 - std::exp(log_a + std::log(sum));
    }
    if (r < 0.0) return 0.0;
    return r;
}
