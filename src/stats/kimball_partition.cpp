// Partition of the chi-square of an r x k table into single-degree-of-
// freedom components.
//
// Method: Kimball's short-cut formulas for the exact partition of
// chi-square (A. W. Kimball, Biometrics 10, 1954). Component (i, j),
// i = 2..R, j = 2..C, contrasts row i with the rows above it pooled and
// column j with the columns to its left pooled. With T the total of the
// rows above i, S that of the columns left of j, A = sum of n_kj (k < i),
// B = sum of n_kl (k < i, l < j), D = sum of n_il (l < j), F = n_ij:
//
//   X = c_j (r_i B - T D) - S (r_i A - T F)
//   X2_ij = N X^2 / (r_i c_j S (c_j + S) T (r_i + T))
//
// The components sum to the uncorrected Pearson chi-square. They are
// listed columns outer, rows inner. The caller guarantees every margin
// positive; the arithmetic is in double precision throughout.
#include "stats/stats.h"

int kimball_partition(const RxkCounts& t, const long* row_total, const long* col_total, long n,
                      RxkComponent* out) {
    int v = 0;
    for (int j = 1; j < t.cols; j++) {
        double S = 0.0;
        for (int l = 0; l < j; l++) S += col_total[l];
        for (int i = 1; i < t.rows; i++) {
            double T = 0.0, A = 0.0, B = 0.0, D = 0.0;
            for (int k = 0; k < i; k++) {
                T += row_total[k];
                A += t.count[k][j];
                for (int l = 0; l < j; l++) B += t.count[k][l];
            }
            for (int l = 0; l < j; l++) D += t.count[i][l];
            const double F = t.count[i][j];
            const double ri = row_total[i], cj = col_total[j];
            const double X = cj * (ri * B - T * D) - S * (ri * A - T * F);
            RxkComponent& c = out[v++];
            c = RxkComponent{};
            c.row = i + 1;
            c.col = j + 1;
            c.x2 = static_cast<double>(n) * X * X / (ri * cj * S * (cj + S) * T * (ri + T));
        }
    }
    return v;
}
