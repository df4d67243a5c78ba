// Exact two-sided p of Wilcoxon's signed-rank test with ties.
//
// Method: the shift algorithm (B. Streitberg and J. Roehmel, Statistical
// Software Newsletter 12, 1986) for the one-sample case: each of the n
// non-zero differences carries its score (the mid-rank of |d| made an
// integer, rank_scores) with sign + or - with probability 1/2, and the
// number of sign patterns whose positive scores sum to s is
// f_i(s) = f_{i-1}(s) + f_{i-1}(s - c_i). Zero differences (x1 == x2 in
// single precision) are dropped before ranking, as the report's own test
// drops them. The distribution is symmetric about sum(c) / 2; p is the share
// of the 2^n patterns at least as far from it as the observed sum. Above
// EXACT_RANK_WORK_MAX cells the distribution is not computed.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "rank_scores.h"
#include "stats/stats.h"

ExactRankP exact_signed_rank_p(const float* x1, const float* x2, int rows) {
    ExactRankP r{true, 1.0, 0, 0};
    std::vector<float> size;
    std::vector<bool> positive;
    for (int i = 0; i < rows; i++) {
        if (x1[i] == x2[i]) continue;
        const float d = x1[i] - x2[i];
        size.push_back(std::fabs(d));
        positive.push_back(d > 0);
    }
    const int n = static_cast<int>(size.size());
    r.count = n;
    if (n == 0) return r;  // no non-zero difference: one sum, p = 1
    const std::vector<long long> c = rank_scores(size.data(), n, false);
    long long total = 0, observed = 0;
    for (int i = 0; i < n; i++) {
        total += c[static_cast<size_t>(i)];
        if (positive[static_cast<size_t>(i)]) observed += c[static_cast<size_t>(i)];
    }
    long long reach = 0;
    for (int i = 0; i < n; i++) {
        r.work += reach + 1;
        reach += c[static_cast<size_t>(i)];
    }
    if (r.work > EXACT_RANK_WORK_MAX) {
        r.computed = false;
        return r;
    }
    std::vector<double> f;
    try {
        f.assign(static_cast<size_t>(total) + 1, 0.0);
    } catch (const std::bad_alloc&) {
        r.computed = false;
        return r;
    }
    f[0] = 1.0;
    reach = 0;
    for (int i = 0; i < n; i++) {
        const long long ci = c[static_cast<size_t>(i)];
        for (long long s = reach; s >= 0; s--) f[static_cast<size_t>(s + ci)] += f[static_cast<size_t>(s)];
        reach += ci;
    }
    const long long far = std::llabs(2 * observed - total);
    double as_far = 0.0;
    for (long long s = 0; s <= total; s++)
        if (std::llabs(2 * s - total) >= far) as_far += f[static_cast<size_t>(s)];
    r.p = std::min(1.0, std::ldexp(as_far, -n));
    return r;
}
