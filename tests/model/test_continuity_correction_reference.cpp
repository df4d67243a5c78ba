// The chi-square of the three reports that test a contingency table (the
// cross table, the r x k grid, the unpaired 2x2 table) against R's
// chisq.test on the tables of tests/fixtures/contingency_screen_reference.R,
// whose output contingency_screen_reference.txt is read here ("chisq" rows:
// r, c, the counts row by row, X2, p).
//
// For a 2 x 2 table R's chisq.test(correct = TRUE) subtracts
// min(0.5, |O - E|), so a table closer to its expected counts than 0.5 has
// X2 = 0 and p = 1; beyond 2 x 2 it is chisq.test(correct = FALSE).
// Tolerances as in test_contingency_reference.cpp: the single-precision
// expected counts, then the sum's rounding (single for the cross table,
// double for the r x k test, one rounding of the closed form for chi2_2x2).
#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

#include "count_tables.h"
#include "reference_rows.h"
#include "stats/stats.h"

namespace {

constexpr double U = 1.0 / (1 << 24);  // unit roundoff of single precision
constexpr double EPS = DBL_EPSILON;

constexpr char SCREEN_REFERENCE_FILE[] = "contingency_screen_reference.txt";
using ContinuityCorrectionReference = ReferenceRows<SCREEN_REFERENCE_FILE>;

using Matrix = std::vector<std::vector<double>>;
using count_tables::cross;
using count_tables::expected_rounding;
using count_tables::rxk;

TEST_F(ContinuityCorrectionReference, ChiSquareOfEveryReportAgainstR) {
    const auto cases = of("chisq");
    ASSERT_EQ(cases.size(), 13u);
    int balanced = 0;
    for (const Ref* ref : cases) {
        const int r = static_cast<int>(ref->v[0]), c = static_cast<int>(ref->v[1]);
        ASSERT_EQ(ref->v.size(), static_cast<size_t>(2 + r * c + 2));
        Matrix m(r, std::vector<double>(c));
        for (int i = 0; i < r; i++)
            for (int j = 0; j < c; j++) m[i][j] = ref->v[2 + i * c + j];
        const double want = ref->v[2 + r * c];
        const bool two = r == 2 && c == 2;
        const double e_err = expected_rounding(m, two ? -0.5 : 0.0);
        SCOPED_TRACE(testing::Message() << r << "x" << c << " " << m[0][0] << " " << m[0][1] << " ...");

        const CrossTableResult x = cross_table_test(cross(m));
        ASSERT_EQ(x.test, CROSS_TESTED);
        EXPECT_EQ(x.corrected, two);
        EXPECT_NEAR(x.x2, want, e_err + r * c * U * want);
        const RxkResult k = rxk_chi_square(rxk(m));
        ASSERT_EQ(k.stop, RXK_TESTED);
        EXPECT_NEAR(k.x2, want, e_err + r * c * EPS * want);
        if (!two) continue;
        const float closed = chi2_2x2(static_cast<long>(m[0][0]), static_cast<long>(m[0][1]),
                                      static_cast<long>(m[1][0]), static_cast<long>(m[1][1]));
        EXPECT_NEAR(closed, want, 2 * U * want);
        if (want == 0.0) {
            // The correction stops at 0 exactly, in all three, and p is 1.
            balanced++;
            EXPECT_EQ(x.x2, 0.0f);
            EXPECT_EQ(k.x2, 0.0);
            EXPECT_EQ(closed, 0.0f);
            EXPECT_EQ(ref->v[3 + r * c], 1.0);
            EXPECT_EQ(x.p, 1.0);
            EXPECT_EQ(k.p, 1.0);
            EXPECT_EQ(chi2_tail(closed, 1), 1.0);
        }
    }
    EXPECT_EQ(balanced, 3);
}

}  // namespace
