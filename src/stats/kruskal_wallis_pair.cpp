// Pairwise comparison of two groups after a significant Kruskal-Wallis test.
//
// Method: Dunn's test of mean ranks with a Bonferroni bound (O. J. Dunn,
// "Multiple comparisons using rank sums", Technometrics 6, 1964): groups i
// and j differ at the overall 5 % level when
//   |R_i / n_i - R_j / n_j| > q_k sqrt(N (N + 1) / 12 (1 / n_i + 1 / n_j)),
// q_k from bonferroni_q. No tie correction enters the bound.
#include <cmath>

#include "stats/stats.h"

RankPairRule kruskal_wallis_pair(const NSampleRanks& r, int i, int j) {
    RankPairRule p{};
    const int N = r.n_total;
    p.d =
        std::fabs(static_cast<double>(r.rank_sum[i]) / r.n[i] - static_cast<double>(r.rank_sum[j]) / r.n[j]);
    p.bound = bonferroni_q(r.k) * std::sqrt(N * (N + 1.0) / 12 * (1.0 / r.n[i] + 1.0 / r.n[j]));
    p.differs = p.d > p.bound;
    return p;
}
