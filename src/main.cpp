// Entry point: set up the platform (drives, printer, terminal), then run
// the program. No arguments are read.
#include <cstdio>

#include "platform/platform.h"
#include "shell/shell.h"

int main() {
    dos_init(true);
    printer_init_from_env();
    if (terminal_backend_start() != 0) {
        std::fprintf(stderr, "quincunx: needs a terminal\n");
        return 1;
    }
    int code = quincunx_main();
    platform_exit(code);
}
