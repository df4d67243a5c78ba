// Probability functions over the log-factorial table. Pure: no screen, no
// table, no heap.
#pragma once

constexpr int LOG_FACT_MAX = 1000;
// ln(n!) for n = 0..1000, single precision, filled once by log_fact_init.
extern float log_fact[LOG_FACT_MAX + 1];
void log_fact_init();

// ---------------------------------------------------------------- distributions

// Upper tail P(chi2 >= x) with df degrees of freedom: 1.0 for x < 1, 0.0 for
// x > 250, never below 0.
double chi2_tail(float x, int df);
// Two-tailed P(|T| >= |t|) for Student's t with df degrees of freedom by a
// normal approximation (df = 2000 for a normal deviate): 1.0 for |t| <= 1.
double t_tail(float t, int df);
// 0-based index r of the lower confidence limit of a median of n sorted
// values (the upper one is n - 1 - r) for the tail probability p; -1 when no
// limit can be given (n > 1000, or n too small for p).
int median_ci_index(int n, float p);
// Sort a[lo..hi] ascending in place.
void sort_floats(float* a, int lo, int hi);

// ---------------------------------------------------------------- binomial

// P(X = i) for X ~ binomial(n, p), 0 <= i <= n <= 1000, from the table.
double binomial_term(int i, int n, double p);
// Exact two-tailed binomial test: the total probability of the outcomes not
// more probable than x (ties within 1e-8), summed in single precision.
float binomial_two_tailed(int x, int n, double p);

// One row of a tail table: the cumulative probability cum up to and
// including k at the step where the running sum first reaches a level.
struct BinomialTailRow {
    bool shown;  // false: the row stays empty
    int k;
    float cum;
};
constexpr int BINOMIAL_TAIL_LEVELS = 3;
extern const float binomial_tail_levels[BINOMIAL_TAIL_LEVELS];  // 0.005, 0.025, 0.05
// Scan the lower (upper = false: k = 0, 1, ...) or the upper tail (k = n,
// n - 1, ...) of binomial(n, p) and fill one row per level.
void binomial_tail_scan(int n, double p, bool upper, BinomialTailRow rows[BINOMIAL_TAIL_LEVELS]);

// P(X > x), P(X = x) and P(X < x); the sum is taken over the shorter side.
struct BinomialPointTails {
    float above;
    double equal;
    float below;
};
BinomialPointTails binomial_point_tails(int x, int n, double p);

// Exact (Clopper-Pearson) limits of a proportion x/n by bisection: lo with
// P(X >= x | lo) = a, hi with P(X <= x | hi) = a, each to within tol in
// probability. p is x/n in single precision; 0 <= x <= n <= 1000,
// 0 < a < 0.25. Each search also ends when single precision cannot split
// its interval any more, or after max_steps halvings. Returns the number of
// halvings done in all.
constexpr float EXACT_LIMITS_TOLERANCE = 4e-05f;
constexpr int EXACT_LIMITS_MAX_STEPS = 200;
int exact_limits_bisect(long x, long n, float p, float a, float* lo, float* hi,
                        float tol = EXACT_LIMITS_TOLERANCE, int max_steps = EXACT_LIMITS_MAX_STEPS);

// ---------------------------------------------------------------- 2 x 2 tables

// Unpaired table: a, b the 'Yes' and 'No' of sample 1, c, d those of sample 2.
// Continuity-corrected chi-square N (|ad - bc| - N/2)^2 / (n1 n2 m1 m2),
// the correction not clamped at zero. Margins must be non-zero.
float chi2_2x2(long a, long b, long c, long d);
// Likelihood ratio p(H)/p(Ho) of two binomial proportions against their
// pooled one; all four cells non-zero.
float likelihood_ratio_2x2(long a, long b, long c, long d);
// Fisher's exact test, two-sided: the probability of the tables with the
// same margins whose log-probability does not exceed the observed one's.
// N = a + b + c + d <= 1000.
float fisher_exact_2x2(long a, long b, long c, long d);

// Paired table: a both positive, b A positive only, c B positive only, d both
// negative.
struct Kappa2x2 {
    bool defined;  // false when the chance agreement Pe is 1
    float pe;      // chance agreement
    float po;      // observed agreement
    float kappa;
    float z;       // |kappa| over its standard error under no agreement
};
Kappa2x2 kappa_2x2(long a, long b, long c, long d);
// Exact two-sided sign test of b against c: 2 P(X <= min(b, c)) for X ~
// binomial(b + c, 1/2), at most 1; b + c <= 1000.
float sign_test(long b, long c);
// McNemar's continuity-corrected chi-square (|b - c| - 1)^2 / (b + c), not
// clamped at zero; b + c > 0.
float mcnemar_chi2(long b, long c);

// ---------------------------------------------------------------- survival

#include <vector>

// One line of a sample's life table: one time group (the observations with
// exactly the same time).
struct LifeTableLine {
    float time;
    int events;         // d: the uncensored observations of the group
    int at_risk;        // observations with this time or a later one
    int n_prime;        // n' = n minus the censored observations of earlier groups
    float p;            // conditional proportion 1 - d / at risk
    float s;            // cumulative (product-limit) proportion after the group
    bool limits_shown;  // only for 0.1 < s < 0.9 and n' >= 10
    float lower, upper; // approximate 95 % limits, within 0..1
};

enum LifeTableStatus {
    LIFE_TABLE_OK,
    LIFE_TABLE_NO_TIMES,   // n = 0: no observation holds a time; no line
    LIFE_TABLE_NO_EVENTS,  // every observation censored; lines computed (s = 1)
};

// The table ends after the first group that leaves this many at risk or fewer.
constexpr int LIFE_TABLE_STOP_AT_RISK = 5;

struct LifeTable {
    LifeTableStatus status;
    int n;                        // observations given
    int shown;                    // observations up to the group where the table stopped
    std::vector<LifeTableLine> lines;
    std::vector<int> order;       // indices into the input, ascending by time
    std::vector<float> survival;  // per sorted observation, s after its group; 0 past shown
    float smallest, largest;      // of all n times; 3.0e38 and 3.0e-38 when n = 0
};

// Kaplan-Meier life table of one sample: times[i] of its n observations and
// whether each is censored (censored may be null: none is). The observations
// are sorted ascending by time with a stable sort (equal times keep their
// input order; NaN after every number).
LifeTable kaplan_meier_table(const float* times, const bool* censored, int n);

enum LogRankStatus {
    LOG_RANK_OK,
    LOG_RANK_TOO_FEW_GROUPS,  // fewer than two samples at risk at any event time
    LOG_RANK_SINGULAR,        // variance matrix not positive definite
};

struct LogRankTest {
    LogRankStatus status;
    int groups;
    std::vector<int> observed;     // events per sample
    std::vector<double> expected;  // expected events per sample
    std::vector<double> variance;  // groups x groups, row-major
    double chi2;                   // 0 unless status is LOG_RANK_OK
    int df;                        // samples with expected > 0, minus 1
    double p;                      // chi2_tail(chi2, df); 1 unless LOG_RANK_OK
};

// Log-rank (Mantel-Cox) test of two or more samples: sample g has counts[g]
// observations times[g][i], censored where censored[g][i] (censored or
// censored[g] may be null: none is).
LogRankTest log_rank_test(int groups, const int* counts, const float* const* times,
                          const bool* const* censored);
