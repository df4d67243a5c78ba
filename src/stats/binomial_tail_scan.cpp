// Tail tables of the binomial distribution.
//
// Method: cumulative sums of P(X = k) from one end (k = 0 upwards for the
// lower tail, k = n downwards for the upper), in single precision. At the
// first k whose term carries the sum to a level (0.5 %, 2.5 %, 5 % in turn)
// the level's row gets the sum before that term, that is the largest tail
// that stays below the level, with the k before it; the row stays empty
// when that sum is 0 (the first term alone reaches the level). At most one
// level is closed per k, so a term that passes two levels closes the second
// at the next k with a sum already above it.
//
// The scan ends at the far end of the distribution; rows of levels still
// open then stay empty.
#include "stats/stats.h"

const float binomial_tail_levels[BINOMIAL_TAIL_LEVELS] = {0.005f, 0.025f, 0.05f};

void binomial_tail_scan(int n, const double* terms, bool upper, BinomialTailRow rows[BINOMIAL_TAIL_LEVELS]) {
    for (int j = 0; j < BINOMIAL_TAIL_LEVELS; j++) rows[j] = BinomialTailRow{false, 0, 0.0f};
    const int step = upper ? -1 : 1;
    float cum = 0.0f;
    int i = upper ? n : 0;
    int j = 0;
    while (j < BINOMIAL_TAIL_LEVELS && i >= 0 && i <= n) {
        const float t = static_cast<float>(terms[i]);
        if (cum + t >= binomial_tail_levels[j]) {
            if (cum > 0.0f) rows[j] = BinomialTailRow{true, i - step, cum};
            j++;
        }
        cum += t;
        i += step;
    }
}

void binomial_tail_scan(int n, double p, bool upper, BinomialTailRow rows[BINOMIAL_TAIL_LEVELS]) {
    for (int j = 0; j < BINOMIAL_TAIL_LEVELS; j++) rows[j] = BinomialTailRow{false, 0, 0.0f};
    if (!log_fact_covers(n)) return;
    double terms[LOG_FACT_MAX + 1];
    binomial_terms(n, p, terms);
    binomial_tail_scan(n, terms, upper, rows);
}
