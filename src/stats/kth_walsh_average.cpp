// The k-th smallest of the Walsh averages of one sample.
//
// Method: selection in the implicitly sorted upper triangle of pairwise
// means (sorted_matrix_select.h; J. F. Monahan, "Fast computation of the
// Hodges-Lehmann location estimator", ACM TOMS 10, 1984). With d ascending,
// element (i, j) = (d_i + d_j) / 2 for j >= i rises along rows and columns;
// the full symmetric matrix does too, which lets the staircase count cross
// the diagonal. Each average is the sum in double precision halved and
// rounded once to single precision; rounding is monotone, so the order
// holds. O(n) memory, expected O(n log n) time.
#include "sorted_matrix_select.h"
#include "stats/stats.h"

float kth_walsh_average(const float* d, int n, long k) {
    std::vector<int> first(static_cast<size_t>(n));
    for (int i = 0; i < n; i++) first[static_cast<size_t>(i)] = i;
    return stats_detail::select_in_sorted_matrix(
        n, n, first.data(),
        [d](int i, int j) { return static_cast<float>((static_cast<double>(d[i]) + d[j]) / 2); }, k);
}
