// A pixel surface as a PNG file: a 640 x 480 palette image of the 16 PC
// colours, two dots per byte, encoded by png_encode (platform/). The file
// appears under its name only once it is complete. Also the choice of the
// next free GRAPHnnn.PNG name.
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "graphs/graphs.h"
#include "platform/platform.h"

int graph_write_png(const GraphSurface& pixels, const std::string& host_path) {
    if (pixels.kind != GRAPH_PIXELS || pixels.width <= 0 || pixels.height <= 0 ||
        pixels.dots.size() != static_cast<size_t>(pixels.width) * static_cast<size_t>(pixels.height) ||
        host_path.empty())
        return -1;
    std::string png;
    if (png_encode(pixels.dots.data(), pixels.width, pixels.height, png) != 0) return -1;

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
    int rc = 0;
    for (size_t done = 0; done < png.size();) {
        const ssize_t n = write(fd, png.data() + done, png.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            rc = -1;
            break;
        }
        done += static_cast<size_t>(n);
    }
    if (close(fd) != 0) rc = -1;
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
