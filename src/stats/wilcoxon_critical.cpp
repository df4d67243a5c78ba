// Critical values of Wilcoxon's signed-rank test.
//
// Method: table of the smaller signed-rank sum T for n = 6..50 non-zero
// differences at the two-tailed levels 0.10, 0.05 and 0.01 (F. Wilcoxon,
// S. K. Katti and R. A. Wilcox, "Critical values and probability levels for
// the Wilcoxon rank sum test and the Wilcoxon signed rank test", Selected
// Tables in Mathematical Statistics 1, 1973): a sum at or below the value is
// significant at that level; -1 where n cannot reach the level. Each entry
// is the largest c with P(T <= c) at most half the level under the null
// distribution of T.
#include "stats/stats.h"

namespace {
constexpr int FIRST = 6;
constexpr int LAST = 50;
const short table[LAST - FIRST + 1][3] = {
    {2, 0, -1},      {3, 2, -1},      {5, 3, 0},       {8, 5, 1},       {10, 8, 3},      {13, 10, 5},
    {17, 13, 7},     {21, 17, 9},     {25, 21, 12},    {30, 25, 15},    {35, 29, 19},    {41, 34, 23},
    {47, 40, 27},    {53, 46, 32},    {60, 52, 37},    {67, 58, 42},    {75, 65, 48},    {83, 73, 54},
    {91, 81, 61},    {100, 89, 68},   {110, 98, 75},   {119, 107, 83},  {130, 116, 91},  {140, 126, 100},
    {151, 137, 109}, {163, 147, 118}, {175, 159, 128}, {187, 170, 138}, {200, 182, 148}, {213, 195, 159},
    {227, 208, 171}, {241, 221, 182}, {256, 235, 194}, {271, 249, 207}, {286, 264, 220}, {302, 279, 233},
    {319, 294, 247}, {336, 310, 261}, {353, 327, 276}, {371, 343, 291}, {389, 361, 307}, {407, 378, 322},
    {426, 396, 339}, {446, 415, 355}, {466, 434, 373},
};
}  // namespace

int wilcoxon_critical(int n, int level) {
    if (n < FIRST || n > LAST || level < 0 || level > 2) return -1;
    return table[n - FIRST][level];
}
