// End-to-end runs of the faults found by using the program: ends from
// outside, the file-size limit, the help pager, a terminal too small, the
// settings and the command line.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "dbase/dbase.h"
#include "harness.h"
#include "model/dbf_fixture.h"
#include "model/model.h"
#include "tmux_session.h"

namespace {

using qtest::Tmux;

// Data, Edit Data: the first cell becomes 35.
void edit_first_cell(const Tmux& t) {
    t.keys("d");
    t.keys("d");
    ASSERT_TRUE(t.wait_for("'weight"));
    t.keys("3");
    t.keys("5");
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for("│    1│35 "));
    t.keys("Escape");
}

std::string copy_people(const std::string& dir) {
    std::filesystem::copy_file(std::string(QUINCUNX_FIXTURES) + "/people.dbf", dir + "/PEOPLE.DBF");
    return dir + "/PEOPLE.DBF";
}

std::vector<std::string> files_in(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The first cell of a table file, read back with the program's own reader.
std::string first_cell_of(const std::string& dos_path) {
    std::string cell = "<not read>";
    qtest::run_model([&] {
        if (std::string(dbf_message(dbf_load(dos_path.c_str()))) != "File is loaded") return;
        const Cell* c = table_cell(0, 0);
        cell = !c               ? "<empty>"
            : cell_is_number(c) ? std::to_string(static_cast<int>(cell_number(c)))
                                : cell_text(c);
    });
    return cell;
}

// Wait until the screen shows a long text, which the pane wraps where it
// may: blanks are left out of both (capture-pane drops the blank at the end
// of a wrapped line).
bool shows_wrapped(const Tmux& t, std::string text) {
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    for (int i = 0; i < 250; i++) {
        std::string all = t.flat_screen();
        all.erase(std::remove(all.begin(), all.end(), ' '), all.end());
        if (all.find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

}  // namespace

TEST(EndToEndFaults, AHangUpKeepsTheUnsavedTableAsARescueCopy) {
    const std::string dir = qtest::scratch_dir();
    copy_people(dir);
    for (const char* kept : {"PEOPLE.SAV", "PEOPLE.SV1"}) {
        SCOPED_TRACE(kept);
        Tmux t({"QUINCUNX_DRIVES=D=" + dir});
        t.pace_ms = 60;
        ASSERT_NO_FATAL_FAILURE(qtest::load_at_start(t, "PEOPLE.DBF"));
        edit_first_cell(t);
        ASSERT_EQ(kill(t.program_pid(), SIGHUP), 0);
        EXPECT_EQ(t.wait_exit(), 128 + SIGHUP);
        ASSERT_TRUE(std::filesystem::exists(dir + "/" + kept));
        EXPECT_TRUE(t.wait_for("with unsaved changes; the table is kept in")) << t.screen();
        EXPECT_TRUE(t.wait_for(std::string("D:\\") + kept + " (")) << t.screen();
        EXPECT_EQ(first_cell_of(std::string("C:\\") + kept), "35");
        EXPECT_EQ(first_cell_of("C:\\PEOPLE.DBF"), "34");  // the file itself is as it was
    }
    // With nothing unsaved nothing is written.
    Tmux t({"QUINCUNX_DRIVES=D=" + dir});
    t.pace_ms = 60;
    ASSERT_NO_FATAL_FAILURE(qtest::load_at_start(t, "PEOPLE.DBF"));
    ASSERT_EQ(kill(t.program_pid(), SIGTERM), 0);
    EXPECT_EQ(t.wait_exit(), 128 + SIGTERM);
    EXPECT_EQ(files_in(dir),
              (std::vector<std::string>{"PEOPLE.DBF", "PEOPLE.SAV", "PEOPLE.SV1", "rc", "tmux.conf"}));
}

// Two requests to end back to back (a supervisor's TERM then HUP): the
// second waits for the first, which keeps the table. The status is that of
// the request the program saw first, which its note names (the kernel hands
// over two signals pending together lowest number first, so it need not be
// the one sent first).
TEST(EndToEndFaults, TwoEndRequestsBackToBackStillKeepTheUnsavedTable) {
    const std::string dir = qtest::scratch_dir();
    const int orders[][2] = {{SIGTERM, SIGHUP}, {SIGHUP, SIGTERM}, {SIGTERM, SIGINT}};
    for (const auto& order : orders) {
        for (int run = 0; run < 6; run++) {
            SCOPED_TRACE(std::string(strsignal(order[0])) + " then " + strsignal(order[1]) + ", run " +
                         std::to_string(run));
            std::filesystem::remove(dir + "/NONAME.SAV");
            Tmux t({"QUINCUNX_DRIVES=D=" + dir, "HOME=" + dir + "/no-home", "TMPDIR=" + dir + "/no-tmp"});
            t.pace_ms = 60;
            // A new table, its first cell typed.
            ASSERT_TRUE(t.wait_for("(20 colums * 750 rows)"));
            t.keys("x");
            t.keys("d");
            t.keys("d");
            ASSERT_TRUE(t.wait_for("'1·col"));
            t.keys("3");
            t.keys("5");
            t.keys("Enter");
            ASSERT_TRUE(t.wait_for("│    1│35 ")) << t.screen();
            const pid_t program = t.program_pid();
            ASSERT_EQ(kill(program, order[0]), 0);
            ASSERT_EQ(kill(program, order[1]), 0);
            const int status = t.wait_exit();
            EXPECT_TRUE(status == 128 + order[0] || status == 128 + order[1]) << status;
            EXPECT_TRUE(std::filesystem::exists(dir + "/NONAME.SAV"));
            EXPECT_TRUE(shows_wrapped(t,
                                      "quincunx: ended by signal " + std::to_string(status - 128) + " (" +
                                          strsignal(status - 128) +
                                          ") with unsaved changes; the table is kept in D:\\NONAME.SAV ("))
                << t.screen();
        }
    }
}

// Where the table's directory cannot take the rescue copy (here it is gone,
// which stops root as well as anyone), nor the start directory (the same
// one), the copy goes to $HOME, readable by the user alone, and the note
// says why the others could not take it.
TEST(EndToEndFaults, ARescueCopyGoesToHomeWhereTheTablesDirectoryIsGone) {
    const std::string dir = qtest::scratch_dir();
    std::filesystem::create_directories(dir + "/data");
    std::filesystem::create_directories(dir + "/home");
    std::filesystem::create_directories(dir + "/tmp");
    copy_people(dir + "/data");
    Tmux t({"QUINCUNX_DRIVES=D=" + dir + "/data", "HOME=" + dir + "/home", "TMPDIR=" + dir + "/tmp"},
           "cd data; ");
    t.pace_ms = 60;
    ASSERT_NO_FATAL_FAILURE(qtest::load_at_start(t, "PEOPLE.DBF"));
    edit_first_cell(t);
    std::filesystem::remove_all(dir + "/data");
    ASSERT_EQ(kill(t.program_pid(), SIGTERM), 0);
    EXPECT_EQ(t.wait_exit(), 128 + SIGTERM);
    const std::string kept = dir + "/home/PEOPLE.SAV";
    EXPECT_TRUE(shows_wrapped(t,
                              "; the table is kept in " + kept +
                                  " (not beside its file: D:\\PEOPLE.SAV: No such file or directory; the "
                                  "start directory: No such file or directory)"))
        << t.flat_screen();
    struct stat st {};
    ASSERT_EQ(stat(kept.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(first_cell_of("C:\\HOME\\PEOPLE.SAV"), "35");
    EXPECT_EQ(files_in(dir + "/tmp"), std::vector<std::string>{});
}

TEST(EndToEndFaults, ASaveBeyondTheFileSizeLimitFailsAndTheProgramGoesOn) {
    const std::string dir = qtest::scratch_dir();
    // 750 rows of two numbers: about 16 KB, more than the 8 blocks allowed.
    std::vector<dbf_fixture::Field> f = {{"A", 'N', 10, 3}, {"B", 'N', 10, 3}};
    std::vector<std::string> rec;
    for (int r = 0; r < MAX_ROWS; r++)
        rec.push_back(dbf_fixture::record(f, {std::to_string(r), std::to_string(2 * r)}));
    const std::string bytes = dbf_fixture::build(f, rec);
    {
        // $HOME and the temporary directory, where the rescue copy would
        // go next, are not there.
        Tmux t({"QUINCUNX_DRIVES=D=" + dir, "HOME=" + dir + "/no-home", "TMPDIR=" + dir + "/no-tmp"},
               "ulimit -f 8; ");
        dbf_fixture::write_file(dir + "/PEOPLE.DBF", bytes);
        t.pace_ms = 60;
        ASSERT_NO_FATAL_FAILURE(qtest::load_at_start(t, "PEOPLE.DBF"));
        t.keys("d");
        t.keys("d");
        ASSERT_TRUE(t.wait_for("│    1│"));
        t.keys("7");
        t.keys("Enter");
        t.keys("Escape");
        t.keys("f");
        t.keys("s");
        ASSERT_TRUE(t.wait_for("Save as: (dBASE3-file)"));
        t.keys("y");
        EXPECT_TRUE(t.wait_for("Cannot close file !")) << t.screen();
        t.keys("Enter");
        EXPECT_TRUE(t.running());
        // The edit is still unsaved: Exit asks to make sure.
        t.keys("End");
        ASSERT_TRUE(t.wait_for("EXIT to DOS"));
        t.keys("Enter");
        t.keys("Enter");
        EXPECT_TRUE(t.wait_for("Make sure, file is saved !"));
        t.keys("Escape");
        EXPECT_TRUE(t.running());
        // An end now cannot keep the table under the limit either, and says so.
        ASSERT_EQ(kill(t.program_pid(), SIGTERM), 0);
        EXPECT_EQ(t.wait_exit(), 128 + SIGTERM);
        EXPECT_TRUE(
            shows_wrapped(t,
                          "with unsaved changes; they could not be kept (D:\\PEOPLE.SAV: File too large; " +
                              dir + "/no-home/PEOPLE.SAV: No such file or directory; " + dir +
                              "/no-tmp/PEOPLE.SAV: No such file or directory)"))
            << t.flat_screen();
    }
    EXPECT_EQ(dbf_fixture::read_file(dir + "/PEOPLE.DBF"), bytes);  // the old file as it was
    // No temporary file left, and no rescue copy cut short.
    EXPECT_EQ(files_in(dir), (std::vector<std::string>{"PEOPLE.DBF", "rc", "tmux.conf"}));
}

TEST(EndToEndFaults, ASaveOverAFileAnotherProgramChangedAsksFirst) {
    const std::string dir = qtest::scratch_dir();
    copy_people(dir);
    Tmux t({"QUINCUNX_DRIVES=D=" + dir});
    t.pace_ms = 60;
    ASSERT_NO_FATAL_FAILURE(qtest::load_at_start(t, "PEOPLE.DBF"));
    edit_first_cell(t);
    // A spreadsheet saves over the file meanwhile: a new file renamed over it.
    std::vector<dbf_fixture::Field> f = {{"age", 'N', 5}};
    dbf_fixture::write_file(dir + "/SHEET.TMP", dbf_fixture::build(f, {dbf_fixture::record(f, {"36"})}));
    ASSERT_EQ(std::rename((dir + "/SHEET.TMP").c_str(), (dir + "/PEOPLE.DBF").c_str()), 0);

    // File, Save, Yes: the question; No keeps the other program's file.
    t.keys("f");
    t.keys("s");
    ASSERT_TRUE(t.wait_for("Save as: (dBASE3-file)"));
    t.keys("y");
    ASSERT_TRUE(t.wait_for("Changed by another program. Replace ?")) << t.screen();
    t.keys("n");
    ASSERT_TRUE(t.wait_for("FILE IS NOT SAVED")) << t.screen();
    t.keys("Enter");
    EXPECT_EQ(first_cell_of("C:\\PEOPLE.DBF"), "36");
    EXPECT_FALSE(std::filesystem::exists(dir + "/PEOPLE.BAK"));

    // Again, and Yes: the table is saved, the other program's file kept as the .BAK.
    t.keys("f");
    t.keys("s");
    ASSERT_TRUE(t.wait_for("Save as: (dBASE3-file)"));
    t.keys("y");
    ASSERT_TRUE(t.wait_for("Changed by another program. Replace ?")) << t.screen();
    t.keys("y");
    ASSERT_TRUE(t.wait_for("FILE IS SAVED")) << t.screen();
    t.keys("Enter");
    EXPECT_EQ(first_cell_of("C:\\PEOPLE.DBF"), "35");
    EXPECT_EQ(first_cell_of("C:\\PEOPLE.BAK"), "36");
}

TEST(EndToEndFaults, AnEndDuringTheHelpPagerEndsThePagerAndRestoresTheTerminal) {
    const std::string dir = qtest::scratch_dir();
    // The help text installed beside the program, paged by more.
    Tmux t({"PAGER=more"}, "", "stty -a > stty.txt");
    t.pace_ms = 60;
    ASSERT_TRUE(t.wait_for("(20 colums * 750 rows)"));
    t.keys("x");
    t.keys("F1");
    ASSERT_TRUE(t.wait_for("USER'S GUIDE")) << t.screen();
    ASSERT_NE(qtest::run_capture("pgrep -f '^more .*shelp.txt'"), "");
    const pid_t program = t.program_pid();
    ASSERT_EQ(kill(program, SIGTERM), 0);
    EXPECT_EQ(t.wait_exit(), 128 + SIGTERM);
    // No pager is left behind in the pane, and the terminal echoes again.
    EXPECT_EQ(qtest::run_capture("pgrep -f '^more .*shelp.txt'"), "");
    std::ifstream modes(dir + "/stty.txt");
    std::string all((std::istreambuf_iterator<char>(modes)), std::istreambuf_iterator<char>());
    EXPECT_NE(all.find(" echo "), std::string::npos) << all;
    EXPECT_NE(all.find(" icanon"), std::string::npos) << all;
}

namespace {

// The mode of the pane's terminal as stty gives it.
std::string pane_modes(const Tmux& t) {
    std::string tty = t.format("#{pane_tty}");
    tty.erase(tty.find_last_not_of('\n') + 1);
    return qtest::run_capture("stty -a -F " + qtest::quote(tty));
}

bool raw_mode(const std::string& modes) {
    return modes.find(" -icanon") != std::string::npos && modes.find(" -echo ") != std::string::npos;
}

}  // namespace

// A stop while a graph is shown as an image gives the terminal back; on
// continuing, the program takes it again (raw mode, the alternate screen)
// and sends the image again, as it does for the text screen and a graph in
// cells. tmux shows no images, but the program is told to send them
// (QUINCUNX_GRAPHICS=pixels: sixels, which tmux drops). The pane's shell
// runs no job control, so the kernel discards the stop itself (an orphaned
// process group) and the program goes on at once, as after fg.
TEST(EndToEndFaults, AStopWhileAnImageIsShownTakesTheTerminalBackWithTheImage) {
    const std::string dir = qtest::scratch_dir();
    copy_people(dir);
    Tmux t({"QUINCUNX_DRIVES=D=" + dir, "QUINCUNX_GRAPHICS=pixels"});
    t.pace_ms = 60;
    ASSERT_NO_FATAL_FAILURE(qtest::load_at_start(t, "PEOPLE.DBF"));
    // Sample 1: age 'all' (five rows); then the median of age and its graph.
    ASSERT_NO_FATAL_FAILURE(qtest::open_sample_form(t));
    for (const char* k : {"Down", "Enter", "Enter", "Right", "Enter", "Enter"}) t.keys(k);
    ASSERT_TRUE(t.wait_for("N=    5")) << t.screen();
    t.keys("Escape");
    t.keys("q");
    t.keys("m");
    ASSERT_TRUE(t.wait_for(" MEDIAN "));
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for("weight"));
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for("Max. --->")) << t.screen();
    t.keys("x");
    ASSERT_TRUE(t.wait_for("Show graph"));
    const std::string out = dir + "/out.bin";
    t.tmux("pipe-pane -o " + qtest::quote("cat > " + qtest::quote(out)));
    t.keys("y");
    // The image: the sixel string after the screen cleared.
    const auto output_has = [&](const std::string& text, size_t from) {
        for (int i = 0; i < 500; i++) {
            std::ifstream f(out, std::ios::binary);
            const std::string all((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
            const size_t at = all.find(text, from);
            if (at != std::string::npos) return at;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return std::string::npos;
    };
    const size_t image = output_has("\033Pq", 0);
    ASSERT_NE(image, std::string::npos);
    ASSERT_TRUE(raw_mode(pane_modes(t)));

    ASSERT_EQ(kill(t.program_pid(), SIGTSTP), 0);
    // The terminal given back (out of the alternate screen) ...
    const size_t back = output_has("\033[?1049l", image);
    ASSERT_NE(back, std::string::npos);
    ASSERT_EQ(kill(t.program_pid(), SIGCONT), 0);
    // ... and taken again, the image sent once more.
    const size_t again = output_has("\033[?1049h", back);
    ASSERT_NE(again, std::string::npos);
    EXPECT_NE(output_has("\033Pq", again), std::string::npos);
    EXPECT_EQ(t.format("#{alternate_on}"), "1\n");
    const std::string modes = pane_modes(t);
    EXPECT_TRUE(raw_mode(modes)) << modes;
    // A key leaves the graph for the menu, on the program's own screen.
    t.keys("Enter");
    EXPECT_TRUE(t.wait_for("  File   Data   Sample    Proportions/rates    Quantitative variables     Exit"))
        << t.screen();
    EXPECT_EQ(t.format("#{alternate_on}"), "1\n");
    EXPECT_TRUE(t.running());
}

TEST(EndToEndFaults, KeysWaitWhileTheTerminalIsTooSmall) {
    Tmux t;
    ASSERT_TRUE(t.wait_for("(20 colums * 750 rows)"));
    t.tmux("resize-window -x 60 -y 20");
    ASSERT_TRUE(t.wait_for("needs a terminal of at least 80 x 25"));
    // A key now would leave the start screen the user cannot see.
    t.keys("x");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    t.tmux("resize-window -x 80 -y 25");
    ASSERT_TRUE(t.wait_for("(20 colums * 750 rows)"));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(t.screen().find("Quantitative variables"), std::string::npos) << t.screen();
    t.keys("x");
    EXPECT_TRUE(t.wait_for("Quantitative variables"));
}

TEST(EndToEndFaults, TerminalsTheProgramCannotUseAreNamed) {
    struct Case {
        const char* before;
        const char* says;
    } cases[] = {
        {"unset TERM; ", "TERM is not set"},
        {"export TERM=nosuchterminal; ", "TERM=nosuchterminal is not known to terminfo"},
        {"export TERM=dumb; ", "TERM=dumb cannot move the cursor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        Tmux t({}, c.before);
        EXPECT_EQ(t.wait_exit(), 1);
        EXPECT_TRUE(t.wait_for(c.says)) << t.screen();
        EXPECT_TRUE(t.wait_for("TERM=xterm-256color")) << t.screen();
    }
}

namespace {

// Run the program without a terminal: its status and what it wrote.
int run_binary(const std::string& env_and_args, std::string& out) {
    int status = -1;
    out = qtest::run_capture(env_and_args + " 2>&1 </dev/null", &status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(EndToEndFaults, SettingsAndArgumentsAreCheckedBeforeTheScreenStarts) {
    const std::string bin = qtest::quote(QUINCUNX_BINARY);
    struct Case {
        std::string command;
        int status;
        const char* says;
    } cases[] = {
        {"QUINCUNX_MEMORY=-1 " + bin, 2,
         "QUINCUNX_MEMORY=-1 is not a memory budget: give a whole number of bytes from 294912 to 1073741824"},
        {"QUINCUNX_MEMORY=294911 " + bin, 2, "QUINCUNX_MEMORY=294911 is not a memory budget"},
        {"QUINCUNX_MEMORY=abc " + bin, 2, "QUINCUNX_MEMORY=abc is not a memory budget"},
        {"QUINCUNX_MEMORY=0 " + bin, 2, "QUINCUNX_MEMORY=0 is not a memory budget"},
        {"QUINCUNX_MEMORY=20000 " + bin, 2, "QUINCUNX_MEMORY=20000 is not a memory budget"},
        {bin + " --help", 0, "usage: quincunx [--help | --version]"},
        {bin + " --version", 0, "quincunx 1.0"},
        {bin + " --colour", 2, "quincunx: unknown argument '--colour'"},
        {bin + " x y", 2, "usage: quincunx [--help | --version]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        std::string out;
        EXPECT_EQ(run_binary(c.command, out), c.status);
        EXPECT_NE(out.find(c.says), std::string::npos) << out;
    }
    std::string help;
    run_binary(bin + " --help", help);
    for (const char* v :
         {"QUINCUNX_MEMORY", "QUINCUNX_PRINTER", "QUINCUNX_DRIVES", "QUINCUNX_GRAPHICS", "Exit"})
        EXPECT_NE(help.find(v), std::string::npos) << v;
}
