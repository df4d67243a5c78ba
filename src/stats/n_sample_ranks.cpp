// Pooled ranking of two to twelve disjoint groups: group medians, rank sums,
// the tie sum and S = sum R^2 / n.
//
// Method: the ranking of the Kruskal-Wallis and Mann-Whitney tests (W. H.
// Kruskal and W. A. Wallis, "Use of ranks in one-criterion variance
// analysis", JASA 47, 1952): all N values ranked together with mid-ranks
// (rank_values); R_g is the sum of group g's ranks, T the single-precision
// tie sum of the pooled values. The median of each group is its
// group_median. S = sum over the groups in picking order of
// R_g^2 (pow) / n_g, stored in single precision after each group.
//
// A rank sum is a multiple of 1/2 below N (N + 1) / 2 <= 281625, so its
// single-precision sum is exact in any order.
#include <algorithm>
#include <cmath>
#include <vector>

#include "stats/stats.h"

NSampleRanks n_sample_ranks(const float* const group[], const int n[], int k) {
    NSampleRanks r{};
    r.k = std::clamp(k, 0, N_SAMPLE_GROUPS_MAX);
    int total = 0;
    for (int g = 0; g < r.k; g++) {
        r.n[g] = std::max(n[g], 0);
        total += r.n[g];
    }
    r.n_total = total;
    r.rank_total = total * (total + 1.0) / 2;

    std::vector<float> pooled(static_cast<size_t>(total)), rank(static_cast<size_t>(total));
    int at = 0;
    for (int g = 0; g < r.k; g++) {
        const int ng = r.n[g];
        if (ng == 0) continue;
        std::copy(group[g], group[g] + ng, pooled.begin() + at);
        r.median[g] = group_median(group[g], ng);
        at += ng;
    }

    const RankTies ties = rank_values(pooled.data(), total, rank.data());
    r.tie_sum = ties.tie_sum;
    r.all_equal = ties.longest == total;

    at = 0;
    for (int g = 0; g < r.k; g++) {
        float sum = 0.0f;
        for (int i = 0; i < r.n[g]; i++) sum += rank[static_cast<size_t>(at + i)];
        r.rank_sum[g] = sum;
        at += r.n[g];
        if (r.n[g] > 0) r.s = static_cast<float>(r.s + std::pow(static_cast<double>(sum), 2) / r.n[g]);
    }
    return r;
}
