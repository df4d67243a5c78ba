// A PNG's bytes decoded with libpng for the tests: its header's size, depth
// and colour type, its palette, and one palette index per pixel.
#pragma once

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace qtest {

struct DecodedPng {
    bool ok = false;
    png_uint_32 width = 0, height = 0;
    int bit_depth = 0, colour_type = 0;  // as stored
    std::vector<png_color> palette;
    std::vector<uint8_t> index;  // one palette index per pixel
};

namespace png_detail {
struct Reader {
    const std::string* bytes;
    size_t at;
};
inline void read_bytes(png_structp png, png_bytep out, size_t n) {
    Reader* r = static_cast<Reader*>(png_get_io_ptr(png));
    if (r->at + n > r->bytes->size()) png_error(png, "past the end");
    std::memcpy(out, r->bytes->data() + r->at, n);
    r->at += n;
}
}  // namespace png_detail

inline DecodedPng decode_png(const std::string& bytes) {
    DecodedPng d;
    if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) != 0) return d;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_detail::Reader reader{&bytes, 0};
    // Made before the setjmp, so that an error's jump skips no constructor.
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return DecodedPng{};
    }
    png_set_read_fn(png, &reader, png_detail::read_bytes);
    png_read_info(png, info);
    d.width = png_get_image_width(png, info);
    d.height = png_get_image_height(png, info);
    d.bit_depth = png_get_bit_depth(png, info);
    d.colour_type = png_get_color_type(png, info);
    png_colorp pal = nullptr;
    int entries = 0;
    if (png_get_PLTE(png, info, &pal, &entries)) d.palette.assign(pal, pal + entries);
    // Unpacked to one byte per pixel, the palette indexes kept.
    png_set_packing(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != d.width) png_error(png, "not one byte per pixel");
    d.index.assign(static_cast<size_t>(d.width) * d.height, 0);
    rows.resize(d.height);
    for (png_uint_32 y = 0; y < d.height; ++y) rows[y] = d.index.data() + static_cast<size_t>(y) * d.width;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    d.ok = true;
    return d;
}

}  // namespace qtest
