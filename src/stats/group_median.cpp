// The median of one group of values: the middle of its sorted values, the
// mean of the two middle ones (in double) for an even count, stored in single
// precision. 0 for an empty group.
#include <algorithm>
#include <vector>

#include "stats/stats.h"

float group_median(const float* x, int n) {
    if (n <= 0) return 0.0f;
    std::vector<float> sorted(x, x + n);
    std::sort(sorted.begin(), sorted.end());
    const int a = n - 1 - (n - 1) / 2;
    const int b = n - 1 - n / 2;
    return static_cast<float>((static_cast<double>(sorted[a]) + sorted[b]) / 2);
}
