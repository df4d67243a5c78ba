// The value to print for a p value after "p <".
//
// A p value that prints as zero says nothing true: "p < 0" or
// "p < 0.00000" (a single-precision sum that underflowed, or a tail past the
// distribution functions' range). Printed as an upper bound, the smallest
// positive value the line's conversion shows is true wherever the value
// would print as zero: 10^-d for a fixed conversion with d decimals (values
// below half of it round to zero); for %g and %e conversions, which show any
// positive value, the smallest normal single-precision value in place of a
// p of 0: the single-precision p values of the reports underflow to 0 below
// it.
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "stats/stats.h"

double p_to_print(double p, const char* conversion) {
    if (!(p > 0.0 || p == 0.0)) return p;  // NaN: as it is
    const char* type = conversion + std::strcspn(conversion, "fFeEgG");
    if (*type == 'f' || *type == 'F') {
        const char* dot = std::strchr(conversion, '.');
        const int decimals = dot && dot < type ? std::atoi(dot + 1) : 6;
        const double least = std::pow(10.0, -decimals);
        return p < least / 2 ? least : p;
    }
    return p > 0.0 ? p : FLT_MIN;
}
