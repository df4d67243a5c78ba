// Within-row ranking of m matched columns: rank sums, column medians, the
// tie sum and S = sum R^2.
//
// Method: the ranking of Friedman's test (M. Friedman, "The use of ranks to
// avoid the assumption of normality implicit in the analysis of variance",
// JASA 32, 1937): the m values of each matched row are ranked among
// themselves with mid-ranks (rank_values), each column's ranks added to its
// rank sum R_j in single precision; every run of t tied values in a row adds
// t^3 - t to T. S = sum over the columns in picking order of R_j^2 (pow),
// stored in single precision after each column. The median of a column is
// the middle of its sorted values over the matched rows, the mean of the
// two middle ones for an even count.
//
// Rank sums (multiples of 1/2 up to 20 * 750) and T (an integer up to
// 750 (20^3 - 20)) stay below 2^23, so their single-precision sums are
// exact in any order.
#include <algorithm>
#include <cmath>
#include <vector>

#include "stats/stats.h"

OneSampleRanks one_sample_ranks(const float* x, int rows, int m)
{
    OneSampleRanks r{};
    r.m = std::clamp(m, 0, ONE_SAMPLE_COLUMNS_MAX);
    r.n = std::max(rows, 0);
    r.all_rows_tied = true;
    if (r.m == 0)
        return r;
    float rank[ONE_SAMPLE_COLUMNS_MAX];
    for (int row = 0; row < r.n; row++) {
        const RankTies ties = rank_values(x + static_cast<size_t>(row) * m, r.m, rank);
        for (int j = 0; j < r.m; j++)
            r.rank_sum[j] += rank[j];
        r.tie_sum += ties.tie_sum;
        if (ties.longest < r.m)
            r.all_rows_tied = false;
    }
    for (int j = 0; j < r.m; j++)
        r.s = static_cast<float>(r.s + std::pow(static_cast<double>(r.rank_sum[j]), 2));

    if (r.n > 0) {
        std::vector<float> a(static_cast<size_t>(r.n));
        for (int j = 0; j < r.m; j++) {
            for (int row = 0; row < r.n; row++)
                a[static_cast<size_t>(row)] = x[static_cast<size_t>(row) * m + j];
            std::sort(a.begin(), a.end());
            r.median[j] = (static_cast<double>(a[static_cast<size_t>((r.n - 1) / 2)]) + a[static_cast<size_t>(r.n / 2)]) / 2;
        }
    }
    return r;
}
