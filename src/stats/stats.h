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
    CROSS_TESTED,             // x2, df, p hold the test
    CROSS_TOO_LARGE,          // r > 15 or c > 10: no totals, no test
    CROSS_NO_COUNTS,          // r, c >= 1 but every count is 0: no expected count exists
    CROSS_EXPECTED_BELOW_1,   // stopped at the cell stop_row, stop_col
    CROSS_TOO_MANY_SMALL,     // more than small_allowed cells with E < 5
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
    bool corrected;                                  // 2 x 2: |O - E| - 0.5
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
    RXK_TESTED,             // the overall test holds; the partition too unless 2 x 2
    RXK_N_BELOW_20,         // " (N < 20)"
    RXK_EXPECTED_BELOW_1,   // " (expected frequency < 1)", at stop_row, stop_col
    RXK_TOO_MANY_SMALL,     // " (more than 20% expected frequencies < 5)"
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
    bool corrected;                    // 2 x 2: |O - E| - 0.5
    double x2;
    int df;
    double p;
    int components;  // (R - 1)(C - 1) once tested, 0 for 2 x 2 or a stop
    RxkComponent component[RXK_MAX_COMPONENTS];  // columns outer, rows inner
    double star_level;                            // 0.05 / ((R - 1)(C - 1))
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
    float e;  // expected a given the margins
    float v;  // its variance
    bool or_shown;  // b c > 0
    float odds_ratio;
    bool limits_shown;  // all four counts > 0
    float w;            // Woolf's variance of ln OR
    double lower, upper;
};
// n, E, V, the odds ratio and its Woolf limits of one stratum.
MhStratum mh_stratum(const MhCounts& s);
struct MhResult {
    int strata;  // strata taken, and filled in out[]
    bool count_error;  // a count failed mh_count_valid: no pooled results
    int error_stratum;
    float error_value;
    float sum_n, sum_o, sum_e, sum_v, sum_ad_n, sum_bc_n, sum_inv_w, sum_max, sum_min;
    bool all_limits;   // every stratum showed its interval
    bool or_defined;   // some stratum has b c > 0
    float or_mh;
    bool pooled_limits;  // Woolf's interval of the pooled odds ratio
    double pooled_lower, pooled_upper;
    bool rule_of_5_violated;
    bool x2_defined;  // sum_v > 0
    float x2;         // continuity-corrected, 1 df
    double p;
    bool test_limits;  // test-based limits: need X2 > 0 and 0 < ORmh
    double test_lower, test_upper;  // ORmh^(1 - 1.96/chi), ORmh^(1 + 1.96/chi)
};
// The Mantel-Haenszel pooled odds ratio and test over k strata, taken in
// order until a count fails the integer check; out[] gets one entry per
// stratum taken.
MhResult mantel_haenszel(const MhCounts* strata, int k, MhStratum* out);
// Breslow and Day's test of homogeneity of the odds ratios against the
// common odds ratio psi (the pooled or_mh), with Tarone's correction. Strata
// with a zero margin carry no information and are left out.
struct BreslowDay {
    bool defined;  // psi finite and > 0, and at least two informative strata
    int strata;    // informative strata
    int df;        // strata - 1
    double bd;          // uncorrected Breslow-Day statistic
    double correction;  // Tarone's term, subtracted
    double x2;          // bd - correction: Tarone's statistic, the test
    double p;           // chi2_tail of x2
    double p_bd;        // chi2_tail of bd
};
BreslowDay breslow_day_tarone(const MhCounts* strata, int k, double psi);
