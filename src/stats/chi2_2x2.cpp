// Continuity-corrected chi-square of a 2 x 2 table.
//
// Method: Yates' correction (F. Yates, Suppl. J. R. Statist. Soc. 1, 1934)
// in its closed form for two rows,
//
//   X2 = N max(0, |ad - bc| - N/2)^2 / (n1 n2 m1 m2):
//
// the correction never takes more than the distance it corrects, so that a
// table with |ad - bc| <= N/2 has X2 = 0. Products are formed
// in double precision (counts may reach eight digits); the result is single.
#include <cmath>

#include "stats/stats.h"

float chi2_2x2(long a, long b, long c, long d) {
    const double n1 = static_cast<double>(a) + b;
    const double n2 = static_cast<double>(c) + d;
    const double m1 = static_cast<double>(a) + c;
    const double m2 = static_cast<double>(b) + d;
    const double n = n1 + n2;
    const double cross =
        std::fmax(0.0, std::fabs(static_cast<double>(a) * d - static_cast<double>(b) * c) - n / 2.0);
    return static_cast<float>(n * cross * cross / (n1 * n2 * m1 * m2));
}
