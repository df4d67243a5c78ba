// The life table and the log-rank test on small samples worked by hand.
// Proportions and limits are compared as the report prints them (%.3f and
// %4.2f), which is where their single precision shows.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "printed.h"
#include "stats/stats.h"

namespace {

constexpr double U = 1.0 / (1 << 24);  // unit roundoff of single precision

using qtest::fmt;

std::string limits_text(const LifeTableLine& l) {
    if (!l.limits_shown) return "";
    return fmt("%4.2f", l.lower) + " to " + fmt("%4.2f", l.upper);
}

struct Line {
    float time;
    int d, at_risk, n_prime;
    const char* p;
    const char* s;
    const char* limits;  // "" when none are shown
};

struct Case {
    const char* name;
    std::vector<float> times;
    std::vector<bool> censored;
    std::vector<Line> lines;
    int shown;
};

LifeTable run(const std::vector<float>& times, const std::vector<bool>& censored) {
    bool c[64] = {};
    for (size_t i = 0; i < censored.size(); i++) c[i] = censored[i];
    return kaplan_meier_table(times.data(), c, static_cast<int>(times.size()));
}

const std::vector<bool> none(64, false);

TEST(LifeTable, WorkedTables) {
    const Case cases[] = {
        // Tied times form one line covering both subjects; 1 left at risk
        // ends the table.
        {"tie", {5, 5, 7}, none, {{5, 2, 3, 3, "0.333", "0.333", ""}}, 2},
        // 8 subjects, no censoring: after the group of 3 at time 1 the
        // at-risk count is 5 and the table stops.
        {"stop at 5", {1, 1, 1, 2, 3, 4, 5, 6}, none, {{1, 3, 8, 8, "0.625", "0.625", ""}}, 3},
        // A censored subject at time 2 is at risk there and no event (d = 2
        // of 10 at risk, not 3); a time of censored subjects only is a line
        // with d = 0. n' counts only censoring of earlier groups: 11 on the
        // line of time 2, 10 on time 3, 9 on time 4 (so no limits), while at
        // risk falls 10, 7, 6. The upper limit is cut to 1.
        {"censoring",
         {1, 2, 2, 2, 3, 4, 5, 6, 7, 8, 9},
         {false, false, false, true, true, false, false, false, false, false, false},
         {{1, 1, 11, 11, "0.909", "0.909", ""},
          {2, 2, 10, 11, "0.800", "0.727", "0.46 to 0.99"},
          {3, 0, 7, 10, "1.000", "0.727", "0.45 to 1.00"},
          {4, 1, 6, 9, "0.833", "0.606", ""}},
         6},
        // S = 0.1 in single precision (0.10000000149) lies above 0.1: limits,
        // the lower one raised to 0.
        {"S at 0.1",
         {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 3, 4},
         none,
         {{1, 27, 30, 30, "0.100", "0.100", "0.00 to 0.21"}},
         27},
        // S below 0.1: no limits, whatever n'.
        {"S below 0.1",
         {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 3},
         none,
         {{1, 28, 30, 30, "0.067", "0.067", ""}},
         28},
        // S = 0.9 in single precision (0.89999998) lies below 0.9: limits,
        // although it prints as 0.900.
        {"S at 0.9",
         {1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19},
         none,
         {{1, 2, 20, 20, "0.900", "0.900", "0.77 to 1.00"},
          {2, 1, 18, 20, "0.944", "0.850", "0.69 to 1.00"},
          {3, 1, 17, 20, "0.941", "0.800", "0.62 to 0.98"},
          {4, 1, 16, 20, "0.938", "0.750", "0.56 to 0.94"},
          {5, 1, 15, 20, "0.933", "0.700", "0.50 to 0.90"},
          {6, 1, 14, 20, "0.929", "0.650", "0.44 to 0.86"},
          {7, 1, 13, 20, "0.923", "0.600", "0.39 to 0.81"},
          {8, 1, 12, 20, "0.917", "0.550", "0.33 to 0.77"},
          {9, 1, 11, 20, "0.909", "0.500", "0.28 to 0.72"},
          {10, 1, 10, 20, "0.900", "0.450", "0.23 to 0.67"},
          {11, 1, 9, 20, "0.889", "0.400", "0.19 to 0.61"},
          {12, 1, 8, 20, "0.875", "0.350", "0.14 to 0.56"},
          {13, 1, 7, 20, "0.857", "0.300", "0.10 to 0.50"},
          {14, 1, 6, 20, "0.833", "0.250", "0.06 to 0.44"}},
         15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LifeTable t = run(c.times, c.censored);
        EXPECT_EQ(t.status, LIFE_TABLE_OK);
        EXPECT_EQ(t.n, static_cast<int>(c.times.size()));
        EXPECT_EQ(t.shown, c.shown);
        ASSERT_EQ(t.lines.size(), c.lines.size());
        for (size_t j = 0; j < c.lines.size(); j++) {
            SCOPED_TRACE(j);
            const LifeTableLine& l = t.lines[j];
            EXPECT_EQ(l.time, c.lines[j].time);
            EXPECT_EQ(l.events, c.lines[j].d);
            EXPECT_EQ(l.at_risk, c.lines[j].at_risk);
            EXPECT_EQ(l.n_prime, c.lines[j].n_prime);
            EXPECT_EQ(fmt("%.3f", l.p), c.lines[j].p);
            EXPECT_EQ(fmt("%.3f", l.s), c.lines[j].s);
            EXPECT_EQ(limits_text(l), c.lines[j].limits);
        }
    }
}

TEST(LifeTable, FifteenTimeGroups) {
    // 21 subjects: two at time 1, then one at each of 2..20. The 15th group
    // leaves 5 at risk, so there are 15 lines (two report pages) covering 16
    // subjects; S after group j is (20 - j) / 21 for j >= 2, rounded twice
    // per line in single precision.
    std::vector<float> times = {1, 1};
    for (int i = 2; i <= 20; i++) times.push_back(static_cast<float>(i));
    const LifeTable t = run(times, none);
    ASSERT_EQ(t.lines.size(), 15u);
    EXPECT_EQ(t.shown, 16);
    for (int j = 1; j <= 15; j++) {
        const LifeTableLine& l = t.lines[j - 1];
        EXPECT_EQ(l.time, static_cast<float>(j));
        EXPECT_EQ(l.at_risk, j == 1 ? 21 : 20 - j + 1);
        EXPECT_EQ(l.n_prime, 21);
        const double s = j == 1 ? 19.0 / 21 : (20.0 - j) / 21;
        EXPECT_NEAR(l.s, s, 2 * j * U * s);
        EXPECT_EQ(l.limits_shown, j >= 2);
    }
    EXPECT_EQ(fmt("%.3f", t.lines[14].s), "0.238");
    EXPECT_EQ(limits_text(t.lines[14]), "0.06 to 0.42");
}

TEST(LifeTable, SortOrderAndSurvivalPerObservation) {
    // Out of order, with ties; the survival value of every observation in
    // sorted order is S after its group, and 0 past the stop. The smallest and
    // largest times cover all observations, also those past the stop.
    const std::vector<float> times = {3, 1, 2, 1, 3, 2, 9, 4, 6, 5, 8};
    std::vector<bool> censored = none;
    censored[5] = true;  // one of the 2s
    const LifeTable t = run(times, censored);
    const std::vector<int> order = {1, 3, 2, 5, 0, 4, 7, 9, 8, 10, 6};  // equal times keep input order
    EXPECT_EQ(t.order, order);
    // 1: d 2 of 11, S = 9/11; 2: d 1 of 9, S = 8/11; then 7 at risk, 3: d 2
    // of 7, S = 40/77, leaving 5 at risk: stop after 6 observations.
    ASSERT_EQ(t.lines.size(), 3u);
    EXPECT_EQ(t.shown, 6);
    const double s[3] = {9.0 / 11, 8.0 / 11, 40.0 / 77};
    const int group[11] = {0, 0, 1, 1, 2, 2, -1, -1, -1, -1, -1};
    ASSERT_EQ(t.survival.size(), 11u);
    for (int j = 0; j < 11; j++) {
        if (group[j] < 0)
            EXPECT_EQ(t.survival[j], 0.0f) << j;
        else
            EXPECT_EQ(t.survival[j], t.lines[group[j]].s) << j;
    }
    for (int g = 0; g < 3; g++) EXPECT_NEAR(t.lines[g].s, s[g], 2 * (g + 1) * U * s[g]);
    EXPECT_EQ(t.smallest, 1.0f);
    EXPECT_EQ(t.largest, 9.0f);
}

TEST(LifeTable, NoCensoringArrayMeansNoneCensored) {
    // No censoring sample: every observation is an event. 1: d 2 of 9,
    // S = 7/9; 2: d 1 of 7, S = 2/3; 3: d 1 of 6, S = 5/9, leaving 5.
    const float times[] = {2, 1, 1, 3, 4, 5, 6, 7, 8};
    const LifeTable t = kaplan_meier_table(times, nullptr, 9);
    ASSERT_EQ(t.lines.size(), 3u);
    EXPECT_EQ(t.lines[0].events, 2);
    EXPECT_EQ(t.lines[1].events, 1);
    EXPECT_EQ(t.lines[2].n_prime, 9);
    EXPECT_EQ(fmt("%.3f", t.lines[1].s), "0.667");
    EXPECT_EQ(fmt("%.3f", t.lines[2].s), "0.556");
    EXPECT_EQ(t.shown, 4);
}

TEST(LifeTable, NaNTimesSortLastAsGroupsOfOne) {
    // No numeric cell should hold NaN; if one does, the sort stays a strict
    // order (NaN after every number), it makes a group of its own and does
    // not become the smallest or largest time.
    const float nan = std::nanf("");
    const float times[] = {nan, 3, 1, nan, 2, 4, 5, 6, 7, 8};
    const LifeTable t = kaplan_meier_table(times, nullptr, 10);
    EXPECT_EQ(t.order[8], 0);
    EXPECT_EQ(t.order[9], 3);
    EXPECT_EQ(t.smallest, 1.0f);
    EXPECT_EQ(t.largest, 8.0f);
    ASSERT_EQ(t.lines.size(), 5u);  // 1, 2, 3, 4, 5 leave 5 at risk
    EXPECT_EQ(t.shown, 5);
}

TEST(LifeTable, NoObservationsIsFlaggedWithoutLines) {
    // A sample whose members hold no numeric time: a flag, no line, no
    // survival value, and the smallest and largest times at their starting
    // values so that they leave the range over all samples unchanged.
    const LifeTable t = kaplan_meier_table(nullptr, nullptr, 0);
    EXPECT_EQ(t.status, LIFE_TABLE_NO_TIMES);
    EXPECT_EQ(t.n, 0);
    EXPECT_EQ(t.shown, 0);
    EXPECT_TRUE(t.lines.empty());
    EXPECT_TRUE(t.survival.empty());
    EXPECT_EQ(t.smallest, 3.0e38f);
    EXPECT_EQ(t.largest, 3.0e-38f);
}

TEST(LifeTable, EveryObservationCensoredIsFlagged) {
    // The censoring sample holds every member: no event, flagged. The lines
    // are still there (S = 1 throughout) for the curve, which stays at 100 %.
    const std::vector<float> times = {4, 4, 4, 9, 12, 15, 20, 21};
    const std::vector<bool> all(8, true);
    const LifeTable t = run(times, all);
    EXPECT_EQ(t.status, LIFE_TABLE_NO_EVENTS);
    ASSERT_EQ(t.lines.size(), 1u);
    EXPECT_EQ(t.lines[0].events, 0);
    EXPECT_EQ(t.lines[0].at_risk, 8);
    EXPECT_EQ(t.lines[0].s, 1.0f);
    EXPECT_EQ(t.shown, 3);
    EXPECT_EQ(t.survival[2], 1.0f);

    // One event among censored subjects is a table like any other.
    std::vector<bool> one = all;
    one[7] = false;
    EXPECT_EQ(run(times, one).status, LIFE_TABLE_OK);
}

// ---------------------------------------------------------------- log-rank

struct Samples {
    std::vector<std::vector<float>> times;
    std::vector<std::vector<char>> censored;  // 1: censored
};

LogRankTest log_rank(const Samples& s) {
    const int k = static_cast<int>(s.times.size());
    std::vector<int> counts(k);
    std::vector<const float*> t(k);
    bool store[8][64] = {};
    std::vector<const bool*> c(k);
    for (int g = 0; g < k; g++) {
        counts[g] = static_cast<int>(s.times[g].size());
        t[g] = s.times[g].data();
        for (size_t i = 0; i < s.censored[g].size(); i++) store[g][i] = s.censored[g][i] != 0;
        c[g] = store[g];
    }
    return log_rank_test(k, counts.data(), t.data(), c.data());
}

TEST(LogRank, TwoSamplesByHand) {
    // A: 1, 2+, 3; B: 2, 4 (+ censored). At 1: 5 at risk (A 3), d = 1:
    // E_A 3/5, V 1 * 4/4 * 3/5 * 2/5 = 6/25. At 2: A's censored subject is at
    // risk: 4 at risk (A 2), d = 1: E_A 1/2, V 1/4. At 3: 2 at risk (A 1):
    // E_A 1/2, V 1/4. At 4: B alone, n = 1: E_B 1, V 0.
    // O_A = 2, E_A = 8/5, O_B = 2, E_B = 12/5, V_AA = 37/50,
    // chi2 = (2/5)^2 / (37/50) = 8/37.
    const Samples s = {{{1, 2, 3}, {2, 4}}, {{0, 1, 0}, {0, 0}}};
    const LogRankTest r = log_rank(s);
    ASSERT_EQ(r.status, LOG_RANK_OK);
    EXPECT_EQ(r.observed, (std::vector<int>{2, 2}));
    EXPECT_NEAR(r.expected[0], 8.0 / 5, 1e-15);
    EXPECT_NEAR(r.expected[1], 12.0 / 5, 1e-15);
    EXPECT_NEAR(r.variance[0], 37.0 / 50, 1e-15);
    EXPECT_NEAR(r.variance[1], -37.0 / 50, 1e-15);
    EXPECT_NEAR(r.variance[3], 37.0 / 50, 1e-15);
    EXPECT_NEAR(r.chi2, 8.0 / 37, 1e-15);
    EXPECT_EQ(r.df, 1);
    // Below 1 too the real tail, erfc(sqrt(x / 2)) for one df: 0.642.
    EXPECT_NEAR(r.p, std::erfc(std::sqrt(4.0 / 37)), 1e-15);
}

TEST(LogRank, TiedEventsAcrossSamplesUseTheHypergeometricVariance) {
    // A: 1, 1, 2; B: 1, 3, 3. At 1: 6 at risk (A 3), d = 3: E_A 3/2,
    // V 3 * 3/5 * 1/2 * 1/2 = 9/20. At 2: 3 at risk (A 1), d = 1: E_A 1/3,
    // V 1 * 2/2 * 1/3 * 2/3 = 2/9. At 3: B alone. O_A = 3, E_A = 11/6,
    // V = 121/180, chi2 = (7/6)^2 / (121/180) = 245/121.
    const Samples s = {{{1, 1, 2}, {1, 3, 3}}, {{0, 0, 0}, {0, 0, 0}}};
    const LogRankTest r = log_rank(s);
    ASSERT_EQ(r.status, LOG_RANK_OK);
    EXPECT_NEAR(r.expected[0], 11.0 / 6, 1e-15);
    EXPECT_NEAR(r.variance[0], 121.0 / 180, 1e-15);
    EXPECT_NEAR(r.chi2, 245.0 / 121, 1e-14);
    EXPECT_NEAR(r.p, std::erfc(std::sqrt(245.0 / 242)), 1e-15);
    EXPECT_GT(r.p, 0.15);  // P(chi2_1 >= 2.02) = 0.155
    EXPECT_LT(r.p, 0.16);
}

TEST(LogRank, SamplesWithoutATestAreFlagged) {
    struct {
        const char* name;
        Samples s;
        LogRankStatus status;
    } cases[] = {
        {"one sample", {{{1, 2, 3}}, {{0, 0, 0}}}, LOG_RANK_TOO_FEW_GROUPS},
        {"no event at all", {{{1, 2}, {3, 4}}, {{1, 1}, {1, 1}}}, LOG_RANK_TOO_FEW_GROUPS},
        {"second sample empty", {{{1, 2}, {}}, {{0, 0}, {}}}, LOG_RANK_TOO_FEW_GROUPS},
        // Everyone at risk fails at the only event time: V = 0.
        {"all fail together", {{{1}, {1}}, {{0}, {0}}}, LOG_RANK_SINGULAR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LogRankTest r = log_rank(c.s);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.chi2, 0.0);
        EXPECT_EQ(r.p, 1.0);
    }
}

TEST(LogRank, SampleNeverAtRiskAtAnEventTakesNoPart) {
    // C is censored before the first event: E_C = 0, so it is left out of
    // the quadratic form and the degrees of freedom, as survdiff does; the
    // other two give the test they give alone.
    const Samples two = {{{1, 2, 3}, {2, 4}}, {{0, 1, 0}, {0, 0}}};
    const Samples three = {{{1, 2, 3}, {0.5f, 0.25f}, {2, 4}}, {{0, 1, 0}, {1, 1}, {0, 0}}};
    const LogRankTest a = log_rank(two);
    const LogRankTest b = log_rank(three);
    ASSERT_EQ(b.status, LOG_RANK_OK);
    EXPECT_EQ(b.df, 1);
    EXPECT_EQ(b.expected[1], 0.0);
    EXPECT_NEAR(b.chi2, a.chi2, 1e-15);
}

}  // namespace
