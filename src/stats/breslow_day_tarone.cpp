// Homogeneity of the odds ratios of stratified 2 x 2 tables.
//
// Method: the Breslow-Day statistic (N. E. Breslow and N. E. Day,
// Statistical Methods in Cancer Research I, IARC 1980, 4.4) with Tarone's
// correction (R. E. Tarone, Biometrika 72, 1985). For each stratum, with
// n1 = a + b, n0 = c + d, m1 = a + c, the expected A of a under the common
// odds ratio psi is the root in max(0, m1 - n0) < A < min(n1, m1) of
//
//   A (n0 - m1 + A) = psi (n1 - A)(m1 - A),
//   (1 - psi) A^2 + (n0 - m1 + psi (n1 + m1)) A - psi n1 m1 = 0,
//
// taken from the quadratic formula in its cancellation-free form; its
// asymptotic variance is Var = 1 / (1/A + 1/(n1 - A) + 1/(m1 - A) +
// 1/(n0 - m1 + A)). Then
//
//   BD = sum (a - A)^2 / Var,   X2 = BD - (sum a - sum A)^2 / sum Var,
//
// chi-square with K - 1 df. Double precision throughout. p comes from
// chi2_tail_accurate: K - 1 reaches 749, far past chi2_tail's range, and a
// statistic below 1 has a real p too.
//
// A stratum with a zero margin has its a fixed by the margins (Var = 0):
// it carries no information on the odds ratio and is left out, and K counts
// only the others. With psi not finite or not above 0, or fewer than two
// informative strata, there is no test; nor when psi is so extreme that an
// expected count rounds onto an end of its range.
#include <algorithm>
#include <cmath>

#include "stats/stats.h"

namespace {

// Distance of x from [lo, hi].
double outside(double x, double lo, double hi) { return x < lo ? lo - x : (x > hi ? x - hi : 0.0); }

}  // namespace

BreslowDay breslow_day_tarone(const MhCounts* strata, int k, double psi) {
    BreslowDay r{};
    if (!(psi > 0.0) || !std::isfinite(psi)) return r;
    double bd = 0.0, sum_a = 0.0, sum_A = 0.0, sum_var = 0.0;
    for (int i = 0; i < k; i++) {
        const double a = strata[i].a, b = strata[i].b, c = strata[i].c, d = strata[i].d;
        const double n1 = a + b, n0 = c + d, m1 = a + c, m0 = b + d;
        if (n1 <= 0.0 || n0 <= 0.0 || m1 <= 0.0 || m0 <= 0.0) continue;
        const double lo = std::max(0.0, m1 - n0), hi = std::min(n1, m1);
        const double qa = 1.0 - psi, qb = n0 - m1 + psi * (n1 + m1), qc = -psi * n1 * m1;
        double A;
        if (qa == 0.0) {
            A = -qc / qb;
        } else {
            const double q =
                -0.5 * (qb + std::copysign(std::sqrt(std::max(0.0, qb * qb - 4.0 * qa * qc)), qb));
            const double r1 = q / qa, r2 = qc / q;
            A = outside(r1, lo, hi) <= outside(r2, lo, hi) ? r1 : r2;
        }
        const double var = 1.0 / (1.0 / A + 1.0 / (n1 - A) + 1.0 / (m1 - A) + 1.0 / (n0 - m1 + A));
        // A psi so far from 1 that A rounds onto an end of its range leaves
        // no variance to divide by: no test rather than an infinite one.
        if (!(var > 0.0)) return BreslowDay{};
        bd += (a - A) * (a - A) / var;
        sum_a += a;
        sum_A += A;
        sum_var += var;
        r.strata++;
    }
    if (r.strata < 2) return r;
    r.defined = true;
    r.df = r.strata - 1;
    r.bd = bd;
    r.correction = (sum_a - sum_A) * (sum_a - sum_A) / sum_var;
    r.x2 = bd - r.correction;
    r.p = chi2_tail_accurate(r.x2, r.df);
    return r;
}
