// A number as a printf conversion prints it, for comparing with the text a
// report would show.
#pragma once

#include <cstdio>
#include <string>

namespace qtest {

inline std::string fmt(const char* format, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

}  // namespace qtest
