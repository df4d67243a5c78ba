// The life table and the log-rank test against R's survival package
// (tests/fixtures/survival_reference.R, its output stored in
// survival_reference.txt, so that no R is needed here). Six data sets: aml,
// lung by sex and veteran by treatment (two samples; the last with a
// chi-square below 1), lung by ECOG score and a tied half-unit set (three
// samples), veteran by cell type (four samples).
//
// Life table, per sample, against survfit(Surv(time, event) ~ 1, timefix =
// FALSE): times, at risk (n.risk), events (n.event) and S (surv) of every
// line up to the stop rule, the stop itself (the first row that leaves 5 or
// fewer at risk, counted from n.risk, n.event and n.censor) and n' (n less
// the n.censor of the earlier rows). S is rounded to single precision twice
// per line (p and the product, each within a relative 2^-24), so line L is
// within a relative 2 L 2^-24 of R's double product.
//
// The 95 % limits are not R's: survfit's come from Greenwood's variance on
// the log scale, the table's from the binomial S (1 - S) / n'. They are
// checked against a re-implementation of that formula in double precision
// from R's S and an n' counted afresh from the observations (the censored
// ones with an earlier time). Tolerance: the error of S times the slope of
// the limit in S, plus the single-precision store. Lines whose S lies within
// that error of 0.1 or 0.9 may go either way and are not checked for whether
// limits are shown.
//
// Log-rank, against survdiff(Surv(time, event) ~ group, rho = 0): observed
// and expected events, the variance matrix, chi-square, df and p. Our sums
// and R's are both in double precision over T event times, each term formed
// with a few roundings and every sum of one sign, so they agree to a
// relative 6 T 2^-53. The chi-square adds the loss of the deviations O - E
// (a factor E / |O - E|) and the condition of V (below 4 for these data, by
// R's kappa(exact = TRUE); 10 is allowed). p is chi2_tail_accurate of the
// double statistic, R's pchisq of its own: the density times the error
// of the chi-square, plus 256 eps relative for the two tails' own error
// (Boost.Math's gamma_q and R's pgamma, each of the order of 1e-14).
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "stats/stats.h"

