// The far-heap budget: every block the table and the analyses take is
// charged here, so the free bytes shown and checked are those of the budget.
#include <cstdlib>

#include "platform/platform.h"

static size_t budget = MEMORY_BUDGET_DEFAULT;
static size_t in_use = 0;

bool mem_parse_budget(const char* text, size_t* bytes) {
    if (!text || !*text) return false;
    unsigned long long n = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
        n = n * 10 + static_cast<unsigned>(*p - '0');
        if (n > MEMORY_BUDGET_MAX) return false;
    }
    if (n < MEMORY_BUDGET_MIN) return false;
    *bytes = static_cast<size_t>(n);
    return true;
}

void mem_set_budget(size_t bytes) { budget = bytes; }

size_t mem_budget() { return budget; }

size_t mem_free_bytes() { return in_use >= budget ? 0 : budget - in_use; }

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
