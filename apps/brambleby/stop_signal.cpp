/*
 * Turns a stop signal into a flag for the frame loop to poll, so that closing runs as ordinary
 * code and the handler does almost nothing.
 */
#include "apps/brambleby/stop_signal.h"

#include <signal.h>

#include <csignal>
#include <initializer_list>

namespace {

// Zero can stand for none, since no signal has that number.
volatile std::sig_atomic_t received = 0;

void OnStop(int signal) {
    received = signal;
    // The next one of its kind takes the default way out, should closing hang.
    std::signal(signal, SIG_DFL);
}

}  // namespace

void CatchStopSignals() {
    for (int s : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction action {};
        action.sa_handler = OnStop;
        sigemptyset(&action.sa_mask);
        sigaction(s, &action, nullptr);
    }
}

bool StopRequested() {
    return received != 0;
}

const char* StopSignalName() {
    switch (received) {
        case SIGTERM:
            return "SIGTERM";
        case SIGINT:
            return "SIGINT";
        case SIGHUP:
            return "SIGHUP";
        default:
            return nullptr;
    }
}
