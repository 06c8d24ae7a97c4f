#pragma once
// Lets zemosim leave by its normal path when it is told to stop, so that the
// pseudo-terminal it serves is closed rather than abandoned.

class QCoreApplication;

// Quits the event loop on SIGINT, SIGTERM and SIGHUP. False when the signals
// cannot be watched.
bool QuitOnStopSignals(QCoreApplication &app);
