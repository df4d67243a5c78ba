// Median of all differences between two samples, with its confidence limits.
//
// Method: the Hodges-Lehmann estimate of a shift (J. L. Hodges and E. L.
// Lehmann, "Estimates of location based on rank tests", Annals of
// Mathematical Statistics 34, 1963): the median of the m = n_1 n_2
// single-precision differences x_r - y_u, the mean of the two middle ones
// (positions (m - 1) div 2 and m div 2) for an even m. The limits at 90, 95
// and 99 % are the differences at the 0-based positions
//   c_z = trunc((m - 1) / 2 - z s),  s = sqrt(m (n_1 + n_2 + 1) / 12),
// z = 1.645, 1.96, 2.576, and m - 1 - c_z, the normal approximation of the
// Mann-Whitney distribution (truncation toward zero); a negative c_z gives
// no limits.
//
// The order statistics are selected in the implicitly sorted matrix of
// differences (kth_difference), so no difference is stored: O(n_1 + n_2)
// memory at any sample size, and the results are the very floats that
// sorting all m differences would put at those positions. A value that is
// not finite would make differences that are not numbers; nothing is
// computed then.
#include <algorithm>
#include <cmath>
#include <vector>

#include "stats/stats.h"

MedianDifference median_of_differences(const float* x, int nx, const float* y, int ny) {
    MedianDifference r{};
    if (nx < 1 || ny < 1) return r;
    if (!std::all_of(x, x + nx, [](float v) { return std::isfinite(v); }) ||
        !std::all_of(y, y + ny, [](float v) { return std::isfinite(v); }))
        return r;
    std::vector<float> a(x, x + nx), b(y, y + ny);
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    const auto kth = [&](long k) { return kth_difference(a.data(), nx, b.data(), ny, k); };

    const long m = static_cast<long>(nx) * ny;
    r.computed = true;
    r.count = m;
    const float mid_lo = kth((m - 1) / 2);
    const float mid_hi = m % 2 != 0 ? mid_lo : kth(m / 2);
    r.median = (static_cast<double>(mid_lo) + mid_hi) / 2;

    const double s = std::sqrt(static_cast<double>(m) * (nx + ny + 1) / 12);
    const double z[DIFFERENCE_LEVELS] = {1.645, 1.96, 2.576};
    for (int l = 0; l < DIFFERENCE_LEVELS; l++) {
        const long c = static_cast<long>(std::trunc((m - 1) / 2.0 - z[l] * s));
        r.position[l] = c;
        r.shown[l] = c >= 0;
        if (r.shown[l]) {
            r.lower[l] = kth(c);
            r.upper[l] = kth(m - 1 - c);
        }
    }
    return r;
}
