// Drives and paths, the printer destinations, the command runner and the
// memory budget.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "model_state.h"
#include "platform/platform.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string, so the comparison in the caller fails
// instead of throwing. Binary mode keeps the printer test's CR LF bytes as they were written.
std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Map C: to the scratch directory with the given DOS current directory.
void map_scratch() {
    // Drives are numbered from A: = 0, so 2 is C: here and 3 is D: in the tests below.
    dos_reset();
    dos_map_drive(2, qtest::scratch_dir());
    dos_set_drive(2);
}

TEST(Dos, LookupIgnoresCaseButPrefersAnExactMatch) {
    const std::string d = qtest::scratch_dir();
    fs::create_directories(d + "/Data/Sub");
    std::ofstream(d + "/Data/Sub/MyFile.dbf") << "1";
    // Where the file system tells case apart these are two files, and their contents show which
    // one the lookup picked. Each temporary stream closes at the end of its statement, so the text
    // is on disk before it is read back.
    std::ofstream(d + "/Data/x.DBF") << "lower";
    std::ofstream(d + "/Data/X.DBF") << "upper";
    map_scratch();
    std::string host;
    ASSERT_EQ(dos_to_host("C:\\DATA\\SUB\\MYFILE.DBF", host), 0);
    // The expected path starts from the canonical scratch directory, so symbolic links in it are
    // resolved, and the rest has the case found on disk.
    EXPECT_EQ(host, fs::canonical(d).string() + "/Data/Sub/MyFile.dbf");
    ASSERT_EQ(dos_to_host("C:\\DATA\\X.DBF", host), 0);
    EXPECT_EQ(slurp(host), "upper");
    // A name that does not exist keeps the case given (for new files).
    ASSERT_EQ(dos_to_host("C:\\DATA\\New.Dbf", host), 0);
    EXPECT_EQ(host, fs::canonical(d).string() + "/Data/New.Dbf");
    int fd = dos_open_read("c:\\data\\sub\\myfile.dbf");
    EXPECT_GE(fd, 0);
    close(fd);
}

