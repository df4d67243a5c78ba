// Rows of a reference file under tests/fixtures/: a kind, then numbers, and
// where the row has " = " the reference values after it; NA reads as NaN,
// lines starting with # are comments.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "stats/stats.h"

struct Ref {
    std::string kind;
    std::vector<double> v;    // the numbers (before " = " where the row has one)
    std::vector<double> out;  // the numbers after " = "
};

inline std::vector<Ref> read_reference_rows(const std::string& file) {
    std::vector<Ref> refs;
    std::ifstream in(std::string(QUINCUNX_FIXTURES) + "/" + file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        Ref r;
        s >> r.kind;
        std::string token;
        bool after = false;
        while (s >> token) {
            if (token == "=") {
                after = true;
                continue;
            }
            const double x = token == "NA" ? NAN : std::strtod(token.c_str(), nullptr);
            (after ? r.out : r.v).push_back(x);
        }
        refs.push_back(r);
    }
    return refs;
}

// count of the numbers from `from` as floats; each must be exact in single
// precision, as the data of the rank tests' rows are.
inline std::vector<float> floats(const std::vector<double>& v, size_t from, size_t count) {
    std::vector<float> f;
    for (size_t i = from; i < from + count; i++) {
        const float x = static_cast<float>(v[i]);
        EXPECT_EQ(static_cast<double>(x), v[i]) << "data not exact in single precision";
        f.push_back(x);
    }
    return f;
}

// A fixture holding the rows of one reference file, picked by kind.
template <const char* File> struct ReferenceRows : ::testing::Test {
    void SetUp() override {
        log_fact_init();
        refs = read_reference_rows(File);
        ASSERT_FALSE(refs.empty()) << "fixture missing";
    }
    std::vector<const Ref*> of(const char* kind) const {
        std::vector<const Ref*> r;
        for (const Ref& x : refs)
            if (x.kind == kind) r.push_back(&x);
        return r;
    }
    std::vector<Ref> refs;
};
