// Cohen's kappa of a paired 2 x 2 table, with its test against chance.
//
// Method: J. Cohen, Educ. Psychol. Meas. 20, 1960. Chance agreement
// Pe = (rA cB + rN cN) / N^2 from the margins, observed agreement
// Po = (a + d) / N, kappa = (Po - Pe) / (1 - Pe); the standard error under
// the hypothesis of chance agreement is sqrt(Pe (1 - Pe) / (1 - Pe)^2 / N),
// and z = |kappa| / SE0 is a normal deviate. The statistics are single
// precision.
//
// Pe = 1 (every subject in one concordant cell) leaves kappa undefined.
// Pe = 0 (every subject in one discordant cell) makes Po = kappa = 0 and the
// standard error 0: the margins admit no agreement at all, so the observed
// agreement is exactly the chance one and z is 0.
#include <cmath>

#include "stats/stats.h"

Kappa2x2 kappa_2x2(long a, long b, long c, long d) {
    Kappa2x2 r{};
    const double rA = static_cast<double>(a) + b;
    const double rN = static_cast<double>(c) + d;
    const double cB = static_cast<double>(a) + c;
    const double cN = static_cast<double>(b) + d;
    const double n = rA + rN;
    if (n <= 0.0) return r;
    r.pe = static_cast<float>((rA * cB + rN * cN) / (n * n));
    if (r.pe == 1.0f) return r;
    r.defined = true;
    r.po = static_cast<float>((static_cast<double>(a) + d) / n);
    r.kappa = static_cast<float>((static_cast<double>(r.po) - r.pe) / (1.0 - r.pe));
    const double q = 1.0 - r.pe;
    const double se0 = std::sqrt(r.pe * q / (q * q) / n);
    r.z = se0 > 0.0 ? static_cast<float>(std::fabs(r.kappa / se0)) : 0.0f;
    return r;
}
