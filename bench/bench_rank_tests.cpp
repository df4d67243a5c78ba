// Compute time of the rank tests on a full table (750 values), without the
// screen: each numeric core, and the medians of differences with their
// limits by selection in the sorted pairs matrix against forming and
// sorting every difference. The "bytes" counter is the work memory each
// method holds at its peak, from the sizes of its arrays.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "stats/stats.h"

namespace {

struct TableInit {
    TableInit() { log_fact_init(); }
} table_init;

constexpr int ROWS = 750;

// Measurements to one decimal, so that ties occur as in real data.
std::vector<float> values(int n, double mean, double sd, unsigned seed) {
    std::mt19937 gen(seed);
    std::normal_distribution<double> normal(mean, sd);
    std::vector<float> v(static_cast<size_t>(n));
    for (float& x : v) x = static_cast<float>(std::round(normal(gen) * 10) / 10);
    return v;
}

void BM_MedianReport(benchmark::State& state) {
    const std::vector<float> x = values(ROWS, 50, 10, 1);
    for (auto _ : state) benchmark::DoNotOptimize(median_report(x.data(), ROWS));
}
BENCHMARK(BM_MedianReport)->Unit(benchmark::kMicrosecond);

// Kruskal-Wallis of 12 groups sharing the 750 rows, with the pair rule.
void BM_KruskalWallis12Groups(benchmark::State& state) {
    std::vector<std::vector<float>> groups;
    const float* gp[12];
    int gn[12];
    for (int g = 0; g < 12; g++) {
        groups.push_back(values(ROWS / 12 + (g < ROWS % 12), 50 + g * 0.5, 10, 10 + g));
        gp[g] = groups.back().data();
        gn[g] = static_cast<int>(groups.back().size());
    }
    for (auto _ : state) {
        const NSampleRanks r = n_sample_ranks(gp, gn, 12);
        benchmark::DoNotOptimize(kruskal_wallis(r));
        for (int i = 0; i < 12; i++)
            for (int j = i + 1; j < 12; j++) benchmark::DoNotOptimize(kruskal_wallis_pair(r, i, j));
    }
}
BENCHMARK(BM_KruskalWallis12Groups)->Unit(benchmark::kMicrosecond);

// Mann-Whitney of 375 against 375 values.
void BM_MannWhitney375x375(benchmark::State& state) {
    const std::vector<float> x = values(375, 50, 10, 2), y = values(375, 52, 10, 3);
    const float* gp[2] = {x.data(), y.data()};
    const int gn[2] = {375, 375};
    for (auto _ : state) benchmark::DoNotOptimize(mann_whitney(n_sample_ranks(gp, gn, 2)));
}
BENCHMARK(BM_MannWhitney375x375)->Unit(benchmark::kMicrosecond);

// Friedman and Kendall's W on 20 columns of 750 matched rows.
void BM_Friedman20x750(benchmark::State& state) {
    std::vector<float> x;
    for (int j = 0; j < 20; j++) {
        const std::vector<float> col = values(ROWS, 50 + j * 0.2, 10, 20 + j);
        x.insert(x.end(), col.begin(), col.end());
    }
    std::vector<float> rows(x.size());  // row by row
    for (int r = 0; r < ROWS; r++)
        for (int j = 0; j < 20; j++)
            rows[static_cast<size_t>(r) * 20 + j] = x[static_cast<size_t>(j) * ROWS + r];
    for (auto _ : state) {
        const OneSampleRanks r = one_sample_ranks(rows.data(), ROWS, 20);
        benchmark::DoNotOptimize(friedman_test(r));
    }
}
BENCHMARK(BM_Friedman20x750)->Unit(benchmark::kMicrosecond);

// Wilcoxon's signed-rank test of two columns of 750 matched rows.
void BM_SignedRank750(benchmark::State& state) {
    const std::vector<float> x1 = values(ROWS, 50, 10, 4), x2 = values(ROWS, 49, 10, 5);
    for (auto _ : state) benchmark::DoNotOptimize(signed_rank_test(x1.data(), x2.data(), ROWS));
}
BENCHMARK(BM_SignedRank750)->Unit(benchmark::kMicrosecond);

// Spearman, Pearson and the line on 750 pairs.
void BM_Correlation750(benchmark::State& state) {
    const std::vector<float> x = values(ROWS, 50, 10, 6), noise = values(ROWS, 0, 8, 7);
    std::vector<float> y(x.size());
    for (size_t i = 0; i < x.size(); i++) y[i] = 0.5f * x[i] + noise[i];
    for (auto _ : state) {
        benchmark::DoNotOptimize(spearman_correlation(x.data(), y.data(), ROWS));
        benchmark::DoNotOptimize(linear_regression(pair_sums(x.data(), y.data(), ROWS)));
    }
}
BENCHMARK(BM_Correlation750)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------- medians of differences

const double Z[3] = {1.645, 1.96, 2.576};

// Every difference formed and sorted, the median and limits read off.
float sorted_two_sample(const std::vector<float>& x, const std::vector<float>& y, std::vector<float>& d) {
    d.clear();
    for (float a : x)
        for (float b : y) d.push_back(a - b);
    const long m = static_cast<long>(d.size());
    sort_floats(d.data(), 0, static_cast<int>(m - 1));
    float sum = (d[static_cast<size_t>((m - 1) / 2)] + d[static_cast<size_t>(m / 2)]) / 2;
    const double s = std::sqrt(m * (x.size() + y.size() + 1) / 12.0);
    for (double z : Z) {
        const long c = static_cast<long>(std::trunc((m - 1) / 2.0 - z * s));
        if (c >= 0) sum += d[static_cast<size_t>(c)] + d[static_cast<size_t>(m - 1 - c)];
    }
    return sum;
}

void BM_MedianOfDifferences375x375Selection(benchmark::State& state) {
    const std::vector<float> x = values(375, 50, 10, 8), y = values(375, 52, 10, 9);
    for (auto _ : state) benchmark::DoNotOptimize(median_of_differences(x.data(), 375, y.data(), 375));
    // Sorted copies of both samples; five int arrays of 375 (first column
    // and four bounds per row); at most
    // 4 (375 + 375) + 64 gathered candidates.
    state.counters["bytes"] = 750 * 4 + 5 * 375 * 4 + (4 * 750 + 64) * 4;
}
BENCHMARK(BM_MedianOfDifferences375x375Selection)->Unit(benchmark::kMicrosecond);

void BM_MedianOfDifferences375x375SortAll(benchmark::State& state) {
    const std::vector<float> x = values(375, 50, 10, 8), y = values(375, 52, 10, 9);
    std::vector<float> d;
    d.reserve(375 * 375);
    for (auto _ : state) benchmark::DoNotOptimize(sorted_two_sample(x, y, d));
    state.counters["bytes"] = 375.0 * 375 * 4;
}
BENCHMARK(BM_MedianOfDifferences375x375SortAll)->Unit(benchmark::kMicrosecond);

float sorted_walsh(const std::vector<float>& x1, const std::vector<float>& x2, std::vector<float>& w) {
    w.clear();
    const size_t n = x1.size();
    for (size_t i = 0; i < n; i++)
        for (size_t j = i; j < n; j++) w.push_back(((x1[i] - x2[i]) + (x1[j] - x2[j])) / 2.0f);
    const long K = static_cast<long>(w.size());
    sort_floats(w.data(), 0, static_cast<int>(K - 1));
    float sum = (w[static_cast<size_t>((K - 1) / 2)] + w[static_cast<size_t>(K / 2)]) / 2;
    const double s = std::sqrt(n * (n + 1.0) * (2 * n + 1) / 24);
    for (double z : Z) {
        const long c = static_cast<long>(std::trunc((K - 1) / 2.0 - z * s));
        if (c >= 0) sum += w[static_cast<size_t>(c)] + w[static_cast<size_t>(K - 1 - c)];
    }
    return sum;
}

void BM_MedianOfWalshAverages750Selection(benchmark::State& state) {
    const std::vector<float> x1 = values(ROWS, 50, 10, 10), x2 = values(ROWS, 49, 10, 11);
    for (auto _ : state) benchmark::DoNotOptimize(median_of_walsh_averages(x1.data(), x2.data(), ROWS));
    // The sorted differences; five int arrays of 750 (first column and four
    // bounds per row); at most 4 (750 + 750) + 64 gathered candidates.
    state.counters["bytes"] = 750 * 4 + 5 * 750 * 4 + (4 * 1500 + 64) * 4;
}
BENCHMARK(BM_MedianOfWalshAverages750Selection)->Unit(benchmark::kMicrosecond);

void BM_MedianOfWalshAverages750SortAll(benchmark::State& state) {
    const std::vector<float> x1 = values(ROWS, 50, 10, 10), x2 = values(ROWS, 49, 10, 11);
    std::vector<float> w;
    w.reserve(ROWS * (ROWS + 1) / 2);
    for (auto _ : state) benchmark::DoNotOptimize(sorted_walsh(x1, x2, w));
    state.counters["bytes"] = ROWS * (ROWS + 1) / 2.0 * 4;
}
BENCHMARK(BM_MedianOfWalshAverages750SortAll)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
