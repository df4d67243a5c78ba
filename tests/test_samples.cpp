// Samples: membership from criteria, and the sample form.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "harness.h"
#include "model/model.h"
#include "samples/samples.h"
#include "shell/shell.h"

using qtest::attr_at;
using qtest::row_text;
using qtest::text_at;

namespace {

using qtest::put_number;
using qtest::put_text;

// SEX in column 0 and AGE in column 1 over rows 0 to 7:
//   row  0   1   2   3   4   5   6   7
//   SEX  M   F   M   -   M   F   M   F
//   AGE  30  70  65  40  -   64  80  0.1
void people() {
    std::strcpy(column_names[0], "SEX");
    std::strcpy(column_names[1], "age");
    const char* sex[] = {"M", "F", "M", nullptr, "M", "F", "M", "F"};
    const float age[] = {30, 70, 65, 40, -1, 64, 80, 0.1f};
    for (int r = 0; r < 8; ++r) {
        if (sex[r]) put_text(r, 0, sex[r]);
        if (age[r] >= 0) put_number(r, 1, age[r]);
    }
}

void criterion(int k, int column, char kind, const char* include, int iop, double ivalue,
               const char* exclude = "", int eop = 0, double evalue = 0) {
    SampleCriterion& c = sample_criteria[current_sample][k];
    c = SampleCriterion{};
    c.column = static_cast<int16_t>(column);
    c.kind = kind;
    std::strcpy(c.include, include);
    c.include_op = static_cast<int16_t>(iop);
    c.include_value = ivalue;
    std::strcpy(c.exclude, exclude);
    c.exclude_op = static_cast<int16_t>(eop);
    c.exclude_value = evalue;
}

std::set<int> members(int s) {
    std::set<int> rows;
    for (int r = 0; r < MAX_ROWS; ++r) {
        if (sample_members[s][r] == MEMBER_MARK)
            rows.insert(r);
        else
            EXPECT_EQ(sample_members[s][r], 0) << r;
    }
    EXPECT_EQ(sample_size[s], static_cast<int>(rows.size()));
    return rows;
}

TEST(Samples, MembershipFromCriteria) {
    struct Case {
        const char* name;
        void (*define)();
        std::set<int> rows;
    };
    const Case cases[] = {
        {"all on SEX: rows with a SEX cell",
         [] { criterion(0, 0, 'T', "'all'", 0, 0); },
         {0, 1, 2, 4, 5, 6, 7}},
        {"SEX = M less AGE >= 65; empty AGE stays",
         [] {
             criterion(0, 0, 'T', "M", 0, 0);
             criterion(1, 1, 'N', "", 0, 0, ">=", 5, 65);
         },
         {0, 4}},
        {"SEX = M or SEX = F",
         [] {
             criterion(0, 0, 'T', "M", 0, 0);
             criterion(3, 0, 'T', "F", 0, 0);
         },
         {0, 1, 2, 4, 5, 6, 7}},
        {"only an exclude: empty", [] { criterion(0, 0, 'T', "", 0, 0, "M"); }, {}},
        {"AGE = 65", [] { criterion(0, 1, 'N', "= ", 1, 65); }, {2}},
        {"AGE < 65", [] { criterion(0, 1, 'N', "< ", 2, 65); }, {0, 3, 5, 7}},
        {"AGE <= 65", [] { criterion(0, 1, 'N', "<=", 3, 65); }, {0, 2, 3, 5, 7}},
        {"AGE > 65", [] { criterion(0, 1, 'N', "> ", 4, 65); }, {1, 6}},
        {"AGE >= 65", [] { criterion(0, 1, 'N', ">=", 5, 65); }, {1, 2, 6}},
        {"AGE <> 65", [] { criterion(0, 1, 'N', "<>", 6, 65); }, {0, 1, 3, 5, 6, 7}},
        {"all less all: empty", [] { criterion(0, 1, 'N', "'all'", 0, 0, "'all'"); }, {}},
        // Typed 0.1 is compared at the cells' precision: the cell showing 0.1
        // is equal to it, not above it.
        {"AGE = 0.1", [] { criterion(0, 1, 'N', "= ", 1, 0.1); }, {7}},
        {"AGE <= 0.1", [] { criterion(0, 1, 'N', "<=", 3, 0.1); }, {7}},
        {"AGE > 0.1", [] { criterion(0, 1, 'N', "> ", 4, 0.1); }, {0, 1, 2, 3, 5, 6}},
        {"a numeric condition on a text column holds for no text",
         [] { criterion(0, 0, 'N', "<>", 6, 0); },
         {}},
        {"a text condition on a number column holds for no number",
         [] { criterion(0, 1, 'T', "M", 0, 0); },
         {}},
        {"a criterion out of use says nothing",
         [] {
             criterion(0, 0, 'T', "M", 0, 0);
             criterion(1, -1, 'T', "F", 0, 0);
         },
         {0, 2, 4, 6}},
        {"values beyond single precision",
         [] { criterion(0, 1, 'N', "< ", 2, 1e300); },
         {0, 1, 2, 3, 5, 6, 7}},
    };
    for (const Case& c : cases) {
        qtest::run("", [&] {
            people();
            current_sample = 3;
            sample_members[3][700] = MEMBER_MARK;  // stale marks go
            c.define();
            sample_compute();
            EXPECT_EQ(members(3), c.rows) << c.name;
            EXPECT_EQ(sample_size[0], 0) << c.name;  // other samples untouched
        });
    }
}

// The form: rows 3-17, columns 15-65 with a border; window row w is screen
// row 4 + w, window column k is screen column 16 + k.
constexpr int FROW = 4, FCOL = 16;

TEST(Samples, FormLayoutAndFocus) {
    auto r = qtest::run("<Shot><Down><Right><Shot><Esc>", [] {
        people();
        current_sample = 2;
        criterion(0, 0, 'T', "M", 0, 0, "'all'");
        criterion(4, 1, 'N', ">=", 5, 64.5, "= ", 1, 80);
        sample_definition();
    });
    ASSERT_EQ(r.shots.size(), 2u);
    const ScreenModel& s = r.shots[0];
    EXPECT_EQ(text_at(s, 3, 15, 51), "┌─────────────────────────────────────────────────┐");
    EXPECT_EQ(attr_at(s, 3, 15), 23);
    EXPECT_EQ(text_at(s, FROW, FCOL, 49), " 3·sample                               N=    0  ");
    EXPECT_EQ(text_at(s, FROW + 1, FCOL - 1, 51), "├─────────────┬─────────────┬─────────────┬───────┤");
    EXPECT_EQ(text_at(s, FROW + 2, FCOL, 49), " Colum       │ Include     │ Exclude     │ T/N   ");
    EXPECT_EQ(text_at(s, FROW + 3, FCOL - 1, 51), "├─────────────┼─────────────┼─────────────┼───────┤");
    EXPECT_EQ(text_at(s, FROW + 4, FCOL, 49), " SEX         │ M           │ 'all'       │   T   ");
    EXPECT_EQ(text_at(s, FROW + 5, FCOL, 49), "             │             │             │       ");
    EXPECT_EQ(text_at(s, FROW + 8, FCOL, 49), " age         │ >=64.5      │ = 80        │   N   ");
    EXPECT_EQ(text_at(s, 17, 15, 51), "└─────────────┴─────────────┴─────────────┴───────┘");
    EXPECT_EQ(attr_at(s, FROW + 2, FCOL + 13), 23);
    EXPECT_EQ(attr_at(s, FROW + 4, FCOL + 15), 30);
    // The focus starts on the name field: 11 positions in 112.
    for (int c = FCOL + 1; c <= FCOL + 11; ++c) EXPECT_EQ(attr_at(s, FROW, c), 112) << c;
    EXPECT_EQ(attr_at(s, FROW, FCOL + 12), 30);
    // Down, Right: the include field of criterion 0.
    const ScreenModel& t = r.shots[1];
    EXPECT_EQ(attr_at(t, FROW, FCOL + 1), 30);
    for (int c = FCOL + 15; c <= FCOL + 25; ++c) EXPECT_EQ(attr_at(t, FROW + 4, c), 112) << c;
    EXPECT_EQ(attr_at(t, FROW + 4, FCOL + 26), 30);
    // SEX = M less all of SEX: nothing; shown as computed on opening.
    EXPECT_EQ(sample_size[2], 0);
}

TEST(Samples, FormDefinesATextCriterion) {
    // Criterion 0: column SEX from the list, include from the sorted list of
    // its values with 'all' ('all' < F < M byte-wise), choose M.
    auto r = qtest::run("<Down><Enter><Up><Enter><Right><Enter><Shot><Down><Down><Enter><Shot><Esc>", [] {
        people();
        current_column = 1;
        sample_definition();
        const SampleCriterion& k = sample_criteria[0][0];
        EXPECT_EQ(k.column, 0);
        EXPECT_EQ(k.kind, 'T');
        EXPECT_STREQ(k.include, "M");
        EXPECT_EQ(members(0), (std::set<int>{0, 2, 4, 6}));
    });
    ASSERT_EQ(r.shots.size(), 2u);
    const ScreenModel& list = r.shots[0];
    EXPECT_EQ(text_at(list, 4, 1, 7), "┌─────┐");
    EXPECT_EQ(text_at(list, 5, 2, 5), "'all'");
    EXPECT_EQ(attr_at(list, 5, 2), 112);
    EXPECT_EQ(text_at(list, 6, 2, 5), "F    ");
    EXPECT_EQ(text_at(list, 7, 2, 5), "M    ");
    EXPECT_EQ(attr_at(list, 7, 2), 26);
    EXPECT_EQ(text_at(list, 8, 1, 7), "└─────┘");
    const ScreenModel& s = r.shots[1];
    EXPECT_EQ(text_at(s, FROW, FCOL + 40, 7), "N=    4");
    EXPECT_EQ(text_at(s, FROW + 4, FCOL, 49), " SEX         │ M           │             │   T   ");
}

TEST(Samples, FormDefinesANumericCriterion) {
    // Column age (number 1 in the list), exclude ">=" (fifth operator) 65.
    auto r = qtest::run("<Down><Enter><Enter><Right><Enter><Enter>"  // include 'all'
                        "<Right><Enter><Shot><Down><Down><Down><Down><Down><Enter><Shot>65<Enter><Shot><Esc>",
                        [] {
                            people();
                            current_column = 1;
                            sample_definition();
                            const SampleCriterion& k = sample_criteria[0][0];
                            EXPECT_EQ(k.column, 1);
                            EXPECT_EQ(k.kind, 'N');
                            EXPECT_STREQ(k.include, "'all'");
                            EXPECT_STREQ(k.exclude, ">=");
                            EXPECT_EQ(k.exclude_op, 5);
                            EXPECT_EQ(k.exclude_value, 65.0);
                            EXPECT_EQ(members(0), (std::set<int>{0, 3, 5, 7}));
                        });
    ASSERT_EQ(r.shots.size(), 3u);
    const ScreenModel& list = r.shots[0];
    const char* entries[] = {"'all'", "=    ", "<    ", "<=   ", ">    ", ">=   ", "<>   "};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(text_at(list, 5 + i, 2, 5), entries[i]) << i;
    EXPECT_EQ(text_at(list, 12, 1, 7), "└─────┘");
    // The operator is written, then the value is typed two places on.
    const ScreenModel& entry = r.shots[1];
    EXPECT_EQ(text_at(entry, FROW + 4, FCOL + 29, 2), ">=");
    for (int c = FCOL + 31; c <= FCOL + 38; ++c) EXPECT_EQ(attr_at(entry, FROW + 4, c), 112) << c;
    const ScreenModel& s = r.shots[2];
    EXPECT_EQ(text_at(s, FROW + 4, FCOL, 49), " age         │ 'all'       │ >=65        │   N   ");
    EXPECT_EQ(text_at(s, FROW, FCOL + 40, 7), "N=    4");
}

TEST(Samples, FormEscClearsTakesOutOfUseAndValueDefaults) {
    qtest::run("<Down><Enter><Enter><Right><Enter><Down><Down><Enter>abc<Enter><Esc>", [] {
        people();
        current_column = 1;
        sample_definition();
        const SampleCriterion& k = sample_criteria[0][0];
        EXPECT_STREQ(k.include, "< ");
        EXPECT_EQ(k.include_value, 0.0);  // unreadable: 0
        EXPECT_EQ(members(0), std::set<int>{});
    });
    // Esc in the value list clears the field; Esc in the column list takes
    // the criterion out of use.
    qtest::run("<Down><Right><Enter><Esc><Left><Down><Enter><Esc><Esc>", [] {
        people();
        criterion(0, 1, 'N', ">=", 5, 1);
        criterion(1, 0, 'T', "M", 0, 0);
        sample_definition();
        EXPECT_STREQ(sample_criteria[0][0].include, "");
        EXPECT_EQ(sample_criteria[0][1].column, -1);
        EXPECT_EQ(sample_size[0], 0);
    });
    // A condition field of a criterion not in use does nothing.
    auto r = qtest::run("<Down><Right><Enter><Esc>", [] {
        people();
        sample_definition();
    });
    EXPECT_EQ(r.unused_events, 0u);
    EXPECT_FALSE(r.exhausted);
}

TEST(Samples, FormNameFieldDelLeftAndRight) {
    // Enter on the name: the sample list; choosing 5·sample shows its criteria.
    auto r = qtest::run("<Enter><Shot><Down><Down><Enter><Shot><Del><Shot><Right>", [] {
        people();
        current_sample = 2;
        sample_criteria[4][0].column = 0;
        sample_criteria[4][0].kind = 'T';
        std::strcpy(sample_criteria[4][0].include, "F");
        sample_criteria[4][8].column = 1;
        sample_definition();
        EXPECT_EQ(current_sample, 4);
        for (const SampleCriterion& k : sample_criteria[4]) EXPECT_EQ(k.column, -1);
    });
    ASSERT_EQ(r.shots.size(), 3u);
    EXPECT_EQ(text_at(r.shots[0], 5, 2, 8), "1·sample");
    EXPECT_EQ(attr_at(r.shots[0], 7, 2), 112);  // 3·sample first
    EXPECT_EQ(text_at(r.shots[1], FROW, FCOL, 49), " 5·sample                               N=    3  ");
    EXPECT_EQ(text_at(r.shots[1], FROW + 4, FCOL, 15), " SEX         │ ");
    EXPECT_EQ(text_at(r.shots[1], FROW + 12, FCOL, 15), " age         │ ");
    EXPECT_EQ(text_at(r.shots[2], FROW, FCOL + 40, 7), "N=    0");
    EXPECT_EQ(text_at(r.shots[2], FROW + 4, FCOL, 15), "             │ ");
    EXPECT_EQ(r.unused_events, 0u);
    // Left on the name field closes as well; Up from row 4 goes back there,
    // Down stops on row 12.
    auto l = qtest::run("<Left>", [] { sample_definition(); });
    EXPECT_EQ(l.unused_events, 0u);
    EXPECT_FALSE(l.exhausted);
    auto d = qtest::run("<Down><Down><Down><Down><Down><Down><Down><Down><Down><Down><Down><Shot>"
                        "<Up><Up><Up><Up><Up><Up><Up><Up><Up><Shot><Left>",
                        [] { sample_definition(); });
    EXPECT_EQ(attr_at(d.shots.at(0), FROW + 12, FCOL + 1), 112);
    EXPECT_EQ(attr_at(d.shots.at(1), FROW, FCOL + 1), 112);
    EXPECT_FALSE(d.exhausted);
}

TEST(Samples, OneKindPerCriterion) {
    // The include "<= 50" was set while age held numbers only; age has since
    // got a text, and the exclude is chosen from the texts: the numeric
    // include is cleared rather than read as the text "<=".
    qtest::run("<Down><Right><Right><Enter><Down><Enter><Esc>", [] {
        people();
        put_text(9, 1, "NA");
        criterion(0, 1, 'N', "<=", 3, 50);
        sample_definition();
        const SampleCriterion& k = sample_criteria[0][0];
        EXPECT_EQ(k.kind, 'T');
        EXPECT_STREQ(k.exclude, "NA");
        EXPECT_STREQ(k.include, "");
    });
    // 'all' means the same for both kinds and stays.
    qtest::run("<Down><Right><Right><Enter><Down><Enter><Esc>", [] {
        people();
        put_text(9, 1, "NA");
        criterion(0, 1, 'N', "'all'", 0, 0);
        sample_definition();
        EXPECT_STREQ(sample_criteria[0][0].include, "'all'");
        EXPECT_EQ(members(0), (std::set<int>{0, 1, 2, 3, 5, 6, 7}));
    });
}

TEST(Samples, HighlightOnSampleOpensTheForm) {
    auto r = qtest::run_program("x<Right><Shot><Esc><Shot><Enter><Shot>");
    ASSERT_EQ(r.shots.size(), 3u);
    EXPECT_EQ(text_at(r.shots[0], FROW + 2, FCOL, 12), " Colum      ");
    EXPECT_EQ(attr_at(r.shots[0], 2, 16), 94);  // Sample highlighted
    EXPECT_EQ(text_at(r.shots[1], FROW + 2, FCOL, 12), std::string(12, ' '));
    EXPECT_EQ(attr_at(r.shots[1], 2, 16), 94);
    // Enter on Sample ends the run; the bar is rebuilt on Data.
    EXPECT_EQ(attr_at(r.shots[2], 2, 8), 94);
}

}  // namespace