namespace {

constexpr double U = 1.0 / (1 << 24);      // unit roundoff of single precision
constexpr double EPS = 1.0 / (1LL << 53);  // unit roundoff of double precision

struct KmRow {
    double time;
    int n_risk, n_event, n_censor;
    double surv;
};

struct RefCase {
    std::string name;
    int groups = 0;
    std::vector<std::vector<float>> times;
    std::vector<std::vector<char>> censored;  // 1: censored
    std::vector<std::vector<KmRow>> km;
    std::vector<int> observed;
    std::vector<double> expected;
    std::vector<double> variance;
    double chisq = 0, p = 0;
    int df = 0;
};

std::vector<RefCase> load_reference() {
    std::vector<RefCase> out;
    std::ifstream in(std::string(QUINCUNX_FIXTURES) + "/survival_reference.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        std::string kind;
        s >> kind;
        if (kind == "case") {
            RefCase c;
            s >> c.name >> c.groups;
            c.times.resize(c.groups);
            c.censored.resize(c.groups);
            c.km.resize(c.groups);
            c.observed.resize(c.groups);
            c.expected.resize(c.groups);
            c.variance.resize(static_cast<size_t>(c.groups) * c.groups);
            out.push_back(c);
            continue;
        }
        RefCase& c = out.back();
        int g, h, event;
        double t;
        if (kind == "obs") {
            s >> g >> t >> event;
            c.times[g].push_back(static_cast<float>(t));
            c.censored[g].push_back(event == 0);
        } else if (kind == "km") {
            KmRow r;
            s >> g >> r.time >> r.n_risk >> r.n_event >> r.n_censor >> r.surv;
            c.km[g].push_back(r);
        } else if (kind == "lr") {
            s >> g;
            s >> c.observed[g] >> c.expected[g];
        } else if (kind == "var") {
            s >> g >> h;
            s >> c.variance[g * c.groups + h];
        } else if (kind == "chisq") {
            s >> c.chisq >> c.df >> c.p;
        }
    }
    return out;
}

std::unique_ptr<bool[]> flags(const std::vector<char>& v) {
    std::unique_ptr<bool[]> f(new bool[v.size() + 1]);
    for (size_t i = 0; i < v.size(); i++) f[i] = v[i] != 0;
    return f;
}

LogRankTest log_rank(const RefCase& c, const std::vector<int>& perm) {
    std::vector<int> counts;
    std::vector<const float*> t;
    std::vector<std::unique_ptr<bool[]>> store;
    std::vector<const bool*> cens;
    for (int g : perm) {
        counts.push_back(static_cast<int>(c.times[g].size()));
        t.push_back(c.times[g].data());
        store.push_back(flags(c.censored[g]));
        cens.push_back(store.back().get());
    }
    return log_rank_test(c.groups, counts.data(), t.data(), cens.data());
}

// Density of chi-square with df degrees of freedom.
double dchisq(double x, int df) {
    const double k = df / 2.0;
    return std::exp((k - 1) * std::log(x) - x / 2 - k * std::log(2.0) - std::lgamma(k));
}

struct SurvivalReference : ::testing::Test {
    void SetUp() override {
        refs = load_reference();
        ASSERT_EQ(refs.size(), 6u);
    }
    std::vector<RefCase> refs;
};

TEST_F(SurvivalReference, LifeTableAgainstSurvfit) {
    for (const RefCase& c : refs) {
        for (int g = 0; g < c.groups; g++) {
            SCOPED_TRACE(c.name + " sample " + std::to_string(g));
            const std::vector<float>& times = c.times[g];
            const std::vector<KmRow>& km = c.km[g];
            const int n = static_cast<int>(times.size());
            const LifeTable t = kaplan_meier_table(times.data(), flags(c.censored[g]).get(), n);
            ASSERT_EQ(t.status, LIFE_TABLE_OK);

            // The stop rule on R's rows.
            size_t rows = 0;
            int shown = 0;
            while (rows < km.size()) {
                const KmRow& r = km[rows++];
                shown += r.n_event + r.n_censor;
                if (r.n_risk - r.n_event - r.n_censor <= LIFE_TABLE_STOP_AT_RISK) break;
            }
            ASSERT_EQ(t.lines.size(), rows);
            EXPECT_EQ(t.shown, shown);

            int censored_before = 0;
            for (size_t j = 0; j < rows; j++) {
                SCOPED_TRACE("line " + std::to_string(j));
                const LifeTableLine& l = t.lines[j];
                const KmRow& r = km[j];
                EXPECT_EQ(l.time, static_cast<float>(r.time));
                EXPECT_EQ(l.at_risk, r.n_risk);
                EXPECT_EQ(l.events, r.n_event);
                EXPECT_EQ(l.n_prime, n - censored_before);
                censored_before += r.n_censor;
                const double ds = 2.0 * (j + 1) * U * r.surv;
                EXPECT_NEAR(l.s, r.surv, ds);

                // The limits' own formula, with n' counted from the data.
                int n_prime = n;
                for (int i = 0; i < n; i++)
                    if (c.censored[g][i] && times[i] < l.time) n_prime--;
                const double s = r.surv;
                const bool near_edge = std::fabs(s - 0.1) <= ds || std::fabs(s - 0.9) <= ds;
                const bool want = s > 0.1 && s < 0.9 && n_prime >= 10;
                if (!near_edge) {
                    EXPECT_EQ(l.limits_shown, want);
                }
                if (l.limits_shown && want) {
                    const double se = std::sqrt(s * (1 - s) / n_prime);
                    const double lower = std::max(0.0, s - 1.96 * se);
                    const double upper = std::min(1.0, s + 1.96 * se);
                    const double slope =
                        1 + 1.96 * std::fabs(1 - 2 * s) / (2 * std::sqrt(n_prime * s * (1 - s)));
                    EXPECT_NEAR(l.lower, lower, slope * ds + U);
                    EXPECT_NEAR(l.upper, upper, slope * ds + U);
                }
            }

            // Survival value per sorted observation: S of its time's line,
            // 0 past the stop.
            ASSERT_EQ(t.survival.size(), static_cast<size_t>(n));
            for (int j = 0; j < n; j++) {
                const float time = times[t.order[j]];
                if (j > 0) {
                    EXPECT_LE(times[t.order[j - 1]], time);
                }
                if (j >= shown) {
                    EXPECT_EQ(t.survival[j], 0.0f);
                    continue;
                }
                const auto line = std::find_if(t.lines.begin(), t.lines.end(),
                                               [time](const LifeTableLine& l) { return l.time == time; });
                ASSERT_NE(line, t.lines.end());
                EXPECT_EQ(t.survival[j], line->s);
            }
        }
    }
}

TEST_F(SurvivalReference, LogRankAgainstSurvdiff) {
    for (const RefCase& c : refs) {
        SCOPED_TRACE(c.name);
        std::vector<int> perm(c.groups);
        for (int g = 0; g < c.groups; g++) perm[g] = g;
        const LogRankTest r = log_rank(c, perm);
        ASSERT_EQ(r.status, LOG_RANK_OK);
        ASSERT_EQ(r.groups, c.groups);

        // T: the distinct event times over all samples.
        std::vector<float> events;
        for (int g = 0; g < c.groups; g++)
            for (size_t i = 0; i < c.times[g].size(); i++)
                if (!c.censored[g][i]) events.push_back(c.times[g][i]);
        std::sort(events.begin(), events.end());
        const double T = static_cast<double>(std::unique(events.begin(), events.end()) - events.begin());
        const double rel = 6 * T * EPS;

        double loss = 1;
        for (int g = 0; g < c.groups; g++) {
            EXPECT_EQ(r.observed[g], c.observed[g]) << g;
            EXPECT_NEAR(r.expected[g], c.expected[g], rel * c.expected[g]) << g;
            loss = std::max(loss, c.expected[g] / std::fabs(c.observed[g] - c.expected[g]));
            for (int h = 0; h < c.groups; h++) {
                const double v = c.variance[g * c.groups + h];
                EXPECT_NEAR(r.variance[g * c.groups + h], v, rel * std::fabs(v)) << g << "," << h;
            }
        }
        const double chi2_tol = (2 * loss + 10) * rel * c.chisq;
        EXPECT_NEAR(r.chi2, c.chisq, chi2_tol);
        EXPECT_EQ(r.df, c.df);
        const double p_tol = dchisq(c.chisq, c.df) * chi2_tol + 256 * DBL_EPSILON * c.p;
        EXPECT_NEAR(r.p, c.p, p_tol);

        // Which sample the quadratic form leaves out does not matter.
        std::reverse(perm.begin(), perm.end());
        const LogRankTest back = log_rank(c, perm);
        ASSERT_EQ(back.status, LOG_RANK_OK);
        EXPECT_NEAR(back.chi2, c.chisq, chi2_tol);
        for (int g = 0; g < c.groups; g++) EXPECT_EQ(back.observed[g], c.observed[perm[g]]);
    }
}

}  // namespace
