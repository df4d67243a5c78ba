// Within-row ranking of m matched columns: rank sums, column medians, the
// tie sum and S = sum R^2.
//
// Method: the ranking of Friedman's test (M. Friedman, "The use of ranks to
// avoid the assumption of normality implicit in the analysis of variance",
// JASA 32, 1937): the m values of each matched row are ranked among
// themselves with mid-ranks, each column's ranks added to its rank sum R_j
// in single precision; every run of t tied values in a row adds t^3 - t
// (t^3 by pow) to T. S = sum over the columns in picking order of R_j^2
// (pow), stored in single precision after each column. The median of a
// column is the middle of its sorted values over the matched rows, the mean
// of the two middle ones for an even count.
//
// A row holds at most 20 values, so it is ranked by counting rather than
// sorting: a value with `below` smaller values and `equal` equal ones (itself
// included) occupies ranks below + 1 .. below + equal, whose mean is the
// mid-rank (below + 1) + (equal - 1) / 2, the rank rank_values gives it. A
// run is counted once, at its first member in the row. The medians are
// selected (nth_element), not sorted: the same order statistics. Which of
// several equal zeros lands in the middle is left open by sorting and
// selection alike, so a zero median is made +0 (adding 0.0) and never shows
// as "-0".
//
// Rank sums (multiples of 1/2 up to 20 * 750) and T (an integer up to
// 750 (20^3 - 20)) stay below 2^23, so their single-precision sums are
// exact in any order; so are the tie sums of one row, which is why the
// order in which a row's runs are added does not matter.
#include <algorithm>
#include <cmath>
#include <vector>

#include "stats/stats.h"

OneSampleRanks one_sample_ranks(const float* x, int rows, int m) {
    OneSampleRanks r{};
    r.m = std::clamp(m, 0, ONE_SAMPLE_COLUMNS_MAX);
    r.n = std::max(rows, 0);
    r.all_rows_tied = true;
    if (r.m == 0) return r;
    for (int row = 0; row < r.n; row++) {
        const float* v = x + static_cast<size_t>(row) * m;
        int longest = 0;
        float row_ties = 0.0f;
        for (int i = 0; i < r.m; i++) {
            int below = 0, equal = 0;
            for (int j = 0; j < r.m; j++) {
                below += v[j] < v[i];
                equal += v[j] == v[i];
            }
            r.rank_sum[i] += static_cast<float>((below + 1) + (equal - 1) * 0.5);
            longest = std::max(longest, equal);
            if (equal == 1) continue;
            int earlier = 0;
            for (int j = 0; j < i; j++) earlier += v[j] == v[i];
            if (earlier == 0)
                row_ties = static_cast<float>(row_ties + (std::pow(static_cast<double>(equal), 3) - equal));
        }
        r.tie_sum += row_ties;
        if (longest < r.m) r.all_rows_tied = false;
    }
    for (int j = 0; j < r.m; j++)
        r.s = static_cast<float>(r.s + std::pow(static_cast<double>(r.rank_sum[j]), 2));

    if (r.n > 0) {
        std::vector<float> a(static_cast<size_t>(r.n));
        const auto mid = a.begin() + (r.n - 1) / 2;
        for (int j = 0; j < r.m; j++) {
            for (int row = 0; row < r.n; row++)
                a[static_cast<size_t>(row)] = x[static_cast<size_t>(row) * m + j];
            std::nth_element(a.begin(), mid, a.end());
            const float lo = *mid;
            const float hi = r.n % 2 != 0 ? lo : *std::min_element(mid + 1, a.end());
            r.median[j] = (static_cast<double>(lo) + hi) / 2 + 0.0;
        }
    }
    return r;
}
