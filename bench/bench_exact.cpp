// Compute time of the exact-inference lines, without the screen: the
// conditional odds ratio of 2 x 2 tables of N = 100 to 10,000 (balanced and
// with a rare event), the paired odds ratio and the mid-P limits of a
// proportion at large counts, the exact rank-sum and signed-rank p at the
// report's sizes, and both rank tests at the largest sizes the work bound
// EXACT_RANK_WORK_MAX lets through. The "work" counter is ExactRankP.work,
// "n" the size found at the bound.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <random>
#include <vector>

#include "stats/stats.h"

namespace {

struct TableInit {
    TableInit() { log_fact_init(); }
} table_init;

// ------------------------------------------------------------------ 2 x 2

struct Table2x2 {
    long a, b, c, d;
};

// clang-format off
// Balanced: 2000 3000 / 1900 3100 scaled to N. A rare event: one case
// against about twenty (1 999 / 20 980 at N = 2000).
const Table2x2 BALANCED[] = {{20, 30, 19, 31}, {200, 300, 190, 310}, {2000, 3000, 1900, 3100}};
const Table2x2 RARE[] = {{1, 49, 5, 45}, {1, 499, 10, 490}, {1, 999, 20, 980}, {5, 4995, 100, 4900}};
// clang-format on

void BM_ConditionalOddsRatioBalanced(benchmark::State& state) {
    const Table2x2 t = BALANCED[state.range(0)];
    for (auto _ : state) benchmark::DoNotOptimize(conditional_odds_ratio(t.a, t.b, t.c, t.d));
    state.counters["N"] = static_cast<double>(t.a + t.b + t.c + t.d);
}
BENCHMARK(BM_ConditionalOddsRatioBalanced)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_ConditionalOddsRatioRare(benchmark::State& state) {
    const Table2x2 t = RARE[state.range(0)];
    for (auto _ : state) benchmark::DoNotOptimize(conditional_odds_ratio(t.a, t.b, t.c, t.d));
    state.counters["N"] = static_cast<double>(t.a + t.b + t.c + t.d);
}
BENCHMARK(BM_ConditionalOddsRatioRare)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// Discordant pairs b, c.
void BM_PairedOddsRatio(benchmark::State& state) {
    const long b = state.range(0), c = state.range(1);
    for (auto _ : state) benchmark::DoNotOptimize(paired_odds_ratio(b, c));
}
BENCHMARK(BM_PairedOddsRatio)
    ->Args({600, 700})
    ->Args({4000, 6000})
    ->Args({1, 9999})
    ->Unit(benchmark::kMicrosecond);

void BM_MidpProportionLimits(benchmark::State& state) {
    const long x = state.range(0), n = state.range(1);
    for (auto _ : state) benchmark::DoNotOptimize(midp_proportion_limits(x, n));
}
BENCHMARK(BM_MidpProportionLimits)
    ->Args({12, 5000})
    ->Args({2500, 10000})
    ->Args({9999, 10000})
    ->Unit(benchmark::kMicrosecond);

// ------------------------------------------------------------- rank tests

// Ties of three kinds: none (a shuffled run of distinct values), heavy (ten
// levels) and as measurements to one decimal give them (a normal of sd 10).
enum Ties { NO_TIES, TEN_LEVELS, ONE_DECIMAL };

std::vector<float> values(int n, Ties ties, double mean, unsigned seed) {
    std::mt19937 gen(seed);
    std::vector<float> v(static_cast<size_t>(n));
    if (ties == NO_TIES) {
        // Distinct within a sample; the two samples are set apart by mean.
        std::iota(v.begin(), v.end(), 0.0f);
        for (float& x : v) x = static_cast<float>(mean + 2.0 * x + 0.5 * (seed % 2));
        std::shuffle(v.begin(), v.end(), gen);
    } else if (ties == TEN_LEVELS) {
        std::uniform_int_distribution<int> level(0, 9);
        for (float& x : v) x = static_cast<float>(level(gen) + (mean > 50 ? 1 : 0));
    } else {
        std::normal_distribution<double> normal(mean, 10);
        for (float& x : v) x = static_cast<float>(std::round(normal(gen) * 10) / 10);
    }
    return v;
}

void rank_sum(benchmark::State& state, int n1, int n2, Ties ties) {
    const std::vector<float> x = values(n1, ties, 50, 1), y = values(n2, ties, 52, 2);
    ExactRankP r{};
    for (auto _ : state) {
        r = exact_rank_sum_p(x.data(), n1, y.data(), n2);
        benchmark::DoNotOptimize(r);
    }
    if (!r.computed) state.SkipWithError("not computed");
    state.counters["work"] = static_cast<double>(r.work);
}

void BM_ExactRankSum50x50NoTies(benchmark::State& state) { rank_sum(state, 50, 50, NO_TIES); }
BENCHMARK(BM_ExactRankSum50x50NoTies)->Unit(benchmark::kMicrosecond);
void BM_ExactRankSum50x50TenLevels(benchmark::State& state) { rank_sum(state, 50, 50, TEN_LEVELS); }
BENCHMARK(BM_ExactRankSum50x50TenLevels)->Unit(benchmark::kMicrosecond);
void BM_ExactRankSum50x50OneDecimal(benchmark::State& state) { rank_sum(state, 50, 50, ONE_DECIMAL); }
BENCHMARK(BM_ExactRankSum50x50OneDecimal)->Unit(benchmark::kMicrosecond);
void BM_ExactRankSum30x70NoTies(benchmark::State& state) { rank_sum(state, 30, 70, NO_TIES); }
BENCHMARK(BM_ExactRankSum30x70NoTies)->Unit(benchmark::kMicrosecond);
void BM_ExactRankSum30x70OneDecimal(benchmark::State& state) { rank_sum(state, 30, 70, ONE_DECIMAL); }
BENCHMARK(BM_ExactRankSum30x70OneDecimal)->Unit(benchmark::kMicrosecond);

// Pairs x1, 0 whose differences x1 are of the given kind: distinct in size
// (-n + 1.25, -n + 3.25, ..., none zero), ten levels -4..5 (zeros dropped),
// or to one decimal about 0.5.
struct Pairs {
    std::vector<float> x1, x2;
};
Pairs pairs(int n, Ties ties, unsigned seed) {
    Pairs p;
    if (ties == NO_TIES) {
        p.x1 = values(n, NO_TIES, -static_cast<double>(n) + 1.25, 2 * seed);
    } else if (ties == TEN_LEVELS) {
        p.x1 = values(n, TEN_LEVELS, 50, seed);
        for (float& v : p.x1) v -= 4.0f;
    } else {
        p.x1 = values(n, ONE_DECIMAL, 0.5, seed);
    }
    p.x2.assign(static_cast<size_t>(n), 0.0f);
    return p;
}

void signed_rank(benchmark::State& state, int n, Ties ties) {
    const Pairs p = pairs(n, ties, 3);
    ExactRankP r{};
    for (auto _ : state) {
        r = exact_signed_rank_p(p.x1.data(), p.x2.data(), n);
        benchmark::DoNotOptimize(r);
    }
    if (!r.computed) state.SkipWithError("not computed");
    state.counters["work"] = static_cast<double>(r.work);
}

void BM_ExactSignedRank100NoTies(benchmark::State& state) { signed_rank(state, 100, NO_TIES); }
BENCHMARK(BM_ExactSignedRank100NoTies)->Unit(benchmark::kMicrosecond);
void BM_ExactSignedRank100TenLevels(benchmark::State& state) { signed_rank(state, 100, TEN_LEVELS); }
BENCHMARK(BM_ExactSignedRank100TenLevels)->Unit(benchmark::kMicrosecond);
void BM_ExactSignedRank100OneDecimal(benchmark::State& state) { signed_rank(state, 100, ONE_DECIMAL); }
BENCHMARK(BM_ExactSignedRank100OneDecimal)->Unit(benchmark::kMicrosecond);

// --------------------------------------------------------- at the bound

// The largest n for which computed(n) holds, by bisection from 1 (the work
// grows with n).
template <class F> int largest_computed(F computed) {
    int lo = 1, hi = 2;
    while (computed(hi)) {
        lo = hi;
        hi *= 2;
    }
    while (hi - lo > 1) {
        const int mid = lo + (hi - lo) / 2;
        (computed(mid) ? lo : hi) = mid;
    }
    return lo;
}

// n + n values of each kind of ties.
void BM_ExactRankSumAtTheBound(benchmark::State& state) {
    const Ties ties = static_cast<Ties>(state.range(0));
    const int n = largest_computed([&](int k) {
        const std::vector<float> x = values(k, ties, 50, 1), y = values(k, ties, 52, 2);
        return exact_rank_sum_p(x.data(), k, y.data(), k).computed;
    });
    const std::vector<float> x = values(n, ties, 50, 1), y = values(n, ties, 52, 2);
    ExactRankP r{};
    for (auto _ : state) {
        r = exact_rank_sum_p(x.data(), n, y.data(), n);
        benchmark::DoNotOptimize(r);
    }
    state.counters["n"] = n;
    state.counters["work"] = static_cast<double>(r.work);
    state.counters["bound"] = static_cast<double>(EXACT_RANK_WORK_MAX);
}
BENCHMARK(BM_ExactRankSumAtTheBound)
    ->Arg(NO_TIES)
    ->Arg(TEN_LEVELS)
    ->Arg(ONE_DECIMAL)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// n pairs of each kind of ties.
void BM_ExactSignedRankAtTheBound(benchmark::State& state) {
    const Ties ties = static_cast<Ties>(state.range(0));
    const int n = largest_computed([&](int k) {
        const Pairs p = pairs(k, ties, 3);
        return exact_signed_rank_p(p.x1.data(), p.x2.data(), k).computed;
    });
    const Pairs p = pairs(n, ties, 3);
    ExactRankP r{};
    for (auto _ : state) {
        r = exact_signed_rank_p(p.x1.data(), p.x2.data(), n);
        benchmark::DoNotOptimize(r);
    }
    state.counters["n"] = n;
    state.counters["work"] = static_cast<double>(r.work);
    state.counters["bound"] = static_cast<double>(EXACT_RANK_WORK_MAX);
}
BENCHMARK(BM_ExactSignedRankAtTheBound)
    ->Arg(NO_TIES)
    ->Arg(TEN_LEVELS)
    ->Arg(ONE_DECIMAL)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
