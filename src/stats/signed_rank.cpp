// Wilcoxon's signed-rank test of two matched columns.
//
// Method: F. Wilcoxon ("Individual comparisons by ranking methods",
// Biometrics Bulletin 1, 1945). Rows with x1 = x2 (exact single-precision
// equality) are dropped; the n other differences d = x1 - x2 (single
// precision) are ranked by |d| with mid-ranks (rank_values) and the ranks
// summed by sign into R+ and R-; Tmin is the smaller (R- when they are
// equal). For n <= 50 Tmin is compared with wilcoxon_critical at 0.10, 0.05
// and 0.01, giving "p > 0.10" (p = 1), "p < 0.10", "p < 0.05" or "p < 0.01"
// (p = 0.10, 0.05, 0.01); below 6 differences no level can be reached. For
// n > 50 the normal approximation
//   z = (n (n + 1) / 4 - Tmin) / sqrt(n (n + 1) (2n + 1) / 24)
// without continuity or tie correction, stored in single precision, and
// p = t_tail(z, n - 1). Significant at 5 %: the table results "p < 0.05"
// and "p < 0.01", or p <= 0.05.
//
// R+ and R- are multiples of 1/2 below 281625: their single-precision sums
// are exact in any order.
#include <cmath>
#include <vector>

#include "stats/stats.h"

SignedRank signed_rank_test(const float* x1, const float* x2, int rows) {
    SignedRank s{};
    s.p = 1.0f;
    std::vector<float> size, rank;
    std::vector<bool> negative;
    for (int i = 0; i < rows; i++) {
        if (x1[i] == x2[i]) continue;
        const float d = x1[i] - x2[i];
        size.push_back(std::fabs(d));
        negative.push_back(d < 0);
    }
    const int n = static_cast<int>(size.size());
    s.n = n;
    s.df = n - 1;
    rank.resize(size.size());
    rank_values(size.data(), n, rank.data());
    for (int i = 0; i < n; i++) {
        if (negative[static_cast<size_t>(i)])
            s.r_minus += rank[static_cast<size_t>(i)];
        else
            s.r_plus += rank[static_cast<size_t>(i)];
    }
    s.t_min = s.r_plus < s.r_minus ? s.r_plus : s.r_minus;

    if (n <= 50) {
        s.by_table = true;
        for (int l = 0; l < 3; l++) s.critical[l] = wilcoxon_critical(n, l);
        if (s.t_min > s.critical[0])
            s.table_result = 0;
        else if (s.t_min > s.critical[1])
            s.table_result = 1;
        else if (s.t_min > s.critical[2])
            s.table_result = 2;
        else
            s.table_result = 3;
        const float p[4] = {1.0f, 0.10f, 0.05f, 0.01f};
        s.p = p[s.table_result];
        s.significant = s.table_result >= 2;
    } else {
        for (int l = 0; l < 3; l++) s.critical[l] = -1;
        s.z = static_cast<float>((n * (n + 1.0) / 4 - s.t_min) / std::sqrt(n * (n + 1.0) * (2 * n + 1) / 24));
        s.p = static_cast<float>(t_tail(s.z, n - 1));
        s.significant = s.p <= 0.05;
    }
    s.offer_median_difference = s.p < 0.10;
    return s;
}
