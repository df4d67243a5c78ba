// Mantel-Haenszel pooled odds ratio and test over stratified 2 x 2 tables.
//
// Method: N. Mantel and W. Haenszel, J. Natl Cancer Inst. 22, 1959. Over
// the strata, in single-precision accumulators: ORmh = sum(a d / n) /
// sum(b c / n); X2mh = max(0, |sum a - sum E| - 0.5)^2 / sum V with 1 df:
// the continuity correction takes at most the distance it corrects, so that
// a sum a within 0.5 of its expectation gives 0, not a positive X2. The
// pooled Woolf interval exp(ln ORmh -+ 1.96 / sqrt(sum 1/W)) is given only
// when every stratum had its own interval. The test-based limits
// ORmh^(1 -+ 1.96 / chi), chi = sqrt(X2mh) (O. S. Miettinen, Am. J.
// Epidemiol. 103, 1976). The rule of 5 (N. Mantel and J. L. Fleiss, Am. J.
// Epidemiol. 112, 1980): sum E must lie at least 5 from both the sum of the
// largest and the sum of the smallest values a can take given each
// stratum's margins; a violation is only a warning.
//
// Beyond these, the Robins-Breslow-Greenland 95 % limits of ORmh (J. M.
// Robins, N. Breslow and S. Greenland, Biometrics 42, 1986), which hold
// where the test-based ones collapse (X2mh near 0, ORmh near 1): with
// P = (a + d) / n, Q = (b + c) / n, R = a d / n and S = b c / n per stratum,
//
//   Var(ln ORmh) = sum P R / (2 (sum R)^2) + sum (P S + Q R) / (2 sum R sum S)
//                + sum Q S / (2 (sum S)^2),
//
// and the limits (sum R / sum S) exp(-+ 1.96 sqrt(Var)), all in double
// precision (R's mantelhaen.test gives the same limits).
//
// Counts so large that a stratum's n, E, V, odds ratio or interval, or one
// of the accumulators, leaves the single-precision range (they are stored
// single) give no pooled results either: the strata before the first such
// stratum are taken, or all of them when only a sum overflows.
//
// The counts are checked in the order a, b, c, d of each stratum; the
// first that is negative or not an integer ends the computation, with the
// strata before it taken and no pooled result.
//
// Undefined pooled quantities are reported through flags instead of
// dividing by zero: no stratum with b c > 0 (no ORmh), sum V = 0 (no test),
// X2mh = 0 or ORmh = 0 (no test-based limits: 1.96 / chi or ln ORmh would
// divide by zero), no stratum at all (none of them).
#include <algorithm>
#include <cmath>

#include "stats/stats.h"

namespace {

void add(float& sum, double term) { sum = static_cast<float>(sum + term); }

// Every value of the stratum that is stored or shown is a number.
bool stratum_finite(const MhStratum& m) {
    if (!std::isfinite(m.n) || !std::isfinite(m.e) || !std::isfinite(m.v)) return false;
    if (m.or_shown && !std::isfinite(m.odds_ratio)) return false;
    return !m.limits_shown || (std::isfinite(m.w) && std::isfinite(m.lower) && std::isfinite(m.upper));
}

bool sums_finite(const MhResult& r) {
    for (float v :
         {r.sum_n, r.sum_o, r.sum_e, r.sum_v, r.sum_ad_n, r.sum_bc_n, r.sum_inv_w, r.sum_max, r.sum_min})
        if (!std::isfinite(v)) return false;
    return true;
}

// The sums of the Robins-Breslow-Greenland variance, in double.
struct RbgSums {
    double r, s, pr, ps_qr, qs;
};

}  // namespace

