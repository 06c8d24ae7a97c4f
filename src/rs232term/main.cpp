/*
 * Starts the terminal: it parses the command line and stops with exit code 1 and a message on
 * stderr when the settings cannot be opened for writing. Otherwise it merges the command line with
 * the stored settings, shows the terminal window on a new serial port and runs the Qt event loop.
 */
#include "SerialTermPort.h"
#include "TermCommandLine.h"
#include "TermSettings.h"
#include "TermStartup.h"
#include "Terminal.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("rs232term"));
    QApplication::setOrganizationName(QString::fromLatin1(TTermSettings::Organisation));

    const TTermCommandLine commandLine = TTermCommandLine::parse(QApplication::arguments());

    // Without a place for its settings the terminal does not start.
    TTermSettings settings;
    if (!settings.isAvailable()) {
        std::fprintf(stderr, "rs232term: the settings of %s/%s cannot be opened for writing.\n",
                     TTermSettings::Organisation, TTermSettings::Application);
        return 1;
    }

    const TTermStartup startup = TTermStartup::resolve(commandLine, settings.read());
    TVTTerm window(startup, new TSerialTermPort);
    window.show();
    return QApplication::exec();
}
