// Sums and ranges of a set of pairs for the least-squares line.
//
// Method: one pass in pair order over the single-precision values widened to
// double: sum x, sum y, sum x y, sum x^2 and sum y^2 (squares by pow), and
// the smallest and largest x and y.
#include <cmath>

#include "stats/stats.h"

PairSums pair_sums(const float* x, const float* y, int n) {
    PairSums s{};
    s.n = n;
    for (int i = 0; i < n; i++) {
        const double xv = x[i], yv = y[i];
        s.sx += xv;
        s.sxx += std::pow(xv, 2);
        s.sy += yv;
        s.syy += std::pow(yv, 2);
        s.sxy += xv * yv;
        if (i == 0 || x[i] < s.min_x) s.min_x = x[i];
        if (i == 0 || x[i] > s.max_x) s.max_x = x[i];
        if (i == 0 || y[i] < s.min_y) s.min_y = y[i];
        if (i == 0 || y[i] > s.max_y) s.max_y = y[i];
    }
    return s;
}
