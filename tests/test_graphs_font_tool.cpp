// The build-time font tool on small made-up fonts: PSF1 (gzip) and PSF2
// (plain) with their Unicode tables, the code page 865 mapping, the '?' for
// characters the font lacks, and the clear failures. The glyph rows here are
// arbitrary numbers that tell the glyphs apart, not a font.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <zlib.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "harness.h"
#include "tmux_session.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;
using Glyph = std::array<uint8_t, 8>;

void write_plain(const std::string& path, const Bytes& b) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

void write_gzip(const std::string& path, const Bytes& b) {
    gzFile f = gzopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(gzwrite(f, b.data(), static_cast<unsigned>(b.size())), static_cast<int>(b.size()));
    gzclose(f);
}

// Run the tool; its exit status, with what it wrote to standard error.
int run_tool(const std::string& font, const std::string& out, std::string& messages) {
    const std::string cmd = std::string("'") + QUINCUNX_FONT_TOOL + "' '" + font + "' '" + out + "' 2>&1";
    int status = -1;
    messages = qtest::run_capture(cmd, &status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The 256 glyphs of a generated table, in byte order.
std::vector<Glyph> read_table(const std::string& path) {
    std::vector<Glyph> out;
    std::ifstream f(path);
    std::string line;
    while (std::getline(f, line)) {
        unsigned v[8], byte;
        if (std::sscanf(line.c_str(), " {0x%x, 0x%x, 0x%x, 0x%x, 0x%x, 0x%x, 0x%x, 0x%x}, // 0x%x", &v[0],
                        &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &byte) != 9)
            continue;
        EXPECT_EQ(byte, out.size());
        Glyph g;
        for (int k = 0; k < 8; ++k) g[k] = static_cast<uint8_t>(v[k]);
        out.push_back(g);
    }
    return out;
}

// Glyph g of the made-up fonts: row 0 is g * 7 + 1 (odd steps, so 256
// glyphs get 256 different first rows).
Glyph made_up_glyph(int g) {
    Glyph out;
    for (int r = 0; r < 8; ++r) out[r] = static_cast<uint8_t>(g * 7 + r * 13 + 1);
    return out;
}

void put16(Bytes& b, unsigned v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(Bytes& b, uint32_t v) {
    for (int k = 0; k < 4; ++k) b.push_back(static_cast<uint8_t>(v >> (8 * k)));
}

Bytes psf2(uint32_t count, uint32_t height, const std::vector<Bytes>& table, bool with_table = true) {
    Bytes b = {0x72, 0xB5, 0x4A, 0x86};
    put32(b, 0);                   // version
    put32(b, 32);                  // header size
    put32(b, with_table ? 1 : 0);  // flags: Unicode table
    put32(b, count);
    put32(b, height);  // bytes per glyph (8 dots wide)
    put32(b, height);
    put32(b, 8);
    for (uint32_t g = 0; g < count; ++g)
        for (uint32_t r = 0; r < height; ++r) b.push_back(made_up_glyph(static_cast<int>(g))[r % 8]);
    for (const Bytes& entry : table) b.insert(b.end(), entry.begin(), entry.end());
    return b;
}

}  // namespace

// PSF1, gzip-compressed: 256 glyphs, ASCII at its own places, Å on glyph 200,
// and on glyph 65 a combining sequence "Z" + ring that must not claim 'Z'.
TEST(GraphFontTool, Psf1GzipMappedToCodePage865) {
    Bytes b = {0x36, 0x04, 0x02, 8};
    for (int g = 0; g < 256; ++g)
        for (uint8_t row : made_up_glyph(g)) b.push_back(row);
    for (int g = 0; g < 256; ++g) {
        if (g >= 0x20 && g < 0x7F) put16(b, static_cast<unsigned>(g));
        if (g == 200) put16(b, 0x00C5);
        if (g == 65) {
            put16(b, 0xFFFE);
            put16(b, 'Z');
            put16(b, 0x030A);
        }
        put16(b, 0xFFFF);
    }
    const std::string dir = qtest::scratch_dir();
    write_gzip(dir + "/font.psf.gz", b);
    std::string messages;
    ASSERT_EQ(run_tool(dir + "/font.psf.gz", dir + "/table.cpp", messages), 0) << messages;
    const std::vector<Glyph> table = read_table(dir + "/table.cpp");
    ASSERT_EQ(table.size(), 256u);
    for (int byte = 0; byte < 256; ++byte) {
        int glyph = '?';  // the font's '?' stands in for what it lacks
        if (byte >= 0x20 && byte < 0x7F) glyph = byte;
        if (byte == 0x00) glyph = ' ';  // byte 0 shows as a blank
        if (byte == 0x8F) glyph = 200;  // Å
        EXPECT_EQ(table[static_cast<size_t>(byte)], made_up_glyph(glyph)) << "byte " << byte;
    }
}

// PSF2, not compressed, UTF-8 table: Ø (two bytes) and the light shade (three
// bytes); the first glyph listed for a character wins; a sequence is skipped.
TEST(GraphFontTool, Psf2PlainWithUtf8Table) {
    const std::vector<Bytes> table = {
        {'?', 0xFF},      {'A', 0xFE, 'B', 0xCC, 0x8A, 0xFF}, {0xC3, 0x98, 0xFF}, {0xE2, 0x96, 0x91, 0xFF},
        {'A', 'B', 0xFF}, {0xEF, 0xBF, 0xBD, 0xFF},  // U+FFFD: the font's '?' is preferred to it
    };
    const std::string dir = qtest::scratch_dir();
    write_plain(dir + "/font.psf", psf2(6, 8, table));
    std::string messages;
    ASSERT_EQ(run_tool(dir + "/font.psf", dir + "/table.cpp", messages), 0) << messages;
    const std::vector<Glyph> got = read_table(dir + "/table.cpp");
    ASSERT_EQ(got.size(), 256u);
    struct Case {
        int byte, glyph;
    } cases[] = {{'A', 1}, {'B', 4}, {0x9D, 2}, {0xB0, 3}, {'C', 0}, {' ', 0}, {0x00, 0}, {0xFF, 0}};
    for (const Case& c : cases) EXPECT_EQ(got[static_cast<size_t>(c.byte)], made_up_glyph(c.glyph)) << c.byte;

    // Without '?' the replacement character U+FFFD stands in.
    write_plain(dir + "/fffd.psf", psf2(2, 8, {{'A', 0xFF}, {0xEF, 0xBF, 0xBD, 0xFF}}));
    ASSERT_EQ(run_tool(dir + "/fffd.psf", dir + "/fffd.cpp", messages), 0) << messages;
    const std::vector<Glyph> fffd = read_table(dir + "/fffd.cpp");
    ASSERT_EQ(fffd.size(), 256u);
    EXPECT_EQ(fffd['A'], made_up_glyph(0));
    EXPECT_EQ(fffd['B'], made_up_glyph(1));
}

TEST(GraphFontTool, FontsItCannotUseFailClearly) {
    const std::string dir = qtest::scratch_dir();
    write_plain(dir + "/text.psf", {'h', 'e', 'l', 'l', 'o'});
    write_plain(dir + "/tall.psf", psf2(1, 16, {{'A', 0xFF}}));
    write_plain(dir + "/notable.psf", psf2(1, 8, {}, false));
    Bytes cut = {0x36, 0x04, 0x02, 8};
    cut.resize(4 + 256 * 8 + 6, 0);  // the Unicode table stops after three entries
    write_plain(dir + "/cut.psf", cut);
    Bytes psf1_tall = {0x36, 0x04, 0x02, 16};
    psf1_tall.resize(4 + 256 * 16, 0);
    for (int g = 0; g < 256; ++g) put16(psf1_tall, 0xFFFF);
    write_plain(dir + "/psf1tall.psf", psf1_tall);
    struct Case {
        const char* file;
        const char* message;
    } cases[] = {
        {"missing.psf.gz", "cannot be opened"},
        {"text.psf", "is not a PSF console font"},
        {"tall.psf", "has glyphs of 8 x 16 dots, not 8 x 8"},
        {"psf1tall.psf", "has glyphs of 8 x 16 dots, not 8 x 8"},
        {"notable.psf", "has no Unicode table"},
        {"cut.psf", "is cut short in its Unicode table"},
    };
    for (const Case& c : cases) {
        std::string messages;
        const std::string out = dir + "/out.cpp";
        EXPECT_EQ(run_tool(dir + "/" + c.file, out, messages), 1) << c.file;
        EXPECT_NE(messages.find(std::string(c.file) + " " + c.message), std::string::npos)
            << c.file << ": " << messages;
        EXPECT_FALSE(fs::exists(out)) << c.file;
    }
}
