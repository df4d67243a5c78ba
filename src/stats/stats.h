// stats/: the probability functions and the numeric cores of the tests.
//
// Pure: depends on nothing but the C++ library and the log-factorial table;
// no screen, no data table, no memory budget. One function per file, headed
// by a comment that names its method and source; the cores return structs
// with every number a report prints, so that the handlers in analyses/ only
// ask and print. A new statistical function goes here.
#pragma once

constexpr int LOG_FACT_MAX = 1000;
// ln(n!) for n = 0..1000, single precision, filled once by log_fact_init.
extern float log_fact[LOG_FACT_MAX + 1];
void log_fact_init();
// True when the table holds ln(n!). The functions below that read the table
// refuse every count it does not cover: they return NaN (no probability),
// -1 (no index) or rows left empty, as each says, and never read past it.
inline bool log_fact_covers(long n) { return n >= 0 && n <= LOG_FACT_MAX; }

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
// The value to print after "p <" with the printf conversion the line uses for
// it ("%07.5f", "%.5g", ...): p itself, unless p would print as zero; then the
// smallest positive value the conversion shows (0.00001 for five decimals,
// FLT_MIN for %g), an upper bound that is true. Every "p <" of every report
// passes its p through this.
double p_to_print(double p, const char* conversion);

// ---------------------------------------------------------------- binomial

// P(X = i) for X ~ binomial(n, p), 0 <= i <= n <= 1000, from the table; 0
// for an i outside 0..n, NaN for an n the table does not cover.
double binomial_term(int i, int n, double p);
// Exact two-tailed binomial test: the total probability of the outcomes not
// more probable than x (ties within 1e-8), summed in single precision. NaN
// unless 0 <= x <= n <= 1000.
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
// n - 1, ...) of binomial(n, p) and fill one row per level; every row stays
// empty for an n above 1000.
void binomial_tail_scan(int n, double p, bool upper, BinomialTailRow rows[BINOMIAL_TAIL_LEVELS]);

// P(X > x), P(X = x) and P(X < x); the sum is taken over the shorter side.
// NaN in all three unless 0 <= x <= n <= 1000.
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
// halvings done in all; outside 0 <= x <= n <= 1000 both limits are NaN and
// nothing is searched.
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
// N = a + b + c + d <= 1000, else NaN (as for a negative count).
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
// binomial(b + c, 1/2), at most 1; b + c <= 1000, else NaN.
float sign_test(long b, long c);
// McNemar's continuity-corrected chi-square (|b - c| - 1)^2 / (b + c), not
// clamped at zero; b + c > 0.
float mcnemar_chi2(long b, long c);
