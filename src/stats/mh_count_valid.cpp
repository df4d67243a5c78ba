// Integer check of a stratum's count.
//
// A count is accepted when it is not negative and its fractional part
// value - floor(value) is at most 0.001: values just above an integer are
// taken as they are (not rounded), values just below one fail. The test
// is made on the single-precision value, so 2.0005 passes and 2.01 and
// 2.9995 fail. A value that is not finite is no count at all and fails.
#include <cmath>

#include "stats/stats.h"

bool mh_count_valid(float v) {
    if (!std::isfinite(v) || v < 0.0f) return false;
    return std::fabs(std::floor(v) - v) <= 0.001;
}
