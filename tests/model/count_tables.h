// Count tables for the contingency cores, given row by row as numbers (the
// stats tests write whole counts, the reference tests read the counts from
// R's output as doubles), and the rounding that single-precision expected
// counts leave in Pearson's sum.
//
// A braced list of counts makes a table of longs (the default element type:
// a braced list deduces none).
#pragma once

#include <cmath>
#include <vector>

#include "stats/stats.h"

namespace count_tables {

// Error that single-precision expected counts (each off by u E) leave in
// the sum of (|O - E| + h)^2 / E: u E |d/dE| = u (2 |D| + D^2 / E) per cell,
// D = |O - E| + h; h is the continuity correction.
template <class T = long> double expected_rounding(const std::vector<std::vector<T>>& m, double h = 0.0) {
    constexpr double U = 1.0 / (1 << 24);  // unit roundoff of single precision
    std::vector<double> r(m.size()), c(m[0].size());
    double n = 0;
    for (size_t i = 0; i < m.size(); i++)
        for (size_t j = 0; j < m[0].size(); j++) {
            r[i] += m[i][j];
            c[j] += m[i][j];
            n += m[i][j];
        }
    double err = 0;
    for (size_t i = 0; i < m.size(); i++)
        for (size_t j = 0; j < m[0].size(); j++) {
            const double e = r[i] * c[j] / n;
            const double d = std::fabs(m[i][j] - e) + h;
            err += U * (2 * std::fabs(d) + d * d / e);
        }
    return err;
}

// The table as the cross table takes it (no rows: no columns either).
template <class T = long> CrossCounts cross(const std::vector<std::vector<T>>& m) {
    CrossCounts t{};
    t.r = static_cast<int>(m.size());
    t.c = m.empty() ? 0 : static_cast<int>(m[0].size());
    for (int k = 0; k < t.r; k++)
        for (int l = 0; l < t.c; l++) t.count[k][l] = static_cast<int>(m[k][l]);
    return t;
}

// The table as the r x k test takes it.
template <class T = long> RxkCounts rxk(const std::vector<std::vector<T>>& m) {
    RxkCounts t{};
    t.rows = static_cast<int>(m.size());
    t.cols = static_cast<int>(m[0].size());
    for (int i = 0; i < t.rows; i++)
        for (int j = 0; j < t.cols; j++) t.count[i][j] = static_cast<long>(m[i][j]);
    return t;
}

}  // namespace count_tables
