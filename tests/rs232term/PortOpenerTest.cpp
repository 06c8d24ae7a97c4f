/*
 * Checks how TPortOpener opens a port: a failed open shows a message through the callback it is
 * given, and the callback's answer decides between Retry and Abort. I/O errors are first retried
 * silently up to IoRetries times. Each case scripts the fake port's open results and the user's
 * answers, then checks the outcome, the number of open calls and the messages shown.
 */
#include "PortOpener.h"

#include "FakeTermPort.h"
#include "PortNames.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <vector>

using R = ITermPort::TOpenResult;

TEST(PortOpener, FailuresAskTheUserAndInputOutputErrorsRetryAFewTimesFirst)
{
    struct TCase {
        const char *name;
        QList<R> results;        // of the port's open() calls
        QList<bool> answers;     // Retry (true) or Abort (false), in order
        bool opened;
        int openCalls;
        QStringList messages;    // the tail after the common first line
    };
    const QString busy = "Port /dev/ttyUSB0 is already used.";
    const QString unknown = "COM-Port " + TPortNames::messageText("/dev/ttyUSB0") + " unknown.";
    const QString config = "COM-Port Configuration Error.";
    // One more I/O error than there are silent retries, so the user has to be asked.
    const QList<R> ioErrors(1 + TPortOpener::IoRetries, ITermPort::orIoError);
    const std::vector<TCase> cases = {
        {"opens at once", {}, {}, true, 1, {}},
        {"busy, abort", {R::orBusy}, {false}, false, 1, {busy}},
        {"unknown, retry, opens", {R::orUnknown}, {true}, true, 2, {unknown}},
        {"config error twice, then abort", {R::orConfigError, R::orConfigError}, {true, false}, false, 2,
         {config, config}},
        {"no port", {R::orNoPort}, {false}, false, 1, {"No COM-Port selected."}},
        {"one I/O error is retried unasked", {R::orIoError}, {}, true, 2, {}},
        {"I/O errors are bounded, then the user decides", ioErrors, {false}, false, 1 + TPortOpener::IoRetries,
         {config}},
        {"after Retry the I/O retries start afresh", ioErrors + ioErrors, {true, false}, false,
         2 * (1 + TPortOpener::IoRetries), {config, config}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        TFakeTermPort port;
        port.OpenResults = c.results;
        QStringList messages;
        QList<bool> answers = c.answers;
        TPortOpener opener([&](const QString &message) {
            messages.append(message);
            // Once the scripted answers run out, the callback answers Abort, so a surplus message
            // ends the open and does not loop.
            return !answers.isEmpty() && answers.takeFirst();
        });
        EXPECT_EQ(opener.open(port, "/dev/ttyUSB0", 38400), c.opened);
        EXPECT_EQ(port.OpenCalls, c.openCalls);
        EXPECT_EQ(port.isOpen(), c.opened);
        if (c.opened) {
            EXPECT_EQ(port.OpenedBaud, 38400);
        }
        QStringList expected;
        for (const QString &tail : c.messages)
            expected.append("Connection to ZEMO can't be established. \r\n" + tail);
        EXPECT_EQ(messages, expected);
    }
}
