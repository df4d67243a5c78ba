// stats/: the probability functions and the numeric cores of the tests.
//
// Pure: depends on nothing but the C++ library, the log-factorial table and
// (inside the exact limits) Boost.Math's header-only special functions;
// no screen, no data table, no memory budget. One function per file, headed
// by a comment that names its method and source; the cores return structs
// with every number a report prints, so that the handlers in analyses/ only
// ask and print. A new statistical function goes here.
#pragma once

#include <vector>

constexpr int LOG_FACT_MAX = 1000;
// ln(n!) for n = 0..1000, single precision, filled once by log_fact_init.
extern float log_fact[LOG_FACT_MAX + 1];
void log_fact_init();
// True when the table holds ln(n!). The functions below that read the table
// refuse every count it does not cover: they return NaN (no probability),
// -1 (no index) or rows left empty, as each says, and never read past it.
inline bool log_fact_covers(long n) { return n >= 0 && n <= LOG_FACT_MAX; }
// ln C(n, k) from the table, in double: ln n! - ln k! - ln (n - k)!. The
// entries are multiples of 2^-24 below 2^13, so the differences are exact in
// either order. 0 <= k <= n <= LOG_FACT_MAX.
inline double log_choose(long n, long k) {
    return static_cast<double>(log_fact[n]) - log_fact[k] - log_fact[n - k];
}

// ---------------------------------------------------------------- distributions

// Upper tail P(chi2 >= x) with df degrees of freedom: 1.0 for x < 1, 0.0 for
// x > 250, never below 0.
double chi2_tail(float x, int df);
// Upper tail P(chi2 >= x) with df degrees of freedom to double precision at
// every x and df (Boost.Math's gamma_q): 1.0 for x <= 0, 0.0 for an infinite
// x, NaN for a NaN x or df < 1. The Breslow-Day and log-rank p, which reach
// past chi2_tail's range.
double chi2_tail_accurate(double x, int df);
// Two-tailed P(|T| >= |t|) for Student's t with df degrees of freedom by a
// normal approximation (df = 2000 for a normal deviate): 1.0 for |t| <= 1.
double t_tail(float t, int df);
// 0-based index r of the lower confidence limit of a median of n sorted
// values (the upper one is n - 1 - r) for the tail probability p; -1 when no
// limit can be given (n > 1000, or n too small for p).
int median_ci_index(int n, float p);
// The same for levels tail probabilities at once, into index: one scan of
// the distribution where they ascend.
void median_ci_index(int n, const float* p, int levels, int* index);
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
// P(X = i) for i = 0..n into terms[0..n], each with the single-precision
// value of binomial_term's, the power part carried from term to term.
// 0 <= n <= 1000, 0 < p < 1.
void binomial_terms(int n, double p, double* terms);
// Exact two-tailed binomial test: the total probability of the outcomes not
// more probable than x (ties within 1e-8), summed in single precision. NaN
// unless 0 <= x <= n <= 1000.
float binomial_two_tailed(int x, int n, double p);
// The same over the terms of binomial_terms.
float binomial_two_tailed(int x, int n, const double* terms);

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
void binomial_tail_scan(int n, const double* terms, bool upper, BinomialTailRow rows[BINOMIAL_TAIL_LEVELS]);

// P(X > x), P(X = x) and P(X < x); the sum is taken over the shorter side.
// NaN in all three unless 0 <= x <= n <= 1000.
struct BinomialPointTails {
    float above;
    double equal;
    float below;
};
BinomialPointTails binomial_point_tails(int x, int n, double p);
BinomialPointTails binomial_point_tails(int x, int n, const double* terms);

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
// Continuity-corrected chi-square N max(0, |ad - bc| - N/2)^2 / (n1 n2 m1 m2):
// the correction takes no more than |ad - bc|. Margins must be non-zero.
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
    float z;  // |kappa| over its standard error under no agreement
};
Kappa2x2 kappa_2x2(long a, long b, long c, long d);
// Exact two-sided sign test of b against c: 2 P(X <= min(b, c)) for X ~
// binomial(b + c, 1/2), at most 1; b + c <= 1000, else NaN.
float sign_test(long b, long c);
// McNemar's continuity-corrected chi-square (|b - c| - 1)^2 / (b + c), not
// clamped at zero; b + c > 0.
float mcnemar_chi2(long b, long c);

// ---------------------------------------------------------------- rank tests

