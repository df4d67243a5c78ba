// Exact two-sided p of the rank-sum (Mann-Whitney) test with ties.
//
// Method: the shift algorithm (B. Streitberg and J. Roehmel, "Exact
// distributions for permutation and rank tests", Statistical Software
// Newsletter 12, 1986): the number of ways to choose j of the first i
// values with score sum s, f_i(j, s) = f_{i-1}(j, s) + f_{i-1}(j - 1, s - c_i),
// over the values in ascending order, for the smaller group's size m. The
// scores c_i are the observed mid-ranks made integers (rank_scores), so the
// distribution is the conditional one given the ties. p is the share of
// the C(N, m) choices whose sum lies at least as far from its mean
// m sum(c) / N as the observed one, compared in integers (N s - m sum(c)).
//
// Only the reachable cells are visited: j of the first i values sum to
// between the j least and the j greatest of them, and a row that can no
// longer reach m is left. Their number, and the table's, is the work; above
// EXACT_RANK_WORK_MAX (or where the table cannot be had) the distribution
// is not computed.
#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

#include "rank_scores.h"
#include "stats/stats.h"

namespace {

struct Plan {
    int n = 0, m = 0;
    std::vector<long long> c;       // scores ascending
    std::vector<long long> prefix;  // prefix[i]: sum of the i least
    long long least(int j) const { return prefix[static_cast<size_t>(j)]; }
    // The greatest sum of j of the first i values.
    long long greatest(int i, int j) const {
        return prefix[static_cast<size_t>(i)] - prefix[static_cast<size_t>(i - j)];
    }
    int first_row(int i) const { return std::max(1, m - (n - i)); }
    // The cells step i (1-based) adds to.
    long long work() const {
        long long w = 0;
        for (int i = 1; i <= n; i++)
            for (int j = std::min(i, m); j >= first_row(i); j--)
                w += greatest(i - 1, j - 1) - least(j - 1) + 1;
        return w;
    }
};

}  // namespace

ExactRankP exact_rank_sum_p(const float* x, int n1, const float* y, int n2) {
    const int n = n1 + n2;
    ExactRankP r{true, 1.0, 0, n};
    if (n1 < 1 || n2 < 1) return r;
    std::vector<float> all(x, x + n1);
    all.insert(all.end(), y, y + n2);
    const std::vector<long long> score = rank_scores(all.data(), n, true);

    // The smaller group is counted (the first on equal sizes).
    const bool first_counted = n1 <= n2;
    Plan plan;
    plan.n = n;
    plan.m = first_counted ? n1 : n2;
    long long observed = 0;
    for (int i = 0; i < n; i++)
        if ((i < n1) == first_counted) observed += score[static_cast<size_t>(i)];
    plan.c = score;
    std::sort(plan.c.begin(), plan.c.end());
    plan.prefix.assign(static_cast<size_t>(n) + 1, 0);
    for (int i = 0; i < n; i++)
        plan.prefix[static_cast<size_t>(i) + 1] =
            plan.prefix[static_cast<size_t>(i)] + plan.c[static_cast<size_t>(i)];
    const long long total = plan.prefix[static_cast<size_t>(n)];
    if (total == 0) return r;  // every value tied: one sum, p = 1

    const int m = plan.m;
    const long long width = plan.greatest(n, m) + 1;
    // The table's cells count as work too: they are cleared and summed.
    r.work = plan.work() + (m + 1) * width;
    if (r.work > EXACT_RANK_WORK_MAX) {
        r.computed = false;
        return r;
    }
    std::vector<double> f;
    try {
        f.assign(static_cast<size_t>(m + 1) * static_cast<size_t>(width), 0.0);
    } catch (const std::bad_alloc&) {
        r.computed = false;
        return r;
    }
    const auto row = [&](int j) { return f.data() + static_cast<size_t>(j) * static_cast<size_t>(width); };
    row(0)[0] = 1.0;
    for (int i = 1; i <= n; i++) {
        const long long ci = plan.c[static_cast<size_t>(i) - 1];
        for (int j = std::min(i, m); j >= plan.first_row(i); j--) {
            const double* from = row(j - 1);
            double* to = row(j) + ci;
            for (long long s = plan.least(j - 1), top = plan.greatest(i - 1, j - 1); s <= top; s++)
                to[s] += from[s];
        }
    }
    const double* dist = row(m);
    const long long far = std::llabs(static_cast<long long>(n) * observed - m * total);
    double all_ways = 0.0, as_far = 0.0;
    for (long long s = plan.least(m); s <= plan.greatest(n, m); s++) {
        all_ways += dist[s];
        if (std::llabs(static_cast<long long>(n) * s - m * total) >= far) as_far += dist[s];
    }
    r.p = std::min(1.0, as_far / all_ways);
    return r;
}
