// Whether a double that may be a few units in its last place away from
// another one still rounds to the same single-precision value: the check
// that lets the binomial terms be carried from term to term and yet come out
// as binomial_term's floats. Private to stats/.
#pragma once

#include <cstdint>
#include <cstring>

// Whether every double within `ulps` units in the last place of the
// positive normal t rounds to the same single-precision value; that value
// in f.
inline bool rounds_clear(double t, long ulps, float& f) {
    f = static_cast<float>(t);
    uint64_t bits;
    std::memcpy(&bits, &t, sizeof bits);
    // At or above 2^-126 (a normal float) the 29 bits below single
    // precision's last place decide the rounding: the boundary is at 2^28.
    constexpr uint64_t NORMAL_FLOAT = uint64_t{1023 - 126} << 52;
    if (bits >= NORMAL_FLOAT) {
        const int64_t d = static_cast<int64_t>(bits & ((uint64_t{1} << 29) - 1)) - (int64_t{1} << 28);
        return (d < 0 ? -d : d) > ulps;
    }
    // Below, single precision's last place is 2^-149: more of t's bits lie
    // under it.
    const int below = -97 - (static_cast<int>(bits >> 52) - 1023);  // t in [2^e, 2^(e+1))
    if (below > 54) return true;  // under 2^-151, half of the way to 2^-150: rounds to 0
    const uint64_t significand = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
    const uint64_t low = significand & ((uint64_t{1} << below) - 1);
    const uint64_t half = uint64_t{1} << (below - 1);
    const uint64_t distance = low > half ? low - half : half - low;
    return distance > static_cast<uint64_t>(ulps);
}