// The values are numbers of table cells: never NaN (an infinite value ranks
// last or first; the medians of differences refuse it, see below).

// Mid-ranks: sorted ascending, a run of t exactly equal values that starts at
// 0-based position i gets (i + 1) + (t - 1) / 2. Runs of t >= 2 add
// t^3 - t to the tie sum, in ascending order of the values.
struct RankTies {
    int runs;             // runs of two or more equal values
    int longest;          // length of the longest run: n when all are equal
    float tie_sum;        // sum of t^3 - t, stored in single precision after each run
    double tie_sum_wide;  // the same sum in double precision
};
// rank[i] gets the mid-rank of x[i]; x is left as it is.
RankTies rank_values(const float* x, int n, float* rank);

// Median and percentiles of one variable.
constexpr int PERCENTILE_PAIRS = 6;
extern const int percentile_divisors[PERCENTILE_PAIRS];  // 200, 40, 20, 10, 4, 2
constexpr int MEDIAN_CI_LEVELS = 4;
extern const float median_ci_tails[MEDIAN_CI_LEVELS];  // 0.005, 0.025, 0.05, 0.1 (99, 95, 90, 80 %)
// The order statistics (0-based) whose mean is the percentile 1/divisor of n
// sorted values: the nearest to h = (n - 1) / divisor, both neighbours when h
// is half-way.
struct PercentilePair {
    int lo;
    int hi;
};
PercentilePair percentile_pair(int n, int divisor);
struct MedianReport {
    bool computed;  // false: fewer than 3 values
    int n;
    double mean;
    double sd;  // divisor n - 1; 0 when the variance term rounds below 0
    double se;
    float min;
    float max;
    PercentilePair pair[PERCENTILE_PAIRS];
    bool shown[PERCENTILE_PAIRS];  // lo != 0: else the percentile rows stay blank
    // Percentile 1/divisor (0.5, 2.5, 5, 10, 25, 50 %) and its mirror
    // 1 - 1/divisor (99.5, 97.5, 95, 90, 75 %; the last entry is unused).
    double lower[PERCENTILE_PAIRS];
    double upper[PERCENTILE_PAIRS];
    double median;  // lower[5]
    // Confidence limits of the median at 99, 95, 90 and 80 %.
    int ci_index[MEDIAN_CI_LEVELS];  // median_ci_index; -1: no limits
    float ci_lower[MEDIAN_CI_LEVELS];
    float ci_upper[MEDIAN_CI_LEVELS];
};
// x: the n values in row order (the sums are taken in that order).
MedianReport median_report(const float* x, int n);

// Normal deviate with upper tail 0.05 / (k (k - 1)) for k = 3..12 (three
// decimals, single precision); 0 for other k.
float bonferroni_q(int k);
// One pair of a list of pairwise comparisons: the difference, the bound it
// must exceed, and whether it does.
struct RankPairRule {
    double d;
    double bound;
    bool differs;  // d > bound
};

// The median of n values: the middle one of them sorted, the mean of the two
// middle ones for an even n; 0 for n = 0.
float group_median(const float* x, int n);

// n-sample test: two to twelve disjoint groups of values ranked together.
constexpr int N_SAMPLE_GROUPS_MAX = 12;
struct NSampleRanks {
    int k;        // groups
    int n_total;  // N
    int n[N_SAMPLE_GROUPS_MAX];
    float median[N_SAMPLE_GROUPS_MAX];    // of each group on its own
    float rank_sum[N_SAMPLE_GROUPS_MAX];  // R
    double rank_total;                    // N (N + 1) / 2
    float tie_sum;                        // T
    float s;                              // sum of R^2 / n over the groups
    bool all_equal;                       // every value the same (or N = 0)
};
// group[g] holds the n[g] values of group g (picking order); k <= 12.
NSampleRanks n_sample_ranks(const float* const group[], const int n[], int k);
struct KruskalWallis {
    bool computed;  // k >= 3
    float kw;
    bool defined;      // false when every value is equal: KWt divides by zero
    float kwt;         // tie-corrected
    int df;            // k - 1
    float p;           // 1 when not defined
    bool significant;  // p < 0.05: bell, then the list of pairs
};
KruskalWallis kruskal_wallis(const NSampleRanks& r);
// Groups i and j (picking order) by their mean ranks against the Bonferroni
// bound; k = 3..12.
RankPairRule kruskal_wallis_pair(const NSampleRanks& r, int i, int j);
struct MannWhitney {
    bool computed;  // k == 2
    float e;        // expected rank sum of the first group
    bool defined;   // false when V is 0 (every value equal) or N < 2
    float v;
    float z;                       // continuity-corrected; 0 when not defined
    int df;                        // N - 2
    float p;                       // 1 when not defined
    bool significant;              // p < 0.05
    bool offer_median_difference;  // p < 0.10 and both groups above 4 values
};
MannWhitney mann_whitney(const NSampleRanks& r);

