// A pixel surface as a PNG file (libpng): a 640 x 480 palette image of the
// 16 PC colours, two dots per byte. The file appears under its name only once
// it is complete. Also the choice of the next free GRAPHnnn.PNG name.
#include <dirent.h>
#include <png.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "graphs/graphs.h"
#include "platform/platform.h"

namespace {

// libpng reports errors by longjmp to the setjmp below; this function holds
// no object with a destructor, so the jump skips nothing. 0 or -1.
int write_stream(FILE* f, int width, int height, png_bytep* rows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return -1;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return -1;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return -1;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 4,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color palette[16];
    for (int k = 0; k < 16; ++k) {
        palette[k].red = static_cast<png_byte>(pc_palette[k] >> 16);
        palette[k].green = static_cast<png_byte>(pc_palette[k] >> 8);
        palette[k].blue = static_cast<png_byte>(pc_palette[k]);
    }
    png_set_PLTE(png, info, palette, 16);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return 0;
}

}  // namespace

int graph_write_png(const GraphSurface& pixels, const std::string& host_path) {
    if (pixels.kind != GRAPH_PIXELS || pixels.width <= 0 || pixels.height <= 0 ||
        pixels.dots.size() != static_cast<size_t>(pixels.width) * static_cast<size_t>(pixels.height) ||
        host_path.empty())
        return -1;

    // Two dots per byte, the left one in the high nibble.
    const size_t w = static_cast<size_t>(pixels.width);
    const size_t stride = (w + 1) / 2;
    std::vector<png_byte> packed(stride * static_cast<size_t>(pixels.height), 0);
    std::vector<png_bytep> rows(static_cast<size_t>(pixels.height));
    for (size_t y = 0; y < rows.size(); ++y) {
        png_bytep row = packed.data() + y * stride;
        rows[y] = row;
        for (size_t x = 0; x < w; ++x) {
            const png_byte v = pixels.dots[y * w + x] & 0x0F;
            row[x / 2] |= (x % 2 == 0) ? static_cast<png_byte>(v << 4) : v;
        }
    }

    // The temporary file sits beside the target so that the rename stays on
    // one file system.
    std::string temp = host_path + ".XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0) return -1;
    temp.assign(name.data());
    // mkstemp makes the file private; give it the permissions a newly
    // created file gets.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    FILE* f = fdopen(fd, "wb");
    if (!f) {
        close(fd);
        unlink(temp.c_str());
        return -1;
    }
    int rc = write_stream(f, pixels.width, pixels.height, rows.data());
    if (fflush(f) != 0 || ferror(f)) rc = -1;
    if (fclose(f) != 0) rc = -1;
    if (rc == 0 && std::rename(temp.c_str(), host_path.c_str()) != 0) rc = -1;
    if (rc != 0) unlink(temp.c_str());
    return rc;
}

int graph_png_next_name(const std::string& host_dir, std::string& host_path) {
    DIR* dir = opendir(host_dir.empty() ? "." : host_dir.c_str());
    if (!dir) return -1;
    bool taken[1000] = {};
    while (const dirent* e = readdir(dir)) {
        // GRAPHnnn.PNG in any case.
        const char* n = e->d_name;
        if (std::strlen(n) != 12 || strncasecmp(n, "GRAPH", 5) != 0 || strcasecmp(n + 8, ".PNG") != 0)
            continue;
        int number = 0;
        bool digits = true;
        for (int k = 5; k < 8; ++k) {
            if (n[k] < '0' || n[k] > '9') digits = false;
            number = number * 10 + (n[k] - '0');
        }
        if (digits) taken[number] = true;
    }
    closedir(dir);
    for (int number = 1; number <= 999; ++number) {
        if (taken[number]) continue;
        char file[16];
        std::snprintf(file, sizeof file, "GRAPH%03d.PNG", number);
        host_path = host_dir;
        if (!host_path.empty() && host_path.back() != '/') host_path += '/';
        host_path += file;
        return 0;
    }
    return -1;
}
