// Table of ln(n!) for n = 0..1000, built once at start-up as a running sum
// rounded to single precision at each step (the rounding accumulates).
#include <cmath>

#include "stats/stats.h"

float log_fact[LOG_FACT_MAX + 1];

void log_fact_init() {
    log_fact[0] = 0.0f;
    for (int i = 1; i <= LOG_FACT_MAX; ++i)
        log_fact[i] = static_cast<float>(log_fact[i - 1] + std::log(static_cast<double>(i)));
}
