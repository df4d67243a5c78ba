// The order of survival times shared by the life table and the log-rank
// test: ascending, with not-a-number times (unreadable cells) last.
#pragma once

#include <cmath>

inline bool time_before(float a, float b) {
    if (std::isnan(a)) return false;
    if (std::isnan(b)) return true;
    return a < b;
}
