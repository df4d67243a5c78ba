// Build-time tool: turns a Linux console font (PSF1 or PSF2, gzip-compressed
// or not) of 8 x 8 glyphs into the C++ table graph_font[256][8], in which each
// code page 865 byte has the glyph the font's Unicode table gives for that
// byte's character. Bytes whose character the font lacks get the font's '?'
// (or, lacking that, U+FFFD, or else a hollow box).
//
//   quincunx_font_tool FONT OUTPUT.cpp
//
// Exits with 0, or 1 and a message on standard error.
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace {

struct Font {
    int glyph_count = 0;
    int height = 0;
    int width = 0;
    std::vector<uint8_t> glyphs;       // glyph_count x height rows of one byte
    std::map<char32_t, int> glyph_of;  // first glyph listed for a code point
};

std::string error_text;

bool fail(const std::string& why) {
    error_text = why;
    return false;
}

bool read_all(const char* path, std::vector<uint8_t>& out) {
    gzFile f = gzopen(path, "rb");  // reads plain files as they are
    if (!f) return fail("cannot be opened");
    uint8_t buf[8192];
    int n;
    while ((n = gzread(f, buf, sizeof buf)) > 0) out.insert(out.end(), buf, buf + n);
    const bool ok = n == 0;
    gzclose(f);
    return ok ? true : fail("cannot be read (damaged gzip data?)");
}

uint32_t le32(const std::vector<uint8_t>& d, size_t at) {
    return static_cast<uint32_t>(d[at]) | static_cast<uint32_t>(d[at + 1]) << 8 |
        static_cast<uint32_t>(d[at + 2]) << 16 | static_cast<uint32_t>(d[at + 3]) << 24;
}

void add_code_point(Font& font, char32_t cp, int glyph) { font.glyph_of.emplace(cp, glyph); }

// PSF1: 2-byte magic, mode, bytes per glyph (= height, 8 dots wide); 256 or
// 512 glyphs; the Unicode table lists per glyph 16-bit code points, 0xFFFE
// before combining sequences (skipped) and 0xFFFF at the end of the glyph.
bool parse_psf1(const std::vector<uint8_t>& d, Font& font) {
    const uint8_t mode = d[2];
    font.height = d[3];
    font.width = 8;
    font.glyph_count = (mode & 0x01) ? 512 : 256;
    const size_t glyph_bytes = static_cast<size_t>(font.glyph_count) * font.height;
    if (d.size() < 4 + glyph_bytes) return fail("is cut short in its glyphs");
    font.glyphs.assign(d.begin() + 4, d.begin() + 4 + static_cast<std::ptrdiff_t>(glyph_bytes));
    if (!(mode & 0x06)) return fail("has no Unicode table");
    size_t at = 4 + glyph_bytes;
    for (int g = 0; g < font.glyph_count; ++g) {
        bool in_sequence = false;
        for (;;) {
            if (at + 2 > d.size()) return fail("is cut short in its Unicode table");
            const unsigned v = d[at] | d[at + 1] << 8;
            at += 2;
            if (v == 0xFFFF) break;
            if (v == 0xFFFE) {
                in_sequence = true;
                continue;
            }
            if (!in_sequence) add_code_point(font, v, g);
        }
    }
    return true;
}

// PSF2: 32-byte header (magic, version, header size, flags, glyph count,
// bytes per glyph, height, width); rows padded to whole bytes; the Unicode
// table lists per glyph UTF-8 characters, 0xFE before combining sequences
// (skipped) and 0xFF at the end of the glyph.
bool parse_psf2(const std::vector<uint8_t>& d, Font& font) {
    if (d.size() < 32) return fail("is cut short in its header");
    const uint32_t header = le32(d, 8), flags = le32(d, 12), count = le32(d, 16);
    const uint32_t charsize = le32(d, 20), height = le32(d, 24), width = le32(d, 28);
    if (width != 8 || height != 8 || charsize != 8)
        return fail("has glyphs of " + std::to_string(width) + " x " + std::to_string(height) +
                    " dots, not 8 x 8");
    if (count == 0 || count > 65536) return fail("has an impossible glyph count");
    font.width = 8;
    font.height = 8;
    font.glyph_count = static_cast<int>(count);
    const size_t glyph_bytes = static_cast<size_t>(count) * charsize;
    if (header < 32 || d.size() < header + glyph_bytes) return fail("is cut short in its glyphs");
    font.glyphs.assign(d.begin() + header, d.begin() + static_cast<std::ptrdiff_t>(header + glyph_bytes));
    if (!(flags & 0x01)) return fail("has no Unicode table");
    size_t at = header + glyph_bytes;
    for (int g = 0; g < font.glyph_count; ++g) {
        bool in_sequence = false;
        for (;;) {
            if (at >= d.size()) return fail("is cut short in its Unicode table");
            const uint8_t b = d[at];
            if (b == 0xFF) {
                ++at;
                break;
            }
            if (b == 0xFE) {
                ++at;
                in_sequence = true;
                continue;
            }
            char32_t cp = 0;
            const int len = utf8_decode(reinterpret_cast<const char*>(d.data() + at), d.size() - at, cp);
            if (len <= 0) return fail("has invalid UTF-8 in its Unicode table");
            at += static_cast<size_t>(len);
            if (!in_sequence) add_code_point(font, cp, g);
        }
    }
    return true;
}

bool parse_font(const std::vector<uint8_t>& d, Font& font) {
    if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
        if (!parse_psf1(d, font)) return false;
        if (font.height != 8)
            return fail("has glyphs of 8 x " + std::to_string(font.height) + " dots, not 8 x 8");
        return true;
    }
    if (d.size() >= 4 && d[0] == 0x72 && d[1] == 0xB5 && d[2] == 0x4A && d[3] == 0x86)
        return parse_psf2(d, font);
    return fail("is not a PSF console font");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FONT OUTPUT.cpp\n", argv[0]);
        return 1;
    }
    const char* font_path = argv[1];
    const char* out_path = argv[2];
    std::vector<uint8_t> data;
    Font font;
    if (!read_all(font_path, data) || !parse_font(data, font)) {
        std::fprintf(stderr, "%s: the font %s %s\n", argv[0], font_path, error_text.c_str());
        return 1;
    }

    static const uint8_t hollow_box[8] = {0x00, 0x7E, 0x42, 0x42, 0x42, 0x42, 0x7E, 0x00};
    const uint8_t* replacement = hollow_box;
    for (char32_t cp : {U'?', U'\uFFFD'}) {
        auto it = font.glyph_of.find(cp);
        if (it != font.glyph_of.end()) {
            replacement = &font.glyphs[static_cast<size_t>(it->second) * 8];
            break;
        }
    }

    std::string text;
    text += "// Generated at build time by the font tool (tools/font_table.cpp) from\n// ";
    text += font_path;
    text += ": the 8 x 8 glyph of each code page 865 byte. Do not edit.\n";
    text += "#include \"graphs/graphs.h\"\n\nconst uint8_t graph_font[256][8] = {\n";
    for (int b = 0; b < 256; ++b) {
        const char32_t cp = cp865_to_unicode(static_cast<uint8_t>(b));
        auto it = font.glyph_of.find(cp);
        const bool found = it != font.glyph_of.end();
        const uint8_t* glyph = found ? &font.glyphs[static_cast<size_t>(it->second) * 8] : replacement;
        char line[160];
        std::snprintf(
            line, sizeof line,
            "    {0x%02X, 0x%02X, 0x%02X, 0x%02X, 0x%02X, 0x%02X, 0x%02X, 0x%02X},  // 0x%02X U+%04X%s\n",
            glyph[0], glyph[1], glyph[2], glyph[3], glyph[4], glyph[5], glyph[6], glyph[7], b,
            static_cast<unsigned>(cp), found ? "" : " missing");
        text += line;
    }
    text += "};\n";

    FILE* out = std::fopen(out_path, "wb");
    if (!out) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], out_path);
        return 1;
    }
    const bool ok = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    if (std::fclose(out) != 0 || !ok) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], out_path);
        std::remove(out_path);
        return 1;
    }
    return 0;
}
