// The terminal backend's signal handling. A request to end (SIGTERM, a
// hang-up, an interrupt sent by another process, ...) is only noted by its
// handler: the key wait acts on it, outside the handler, where the program
// can keep its unsaved table (the termination hook) before the terminal is
// put back and the signal acts as it would have. Later requests wait for
// the first to be acted on (a supervisor sends TERM and HUP back to back);
// only where nothing is left to keep does one end the program at once, as
// the first would have ended it. A request before the program can act on
// one, and every fatal signal, put the terminal back at once and let the
// signal act. Job-control stops give the terminal back and take it again;
// a resize is noted for the next present. The handlers only write prepared
// bytes and set flags (async-signal-safe).
#include <errno.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "terminal_internal.h"

namespace tty {

volatile sig_atomic_t sig_active = 0;
volatile sig_atomic_t sig_suspended = 0;
volatile sig_atomic_t sig_resize = 0;
volatile sig_atomic_t sig_setup = 0;
int sig_tty_fd = -1;
int wake_pipe[2] = {-1, -1};
struct termios sig_shell_mode;
char restore_seq[512];  // what restore_from_signal writes
size_t restore_len = 0;

volatile sig_atomic_t sig_terminate = 0;  // the request to end, not acted on yet
TerminationHook termination_hook = nullptr;
TerminationPending termination_pending = nullptr;

// Signals whose default action ends the program: those that ask it to end
// are acted on in the key wait; faults end it at once.
constexpr int END_SIGNALS[] = {SIGTERM, SIGHUP,  SIGINT,    SIGQUIT, SIGUSR1,
                               SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU};
constexpr int FATAL_SIGNALS[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
constexpr int JOB_SIGNALS[] = {SIGTSTP, SIGCONT, SIGWINCH};
struct sigaction saved_actions[NSIG];
bool handlers_installed = false;

void write_all(int fd, const char* s, size_t n) {
    while (n > 0) {
        const ssize_t w = write(fd, s, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return;
        }
        s += w;
        n -= static_cast<size_t>(w);
    }
}

void wake() {
    if (wake_pipe[1] >= 0) {
        const char c = 1;
        const ssize_t r = write(wake_pipe[1], &c, 1);
        (void)r;
    }
}

// Async-signal-safe: mouse reporting off, attributes and cursor back to
// normal, the shell's screen and terminal modes back.
void restore_from_signal() {
    if (!sig_active || sig_suspended) return;
    write_all(sig_tty_fd, restore_seq, restore_len);
    tcsetattr(sig_tty_fd, TCSANOW, &sig_shell_mode);
}

void set_default(int sig) {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, nullptr);
}

// Deliver sig with its default action now, even from inside its handler.
void raise_with_default_action(int sig) {
    set_default(sig);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
}

// Termination and fatal signals: restore, then let the signal act as it
// would have (the re-raised signal is delivered when the handler returns;
// a fault happens again at the same instruction with the default action).
void on_terminate(int sig) {
    const int saved = errno;
    restore_from_signal();
    set_default(sig);
    raise(sig);
    errno = saved;
}

// A request to end: noted, and the key wait woken. Without a hook there is
// nothing to wait for: end at once. A later request, while the first waits,
// is left to the first, which keeps the table before the program ends; only
// where nothing is unsaved does it end the program now, with the first
// request's signal. (The end requests block each other while one is being
// handled, so that two cannot both take themselves for the first.)
void on_end_request(int sig) {
    const int saved = errno;
    if (termination_hook == nullptr) {
        on_terminate(sig);
    } else if (sig_terminate == 0) {
        sig_terminate = sig;
        wake();
    } else if (termination_pending != nullptr && !termination_pending()) {
        on_terminate(sig_terminate);
    }
    errno = saved;
}

void install(int sig, void (*handler)(int), int flags) {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    if (handler == on_end_request)
        for (int s : END_SIGNALS) sigaddset(&sa.sa_mask, s);
    sa.sa_flags = flags;
    sigaction(sig, &sa, nullptr);
}

// Stop request: give the terminal back, stop, and on continuing ask the
// main code to set the terminal up again.
void on_stop(int sig) {
    const int saved = errno;
    const bool ours = sig_active && !sig_suspended;
    if (ours) restore_from_signal();
    raise_with_default_action(sig);
    // Continued.
    install(sig, on_stop, SA_RESTART);
    if (ours) {
        sig_setup = 1;
        wake();
    }
    errno = saved;
}

void on_continue(int) {
    const int saved = errno;
    if (sig_active && !sig_suspended) {
        sig_setup = 1;
        wake();
    }
    errno = saved;
}

void on_resize(int) {
    const int saved = errno;
    sig_resize = 1;
    wake();
    errno = saved;
}

// While a child program has the terminal, Ctrl-C and Ctrl-\ are its own:
// the program keeps running (a caught signal is reset to the default in the
// child by exec).
void on_ignore(int) {}

void install_handlers() {
    for (int sig : END_SIGNALS) sigaction(sig, nullptr, &saved_actions[sig]);
    for (int sig : FATAL_SIGNALS) sigaction(sig, nullptr, &saved_actions[sig]);
    for (int sig : JOB_SIGNALS) sigaction(sig, nullptr, &saved_actions[sig]);
    // Without SA_RESTART: a wait for a child program returns to look at the
    // request.
    for (int sig : END_SIGNALS) install(sig, on_end_request, 0);
    for (int sig : FATAL_SIGNALS) install(sig, on_terminate, 0);
    install(SIGTSTP, on_stop, SA_RESTART);
    install(SIGCONT, on_continue, SA_RESTART);
    install(SIGWINCH, on_resize, SA_RESTART);
    handlers_installed = true;
}

void remove_handlers() {
    if (!handlers_installed) return;
    for (int sig : END_SIGNALS) sigaction(sig, &saved_actions[sig], nullptr);
    for (int sig : FATAL_SIGNALS) sigaction(sig, &saved_actions[sig], nullptr);
    for (int sig : JOB_SIGNALS) sigaction(sig, &saved_actions[sig], nullptr);
    handlers_installed = false;
}

// The bytes the signal handlers write to put the terminal back.
void build_restore_sequence(GraphicsSupport images) {
    T.restore_images = images;
    std::string s = images != GRAPHICS_CELLS ? "\033\\" : "";
    s += MOUSE_OFF;
    if (images == GRAPHICS_KITTY) s += KITTY_DELETE_ALL;
    s += cap("sgr0");
    s += cap("cnorm");
    const std::string rmcup = cap("rmcup");
    if (!rmcup.empty()) {
        s += rmcup;
    } else {
        // No alternate screen: leave the cursor below the program's screen.
        const std::string cup = cap("cup");
        if (!cup.empty()) {
            const char* go = tparm(cup.c_str(), static_cast<long>(LINES - 1), 0L, 0L, 0L, 0L, 0L, 0L, 0L, 0L);
            if (go != nullptr) s += go;
        }
        s += "\r\n";
    }
    restore_len = std::min(s.size(), sizeof restore_seq);
    std::memcpy(restore_seq, s.data(), restore_len);
}

void drain_wake_pipe() {
    char buf[64];
    while (read(wake_pipe[0], buf, sizeof buf) > 0) {
    }
}

// The terminal went away (hang-up): end as on SIGHUP.
[[noreturn]] void terminal_lost() { end_program(SIGHUP); }

[[noreturn]] void end_program(int sig) {
    // The hook runs with the terminal still set up: it writes no screen, but
    // a file; what it has to say goes to standard error once the terminal is
    // back.
    // Further requests wait until the table is kept: a second hang-up would
    // otherwise end the program in the middle of writing it.
    sigset_t ends;
    sigemptyset(&ends);
    for (int s : END_SIGNALS) sigaddset(&ends, s);
    sigprocmask(SIG_BLOCK, &ends, nullptr);
    std::string message;
    if (termination_hook != nullptr) {
        TerminationHook hook = termination_hook;
        termination_hook = nullptr;
        message = hook(sig);
    }
    term_shutdown();
    if (!message.empty()) {
        message += "\n";
        write_all(STDERR_FILENO, message.data(), message.size());
    }
    raise_with_default_action(sig);
    _exit(128 + sig);
}

}  // namespace tty

void platform_set_termination_hook(TerminationHook hook) { tty::termination_hook = hook; }

void platform_set_termination_pending(TerminationPending pending) { tty::termination_pending = pending; }

int platform_termination_requested() { return tty::sig_terminate; }
