#!/usr/bin/env bash
# A scripted tour of the real program in tmux at 80 x 25, every screen
# captured with its attributes, for comparing two builds byte for byte.
#
# Usage: scripts/tour.sh BINARY OUTDIR
#
#   BINARY   the program to run (its help file shelp.txt beside it)
#   OUTDIR   where the captures go (emptied first; refused when it holds
#            anything but an earlier tour): NN-name.txt per step,
#            files/ with every file the program wrote, errors.txt when a
#            step did not show what it waits for
#
# Environment: TERM_UNDER_TEST, the terminal type tmux gives the program
# (default xterm-256color).
#
# Each capture is `tmux capture-pane -e -p` (the escape sequences carry the
# attributes) followed by one line with the hardware cursor's position
# where it is shown. Keys go one at a time, each followed by a wait until the
# screen has stopped changing. Two runs on the same binary give the same
# OUTDIR; compare two with scripts/tour_compare.sh DIR1 DIR2.
#
# Normalised: the last-update date in the header of a table file the
# program saved (bytes 1 to 3) is set to 00 00 00 in files/. Left out:
# tmux's notice of the program's end (it carries a clock time); the last
# step keeps the exit status and whether the normal screen is back. No
# screen of the tour shows a date or a time.
#
# The steps: the start screen; the bar and each pull-down (File, Data, the
# sample form, Proportions/rates, Quantitative variables, the Exit hint);
# F1; File, Load and its list; the editor with a few moves; five samples
# defined in the sample form; cross table, binomial, single proportion,
# unpaired and paired 2x2, r x k, Mantel-Haenszel and life table, Alt-P on a
# report; median, correlation, n-sample with 2 and 3 samples, one-sample
# with 2 and 3 columns; every page of each report, each plot on cells and
# saved as a PNG with S; File, Save to a new name; File, Print; Exit.
set -uo pipefail

