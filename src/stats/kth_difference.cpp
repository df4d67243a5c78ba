// The k-th smallest of all pairwise differences of two samples.
//
// Method: selection in the implicitly sorted matrix of differences
// (sorted_matrix_select.h; D. B. Johnson and T. Mizoguchi, SIAM J.
// Computing 7, 1978). With x ascending and y taken from its largest value
// down, element (i, j) = x_i - y_(ny-1-j) rises along rows and columns. The
// elements are the single-precision differences; rounding is monotone, so
// the order still holds. O(nx + ny) memory, expected O((nx + ny) log(nx ny))
// time.
#include "sorted_matrix_select.h"
#include "stats/stats.h"

float kth_difference(const float* x, int nx, const float* y, int ny, long k) {
    const std::vector<int> first(static_cast<size_t>(nx), 0);
    const float* y_top = y + (ny - 1);
    return stats_detail::select_in_sorted_matrix(
        nx, ny, first.data(), [x, y_top](int i, int j) { return x[i] - y_top[-j]; }, k);
}
