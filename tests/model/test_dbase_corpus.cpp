// Replays the fuzzer's corpus of table files through the reader: each file
// loads with one of the reader's messages and leaves a sound table.
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "dbf_check.h"
#include "dbf_fixture.h"
#include "model/model.h"
#include "model_state.h"

TEST(DbfCorpus, EveryFileLoadsSoundly) {
    std::string dir = std::string(QUINCUNX_FIXTURES) + "/dbf_corpus";
    std::vector<std::string> files;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') files.push_back(e->d_name);
        closedir(d);
    }
    std::sort(files.begin(), files.end());
    ASSERT_GE(files.size(), 20u) << "the corpus is missing from " << dir;

    const std::set<std::string> messages = {"File is loaded", "Too many rows", "Too many colums",
                                            "Out of memory !"};
    std::set<std::string> seen;
    qtest::run_model([&] {
        for (const std::string& name : files) {
            SCOPED_TRACE(name);
            dbf_fixture::write_file(qtest::scratch_dir() + "/T.DBF",
                                    dbf_fixture::read_file(dir + "/" + name));
            table_reset();
            const char* message = dbf_message(dbf_load("C:\\T.DBF"));
            EXPECT_TRUE(messages.count(message)) << message;
            seen.insert(message);
            EXPECT_EQ(dbf_table_problem(), "");
        }
    });
    // The corpus reaches the refusals as well as loads.
    EXPECT_TRUE(seen.count("File is loaded"));
    EXPECT_TRUE(seen.count("Too many rows"));
    EXPECT_TRUE(seen.count("Too many colums"));
}