// A median of differences and its confidence limits at 90, 95 and 99 %.
constexpr int DIFFERENCE_LEVELS = 3;
struct MedianDifference {
    bool computed;  // false: no values, or a value that is not finite
    long count;     // number of differences (or Walsh averages)
    double median;
    long position[DIFFERENCE_LEVELS];  // 0-based order statistic of the lower limit
    bool shown[DIFFERENCE_LEVELS];     // position >= 0
    float lower[DIFFERENCE_LEVELS];
    float upper[DIFFERENCE_LEVELS];  // at count - 1 - position
};
// The k-th smallest (0-based, ties counted) of the nx * ny single-precision
// differences x_r - y_u; x and y sorted ascending, 0 <= k < nx * ny.
float kth_difference(const float* x, int nx, const float* y, int ny, long k);
// The k-th smallest of the n (n + 1) / 2 single-precision Walsh averages
// (d_i + d_j) / 2, i <= j; d sorted ascending, 0 <= k < n (n + 1) / 2.
float kth_walsh_average(const float* d, int n, long k);
// Two samples: all differences x_r - y_u, at any size.
MedianDifference median_of_differences(const float* x, int nx, const float* y, int ny);
// Matched rows: the Walsh averages of d = x1 - x2 (zero differences
// included), at any size.
MedianDifference median_of_walsh_averages(const float* x1, const float* x2, int rows);

// One-sample test: m matched columns of the same rows, ranked within rows.
constexpr int ONE_SAMPLE_COLUMNS_MAX = 20;
struct OneSampleRanks {
    int m;
    int n;  // matched rows
    float rank_sum[ONE_SAMPLE_COLUMNS_MAX];
    double median[ONE_SAMPLE_COLUMNS_MAX];
    float tie_sum;       // T over all rows
    float s;             // sum of R^2
    bool all_rows_tied;  // every row has one value throughout (or N = 0)
};
// x[row * m + j]: the value of column j (picking order) in matched row row;
// m <= 20.
OneSampleRanks one_sample_ranks(const float* x, int rows, int m);
struct Friedman {
    bool computed;  // m >= 3 and N >= 3
    float x2r;
    bool defined;       // false when every row is tied throughout
    float x2rt;         // tie-corrected
    int df;             // m - 1
    float p;            // 1 when not defined
    double w;           // Kendall's coefficient of concordance, tie-corrected
    bool significant;   // p < 0.05
    bool pairs_listed;  // significant and m <= 12
};
Friedman friedman_test(const OneSampleRanks& r);
// Columns i and j (picking order) by their rank sums; m = 3..12.
RankPairRule friedman_pair(const OneSampleRanks& r, int i, int j);

// Critical value of the smaller signed-rank sum for n = 6..50 non-zero
// differences at the two-tailed level 0 (0.10), 1 (0.05) or 2 (0.01); -1
// when n cannot reach the level or n is outside 6..50.
int wilcoxon_critical(int n, int level);
struct SignedRank {
    int n;  // non-zero differences
    float r_plus;
    float r_minus;
    float t_min;                   // the smaller; R- when they are equal
    bool by_table;                 // n <= 50
    int critical[3];               // wilcoxon_critical(n, 0..2)
    int table_result;              // 0 "p > 0.10", 1 "p < 0.10", 2 "p < 0.05", 3 "p < 0.01"
    float z;                       // n > 50: normal deviate, no continuity or tie correction
    int df;                        // n - 1
    float p;                       // table: 1, 0.10, 0.05, 0.01; else t_tail(z, n - 1)
    bool significant;              // 5 % level
    bool offer_median_difference;  // p < 0.10
};
SignedRank signed_rank_test(const float* x1, const float* x2, int rows);

