#pragma once

#include "TermPort.h"

#include <QString>

#include <functional>

// Opens the terminal's port and tells the user why it failed, with the
// choice to try again.
//
// A transient input/output failure is tried again at once, but only a few
// times: a port that keeps failing must not hang the window in a loop. After
// that the user sees the configuration error and decides.
class TPortOpener
{
public:
    static constexpr int IoRetries = 3;

    // Shows the message with Abort and Retry; true for Retry.
    using TAskRetry = std::function<bool(const QString &message)>;

    explicit TPortOpener(TAskRetry askRetry);

    // True when the port is open; false when the user gave up.
    bool open(ITermPort &port, const QString &name, int baud);

    static QString message(ITermPort::TOpenResult result, const QString &name);

private:
    TAskRetry m_askRetry;
};
