/*
 * Checks how the terminal's command line is read and how it combines with stored settings.
 * TTermCommandLine::parse turns the arguments, program name first, into flags and values.
 * TPortNames turns port arguments and numbers into device names. TTermStartup::resolve ranks the
 * parsed line above a TStoredTermSettings, and both above the defaults of port one and 19200 baud.
 */
#include "TermCommandLine.h"

#include "PortNames.h"
#include "QtPrinters.h"
#include "TermSettings.h"
#include "TermStartup.h"

#include <gtest/gtest.h>

#include <vector>

TEST(TermCommandLine, SwitchRules)
{
    struct TCase {
        QStringList args;
        bool silent;
        bool baudGiven;
        int baud;
        bool portGiven;
        QString port;
    };
    // Switches match regardless of case and may start with / or -, but "--silent" and a bare word
    // are not switches. "fast", "-5" or a missing value still set BaudGiven and keep 19200, while
    // 56000 is taken as given. A following switch is not eaten as the value, so "/baudrate /s" is
    // still silent. Ports are kept as text, and unknown arguments are skipped.
    const std::vector<TCase> cases = {
        {{}, false, false, 19200, false, ""},
        {{"/s"}, true, false, 19200, false, ""},
        {{"-S"}, true, false, 19200, false, ""},
        {{"/Silent"}, true, false, 19200, false, ""},
        {{"--silent"}, false, false, 19200, false, ""},
        {{"silent"}, false, false, 19200, false, ""},
        {{"/baudrate", "38400"}, false, true, 38400, false, ""},
        {{"/BAUDRATE", "9600"}, false, true, 9600, false, ""},
        // Only the slash form takes the value; the switch still counts.
        {{"-baudrate", "38400"}, false, true, 19200, false, ""},
        {{"/baudrate", "fast"}, false, true, 19200, false, ""},
        {{"/baudrate", "-5"}, false, true, 19200, false, ""},
        {{"/baudrate"}, false, true, 19200, false, ""},
        {{"/baudrate", "56000"}, false, true, 56000, false, ""},
        {{"/baudrate", "/s"}, true, true, 19200, false, ""},
        {{"/port", "3"}, false, false, 19200, true, "3"},
        {{"/Port", "/dev/pts/7"}, false, false, 19200, true, "/dev/pts/7"},
        {{"-port", "3"}, false, false, 19200, true, ""},
        {{"/port"}, false, false, 19200, true, ""},
        {{"/s", "/port", "2", "/baudrate", "115200"}, true, true, 115200, true, "2"},
        {{"unknown", "/x", "/port", "4"}, false, false, 19200, true, "4"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const TTermCommandLine line = TTermCommandLine::parse(QStringList{"rs232term"} + c.args);
        EXPECT_EQ(line.Silent, c.silent);
        EXPECT_EQ(line.BaudGiven, c.baudGiven);
        EXPECT_EQ(line.Baud, c.baud);
        EXPECT_EQ(line.PortGiven, c.portGiven);
        EXPECT_EQ(line.Port, c.port);
    }
}

TEST(TermCommandLine, PortArgumentsAndNumbers)
{
    // An empty argument and "0" both mean port one, a number n names port n, and anything else
    // passes through unchanged as a device path.
    const std::vector<std::pair<QString, QString>> cases = {
        {"", TPortNames::nameForNumber(1)},
        {"0", TPortNames::nameForNumber(1)},
        {"3", TPortNames::nameForNumber(3)},
        {"/dev/pts/4", "/dev/pts/4"},
        {"/dev/ttyUSB0", "/dev/ttyUSB0"},
    };
    for (const auto &[argument, name] : cases)
        EXPECT_EQ(TPortNames::fromArgument(argument), name) << argument.toStdString();

#ifdef Q_OS_WIN
    EXPECT_EQ(TPortNames::nameForNumber(3), "COM3");
    EXPECT_EQ(TPortNames::numberOfName("COM12"), 12);
#else
    // Outside Windows, port n is /dev/ttyS followed by n - 1, so ttyS2 is port 3. A name of any
    // other kind has number 0, which the round trip below never produces for 1, 2 or 17.
    EXPECT_EQ(TPortNames::nameForNumber(1), "/dev/ttyS0");
    EXPECT_EQ(TPortNames::numberOfName("/dev/ttyS2"), 3);
    EXPECT_EQ(TPortNames::numberOfName("/dev/ttyUSB0"), 0);
#endif
    for (int n : {1, 2, 17})
        EXPECT_EQ(TPortNames::numberOfName(TPortNames::nameForNumber(n)), n);
}

// The command line wins over the stored settings, the settings over the defaults.
TEST(TermStartup, CommandLineThenSettingsThenDefaults)
{
    struct TCase {
        QStringList args;
        QString storedPort;
        int storedBaud;
        QString port;
        int baud;
    };
    const QString one = TPortNames::nameForNumber(1);
    // Empty stored values (port "" and baud 0) fall through to the defaults. A dash-form "-port"
    // counts as given with an empty value, so it blocks the stored device and resolves to port
    // one. A stored 56000 passes through resolve unchanged.
    const std::vector<TCase> cases = {
        {{}, "", 0, one, 19200},
        {{}, "/dev/ttyUSB1", 57600, "/dev/ttyUSB1", 57600},
        {{"/baudrate", "38400"}, "", 9600, one, 38400},
        // A baud rate given in the wrong form is the default, and still wins.
        {{"-baudrate", "38400"}, "", 9600, one, 19200},
        {{"/port", "/dev/pts/2"}, "/dev/ttyUSB1", 0, "/dev/pts/2", 19200},
        {{"-port", "/dev/pts/2"}, "/dev/ttyUSB1", 0, one, 19200},
        {{}, "", 56000, one, 56000},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        TStoredTermSettings stored;
        stored.Port = c.storedPort;
        stored.Baud = c.storedBaud;
        const TTermStartup startup =
            TTermStartup::resolve(TTermCommandLine::parse(QStringList{"rs232term"} + c.args), stored);
        EXPECT_EQ(startup.Port, c.port);
        EXPECT_EQ(startup.Baud, c.baud);
    }
}
