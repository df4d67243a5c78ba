// Pearson's correlation, the least-squares line of y on x, and the
// confidence limits of r by Fisher's z transformation.
//
// Method: from the one-pass sums of pair_sums,
//   Sxx = sum x^2 - (sum x)^2 / n, Syy likewise, Sxy = sum x y - sum x sum y / n,
//   r = Sxy / sqrt(Sxx Syy),  t = |r| sqrt((n - 2) / (1 - r^2)),  p = t_tail(t, n - 2);
// when p < 0.5 the line b = Sxy / Sxx, a = sum y / n - b sum x / n and the
// limits of r at 95 and 99 % (R. A. Fisher, "On the 'probable error' of a
// coefficient of correlation deduced from a small sample", Metron 1, 1921):
//   zr = ln((1 + r) / (1 - r)) / 2,  z_lo, z_hi = zr -+ z / sqrt(n - 3)
// (z = 1.96, 2.576; z_lo and z_hi stored in single precision), each limit
// (e^(2z) - 1) / (e^(2z) + 1).
//
// Where the formulas divide by zero the result is reported as not defined:
// x or y without spread (Sxx or Syy zero; the one-pass sums can leave a
// rounding residue of either sign there, so the range decides, and a sum of
// squares that is not above 0 is refused too), |r| = 1 for t (an r that
// rounds past +-1 is set to +-1 first), and n = 3 for the limits. With
// |r| = 1 or p >= 0.5 no line is shown and a = b = 0.
#include <algorithm>
#include <cmath>

#include "stats/stats.h"

LinearRegression linear_regression(const PairSums& s) {
    LinearRegression lr{};
    const int n = s.n;
    lr.df = n - 2;
    lr.p = 1.0;
    if (n < 2) return lr;
    lr.sxx = s.sxx - s.sx * s.sx / n;
    lr.syy = s.syy - s.sy * s.sy / n;
    lr.sxy = s.sxy - s.sx * s.sy / n;
    if (s.min_x == s.max_x || s.min_y == s.max_y || !(lr.sxx > 0) || !(lr.syy > 0)) return lr;
    lr.r_defined = true;
    lr.r = std::clamp(lr.sxy / std::sqrt(lr.sxx * lr.syy), -1.0, 1.0);
    if (std::fabs(lr.r) == 1.0) return lr;
    lr.t_defined = true;
    lr.t = std::fabs(lr.r) * std::sqrt((n - 2.0) / (1 - lr.r * lr.r));
    lr.p = t_tail(static_cast<float>(lr.t), n - 2);
    if (lr.p >= 0.5) return lr;
    lr.line_shown = true;
    lr.b = lr.sxy / lr.sxx;
    lr.a = s.sy / n - lr.b * s.sx / n;
    if (n <= 3) return lr;
    lr.limits_defined = true;
    const double zr = 0.5 * std::log((1 + lr.r) / (1 - lr.r));
    const double se = std::sqrt(n - 3.0);
    const double z[2] = {1.96, 2.576};
    for (int l = 0; l < 2; l++) {
        lr.z_lo[l] = static_cast<float>(zr - z[l] / se);
        lr.z_hi[l] = static_cast<float>(zr + z[l] / se);
        const double elo = std::exp(2.0 * lr.z_lo[l]), ehi = std::exp(2.0 * lr.z_hi[l]);
        lr.r_lo[l] = (elo - 1) / (elo + 1);
        lr.r_hi[l] = (ehi - 1) / (ehi + 1);
    }
    return lr;
}
