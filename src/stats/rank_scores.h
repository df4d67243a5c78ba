// Integer scores of mid-ranks for the exact rank tests. Private to stats/.
#pragma once

#include <cmath>
#include <numeric>
#include <vector>

#include "stats/stats.h"

// Mid-ranks of the values (rank_values: exact single-precision ties) as
// integers: twice each rank, less the least of them, over their greatest
// common divisor; 1 when all are equal (every score then 0). The sums of
// scores keep the order of the sums of ranks, so a permutation distribution
// counted on them is the one of the ranks.
struct RankScores {
    std::vector<long long> score;  // in the order of the values
    long long divisor = 1;
};

inline RankScores rank_scores(const float* values, int n) {
    RankScores r;
    std::vector<float> rank(static_cast<size_t>(n));
    if (n > 0) rank_values(values, n, rank.data());
    long long least = 0;
    r.score.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; i++) {
        r.score[static_cast<size_t>(i)] = std::llround(2.0 * rank[static_cast<size_t>(i)]);
        if (i == 0 || r.score[static_cast<size_t>(i)] < least) least = r.score[static_cast<size_t>(i)];
    }
    long long g = 0;
    for (long long& s : r.score) {
        s -= least;
        g = std::gcd(g, s);
    }
    if (g > 1)
        for (long long& s : r.score) s /= g;
    r.divisor = g > 0 ? g : 1;
    return r;
}
