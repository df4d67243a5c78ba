// Building dBASE III files byte by byte for the reader's tests, and reading
// files back.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace dbf_fixture {

struct Field {
    std::string name;
    char type;
    int width;
    int decimals = 0;
};

inline void put16(std::string& s, size_t at, unsigned v) {
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>(v >> 8 & 0xFF);
}
inline void put32(std::string& s, size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) s[at + k] = static_cast<char>(v >> 8 * k & 0xFF);
}

// One record: the deletion flag and each value blank-padded (or cut) to its
// field's width. A value's bytes are taken as they are.
inline std::string record(const std::vector<Field>& fields, const std::vector<std::string>& values,
                          char flag = ' ') {
    std::string r(1, flag);
    for (size_t i = 0; i < fields.size(); ++i) {
        std::string v = i < values.size() ? values[i] : "";
        v.resize(static_cast<size_t>(fields[i].width), ' ');
        r += v;
    }
    return r;
}

// A whole file: 32-byte header (record count, header and record length as
// dBASE III has them), descriptors, 0x0D, the records, 0x1A.
inline std::string build(const std::vector<Field>& fields, const std::vector<std::string>& records) {
    std::string h(32, '\0');
    h[0] = 3;
    h[1] = 96;
    h[2] = 1;
    h[3] = 31;
    unsigned record_length = 1;
    for (const Field& f : fields) record_length += static_cast<unsigned>(f.width);
    put32(h, 4, static_cast<uint32_t>(records.size()));
    put16(h, 8, static_cast<unsigned>(32 * fields.size() + 33));
    put16(h, 10, record_length);
    for (const Field& f : fields) {
        std::string d(32, '\0');
        for (size_t k = 0; k < f.name.size() && k < 11; ++k) d[k] = f.name[k];
        d[11] = f.type;
        d[16] = static_cast<char>(f.width);
        d[17] = static_cast<char>(f.decimals);
        h += d;
    }
    h += '\x0D';
    for (const std::string& r : records) h += r;
    h += '\x1A';
    return h;
}

inline void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace dbf_fixture