// Rank correlation and regression of y on x over n pairs.
struct Spearman {
    bool computed;  // n > 1
    int n;
    int runs_x;
    int runs_y;
    double tie_x;  // T_x
    double tie_y;  // T_y
    double sum_d2;
    double rs;
    bool rs_t_defined;  // false when a column is tied throughout
    double rs_t;        // tie-corrected, within -1..1
    bool t_shown;       // n > 10 and rs_t defined, not +-1
    double t;
    int df;            // n - 2
    float p1;          // 1 unless t_shown
    bool significant;  // p1 < 0.05
};
Spearman spearman_correlation(const float* x, const float* y, int n);
// The sums over the pairs (in pair order) and the ranges of x and y.
struct PairSums {
    int n;
    double sx, sy, sxy, sxx, syy;
    float min_x, max_x, min_y, max_y;
};
PairSums pair_sums(const float* x, const float* y, int n);
struct LinearRegression {
    bool r_defined;  // false: n < 2, or x or y without spread (Sxx or Syy not above 0)
    double sxx, syy, sxy;
    double r;        // within -1..1
    bool t_defined;  // |r| < 1
    double t;
    int df;               // n - 2
    double p;             // 1 unless t_defined
    bool line_shown;      // t defined and p < 0.5
    double a;             // intercept; 0 when no line is shown
    double b;             // slope; 0 when no line is shown
    bool limits_defined;  // line shown and n > 3
    float z_lo[2];        // Fisher's z of the limits, 95 and 99 %
    float z_hi[2];
    double r_lo[2];  // the limits of r, 95 and 99 %
    double r_hi[2];
};
LinearRegression linear_regression(const PairSums& s);

// ---------------------------------------------------------------- survival

// One line of a sample's life table: one time group (the observations with
// exactly the same time).
struct LifeTableLine {
    float time;
    int events;          // d: the uncensored observations of the group
    int at_risk;         // observations with this time or a later one
    int n_prime;         // n' = n minus the censored observations of earlier groups
    float p;             // conditional proportion 1 - d / at risk
    float s;             // cumulative (product-limit) proportion after the group
    bool limits_shown;   // only for 0.1 < s < 0.9 and n' >= 10
    float lower, upper;  // approximate 95 % limits, within 0..1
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
    int n;      // observations given
    int shown;  // observations up to the group where the table stopped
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
    double p;                      // chi2_tail_accurate(chi2, df); 1 unless LOG_RANK_OK
};

// Log-rank (Mantel-Cox) test of two or more samples: sample g has counts[g]
// observations times[g][i], censored where censored[g][i] (censored or
// censored[g] may be null: none is).
LogRankTest log_rank_test(int groups, const int* counts, const float* const* times,
                          const bool* const* censored);

// ---------------------------------------------------------------- contingency tables

// Two-way table of counts of two text columns: r row values by c column
// values, count[k][l] 0-based. The totals and the test exist for r <= 15 and
// c <= 10 only.
constexpr int CROSS_MAX_ROWS = 15;
constexpr int CROSS_MAX_COLS = 10;
struct CrossCounts {
    int r;
    int c;
    int count[CROSS_MAX_ROWS][CROSS_MAX_COLS];
};
// A count over a total; not defined when the total is 0.
struct CrossShare {
    bool defined;
    double value;
};
enum CrossTest {
    CROSS_TESTED,            // x2, df, p hold the test
    CROSS_TOO_LARGE,         // r > 15 or c > 10: no totals, no test
    CROSS_NO_COUNTS,         // every count is 0 (or r or c is 0): no expected count exists
    CROSS_EXPECTED_BELOW_1,  // stopped at the cell stop_row, stop_col
    CROSS_TOO_MANY_SMALL,    // more than small_allowed cells with E < 5
};
struct CrossTableResult {
    int row_total[CROSS_MAX_ROWS];
    int col_total[CROSS_MAX_COLS];
    int n;
    // c = 2: the first column's share of each row; r = 2: the first row's
    // share of each column.
    bool row_shares;
    CrossShare row_share[CROSS_MAX_ROWS];
    bool col_shares;
    CrossShare col_share[CROSS_MAX_COLS];
    CrossTest test;
    float expected[CROSS_MAX_ROWS][CROSS_MAX_COLS];  // filled up to the cell where the test stopped
    int stop_row, stop_col;                          // the cell with E < 1, 0-based
    int small;                                       // cells with E < 5
    int small_allowed;                               // (r c) div 5
    bool corrected;                                  // 2 x 2: max(0, |O - E| - 0.5)
    float x2;
    int df;
    double p;
    bool significant;  // p < 0.05: the bell
};
// Totals, shares and the chi-square test of independence of a cross table.
CrossTableResult cross_table_test(const CrossCounts& t);

