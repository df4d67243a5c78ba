// Runs programs directly (fork and exec, never through a shell), either
// handing them the terminal or feeding them bytes on standard input.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/platform.h"

// Turns a command line into arguments and runs an argument list as a child process, waiting until
// it ends. With neither input nor output the screen backend is suspended around the child, which
// then owns the terminal; otherwise the screen stays up and the child's output is collected or
// discarded. The parent first learns whether exec worked, then feeds the input, reads the output
// and collects the exit status, in that order.
std::vector<std::string> split_command_line(const std::string& line) {
    std::vector<std::string> args;
    std::string cur;
    bool in_arg = false, quoted = false;
    for (char ch : line) {
        if (ch == '"') {
            quoted = !quoted;
            // A quote alone starts an argument, so "" yields an empty one, and a"b c"d yields the
            // single argument ab cd.
            in_arg = true;
        } else if ((ch == ' ' || ch == '\t') && !quoted) {
            if (in_arg) args.push_back(cur);
            cur.clear();
            in_arg = false;
        } else {
            cur += ch;
            in_arg = true;
        }
    }
    if (in_arg) args.push_back(cur);
    return args;
}

static bool write_all(int fd, const char* p, size_t n) {
    while (n > 0) {
        ssize_t w = write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// Returns the exit status, 128 plus the signal number for a child killed by a signal, or -1 when
// it could not be started. Output is appended to what the string already holds.
int run_program(const std::vector<std::string>& argv, const std::string& cwd, const std::string* input,
                std::string* output) {
    if (argv.empty()) return -1;
    std::vector<char*> args;
    // The pointers refer to argv's own strings, which outlive the call to execvp; the list must
    // end in a null pointer.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    // A close-on-exec pipe tells the parent whether exec succeeded.
    int status_pipe[2];
    if (pipe2(status_pipe, O_CLOEXEC) != 0) return -1;
    int in_pipe[2] = {-1, -1};
    int out_pipe[2] = {-1, -1};
    if ((input && pipe2(in_pipe, O_CLOEXEC) != 0) || (output && pipe2(out_pipe, O_CLOEXEC) != 0)) {
        // out_pipe is made last, so it holds no open descriptors when either call fails.
        for (int fd : {status_pipe[0], status_pipe[1], in_pipe[0], in_pipe[1]})
            if (fd >= 0) close(fd);
        return -1;
    }
    bool hand_over = input == nullptr && output == nullptr && screen_backend;
    if (hand_over) screen_backend->suspend();

    pid_t pid = fork();
    if (pid == 0) {
        if (input || output) {
            if (input) dup2(in_pipe[0], 0);
            int null_fd = open("/dev/null", O_WRONLY);
            if (null_fd >= 0) {
                dup2(null_fd, 1);
                dup2(null_fd, 2);
            }
        }
        // Must follow the redirection to /dev/null, which would otherwise replace the pipe on
        // descriptor 1. The copies made by dup2 stay open across exec; the originals close.
        if (output) dup2(out_pipe[1], 1);
        // Ignored signals stay ignored across exec, so the defaults are restored for the new
        // program.
        signal(SIGPIPE, SIG_DFL);
        signal(SIGINT, SIG_DFL);
        signal(SIGQUIT, SIG_DFL);
        signal(SIGTSTP, SIG_DFL);
        if (!cwd.empty() && chdir(cwd.c_str()) != 0) {
            int e = errno;
            (void)!write(status_pipe[1], &e, sizeof e);
            // _exit skips the atexit handlers, which would shut down the parent's terminal from
            // the child.
            _exit(127);
        }
        execvp(args[0], args.data());
        int e = errno;
        (void)!write(status_pipe[1], &e, sizeof e);
        _exit(127);
    }
    // The parent's copies of the child's ends must go, or the reads below would never see end of
    // file.
    close(status_pipe[1]);
    if (input) close(in_pipe[0]);
    if (output) close(out_pipe[1]);
    int result = -1;
    if (pid > 0) {
        int child_errno = 0;
        ssize_t got;
        do {
            got = read(status_pipe[0], &child_errno, sizeof child_errno);
        } while (got < 0 && errno == EINTR);
        // A successful exec closes the pipe and read returns 0; a failed chdir or exec sends its
        // errno first.
        bool started = got == 0;
        if (input) {
            if (started) {
                struct sigaction ignore {
                }, old{};
                ignore.sa_handler = SIG_IGN;
                // A child that quits before reading all its input then causes a write error here
                // instead of killing this program.
                sigaction(SIGPIPE, &ignore, &old);
                write_all(in_pipe[1], input->data(), input->size());
                sigaction(SIGPIPE, &old, nullptr);
            }
            close(in_pipe[1]);
        }
        if (output) {
            char buf[4096];
            ssize_t n;
            while ((n = read(out_pipe[0], buf, sizeof buf)) != 0) {
                if (n < 0) {
                    if (errno == EINTR) continue;
                    break;
                }
                output->append(buf, static_cast<size_t>(n));
            }
        }
        // A request to end the program ends the child too (a pager would
        // otherwise keep the terminal after the program is gone): SIGTERM,
        // then SIGKILL if it is still there a second later.
        int status = 0;
        bool asked = false;
        for (int waited_ms = 0;;) {
            // Blocks until the child ends or a signal interrupts; once SIGTERM is sent it polls
            // every 10 ms, and the hundredth wait brings SIGKILL.
            const pid_t w = waitpid(pid, &status, asked ? WNOHANG : 0);
            if (w == pid) break;
            if (w < 0 && errno != EINTR) break;
            if (platform_termination_requested() && !asked) {
                kill(pid, SIGTERM);
                asked = true;
            }
            if (asked && w == 0) {
                usleep(10000);
                waited_ms += 10;
                if (waited_ms == 1000) kill(pid, SIGKILL);
            }
        }
        if (started) result = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    } else if (input) {
        close(in_pipe[1]);
    }
    if (output) close(out_pipe[0]);
    close(status_pipe[0]);
    if (hand_over) screen_backend->resume();
    return result;
}
