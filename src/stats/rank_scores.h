// Integer scores of mid-ranks for the exact rank tests. Private to stats/.
#pragma once

#include <cmath>
#include <numeric>
#include <vector>

#include "stats/stats.h"

// Mid-ranks of the values (rank_values: exact single-precision ties) as
// integers, in the order of the values: twice each rank, less the least of
// them where `from_least` (all 0 when every value is equal), over their
// greatest common divisor. A sum of scores is then a fixed linear function
// of the sum of the same ranks, so a permutation distribution counted on
// the scores is the one of the ranks. The signed-rank test keeps the ranks
// unshifted: which ranks are summed varies in number there.
inline std::vector<long long> rank_scores(const float* values, int n, bool from_least) {
    std::vector<float> rank(static_cast<size_t>(n));
    if (n > 0) rank_values(values, n, rank.data());
    std::vector<long long> score(static_cast<size_t>(n));
    long long least = 0;
    for (int i = 0; i < n; i++) {
        score[static_cast<size_t>(i)] = std::llround(2.0 * rank[static_cast<size_t>(i)]);
        if (i == 0 || score[static_cast<size_t>(i)] < least) least = score[static_cast<size_t>(i)];
    }
    long long g = 0;
    for (long long& s : score) {
        if (from_least) s -= least;
        g = std::gcd(g, s);
    }
    if (g > 1)
        for (long long& s : score) s /= g;
    return score;
}
