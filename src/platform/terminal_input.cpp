// The terminal backend's input: raw bytes from the terminal decoded into
// events by the KeyDecoder, an unfinished escape sequence resolved after the
// escape delay, and the wake pipe of the signal handlers watched beside it.
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "terminal_internal.h"

namespace tty {

bool term_read_event(InputEvent& ev, int timeout_ms) {
    if (!T.active) return false;
    const Clock::time_point deadline =
        timeout_ms < 0 ? Clock::time_point::max() : Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        if (sig_terminate) end_program(sig_terminate);
        if (sig_setup || sig_resize) term_present();
        if (T.resized) {
            T.resized = false;
            ev = InputEvent{INPUT_RESIZE, 0, 0, 0, 0};
            return true;
        }
        // While the terminal is too small for the screen, the user cannot see
        // what a key would act on: keys and mouse reports are dropped.
        if (key_decoder_next(T.decoder, ev, false)) {
            if (T.notice) continue;
            return true;
        }
        const Clock::time_point now = Clock::now();
        int wait_ms;
        if (!T.decoder.pending.empty()) {
            // An unfinished sequence: resolve it once nothing more comes
            // within the escape delay.
            const Clock::time_point flush_at = T.last_byte + std::chrono::milliseconds(T.esc_delay_ms);
            if (now >= flush_at) {
                if (key_decoder_next(T.decoder, ev, true) && !T.notice) return true;
                continue;
            }
            wait_ms = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(flush_at - now).count() + 1);
        } else if (deadline == Clock::time_point::max()) {
            wait_ms = -1;
        } else {
            // A time-out already past still looks once at what has come.
            wait_ms = now >= deadline
                ? 0
                : static_cast<int>(
                      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1);
        }
        struct pollfd fds[2] = {{T.in_fd, POLLIN, 0}, {wake_pipe[0], POLLIN, 0}};
        const int rc = poll(fds, 2, wait_ms);
        if (rc < 0) {
            if (errno == EINTR) continue;
            terminal_lost();
        }
        if (rc == 0) {
            if (T.decoder.pending.empty() && Clock::now() >= deadline) return false;
            continue;
        }
        if (fds[1].revents & POLLIN) drain_wake_pipe();
        if (fds[0].revents & POLLIN) {
            char buf[512];
            const ssize_t n = read(T.in_fd, buf, sizeof buf);
            if (n > 0) {
                key_decoder_feed(T.decoder, buf, static_cast<size_t>(n));
                T.last_byte = Clock::now();
            } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
                terminal_lost();
            }
        } else if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
            terminal_lost();
        }
    }
}

}  // namespace tty
