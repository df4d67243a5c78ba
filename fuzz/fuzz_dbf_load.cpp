// libFuzzer target for the table-file reader: each input is read as a table
// file through an in-memory descriptor; the table it leaves must be sound.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "dbf_check.h"
#include "model/model.h"
#include "platform/platform.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    dos_init(false);
    mem_set_budget(MEMORY_BUDGET_DEFAULT);
    if (!table_alloc()) std::abort();
    table_names_init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int fd = memfd_create("dbf", MFD_CLOEXEC);
    if (fd < 0) std::abort();
    size_t done = 0;
    while (done < size) {
        ssize_t w = write(fd, data + done, size - done);
        if (w <= 0) std::abort();
        done += static_cast<size_t>(w);
    }
    table_reset();
    dbf_load_fd(fd);
    close(fd);
    std::string problem = dbf_table_problem();
    if (!problem.empty()) {
        std::fprintf(stderr, "unsound table: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
