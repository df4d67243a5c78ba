// ln(n!) for n = 0..1000 as a running sum of logarithms.
//
// Each entry is the previous one plus ln(i) (taken in double precision),
// rounded to single precision on every store; the rounding of each step
// accumulates, which is why entry 1000 is 5912.1294 rather than the exact
// 5912.1282. The exact tests depend on these values, not on exact ones.
#include <cmath>

#include "stats/stats.h"

float log_fact[LOG_FACT_MAX + 1];

void log_fact_init() {
    log_fact[0] = 0.0f;
    for (int i = 1; i <= LOG_FACT_MAX; i++)
        log_fact[i] = static_cast<float>(log_fact[i - 1] + std::log(static_cast<double>(i)));
}
