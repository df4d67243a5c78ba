// Probability functions over the log-factorial table. Pure: no screen, no
// table, no heap.
#pragma once

constexpr int LOG_FACT_MAX = 1000;
// ln(n!) for n = 0..1000, single precision, filled once by log_fact_init.
extern float log_fact[LOG_FACT_MAX + 1];
void log_fact_init();
