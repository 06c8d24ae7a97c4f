/*
 * Opens a port through ITermPort, repeating the open at once on input/output errors, then asks
 * through the callback whether to start again. message() builds the text the callback shows.
 */
#include "PortOpener.h"

#include "PortNames.h"

#include <utility>

TPortOpener::TPortOpener(TAskRetry askRetry)
    : m_askRetry(std::move(askRetry))
{
}

bool TPortOpener::open(ITermPort &port, const QString &name, int baud)
{
    for (;;) {
        ITermPort::TOpenResult result = port.open(name, baud);
        // One attempt plus up to IoRetries repeats, so an I/O error is tried at most four times
        // per round before the user is asked.
        for (int retry = 0; result == ITermPort::orIoError && retry < IoRetries; ++retry)
            result = port.open(name, baud);
        if (result == ITermPort::orOpened)
            return true;
        // Without a callback the first failed round returns false. Each Retry starts a new round,
        // with its own I/O repeats.
        if (!m_askRetry || !m_askRetry(message(result, name)))
            return false;
    }
}

QString TPortOpener::message(ITermPort::TOpenResult result, const QString &name)
{
    const QString head = QStringLiteral("Connection to ZEMO can't be established. \r\n");
    switch (result) {
    case ITermPort::orOpened:
        // An open port has nothing to report, so the text is empty.
        return QString();
    case ITermPort::orNoPort:
        return head + QStringLiteral("No COM-Port selected.");
    case ITermPort::orBusy:
        return head + QStringLiteral("Port %1 is already used.").arg(name);
    case ITermPort::orUnknown:
        return head + QStringLiteral("COM-Port %1 unknown.").arg(TPortNames::messageText(name));
    case ITermPort::orConfigError:
    // Configuration errors and I/O errors that outlast the repeats share the configuration error
    // text below.
    case ITermPort::orIoError:
        break;
    }
    return head + QStringLiteral("COM-Port Configuration Error.");
}