// r x k table of counts typed in, 2..7 rows and columns, count[i][j] 0-based.
constexpr int RXK_MAX = 7;
struct RxkCounts {
    int rows;
    int cols;
    long count[RXK_MAX][RXK_MAX];
};
enum RxkStop {
    RXK_TESTED,            // the overall test holds; the partition too unless 2 x 2
    RXK_N_BELOW_20,        // " (N < 20)"
    RXK_EXPECTED_BELOW_1,  // " (expected frequency < 1)", at stop_row, stop_col
    RXK_TOO_MANY_SMALL,    // " (more than 20% expected frequencies < 5)"
};
// One single-degree-of-freedom component: rows row - 1 / row against
// columns col - 1 / col (1-based, as the labels show them).
struct RxkComponent {
    int row;
    int col;
    double x2;
    double p;
    bool significant;  // p < 0.05: p is shown, else "NS"
    bool starred;      // p also below 0.05 over the number of components
};
constexpr int RXK_MAX_COMPONENTS = (RXK_MAX - 1) * (RXK_MAX - 1);
struct RxkResult {
    long row_total[RXK_MAX];
    long col_total[RXK_MAX];
    long n;
    RxkStop stop;
    float expected[RXK_MAX][RXK_MAX];  // filled up to the cell where the test stopped
    int stop_row, stop_col;            // the cell with E < 1, 0-based
    int small;                         // cells with E < 5
    int small_allowed;                 // (R C) div 5
    bool corrected;                    // 2 x 2: max(0, |O - E| - 0.5)
    double x2;
    int df;
    double p;
    int components;                              // (R - 1)(C - 1) once tested, 0 for 2 x 2 or a stop
    RxkComponent component[RXK_MAX_COMPONENTS];  // columns outer, rows inner
    double star_level;                           // 0.05 / ((R - 1)(C - 1))
};
// The overall chi-square of an r x k table with its validity checks and
// Kimball's partition.
RxkResult rxk_chi_square(const RxkCounts& t);
// Kimball's components of a table whose margins are all positive, in the
// order columns 2..C outer, rows 2..R inner; returns their number.
int kimball_partition(const RxkCounts& t, const long* row_total, const long* col_total, long n,
                      RxkComponent* out);

// Rank-sum test for trend across the ordered columns of a two-row table.
struct RanksumTrend {
    bool shown;    // false: a row total is 0 or N < 20, nothing is written
    bool se_zero;  // every observation in one column: no spread to test, t and p unset
    int row;       // 1 or 2: the row with the smaller total (1 on a tie)
    long n1;
    long n2;
    double rs;  // rank sum of that row
    double se;
    double t;
    int df;  // n1 + n2 - 2
    double p;
    bool significant;  // p < 0.05: p is shown, else "NS"
};
RanksumTrend ranksum_trend(const RxkCounts& t);

