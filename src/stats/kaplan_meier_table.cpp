// Kaplan-Meier life table of one sample.
//
// Method: the product-limit estimate (E. L. Kaplan and P. Meier, J. Amer.
// Statist. Assoc. 53, 1958). The observations are sorted by time and taken
// in groups of exactly equal (single-precision) times. With d the group's
// uncensored observations and "at risk" the observations of this time or a
// later one, p = 1 - d / at risk and S = S p; a censored observation at an
// event time is at risk there and is no event. p and S are stored in single
// precision after every step.
//
// Approximate 95 % limits S -/+ 1.96 sqrt(S (1 - S) / n'), cut to 0..1, are
// given only for 0.1 < S < 0.9 and n' >= 10, where n' is n less the censored
// observations of the earlier groups (a binomial standard error on the
// effective sample size). S is compared as stored: 0.9 in single precision
// (0.89999998) lies below 0.9 and gets limits. The table ends after the
// first group that leaves LIFE_TABLE_STOP_AT_RISK or fewer at risk; `shown`
// is then the number of observations up to that group, and only they get a
// survival value.
//
// Flags for the caller: no observation at all (no line), or every
// observation censored (no event; the lines are still made, S = 1).
//
// The sort is stable, so equal times keep their input order; the table does
// not depend on the order within a group. NaN times (which no numeric cell
// should hold) sort after every number and each forms a group of its own.
#include <algorithm>
#include <cmath>
#include <numeric>

#include "stats/stats.h"
#include "survival_order.h"

namespace {

constexpr float SMALLEST_START = 3.0e38f;
constexpr float LARGEST_START = 3.0e-38f;

}  // namespace

LifeTable kaplan_meier_table(const float* times, const bool* censored, int n) {
    LifeTable r{};
    r.n = n > 0 ? n : 0;
    r.smallest = SMALLEST_START;
    r.largest = LARGEST_START;
    if (r.n == 0) {
        r.status = LIFE_TABLE_NO_TIMES;
        return r;
    }

    r.order.resize(r.n);
    std::iota(r.order.begin(), r.order.end(), 0);
    std::stable_sort(r.order.begin(), r.order.end(),
                     [times](int a, int b) { return time_before(times[a], times[b]); });
    r.survival.assign(r.n, 0.0f);

    bool any_event = false;
    for (int i = 0; i < r.n; i++) {
        if (times[i] < r.smallest) r.smallest = times[i];
        if (times[i] > r.largest) r.largest = times[i];
        if (!censored || !censored[i]) any_event = true;
    }
    r.status = any_event ? LIFE_TABLE_OK : LIFE_TABLE_NO_EVENTS;

    int at_risk = r.n;
    int n_prime = r.n;
    int censored_so_far = 0;
    float s = 1.0f;
    int k = 0;
    while (k < r.n) {
        const float time = times[r.order[k]];
        int t = 0;
        int d = 0;
        do {
            if (censored && censored[r.order[k + t]])
                censored_so_far++;
            else
                d++;
            t++;
        } while (k + t < r.n && times[r.order[k + t]] == time);

        LifeTableLine line{};
        line.time = time;
        line.events = d;
        line.at_risk = at_risk;
        line.n_prime = n_prime;
        line.p = static_cast<float>(1.0 - static_cast<double>(d) / at_risk);
        s = static_cast<float>(static_cast<double>(s) * line.p);
        line.s = s;
        for (int j = k; j < k + t; j++) r.survival[j] = s;
        if (s > 0.1 && s < 0.9 && n_prime >= 10) {
            const double se = std::sqrt(static_cast<double>(s) * (1.0 - s) / n_prime);
            const double lower = s - 1.96 * se;
            const double upper = s + 1.96 * se;
            line.limits_shown = true;
            line.lower = lower < 0.0 ? 0.0f : static_cast<float>(lower);
            line.upper = upper > 1.0 ? 1.0f : static_cast<float>(upper);
        }
        r.lines.push_back(line);

        at_risk -= t;
        n_prime = r.n - censored_so_far;
        k += t;
        if (at_risk <= LIFE_TABLE_STOP_AT_RISK) break;
    }
    r.shown = k;
    return r;
}
