// Entry point: the command line and the settings, then the platform
// (drives, printer, terminal), then the program.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "shell/shell.h"

namespace {

// Runs the start-up sequence, each stage entered only if the one before it succeeded. Arguments
// are settled before any setting is read, and the memory budget is set before the platform starts.
// The exit status is 0 after help or version, 2 for a bad argument or budget, and 1 when the
// terminal cannot start; otherwise the program's own code goes to platform_exit.
constexpr const char* VERSION = "quincunx 1.0";

// The stream is a parameter because help that was asked for goes to stdout and help after an error
// to stderr. The three %zu take the minimum, maximum and default in that order.
void usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: quincunx [--help | --version]\n"
                 "\n"
                 "A statistics package for the terminal (80 x 25 or larger): one data table of\n"
                 "20 columns by 750 rows, kept in dBASE III files, with exact and rank-based\n"
                 "tests. The start screen waits for a key; leave the program through Exit on\n"
                 "the menu bar. F1 shows the help.\n"
                 "\n"
                 "Settings, from the environment:\n"
                 "  QUINCUNX_DRIVES    more DOS drives, e.g. D=/mnt/usb;E=/srv/data (C: is /)\n"
                 "  QUINCUNX_PRINTER   file:PATH appends printer output to a file; anything else\n"
                 "                     is a command that gets the bytes on its standard input\n"
                 "  QUINCUNX_MEMORY    the memory budget in bytes, %zu to %zu (default %zu)\n"
                 "  QUINCUNX_GRAPHICS  pixels or cells: how graphs are shown\n"
                 "  ESCDELAY           milliseconds to wait after Esc (default 25)\n"
                 "  PAGER              the pager of the help text (default more)\n",
                 MEMORY_BUDGET_MIN, MEMORY_BUDGET_MAX, MEMORY_BUDGET_DEFAULT);
}

}  // namespace

int main(int argc, char** argv) {
    // An option is accepted only as the sole argument; with a second one, even --help is reported
    // as unknown.
    if (argc > 1) {
        if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
            usage(stdout);
            return 0;
        }
        if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
            std::printf("%s\n", VERSION);
            return 0;
        }
        std::fprintf(stderr, "quincunx: unknown argument '%s'\n\n", argv[1]);
        usage(stderr);
        return 2;
    }
    // An unset variable leaves the budget alone, while a value that does not parse stops the
    // program instead of falling back to the default.
    if (const char* memory = std::getenv("QUINCUNX_MEMORY")) {
        size_t bytes = 0;
        if (!mem_parse_budget(memory, &bytes)) {
            std::fprintf(stderr,
                         "quincunx: QUINCUNX_MEMORY=%s is not a memory budget: give a whole number of bytes "
                         "from %zu to %zu\n",
                         memory, MEMORY_BUDGET_MIN, MEMORY_BUDGET_MAX);
            return 2;
        }
        mem_set_budget(bytes);
    }
    // A write past the file-size limit fails (EFBIG) instead of ending the
    // program, and so does a write to a printer command that has ended.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    dos_init(true);
    printer_init_from_env();
    if (terminal_backend_start() != 0) {
        std::fprintf(stderr, "%s\n", terminal_backend_error());
        return 1;
    }
    int code = quincunx_main();
    // The code reaches the shell only through this call: if main ran off its end, C++ would return
    // 0.
    platform_exit(code);
}
