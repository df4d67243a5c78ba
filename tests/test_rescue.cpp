// The rescue copy that an end from outside writes of unsaved changes: beside
// the table's file, else in the start directory (the working directory),
// then $HOME, then the temporary directory, and the line for standard error
// that says where, or why each place could not take it. Places are made
// unusable in ways that stop root too (a directory gone, a file in its
// place, every rescue name taken); a read-only directory only where the
// tests do not run as root.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "dialogs/dialogs.h"
#include "harness.h"
#include "shell/shell.h"

namespace {

namespace fs = std::filesystem;

enum State { ABSENT, USABLE, GONE, A_FILE, FULL, READ_ONLY };

// Make the directory `path` in the state (FULL: the rescue names of `name`
// taken).
void make(const std::string& path, State s, const std::string& name = "PEOPLE") {
    if (s == ABSENT || s == GONE) return;
    if (s == A_FILE) {
        std::ofstream(path) << "not a directory";
        return;
    }
    fs::create_directories(path);
    if (s == FULL) {
        std::ofstream(path + "/" + name + ".SAV") << "taken";
        for (int k = 1; k <= 9; k++) std::ofstream(path + "/" + name + ".SV" + std::to_string(k)) << "taken";
    }
    if (s == READ_ONLY) chmod(path.c_str(), 0555);
}

// The working directory changed for a scope.
struct InDirectory {
    fs::path before = fs::current_path();
    explicit InDirectory(const std::string& dir) { fs::current_path(dir); }
    ~InDirectory() { fs::current_path(before); }
};

// An environment variable set (or unset) for a scope.
struct EnvSetting {
    std::string name;
    std::optional<std::string> before;
    EnvSetting(const char* n, const std::optional<std::string>& value) : name(n) {
        if (const char* v = std::getenv(n)) before = v;
        if (value)
            setenv(n, value->c_str(), 1);
        else
            unsetenv(n);
    }
    ~EnvSetting() {
        if (before)
            setenv(name.c_str(), before->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
};

// The copy is a table file of one record whose first field is 35.
bool holds_the_table(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    return bytes.size() > 32 && bytes[0] == 3 && bytes[4] == 1 && bytes[5] == 0 &&
        bytes.find("    35.000") != std::string::npos;
}

const char* const ENDED = "quincunx: ended by signal 15 (Terminated) with unsaved changes; ";

}  // namespace

TEST(Rescue, TheCopyGoesToTheFirstPlaceThatCanTakeItAndTheNoteSaysWhy) {
    // The table's directory (drive D:), the start directory, $HOME and
    // $TMPDIR; ABSENT: the variable not set. Where the copy is kept ("" for
    // nowhere) and the reasons in the note, with ROOT for the scratch
    // directory.
    struct Case {
        State data, start, home, tmp;
        const char* kept;
        const char* why;
    } cases[] = {
        {USABLE, USABLE, USABLE, USABLE, "DATA", ""},
        {GONE, USABLE, USABLE, USABLE, "START", "D:\\PEOPLE.SAV: No such file or directory"},
        {A_FILE, GONE, USABLE, USABLE, "HOME",
         "D:\\PEOPLE.SAV: Not a directory; the start directory: No such file or directory"},
        {FULL, FULL, ABSENT, USABLE, "TMP",
         "D:\\PEOPLE.SAV to .SV9: no rescue name was free; ROOT/START/PEOPLE.SAV to .SV9: no rescue name was "
         "free"},
        {GONE, GONE, GONE, GONE, "",
         "D:\\PEOPLE.SAV: No such file or directory; the start directory: No such file or directory; "
         "ROOT/HOME/PEOPLE.SAV: No such file or directory; ROOT/TMP/PEOPLE.SAV: No such file or directory"},
        {READ_ONLY, READ_ONLY, USABLE, USABLE, "HOME",
         "D:\\PEOPLE.SAV: Permission denied; ROOT/START/PEOPLE.SAV: Permission denied"},
    };
    for (const Case& c : cases) {
        if ((c.data == READ_ONLY || c.start == READ_ONLY) && geteuid() == 0) continue;  // root writes anyway
        SCOPED_TRACE(std::to_string(&c - cases));
        qtest::run("", [&] {
            const std::string root = qtest::scratch_dir() + "/CASE" + std::to_string(&c - cases);
            fs::create_directories(root);
            make(root + "/DATA", c.data);
            make(root + "/HOME", c.home);
            make(root + "/TMP", c.tmp);
            // The program started in START (a start directory gone was
            // removed after that).
            fs::create_directories(root + "/START");
            const InDirectory started(root + "/START");
            if (c.start == GONE) fs::remove(root + "/START");
            make(root + "/START", c.start);
            const EnvSetting home("HOME", c.home == ABSENT ? std::nullopt : std::optional(root + "/HOME"));
            const EnvSetting tmp("TMPDIR", c.tmp == ABSENT ? std::nullopt : std::optional(root + "/TMP"));
            dos_map_drive(3, root + "/DATA");
            std::strcpy(current_file_name, "D:\\PEOPLE.DBF");
            qtest::put_number(0, 0, 35);
            table_modified = 1;

            const std::string note = rescue_table(SIGTERM);

            std::string why = c.why;
            for (size_t at; (at = why.find("ROOT")) != std::string::npos;) why.replace(at, 4, root);
            const std::string kept = root + "/" + c.kept + "/PEOPLE.SAV";
            if (std::string(c.kept) == "DATA") {
                EXPECT_EQ(note, ENDED + std::string("the table is kept in D:\\PEOPLE.SAV (") + kept + ")");
            } else if (*c.kept) {
                EXPECT_EQ(note,
                          ENDED + std::string("the table is kept in ") + kept +
                              " (not beside its file: " + why + ")");
                struct stat st {};
                ASSERT_EQ(stat(kept.c_str(), &st), 0);
                EXPECT_EQ(st.st_mode & 0777, 0600u);  // outside the table's own place: the user's alone
            } else {
                EXPECT_EQ(note, ENDED + std::string("they could not be kept (") + why + ")");
            }
            if (*c.kept) {
                EXPECT_TRUE(holds_the_table(kept));
            }
            EXPECT_EQ(table_modified, *c.kept ? 0 : 1);
            // No copy anywhere else (the names of a full place were taken
            // before).
            for (const std::string place : {"DATA", "START", "HOME", "TMP"}) {
                const std::string dir = root + "/" + place;
                if (fs::is_directory(dir)) chmod(dir.c_str(), 0755);
                const State state = place == "DATA" ? c.data : place == "START" ? c.start : USABLE;
                if (place != c.kept && state != FULL) {
                    EXPECT_FALSE(fs::exists(dir + "/PEOPLE.SAV")) << place;
                }
            }
        });
    }
}

// A place named twice (here $HOME is the start directory) is tried and
// named once; without $TMPDIR the temporary directory is /tmp. A table
// without a file name (the working directory too long for a DOS path) is
// kept as NONAME.
TEST(Rescue, APlaceIsTriedOnceAndTheTemporaryDirectoryIsTmpByDefault) {
    qtest::run("", [&] {
        const std::string root = qtest::scratch_dir();
        // A name of this run's own, so that /tmp holds no copy of it.
        const std::string name = "R" + std::to_string(getpid() % 10000000);
        make(root + "/START", FULL, name);
        const InDirectory started(root + "/START");
        const EnvSetting home("HOME", root + "/START");
        const EnvSetting tmp("TMPDIR", std::nullopt);
        dos_map_drive(3, root + "/DATA");
        std::strcpy(current_file_name, ("D:\\" + name + ".DBF").c_str());
        qtest::put_number(0, 0, 35);
        table_modified = 1;
        const std::string kept = "/tmp/" + name + ".SAV";
        ASSERT_FALSE(fs::exists(kept));

        const std::string note = rescue_table(SIGTERM);

        fs::remove(kept);
        EXPECT_EQ(note,
                  ENDED + std::string("the table is kept in ") + kept + " (not beside its file: D:\\" + name +
                      ".SAV: No such file or directory; " + root + "/START/" + name +
                      ".SAV to .SV9: no rescue name was free)");

        current_file_name[0] = '\0';
        table_modified = 1;
        EXPECT_EQ(rescue_table(SIGHUP),
                  "quincunx: ended by signal 1 (Hangup) with unsaved changes; the table is kept in " + root +
                      "/START/NONAME.SAV (not beside its file: the table has no file name)");
    });
}
