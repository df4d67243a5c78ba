// Proportions/rates, Life table (Kaplan-Meier): the product-limit survival
// table of one or more samples over a numeric time column, a censoring
// sample marking the subjects lost to follow-up, approximate 95 % limits,
// the log-rank test of two or more samples, and afterwards their survival
// curves in one graph.
#include <optional>
#include <utility>
#include <vector>

#include "analyses/analyses.h"
#include "dialogs/dialogs.h"
#include "graphs/graphs.h"
#include "model/model.h"
#include "platform/platform.h"
#include "report.h"
#include "stats/stats.h"
#include "ui/ui.h"

int life_time_column = -1;

namespace {

constexpr uint8_t TEXT_ATTR = 0x70;
constexpr int PAGE_LINES = 14;

// The work memory of one run. The row lists and the survival arrays are
// charged to the budget; everything is released when the run ends.
struct LifeTableRun {
    int censor = -1;
    int samples = 0;
    int sample_number[MAX_SAMPLES] = {};
    std::optional<BudgetArray<int16_t>> rows[MAX_SAMPLES];
    std::optional<BudgetArray<float>> survival[MAX_SAMPLES];
    LifeTableSample data[MAX_SAMPLES];
    int count[MAX_SAMPLES] = {};  // observations shown, up to where the table stopped
    const float* survival_of[MAX_SAMPLES] = {};
    float smallest = 3.0e38f;
    float largest = 3.0e-38f;
    LogRankTest log_rank{};
    bool told_short = false;  // "Not enough memory" shown once a run
};

bool choose(LifeTableRun& run);
void compute(LifeTableRun& run);
void print_table(const LifeTableRun& run, int i);
void print_log_rank(const LifeTableRun& run);
bool report(LifeTableRun& run);
SurvivalCurve curve_of(const LifeTableRun& run);

}  // namespace

const MenuEntry life_table_entry = {
    .text = " Life table (Kaplan-Meier)                          ",
    .select_char = 'L',
    .tag = 48,
    .flags = ITEM_CLOSE_FIRST,
    .handler = life_table,
};

void life_table() {
    LifeTableRun run;
    if (report(run) && life_time_column != -1) survival_curve(curve_of(run));
}

void life_table_sample(int sample, int time_column, int censor_sample, int16_t* rows, LifeTableSample& out) {
    out.times.clear();
    out.censored.reset(new bool[static_cast<size_t>(last_row) + 1]());
    int n = 0;
    for (int r = 0; r <= last_row; r++) {
        if (sample_members[sample][r] != MEMBER_MARK) continue;
        const Cell* c = table_cell(r, time_column);
        if (!cell_is_number(c)) continue;
        rows[n] = static_cast<int16_t>(r);
        out.times.push_back(cell_number(c));
        out.censored[n] = censor_sample >= 0 && sample_members[censor_sample][r] == MEMBER_MARK;
        n++;
    }
    out.n = n;
    out.table = kaplan_meier_table(out.times.data(), out.censored.get(), n);
    const std::vector<int16_t> by_row(rows, rows + n);
    for (int j = 0; j < n; j++)
        rows[j] = by_row[static_cast<size_t>(out.table.order[static_cast<size_t>(j)])];
}

LogRankTest life_table_log_rank(const LifeTableSample* samples, int count) {
    std::vector<int> counts;
    std::vector<const float*> times;
    std::vector<const bool*> censored;
    for (int g = 0; g < count; g++) {
        counts.push_back(samples[g].n);
        times.push_back(samples[g].times.data());
        censored.push_back(samples[g].censored.get());
    }
    return log_rank_test(count, counts.data(), times.data(), censored.data());
}