TEST(Dos, CurrentDirectoriesPerDriveAndRelativePaths) {
    const std::string d = qtest::scratch_dir();
    fs::create_directories(d + "/a/b");
    fs::create_directories(d + "/other");
    map_scratch();
    dos_map_drive(3, d + "/other");
    char buf[DOS_PATH_MAX];
    ASSERT_EQ(dos_getcwd(2, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "C:\\");
    ASSERT_EQ(dos_chdir("a\\b"), 0);
    ASSERT_EQ(dos_getcwd(2, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "C:\\A\\B");
    ASSERT_EQ(dos_chdir(".."), 0);
    // From C:\A, "b\.." cancels out and "." drops away, leaving C:\A\F.DBF. No such file exists;
    // the full path does not need one.
    ASSERT_EQ(dos_full_path("b\\..\\.\\f.dbf", buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "C:\\A\\F.DBF");
    // A failed change must leave the current directory as it was, still C:\A.
    EXPECT_EQ(dos_chdir("nowhere"), -1);
    ASSERT_EQ(dos_getcwd(2, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "C:\\A");
    // Another drive keeps its own directory; chdir there does not change
    // the default drive.
    EXPECT_EQ(dos_chdir("D:\\"), 0);
    EXPECT_EQ(dos_get_drive(), 2);
    EXPECT_EQ(dos_set_drive(3), 4);
    ASSERT_EQ(dos_full_path("x", buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "D:\\X");
}

TEST(Dos, PathsLongerThanTheProgramsFieldsAreRefused) {
    map_scratch();
    std::string longest = "C:\\" + std::string(76, 'A');  // 79 characters
    std::string too_long = longest + "B";
    std::string host;
    char buf[DOS_PATH_MAX];
    EXPECT_EQ(dos_to_host(longest.c_str(), host), 0);
    EXPECT_EQ(dos_to_host(too_long.c_str(), host), -1);
    EXPECT_EQ(dos_full_path(too_long.c_str(), buf, sizeof buf), -1);
    EXPECT_EQ(dos_create(too_long.c_str()), -1);
    // A short relative name that resolves to a long path is refused too.
    fs::create_directories(qtest::scratch_dir() + "/" + std::string(70, 'd'));
    // The directory takes 3 + 70 = 73 characters. A backslash and the 12 of ABCDEFGH.DBF make 86,
    // over the 79 that are still accepted above.
    ASSERT_EQ(dos_chdir(("C:\\" + std::string(70, 'D')).c_str()), 0);
    EXPECT_EQ(dos_full_path("ABCDEFGH.DBF", buf, sizeof buf), -1);
}

TEST(Dos, UnmappedDriveFailsThroughTheCriticalErrorHandler) {
    // Static, because the handler is a lambda without captures and could not reach an ordinary
    // local variable.
    static int seen_device = -1;
    map_scratch();
    dos_set_critical_error_handler([](int, int device) { seen_device = device; });
    char buf[DOS_PATH_MAX];
    EXPECT_EQ(dos_getcwd(0, buf, sizeof buf), -1);
    // The handler receives the drive number: 0 for A:, then 1 for B: below.
    EXPECT_EQ(seen_device, 0);
    EXPECT_EQ(dos_create("B:\\X.DBF"), -1);
    EXPECT_EQ(seen_device, 1);
    EXPECT_EQ(dos_set_drive(2), 3);
    // Removed again so that later tests in this process do not run with this handler.
    dos_set_critical_error_handler(nullptr);
}

TEST(Dos, DrivesFromTheEnvironmentAndTheStartDirectory) {
    const std::string d = fs::canonical(qtest::scratch_dir()).string();
    fs::create_directories(d + "/usb/Work");
    fs::create_directories(d + "/srv");
    // Entries may be separated by ':' or by ';', and this list uses both.
    setenv("QUINCUNX_DRIVES", ("D=" + d + "/usb:E=" + d + "/srv;G=" + d).c_str(), 1);
    std::string cwd = fs::current_path().string();
    // The start directory must be current while dos_init runs. It and the environment variable are
    // put back before the first check, so a failing ASSERT cannot leave them changed for other
    // tests.
    fs::current_path(d + "/usb/Work");
    dos_init(true);
    fs::current_path(cwd);
    unsetenv("QUINCUNX_DRIVES");
    EXPECT_TRUE(dos_drive_mapped(2));
    EXPECT_TRUE(dos_drive_mapped(4));
    EXPECT_FALSE(dos_drive_mapped(5));
    // The working directory lies inside D:, G: and C:; the deepest root wins.
    EXPECT_EQ(dos_get_drive(), 3);
    char buf[DOS_PATH_MAX];
    ASSERT_EQ(dos_getcwd(3, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "D:\\WORK");
    // The result is the highest mapped drive number plus one, not a count of mapped drives: G: is
    // 6, which gives 7 although F: is not mapped.
    EXPECT_EQ(dos_set_drive(3), 7);
}

TEST(Dos, ListingAndWildcards) {
    const std::string d = qtest::scratch_dir();
    fs::create_directories(d + "/dir1");
    fs::create_directories(d + "/.git");
    std::ofstream(d + "/one.dbf") << "";
    std::ofstream(d + "/TWO.DBF") << "";
    std::ofstream(d + "/three.dbf.txt") << "";
    std::ofstream(d + "/.hidden.dbf") << "";
    map_scratch();
    std::vector<DosDirEntry> found;
    ASSERT_EQ(dos_list_dir("C:\\", "*.DBF", found), 0);
    std::vector<std::string> names;
    // The backslash marks directories, so one comparison checks both name and kind. Sorting makes
    // the test independent of the listing order.
    for (const auto& e : found) names.push_back(e.name + (e.is_dir ? "\\" : ""));
    std::sort(names.begin(), names.end());
    // Directories are listed whatever the mask, names with a leading dot are left out, and the
    // root has no "..".
    EXPECT_EQ(names, (std::vector<std::string>{"DIR1\\", "ONE.DBF", "TWO.DBF"}));
    // The vector still holds the root's entries; a size of 1 afterwards shows that the listing
    // replaces them.
    ASSERT_EQ(dos_list_dir("C:\\DIR1", "*.DBF", found), 0);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].name, "..");
    EXPECT_TRUE(dos_wildcard_match("*.DBF", "A.DBF"));
    EXPECT_TRUE(dos_wildcard_match("*.dbf", "A.DBF"));
    EXPECT_FALSE(dos_wildcard_match("*.DBF", "A.DBF.BAK"));
    EXPECT_TRUE(dos_wildcard_match("?.*", "A.X"));
    EXPECT_FALSE(dos_wildcard_match("?.*", "AB.X"));
    // "*.*" also matches a name without any dot, as in DOS.
    EXPECT_TRUE(dos_wildcard_match("*.*", "NOEXT"));
}

TEST(Printer, FileDestinationAppendsAndCommandGetsTheBytes) {
    const std::string d = qtest::scratch_dir();
    const std::string out = d + "/lpt1.txt";
    printer_set_file(out);
    // A usable destination reports 0x90; the missing directory and the missing program below must
    // report something else.
    EXPECT_EQ(printer_status(), 0x90);
    for (char c : std::string("ab\r\n")) printer_put(static_cast<uint8_t>(c));
    EXPECT_EQ(printer_flush(), 0);
    // A second job after a flush: the file must then hold both, with the byte 0xFD unchanged.
    printer_put(0xFD);
    EXPECT_EQ(printer_flush(), 0);
    EXPECT_EQ(slurp(out), "ab\r\n\xFD");

    printer_set_file(d + "/no/such/dir/lpt1.txt");
    EXPECT_NE(printer_status(), 0x90);

    // A command without a shell: the path with a blank and a ';' reaches
    // it as one argument and runs nothing else.
    const std::string odd = d + "/odd name;touch pwned";
    // tee copies its standard input to the named file, so that file shows exactly which bytes the
    // command received.
    printer_set_command("tee \"" + odd + "\"");
    EXPECT_EQ(printer_status(), 0x90);
    for (char c : std::string("xyz")) printer_put(static_cast<uint8_t>(c));
    EXPECT_EQ(printer_flush(), 0);
    EXPECT_EQ(slurp(odd), "xyz");
    EXPECT_FALSE(fs::exists("pwned"));

    printer_set_command("no-such-program-here");
    EXPECT_NE(printer_status(), 0x90);
    printer_set_capture();
}

TEST(Runner, SplitsArgumentsAndReportsStatus) {
    EXPECT_EQ(split_command_line("  less  -R \"a b\" c"),
              (std::vector<std::string>{"less", "-R", "a b", "c"}));
    EXPECT_EQ(run_program({"sh", "-c", "exit 3"}, ""), 3);
    EXPECT_EQ(run_program({"/no/such/program"}, ""), -1);
    std::string input = "hello", output;
    EXPECT_EQ(run_program({"cat"}, "", &input, &output), 0);
    EXPECT_EQ(output, "hello");
    std::string where;
    // The second argument is the directory the program starts in. pwd does not read the input it
    // is given, and that must not make the run fail.
    EXPECT_EQ(run_program({"pwd"}, "/tmp", &input, &where), 0);
    EXPECT_EQ(where, "/tmp\n");
}

TEST(Memory, BudgetCountsBlocksAndReservations) {
    mem_set_budget(100);
    EXPECT_EQ(mem_free_bytes(), 100u);
    void* a = mem_alloc(60);
    ASSERT_NE(a, nullptr);
    // 60 + 41 = 101 exceeds the budget of 100. The refused request must not be charged, or the 40
    // reserved next would no longer fit.
    EXPECT_EQ(mem_alloc(41), nullptr);
    EXPECT_TRUE(mem_reserve(40));
    EXPECT_EQ(mem_free_bytes(), 0u);
    mem_unreserve(40);
    // The caller passes the size back, and it has to match the 60 allocated for the budget to
    // return to 100.
    mem_release(a, 60);
    EXPECT_EQ(mem_free_bytes(), 100u);
    // The budget is shared by the whole process, so the default is restored for later tests.
    mem_set_budget(MEMORY_BUDGET_DEFAULT);
}

}  // namespace

TEST(Dos, SplitPathAndTheDirectoryToChangeTo) {
    struct Case {
        const char* path;
        const char* drive;
        // Keeps its closing backslash, so drive, directory, name and extension joined together
        // give the path again.
        const char* directory;
        const char* name;
        // Starts at the last dot after the last backslash: A.B.DBF gives .DBF, while D:A\B.C\X has
        // none because its dot belongs to a directory.
        const char* extension;
        bool wildcards;
        const char* dir_keep_root;  // dos_directory_of(parts, true)
        // Differs from the column before only for a root, "C:" against "C:\"; deeper directories
        // lose the closing backslash in both.
        const char* dir_no_root;    // dos_directory_of(parts, false)
    } cases[] = {
        {"C:\\DATA\\NEW.DBF", "C:", "\\DATA\\", "NEW", ".DBF", false, "C:\\DATA", "C:\\DATA"},
        {"C:\\NEW.DBF", "C:", "\\", "NEW", ".DBF", false, "C:\\", "C:"},
        {"DATA.DBF", "", "", "DATA", ".DBF", false, "", ""},
        {".DBF", "", "", "", ".DBF", false, "", ""},
        {"D:A\\B.C\\X", "D:", "A\\B.C\\", "X", "", false, "D:A\\B.C", "D:A\\B.C"},
        {"C:\\*.DBF", "C:", "\\", "*", ".DBF", true, "C:\\", "C:"},
        {"C:\\DIR\\A?B.DBF", "C:", "\\DIR\\", "A?B", ".DBF", true, "C:\\DIR", "C:\\DIR"},
        {"A.B.DBF", "", "", "A.B", ".DBF", false, "", ""},
    };
    for (const Case& c : cases) {
        // Adds the path to each failure message, since all rows share the same checks.
        SCOPED_TRACE(c.path);
        const DosPathParts p = dos_split_path(c.path);
        EXPECT_EQ(p.drive, c.drive);
        EXPECT_EQ(p.directory, c.directory);
        EXPECT_EQ(p.name, c.name);
        EXPECT_EQ(p.extension, c.extension);
        EXPECT_EQ(p.wildcards, c.wildcards);
        EXPECT_EQ(dos_directory_of(p, true), c.dir_keep_root);
        EXPECT_EQ(dos_directory_of(p, false), c.dir_no_root);
    }
}
