// Log-rank (Mantel-Cox) test of two or more samples.
//
// Method: N. Mantel, Cancer Chemother. Rep. 50, 1966, in the form of R.
// Peto and J. Peto (J. Roy. Statist. Soc. A 135, 1972) with the exact
// hypergeometric variance for tied times, as R's survival::survdiff with
// rho = 0 computes it. All observations of all samples are pooled and
// taken in groups of exactly equal times; a censored observation at an
// event time is still at risk there. At each time with d > 0 events among
// n at risk, of which n_g in sample g:
//
//   E_g    += d n_g / n
//   V_gh   += d (n - d) / (n - 1) (n_g / n) (delta_gh - n_h / n)    (n > 1)
//
// The statistic is the quadratic form (O - E)' V^-1 (O - E) over the
// samples with E > 0, one of them (the first) left out because the
// deviations sum to zero; it is solved by a Cholesky factorisation. The
// degrees of freedom are the number of samples with E > 0 less one (a
// sample never at risk at an event time has a zero row in V and takes no
// part), and p comes from chi2_tail_accurate, so that a statistic below 1
// has its real p.
//
// Fewer than two samples with E > 0 (for instance no event at all) leave no
// test; a variance matrix that is not positive definite leaves none either
// (for instance when, at every event time where two samples are at risk,
// all at risk fail).
#include <algorithm>
#include <cmath>
#include <numeric>

#include "stats/stats.h"
#include "survival_order.h"

namespace {

struct Entry {
    float time;
    int group;
    bool event;
};

// A pivot at or below this fraction of the largest diagonal entry counts as
// zero: V is a sum of non-negative terms, so a singular V shows as a pivot
// at the level of rounding.
constexpr double PIVOT_TOLERANCE = 1e-9;

}  // namespace

LogRankTest log_rank_test(int groups, const int* counts, const float* const* times,
                          const bool* const* censored) {
    LogRankTest r{};
    r.groups = groups > 0 ? groups : 0;
    r.p = 1.0;
    r.observed.assign(r.groups, 0);
    r.expected.assign(r.groups, 0.0);
    r.variance.assign(static_cast<size_t>(r.groups) * r.groups, 0.0);

    std::vector<Entry> all;
    std::vector<int> at_risk(r.groups, 0);
    for (int g = 0; g < r.groups; g++) {
        for (int i = 0; i < counts[g]; i++) {
            const bool event = !censored[g] || !censored[g][i];
            all.push_back(Entry{times[g][i], g, event});
            if (event) r.observed[g]++;
        }
        at_risk[g] = counts[g];
    }
    std::stable_sort(all.begin(), all.end(),
                     [](const Entry& a, const Entry& b) { return time_before(a.time, b.time); });

    std::vector<int> deaths(r.groups);
    std::vector<int> leaving(r.groups);
    const int total = static_cast<int>(all.size());
    int k = 0;
    while (k < total) {
        std::fill(deaths.begin(), deaths.end(), 0);
        std::fill(leaving.begin(), leaving.end(), 0);
        const float time = all[k].time;
        int d = 0;
        int t = 0;
        do {
            const Entry& e = all[k + t];
            leaving[e.group]++;
            if (e.event) {
                deaths[e.group]++;
                d++;
            }
            t++;
        } while (k + t < total && all[k + t].time == time);

        if (d > 0) {
            const double n = std::accumulate(at_risk.begin(), at_risk.end(), 0.0);
            const double f = n > 1.0 ? d * (n - d) / (n - 1.0) : 0.0;
            for (int g = 0; g < r.groups; g++) {
                const double share = at_risk[g] / n;
                r.expected[g] += d * share;
                for (int h = 0; h < r.groups; h++)
                    r.variance[g * r.groups + h] += f * share * ((g == h ? 1.0 : 0.0) - at_risk[h] / n);
            }
        }
        for (int g = 0; g < r.groups; g++) at_risk[g] -= leaving[g];
        k += t;
    }

    std::vector<int> used;
    for (int g = 0; g < r.groups; g++)
        if (r.expected[g] > 0.0) used.push_back(g);
    r.df = used.empty() ? 0 : static_cast<int>(used.size()) - 1;
    if (r.df < 1) {
        r.status = LOG_RANK_TOO_FEW_GROUPS;
        return r;
    }

    // Cholesky factor L of V over the used samples but the first, and
    // y = L^-1 (O - E), so that the statistic is y'y.
    const int m = r.df;
    std::vector<double> a(static_cast<size_t>(m) * m);
    std::vector<double> y(m);
    double largest = 0.0;
    for (int i = 0; i < m; i++) {
        const int gi = used[i + 1];
        y[i] = r.observed[gi] - r.expected[gi];
        for (int j = 0; j < m; j++) a[i * m + j] = r.variance[gi * r.groups + used[j + 1]];
        largest = std::max(largest, a[i * m + i]);
    }
    for (int j = 0; j < m; j++) {
        double pivot = a[j * m + j];
        for (int q = 0; q < j; q++) pivot -= a[j * m + q] * a[j * m + q];
        if (!(pivot > PIVOT_TOLERANCE * largest)) {
            r.status = LOG_RANK_SINGULAR;
            return r;
        }
        const double l = std::sqrt(pivot);
        a[j * m + j] = l;
        for (int i = j + 1; i < m; i++) {
            double v = a[i * m + j];
            for (int q = 0; q < j; q++) v -= a[i * m + q] * a[j * m + q];
            a[i * m + j] = v / l;
        }
        for (int q = 0; q < j; q++) y[j] -= a[j * m + q] * y[q];
        y[j] /= l;
    }
    double chi2 = 0.0;
    for (int i = 0; i < m; i++) chi2 += y[i] * y[i];
    r.status = LOG_RANK_OK;
    r.chi2 = chi2;
    r.p = chi2_tail_accurate(chi2, r.df);
    return r;
}
