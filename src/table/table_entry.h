// Shared inside table/ only: how a typed entry is told apart as a number or
// a text.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

// True when the entry is made of digits, minus signs and points only.
inline bool entry_has_number_chars(const char* entry) {
    for (const char* p = entry; *p; ++p)
        if (!((*p >= '0' && *p <= '9') || *p == '-' || *p == '.')) return false;
    return true;
}

// True when the entry is a number: digits, minus and point only, and the
// whole entry reads as a decimal value (so "-", "." and "1.2.3" are not
// numbers: read as numbers they would become 0 or 1.2). The value goes to
// `value`.
inline bool entry_as_number(const char* entry, double* value) {
    if (!*entry || !entry_has_number_chars(entry)) return false;
    char* end = nullptr;
    double v = std::strtod(entry, &end);
    if (end == entry || *end != 0) return false;
    *value = v;
    return true;
}

// Remove every apostrophe from a text, in place.
inline void remove_apostrophes(char* text) {
    char* out = text;
    for (const char* p = text; *p; ++p)
        if (*p != '\'') *out++ = *p;
    *out = 0;
}
