// Bonferroni-adjusted normal deviates for all pairwise comparisons of k
// groups.
//
// Method: Dunn's multiple comparisons of mean ranks (O. J. Dunn, "Multiple
// comparisons using rank sums", Technometrics 6, 1964) at the overall 5 %
// level: each of the k (k - 1) / 2 pairs is tested two-sided at
// 0.05 / (k (k - 1) / 2), so the deviate q_k has upper tail
// 0.05 / (k (k - 1)). Tabulated to three decimals for k = 3..12, held in
// single precision.
#include "stats/stats.h"

float bonferroni_q(int k) {
    static const float q[10] = {2.394f, 2.638f, 2.807f, 2.935f, 3.038f,
                                3.124f, 3.197f, 3.261f, 3.317f, 3.368f};
    if (k < 3 || k > 12) return 0.0f;
    return q[k - 3];
}