namespace {

// The curves' record: every sample's times up to where its table stopped, in
// the table's order (ascending), with its survival proportions where the
// run kept them.
SurvivalCurve curve_of(const LifeTableRun& run) {
    SurvivalCurve c;
    if (run.censor >= 0) c.censor_name = sample_names[run.censor];
    c.time_name = column_names[life_time_column];
    c.smallest = run.smallest;
    c.largest = run.largest;
    for (int i = 0; i < run.samples; i++) {
        const LifeTableSample& d = run.data[i];
        SurvivalCurveSample k;
        k.name = sample_names[run.sample_number[i]];
        for (int j = 0; j < run.count[i]; j++)
            k.times.push_back(d.times[static_cast<size_t>(d.table.order[static_cast<size_t>(j)])]);
        if (run.survival_of[i]) k.survival.assign(run.survival_of[i], run.survival_of[i] + run.count[i]);
        c.samples.push_back(std::move(k));
    }
    return c;
}

// The dialogue, the tables and the log-rank test in the report window.
// False when the curve is not to be offered (the window could not be opened).
bool report(LifeTableRun& run) {
    table_extent();
    ReportWindow window(" LIFE TABLE (Kaplan-Meier) ", TEXT_ATTR, 0x71);
    if (!window.is_open()) {
        tell_if_out_of_memory();
        return false;
    }
    win_puts(
        "\n\n Time between entry to study\n and a subsequent event            (colum) -->\n\n Sample "
        "defining censored or\n (lost to follow-up) observations (sample)\n\n\n Sample(s) defining included "
        "observations:");
    if (choose(run)) {
        compute(run);
        for (int i = 0; i < run.samples; i++) print_table(run, i);
        if (run.samples >= 2) print_log_rank(run);
    } else {
        life_time_column = -1;
    }
    more_prompt();
    return true;
}

// Says once a run that memory is short.
void tell_short(LifeTableRun& run) {
    if (!run.told_short) not_enough_memory();
    run.told_short = true;
}

// The time column, the censoring sample and the included samples, each
// written beside its question. False on Esc at the first two, when their
// list finds no memory (said so) or when an included sample is not defined.
// The included samples end at Esc, or where a list or a row list finds no
// memory (said so).
bool choose(LifeTableRun& run) {
    const int col = pick_numeric_column(6, 49);
    if (col < 0) {
        tell_if_out_of_memory();
        return false;
    }
    life_time_column = col;
    win_goto(3, 48);
    win_puts(column_names[col]);

    win_goto(6, 44);
    win_puts("-->");
    const int censor = pick_sample(9, 51);
    if (censor < 0) {
        tell_if_out_of_memory();
        return false;
    }
    current_sample = censor;
    run.censor = censor;
    win_goto(6, 48);
    win_puts(sample_names[censor]);
    if (sample_size[censor] == 0) sample_not_defined();

    for (int i = 0; i < MAX_SAMPLES;) {
        const int s = pick_sample(10, 65);
        if (s < 0) {
            if (kit_error == KIT_NO_MEMORY) tell_short(run);
            break;
        }
        if (sample_size[s] == 0) {
            sample_not_defined();
            return false;
        }
        bool taken = s == censor;
        for (int j = 0; j < i; j++) taken = taken || run.sample_number[j] == s;
        if (taken) continue;
        run.rows[i].emplace(static_cast<size_t>(last_row) + 1);
        if (!run.rows[i]->ok()) {
            run.rows[i].reset();
            tell_short(run);
            break;
        }
        // One name a row from row 9; the eleventh finds no row of its own
        // and follows the tenth on the last row after a blank.
        if (i + 9 < win_inner_rows())
            win_goto(i + 9, 45);
        else
            win_puts(" ");
        win_puts(sample_names[s]);
        current_sample = s;
        run.sample_number[i] = s;
        run.samples = ++i;
    }
    return true;
}

// Every sample's observations, table and survival array, and the log-rank
// test, with the Wait! window shown. A survival array that finds no memory
// leaves its sample out of the curve, and the run says so after the Wait!
// window.
void compute(LifeTableRun& run) {
    bool short_of_memory = false;
    wait_window(1);
    const int censor = sample_size[run.censor] > 0 ? run.censor : -1;
    for (int i = 0; i < run.samples; i++) {
        LifeTableSample& d = run.data[i];
        life_table_sample(run.sample_number[i], life_time_column, censor, run.rows[i]->data(), d);
        if (d.table.smallest < run.smallest) run.smallest = d.table.smallest;
        if (d.table.largest > run.largest) run.largest = d.table.largest;
        run.count[i] = d.table.shown;
        if (d.n > 0) {
            run.survival[i].emplace(static_cast<size_t>(d.n));
            if (run.survival[i]->ok()) {
                for (int j = 0; j < d.table.shown; j++)
                    (*run.survival[i])[static_cast<size_t>(j)] = d.table.survival[static_cast<size_t>(j)];
                run.survival_of[i] = run.survival[i]->data();
            } else {
                run.survival[i].reset();
                short_of_memory = true;
            }
        }
    }
    if (run.samples >= 2) run.log_rank = life_table_log_rank(run.data, run.samples);
    wait_window(0);
    if (short_of_memory) tell_short(run);
}

void page_heading(const char* sample, bool columns) {
    win_clear(TEXT_ATTR);
    win_printf("\n LIFE TABLE: %s:\n", sample);
    if (columns)
        win_printf("\n%11s  Events  AtRisk   n' Proportion  LifeTable  95%% Conf.Lim.",
                   column_names[life_time_column]);
}

// The table of included sample i, 14 lines a page, each page with the
// heading; a sample without a numeric time or without an event gets a line
// that says so.
void print_table(const LifeTableRun& run, int i) {
    const LifeTable& t = run.data[i].table;
    const char* name = sample_names[run.sample_number[i]];
    if (t.status == LIFE_TABLE_NO_TIMES) {
        page_heading(name, false);
        win_puts("\n No observation of this sample holds a numeric time.");
    } else if (t.status == LIFE_TABLE_NO_EVENTS) {
        page_heading(name, false);
        win_puts("\n Every observation of this sample is censored: no event.");
    } else {
        int line = 0;
        for (const LifeTableLine& l : t.lines) {
            if (line == 0) page_heading(name, true);
            win_printf("\n%11g   %4d    %4d %4d    %6.3f    %6.3f", static_cast<double>(l.time), l.events,
                       l.at_risk, l.n_prime, static_cast<double>(l.p), static_cast<double>(l.s));
            if (l.limits_shown)
                win_printf("     %4.2f to %4.2f", static_cast<double>(l.lower), static_cast<double>(l.upper));
            if (line == PAGE_LINES - 1) {
                line = 0;
                more_prompt();
            } else {
                line++;
            }
        }
    }
    win_puts("\n >>");
    more_prompt();
}

// The log-rank test over every observation of the samples (the tables'
// stop rule does not apply): events observed and expected per sample, then
// the chi-square or why there is none. Eleven samples at most: one page.
void print_log_rank(const LifeTableRun& run) {
    const LogRankTest& r = run.log_rank;
    win_clear(TEXT_ATTR);
    win_puts("\n LOG-RANK TEST (Mantel-Cox), all observations:\n");
    win_printf("\n%11s  Observed  Expected", "Sample");
    for (int g = 0; g < run.samples; g++)
        win_printf("\n%11s  %8d  %8.2f", sample_names[run.sample_number[g]],
                   r.observed[static_cast<size_t>(g)], r.expected[static_cast<size_t>(g)]);
    switch (r.status) {
    case LOG_RANK_OK:
        // p is the accurate tail: "=" with its value, "<" only for the bound
        // of one that prints as zero.
        win_printf("\n\n Chi-squared: ............. = %6.2f      (df=%d)       p %c %07.5f", r.chi2, r.df,
                   p_relation(r.p, "%07.5f"), p_to_print(r.p, "%07.5f"));
        break;
    case LOG_RANK_TOO_FEW_GROUPS:
        win_puts("\n\n No test: fewer than two samples are at risk at an event time.");
        break;
    case LOG_RANK_SINGULAR: win_puts("\n\n No test: the variance of the events is zero."); break;
    }
}

}  // namespace
