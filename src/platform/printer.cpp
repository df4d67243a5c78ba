// The printer: bytes queued by the program and delivered per job to a file
// (appended), a command's standard input, or kept in memory for tests.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/platform.h"

namespace {

// Collects print bytes one at a time and delivers them as one job when printer_flush is called.
// The destination is module-wide state: printer_put and printer_flush act on the current mode, and
// choosing a destination discards bytes still queued. Commands and lp receive the job through
// run_program, as standard input. printer_status tells beforehand whether the destination looks
// usable, without sending a job.
enum class Mode { Auto, None, File, Command, Capture };

Mode mode = Mode::Auto;
std::string file_path;
std::vector<std::string> command;
std::string pending;
std::string captured;
int auto_checked = -1;  // Auto: -1 not yet asked, 0 no default printer, 1 lp

constexpr int STATUS_READY = 0x90;      // not busy, selected
constexpr int STATUS_NOT_READY = 0x08;  // I/O error, not selected

bool program_exists(const std::string& name) {
    if (name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0;
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t i = 0;
    // The bound is inclusive so that an empty last entry counts: with "/bin:" the second pass
    // starts at i = 5, the size, and looks in the current directory.
    while (i <= dirs.size()) {
        size_t j = dirs.find(':', i);
        if (j == std::string::npos) j = dirs.size();
        std::string full = (j > i ? dirs.substr(i, j - i) : std::string(".")) + "/" + name;
        struct stat st;
        if (stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(full.c_str(), X_OK) == 0)
            return true;
        i = j + 1;
    }
    return false;
}

// Unset destination: lp, when the system has a default destination.
bool auto_has_default() {
    if (auto_checked < 0) {
        // The answer is kept, so lpstat runs at most once until printer_init_from_env puts -1
        // back.
        auto_checked = 0;
        if (program_exists("lpstat") && program_exists("lp")) {
            // Passing an empty input instead of null gives lpstat an immediate end of file and
            // keeps run_program from suspending the screen.
            const std::string none;
            std::string answer;
            // "system default destination: NAME" when one is set.
            if (run_program({"lpstat", "-d"}, "", &none, &answer) == 0 &&
                answer.find("default destination:") != std::string::npos)
                auto_checked = 1;
        }
    }
    return auto_checked == 1;
}

bool append_to_file(const std::string& bytes) {
    int fd = open(file_path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    const char* p = bytes.data();
    size_t n = bytes.size();
    bool ok = true;
    while (n > 0) {
        ssize_t w = write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    // close comes first in the test, so the descriptor is released even after a failed write, and
    // an error reported only on closing fails the job too.
    return close(fd) == 0 && ok;
}

}  // namespace

void printer_init_from_env() {
    pending.clear();
    const char* dest = std::getenv("QUINCUNX_PRINTER");
    if (!dest || !*dest) {
        mode = Mode::Auto;
        auto_checked = -1;
        return;
    }
    std::string d = dest;
    // "file:out.txt" appends to out.txt; a value without the prefix is taken as a command line.
    if (d.rfind("file:", 0) == 0)
        printer_set_file(d.substr(5));
    else
        printer_set_command(d);
}

void printer_set_file(const std::string& path) {
    mode = Mode::File;
    file_path = path;
    pending.clear();
}

void printer_set_command(const std::string& command_line) {
    mode = Mode::Command;
    command = split_command_line(command_line);
    pending.clear();
}

void printer_set_capture() {
    mode = Mode::Capture;
    pending.clear();
    captured.clear();
}

void printer_set_none() {
    mode = Mode::None;
    pending.clear();
    captured.clear();
}

const std::string& printer_captured() { return captured; }
void printer_clear_captured() { captured.clear(); }

int printer_status() {
    switch (mode) {
    case Mode::Capture: return STATUS_READY;
    case Mode::None: return STATUS_NOT_READY;
    case Mode::File: {
        // Opened with the same flags as append_to_file, so a missing file is created by the mere
        // question.
        int fd = open(file_path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) return STATUS_NOT_READY;
        close(fd);
        return STATUS_READY;
    }
    case Mode::Command:
        return !command.empty() && program_exists(command[0]) ? STATUS_READY : STATUS_NOT_READY;
    case Mode::Auto: return auto_has_default() ? STATUS_READY : STATUS_NOT_READY;
    }
    return STATUS_NOT_READY;
}

// Capture bypasses the queue, so captured bytes are there without a flush. With Mode::None bytes
// still queue, and the flush drops them and returns -1.
void printer_put(uint8_t byte) {
    if (mode == Mode::Capture) {
        captured += static_cast<char>(byte);
        return;
    }
    pending += static_cast<char>(byte);
}

int printer_flush() {
    if (pending.empty()) return 0;
    std::string job;
    // The queue is emptied before delivery, so a failed job is dropped and not sent again with the
    // next one.
    job.swap(pending);
    switch (mode) {
    case Mode::File: return append_to_file(job) ? 0 : -1;
    case Mode::Command: return run_program(command, "", &job) == 0 ? 0 : -1;
    case Mode::Auto: return auto_has_default() && run_program({"lp", "-s"}, "", &job) == 0 ? 0 : -1;
    default: return -1;
    }
}
