// Stop signals: SIGTERM, SIGINT and SIGHUP ask the windowed game to close as its Quit button does
// (the store and the window's size saved, the log's last lines written) instead of ending it.
#pragma once

// Installs the handlers; a second signal of the same kind ends the program at once.
void CatchStopSignals();
// Whether a stop signal has arrived since CatchStopSignals.
bool StopRequested();
// The signal's name ("SIGTERM"), or nullptr while none has arrived.
const char* StopSignalName();