if [ $# -ne 2 ]; then
    echo "usage: $0 BINARY OUTDIR" >&2
    exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
binary=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
out=$2
[ -x "$binary" ] || { echo "$0: $binary is not a program" >&2; exit 2; }
# OUTDIR is emptied first, but only when it is empty or an earlier tour.
if [ -d "$out" ] && [ -n "$(ls -A "$out")" ] && [ ! -e "$out/01-start-screen.txt" ]; then
    echo "$0: $out holds other files than a tour's" >&2
    exit 2
fi
mkdir -p "$out" && out=$(cd "$out" && pwd)
rm -rf "${out:?}"/*
mkdir -p "$out/files"

term=${TERM_UNDER_TEST:-xterm-256color}
# The scratch directory holds the drive D: (the program's start directory,
# the tables) and, beside it, a home directory and tmux's files.
scratch=$(mktemp -d /tmp/quincunx-tour.XXXXXX)
drive=$scratch/d
sock=quincunx-tour-$$
mkdir -p "$drive" "$scratch/home"
python3 "$here/tour_tables.py" "$drive" || exit 1
inputs=$(ls "$drive")

tm() { tmux -L "$sock" "$@"; }
cleanup() {
    tm kill-server 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT

failures=0
step=0
started=$SECONDS

# Wait until the screen (attributes included) has been unchanged for 0.3 s,
# at most 20 s.
# The program has ended before the tour's end: nothing more to see.
alive() {
    if [ "$(tm display-message -p '#{pane_dead}' 2>/dev/null)" != 0 ]; then
        printf 'step %02d: the program has ended\n' "$step" >>"$out/errors.txt"
        echo "tour: the program ended after step $step; see $out" >&2
        exit 1
    fi
}

settle() {
    local prev cur same=0 polls=0
    alive
    prev=$(tm capture-pane -e -p)
    while :; do
        sleep 0.05
        cur=$(tm capture-pane -e -p)
        if [ "$cur" == "$prev" ]; then
            same=$((same + 1))
            [ $same -ge 6 ] && return 0
        else
            same=0
            prev=$cur
        fi
        polls=$((polls + 1))
        [ $polls -ge 400 ] && return 1
    done
}

# Keys by tmux name, one at a time. A lone Esc is told from a key sequence
# by the pause after it.
k() {
    local key
    for key in "$@"; do
        tm send-keys "$key"
        [ "$key" = Escape ] && sleep 0.1
        settle
    done
}

# Text typed as it stands.
type_text() {
    tm send-keys -l "$1"
    settle
}

# Wait (up to 10 s) until the screen shows the text; note it when it does
# not.
expect() {
    local text=$1 i
    for ((i = 0; i < 200; i++)); do
        if shows "$text"; then
            settle
            return 0
        fi
        sleep 0.05
    done
    failures=$((failures + 1))
    printf 'step %02d: the screen does not show "%s"\n' "$step" "$text" >>"$out/errors.txt"
    return 1
}

# The screen as it stands now, as step NN-name.
shot() {
    settle
    step=$((step + 1))
    local file
    printf -v file '%s/%02d-%s.txt' "$out" "$step" "$1"
    {
        tm capture-pane -e -p
        # The hardware cursor, where it is shown (a hidden one is seen nowhere).
        tm display-message -p '#{?cursor_flag,cursor #{cursor_x}#,#{cursor_y},cursor hidden}'
    } >"$file"
}

# True when the screen shows the text (it may run over a line's end).
shows() {
    local screen
    screen=$(tm capture-pane -p)
    screen=${screen//$'\n'/}
    [[ $screen == *"$1"* ]]
}

# True while a report window waits at its "more" prompt (">" on the row
# above the window's bottom border).
at_report_pause() {
    local row
    row=$(tm capture-pane -p -S 23 -E 23)
    [[ $row == *">  │" ]]
}

report_end() {  # Enter at each of the report's pauses: back on the bar
    local page=1
    k Enter
    # A report whose exact lines did not fit has one more page; each is
    # captured under the step before it, so later steps keep their numbers.
    while at_report_pause && [ $page -le 4 ]; do
        page=$((page + 1))
        settle
        {
            tm capture-pane -e -p
            tm display-message -p '#{?cursor_flag,cursor #{cursor_x}#,#{cursor_y},cursor hidden}'
        } >"$(printf '%s/%02d-page%d.txt' "$out" "$step" "$page")"
        k Enter
    done
    expect "Proportions/rates"
}

# Through a report's pages to its "Show graph" question: a key at each
# pause, Yes where it offers the median of differences.
pages() {
    local i
    for ((i = 1; i <= 8; i++)); do
        if shows "calculate median of difference"; then k y; else k x; fi
        if shows "Show graph"; then
            shot "$1-show-graph"
            return 0
        fi
        shot "$1-page$i"
    done
    expect "Show graph"
    shot "$1-show-graph"
}

plot() {  # the plot on cells, S to save it as a PNG, Enter to leave
    k y
    expect "S = save as PNG"
    shot "$1"
    k S
    expect "Saved GRAPH"
    shot "$1-saved"
    k Enter
    expect "Quantitative variables"
    shot "$1-closed"
}

# --- start ---------------------------------------------------------------
printf 'set -g status off\nset -g remain-on-exit on\nset -g default-terminal %s\n' "$term" >"$scratch/tmux.conf"
env -i PATH="$PATH" HOME="$scratch/home" LANG=C.UTF-8 TERM=xterm-256color \
    tmux -L "$sock" -f "$scratch/tmux.conf" new-session -d -x 80 -y 25 -c "$drive" \
    -e QUINCUNX_GRAPHICS=cells -e "QUINCUNX_DRIVES=D=$drive" \
    -e "QUINCUNX_PRINTER=file:$drive/printer.out" -e PAGER=more \
    /bin/sh -c '"$0"; echo $? >"$1"' "$binary" "$scratch/rc" || exit 1

expect "(20 colums * 750 rows)"
shot start-screen

# --- the menu bar and its pull-downs, on the empty table --------------------
k x
expect "Quantitative variables"
shot menu-bar
k f
expect " Load  "
shot pulldown-file
k Right
expect " Edit Data "
shot pulldown-data
k Right
expect "Include"
shot sample-form-empty
k Escape
shot bar-on-sample
k Right Enter
expect "cross Table of character colums"
shot pulldown-proportions
k Right
expect "Median of single variable"
shot pulldown-quantitative
k Right
expect "EXIT to DOS"
shot exit-hint
k Escape
shot bar-on-exit

# --- F1: the help text in the pager ----------------------------------------
k F1
expect "More"
shot help
k q
shot help-closed

# --- File, Load -------------------------------------------------------------
k Home f l
expect "TOUR.DBF"
shot load-list
k Down Down Enter
expect "File is loaded"
expect 'D:\TOUR.DBF'
shot loaded
k Enter

# --- the editor ---------------------------------------------------------------
k d d
expect "'GRP"
shot editor
k Right Right Down Down Down
shot editor-moved
k PgDn
shot editor-page-down
k End
shot editor-end
k Home
shot editor-home
k Escape

# --- the samples: 1-3 GRP = A, B, C; 4 status = 0; 5 SEX 'all' --------------
k Right
expect "Include"
# Criterion 1: the column (the list opens on the editor's column: Home), its
# include list ('all', A, B, C).
k Down Enter Home Enter Right Enter
expect "'all'"
shot sample-include-list
k Down Enter
expect "N=   15"
shot sample-1
for n in 2 3; do
    k Up Enter Down Enter Down Enter Home Enter Right Enter
    for ((i = 0; i < n; i++)); do k Down; done
    k Enter
    expect "$n·sample"
done
shot sample-3
k Up Enter Down Enter Down Enter Home Down Down Down Down Down Down Enter Right Enter
expect "<>"
shot sample-operator-list
k Down Enter
type_text 0
k Enter
expect "= 0"
shot sample-4
k Up Enter Down Enter Down Enter Home Down Enter Right Enter Enter
expect "N=   45"
shot sample-5
k Escape

# --- Proportions/rates --------------------------------------------------------

# Cross table of GRP by SEX on 5·sample.
k Right Enter t
expect "[Count] of text colums"
shot cross-table-samples
k Home Down Down Down Down Enter
expect "row label"
shot cross-table-columns
k Home Enter Home Down Enter
expect "N= 45"
shot cross-table-report
report_end

# Binomial distribution.
k Enter b
expect "BINOMIAL DISTRIBUTION"
type_text 0.3; k Enter
type_text 4; k Enter
type_text 20; k Enter
expect ">  "
shot binomial-report
# Alt-P: the report's window to the printer; the report stays.
k M-p
shot binomial-alt-p
report_end

# Single proportion with exact limits.
k Enter s
expect "SINGLE PROPORTION"
type_text 7; k Enter
type_text 25; k Enter
expect "Correct [Yes,No]?"
shot single-proportion-correct
k Enter
expect "Calculate 'exact'"
shot single-proportion-exact
k y
expect "confidence probability"
type_text 95; k Enter
expect "Exact Conf.Lim."
shot single-proportion-report
report_end

# Unpaired 2x2 table, large enough for every line.
k Enter f
expect "COMPARISION OF TWO PROPORTIONS"
for v in 40 15 20 35; do type_text $v; k Enter; done
expect "Correct [Yes,No]?"
shot unpaired-correct
k Enter
expect "Fisher's exact test"
shot unpaired-report
report_end

# Paired 2x2 table.
k Enter P
expect "PAIRED CASE"
for v in 40 10 5 45; do type_text $v; k Enter; done
expect "Correct [Yes,No]?"
shot paired-correct
k Enter
expect "Odds_ratio="
shot paired-report
report_end

# r x k table: 3 x 4, then one cell changed in the grid.
k Enter c
expect "Number of Rows ?"
type_text 3; k Enter
type_text 4; k Enter
for v in 20 15 10 5 10 12 15 18 5 8 12 20; do type_text $v; k Enter; done
expect "v6 :"
shot rxk-report
k Up Left
type_text 30; k Enter
expect "N= 165"
shot rxk-changed
k Escape
expect ">  "
shot rxk-end
report_end

# Mantel-Haenszel on ma, mb, mc, md (columns 8 to 11) of 5·sample.
k Enter m
expect "MANTEL-HAENSZEL"
shot mantel-haenszel-samples
k Home Down Down Down Down Enter
shot mantel-haenszel-columns
k Home Down Down Down Down Down Down Down Enter
k Down Enter Down Enter Down Enter
expect "POOLED ESTIMATE"
shot mantel-haenszel-report
report_end

# Life table: time, the censoring sample 4, the arms 1 and 2, Esc; both
# tables, the log-rank page, the curves.
k Enter l
expect "Time between entry to study"
shot life-table-columns
k Home Down Down Down Down Down Enter
expect "-->  time"
k Home Down Down Down Enter
k Home Enter Down Enter
shot life-table-samples
k Escape
expect "LIFE TABLE: 1·sample:"
shot life-table-1
pages life-table

plot survival-curve

# --- Quantitative variables ---------------------------------------------------
# After a graph the bar starts again on Data: Q opens its pull-down.
k q
expect "Median of single variable"

# Median of x in 5·sample.
k m
expect " MEDIAN "
k Home Down Down Down Down Enter
expect "Numeric colum"
k Home Down Down Enter
expect "Max. --->"
shot median-report
pages median
plot median-plot

# Correlation of x and y in 5·sample.
k q s
expect "Correlation"
k Home Down Down Down Down Enter
k Home Down Down Enter Down Enter
expect "Confidence limits of r"
shot correlation-report
pages correlation
plot correlation-plot

# n-sample test of x: 1·sample and 2·sample (Mann-Whitney), the median of
# differences.
k q k
expect "Numeric colum:"
k Home Down Down Enter
expect "Sample->"
k Home Enter Down Enter Escape
expect "calculate median of difference"
shot n-sample-2-report
pages n-sample-2
plot n-sample-2-plot

# n-sample test of z: 1·, 2· and 3·sample (Kruskal-Wallis).
k q k
expect "Numeric colum:"
k Home Down Down Down Down Enter
expect "Sample->"
k Home Enter Down Enter Down Enter Escape
shot n-sample-3-report
pages n-sample-3
plot n-sample-3-plot

# One-sample test on x and y of 5·sample (Wilcoxon), then on x, y, z
# (Friedman).
k q f
expect "One-sample test"
k Home Down Down Down Down Enter
k Home Down Down Enter Down Enter Escape
shot one-sample-2-report
pages one-sample-2
plot one-sample-2-plot

k q f
expect "One-sample test"
k Home Down Down Down Down Enter
k Home Down Down Enter Down Enter Down Enter Escape
shot one-sample-3-report
pages one-sample-3
plot one-sample-3-plot

# --- File, Save under a new name; File, Print -------------------------------
k f s
expect "Save as: (dBASE3-file)"
shot save-question
k n
type_text 'D:\TOURCOPY'
shot save-name
k Enter
expect "FILE IS SAVED"
shot saved
k Enter

k f p
expect " PRINT "
shot print-note
k Enter
shot print-ready
k Enter
k Home Down Down Down Down Enter
k Home Enter Home Down Enter Home Down Down Enter Home Down Down Down Down Down Enter Escape
expect "Print [Yes,No]?"
shot print-columns
k y
shot print-done
k Enter
shot print-closed

# --- Exit -----------------------------------------------------------------
k End
expect "EXIT to DOS"
k Enter
tm send-keys Enter
# The pane stays (remain-on-exit), but its notice of the end carries a clock
# time: the step keeps the exit status and whether the terminal is back on
# its normal screen.
for ((i = 0; i < 200; i++)); do
    [ -s "$scratch/rc" ] && break
    sleep 0.05
done
sleep 0.2
step=$((step + 1))
printf -v file '%s/%02d-%s.txt' "$out" "$step" exit
{
    echo "exit status $(cat "$scratch/rc" 2>/dev/null)"
    tm display-message -p 'alternate screen #{alternate_on}'
} >"$file"

# --- the files the program wrote ---------------------------------------------
for f in "$drive"/*; do
    grep -qxF "$(basename "$f")" <<<"$inputs" || cp -r "$f" "$out/files/"
done
for f in "$out"/files/*.DBF; do
    [ -f "$f" ] && printf '\0\0\0' | dd of="$f" bs=1 seek=1 conv=notrunc status=none
done

echo "tour: $step steps in $((SECONDS - started)) s, $failures failed; captures in $out"
[ $failures -eq 0 ]
