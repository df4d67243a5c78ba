// Median of the Walsh averages of paired differences, with its confidence
// limits.
//
// Method: the Hodges-Lehmann estimate of a location (J. L. Hodges and E. L.
// Lehmann, Annals of Mathematical Statistics 34, 1963): with d = x1 - x2 in
// single precision for every matched row, zero differences included, the
// median of the K = N (N + 1) / 2 single-precision Walsh averages
// (d_i + d_j) / 2, i <= j, the mean of the two middle ones (positions
// (K - 1) div 2 and K div 2) for an even K. The limits at 90, 95 and 99 %
// are the averages at the 0-based positions c and K - 1 - c, where c is the
// signed-rank critical value wilcoxon_critical(N, level) for N <= 50, and
// otherwise c_z = trunc((K - 1) / 2 - z sqrt(N (N + 1) (2N + 1) / 24)),
// z = 1.645, 1.96, 2.576 (truncation toward zero); a negative c gives no
// limits.
//
// The order statistics are selected in the implicitly sorted triangle of
// averages (kth_walsh_average), so no average is stored: O(N) memory at any
// N, and the results are the very floats that sorting all K averages would
// put at those positions. A value that is not finite would make differences
// that are not numbers; nothing is computed then.
#include <algorithm>
#include <cmath>
#include <vector>

#include "stats/stats.h"

MedianDifference median_of_walsh_averages(const float* x1, const float* x2, int rows) {
    MedianDifference r{};
    if (rows < 1) return r;
    std::vector<float> d(static_cast<size_t>(rows));
    for (int i = 0; i < rows; i++) {
        if (!std::isfinite(x1[i]) || !std::isfinite(x2[i])) return r;
        d[static_cast<size_t>(i)] = x1[i] - x2[i];
    }
    std::sort(d.begin(), d.end());
    const auto kth = [&](long k) { return kth_walsh_average(d.data(), rows, k); };

    const long n = rows;
    const long K = n * (n + 1) / 2;
    r.computed = true;
    r.count = K;
    const float mid_lo = kth((K - 1) / 2);
    const float mid_hi = K % 2 != 0 ? mid_lo : kth(K / 2);
    r.median = (static_cast<double>(mid_lo) + mid_hi) / 2;

    const double s = std::sqrt(n * (n + 1.0) * (2 * n + 1) / 24);
    const double z[DIFFERENCE_LEVELS] = {1.645, 1.96, 2.576};
    for (int l = 0; l < DIFFERENCE_LEVELS; l++) {
        const long c =
            n <= 50 ? wilcoxon_critical(rows, l) : static_cast<long>(std::trunc((K - 1) / 2.0 - z[l] * s));
        r.position[l] = c;
        r.shown[l] = c >= 0;
        if (r.shown[l]) {
            r.lower[l] = kth(c);
            r.upper[l] = kth(K - 1 - c);
        }
    }
    return r;
}
