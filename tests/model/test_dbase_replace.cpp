// The writer replacing an existing file, called directly (no one to ask, so
// every question is answered No): where the ".BAK" goes, a file another
// program changed since it was loaded or saved, a ".BAK" that cannot be made.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "dbf_fixture.h"
#include "model/model.h"
#include "model_state.h"

using dbf_fixture::Field;

namespace {

std::string host(const std::string& name) { return qtest::scratch_dir() + "/" + name; }

std::vector<std::string> files_in(const std::string& dir_name = "") {
    std::vector<std::string> names;
    DIR* d = opendir(host(dir_name).c_str());
    if (!d) return names;
    while (dirent* e = readdir(d))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
    closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

// Each case of a table starts in an empty directory.
void empty_scratch() {
    for (const auto& entry : std::filesystem::directory_iterator(qtest::scratch_dir()))
        std::filesystem::remove_all(entry.path());
}

bool is_directory(const std::string& name) {
    struct stat st;
    return stat(host(name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A table file of one character field holding the texts.
std::string table_bytes(const std::vector<std::string>& texts) {
    std::vector<Field> f = {{"CODE", 'C', 6}};
    std::vector<std::string> rec;
    for (const std::string& t : texts) rec.push_back(dbf_fixture::record(f, {t}));
    return dbf_fixture::build(f, rec);
}

// Load C:\T.DBF made of the texts, then give the table a change to save.
void load_and_edit(const std::vector<std::string>& texts) {
    dbf_fixture::write_file(host("T.DBF"), table_bytes(texts));
    table_reset();
    ASSERT_STREQ(dbf_message(dbf_load("C:\\T.DBF")), "File is loaded");
    cell_set_text(cell_new(3, 1), "MINE");
    table_modified = 1;
    table_extent();
}

// What another program does to the file: other bytes of the same size,
// with the file's time set back to what it was, so that only the bytes tell.
void change_keeping_size_and_time(const std::string& name, const std::string& bytes) {
    struct stat before;
    ASSERT_EQ(stat(host(name).c_str(), &before), 0);
    ASSERT_EQ(bytes.size(), static_cast<size_t>(before.st_size));
    dbf_fixture::write_file(host(name), bytes);
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, host(name).c_str(), times, 0), 0);
}

}  // namespace

TEST(DbfReplace, TheBackupIsNamedFromTheFileNotFromADotInItsDirectory) {
    // The file name has no extension of its own; the directory has a dot.
    struct Case {
        const char* dos_path;
        const char* file;
    } cases[] = {
        {"C:\\MY.DIR\\DATA", "DATA"},
        {"C:/MY.DIR/DATA", "DATA"},
        {"C:\\MY.DIR\\DATA.DBF", "DATA.DBF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dos_path);
        qtest::run_model([&c] {
            empty_scratch();
            ASSERT_EQ(mkdir(host("MY.DIR").c_str(), 0777), 0);
            dbf_fixture::write_file(host(std::string("MY.DIR/") + c.file), "previous version");
            cell_set_number(cell_new(1, 1), 4.0f);
            table_extent();
            ASSERT_STREQ(dbf_message(dbf_save(c.dos_path)), "FILE IS SAVED");
            EXPECT_EQ(dbf_fixture::read_file(host("MY.DIR/DATA.BAK")), "previous version");
            EXPECT_EQ(files_in(), std::vector<std::string>{"MY.DIR"});  // no C:\MY.BAK
        });
    }
}

TEST(DbfReplace, AFileChangedSinceItWasLoadedIsNotReplacedWithoutAYes) {
    qtest::run_model([] {
        load_and_edit({"ONE", "TWO"});
        const std::string outside = table_bytes({"ONE", "TWX"});
        change_keeping_size_and_time("T.DBF", outside);
        EXPECT_STREQ(dbf_message(dbf_save("C:\\T.DBF")), "FILE IS NOT SAVED");
        EXPECT_EQ(dbf_fixture::read_file(host("T.DBF")), outside);
        EXPECT_EQ(files_in(), std::vector<std::string>{"T.DBF"});  // no .BAK, no temporary file
        EXPECT_EQ(table_modified, 1);
        EXPECT_STREQ(cell_text(table_cell(3, 1)), "MINE");
    });
}

TEST(DbfReplace, AFileChangedSinceTheLastSaveIsNotReplacedWithoutAYes) {
    qtest::run_model([] {
        cell_set_text(cell_new(0, 0), "FIRST");
        cell_set_text(cell_new(1, 0), "SECOND");
        table_extent();
        ASSERT_STREQ(dbf_message(dbf_save("C:\\S.DBF")), "FILE IS SAVED");
        // The same save again: the file is as it was written, no question.
        ASSERT_STREQ(dbf_message(dbf_save("C:\\S.DBF")), "FILE IS SAVED");
        std::string written = dbf_fixture::read_file(host("S.DBF"));
        ASSERT_FALSE(written.empty());
        written[written.size() - 3] = 'X';
        change_keeping_size_and_time("S.DBF", written);
        EXPECT_STREQ(dbf_message(dbf_save("C:\\S.DBF")), "FILE IS NOT SAVED");
        EXPECT_EQ(dbf_fixture::read_file(host("S.DBF")), written);
    });
}

TEST(DbfReplace, WhatAsksNoQuestion) {
    // Each of these saves would be refused if it asked (no one answers Yes).
    struct Case {
        const char* what;
        void (*after_load)();
        const char* target;
        std::vector<std::string> files;  // what the directory holds afterwards
    } cases[] = {
        {"the same bytes written again, with a new time",
         [] {
             const std::string same = dbf_fixture::read_file(host("T.DBF"));
             dbf_fixture::write_file(host("T.DBF"), same);
             const timespec times[2] = {{0, UTIME_NOW}, {1000000000, 0}};
             utimensat(AT_FDCWD, host("T.DBF").c_str(), times, 0);
         },
         "C:\\T.DBF",
         {"T.BAK", "T.DBF"}},
        {"the file removed meanwhile", [] { std::remove(host("T.DBF").c_str()); }, "C:\\T.DBF", {"T.DBF"}},
        {"another file, not loaded or saved",
         [] { dbf_fixture::write_file(host("O.DBF"), "other"); },
         "C:\\O.DBF",
         {"O.BAK", "O.DBF", "T.DBF"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qtest::run_model([&c] {
            empty_scratch();
            ASSERT_NO_FATAL_FAILURE(load_and_edit({"ONE"}));
            c.after_load();
            EXPECT_STREQ(dbf_message(dbf_save(c.target)), "FILE IS SAVED");
            EXPECT_EQ(table_modified, 0);
            EXPECT_EQ(files_in(), c.files);
        });
    }
}

TEST(DbfReplace, AFileThatCannotBecomeTheBackupIsNotReplacedWithoutAYes) {
    qtest::run_model([] {
        // A directory holds the .BAK name.
        ASSERT_EQ(mkdir(host("DATA.BAK").c_str(), 0777), 0);
        dbf_fixture::write_file(host("DATA.BAK/INSIDE"), "kept");
        dbf_fixture::write_file(host("DATA.DBF"), "previous version");
        cell_set_number(cell_new(1, 1), 4.0f);
        table_extent();
        table_modified = 1;
        EXPECT_STREQ(dbf_message(dbf_save("C:\\DATA.DBF")), "FILE IS NOT SAVED");
        EXPECT_EQ(dbf_fixture::read_file(host("DATA.DBF")), "previous version");
        EXPECT_TRUE(is_directory("DATA.BAK"));
        EXPECT_EQ(files_in("DATA.BAK"), std::vector<std::string>{"INSIDE"});
        EXPECT_EQ(files_in(), (std::vector<std::string>{"DATA.BAK", "DATA.DBF"}));
        EXPECT_EQ(table_modified, 1);

        // A new file has no previous version to keep: no question.
        EXPECT_STREQ(dbf_message(dbf_save("C:\\DATA.X")), "FILE IS SAVED");
    });
}
