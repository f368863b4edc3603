#pragma once

// What the fuzz targets share: a failed property ends the run like a crash, so the fuzzer
// keeps the input that showed it.

#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz {

[[noreturn]] inline void Fail(const std::string& what) {
    std::fprintf(stderr, "fuzz: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

inline void Check(bool holds, const std::string& what) {
    if (!holds)
        Fail(what);
}

}  // namespace fuzz
