// Pairwise comparison of two columns after a significant Friedman test.
//
// Method: rank sums compared with a Bonferroni bound on their difference
// under the null hypothesis, whose variance is N m (m + 1) / 6 (W. J.
// Conover, Practical Nonparametric Statistics, 1971: multiple comparisons
// after Friedman's test): columns i and j differ at the overall 5 % level
// when |R_i - R_j| > sqrt(N m (m + 1) / 6) q_m, q_m from bonferroni_q.
#include <cmath>

#include "stats/stats.h"

RankPairRule friedman_pair(const OneSampleRanks& r, int i, int j) {
    RankPairRule p{};
    p.d = std::fabs(static_cast<double>(r.rank_sum[i]) - r.rank_sum[j]);
    p.bound = std::sqrt(static_cast<double>(r.n) * r.m * (r.m + 1) / 6) * bonferroni_q(r.m);
    p.differs = p.d > p.bound;
    return p;
}
