// One stratum of the Mantel-Haenszel test: the expected count of a, its
// variance, the odds ratio and its confidence interval.
//
// Method: given the margins, a is hypergeometric with mean
// E = (a + b)(a + c) / n and variance
// V = (a + b)(c + d)(a + c)(b + d) / (n^2 (n - 1)) (N. Mantel and
// W. Haenszel, J. Natl Cancer Inst. 22, 1959). The odds ratio a d / (b c)
// is shown when b c > 0; its 95 % limits exp(ln OR -+ 1.96 sqrt(W)) use
// Woolf's variance W = 1/a + 1/b + 1/c + 1/d (B. Woolf, Ann. Hum. Genet.
// 19, 1955) and are shown only when all four counts are above 0. n, E, V,
// OR and W are single precision, each formed in double and stored.
//
// A stratum of n = 0 has E = V = 0 and one of n = 1 has V = 0 (its a is
// fixed by the margins) instead of the 0/0 of the formulas.
#include <algorithm>
#include <cmath>

#include "stats/stats.h"

MhStratum mh_stratum(const MhCounts& s) {
    MhStratum r{};
    const double a = s.a, b = s.b, c = s.c, d = s.d;
    r.n = static_cast<float>(a + b + c + d);
    const double n = r.n;
    if (n > 0.0) r.e = static_cast<float>((a + b) * (a + c) / n);
    if (n > 1.0) r.v = static_cast<float>((a + b) * (c + d) * (a + c) * (b + d) / (n * n * (n - 1.0)));
    if (b * c == 0.0) return r;
    r.or_shown = true;
    r.odds_ratio = static_cast<float>(a * d / (b * c));
    if (a > 0.0 && d > 0.0) {
        r.limits_shown = true;
        r.w = static_cast<float>(1.0 / a + 1.0 / b + 1.0 / c + 1.0 / d);
        const double l = std::log(static_cast<double>(r.odds_ratio));
        const double h = 1.96 * std::sqrt(static_cast<double>(r.w));
        r.lower = std::exp(l - h);
        r.upper = std::exp(l + h);
    }
    return r;
}