// Stratified 2 x 2 tables: a cases positive, b cases negative, c controls
// positive, d controls negative.
struct MhCounts {
    float a, b, c, d;
};
// A count must be at least 0 and at most 0.001 above an integer.
bool mh_count_valid(float v);
struct MhStratum {
    float n;
    float e;        // expected a given the margins
    float v;        // its variance
    bool or_shown;  // b c > 0
    float odds_ratio;
    bool limits_shown;  // all four counts > 0
    float w;            // Woolf's variance of ln OR
    double lower, upper;
};
// n, E, V, the odds ratio and its Woolf limits of one stratum.
MhStratum mh_stratum(const MhCounts& s);
struct MhResult {
    int strata;        // strata taken, and filled in out[]
    bool count_error;  // a count failed mh_count_valid: no pooled results
    int error_stratum;
    float error_value;
    float sum_n, sum_o, sum_e, sum_v, sum_ad_n, sum_bc_n, sum_inv_w, sum_max, sum_min;
    bool all_limits;  // every stratum showed its interval
    bool or_defined;  // some stratum has b c > 0
    float or_mh;
    bool pooled_limits;  // Woolf's interval of the pooled odds ratio
    double pooled_lower, pooled_upper;
    bool rule_of_5_violated;
    bool x2_defined;  // sum_v > 0
    float x2;         // continuity-corrected, 1 df
    double p;
    bool test_limits;               // test-based limits: need X2 > 0 and 0 < ORmh
    double test_lower, test_upper;  // ORmh^(1 -+ 1.96/chi), the smaller first
    bool too_large;                 // a stratum's values or a sum left the single range: no pooled results
    bool rbg_limits;  // Robins-Breslow-Greenland limits: need sum a d / n > 0 and sum b c / n > 0
    double rbg_lower, rbg_upper;
};
// The Mantel-Haenszel pooled odds ratio and test over k strata, taken in
// order until a count fails the integer check or a stratum's values leave
// the single-precision range (too_large, error_stratum that stratum; -1
// when only a sum overflows); out[] gets one entry per stratum taken.
MhResult mantel_haenszel(const MhCounts* strata, int k, MhStratum* out);
// Breslow and Day's test of homogeneity of the odds ratios against the
// common odds ratio psi (the pooled or_mh), with Tarone's correction. Strata
// with a zero margin carry no information and are left out.
struct BreslowDay {
    bool defined;       // psi finite and > 0, and at least two informative strata
    int strata;         // informative strata
    int df;             // strata - 1
    double bd;          // uncorrected Breslow-Day statistic
    double correction;  // Tarone's term, subtracted
    double x2;          // bd - correction: Tarone's statistic, the test
    double p;           // chi2_tail_accurate of x2
};
BreslowDay breslow_day_tarone(const MhCounts* strata, int k, double psi);

// ---------------------------------------------------------------- exact inference
// Lines that follow the reports' own: double precision throughout (log-gamma
// of the C library, Boost.Math's incomplete beta), no bound on the counts.
// An infinite limit or estimate is HUGE_VAL.

// The conditional (noncentral hypergeometric) odds ratio of a 2 x 2 table
// a b / c d: its maximum-likelihood estimate, Cornfield's exact limits and
// the mid-P limits at the confidence level, and the mid-P two-sided p of the
// odds ratio 1.
struct ConditionalOddsRatio {
    bool defined;     // every margin above 0
    double estimate;  // 0 where a is the least it can be, HUGE_VAL where the most
    double exact_lo, exact_hi;
    double midp_lo, midp_hi;
    double midp_p;  // 2 min(P(X < a) + P(X = a) / 2, P(X > a) + P(X = a) / 2)
};
ConditionalOddsRatio conditional_odds_ratio(long a, long b, long c, long d, double confidence = 0.95);

// The odds ratio b / c of the discordant pairs of a paired table, with the
// exact limits of b from the binomial of the b + c discordant pairs (the
// Clopper-Pearson limits of b / (b + c), turned into odds), and the mid-P
// two-sided McNemar p: 2 (P(X < min) + P(X = min) / 2) under B(b + c, 1/2),
// at most 1.
struct PairedOddsRatio {
    bool defined;  // b + c above 0
    double ratio;  // HUGE_VAL where c is 0
    double lo, hi;
    double midp_p;
};
PairedOddsRatio paired_odds_ratio(long b, long c, double confidence = 0.95);

// Mid-P limits of a binomial proportion x / n: lo solves
// P(X > x) + P(X = x) / 2 = (1 - confidence) / 2 (0 for x = 0), hi solves
// P(X < x) + P(X = x) / 2 = (1 - confidence) / 2 (1 for x = n).
struct ProportionLimits {
    double lo, hi;
};
ProportionLimits midp_proportion_limits(long x, long n, double confidence = 0.95);

// The exact two-sided p of a rank test under its permutation distribution
// with the observed ties (mid-ranks): the probability of a statistic at
// least as far from its mean as the observed one. Computed by the shift
// algorithm when its work stays within EXACT_RANK_WORK_MAX cells.
struct ExactRankP {
    bool computed;  // false: the distribution's work would pass the bound
    double p;
    long long work;  // the cells the distribution takes (estimated when not computed)
    int count;       // the values ranked: n1 + n2, or the non-zero differences
};
constexpr long long EXACT_RANK_WORK_MAX = 40000000;
// The rank sum of x (n1 values) among x and y (n2 values): Mann-Whitney.
ExactRankP exact_rank_sum_p(const float* x, int n1, const float* y, int n2);
// The sum of the ranks of the positive differences x1 - x2 among the |x1 -
// x2| of the rows where x1 != x2 (zero differences dropped before ranking).
ExactRankP exact_signed_rank_p(const float* x1, const float* x2, int rows);
