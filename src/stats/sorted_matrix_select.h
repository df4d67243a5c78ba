// Selection of the k-th smallest element of an implicit matrix whose rows
// and columns are sorted, without forming the matrix. Shared by the medians
// of differences (kth_difference, kth_walsh_average); not part of stats.h.
//
// Method: randomised selection over per-row bounds, the scheme of D. B.
// Johnson and T. Mizoguchi ("Selecting the Kth element in X + Y and
// X1 + X2 + ... + Xm", SIAM J. Computing 7, 1978) and J. F. Monahan
// ("Fast computation of the Hodges-Lehmann location estimator", ACM TOMS 10,
// 1984) with a random pivot. Each row keeps the half-open range
// [lo_i, hi_i) of columns that can still hold the answer. A pivot v is drawn
// uniformly from those candidates; one staircase walk over the rows (O(rows
// + cols), since the column boundary only moves one way as the row grows)
// counts the elements < v and <= v. If k lies between the two counts, v is
// the answer; otherwise every element on the wrong side of v leaves the
// candidates. Expected O(log(rows cols)) rounds. Once few candidates remain
// (a multiple of rows + cols) they are gathered and the rank of the answer
// among them is selected directly: everything left of lo is below it.
//
// Ties are counted as separate elements, so the result is exactly the k-th
// element of the sorted multiset, whatever the order of equal values.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace stats_detail {

// Row i holds elem(i, j) for first[i] <= j < cols. elem must be
// non-decreasing in i and in j over the whole rows x cols matrix (also where
// j < first[i]) and must never be NaN; first must be non-decreasing.
// 0 <= k < the number of elements held.
template <class Elem> float select_in_sorted_matrix(int rows, int cols, const int* first, Elem elem, long k) {
    std::vector<int> lo(first, first + rows), hi(static_cast<size_t>(rows), cols);
    std::vector<int> below(static_cast<size_t>(rows)), upto(static_cast<size_t>(rows));
    const long gather_limit = 4L * (rows + cols) + 64;
    std::vector<float> gathered;
    uint64_t state = 0x853c49e6748fea9bULL;  // fixed seed: the result does not depend on it

    for (;;) {
        long active = 0, left = 0;
        for (int i = 0; i < rows; i++) {
            active += hi[i] - lo[i];
            left += lo[i] - first[i];
        }
        if (active <= gather_limit) {
            gathered.clear();
            for (int i = 0; i < rows; i++)
                for (int j = lo[i]; j < hi[i]; j++) gathered.push_back(elem(i, j));
            const auto nth = gathered.begin() + (k - left);
            std::nth_element(gathered.begin(), nth, gathered.end());
            return *nth;
        }

        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        long pick = static_cast<long>((state >> 11) % static_cast<uint64_t>(active));
        int pi = 0;
        while (pick >= hi[pi] - lo[pi]) {
            pick -= hi[pi] - lo[pi];
            pi++;
        }
        const float v = elem(pi, lo[pi] + static_cast<int>(pick));

        long n_below = 0, n_upto = 0;
        int jb = cols, ju = cols;
        for (int i = 0; i < rows; i++) {
            while (jb > 0 && !(elem(i, jb - 1) < v)) jb--;
            while (ju > 0 && elem(i, ju - 1) > v) ju--;
            below[i] = std::max(jb, first[i]);
            upto[i] = std::max(ju, first[i]);
            n_below += below[i] - first[i];
            n_upto += upto[i] - first[i];
        }
        if (k < n_below) {
            for (int i = 0; i < rows; i++) hi[i] = std::min(hi[i], below[i]);
        } else if (k >= n_upto) {
            for (int i = 0; i < rows; i++) lo[i] = std::max(lo[i], upto[i]);
        } else {
            return v;
        }
    }
}

}  // namespace stats_detail
