// The far-heap budget: every block the table and the analyses take is
// charged here, so the free bytes shown and checked are those of the budget.
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

static size_t budget = MEMORY_BUDGET_DEFAULT;
static size_t in_use = 0;
static bool budget_read_env = false;

static void budget_from_env() {
    if (budget_read_env) return;
    budget_read_env = true;
    if (const char* v = std::getenv("QUINCUNX_MEMORY")) {
        char* end = nullptr;
        unsigned long long n = std::strtoull(v, &end, 10);
        if (end != v && *end == 0 && n > 0) budget = static_cast<size_t>(n);
    }
}

void mem_set_budget(size_t bytes) {
    budget_read_env = true;
    budget = bytes;
}

size_t mem_budget() {
    budget_from_env();
    return budget;
}

size_t mem_free_bytes() {
    budget_from_env();
    return in_use >= budget ? 0 : budget - in_use;
}

bool mem_reserve(size_t bytes) {
    if (bytes > mem_free_bytes()) return false;
    in_use += bytes;
    return true;
}

void mem_unreserve(size_t bytes) { in_use = bytes > in_use ? 0 : in_use - bytes; }

void* mem_alloc(size_t bytes) {
    if (!mem_reserve(bytes)) return nullptr;
    void* p = std::calloc(1, bytes ? bytes : 1);
    if (!p) mem_unreserve(bytes);
    return p;
}

void mem_release(void* p, size_t bytes) {
    if (!p) return;
    std::free(p);
    mem_unreserve(bytes);
}
