// Palette images as PNG bytes in memory (libpng, loaded on first use): 4 bits
// a pixel, two pixels a byte, the 16 PC colours as the palette. The PNG files
// of the graphs and the images sent to a kitty terminal are both made here.
#include <png.h>

#include <csetjmp>

#include "lazy_library.h"
#include "platform/platform.h"

namespace {

struct Libpng {
    bool tried = false, ok = false;
    decltype(&png_create_write_struct) create_write_struct;
    decltype(&png_create_info_struct) create_info_struct;
    decltype(&png_destroy_write_struct) destroy_write_struct;
    decltype(&png_get_error_ptr) get_error_ptr;
    decltype(&png_get_io_ptr) get_io_ptr;
    decltype(&png_set_write_fn) set_write_fn;
    decltype(&png_set_IHDR) set_IHDR;
    decltype(&png_set_PLTE) set_PLTE;
    decltype(&png_write_info) write_info;
    decltype(&png_write_image) write_image;
    decltype(&png_write_end) write_end;
};

Libpng lib;

bool load() {
    if (lib.tried) return lib.ok;
    lib.tried = true;
    void* so = lazy_library_open("libpng16.so.16");
    lib.ok = so && lazy_symbol(so, "png_create_write_struct", lib.create_write_struct) &&
        lazy_symbol(so, "png_create_info_struct", lib.create_info_struct) &&
        lazy_symbol(so, "png_destroy_write_struct", lib.destroy_write_struct) &&
        lazy_symbol(so, "png_get_error_ptr", lib.get_error_ptr) &&
        lazy_symbol(so, "png_get_io_ptr", lib.get_io_ptr) &&
        lazy_symbol(so, "png_set_write_fn", lib.set_write_fn) &&
        lazy_symbol(so, "png_set_IHDR", lib.set_IHDR) && lazy_symbol(so, "png_set_PLTE", lib.set_PLTE) &&
        lazy_symbol(so, "png_write_info", lib.write_info) &&
        lazy_symbol(so, "png_write_image", lib.write_image) &&
        lazy_symbol(so, "png_write_end", lib.write_end);
    return lib.ok;
}

// libpng's errors end the encoding by a jump back to encode_rows; its
// messages are not printed (the terminal is in use).
[[noreturn]] void on_error(png_structp png, png_const_charp) {
    std::longjmp(*static_cast<std::jmp_buf*>(lib.get_error_ptr(png)), 1);
}
void on_warning(png_structp, png_const_charp) {}

void on_write(png_structp png, png_bytep data, size_t length) {
    static_cast<std::string*>(lib.get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}
void on_flush(png_structp) {}

// Holds no object with a destructor, so the jump skips nothing. 0 or -1.
int encode_rows(int width, int height, png_bytep* rows, std::string* out) {
    std::jmp_buf failed;
    png_structp png = lib.create_write_struct(PNG_LIBPNG_VER_STRING, &failed, on_error, on_warning);
    if (!png) return -1;
    png_infop info = lib.create_info_struct(png);
    if (!info) {
        lib.destroy_write_struct(&png, nullptr);
        return -1;
    }
    if (setjmp(failed)) {
        lib.destroy_write_struct(&png, &info);
        return -1;
    }
    lib.set_write_fn(png, out, on_write, on_flush);
    lib.set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 4,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color palette[16];
    for (int k = 0; k < 16; ++k) {
        palette[k].red = static_cast<png_byte>(pc_palette[k] >> 16);
        palette[k].green = static_cast<png_byte>(pc_palette[k] >> 8);
        palette[k].blue = static_cast<png_byte>(pc_palette[k]);
    }
    lib.set_PLTE(png, info, palette, 16);
    lib.write_info(png, info);
    lib.write_image(png, rows);
    lib.write_end(png, info);
    lib.destroy_write_struct(&png, &info);
    return 0;
}

}  // namespace

bool png_encoder_available() { return load(); }

int png_encode(const uint8_t* pixels, int width, int height, std::string& out) {
    out.clear();
    if (!pixels || width <= 0 || height <= 0 || !load()) return -1;
    // Two pixels a byte, the left one in the high nibble.
    const size_t w = static_cast<size_t>(width);
    const size_t stride = (w + 1) / 2;
    std::vector<png_byte> packed(stride * static_cast<size_t>(height), 0);
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (size_t y = 0; y < rows.size(); ++y) {
        png_bytep row = packed.data() + y * stride;
        rows[y] = row;
        const uint8_t* in = pixels + y * w;
        for (size_t x = 0; x < w; ++x) {
            const png_byte v = in[x] & 0x0F;
            row[x / 2] |= (x % 2 == 0) ? static_cast<png_byte>(v << 4) : v;
        }
    }
    if (encode_rows(width, height, rows.data(), &out) != 0) {
        out.clear();
        return -1;
    }
    return 0;
}
