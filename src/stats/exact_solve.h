// Shared by the exact-inference lines: Boost.Math's policy that gives NaN
// instead of exceptions, and a root finder on a bracket. Private to stats/.
#pragma once

#include <cmath>
#include <cstdint>

#include <boost/math/policies/policy.hpp>
#include <boost/math/tools/toms748_solve.hpp>

namespace exact_solve {

namespace bp = boost::math::policies;
using QuietPolicy = bp::policy<bp::domain_error<bp::ignore_error>, bp::pole_error<bp::ignore_error>,
                               bp::overflow_error<bp::ignore_error>, bp::underflow_error<bp::ignore_error>,
                               bp::evaluation_error<bp::ignore_error>, bp::rounding_error<bp::ignore_error>>;

// The root of the monotone f on [lo, hi], where f(lo) and f(hi) have
// opposite signs (or one is 0), by TOMS 748 to an absolute width of tol.
template <class F> double root_between(F f, double lo, double hi, double tol) {
    const double flo = f(lo), fhi = f(hi);
    if (flo == 0.0) return lo;
    if (fhi == 0.0) return hi;
    if ((flo < 0.0) == (fhi < 0.0)) return std::nan("");
    std::uintmax_t iterations = 200;
    const auto close = [tol](double a, double b) { return std::fabs(b - a) <= tol; };
    const auto r = boost::math::tools::toms748_solve(f, lo, hi, flo, fhi, close, iterations, QuietPolicy());
    return 0.5 * (r.first + r.second);
}

}  // namespace exact_solve