MhResult mantel_haenszel(const MhCounts* strata, int k, MhStratum* out) {
    MhResult r{};
    r.all_limits = true;
    RbgSums rbg{};
    for (int i = 0; i < k; i++) {
        const MhCounts& s = strata[i];
        for (float v : {s.a, s.b, s.c, s.d})
            if (!mh_count_valid(v)) {
                r.count_error = true;
                r.error_stratum = i;
                r.error_value = v;
                r.strata = i;
                return r;
            }
        const MhStratum& m = out[i] = mh_stratum(s);
        if (!stratum_finite(m)) {
            r.too_large = true;
            r.error_stratum = i;
            r.strata = i;
            return r;
        }
        if (!m.limits_shown)
            r.all_limits = false;
        else
            add(r.sum_inv_w, 1.0 / m.w);
        const double a = s.a, b = s.b, c = s.c, d = s.d;
        add(r.sum_n, m.n);
        add(r.sum_o, a);
        add(r.sum_e, m.e);
        add(r.sum_v, m.v);
        if (m.n > 0.0f) {
            add(r.sum_ad_n, a * d / m.n);
            add(r.sum_bc_n, b * c / m.n);
        }
        add(r.sum_max, a + std::min(b, c));
        add(r.sum_min, std::max(0.0, a - d));
        const double n = a + b + c + d;
        if (n > 0.0) {
            const double p = (a + d) / n, q = (b + c) / n, ad = a * d / n, bc = b * c / n;
            rbg.r += ad;
            rbg.s += bc;
            rbg.pr += p * ad;
            rbg.ps_qr += p * bc + q * ad;
            rbg.qs += q * bc;
        }
    }
    r.strata = k;
    const bool or_overflows =
        r.sum_bc_n > 0.0f && !std::isfinite(static_cast<float>(static_cast<double>(r.sum_ad_n) / r.sum_bc_n));
    if (!sums_finite(r) || or_overflows) {
        r.too_large = true;
        r.error_stratum = -1;
        return r;
    }

    r.or_defined = r.sum_bc_n > 0.0f;
    if (r.or_defined) r.or_mh = static_cast<float>(static_cast<double>(r.sum_ad_n) / r.sum_bc_n);
    // Every stratum with its interval has all four counts above 0, so
    // ORmh and sum 1/W are then positive.
    r.pooled_limits = r.all_limits && k > 0;
    if (r.pooled_limits) {
        const double l = std::log(static_cast<double>(r.or_mh));
        const double h = 1.96 / std::sqrt(static_cast<double>(r.sum_inv_w));
        r.pooled_lower = std::exp(l - h);
        r.pooled_upper = std::exp(l + h);
    }

    const double sum_e = r.sum_e;
    r.rule_of_5_violated = std::fabs(sum_e - r.sum_max) < 5.0 || std::fabs(sum_e - r.sum_min) < 5.0;

    r.x2_defined = r.sum_v > 0.0f;
    if (r.x2_defined) {
        const double dev = std::max(0.0, std::fabs(r.sum_o - sum_e) - 0.5);
        r.x2 = static_cast<float>(dev * dev / r.sum_v);
        r.p = chi2_tail(r.x2, 1);
    }
    r.test_limits = r.x2_defined && r.x2 > 0.0f && r.or_defined && r.or_mh > 0.0f;
    if (r.test_limits) {
        const double chi = std::sqrt(static_cast<double>(r.x2));
        r.test_lower = std::pow(static_cast<double>(r.or_mh), 1.0 - 1.96 / chi);
        r.test_upper = std::pow(static_cast<double>(r.or_mh), 1.0 + 1.96 / chi);
        // Below 1 the power 1 - 1.96 / chi gives the larger limit.
        if (r.test_lower > r.test_upper) std::swap(r.test_lower, r.test_upper);
    }

    r.rbg_limits = rbg.r > 0.0 && rbg.s > 0.0;
    if (r.rbg_limits) {
        const double var = rbg.pr / (2.0 * rbg.r * rbg.r) + rbg.ps_qr / (2.0 * rbg.r * rbg.s) +
            rbg.qs / (2.0 * rbg.s * rbg.s);
        const double h = 1.96 * std::sqrt(var), est = rbg.r / rbg.s;
        r.rbg_lower = est * std::exp(-h);
        r.rbg_upper = est * std::exp(h);
    }
    return r;
}
