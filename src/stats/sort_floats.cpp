// In-place sort of single-precision values.
//
// Method: Hoare's quicksort (C. A. R. Hoare, "Quicksort", Computer Journal
// 5, 1962) with the middle element's value as pivot and scans bounded by the
// ends of the range. Elements equal to the pivot stop both scans and are
// exchanged, so runs of equal values are split evenly. An empty or
// one-element range is left as it is.
#include "stats/stats.h"

void sort_floats(float* a, int lo, int hi) {
    if (hi <= lo) return;
    const float x = a[(lo + hi) / 2];
    int i = lo;
    int j = hi;
    do {
        while (a[i] < x && i < hi) i++;
        while (x < a[j] && j > lo) j--;
        if (i <= j) {
            const float w = a[i];
            a[i] = a[j];
            a[j] = w;
            i++;
            j--;
        }
    } while (i <= j);
    if (lo < j) sort_floats(a, lo, j);
    if (i < hi) sort_floats(a, i, hi);
}
