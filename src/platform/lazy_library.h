// Shared objects that only a graph needs, loaded the first time they are
// used rather than by the dynamic loader at start-up: each is opened by its
// SONAME and its functions are looked up one by one. A library that is
// missing, or lacks a function, leaves its user to fall back.
#pragma once

#include <dlfcn.h>

// The library, or null when it cannot be loaded.
inline void* lazy_library_open(const char* soname) { return dlopen(soname, RTLD_NOW | RTLD_LOCAL); }

// Point fn at the function of that name in lib (or in a library lib needs);
// false when there is none.
template <typename F> bool lazy_symbol(void* lib, const char* name, F& fn) {
    fn = reinterpret_cast<F>(dlsym(lib, name));
    return fn != nullptr;
}
