#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <optional>

// The modem status lines of a port.
struct TModemLines
{
    bool Cts = false;
    bool Dcd = false;
    bool Dsr = false;
    bool Ring = false;

    bool operator==(const TModemLines &other) const = default;
};

// The one serial port of the terminal. The window talks to it only through
// this, so tests can stand in a port that fails the way they need.
class ITermPort : public QObject
{
    Q_OBJECT
public:
    enum TOpenResult {
        orOpened,
        orNoPort,      // no port chosen
        orConfigError, // the port refused the settings
        orBusy,        // in use by another program (or not ours to use)
        orUnknown,     // no such port
        orIoError,     // a transient failure; worth trying again at once
    };

    using QObject::QObject;

    // 8 data bits, no parity, 1 stop bit, no flow control; DTR and RTS off.
    virtual TOpenResult open(const QString &name, int baud) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual QString name() const = 0;
    virtual int baudRate() const = 0;

    virtual qint64 write(const QByteArray &bytes) = 0;
    virtual QByteArray readAll() = 0;

    // Empty where the port has no modem lines (pseudo-terminals) or is closed.
    virtual std::optional<TModemLines> modemLines() = 0;

    virtual QString errorString() const = 0;

signals:
    void readyRead();
    void bytesWritten(qint64 count);
    // The port stopped working (unplugged, other side gone); it has been closed.
    void lost(const QString &reason);
    // A failure that leaves the port open.
    void lineError(const QString &reason);
};
