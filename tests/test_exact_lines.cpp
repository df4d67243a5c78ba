// The texts of the exact lines' figures: a p always printed as itself
// (never as a bound, save beyond double's range), an odds ratio's infinity.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "analyses/report.h"

// Checks how three functions turn numbers into report text, comparing each result with a string
// written out by hand; the tests share no state.
TEST(ExactLineTexts, APIsPrintedAsItself) {
    const struct {
        double p;
        const char* text;
    } cases[] = {
        {1.0, "p = 1.0000"},      {0.031746, "p = 0.0317"},  {0.00142, "p = 0.0014"},
        {0.001, "p = 0.0010"},    {0.000999, "p = 1.0e-03"}, {0.000142, "p = 1.4e-04"},
        {3.24e-7, "p = 3.2e-07"}, {1.94e-11, "p = 1.9e-11"}, {1e-300, "p = 1.0e-300"},
        {4e-301, "p < 1.0e-300"}, {0.0, "p < 1.0e-300"},     {NAN, "p = not defined"},
    };
    // Texts are compared, not doubles, so the NAN row can match. The fixed form holds down to
    // 0.001 itself; 0.000999 already takes an exponent, though it rounds to 1.0e-03.
    for (const auto& c : cases) EXPECT_EQ(exact_p_text(c.p), c.text) << c.p;
}

TEST(ExactLineTexts, OddsInFourSignificantDigitsAndInfinity) {
    EXPECT_EQ(odds_text(6.408319658), "6.408");
    EXPECT_EQ(odds_text(626.2435), "626.2");
    EXPECT_EQ(odds_text(0.0011822), "0.001182");
    // Seven integer digits exceed the four significant ones, so the exponent form appears.
    EXPECT_EQ(odds_text(3.3932e6), "3.393e+06");
    EXPECT_EQ(odds_text(0.0), "0");
    EXPECT_EQ(odds_text(HUGE_VAL), "infinity");
}

// For 1 - 0.0003 the smaller side is 0.030%, whose two digits need three decimals, hence 99.970%;
// larger shares keep two decimals.
TEST(ExactLineTexts, PercentsShowTwoSignificantDigitsOfTheSmallerSide) {
    const struct {
        double p;
        const char* text;
    } cases[] = {
        {0.0865, "8.65%"},          {0.2589, "25.89%"},      {0.0, "0.00%"},          {1.0, "100.00%"},
        {0.0013, "0.13%"},          {0.00099, "0.099%"},     {2.5e-6, "0.00025%"},    {4.74e-6, "0.00047%"},
        {1 - 4.74e-6, "99.99953%"}, {2.5e-9, "0.00000025%"}, {1 - 0.0003, "99.970%"},
    };
    for (const auto& c : cases) EXPECT_EQ(percent_text(c.p), c.text) << c.p;
}
