// What the table file held when Load read it or Save wrote it last, so that
// a save over it can tell whether another program has changed it since.
// Private to the reader and the writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct DbfFingerprint {
    std::string host;  // the file as a host path; empty when none is remembered
    uint64_t size = 0;
    uint64_t checksum = 0;
};

extern DbfFingerprint dbf_last_file;

// 64-bit FNV-1a over the bytes, going on from hash.
constexpr uint64_t DBF_CHECKSUM_START = 14695981039346656037ull;
uint64_t dbf_checksum(const char* p, size_t n, uint64_t hash);
// Size and checksum of everything behind fd from offset 0 (host left as it
// is); false when it cannot be read.
bool dbf_fingerprint_fd(int fd, DbfFingerprint& out);
