// Mid-ranks of a set of values, with the tie sum of the rank tests.
//
// Method: the values are ordered ascending through an index permutation (the
// caller's array keeps its order) and each run of t exactly equal
// single-precision values that starts at 0-based position i gets the
// mid-rank (i + 1) + (t - 1) / 2, the mean of the ranks i + 1 .. i + t it
// occupies (M. G. Kendall, Rank Correlation Methods, 1948: tied ranks). Each
// run of t >= 2 contributes t^3 - t (t^3 by pow) to the tie sum of the tie
// corrections, in ascending order of the values; the sum is kept both
// stored in single precision after every run and in double precision.
//
// A mid-rank is a multiple of 1/2 below the table's 750 rows, so it is exact
// in single precision.
#include <algorithm>
#include <cmath>
#include <vector>

#include "stats/stats.h"

namespace {
constexpr int LOCAL_ORDER = 32;
}

RankTies rank_values(const float* x, int n, float* rank) {
    RankTies r{0, 0, 0.0f, 0.0};
    if (n <= 0) return r;
    int local[LOCAL_ORDER];
    std::vector<int> heap;
    int* order = local;
    if (n > LOCAL_ORDER) {
        heap.resize(static_cast<size_t>(n));
        order = heap.data();
    }
    for (int i = 0; i < n; i++) order[i] = i;
    std::sort(order, order + n, [x](int a, int b) { return x[a] < x[b]; });

    for (int i = 0; i < n;) {
        int t = 1;
        while (i + t < n && x[order[i + t]] == x[order[i]]) t++;
        const float mid = static_cast<float>((i + 1) + (t - 1) * 0.5);
        for (int j = i; j < i + t; j++) rank[order[j]] = mid;
        if (t > 1) {
            const double term = std::pow(static_cast<double>(t), 3) - t;
            r.runs++;
            r.tie_sum = static_cast<float>(r.tie_sum + term);
            r.tie_sum_wide += term;
        }
        r.longest = std::max(r.longest, t);
        i += t;
    }
    return r;
}
