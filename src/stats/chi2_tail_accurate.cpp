// Upper tail of the chi-square distribution, accurate at every df.
//
// Method: P(chi2 >= x) = Q(df/2, x/2), the regularised upper incomplete
// gamma function, from Boost.Math's gamma_q (series, continued fraction or
// Temme's uniform asymptotic expansion as the arguments call for; a relative
// error of the order of 1e-14 at worst in double). Unlike chi2_tail it has
// no early exits: a statistic below 1 gets its real tail, and so does one
// above 250 or any df above 250.
//
// x <= 0 gets 1 (the whole distribution lies at or above 0), an infinite x
// gets 0, a NaN x or a df below 1 (no distribution) gets NaN.
#include <cmath>
#include <limits>

#include <boost/math/special_functions/gamma.hpp>

#include "stats/stats.h"

namespace {

// Boost.Math's errors give NaN or 0, never exceptions.
namespace bp = boost::math::policies;
using TailPolicy = bp::policy<bp::domain_error<bp::ignore_error>, bp::pole_error<bp::ignore_error>,
                              bp::overflow_error<bp::ignore_error>, bp::underflow_error<bp::ignore_error>,
                              bp::evaluation_error<bp::ignore_error>, bp::rounding_error<bp::ignore_error>>;

}  // namespace

double chi2_tail_accurate(double x, int df) {
    if (std::isnan(x) || df < 1) return std::numeric_limits<double>::quiet_NaN();
    if (x <= 0.0) return 1.0;
    if (std::isinf(x)) return 0.0;
    return boost::math::gamma_q(0.5 * df, 0.5 * x, TailPolicy());
}
